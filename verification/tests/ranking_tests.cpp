// The sign ranking, the sign priority table built from it and the high win-rate
// export, on verification lists written line by line.
#include "core/store_folders.h"
#include "core/store_tidy.h"
#include "core/tests/lock_holder.h"
#include "core/tests/store_faults.h"
#include "core/tests/qstring_printer.h"
#include "core/helpers.h"
#include "core/sign_priority.h"
#include "core/tests/test_edition.h"
#include "platform/errors.h"
#include "platform/textfile.h"
#include "verification/high_win.h"
#include "verification/ranking.h"
#include "verification/verification_lines.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::testing;

namespace {

// One sign of a list: the stock, the code, the exit date and the ratio (1.05 a
// buy win, 0.95 a sell win, 0 no exit) and the bars to success.
struct Sign {
    int32_t stock;
    int32_t code;
    QString exitDate;
    double ratio = 0;
    int32_t bars = 0;
};

Sign Won(int32_t stock, int32_t code, int32_t bars, double ratio = 1.05)
{
    return Sign{stock, code, QStringLiteral("20240110"), ratio, bars};
}

Sign Lost(int32_t stock, int32_t code)
{
    return Sign{stock, code, QString()};
}

Sign Open(int32_t stock, int32_t code)
{
    return Sign{stock, code, kUndetermined};
}

struct Lists : EditionFixture {
    static constexpr int kEntries = 10;  // 7 ordinary stocks, the two indexes, the average

    void SetUp() override
    {
        EditionFixture::SetUp();
        QStringList codes;
        for (int i = 1; i <= kEntries; ++i)
            codes.append(QString::number(1000 + i));
        codes.last().clear();
        registerCodes(codes);
        state.priority.SignPriorityCount = 20000;
        state.priority.SignPrioritySplit = 10000;
    }

    void writeList(TradeSide side, const std::vector<Sign> &signs)
    {
        QStringList lines{kNonSort};
        for (const Sign &s : signs) {
            VerificationRow row;
            row.stock = s.stock;
            row.name = QStringLiteral("S");
            row.code = state.registered.StockCodes.value(s.stock);
            row.sign = s.code;
            row.date = QStringLiteral("20240105");
            row.close = row.entry = 1000;
            row.volume = 5000;
            row.exitDate = s.exitDate;
            row.exitPrice = s.ratio > 0 ? int32_t(s.ratio * 1000) : 0;
            row.ratio = s.ratio > 0 ? s.ratio - 0.0001 : 0;
            row.bars = s.bars;
            lines.append(VerificationLine(row, side));
        }
        WriteCp932Lines(VerificationListPath(state, side), lines);
    }

    // `count` decided signs of the code, the first `wins` of them won in `bars` each.
    static void Add(std::vector<Sign> &signs, int32_t code, int count, int wins, int32_t bars = 1)
    {
        for (int n = 0; n < count; ++n)
            signs.push_back(n < wins ? Won(1, code, bars) : Lost(1, code));
    }

    QStringList asort() const { return ReadCp932Lines(AsortPath(state)); }
    QString priorityFile() const { return QString::fromLatin1(ReadBytes(SignPriorityPath(state))).trimmed(); }
    int32_t at(int position) const { return state.priority.SignPriority[size_t(position)]; }
};

}  // namespace

