#pragma once
// A temporary edition for data-store tests: the folders of a drive root, a
// state with a recording host and a fixed clock, and writers of raw bar files
// that do not go through the code under test.
#include "core/bar_record.h"
#include "core/program_state.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace tilm::testing {

// A record whose prices are all `price`, with the given tag and volume.
inline TBarRecord FlatBar(int32_t tag, int32_t price, float volume = 100)
{
    return TBarRecord{tag, price, price, price, price, price, volume, 0, 0};
}

// Records 1..count with tags of consecutive dates from 2000-01-01 on and
// close = record number (so a row shows which record it came from).
inline std::vector<TBarRecord> NumberedBars(int count)
{
    std::vector<TBarRecord> bars;
    for (int r = 1; r <= count; ++r)
        bars.push_back(FlatBar((20000000 + r) * 10 + 1, r));
    return bars;
}

inline QByteArray RecordBytes(const std::vector<TBarRecord> &records)
{
    QByteArray bytes;
    for (const TBarRecord &rec : records) {
        uint32_t words[9];
        std::memcpy(words, &rec, sizeof rec);
        char out[36];
        for (int w = 0; w < 9; ++w)
            qToLittleEndian<uint32_t>(words[w], out + 4 * w);
        bytes.append(out, 36);
    }
    return bytes;
}

inline void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    file.write(bytes);
}

inline QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct EditionFixture : ::testing::Test {
    QTemporaryDir dir;
    RecordingHost host;
    FixedClock clock;
    ProgramState state;

    void SetUp() override
    {
        state.host = &host;
        state.clock = &clock;
        state.folders.EditionName = QStringLiteral("TilmII");
        state.folders.RootFolder = dir.filePath(QStringLiteral("TilmII"));
        state.folders.DataRoot = state.folders.RootFolder;
        state.folders.KorselFolder = dir.filePath(QStringLiteral("Korsel"));
        for (const QString &folder : {names::Zaimu, names::DaysData, names::WeekData, names::MonthData})
            QDir().mkpath(state.folders.RootFolder + QLatin1Char('/') + folder);
        QDir().mkpath(state.folders.KorselFolder);
    }

    // A path under the edition folder.
    QString path(const QString &relative) const { return ResolvePath(state.folders.RootFolder, relative); }

    // Registers the codes as entries 1..n (names "S<code>", BT 1).
    void registerCodes(const QStringList &codes)
    {
        RegisteredList &r = state.registered;
        r.StockCount = int32_t(codes.size());
        r.resize(r.StockCount + 10);
        for (int i = 1; i <= r.StockCount; ++i) {
            r.StockCodes[i] = codes[i - 1];
            r.StockNames[i] = QStringLiteral("S") + codes[i - 1];
            r.StockGifs[i] = QStringLiteral("C") + codes[i - 1];
            r.StockBT[i] = 1;
        }
    }

    void writeDailyFile(const QString &code, const std::vector<TBarRecord> &records)
    {
        WriteBytes(path(QStringLiteral("DaysData/A%1.rnd").arg(code)), RecordBytes(records));
    }

    // Every file of the edition and the exchange folder with its bytes.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> files;
        for (const QString &root : {state.folders.RootFolder, state.folders.KorselFolder}) {
            QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                files[file] = ReadBytes(file);
            }
        }
        return files;
    }
};

}  // namespace tilm::testing
