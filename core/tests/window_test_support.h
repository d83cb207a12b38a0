#pragma once
// Shared pieces of the window tests: a state on a temporary drive with a
// recording host, and a way to answer a modal window that a click opens.
#include "core/program_state.h"
#include "platform/clock.h"
#include "platform/host.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace tilm::testing {

struct WindowFixture {
    QTemporaryDir drive;
    RecordingHost host;
    FixedClock clock;
    ProgramState state;

    explicit WindowFixture(const QString &edition = QStringLiteral("TilmII"))
    {
        state.host = &host;
        state.clock = &clock;
        state.folders.EditionName = edition;
        state.folders.RootFolder = drive.filePath(edition);
        state.folders.DataRoot = state.folders.RootFolder;
        state.folders.KorselFolder = drive.filePath(QStringLiteral("Korsel"));
        QDir().mkpath(state.folders.RootFolder);
        QDir().mkpath(state.folders.KorselFolder);
    }
};

// Runs `act` on the next modal window of type T as soon as it is shown (the
// call that shows it is still blocked in its own event loop). Gives up after
// five seconds, so a window that never comes fails the test instead of hanging.
template <typename T>
void OnNextModal(std::function<void(T *)> act)
{
    auto *timer = new QTimer;
    auto *tries = new int(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        T *window = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!window && ++*tries < 500)
            return;
        timer->stop();
        timer->deleteLater();
        delete tries;
        if (window)
            act(window);
    });
    timer->start(10);
}

// Clicks a named button of the next modal window of type T.
template <typename T>
void ClickOnNextModal(const QString &buttonName)
{
    OnNextModal<T>([buttonName](T *window) { window->template findChild<QPushButton *>(buttonName)->click(); });
}

}  // namespace tilm::testing
