#pragma once
// KorselV24's one window: it reads the master list as it opens (telling a missing
// one then), 開始 runs the day's preparation and closes the tool, 終了 closes it.
// Its caption names the variant and so the program it starts.
#include "korsel_tool/korsel_run.h"

#include <QWidget>
#include <optional>

class QPlainTextEdit;
class QPushButton;

namespace tilm {

class Clock;
class Host;

namespace korsel {

class TForm1 : public QWidget {
    Q_OBJECT
public:
    TForm1(const QString &programName, const KorselFolders &folders, const Clock &clock, Host &host,
           QWidget *parent = nullptr);

private:
    void button2Click();

    QString ProgramName;
    KorselFolders folders_;
    const Clock &clock_;
    Host &host_;
    std::optional<MasterList> master_;  // as read when the window opened; none when that failed
    QPushButton *button1;
    QPushButton *button2;
    QPlainTextEdit *Memo1;
};

}  // namespace korsel
}  // namespace tilm
