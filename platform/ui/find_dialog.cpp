/*
 * Builds a modeless find box: a labelled line edit beside a default find button and a cancel
 * button. Each click of the find button emits find with the edit's current text, and the button
 * stays disabled while that text is empty. Cancel only hides the dialog, so it can be shown again
 * with its text kept.
 */
#include "platform/ui/find_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tilm {

FindDialog::FindDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FindDialog1"));
    setWindowTitle(QStringLiteral("検索"));
    setModal(false);

    auto *label = new QLabel(QStringLiteral("検索する文字列(&N):"), this);
    FindText = new QLineEdit(this);
    FindText->setObjectName(QStringLiteral("FindText"));
    label->setBuddy(FindText);
    FindNext = new QPushButton(QStringLiteral("次を検索(&F)"), this);
    FindNext->setObjectName(QStringLiteral("FindNext"));
    FindNext->setDefault(true);
    // Disabled at first because the edit starts empty; the textChanged connection below keeps it
    // in step, setFindText included.
    FindNext->setEnabled(false);
    auto *cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));

    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(FindText, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(FindNext);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addLayout(buttons);

    connect(FindText, &QLineEdit::textChanged, this, [this](const QString &text) { FindNext->setEnabled(!text.isEmpty()); });
    connect(FindNext, &QPushButton::clicked, this, [this] { emit find(FindText->text()); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
}

QString FindDialog::findText() const
{
    return FindText->text();
}

void FindDialog::setFindText(const QString &text)
{
    FindText->setText(text);
}

}  // namespace tilm
