/*
 * Starts TabboV5 and shows its list-editor window, built with a Qt host and Qt dialogs, until the
 * event loop ends.
 */
#include "list_editor/ui/editor_dialogs.h"
#include "list_editor/ui/tabbo_main.h"
#include "platform/ui/application.h"
#include "platform/ui/qt_host.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    tilm::PreferTheXDisplay();
    QApplication app(argc, argv);
    tilm::StartApplication(QStringLiteral("TabboV5"));
    // The application-wide default font is set before any window is built, so every window
    // inherits it.
    QApplication::setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));

    tilm::QtHost host;
    tilm::QtEditorDialogs dialogs;
    tilm::TFormTabbo window(host, dialogs);
    window.show();
    return app.exec();
}
