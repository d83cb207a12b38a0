// Damaged files of every kind a user, another program or a crash can leave behind,
// made by mutating good files of a generated edition with a fixed seed. Each reader
// must answer with a message or a refusal: no crash or sanitizer report (this test
// runs in the sanitizer build too), no case that takes more than ten seconds, no
// state half-changed by a refused file, and no rewrite that changes a line the
// program did not edit.
#include "calc/bar_loaders.h"
#include "chart/chart_layout.h"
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

#include <QDir>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <random>

using namespace tilm;
using namespace tilm::testing;

namespace {

constexpr int kCases = 2000;
constexpr qint64 kCaseLimitMs = 10000;

std::mt19937 &Rng()
{
    static std::mt19937 rng(20261214);
    return rng;
}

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
        EXPECT_LT(timer.elapsed(), kCaseLimitMs) << "case " << c;
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "stopped at case " << c << " of " << path.toStdString();
            break;
        }
    }
    WriteRaw(path, good);
}

struct FuzzDrive : ::testing::Test {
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
                LayoutBarTable(ctx);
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
// (line ends apart), or the save is refused.
TEST_F(FuzzDrive, ListEditorFiles)
{
    const QString path = AllistPath(state);
    Fuzz(path, MutateText, [&] {
        const QByteArray damaged = BytesOf(path);
        const ListText text = ReadListFile(path);
        const QByteArray saved = EncodeListText(text.lines, text.encoding);
        if (text.encoding == TextEncoding::Cp932) {
            EXPECT_EQ(TextLines(saved), TextLines(damaged));
        }
    });
}
