// Damaged files of every kind a user, another program or a crash can leave behind,
// made by mutating good files of a generated edition with a fixed seed. Each reader
// must answer with a message or a refusal: no crash or sanitizer report (this test
// runs in the sanitizer build too), no case that hangs, no state half-changed by
// a refused file, and no rewrite that changes a line the program did not edit.
// Each test draws its damages afresh from the same seed, so a test run alone, in
// a process of its own or after the others fuzzes the same files.
#include "calc/bar_loaders.h"
#include "chart/chart_layout.h"
#include "core/staging_roots.h"
#include "core/store_folders.h"
#include "core/store_tidy.h"
#include "core/tests/store_faults.h"
#include "core/date_list.h"
#include "core/day_quote_file.h"
#include "core/sign_priority.h"
#include "core/stock_lists.h"
#include "core/work_settings.h"
#include "input/daily_input.h"
#include "input/index_making.h"
#include "input/tests/sample_drive.h"
#include "korsel_tool/korsel_run.h"
#include "korsel_tool/tests/korsel_fixture.h"
#include "list_editor/list_file.h"
#include "platform/errors.h"
#include "program/trade_record.h"
#include "acquisition/price_table_import.h"
#include "acquisition/quote_download.h"
#include "acquisition/tests/quote_server.h"
#include "platform/http.h"
#include "platform/tests/hang_guard.h"
#include "verification/high_win.h"
#include "verification/priority_optimisation.h"
#include "verification/ranking.h"
#include "verification/simulation.h"
#include "verification/simulation_dialog.h"
#include "verification/tests/whole_history.h"
#include "verification/verification_run.h"
#include "verification/whole_capital.h"

#include <QDir>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

using namespace tilm;
using namespace tilm::testing;

namespace {

constexpr int kCases = 2000;
constexpr std::mt19937::result_type kSeed = 20261214;

std::mt19937 &Rng()
{
    static std::mt19937 rng(kSeed);
    return rng;
}

// The base of the fixtures: each test's damages start from the seed.
struct Seeded : ::testing::Test {
    Seeded() { Rng().seed(kSeed); }
};

int Pick(int n)
{
    return n <= 0 ? 0 : int(Rng()() % uint32_t(n));
}

// One to three damages of the kinds that happen to text files.
QByteArray MutateText(QByteArray b)
{
    static const QByteArray pieces[] = {",", "\r\n", "\n", "\r", "\"", "-", ".", "e", " ", "x", "\x81", "\xFD",
                                        "\x81\x20", "\x85\x40", "nissoku", "2147483648", "-2147483649", "NaN"};
    const int ops = 1 + Pick(3);
    for (int k = 0; k < ops; ++k) {
        const int at = Pick(int(b.size()) + 1);
        switch (Pick(8)) {
        case 0:
            if (!b.isEmpty())
                b[Pick(int(b.size()))] = char(Pick(256));
            break;
        case 1:
            for (int n = 1 + Pick(8); n > 0; --n)
                b.insert(at, char(Pick(256)));
            break;
        case 2:
            b.remove(at, 1 + Pick(40));
            break;
        case 3:
            b.truncate(at);
            break;
        case 4:
            b.insert(at, b.mid(Pick(int(b.size()) + 1), 1 + Pick(200)));
            break;
        case 5:
            b.insert(at, QByteArray(1 + Pick(400), char('0' + Pick(10))));
            break;
        case 6:
            b.insert(at, pieces[Pick(std::size(pieces))]);
            break;
        default:
            if (!b.isEmpty() && at < b.size() && b[at] >= '0' && b[at] <= '9')
                b[at] = char('a' + Pick(26));
            break;
        }
    }
    return b;
}

// Damages of a bar file: a field set to an extreme, a float to NaN, infinity or
// beyond any market, the file cut in the middle of a record, or text damage.
QByteArray MutateBars(QByteArray b)
{
    if (Pick(4) == 0 || b.size() < 36)
        return MutateText(b);
    const int record = Pick(int(b.size() / 36));
    const int field = Pick(9);
    char *p = b.data() + record * 36 + field * 4;
    if (field >= 6) {
        const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(), 1e30f, -1e30f, 3e38f, 0.5f, -1.0f};
        std::memcpy(p, &values[Pick(std::size(values))], 4);
    } else {
        const int32_t values[] = {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), -1, 0,
                                  300000001, 999999999, 19830101};
        std::memcpy(p, &values[Pick(std::size(values))], 4);
    }
    if (Pick(5) == 0)
        b.truncate(b.size() - 1 - Pick(35));
    return b;
}