TEST_F(Lists, RankingLinesCarryTheKeyTheRateTheAverageAndTheUnit)
{
    std::vector<Sign> signs{Won(1, 10020, 3), Won(2, 10020, 2), Won(3, 10020, 2), Lost(4, 10020)};
    Add(signs, 10050, 3, 0);
    writeList(TradeSide::Buy, signs);
    BuildRanking(state, TradeSide::Buy);
    const QStringList file = asort();
    ASSERT_EQ(file.size(), 2);
    EXPECT_TRUE(file[0].endsWith(QStringLiteral(",10020 (4買75.0％1.75日)"))) << file[0].toStdString();
    EXPECT_TRUE(file[0].startsWith(QStringLiteral("0750157142851000000004"))) << file[0].toStdString();
    EXPECT_EQ(file[1], QStringLiteral("0000400000001000000003") + QStringLiteral("0.995024875621891") +
                           QStringLiteral(",10050 (3買0.0％0.00日)"));
    // The file is code page 932 with CR LF.
    EXPECT_TRUE(ReadBytes(AsortPath(state)).endsWith(EncodeCp932(QStringLiteral("日)\r\n"))));

    SignTally tally;
    tally.decided = 4;
    tally.wins = 3;
    tally.winBars = 7;
    EXPECT_TRUE(RankingLine(state, TradeSide::Sell, 10020, tally).endsWith(QStringLiteral(",10020 (4売75.0％1.7日)")));
    state.barKind.CalcMode = 0;
    EXPECT_TRUE(RankingLine(state, TradeSide::Buy, 10020, tally).endsWith(QStringLiteral("1.75週)")));
    state.barKind.CalcMode = -1;
    EXPECT_TRUE(RankingLine(state, TradeSide::Sell, 10020, tally).endsWith(QStringLiteral("1.7月)")));
    tally.wins = 2;
    tally.decided = 3;  // 66.666... rounded to one decimal
    EXPECT_TRUE(RankingLine(state, TradeSide::Buy, 10020, tally).contains(QStringLiteral("(3買66.7％")));

    struct Case {
        int32_t mode;
        TradeSide side;
        const char *title;
    };
    for (const Case &c : {Case{1, TradeSide::Buy, "日足買指示順位D1"}, Case{3, TradeSide::Sell, "日足売指示順位D3"},
                          Case{0, TradeSide::Buy, "週足買指示順位W"}, Case{-1, TradeSide::Sell, "月足売指示順位M"}}) {
        state.barKind.CalcMode = c.mode;
        EXPECT_EQ(RankingTitle(state, c.side), QString::fromUtf8(c.title));
    }
}

TEST_F(Lists, WhatCountsAsDecidedAndAsAWin)
{
    const int32_t firstIndex = kEntries - 2;
    writeList(TradeSide::Buy,
              {
                  Sign{1, 10100, QStringLiteral("20240110"), 0.99995, 1},  // ratio "1.000": decided, no win
                  Lost(1, 10200),                                          // empty exit date: decided
                  Open(1, 10300),                                          // undetermined: not counted
                  Won(firstIndex, 10400, 2),                               // an index entry: ignored
                  Won(firstIndex - 1, 10400, 2),                           // the last ordinary stock counts
                  Sign{2, 10500, QStringLiteral("nissoku"), 1.05, 3},      // an exit on the trial bar wins
                  Won(2, 30001, 1),                                        // no such sign in the table
                  Won(2, 9999, 1),
              });
    BuildRanking(state, TradeSide::Buy);
    QStringList shown;
    for (const QString &line : asort())
        shown.append(line.mid(line.indexOf(QLatin1Char(',')) + 1));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("10100 (1買0.0％0.00日)"), QStringLiteral("10200 (1買0.0％0.00日)"),
                                  QStringLiteral("10400 (1買100.0％2.00日)"), QStringLiteral("10500 (1買100.0％3.00日)")}));

    // In a sell list a win is a ratio below 1 and above 0.
    writeList(TradeSide::Sell, {Won(1, 20100, 4, 0.95), Won(1, 20100, 4, 1.05), Lost(1, 20100)});
    BuildRanking(state, TradeSide::Sell);
    EXPECT_TRUE(asort().value(0).endsWith(QStringLiteral(",20100 (3売33.3％1.3日)"))) << asort().value(0).toStdString();
}

// A damaged list may carry any bar count a field holds: their sum over the wins
// of a sign must not overflow.
TEST_F(Lists, BarCountsAtTheLimitOfTheirFieldAreSummedWithoutOverflow)
{
    writeList(TradeSide::Buy, {Won(1, 10100, 2147483647), Won(2, 10100, 2147483647)});
    BuildRanking(state, TradeSide::Buy);
    EXPECT_TRUE(asort().value(0).endsWith(QStringLiteral(",10100 (2買100.0％2147483647.00日)")))
        << asort().value(0).toStdString();
}

