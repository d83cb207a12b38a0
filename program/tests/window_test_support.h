#pragma once
// Shared pieces of the window tests: a state on a temporary drive with a
// recording host, and a click on a named button of a modal window a click opens.
#include "core/program_state.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/ui/modal_answer.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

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

// Clicks a named button of the next modal window of type T.
template <typename T>
void ClickOnNextModal(const QString &buttonName)
{
    OnNextModal<T>([buttonName](T *window) { window->template findChild<QPushButton *>(buttonName)->click(); });
}

}  // namespace tilm::testing