// Damages of a comma list that a user's editor or another program leaves: one
// field of a line set to a number beyond its type, a non-number, nothing or a
// mark of another field, a field dropped or doubled, or text damage.
QByteArray MutateFields(QByteArray b)
{
    if (Pick(3) == 0)
        return MutateText(b);
    static const QByteArray values[] = {"2147483647", "-2147483648", "2147483648", "9223372036854775807",
                                        "99999999999999999999", "1e308", "-1e308", "nan", "inf", "-inf", "0", "-1",
                                        "", " ", "nissoku", "11111111", "00000000", "99999999", "0x10", "1,5",
                                        "10001", "29999", "30000", "0.0000001"};
    QList<QByteArray> lines = b.split('\n');
    for (int k = 1 + Pick(2); k > 0; --k) {
        QByteArray &line = lines[Pick(int(lines.size()))];
        QList<QByteArray> fields = line.split(',');
        const int f = Pick(int(fields.size()));
        switch (Pick(4)) {
        case 0:
            fields.removeAt(f);
            break;
        case 1:
            fields.insert(f, fields[f]);
            break;
        default:
            fields[f] = QByteArray(Pick(3), ' ') + values[Pick(std::size(values))];
            break;
        }
        line = fields.join(',');
    }
    b = lines.join('\n');
    return Pick(4) == 0 ? MutateText(b) : b;
}