TEST_F(Lists, TheSortPutsTheBestLastAndTheMemoShowsTheBest3000)
{
    std::vector<Sign> signs;
    Add(signs, 10300, 2, 2, 5);  // 100 % but slow
    Add(signs, 10400, 4, 4, 1);  // 100 %, fast, frequent: best
    Add(signs, 10500, 2, 2, 1);  // as fast, fewer
    Add(signs, 10600, 2, 2, 1);  // equal to 10500: the smaller code is better
    Add(signs, 10700, 5, 4, 1);  // 80 %
    writeList(TradeSide::Buy, signs);
    const Ranking ranking = BuildRanking(state, TradeSide::Buy);
    EXPECT_EQ(RankingMemoLines(ranking, kShownRankingLines),
              (QStringList{QStringLiteral("日足買指示順位D1"), QStringLiteral("10700 (5買80.0％0.80日)"),
                           QStringLiteral("10300 (2買100.0％5.00日)"), QStringLiteral("10600 (2買100.0％1.00日)"),
                           QStringLiteral("10500 (2買100.0％1.00日)"), QStringLiteral("10400 (4買100.0％1.00日)")}));

    signs.clear();
    for (int32_t code = 10001; code <= 13001; ++code)
        Add(signs, code, 1, code == 10001 ? 0 : 1, 1 + (code % 7));
    writeList(TradeSide::Buy, signs);
    const Ranking many = BuildRanking(state, TradeSide::Buy);
    EXPECT_EQ(asort().size(), 3001);
    const QStringList memo = RankingMemoLines(many, kShownRankingLines);
    ASSERT_EQ(memo.size(), 3001);
    EXPECT_FALSE(memo.contains(QStringLiteral("10001 (1買0.0％0.00日)")));
    EXPECT_EQ(RankingMemoLines(many).size(), 3002);
}

TEST_F(Lists, AListWithoutDecidedSignsOrOneThatCannotBeReadKeepsAsortOrEmptiesIt)
{
    writeList(TradeSide::Buy, {Open(1, 10100)});
    const Ranking none = BuildRanking(state, TradeSide::Buy);
    EXPECT_TRUE(QFile::exists(AsortPath(state)));
    EXPECT_TRUE(asort().isEmpty());
    EXPECT_EQ(RankingMemoLines(none, kShownRankingLines), QStringList{QStringLiteral("日足買指示順位D1")});

    writeList(TradeSide::Buy, {Won(1, 10100, 1)});
    BuildRanking(state, TradeSide::Buy);
    const QByteArray before = ReadBytes(AsortPath(state));
    const QString list = VerificationListPath(state, TradeSide::Buy);
    const QStringList good = ReadCp932Lines(list);
    for (const QString &damage : {QStringLiteral("x"), QStringLiteral("0001, S1001,     1o100,20240105, 1000,   5000,   "
                                                                    "1000,   20240110, 1050,   1.050, 1"),
                                  QStringLiteral("0001, S1001,     10100,20240105, 1000,   5000,   1000,   abc, 1050,   "
                                                 "1.050, 1")}) {
        WriteCp932Lines(list, QStringList(good) << damage);
        EXPECT_THROW(BuildRanking(state, TradeSide::Buy), PlatformError) << damage.toStdString();
        EXPECT_EQ(ReadBytes(AsortPath(state)), before);
    }
    QFile::remove(list);
    EXPECT_THROW(BuildRanking(state, TradeSide::Buy), PlatformError);
    EXPECT_EQ(ReadBytes(AsortPath(state)), before);
}

