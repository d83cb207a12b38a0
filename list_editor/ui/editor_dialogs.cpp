/*
 * Answers the editor's dialog requests with Qt's standard file, font and print dialogs; cancelling
 * yields an empty name, no font or false.
 */
#include "list_editor/ui/editor_dialogs.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace tilm {

namespace {
// Shared by open and save, so both offer .dat, .csv and .txt first, then every file.
const QString kFilter = QStringLiteral("リスト (*.dat *.csv *.txt);;すべてのファイル (*)");
}

QString QtEditorDialogs::openFileName(QWidget *parent)
{
    return QFileDialog::getOpenFileName(parent, QString(), QString(), kFilter);
}

QString QtEditorDialogs::saveFileName(QWidget *parent, const QString &current)
{
    return QFileDialog::getSaveFileName(parent, QString(), current, kFilter);
}

std::optional<QFont> QtEditorDialogs::chooseFont(QWidget *parent, const QFont &current)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, current, parent);
    if (!ok)
        return std::nullopt;
    return font;
}

bool QtEditorDialogs::setupPrinter(QWidget *parent, QPrinter &printer)
{
    QPrintDialog dialog(&printer, parent);
    // On acceptance the dialog has already set up the caller's printer.
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace tilm