void WriteRaw(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The raw bytes of each line as the readers split them (CR LF, LF or CR), with
// nothing after the last line end.
QList<QByteArray> RawLines(const QByteArray &b)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (b[i] == '\r' || b[i] == '\n') {
            lines.append(b.mid(start, i - start));
            if (b[i] == '\r' && i + 1 < b.size() && b[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < b.size())
        lines.append(b.mid(start));
    return lines;
}

// The lines of a file as their characters, empty lines at the end dropped. A
// character that code page 932 can write in two ways (the NEC and IBM rows) is
// written back in its usual form; every other byte, undecodable ones included,
// must come back as it was, and then decodes to the same text.
QStringList TextLines(const QByteArray &b)
{
    QStringList lines;
    for (const QByteArray &line : RawLines(b))
        lines.append(DecodeCp932(line));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Runs `run` on kCases mutations of the file: `run` checks what it must and may
// throw PlatformError (a clear message); anything else fails the case.
void Fuzz(const QString &path, const std::function<QByteArray(QByteArray)> &mutate, const std::function<void()> &run,
          int cases = kCases)
{
    const QByteArray good = BytesOf(path);
    for (int c = 0; c < cases; ++c) {
        const QByteArray damaged = mutate(good);
        WriteRaw(path, damaged);
        QElapsedTimer timer;
        timer.start();
        try {
            run();
        } catch (const PlatformError &) {
        } catch (const std::exception &e) {
            ADD_FAILURE() << "case " << c << ": " << e.what();
        }
        EXPECT_LT(timer.elapsed(), kHangGuardMs) << "case " << c;
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "stopped at case " << c << " of " << path.toStdString();
            break;
        }
    }
    WriteRaw(path, good);
}

// A copy of the folder `from` (its files and folders, whole) at `to`.
bool CopyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QFileInfo &entry : source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() ? !CopyFolder(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

struct FuzzDrive : Seeded {
    SampleDrive drive{SampleDrive::Options(4, 300)};
    ProgramState &state = drive.state;
    QString zaimu(const QString &name) const { return state.folders.RootFolder + QStringLiteral("/Zaimu/") + name; }
};

}  // namespace

TEST_F(FuzzDrive, DateList)
{
    Fuzz(drive.daysList(), MutateText, [&] {
        const DateList before = state.dates;
        if (!LoadDateList(state)) {
            EXPECT_EQ(state.dates.DateCount, before.DateCount);
            EXPECT_EQ(state.dates.DateTexts.mid(0, before.DateCount + 1), before.DateTexts.mid(0, before.DateCount + 1));
        }
    });
}

TEST_F(FuzzDrive, RegisteredListAndMasterList)
{
    const QString mei = StockMasterPath(state);
    Fuzz(mei, MutateText, [&] {
        const QStringList codes = state.registered.StockCodes;
        if (!LoadStockMaster(state)) {
            EXPECT_EQ(state.registered.StockCodes, codes);
        }
    });
    ASSERT_TRUE(LoadStockMaster(state));

    // The master list is written back by every daily input: a line the program did
    // not edit comes back byte for byte.
    const QString allist = AllistPath(state);
    Fuzz(allist, MutateText, [&] {
        const QByteArray damaged = BytesOf(allist);
        if (!LoadAllist(state))
            return;
        SaveAllist(state);
        EXPECT_EQ(TextLines(BytesOf(allist)), TextLines(damaged));
    });
}

TEST_F(FuzzDrive, SettingsPriorityAndTradingRecord)
{
    QDir().mkpath(state.folders.RootFolder + QStringLiteral("/Zaimu"));
    state.barKind.CalcMode = 1;
    ResetSignPriority(state);
    Fuzz(SignPriorityPath(state), MutateText, [&] { LoadSignPriority(state); });
    state.unreadableFiles.clear();
    SaveWorkSettings(state);
    Fuzz(WorkSettingsPath(state), MutateText, [&] { LoadWorkSettings(state); });
    state.unreadableFiles.clear();

    WriteCp932Lines(TradeRecordPath(state),
                    {QStringLiteral("資本金1000000円,　売買単位100000円,　現金0円, 買い残0,　信用取引する"),
                     QStringLiteral("1   ,20161202 ,3656ＫＬＡＢ         ,105 ,1000 ,450    ,0         ,0    ,0    ,0")});
    Fuzz(TradeRecordPath(state), MutateText, [&] {
        const int64_t capital = state.account.Capital;
        if (LoadTradeRecord(state) != TradeRecordLoad::Loaded) {
            EXPECT_EQ(state.account.Capital, capital);
        }
        QStringList memo;
        AppendAccountReport(state.account, memo);
    });
}

TEST_F(FuzzDrive, BarFilesThroughEveryLoadAndTheNumericTable)
{
    const QString code = state.registered.StockCodes[2];
    Fuzz(drive.daily(code), MutateBars, [&] {
        CalcContext ctx;
        for (int mode : {1, 2, 3}) {
            state.barKind.CalcMode = mode;
            if (LoadStockBars(state, ctx, 2, state.dates.DateCount, 260) > 0)
                LayoutBarTable(ctx, TablePlacement{[](const QString &text, int) { return int(text.size()) * 7; }, 56});
            LoadStockBarsFrom(state, ctx, 2, 100, 126);
        }
        state.barKind.CalcMode = 1;
    });
    // The index making reads every stock whole: a damaged one is skipped and named.
    Fuzz(drive.daily(code), MutateBars, [&] { RebuildIndexEntries(state); }, 100);
}

TEST_F(FuzzDrive, DayQuoteFilesAndTheDailyInput)
{
    const QString dayFile = drive.exchange(QStringLiteral("afdata240305.dat"));
    drive.writeDayFile(QStringLiteral("240305"), drive.dayLines(false));
    Fuzz(dayFile, MutateText, [&] {
        for (const DayQuote &q : ReadDayQuoteFile(dayFile)) {
            EXPECT_LT(q.price, 2147483647.0);
            EXPECT_LT(q.volume, kMaxBarVolume);
        }
    });

    // The whole input on damaged day texts: refused before anything is written,
    // or run through; the store is put back after each case.
    QMap<QString, QByteArray> store;
    for (const QString &file : QDir(state.folders.DataRoot + QStringLiteral("/DaysData")).entryList(QDir::Files))
        store[file] = BytesOf(state.folders.DataRoot + QStringLiteral("/DaysData/") + file);
    const QByteArray allist = BytesOf(AllistPath(state));
    const QByteArray mei = BytesOf(StockMasterPath(state));
    Fuzz(dayFile, MutateText, [&] {
        const QByteArray list = BytesOf(drive.daysList());
        try {
            BeginDailyInput(state);
            state.dates.CurDay = InputDayPosition(state.dates);
            if (ChooseInputDate(state, false, QStringLiteral("240305")))
                afInput(state, ReadDayText(state, QStringLiteral("240305")));
        } catch (const PlatformError &) {
            EXPECT_EQ(BytesOf(drive.daysList()), list);
        }
        for (auto it = store.cbegin(); it != store.cend(); ++it)
            WriteRaw(state.folders.DataRoot + QStringLiteral("/DaysData/") + it.key(), it.value());
        WriteRaw(AllistPath(state), allist);
        WriteRaw(StockMasterPath(state), mei);
        LoadStockMaster(state);
        LoadAllist(state);
        LoadDateList(state);
    }, 150);
}

namespace {

// The shortest line WithALongLine makes: well over the bound of a kept input's
// line, and longer than any message about such a file needs to be.
constexpr int kLongLine = 2000;

// A line of thousands of bytes in the text after its first two lines (the
// mark and the kind of a kept input), as a crafted file would hold it: a line
// lengthened or a new one.
QByteArray WithALongLine(QByteArray b)
{
    qsizetype from = 0;
    for (int line = 0; line < 2 && from >= 0; ++line)
        from = b.indexOf('\n', from) >= 0 ? b.indexOf('\n', from) + 1 : -1;
    if (from < 0)
        from = b.size();
    const QByteArray run(kLongLine + Pick(6000), char('a' + Pick(26)));
    b.insert(from + Pick(int(b.size() - from) + 1), Pick(2) == 0 ? run : "\r\n" + run + "\r\n");
    return b;
}

}  // namespace

// The day a refused input kept for the restart, as the program wrote it or an
// editor saved it again in another encoding: a damaged file is named, or
// taken for another's and left alone, and never written, neither by its reader
// nor by the next refused input; what it gives goes into the window's boxes as it
// stands (the input checks it as it checks typed text) and is held to the calendar.
// A line far longer than a day quote line makes the file damaged: no message
// carries it. A file cut to nothing or inside the mark holds no day: the next
// refused day is kept in its place.
TEST_F(FuzzDrive, KeptInput)
{
    ASSERT_TRUE(drive.refuseTheStore());
    const TypedDay typed{false, QStringLiteral("240305"), drive.dayLines(true)};
    // A day no damage of the kept one can give.
    const TypedDay another{true, QString(), {QStringLiteral("9999,Z,1,1,1,1,1")}};
    ASSERT_TRUE(drive.keepARefusedDay(typed)) << "a kept input to damage";
    // The file as the program wrote it, or as an editor saved it again: UTF-8
    // or its "Unicode", with a byte order mark or without one.
    const auto saved = [](const QByteArray &b) {
        static const std::pair<QStringConverter::Encoding, bool> forms[] = {
            {QStringConverter::Utf8, true},     {QStringConverter::Utf8, false},     {QStringConverter::Utf16LE, true},
            {QStringConverter::Utf16LE, false}, {QStringConverter::Utf16BE, true}, {QStringConverter::Utf16BE, false},
        };
        const int form = Pick(int(std::size(forms)) * 2);
        return form < int(std::size(forms)) ? InEncoding(DecodeCp932(b), forms[form].first, forms[form].second) : b;
    };
    const auto mutate = [&](const QByteArray &b) {
        const QByteArray form = saved(b);
        return Pick(4) == 0 ? WithALongLine(MutateText(form)) : MutateText(form);
    };
    Fuzz(KeptInputPath(state), mutate, [&] {
        const QByteArray bytes = BytesOf(KeptInputPath(state));
        QStringList said;
        const auto saying = [&](const std::function<void()> &step) {
            try {
                step();
            } catch (const PlatformError &e) {
                said.append(e.text());
            }
        };
        saying([&] {
            if (const std::optional<TypedDay> kept = KeptDayNamingFaults(state))
                said.append(KeptInputNotice(state, *kept));
        });
        saying([&] {
            InputTypedDay(state, another);
            ADD_FAILURE() << "the input was let through";
        });
        for (const QString &text : said)
            EXPECT_LT(text.size(), kLongLine) << text.left(300).toStdString();
        if (QByteArray("tilm kept input 2\r\n").startsWith(bytes) || QByteArray("tilm kept input 1\r\n").startsWith(bytes))
            EXPECT_EQ(KeptDayNamingFaults(state), std::optional<TypedDay>(another));
        else
            EXPECT_EQ(BytesOf(KeptInputPath(state)), bytes);
    }, 500);
}

// The record of the rewrites finished in a data folder, read by every finishing:
// a damaged one never holds up the start nor has a finished rewrite applied again.
// Each case brings back the staging folder of a rewrite finished before (as a
// backup would, or a kill between the record and the folder's removal); the data
// stay as that rewrite left them. A record the program cannot vouch for is left
// as it is and named with what to do; one of its form keeps every token that
// could be read.
TEST_F(FuzzDrive, RecordOfFinishedRewrites)
{
    const QString daily = state.folders.DataRoot + QStringLiteral("/DaysData");
    const QString record = daily + QStringLiteral("/.tilm-finished");
    const QString bars = drive.daily(state.registered.StockCodes[1]);
    const QByteArray head = "tilm finished rewrites 1\n";
    QByteArray earlier = head;
    for (int n = 0; n < 5; ++n)
        earlier += QByteArray::number(1000000000000000LL + n) + "\n";
    WriteRaw(record, earlier + "end\n");
    ASSERT_TRUE(KilledAfterChanges(0, [&] {
        StagedFolder staged(daily, {});
        WriteRaw(staged.path() + QStringLiteral("/") + QFileInfo(bars).fileName(), BytesOf(bars) + BytesOf(bars));
        staged.commit();
    }));
    const QString root = StagingFoldersIn(daily).value(0);
    const QString kept = drive.dir.filePath(QStringLiteral("kept"));
    ASSERT_TRUE(CopyFolder(root, kept));
    TidyStore(state);
    const QByteArray after = BytesOf(bars);
    ASSERT_NE(BytesOf(record).indexOf(QFileInfo(root).fileName().mid(10).toLatin1()), -1);
    Fuzz(record, MutateText, [&] {
        const QByteArray damaged = BytesOf(record);
        QDir(root).removeRecursively();
        ASSERT_TRUE(CopyFolder(kept, root));
        QString said;
        try {
            TidyStore(state);
        } catch (const PlatformError &e) {
            said = e.text();
        }
        EXPECT_EQ(BytesOf(bars), after);
        const QByteArray now = BytesOf(record);
        if (!damaged.startsWith(head)) {
            // Named, with what to do about it, and nothing applied.
            EXPECT_EQ(now, damaged);
            EXPECT_TRUE(said.contains(record + QStringLiteral(" (このフォルダーで終えたデータの書き換えの記録) は"))
                        && said.contains(QStringLiteral("このファイルを別の名前に変えるか別のフォルダーへ移してから")))
                << said.toStdString();
        } else if (now != damaged) {
            // The tokens of the damaged record that are still whole lines stay.
            for (const QByteArray &line : damaged.split('\n').mid(1)) {
                if (line.size() == 16 && std::all_of(line.begin(), line.end(), [](char c) { return std::isdigit(uchar(c)) || std::islower(uchar(c)); })) {
                    EXPECT_TRUE(now.contains("\n" + line + "\n")) << line.constData();
                }
            }
        }
    }, 250);
}

TEST_F(FuzzDrive, QuoteSheetOfTheDayQuoteTool)
{
    const korsel::KorselFolders folders{state.folders.KorselFolder, state.folders.RootFolder};
    const QString sheet = folders.exchange + QStringLiteral("/Stocks.csv");
    QStringList lines{korsel::kSheetHeader};
    for (int i = 1; i <= 4; ++i) {
        const QString price = QString::number(1000 + i);
        lines.append(korsel::SheetLine(state.registered.StockCodes[i], QStringLiteral("名前"), QStringLiteral("東証PR"),
                                       price, price, price, price, QString::number(100 * i)));
    }
    WriteRaw(sheet, lines.join(QStringLiteral("\r\n")).toUtf8());
    const QByteArray allist = BytesOf(AllistPath(state));
    Fuzz(sheet, MutateText, [&] {
        korsel::PrepareDay(folders, drive.clock, drive.host);
        WriteRaw(AllistPath(state), allist);
    }, 500);
}

// The list editor opens any file; one it does not edit is saved back unchanged
// (line ends apart), or the save is refused. A file with a byte-order mark keeps
// its bytes too, those that do not decode included.
TEST_F(FuzzDrive, ListEditorFiles)
{
    const QString path = AllistPath(state);
    const QByteArray good = BytesOf(path);
    const QString text = DecodeCp932(good);
    const QByteArray utf16 = QByteArray("\xFF\xFE") +
                             QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    const auto bytesWithoutEmptyEnd = [](const QByteArray &bytes) {
        QList<QByteArray> lines = RawLines(bytes);
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    };
    for (const QByteArray &form : {good, QByteArray("\xEF\xBB\xBF") + text.toUtf8(), utf16}) {
        WriteRaw(path, form);
        Fuzz(path, MutateText, [&] {
            const QByteArray damaged = BytesOf(path);
            const ListText read = ReadListFile(path);
            const QByteArray saved = EncodeListText(read.lines, read.encoding);
            const ListText again = DecodeListText(saved);
            EXPECT_EQ(again.encoding, read.encoding);
            EXPECT_EQ(again.lines, read.lines);
            if (read.encoding == TextEncoding::Cp932) {
                EXPECT_EQ(TextLines(saved), TextLines(damaged));
            } else if (read.encoding == TextEncoding::Utf8Bom || read.encoding == TextEncoding::Utf8) {
                // UTF-8 line ends are single bytes no other character holds.
                EXPECT_EQ(bytesWithoutEmptyEnd(saved), bytesWithoutEmptyEnd(damaged));
            }
        }, form == good ? kCases : 1000);
    }
}

namespace {

// A weekly edition whose own signs were verified over the whole history: the
// verification lists of both sides are real ones, made once for all cases.
struct VerifiedDrive : Seeded {
    SampleDrive drive{WeeklyHistoryOptions(8, 900)};
    ProgramState &state = drive.state;

    void SetUp() override
    {
        QDir().mkpath(state.folders.RootFolder + QStringLiteral("/Zaimu"));
        SetWholeHistoryVerification(state);
        if (HasFatalFailure())
            return;
        CalcSettings &s = state.calcSettings;
        for (int side : {1, 2}) {
            s.TradeSide = side;
            const std::optional<VerificationRequest> request = PercentRequest(state);
            ASSERT_TRUE(request);
            VerificationOptions options;
            options.threads = 1;
            RunVerification(state, *request, options);
        }
        ResetSignPriority(state);
        state.unreadableFiles.clear();
        s.HoldDays = 20;
        s.ProfitPercent = 5;
        s.StopPercent = 5;
        s.StopMode = QStringLiteral("1");
        s.DisposalMode = QStringLiteral("1");
        s.UsableSignLow = 10001;
        s.UsableSignHigh = 29999;
        s.SimPrincipal = 100;
        s.SimInvestment = 33;
        s.AssetMultiple = 1;
        s.NthSign = 1;
        state.settings.StartDateText = state.dates.DateTexts[1];
        state.settings.TodayText = state.dates.DateTexts[state.dates.DateCount];
    }

    QString list(TradeSide side) const { return VerificationListPath(state, side); }

    // Whether the candidate list of the damaged file can be built: a run on it
    // must refuse exactly when it cannot.
    bool candidatesReadable(TradeSide side) const
    {
        try {
            BuildCandidateList(state, ReadCp932Lines(list(side)), side, CandidateTieBreak::Turnover);
            return true;
        } catch (const PlatformError &) {
            return false;
        }
    }
};

// The ranking and the side's priority command: a damaged list leaves Asort,
// the table and its file as they were. Each side is a test of its own: both
// sides in one were this program's longest test by far.
void RankingAndPriorityOnDamagedLists(VerifiedDrive &t, TradeSide side)
{
    ProgramState &state = t.state;
    ASSERT_GT(ReadVerificationList(t.list(side)).size(), 20u) << "the weekly signs give lines to damage";
    BuildRanking(state, side);
    Fuzz(t.list(side), MutateFields, [&] {
        const QByteArray asort = BytesOf(AsortPath(state));
        const QByteArray priorityFile = BytesOf(SignPriorityPath(state));
        const std::vector<int32_t> table = state.priority.SignPriority;
        bool refused = false;
        try {
            RankingMemoLines(BuildRanking(state, side), kShownRankingLines);
        } catch (const PlatformError &) {
            refused = true;
            EXPECT_EQ(BytesOf(AsortPath(state)), asort);
        }
        try {
            if (side == TradeSide::Buy)
                BuyPriorityFromRanking(state);
            else
                SellPriorityFromRanking(state);
            EXPECT_FALSE(refused);
        } catch (const PlatformError &) {
            EXPECT_TRUE(refused);
            EXPECT_EQ(state.priority.SignPriority, table);
            EXPECT_EQ(BytesOf(SignPriorityPath(state)), priorityFile);
        }
        ResetSignPriority(state);
    }, 600);
}

}  // namespace

TEST_F(VerifiedDrive, RankingAndBuyPriorityOnDamagedBuyLists)
{
    RankingAndPriorityOnDamagedLists(*this, TradeSide::Buy);
}

TEST_F(VerifiedDrive, RankingAndSellPriorityOnDamagedSellLists)
{
    RankingAndPriorityOnDamagedLists(*this, TradeSide::Sell);
}

// Asort is written whole before it is read back: a damaged one left by a crash
// or an editor never reaches a ranking.
TEST_F(VerifiedDrive, DamagedAsortIsReplacedNotRead)
{
    const Ranking good = BuildRanking(state, TradeSide::Buy);
    ASSERT_FALSE(good.lines.isEmpty());
    Fuzz(AsortPath(state), MutateFields, [&] {
        const Ranking again = BuildRanking(state, TradeSide::Buy);
        EXPECT_EQ(again.lines, good.lines);
        BuyPriorityFromRanking(state);
    }, 300);
}

// The verification reports the window shows again and the high win-rate export:
// a refused list deletes nothing in the target folder.
TEST_F(VerifiedDrive, ReportsAndHighWinExportOnDamagedFiles)
{
    Fuzz(VerificationReportPath(state, TradeSide::Buy), MutateText, [&] {
        ReadCp932Lines(VerificationReportPath(state, TradeSide::Buy));
    }, 200);
    const QString target = drive.dir.filePath(QStringLiteral("target"));
    QDir().mkpath(target);
    Fuzz(list(TradeSide::Buy), MutateFields, [&] {
        WriteRaw(target + QStringLiteral("/A1301.rnd"), "bars");
        try {
            ExportHighWin(state, QStringLiteral("50"), QStringLiteral("1"), QStringLiteral("VoskIV"), target);
        } catch (const PlatformError &) {
            EXPECT_EQ(BytesOf(target + QStringLiteral("/A1301.rnd")), QByteArray("bars"));
        }
    }, 300);
}

// Both simulation models on both sides read the lists into the sorted candidate
// list: a damaged line is refused before the sorted list or a result is written.
TEST_F(VerifiedDrive, SimulationsOnDamagedLists)
{
    for (TradeSide side : {TradeSide::Buy, TradeSide::Sell}) {
        EXPECT_GT(RunSimulation(state, SimulationRequest{side, SimModel::FixedAmount}).trades, 0) << "trades to damage";
        Fuzz(list(side), MutateFields, [&] {
            const bool readable = candidatesReadable(side);
            const QByteArray sorted = BytesOf(CandidateListPath(state, side));
            for (SimModel model : {SimModel::FixedAmount, SimModel::System}) {
                state.calcSettings.SimPostMode = model == SimModel::System ? 1 : 0;
                state.calcSettings.SimMarginOn = side == TradeSide::Buy ? 1 : 0;
                try {
                    RunSimulation(state, SimulationRequest{side, model});
                    EXPECT_TRUE(readable);
                } catch (const PlatformError &) {
                    if (!readable) {
                        EXPECT_EQ(BytesOf(CandidateListPath(state, side)), sorted);
                    }
                }
            }
        }, 250);
    }
}

TEST_F(VerifiedDrive, WholeCapitalAndOptimisationOnDamagedLists)
{
    EXPECT_GT(RunWholeCapital(state).trades, 0) << "trades to damage";
    Fuzz(list(TradeSide::Buy), MutateFields, [&] {
        const bool readable = candidatesReadable(TradeSide::Buy);
        try {
            RunWholeCapital(state);
            EXPECT_TRUE(readable);
        } catch (const PlatformError &) {
        }
    }, 250);
    // Six signs of the list at the top of the buy block and an empty position
    // under them: the passes compare those six.
    SignPriorityTable &p = state.priority;
    std::vector<int32_t> codes;
    for (const VerificationEntry &e : ReadVerificationList(list(TradeSide::Buy))) {
        if (codes.size() < 6 && std::find(codes.begin(), codes.end(), e.sign) == codes.end())
            codes.push_back(e.sign);
    }
    const auto smallTable = [&] {
        ResetSignPriority(state);
        for (size_t k = 0; k < codes.size(); ++k)
            p.SignPriority[size_t(p.SignPriorityCount) - k] = codes[k];
        p.SignPriority[size_t(p.SignPriorityCount) - codes.size()] = 0;
    };
    smallTable();
    state.calcSettings.StartSignText = QString::number(codes.front());
    OptimisationOptions serial;
    serial.threads = 1;
    EXPECT_GT(RunPriorityOptimisation(state, serial).comparisons, 2) << "passes to damage";
    smallTable();
    SaveSignPriority(state);
    const QByteArray priorityFile = BytesOf(SignPriorityPath(state));
    Fuzz(list(TradeSide::Buy), MutateFields, [&] {
        const bool readable = candidatesReadable(TradeSide::Buy);
        const std::vector<int32_t> table = state.priority.SignPriority;
        OptimisationOptions options;
        options.threads = 1;
        try {
            RunPriorityOptimisation(state, options);
            EXPECT_TRUE(readable);
        } catch (const PlatformError &) {
            if (!readable) {
                EXPECT_EQ(state.priority.SignPriority, table);
                EXPECT_EQ(BytesOf(SignPriorityPath(state)), priorityFile);
            }
        }
        smallTable();
        WriteRaw(SignPriorityPath(state), priorityFile);
    }, 100);
}

// The simulation dialog's settings line: a refused line changes no setting.
TEST_F(VerifiedDrive, SimulationSettingsLine)
{
    CalcSettings &s = state.calcSettings;
    s.SimRunMode = 3;
    WriteTextValue(QStringLiteral("100,true,33,10001,29999"), JteigakuPath(state));
    Fuzz(JteigakuPath(state), MutateFields, [&] {
        const CalcSettings before = s;
        try {
            MogiOnActivate(state);
            EXPECT_TRUE(std::isfinite(s.SimPrincipal) && std::isfinite(s.SimInvestment));
        } catch (const PlatformError &) {
            EXPECT_EQ(s.UsableSignLow, before.UsableSignLow);
            EXPECT_EQ(s.UsableSignHigh, before.UsableSignHigh);
            EXPECT_EQ(QString::number(s.SimPrincipal), QString::number(before.SimPrincipal));
            EXPECT_EQ(QString::number(s.SimInvestment), QString::number(before.SimInvestment));
            EXPECT_EQ(s.SimMarginOn, before.SimMarginOn);
        }
        s.SimRunMode = 3;
    }, 500);
}

// The quote windows' host list: an address that is no host and port is refused.
TEST_F(FuzzDrive, QuoteHostList)
{
    const QString path = QuoteHostsPath(state);
    WriteCp932Lines(path, {QStringLiteral("quote=http://127.0.0.1:8080"), QStringLiteral("company=https://quotes.example")});
    Fuzz(path, MutateFields, [&] {
        for (const QString &key : {QStringLiteral("quote"), QStringLiteral("company")}) {
            try {
                const QString host = ReadQuoteHost(state, key);
                EXPECT_TRUE(host.startsWith(QStringLiteral("http"))) << host.toStdString();
            } catch (const PlatformError &) {
            }
        }
    }, 500);
}

// The stock table of the quote windows, Allist.csv, through a whole run against
// a quote site on the loopback address: a stock whose line cannot be used ends
// the run with a message naming it, or the run writes its day file.
TEST_F(FuzzDrive, QuoteStockTableThroughAQuoteRun)
{
    QuoteServer server;
    HttpClient http{kHangGuardMs / 1000};  // a hang guard: the server answers every page
    drive.clock.set(QDate(2024, 3, 15), QTime(15, 30));
    WriteQuoteHosts(state.folders.KorselFolder, server.base());
    QStringList lines;
    for (int i = 1; i <= 4; ++i) {
        const QString code = state.registered.StockCodes[i];
        lines.append(QStringLiteral("Y,%1,%2,1,100,東１").arg(code, state.registered.StockNames[i]));
        server.set(code, CompanyPage(code, QStringLiteral("2,345"), QStringLiteral("2,310"), QStringLiteral("2,360"),
                                     QStringLiteral("2,290"), QStringLiteral("1,250株")));
    }
    const QString csv = state.folders.KorselFolder + QStringLiteral("/Allist.csv");
    WriteCp932Lines(csv, lines);
    const QuoteRunBoxes boxes{[](const QString &) {}, [](const QString &) {}, [] { return false; }};
    ASSERT_TRUE(LoadAllistCsv(state));
    state.chain.RunStepAuto = 1;
    ASSERT_TRUE(StartQuoteRun(state, http, QuoteWindow::Y1, false, boxes));
    ASSERT_TRUE(BytesOf(drive.exchange(QStringLiteral("afdata240315.dat"))).contains(" 2345")) << "quotes to damage";
    Fuzz(csv, MutateFields, [&] {
        if (!LoadAllistCsv(state))
            return;
        state.chain.RunStepAuto = 1;
        StartQuoteRun(state, http, QuoteWindow::Y1, false, boxes);
    }, 150);
}

// Price tables pasted into the correction windows (text from a web page, damaged
// the way a copy can be): a table that cannot be read writes no byte of the
// stock's file.
TEST_F(FuzzDrive, PastedPriceTables)
{
    const QString code = state.registered.StockCodes[2];
    const QString bars = drive.daily(code);
    const QByteArray stored = BytesOf(bars);
    const QString pasted = drive.dir.filePath(QStringLiteral("pasted.txt"));
    QStringList csv{QStringLiteral("Date,Open,High,Low,Close,Volume,Adj Close")}, table;
    for (int pos = state.dates.DateCount - 5; pos <= state.dates.DateCount; ++pos) {
        const QDate day = QDate::fromString(state.dates.DateTexts[pos], QStringLiteral("yyyyMMdd"));
        csv.append(day.toString(QStringLiteral("yyyy/M/d")) + QStringLiteral(",1000,1100,900,1000,2050,500"));
        table.append(day.toString(QStringLiteral("yyyy年M月d日")) + QStringLiteral(" 1,000 1,100 900 1,000 2,000 500"));
    }
    ASSERT_TRUE(ImportBulkCsv(state, code, csv)) << "a table to damage";
    ASSERT_TRUE(ImportDayTable(state, DayTableLayout::OneLine, code, table)) << "a table to damage";
    WriteRaw(bars, stored);
    for (const QStringList &lines : {csv, table}) {
        WriteCp932Lines(pasted, lines);
        Fuzz(pasted, MutateFields, [&] {
            const QStringList damaged = ReadCp932Lines(pasted);
            try {
                if (lines == csv)
                    ImportBulkCsv(state, code, damaged);
                else
                    ImportDayTable(state, DayTableLayout::OneLine, code, damaged);
            } catch (const PlatformError &) {
                EXPECT_EQ(BytesOf(bars), stored);
            }
            WriteRaw(bars, stored);
        }, 500);
    }
}
