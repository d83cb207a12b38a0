#include "korsel_tool/ui/korsel_window.h"

#include "platform/errors.h"
#include "platform/host.h"
#include "platform/ui/run_reporting.h"
#include "platform/ui/text_memo.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace tilm::korsel {

TForm1::TForm1(const QString &programName, const KorselFolders &folders, const Clock &clock, Host &host,
               QWidget *parent)
    : QWidget(parent), ProgramName(programName), folders_(folders), clock_(clock), host_(host)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ProgramName);
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    setFixedSize(380, 329);

    button2 = new QPushButton(QStringLiteral("開始"), this);
    button2->setObjectName(QStringLiteral("button2"));
    button2->setGeometry(16, 12, 100, 30);
    button1 = new QPushButton(QStringLiteral("終了"), this);
    button1->setObjectName(QStringLiteral("button1"));
    button1->setGeometry(264, 12, 100, 30);
    Memo1 = new TextMemo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(16, 54, 348, 263);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    connect(button2, &QPushButton::clicked, this, &TForm1::button2Click);
    connect(button1, &QPushButton::clicked, this, &QWidget::close);

    // Read now, so that a missing list is told before the user starts a run.
    RunReporting(host_, [this] { master_ = ReadMasterList(folders_, host_); });
}

// One run per start of the tool: the button hides itself, and the window closes
// when the run is done. A run that fails leaves only 終了.
void TForm1::button2Click()
{
    button2->hide();
    if (!RunReporting(host_, [this] {
            // A list that could not be read at the opening is read again, so that
            // its error ends the run before anything is written.
            const KorselOutcome outcome = master_ ? PrepareDay(folders_, *master_, clock_, host_)
                                                  : PrepareDay(folders_, clock_, host_);
            Memo1->setPlainText(outcome.dayLines.join(QLatin1Char('\n')));
        }))
        return;
    if (!RunReporting(host_, [this] { StartMainProgram(ProgramName, folders_, host_); }))
        return;
    close();
}

}  // namespace tilm::korsel