TEST_F(Lists, BuyPriorityPutsTheRankingAtTheTopOfTheBuyBlock)
{
    ResetSignPriority(state);
    std::vector<Sign> signs;
    Add(signs, 10100, 2, 2, 1);  // best
    Add(signs, 10200, 2, 1, 1);
    Add(signs, 10300, 2, 0);
    writeList(TradeSide::Buy, signs);
    const QStringList memo = BuyPriorityFromRanking(state);
    EXPECT_EQ(memo, (QStringList{QStringLiteral("日足買指示順位D1"), QStringLiteral("10300 (2買0.0％0.00日)"),
                                 QStringLiteral("10200 (2買50.0％0.50日)"), QStringLiteral("10100 (2買100.0％1.00日)")}));
    EXPECT_EQ(at(20000), 10100);
    EXPECT_EQ(at(19999), 10200);
    EXPECT_EQ(at(19998), 10300);
    for (int p = 10001; p <= 19997; ++p)
        ASSERT_EQ(at(p), 0) << p;
    EXPECT_EQ(at(1), 1);
    EXPECT_EQ(at(10000), 20001);
    const QStringList saved = priorityFile().split(QLatin1Char(','));
    ASSERT_EQ(saved.size(), 20000);
    EXPECT_EQ(saved[19999], QStringLiteral("10100"));
    EXPECT_EQ(saved[10000], QStringLiteral("0"));

    // In D2 the buy block is refused; a list that cannot be read changes nothing either.
    const std::vector<int32_t> table = state.priority.SignPriority;
    const QString file = priorityFile();
    writeList(TradeSide::Buy, {Won(1, 10900, 1)});
    state.barKind.CalcMode = 2;
    EXPECT_TRUE(BuyPriorityFromRanking(state).isEmpty());
    EXPECT_EQ(host.messages, QStringList{kD2PriorityRefusal});
    state.barKind.CalcMode = 1;
    WriteCp932Lines(VerificationListPath(state, TradeSide::Buy),
                    {kNonSort, QStringLiteral("0001, S1001,     x,20240105, 1000,   5000,   1000,   , 0,   0.000, 0")});
    EXPECT_THROW(BuyPriorityFromRanking(state), PlatformError);
    EXPECT_EQ(state.priority.SignPriority, table);
    EXPECT_EQ(priorityFile(), file);

    // Without decided signs the whole buy block is empty.
    writeList(TradeSide::Buy, {Open(1, 10100)});
    BuyPriorityFromRanking(state);
    for (int p = 10001; p <= 20000; ++p)
        ASSERT_EQ(at(p), 0) << p;
}

TEST_F(Lists, SellPriorityKeepsTheFirstThreePositionsAndLongRankingsKeepTheirBest)
{
    ResetSignPriority(state);
    std::vector<Sign> sells;
    for (const auto &[code, wins] : std::vector<std::pair<int32_t, int>>{{20300, 0}, {20200, 1}, {20100, 2}}) {
        for (int n = 0; n < 2; ++n)
            sells.push_back(n < wins ? Won(1, code, 1, 0.95) : Lost(1, code));
    }
    writeList(TradeSide::Sell, sells);
    const QStringList memo = SellPriorityFromRanking(state);
    EXPECT_EQ(memo.first(), QStringLiteral("日足売指示順位D1"));
    EXPECT_EQ(memo.last(), QStringLiteral("20100 (2売100.0％1.0日)"));
    EXPECT_EQ((std::vector<int32_t>{at(1), at(2), at(3)}), (std::vector<int32_t>{1, 29999, 29998}));
    EXPECT_EQ((std::vector<int32_t>{at(9998), at(9999), at(10000)}), (std::vector<int32_t>{20300, 20200, 20100}));
    for (int p = 4; p <= 9997; ++p)
        ASSERT_EQ(at(p), 0) << p;
    EXPECT_EQ(at(10001), 6);
    EXPECT_EQ(at(20000), 10001);

    // 10,001 ranked buy codes: the best 10,000 fill the buy block, the sell block stays.
    const std::vector<int32_t> sellBlock(state.priority.SignPriority.begin() + 1, state.priority.SignPriority.begin() + 10001);
    std::vector<Sign> buys;
    for (int32_t code = 10001; code <= 20001; ++code)
        buys.push_back(code == 10001 ? Lost(1, code) : Won(1, code, 1));
    writeList(TradeSide::Buy, buys);
    BuyPriorityFromRanking(state);
    EXPECT_EQ(std::vector<int32_t>(state.priority.SignPriority.begin() + 1, state.priority.SignPriority.begin() + 10001),
              sellBlock);
    EXPECT_EQ(at(20000), 10002);  // equal keys: the smallest code is best
    EXPECT_EQ(at(10001), 20001);
    EXPECT_EQ(std::count(state.priority.SignPriority.begin() + 10001, state.priority.SignPriority.begin() + 20001, 10001), 0);

    // A sell ranking longer than its 9,997 places keeps its best and positions 1 to 3.
    std::vector<Sign> longSells;
    for (int32_t code = 20001; code <= 29999; ++code)
        longSells.push_back(Won(1, code, 1, 0.95));
    writeList(TradeSide::Sell, longSells);
    SellPriorityFromRanking(state);
    EXPECT_EQ((std::vector<int32_t>{at(1), at(2), at(3), at(4), at(10000)}),
              (std::vector<int32_t>{1, 29999, 29998, 29997, 20001}));
}

