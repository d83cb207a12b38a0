/*
 * Starts KorselV24, building the application, a Qt host and the system clock, and shows the tool's
 * main window with its default folders until the event loop ends.
 */
#include "korsel_tool/ui/korsel_window.h"
#include "platform/clock.h"
#include "platform/ui/application.h"
#include "platform/ui/qt_host.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    tilm::PreferTheXDisplay();
    QApplication app(argc, argv);
    const QString programName = QStringLiteral("KorselV24");
    tilm::StartApplication(programName);

    tilm::QtHost host;
    tilm::SystemClock clock;
    // host and clock are declared before the window, so they outlive it.
    tilm::korsel::TForm1 window(programName, tilm::korsel::DefaultKorselFolders(), clock, host);
    window.show();
    return app.exec();
}
