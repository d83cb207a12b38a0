/*
 * Builds the sort column dialog at a fixed size, with the last used column shown and selected in
 * its edit box. "実行" parses the typed text into column_ and accepts the dialog, while "終了" rejects
 * it.
 */
#include "list_editor/ui/sort_asist.h"

#include "list_editor/list_commands.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/ui/run_reporting.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tilm {

TSortAsist::TSortAsist(Host &host, int sortColumn, QWidget *parent) : QDialog(parent), host_(host)
{
    setObjectName(QStringLiteral("SortAsist"));
    setWindowTitle(QStringLiteral("SortAsist"));
    setFixedSize(208, 116);

    auto *label = new QLabel(kSortColumnCaption, this);
    label->setObjectName(QStringLiteral("Label1"));
    label->move(16, 12);
    Edit1 = new QLineEdit(QString::number(sortColumn), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(16, 36, 176, 24);
    // Selected so that typing replaces the earlier column rather than adding to it.
    Edit1->selectAll();
    Button1 = new QPushButton(QStringLiteral("実行"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(16, 74, 80, 27);
    // As the default button, Enter in the edit box runs "実行".
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("終了"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(112, 74, 80, 27);
    connect(Button1, &QPushButton::clicked, this, &TSortAsist::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TSortAsist::Button1Click()
{
    // column_ is assigned only when parsing returns. When it fails, the dialog stays open and
    // column_ keeps its earlier value.
    if (!RunReporting(host_, [this] { column_ = ParseSortColumn(Edit1->text()); }))
        return;
    accept();
}

}  // namespace tilm
