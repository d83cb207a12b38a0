#pragma once
// How the maintenance windows of this folder lay themselves out: their font,
// labels and one-line edits at fixed places.
#include "core/program_state.h"
#include "platform/host.h"
#include "platform/ui/controls.h"
#include "platform/ui/run_reporting.h"
#include "platform/ui/window_slots.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>

namespace tilm {

inline QLabel *PlaceLabel(QWidget *parent, const char *name, const QString &text, int left, int top, int width)
{
    return PlaceControl(new QLabel(text, parent), name, left, top, width, 20);
}

inline QLineEdit *PlaceEdit(QWidget *parent, const char *name, int left, int top, int width)
{
    return PlaceControl(new QLineEdit(parent), name, left, top, width, 22);
}

// Puts a window's factory into the maintenance table under its class name.
template <typename Window>
void AddWindow(WindowFactories &windows, ProgramState &state, const char *className)
{
    ProgramState *s = &state;
    windows.insert(QString::fromLatin1(className), [s](QWidget *owner) { return new Window(*s, owner); });
}

inline void SetUpWindow(QDialog *window, const char *name, const QString &caption)
{
    window->setObjectName(QString::fromLatin1(name));
    window->setWindowTitle(caption);
    window->setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));
}

}  // namespace tilm
