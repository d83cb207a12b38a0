#pragma once
// A generated edition on a temporary drive with a state that points at it (a
// recording host, a fixed clock, the lists and the daily date list loaded), raw
// readers of what the store holds, for the daily input and the index making,
// and the store refusing this program's writes, where a refused day is kept.
// Free of any test framework, so logic and window tests share it.
#include "core/bar_files.h"
#include "core/bar_record.h"
#include "core/date_list.h"
#include "core/day_quote_file.h"
#include "core/program_state.h"
#include "core/stock_lists.h"
#include "core/store_folders.h"
#include "core/store_tidy.h"
#include "core/tests/store_faults.h"
#include "input/daily_input.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "tools/sample_edition.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <vector>

namespace tilm::testing {

// One line of a day quote file, in the quote windows' form (every field in
// quotes, a blank before each number) or the preparation tool's plain form.
inline QString DayQuoteLine(const QString &code, const QString &name, double open, double high, double low,
                            double close, double volume, bool quoted, const QString &market = QStringLiteral("T1"))
{
    const QStringList numbers{QString::number(open), QString::number(high), QString::number(low),
                              QString::number(close), QString::number(volume)};
    if (!quoted)
        return QStringList{code, name, numbers.join(QLatin1Char(',')), market}.join(QLatin1Char(','));
    QStringList fields{QLatin1Char('"') + code + QLatin1Char('"'), QLatin1Char('"') + name + QLatin1Char('"')};
    for (const QString &number : numbers)
        fields.append(QStringLiteral(" \" ") + number + QLatin1Char('"'));
    return fields.join(QLatin1Char(','));
}

inline std::vector<TBarRecord> RecordsOf(const QString &path)
{
    QFile file(path);
    std::vector<TBarRecord> records;
    if (!file.open(QIODevice::ReadOnly))
        return records;
    const QByteArray bytes = file.readAll();
    records.resize(bytes.size() / sizeof(TBarRecord));
    for (size_t r = 0; r < records.size(); ++r) {
        uint32_t words[9];
        for (int w = 0; w < 9; ++w)
            words[w] = qFromLittleEndian<uint32_t>(bytes.constData() + r * sizeof(TBarRecord) + 4 * w);
        std::memcpy(&records[r], words, sizeof(TBarRecord));
    }
    return records;
}

inline QByteArray BytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A text as an editor saves it in `encoding`, with its byte order mark or without one.
inline QByteArray InEncoding(const QString &text, QStringConverter::Encoding encoding, bool byteOrderMark)
{
    QStringEncoder encoder(encoding, byteOrderMark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

struct SampleDrive {
    QTemporaryDir dir;
    RecordingHost host;
    FixedClock clock{QDate(2024, 3, 5), QTime(17, 0)};
    ProgramState state;
    SampleEdition edition;

    explicit SampleDrive(SampleEditionOptions options)
    {
        options.driveRoot = dir.path();
        edition = MakeSampleEdition(options);
        state.host = &host;
        state.clock = &clock;
        state.folders.EditionName = options.editionName;
        state.folders.RootFolder = edition.rootFolder;
        state.folders.DataRoot = edition.rootFolder;
        state.folders.KorselFolder = edition.korselFolder;
        state.barKind.CalcMode = 1;
        state.barKind.DailyFlag = 1;
        LoadStockMaster(state);
        LoadAllist(state);
        LoadDateList(state);
    }

    static SampleEditionOptions Options(int stocks, int days, bool trialBar = false, uint64_t seed = 7)
    {
        SampleEditionOptions options;
        options.stocks = stocks;
        options.days = days;
        options.trialBar = trialBar;
        options.seed = seed;
        options.periodFiles = false;
        return options;
    }

    QString daily(const QString &code) const
    {
        return ResolvePath(state.folders.DataRoot, names::DaysData + QStringLiteral("/A") + code + QStringLiteral(".rnd"));
    }
    // The bar file and the date list of the bar kind in force.
    QString file(const QString &code) const { return BarFilePath(state, CurrentBarKind(state), code); }
    QString list() const { return DateListPath(state); }
    QString exchange(const QString &name) const { return ResolvePath(state.folders.KorselFolder, name); }
    QString daysList() const { return ResolvePath(state.folders.DataRoot, names::DaysData + QStringLiteral("/Days.dat")); }

    // The registered codes, index entries and the average ("") included.
    QStringList codes() const { return state.registered.StockCodes.mid(1, state.registered.StockCount); }

    void writeDayFile(const QString &yymmdd, const QStringList &lines) const
    {
        WriteCp932Lines(exchange(DayQuoteFileName(yymmdd)), lines);
    }

    // A rewrite of the daily folder that put `note` into Note.txt, stopped at that
    // rename after its journal (a disk's I/O error): the next writer of the store
    // finishes it behind the lists this program read, and from then on every write
    // is refused until the restart. False when the commit did not stop.
    bool stopARewriteOfTheDailyFolder(const QString &note) const
    {
        const FailingRename failing(QStringLiteral("Note.txt"));
        StagedFolder staged(QFileInfo(daysList()).path(), [](const QString &) { return false; });
        WriteCp932Lines(staged.path() + QStringLiteral("/Note.txt"), {note});
        try {
            staged.commit();
        } catch (const PlatformError &) {
            return true;
        }
        return false;
    }

    // The store refusing this program's writes from here on, as the rewrite
    // above, stopped, leaves it: an input of a day then keeps its day. False
    // when the rewrite did not stop. Each brings a note of its own, so that a
    // refusal after a restart (which finished the one before) changes a file.
    bool refuseTheStore()
    {
        ++refusals;
        return stopARewriteOfTheDailyFolder(QStringLiteral("refusal %1").arg(refusals));
    }
    int refusals = 0;

    // `day` input as the window's 実行 inputs it where the store refuses it
    // (refuseTheStore), and so kept: false unless it was refused and the kept
    // file holds the day now.
    bool keepARefusedDay(const TypedDay &day)
    {
        try {
            InputTypedDay(state, day);
            return false;
        } catch (const PlatformError &) {
        }
        return IsDayKept(state, day);
    }

    // A rewrite of the daily folder that brings the daily files of `source` (a
    // receive of another edition's days), stopped like the one above at the
    // rename of Days.dat: the store takes source's days once it is finished, by
    // the next writer or at the next start. False when the commit did not stop.
    bool stopAReceiveOfTheDailyFolder(const SampleDrive &source) const
    {
        const FailingRename failing(QStringLiteral("Days.dat"));
        StagedFolder staged(QFileInfo(daysList()).path(), [](const QString &) { return false; });
        for (const QFileInfo &file : QDir(QFileInfo(source.daysList()).path()).entryInfoList(QDir::Files)) {
            if (!QFile::copy(file.filePath(), staged.path() + QLatin1Char('/') + file.fileName()))
                return false;
        }
        try {
            staged.commit();
        } catch (const PlatformError &) {
            return true;
        }
        return false;
    }

    // The program started again on the drive: a state that knows only the
    // folders, the store tidied as the start does it.
    ProgramState restarted() const
    {
        ProgramState next;
        next.host = state.host;
        next.clock = state.clock;
        next.folders = state.folders;
        TidyStore(next);
        return next;
    }

    // A line for every ordinary stock and both index series: prices around the
    // stock's last close, volumes that tell the stocks apart.
    QStringList dayLines(bool quoted) const
    {
        QStringList lines;
        const RegisteredList &r = state.registered;
        for (int i = 1; i <= r.StockCount - 1; ++i) {
            const std::vector<TBarRecord> bars = RecordsOf(daily(r.StockCodes[i]));
            const int32_t last = bars.empty() ? 500 : std::max(bars.back().Close, 100);
            lines.append(DayQuoteLine(r.StockCodes[i], r.StockNames[i], last, last + 7, last - 5, last + 3,
                                      1000 * i + 1, quoted));
        }
        return lines;
    }
};

}  // namespace tilm::testing