TEST_F(Lists, TheResetRestoresTheNaturalOrder)
{
    state.priority.SignPriority.assign(30001, 5);
    ResetSignPriority(state);
    EXPECT_EQ((std::vector<int32_t>{at(1), at(2), at(10000), at(10001), at(10002), at(20000)}),
              (std::vector<int32_t>{1, 29999, 20001, 6, 19999, 10001}));
}

namespace {

// A sending edition beside a receiving one (`Ul` sends to `UlI`).
struct Export : Lists {
    QString target;

    void SetUp() override
    {
        Lists::SetUp();
        state.folders.EditionName = QStringLiteral("Ul");
        target = dir.filePath(QStringLiteral("UlI/DaysData"));
        QDir().mkpath(target);
        for (int i = 1; i < kEntries; ++i)
            writeDailyFile(state.registered.StockCodes[i], NumberedBars(3 + i));
    }

    static void AddStock(std::vector<Sign> &signs, int32_t stock, int decided, int wins)
    {
        for (int n = 0; n < decided; ++n)
            signs.push_back(n < wins ? Won(stock, 10100, 1) : Lost(stock, 10100));
        signs.push_back(Open(stock, 10100));
    }

    QStringList run(const QString &win = QStringLiteral("98"), const QString &count = QStringLiteral("10"))
    {
        return ExportHighWin(state, win, count, HighWinTarget(state.folders.EditionName), target);
    }

