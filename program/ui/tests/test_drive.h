#pragma once
// A drive root in a temporary folder holding a small generated edition and the
// exchange folder, with a program state that records what the windows say and speak.
#include "core/program_state.h"
#include "program/tests/small_edition.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/textfile.h"

#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

namespace tilm::testing {

struct TestDrive {
    QTemporaryDir dir;
    RecordingHost host;
    FixedClock clock{QDate(2024, 3, 5), QTime(9, 30, 0)};  // a Tuesday morning
    ProgramState state;

    explicit TestDrive(const QString &edition = QStringLiteral("TilmII"))
    {
        qputenv("TILM_DRIVE", dir.path().toLocal8Bit());
        MakeSmallEdition(dir.path(), edition);
        write(edition + QStringLiteral("/Zaimu/Joui"), {QStringLiteral("13")});
        write(QStringLiteral("Korsel/DComplete.txt"), {QStringLiteral("DownloadNonComplete")});
        state.host = &host;
        state.clock = &clock;
    }
    QString path(const QString &relative) const { return dir.filePath(relative); }
    void write(const QString &relative, const QStringList &lines) { WriteCp932Lines(path(relative), lines); }
    QStringList read(const QString &relative) const { return ReadCp932Lines(path(relative)); }
};

// A window standing in for one that is opened modally: it runs `onShow` once it
// is shown and then closes itself, as the input window does in the chain.
inline QDialog *SelfClosingWindow(QWidget *owner, std::function<void()> onShow = {})
{
    auto *window = new QDialog(owner);
    QTimer::singleShot(0, window, [window, onShow] {
        if (onShow)
            onShow();
        window->accept();
    });
    return window;
}

}  // namespace tilm::testing
