/*
 * Builds the main window as a placeholder: an aqua window titled with the edition name, showing
 * the edition's data folder above a read-only note that its commands are not built yet.
 */
#include "core/ui/main_window.h"

#include "core/program_state.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tilm {

// The state is held by reference, so it must outlive the window.
TPVoskDays::TPVoskDays(ProgramState &state, QWidget *parent) : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("PVoskDays"));
    setWindowTitle(state_.folders.EditionName);
    setStyleSheet(QStringLiteral("background-color: aqua;"));
    resize(491, 487);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("データフォルダ: %1").arg(state_.folders.RootFolder), this);
    label->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(label);
    auto *memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setReadOnly(true);
    memo->setPlainText(QStringLiteral("メイン画面の各コマンドはまだ作成されていません。\n"
                                      "(The main window's commands are not built yet.)"));
    layout->addWidget(memo);
}

}  // namespace tilm
