#pragma once
// The platform's standard dialogs the list editor opens: file, font and print.
// The window asks for them through this interface, so that a test answers them
// without a modal dialog on the screen.
#include <QFont>
#include <QString>
#include <optional>

class QPrinter;
class QWidget;

namespace tilm {

class EditorDialogs {
public:
    virtual ~EditorDialogs() = default;
    // The chosen file; empty when the dialog was cancelled.
    virtual QString openFileName(QWidget *parent) = 0;
    // The chosen file, proposing `current`; empty when the dialog was cancelled.
    virtual QString saveFileName(QWidget *parent, const QString &current) = 0;
    // The chosen font; nothing when the dialog was cancelled.
    virtual std::optional<QFont> chooseFont(QWidget *parent, const QFont &current) = 0;
    // Lets the user choose and set up the printer; false when cancelled.
    virtual bool setupPrinter(QWidget *parent, QPrinter &printer) = 0;
};

// The Qt dialogs, as the program shows them.
class QtEditorDialogs : public EditorDialogs {
public:
    QString openFileName(QWidget *parent) override;
    QString saveFileName(QWidget *parent, const QString &current) override;
    std::optional<QFont> chooseFont(QWidget *parent, const QFont &current) override;
    bool setupPrinter(QWidget *parent, QPrinter &printer) override;
};

}  // namespace tilm