    QStringList targetFiles() const
    {
        QStringList names = QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
};

}  // namespace

TEST_F(Export, TheThresholdIsStrictAndEveryOrdinaryStockIsExamined)
{
    std::vector<Sign> signs;
    AddStock(signs, 1, 50, 49);             // 0.98: not above
    AddStock(signs, 2, 51, 50);             // above
    signs.push_back(Open(3, 10100));   // no decided sign
    AddStock(signs, 7, 12, 12);             // the last ordinary stock
    AddStock(signs, 8, 12, 12);             // an index series
    writeList(TradeSide::Buy, signs);
    EXPECT_EQ(run(), (QStringList{QStringLiteral("UlIのデータを削除しています。"), QStringLiteral("UlIにデータを送ります。"),
                                  QStringLiteral("1002  50/51=0.980392156862745"), QStringLiteral("1007  12/12=1"),
                                  QStringLiteral("終了しました。")}));
    EXPECT_EQ(targetFiles(), (QStringList{QStringLiteral("A1002.rnd"), QStringLiteral("A1007.rnd")}));
    EXPECT_EQ(ReadBytes(target + QStringLiteral("/A1007.rnd")), ReadBytes(path(QStringLiteral("DaysData/A1007.rnd"))));

    EXPECT_EQ(run(QStringLiteral("100")).size(), 3);  // nothing qualifies
    EXPECT_TRUE(targetFiles().isEmpty());
    EXPECT_EQ(run(QStringLiteral("0"), QStringLiteral("0")).size(), 6);  // stock 3 with d = 0 never
    EXPECT_EQ(run(QStringLiteral("98"), QStringLiteral("52")).size(), 3);
}

TEST_F(Export, TheTargetKeepsItsFourFilesAndWhatIsNoBarFile)
{
    for (const char *name : {"A.rnd", "a998405.rnd", "A998407.rnd", "A1592.rnd", "A1003.rnd", "B9.RND", "Days.dat",
                             "A1004.rnd.bak"})
        WriteBytes(target + QLatin1Char('/') + QString::fromLatin1(name), "old");
    QDir().mkpath(target + QStringLiteral("/sub.rnd"));
    // The monthly kind reads the monthly buy list and still sends daily files.
    state.barKind.CalcMode = -1;
    state.barKind.DailyFlag = 0;
    std::vector<Sign> signs;
    AddStock(signs, 4, 10, 10);
    writeList(TradeSide::Buy, signs);
    EXPECT_TRUE(VerificationListPath(state, TradeSide::Buy).endsWith(QStringLiteral("Ul-1MonthMogibaibai")));
    run();
    EXPECT_EQ(targetFiles(), (QStringList{QStringLiteral("A.rnd"), QStringLiteral("A1004.rnd"),
                                          QStringLiteral("A1004.rnd.bak"), QStringLiteral("A1592.rnd"),
                                          QStringLiteral("A998407.rnd"), QStringLiteral("Days.dat"),
                                          QStringLiteral("a998405.rnd"), QStringLiteral("sub.rnd")}));
    EXPECT_EQ(ReadBytes(target + QStringLiteral("/A1004.rnd")), ReadBytes(path(QStringLiteral("DaysData/A1004.rnd"))));
}

TEST_F(Export, OnlyVoskAndUlEditionsSendAndNothingIsTouchedBeforeTheInputsStand)
{
    struct Case {
        const char *edition, *target;
    };
    for (const Case &c : {Case{"VoskI", "VoskIV"}, Case{"VoskIV", "VoskIV"}, Case{"Ul", "UlI"}, Case{"UlI", ""},
                          Case{"TilmII", ""}})
        EXPECT_EQ(HighWinTarget(QString::fromLatin1(c.edition)), QString::fromLatin1(c.target)) << c.edition;
    EXPECT_EQ(HighWinNotice(QStringLiteral("VoskIV")), QStringLiteral("回以上の銘柄をVoskIVに送ります。"));

    WriteBytes(target + QStringLiteral("/A1003.rnd"), "old");
    std::vector<Sign> signs;
    AddStock(signs, 1, 10, 10);
    writeList(TradeSide::Buy, signs);
    for (const char *edition : {"VoskIV", "UlI", "TilmII"}) {
        state.folders.EditionName = QString::fromLatin1(edition);
        WriteCp932Lines(VerificationListPath(state, TradeSide::Buy), ReadCp932Lines(path(QStringLiteral("Ul1DaysMogibaibai"))));
        EXPECT_TRUE(ExportHighWin(state, QStringLiteral("98"), QStringLiteral("10"), HighWinTarget(state.folders.EditionName),
                                  target)
                        .isEmpty())
            << edition;
    }
    state.folders.EditionName = QStringLiteral("Ul");
    EXPECT_THROW(run(QStringLiteral("x")), PlatformError);
    EXPECT_THROW(run(QStringLiteral("98"), QString()), PlatformError);
    EXPECT_THROW(ExportHighWin(state, QStringLiteral("98"), QStringLiteral("10"), QStringLiteral("UlI"),
                               dir.filePath(QStringLiteral("none/DaysData"))),
                 PlatformError);
    QFile::remove(VerificationListPath(state, TradeSide::Buy));
    EXPECT_THROW(run(), PlatformError);
    EXPECT_EQ(targetFiles(), QStringList{QStringLiteral("A1003.rnd")});
}

TEST_F(Export, AStockWhoseFileCannotBeSentIsListedAsFailed)
{
    std::vector<Sign> signs;
    AddStock(signs, 1, 10, 10);
    AddStock(signs, 2, 10, 10);
    writeList(TradeSide::Buy, signs);
    QFile::remove(path(QStringLiteral("DaysData/A1001.rnd")));
    state.registered.StockCodes[2] = QStringLiteral("../x");
    const QStringList memo = run();
    EXPECT_EQ(memo.mid(2, 2), (QStringList{QStringLiteral("1001  10/10=1  送れませんでした。"),
                                           QStringLiteral("../x  10/10=1  送れませんでした。")}));
    EXPECT_TRUE(targetFiles().isEmpty());
}

// A stop while the list is read or the copies are written comes before any old
// file goes: the receiving folder stays as it was, without a temporary.
TEST_F(Export, AStopBeforeTheOldFilesGoLeavesTheFolderAsItWas)
{
    WriteBytes(target + QStringLiteral("/A1003.rnd"), "old");
    std::vector<Sign> signs;
    AddStock(signs, 1, 10, 10);
    AddStock(signs, 2, 10, 10);
    writeList(TradeSide::Buy, signs);
    for (const char *when : {"検証リストを読んでいます", "に送るファイルを書いています… 1 / 2"}) {
        host.requestStop(false);
        const ProgressNote stopThere = [&](const QString &text) {
            if (text.contains(QString::fromUtf8(when)))
                host.requestStop();
        };
        EXPECT_THROW(ExportHighWin(state, QStringLiteral("98"), QStringLiteral("10"), QStringLiteral("UlI"), target, stopThere),
                     RunStopped)
            << when;
        EXPECT_EQ(targetFiles(), QStringList{QStringLiteral("A1003.rnd")}) << when;
    }
    host.requestStop(false);
    run();
    EXPECT_EQ(targetFiles(), (QStringList{QStringLiteral("A1001.rnd"), QStringLiteral("A1002.rnd")}));
}

// A rewrite of this edition's daily store whose rename of a bar file or of the
// calendar failed after its journal: the export sends nothing while it cannot be
// finished, and asks for the program to be started again once it has finished
// it; started again, it sends the rewritten files.
TEST_F(Export, NothingIsSentOutOfAHalfRewrittenStore)
{
    std::vector<Sign> signs;
    AddStock(signs, 1, 10, 10);
    writeList(TradeSide::Buy, signs);
    const QString daily = path(QStringLiteral("DaysData"));
    int round = 0;
    for (const QString &failing : {QStringLiteral("A1001.rnd"), QStringLiteral("Days.dat")}) {
        SCOPED_TRACE(failing.toStdString());
        ++round;
        QFile::remove(target + QStringLiteral("/A1001.rnd"));
        WriteBytes(target + QStringLiteral("/A1003.rnd"), "old");
        {
            const FailingRename fault(failing);
            StagedFolder staged(daily, {});
            WriteBytes(staged.path() + QStringLiteral("/A1001.rnd"), RecordBytes(NumberedBars(5 + round)));
            WriteBytes(staged.path() + QStringLiteral("/Days.dat"), QByteArray::number(round));
            EXPECT_THROW(staged.commit(), PlatformError);
            try {
                run();
                ADD_FAILURE() << "sent out of a half rewritten store";
            } catch (const PlatformError &e) {
                EXPECT_TRUE(e.text().startsWith(daily + QStringLiteral(" の前回中断した書き換えを終えられないため"))) << e.text().toStdString();
            }
            EXPECT_EQ(targetFiles(), QStringList{QStringLiteral("A1003.rnd")});
        }
        try {
            run();
            ADD_FAILURE() << "sent from the lists read before the rewrite was finished";
        } catch (const PlatformError &e) {
            EXPECT_TRUE(e.text().endsWith(QStringLiteral("プログラムを終了して起動し直してください。"))) << e.text().toStdString();
        }
        EXPECT_EQ(targetFiles(), QStringList{QStringLiteral("A1003.rnd")});
        EXPECT_EQ(ReadBytes(daily + QStringLiteral("/Days.dat")), QByteArray::number(round));

        TidyStore(state);  // started again
        run();
        EXPECT_EQ(targetFiles(), QStringList{QStringLiteral("A1001.rnd")});
        EXPECT_EQ(ReadBytes(target + QStringLiteral("/A1001.rnd")), RecordBytes(NumberedBars(5 + round)));
    }
}

// The receiving edition is held before the export deletes anything
// (HeldDataFolder, whose refusal core/tests checks): while another program
// holds it, its folder stays as it was.
TEST_F(Export, AReceivingEditionAnotherProgramHoldsStaysAsItWas)
{
    WriteBytes(target + QStringLiteral("/A1003.rnd"), "old");
    std::vector<Sign> signs;
    AddStock(signs, 1, 10, 10);
    writeList(TradeSide::Buy, signs);
    const QString edition = QFileInfo(target).path();
    LockHolder holder(edition, QStringLiteral("UlI"));
    ASSERT_TRUE(holder.held());
    EXPECT_THROW(run(), PlatformError);
    EXPECT_EQ(targetFiles(), QStringList{QStringLiteral("A1003.rnd")});
    ASSERT_TRUE(holder.end());
    run();
    EXPECT_EQ(targetFiles(), QStringList{QStringLiteral("A1001.rnd")});
    EXPECT_FALSE(QFile::exists(edition + QStringLiteral("/UlI.lock")));
}
