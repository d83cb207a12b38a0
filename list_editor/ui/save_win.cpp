/*
 * Builds the fixed-size dialog that asks before quitting, whose buttons end it with a result code:
 * 1 to save and quit, 2 to quit, 0 to stay. When the text is unmodified, the save button is hidden
 * and the other two are moved to fill the row. The dialog opens centred on the primary screen.
 */
#include "list_editor/ui/save_win.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace tilm {

namespace {

QPushButton *AddButton(QDialog *dialog, const char *name, const QString &caption, int width, int answer)
{
    auto *button = new QPushButton(caption, dialog);
    button->setObjectName(QString::fromLatin1(name));
    // Focusing a button then does not make it the default that Enter presses.
    button->setAutoDefault(false);
    button->resize(width, 25);
    // Each button closes the dialog with its own answer, which exec() then returns.
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, answer] { dialog->done(answer); });
    return button;
}

}  // namespace

TSAVEWIN::TSAVEWIN(bool textModified, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SAVEWIN"));
    setWindowTitle(QStringLiteral("終了確認"));
    // A title bar without buttons: the dialog ends through its own buttons (or Esc, which stays).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(273, 102);

    auto *label = new QLabel(QStringLiteral("終了しますか"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->move(16, 16);

    const int top = 56;
    Button1 = AddButton(this, "Button1", QStringLiteral("保存して終了"), 90, 1);
    Button2 = AddButton(this, "Button2", QString(), 92, 2);
    Button3 = AddButton(this, "Button3", QStringLiteral("終了しない"), 80, 0);
    Button1->move(2, top);
    if (textModified) {
        Button2->setText(QStringLiteral("保存せずに終了"));
        Button2->move(95, top);
        Button3->move(190, top);
    } else {
        Button1->hide();
        Button2->setText(QStringLiteral("終了する"));
        Button2->move(56, top);
        Button3->move(158, top);
    }

    // Skipped when there is no primary screen, leaving the dialog where it was placed.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

}  // namespace tilm
