// The simulation dialog, the sorted candidate list, the exits and the fixed-amount,
// system and short-sale runs on the hand-made market, with verification lists
// written by the test.
#include "core/tests/qstring_printer.h"
#include "core/calc_context.h"
#include "core/helpers.h"
#include "core/sign_priority.h"
#include "platform/errors.h"
#include "platform/tests/sync_watch.h"
#include "platform/textfile.h"
#include "verification/priority_optimisation.h"
#include "verification/simulation.h"
#include "verification/simulation_dialog.h"
#include "verification/tests/simulation_fixture.h"
#include "verification/verification_lines.h"
#include "verification/whole_capital.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <mutex>

using namespace tilm;
using namespace tilm::testing;


// ---- dialog ----

TEST_F(Simulation, TheDialogCreatesItsSettingsFileAndKeepsWhatEachRunModeShows)
{
    CalcSettings &s = state.calcSettings;
    s.SimRunMode = 2;
    SimDialogFields f = MogiOnActivate(state);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0], JteigakuPath(state) + QStringLiteral("が見つかりません"));
    EXPECT_EQ(ReadCp932Lines(JteigakuPath(state)), QStringList{QStringLiteral("100,false,33,1,800")});
    EXPECT_EQ(f.Edit[7], QStringLiteral("1,800"));
    EXPECT_EQ(f.Label7, QStringLiteral("使用指示の範囲？"));
    EXPECT_FALSE(f.marginShown);
    EXPECT_EQ(s.SimDialogResult, QStringLiteral("1"));

    ASSERT_TRUE(MogiExecute(state, f));
    EXPECT_EQ(ReadCp932Lines(JteigakuPath(state)), QStringList{QStringLiteral("100,true,,1,800")});
    EXPECT_EQ(s.SimDialogResult, QStringLiteral("0"));
    EXPECT_EQ(state.settings.StartDateText, QStringLiteral("20230301"));

    // The next system run shows the margin ticked and the default investment.
    s.SimRunMode = 3;
    f = MogiOnActivate(state);
    EXPECT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(f.marginShown);
    EXPECT_TRUE(f.RadioButton1);
    EXPECT_EQ(f.LabeledEdit1, QStringLiteral("100"));

    // The whole-capital mode shows its own fields and reads no file.
    s.SimRunMode = 0;
    QFile::remove(JteigakuPath(state));
    f = MogiOnActivate(state);
    EXPECT_EQ(host.messages.size(), 1);
    EXPECT_EQ(f.Edit[1], QStringLiteral("1"));
    EXPECT_EQ(f.Edit[2], QStringLiteral("100"));
    EXPECT_EQ(f.Edit[7], QStringLiteral("1"));
    EXPECT_EQ(f.Label7, QStringLiteral("運用資産の何倍"));
    EXPECT_FALSE(f.startSignShown);
}

TEST_F(Simulation, TheDialogSelectsItsBarKindRefusesAnUnknownOneAndADamagedSettingsLine)
{
    CalcSettings &s = state.calcSettings;
    s.SimRunMode = 2;
    SimDialogFields f = MogiOnActivate(state);
    f.Edit[10] = QStringLiteral("X");
    s.HoldDays = 7;
    EXPECT_FALSE(MogiExecute(state, f));
    EXPECT_TRUE(f.Edit[10].isEmpty());
    EXPECT_EQ(s.HoldDays, 7);
    EXPECT_EQ(s.SimDialogResult, QStringLiteral("1"));

    // A usable range that is no number: the dialog stays unconfirmed.
    f.Edit[10] = QStringLiteral("D1");
    f.Edit[7] = QStringLiteral("x,800");
    EXPECT_THROW(MogiExecute(state, f), PlatformError);
    EXPECT_EQ(s.SimDialogResult, QStringLiteral("1"));
    EXPECT_EQ(s.HoldDays, 123);  // the fields before it are stored

    f.Edit[7] = QStringLiteral("1,800");
    f.Edit[10] = QStringLiteral("D2");
    f.Edit[6] = QStringLiteral("20240101,20240131");
    ASSERT_TRUE(MogiExecute(state, f));
    EXPECT_EQ(state.barKind.CalcMode, 2);
    EXPECT_EQ(state.settings.TodayText, QStringLiteral("20240131"));
    EXPECT_EQ(VerificationListPath(state, TradeSide::Buy), path(QStringLiteral("TilmII2DaysMogibaibai")));

    // A damaged line is refused by file and line, as every reader refuses one
    // (not in the words of an empty box), and changes no setting: a field that
    // is no number, an empty principal, an amount that is no amount.
    const CalcSettings before = state.calcSettings;
    for (const char *line : {"abc,true,33,1,800", "100,false,x,500,900", ",false,33,1,800", "100,false,33,,800",
                             "nan,false,33,1,800", "100,false,inf,1,800"}) {
        WriteTextValue(QString::fromLatin1(line), JteigakuPath(state));
        try {
            MogiOnActivate(state);
            ADD_FAILURE() << line;
        } catch (const PlatformError &e) {
            EXPECT_EQ(e.text(), DamagedLineMessage(JteigakuPath(state), 1, QString::fromLatin1(line)));
        }
        EXPECT_EQ(state.calcSettings.UsableSignLow, before.UsableSignLow) << line;
        EXPECT_EQ(state.calcSettings.UsableSignHigh, before.UsableSignHigh) << line;
        EXPECT_EQ(state.calcSettings.SimPrincipal, before.SimPrincipal) << line;
        EXPECT_EQ(state.calcSettings.SimInvestment, before.SimInvestment) << line;
    }
}

// ---- candidate list and exits ----

TEST_F(Simulation, CandidatesSortByDateThenPositionAsANumberThenTurnover)
{
    // A sell sign at position 9,000 ranks above one at 8,999.
    state.priority.SignPriority[9000] = 20500;
    state.priority.SignPriority[8999] = 20400;
    sign(TradeSide::Sell, 3, QStringLiteral("20240105"), 20500);
    sign(TradeSide::Sell, 4, QStringLiteral("20240105"), 20400);
    sign(TradeSide::Sell, 13, QStringLiteral("20240105"), 20400);  // an index entry is dropped
    sign(TradeSide::Sell, 6, QStringLiteral("20240104"), 20500);
    const CandidateList sell = BuildCandidateList(state, sellList, TradeSide::Sell, CandidateTieBreak::Turnover);
    ASSERT_EQ(sell.count(), 5);
    EXPECT_EQ(sell.text(0), QStringLiteral("sort"));
    EXPECT_TRUE(sell.text(1).isEmpty());
    EXPECT_EQ(sell.lines[2].stock, 6);
    EXPECT_EQ(sell.lines[3].stock, 4);
    EXPECT_EQ(sell.lines[4].stock, 3);
    EXPECT_TRUE(sell.text(4).startsWith(QStringLiteral("0003,")));
    EXPECT_TRUE(sell.text(4).endsWith(QStringLiteral(",")));

    // Equal buy positions: the larger turnover last; a first sign not in the
    // table is the lowest of its date, later ones take the position before them.
    sign(TradeSide::Buy, 1, QStringLiteral("20240105"), 10010, 1000, 1000, 500);
    sign(TradeSide::Buy, 2, QStringLiteral("20240105"), 10010, 1000, 1000, 900);
    sign(TradeSide::Buy, 3, QStringLiteral("20240105"), 10010, 1000, 2000, 300);
    const CandidateList buy = BuildCandidateList(state, buyList, TradeSide::Buy, CandidateTieBreak::Turnover);
    EXPECT_EQ(buy.lines[1].stock, 1);
    EXPECT_EQ(buy.lines[2].stock, 3);
    EXPECT_EQ(buy.lines[3].stock, 2);
    const CandidateList byVolume = BuildCandidateList(state, buyList, TradeSide::Buy, CandidateTieBreak::Volume);
    EXPECT_EQ(byVolume.lines[1].stock, 3);

    QStringList damaged = buyList;
    damaged.append(QStringLiteral("0001, x,"));
    EXPECT_THROW(BuildCandidateList(state, damaged, TradeSide::Buy, CandidateTieBreak::Turnover), PlatformError);
}

// The list keeps numbers and places, not texts, so its order is checked against
// the order of the lines' texts: date text, priority position, tie break, and the
// line's text last, for lines equal in all but the text (the same stock twice, a
// stock number written short) and dates that are not eight digits, which go
// among the others as texts do. Read back from the file as from memory.
TEST_F(Simulation, TiesAndDatesOfOtherFormsSortAsTheLinesTexts)
{
    const QStringList dates{QStringLiteral("20240105"), QStringLiteral("20240104"), QStringLiteral("2024010"),
                            QStringLiteral("202401051"), QStringLiteral("2024-01-05"), QStringLiteral("2024O105"),
                            QStringLiteral("20240106"), QStringLiteral("20260101")};
    for (int n = 0; n < 30; ++n) {
        const int stock = 1 + (n * 5) % 11;
        sign(TradeSide::Buy, stock, dates[n % dates.size()], n % 4 == 0 ? 10020 : 10010, 1000, 1000 + 100 * (n % 2),
             n % 3 == 0 ? 500 : 1000);
    }
    sign(TradeSide::Buy, 3, dates[0], 10010);
    buyList.append(buyList.last());
    sign(TradeSide::Buy, 7, dates[0], 10010);
    buyList.last().replace(0, 4, QStringLiteral("   7"));
    writeInputs();

    const QHash<int32_t, int> positions = PriorityPositions(state.priority);
    for (const CandidateTieBreak tie : {CandidateTieBreak::Turnover, CandidateTieBreak::Volume}) {
        struct Keyed {
            QString date;
            int position;
            int64_t tie;
            QString text;
        };
        std::vector<Keyed> keyed;
        for (qsizetype n = 1; n < buyList.size(); ++n) {
            const VerificationEntry e = *ReadVerificationLine(buyList[n]);
            QString text;
            for (const QString &field : buyList[n].split(QLatin1Char(',')))
                text += field.trimmed() + QLatin1Char(',');
            const double measure = tie == CandidateTieBreak::Turnover ? double(e.close) * double(e.volume) : double(e.volume);
            keyed.push_back({e.date, positions.value(e.sign), int64_t(measure), text});
        }
        std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
            return std::tie(a.date, a.position, a.tie, a.text) < std::tie(b.date, b.position, b.tie, b.text);
        });
        QStringList expected{QStringLiteral("sort")};
        for (const Keyed &k : keyed)
            expected.append(k.text);
        const CandidateList built = BuildCandidateList(state, buyList, TradeSide::Buy, tie);
        const CandidateList read = ReadCandidateList(state, VerificationListPath(state, TradeSide::Buy), TradeSide::Buy, tie);
        for (const CandidateList *list : {&built, &read}) {
            EXPECT_EQ(list->fileLines(), expected);
            for (int n = 1; n < list->count(); ++n)
                EXPECT_EQ(list->dateText(n), keyed[size_t(n - 1)].date) << n;
        }
    }
}

// The notes of the progress line by phase (its words), in the order told.
struct PhaseNotes {
    std::vector<std::pair<QString, QStringList>> phases;
    void told(const QString &text)
    {
        const QString words = text.section(QStringLiteral("… "), 0, 0);
        if (phases.empty() || phases.back().first != words)
            phases.emplace_back(words, QStringList());
        phases.back().second.append(text.section(QStringLiteral("… "), 1));
    }
};

// Thousands of lines equal in date, position and tie break go by their texts,
// their texts read a few thousand at a time, runs of them on both sides of such
// a read's end; the sort's progress line moves through those reads to 99 %, never
// back.
TEST_F(Simulation, ThousandsOfTiedLinesSortByTheirTextsAndTheLineMovesThroughThem)
{
    const int stocks[] = {11, 3, 7, 1, 10, 2, 9, 5, 8, 4, 6};
    for (int d = 0; d < 700; ++d)
        for (const int stock : stocks)
            sign(TradeSide::Buy, stock, QString::number(19900101 + (d * 7) % 700), 10010);
    writeInputs();
    std::vector<std::pair<QString, QString>> keyed;  // date, text
    for (qsizetype n = 1; n < buyList.size(); ++n) {
        QString text;
        for (const QString &field : buyList[n].split(QLatin1Char(',')))
            text += field.trimmed() + QLatin1Char(',');
        keyed.emplace_back(ReadVerificationLine(buyList[n])->date, text);
    }
    std::sort(keyed.begin(), keyed.end());
    QStringList expected{QStringLiteral("sort")};
    for (const auto &k : keyed)
        expected.append(k.second);

    PhaseNotes notes;
    const CandidateList read =
        ReadCandidateList(state, VerificationListPath(state, TradeSide::Buy), TradeSide::Buy, CandidateTieBreak::Turnover,
                          kCandidateReadBlock, [&](const QString &text) { notes.told(text); });
    EXPECT_EQ(read.fileLines(), expected);
    const auto sorting = std::find_if(notes.phases.begin(), notes.phases.end(), [](const auto &phase) {
        return phase.first == QStringLiteral("検証リストを並べ替えています");
    });
    ASSERT_NE(sorting, notes.phases.end());
    std::vector<int> percents;
    for (const QString &p : sorting->second)
        percents.push_back(p.chopped(1).toInt());
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(percents.back(), 99);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_TRUE(std::any_of(percents.begin(), percents.end(), [](int p) { return p > 90 && p < 99; }))
        << sorting->second.join(' ').toStdString();
}

// A line longer than a place can say (16 MB) is read to its line end.
TEST_F(Simulation, ALineOfMoreThanSixteenMegabytesIsReadWhole)
{
    for (int n = 0; n < 3; ++n)
        sign(TradeSide::Buy, 1 + n, state.dates.DateTexts[n + 1], 10010);
    buyList[2] += QString((1 << 24) + 5, QLatin1Char(' '));
    writeInputs();
    const QString list = VerificationListPath(state, TradeSide::Buy);
    EXPECT_EQ(ReadCandidateList(state, list, TradeSide::Buy, CandidateTieBreak::Turnover).fileLines(),
              BuildCandidateList(state, buyList, TradeSide::Buy, CandidateTieBreak::Turnover).fileLines());
}

TEST_F(Simulation, TheExitsOfABuyAndAShort)
{
    struct Bar {
        int32_t open, high, low, close;
    };
    struct Case {
        const char *what;
        TradeSide side;
        QString stopMode, disposal;
        int32_t holdDays;
        std::vector<Bar> bars;
        int32_t price;
        int row;
    };
    const std::vector<Case> cases{
        {"target and stop on one bar: the target", TradeSide::Buy, "1", "2", 5, {{1000, 1050, 900, 1000}}, 1050, 1},
        {"stop at 5 % on the first bar", TradeSide::Buy, "1", "2", 5, {{1000, 1000, 940, 960}, {1000, 1000, 1000, 1000}}, 950, 1},
        {"stop at the close", TradeSide::Buy, "2", "2", 5, {{1000, 1000, 940, 960}, {1000, 1000, 1000, 1000}}, 960, 1},
        {"stop at the next open", TradeSide::Buy, "3", "2", 5, {{1000, 1000, 940, 960}, {970, 1000, 970, 990}}, 970, 2},
        {"next-open stop on the last bar: none", TradeSide::Buy, "3", "1", 2, {{1000, 1000, 1000, 1000}, {1000, 1000, 940, 960}}, 0, 0},
        {"a bar without a price does not stop", TradeSide::Buy, "1", "1", 2, {{0, 0, 0, 0}, {1000, 1000, 1000, 990}}, 990, 2},
        {"disposal at the next open", TradeSide::Buy, "1", "2", 1, {{1000, 1000, 1000, 1000}, {1010, 1010, 1010, 1010}}, 1010, 2},
        {"short: target and stop on one bar", TradeSide::Sell, "1", "2", 5, {{1000, 1060, 940, 1000}}, 950, 1},
        {"short: stop at RoundHalfAway(S)", TradeSide::Sell, "1", "2", 5, {{1000, 1000, 1000, 1000}, {1000, 1050, 1000, 1000}}, 1050, 2},
        {"short: a bar of zeros neither wins nor stops", TradeSide::Sell, "1", "1", 5, {{1000, 1000, 1000, 1000}, {0, 0, 0, 0}}, 0, 0},
        {"short: disposal at the close", TradeSide::Sell, "1", "1", 2, {{1000, 1000, 1000, 1000}, {1000, 1000, 990, 980}}, 980, 2},
    };
    for (const Case &c : cases) {
        CalcContext ctx;
        ctx.resetRows(int(c.bars.size()) + 2);
        for (size_t r = 0; r < c.bars.size(); ++r) {
            const int j = int(r) + 1;
            ctx.IntRef(j, 1) = c.bars[r].open;
            ctx.IntRef(j, 2) = c.bars[r].high;
            ctx.IntRef(j, 3) = c.bars[r].low;
            ctx.IntRef(j, 4) = c.bars[r].close;
        }
        const ExitRule rule{c.holdDays, 5, 5, c.stopMode, c.disposal};
        const int32_t target = ProfitTarget(c.side, 1000, 5);
        const TradeExit exit = FindExit(ctx, c.side, 1000, target, int(c.bars.size()), rule);
        EXPECT_EQ(exit.price, c.price) << c.what;
        EXPECT_EQ(exit.row, c.row) << c.what;
    }
    EXPECT_EQ(ProfitTarget(TradeSide::Buy, 1000, 5), 1050);
    EXPECT_EQ(ProfitTarget(TradeSide::Sell, 999, 5), 949);
}

// ---- fixed amount ----

TEST_F(Simulation, AFixedAmountTradeItsFilesAndItsPostLine)
{
    sign(TradeSide::Buy, 5, QStringLiteral("20240105"), 10010);
    sign(TradeSide::Buy, 6, QStringLiteral("20231229"), 10010);  // before the period
    state.settings.StartDateText = QStringLiteral("20240101");
    state.settings.TodayText = QStringLiteral("20240131");
    bar(5, QStringLiteral("20240109")).High = 1050;
    const SimulationOutcome o = run(TradeSide::Buy);
    ASSERT_TRUE(o.ran);
    EXPECT_EQ(o.trades, 1);
    const QString line = QStringLiteral(
        "1 ,20240105 ,7203 ,ABC           ,10010 ,20240108 ,1000    ,20240109 ,1050  ,49    ,4.9   ,104.9     ,2");
    ASSERT_EQ(o.memo.size(), 11);
    EXPECT_EQ(o.memo[0], line);
    EXPECT_TRUE(o.memo[1].isEmpty());
    EXPECT_EQ(o.memo[2], QStringLiteral("TilmII  kaiG=1  UsedSign=29999"));
    EXPECT_EQ(o.memo[6], QStringLiteral("元金100万円  　現金104万円　  資産倍率1倍　  1回の利益率2.45%"));
    EXPECT_EQ(o.memo[7], QStringLiteral("成功回数 1  成功率計 4  平均利益率 4.90  勝率50.0　平均日数2.0"));
    EXPECT_EQ(o.memo[10], QStringLiteral("買い重なり　1"));
    EXPECT_EQ(ReadCp932Lines(file(QStringLiteral("MogiKekka.csv"))), o.memo);
    const QStringList sorted = ReadCp932Lines(file(QStringLiteral("MogibaibaiSort.CSV")));
    ASSERT_EQ(sorted.size(), 3);
    EXPECT_EQ(sorted[0], QStringLiteral("sort"));
    EXPECT_TRUE(sorted[2].startsWith(QStringLiteral("0005,ABC7203,10010,20240105,1000,1000,1000,")));

    state.calcSettings.SimPostMode = 1;
    const SimulationOutcome post = run(TradeSide::Buy);
    ASSERT_EQ(post.memo.size(), 10);
    EXPECT_EQ(post.memo[0], QStringLiteral("0105　ABC7203　買値1000　売日0109売値1050"));
    EXPECT_EQ(ReadCp932Lines(file(QStringLiteral("MogiKekka.csv"))).size(), 11);  // the file keeps the normal order
}

TEST_F(Simulation, NoLineInThePeriodGivesOnlyTheSummary)
{
    sign(TradeSide::Buy, 5, QStringLiteral("20230105"), 10010);
    state.settings.StartDateText = QStringLiteral("20240101");
    const SimulationOutcome o = run(TradeSide::Buy);
    ASSERT_EQ(o.memo.size(), 9);
    EXPECT_EQ(o.memo[4], QStringLiteral("元金100万円  　現金100万円　  資産倍率1倍　  1回の利益率0%"));
    EXPECT_EQ(o.memo[5], QStringLiteral("成功回数 0  成功率計 0  平均利益率 0.00  勝率0.0　平均日数0.0"));
    EXPECT_EQ(o.memo[6], QStringLiteral("失敗回数 0  失敗率計0  平均損失率0.00  負率0.0"));
    EXPECT_EQ(o.memo[7], QStringLiteral("未定 0  未定は日数が来ていない場合です。今後損失になる可能性が大です。"));
    EXPECT_EQ(o.memo[8], QStringLiteral("買い重なり　0"));
}

TEST_F(Simulation, ALossOfExactlySixPercentAveragesMinusSix)
{
    CalcSettings &s = state.calcSettings;
    s.HoldDays = 1;
    s.DisposalMode = QStringLiteral("1");
    // Bought at 1,000 and sold at the close of 941: 941 - 1,000 - 1 is -6 %.
    sign(TradeSide::Buy, 5, QStringLiteral("20240105"), 10010);
    SetPrices(bar(5, QStringLiteral("20240108")), 1000, 1000, 941, 941);
    const SimulationOutcome o = run(TradeSide::Buy);
    EXPECT_TRUE(o.memo.contains(QStringLiteral("失敗回数 1  失敗率計-6  平均損失率-6.00  負率50.0")));
}

TEST_F(Simulation, TheChoiceOfADate)
{
    struct Case {
        const char *what;
        int nth;
        int32_t usableLow, usableHigh;
        QString code;  // of the stock traded; empty: none
    };
    // Three candidates on 20240105, best last: 1003 (sign 19500), 1002 and 7203
    // (both sign 19000, ranked higher; 7203 with the larger turnover).
    const std::vector<Case> cases{
        {"the best", 1, 10001, 19999, "7203"},
        {"the second", 2, 10001, 19999, "1002"},
        {"NthSign above the count: only the lowest", 5, 10001, 19999, "1003"},
        {"NthSign above the count, the lowest unusable", 5, 10001, 19400, ""},
        {"out of range passes to the next lower", 1, 19100, 19999, "1003"},
        {"the stored range 1,800 trades no buy sign", 1, 1, 800, ""},
        {"a highest sign below 1 takes every sign in the table", 1, 1, 0, "7203"},
        {"NthSign below 1 counts as 1", 0, 10001, 19999, "7203"},
    };
    sign(TradeSide::Buy, 3, QStringLiteral("20240105"), 19500);
    sign(TradeSide::Buy, 2, QStringLiteral("20240105"), 19000, 1000, 1000, 1000);
    sign(TradeSide::Buy, 5, QStringLiteral("20240105"), 19000, 1000, 1000, 2000);
    for (const Case &c : cases) {
        state.calcSettings.NthSign = c.nth;
        state.calcSettings.UsableSignLow = c.usableLow;
        state.calcSettings.UsableSignHigh = c.usableHigh;
        const SimulationOutcome o = run(TradeSide::Buy);
        const QStringList trades = Trades(o);
        if (QString(c.code).isEmpty()) {
            EXPECT_TRUE(trades.isEmpty()) << c.what;
        } else {
            ASSERT_EQ(trades.size(), 1) << c.what;
            EXPECT_EQ(trades[0].section(QStringLiteral(" ,"), 2, 2), c.code) << c.what;
        }
    }
}

TEST_F(Simulation, HoldingLimitCurrentDayAndASaleAtTheBuyPrice)
{
    CalcSettings &s = state.calcSettings;
    s.StopMode = QStringLiteral("3");
    s.DisposalMode = QStringLiteral("2");
    // Flat at 800: sold at the open after 123 bars, 124 bars after the sign.
    for (int r = 1; r <= state.dates.DateCount; ++r)
        SetPrices(bars[5][size_t(r - 1)], 800, 800, 800, 800);
    sign(TradeSide::Buy, 5, QStringLiteral("20230301"), 10010, 800);
    // Sold on the date of CurDay.
    sign(TradeSide::Buy, 6, QStringLiteral("20240105"), 10010);
    bar(6, QStringLiteral("20240109")).High = 1100;
    state.dates.CurDay = position(QStringLiteral("20240109"));
    const SimulationOutcome o = run(TradeSide::Buy);
    const QStringList trades = Trades(o);
    ASSERT_EQ(trades.size(), 2);
    EXPECT_TRUE(trades[0].endsWith(QStringLiteral(",-1    ,-0.1  ,99.9      ,124."))) << qPrintable(trades[0]);
    EXPECT_TRUE(trades[1].contains(QStringLiteral(" ,++0109++ ,1050  ,"))) << qPrintable(trades[1]);
    EXPECT_TRUE(o.memo.contains(QStringLiteral("成功回数 2  成功率計 4  平均利益率 2.40  勝率66.6　平均日数1.0")));

    s.SimPostMode = 1;
    const QStringList post = run(TradeSide::Buy).memo;
    EXPECT_TRUE(post[0].endsWith(QStringLiteral("売日09++売値1050"))) << qPrintable(post[0]);
    EXPECT_TRUE(post[1].endsWith(QStringLiteral("."))) << qPrintable(post[1]);
}

TEST_F(Simulation, AnUndeterminedTradeAndAStockWithoutBars)
{
    // The last dates: fewer bars than the holding limit follow.
    sign(TradeSide::Buy, 5, QStringLiteral("20240226"), 10010);
    // No bar file: no trade, named at the end.
    sign(TradeSide::Buy, 7, QStringLiteral("20240105"), 10010);
    writeBars();
    QFile::remove(path(QStringLiteral("DaysData/A1007.rnd")));
    bars.erase(7);
    const SimulationOutcome o = run(TradeSide::Buy);
    const QStringList trades = Trades(o);
    ASSERT_EQ(trades.size(), 1);
    EXPECT_EQ(trades[0], QStringLiteral(
                             "1 ,20240226 ,7203 ,ABC           ,10010 ,20240227 ,1000    ,-------- ,1050  ,0     ,-0.1  ,99.9      ,0"));
    EXPECT_TRUE(o.memo.contains(QStringLiteral("未定 1  未定は日数が来ていない場合です。今後損失になる可能性が大です。")));
    EXPECT_EQ(o.skipped, QStringList{QStringLiteral("7:1007")});
    ASSERT_FALSE(host.messages.isEmpty());
    EXPECT_TRUE(host.messages.last().contains(QStringLiteral("7:1007")));
}

// A bar of zeros after the sign (no record that day) gives no trade, but the
// stock's file was read: no run names it as a stock it could not read.
TEST_F(Simulation, AnEmptyNextBarNamesNoUnreadStock)
{
    bar(2, QStringLiteral("20240108")) = FlatBar(202401081, 0, 0);
    for (const TradeSide side : {TradeSide::Buy, TradeSide::Sell}) {
        const int32_t code = side == TradeSide::Buy ? 10010 : 20010;
        sign(side, 2, QStringLiteral("20240105"), code);
        sign(side, 5, QStringLiteral("20240110"), code);
    }
    for (const TradeSide side : {TradeSide::Buy, TradeSide::Sell}) {
        for (const SimModel model : {SimModel::FixedAmount, SimModel::System}) {
            host.messages.clear();
            const SimulationOutcome o = run(side, model);
            EXPECT_EQ(o.trades, 1) << int(side) << int(model);
            EXPECT_TRUE(o.skipped.isEmpty()) << int(side) << int(model);
            EXPECT_TRUE(host.messages.isEmpty()) << qPrintable(host.messages.join(QLatin1Char('\n')));
        }
    }
}

TEST_F(Simulation, TradeLinesGoToTheMemoInBlocksOf200)
{
    CalcSettings &s = state.calcSettings;
    s.HoldDays = 1;
    s.DisposalMode = QStringLiteral("1");
    for (int n = 0; n < 201; ++n)
        sign(TradeSide::Buy, 1 + n % 12, state.dates.DateTexts[n + 1], 10010);
    std::vector<qsizetype> blocks;
    SimulationOptions options;
    options.memo = [&](const QStringList &lines) { blocks.push_back(lines.size()); };
    const SimulationOutcome o = run(TradeSide::Buy, SimModel::FixedAmount, options);
    EXPECT_EQ(o.trades, 201);
    EXPECT_EQ(blocks, (std::vector<qsizetype>{200, 2, 9}));
    EXPECT_TRUE(o.memo[201].isEmpty());

    s.SimPostMode = 1;
    const SimulationOutcome post = run(TradeSide::Buy);
    ASSERT_EQ(post.memo.size(), 210);
    EXPECT_TRUE(post.memo[0].startsWith(state.dates.DateTexts[201].mid(4, 4)));
    EXPECT_TRUE(post.memo[200].startsWith(QStringLiteral("0301")));
}

TEST_F(Simulation, ATradeThatFindsNoFreeSlotIsBookedWithoutAMark)
{
    // Flat bars: every trade stays open to its disposal 151 bars on, so the
    // 129th overlaps 128 others.
    state.calcSettings.HoldDays = 150;
    for (int n = 0; n < 129; ++n)
        sign(TradeSide::Buy, 1 + n % 12, state.dates.DateTexts[n + 1], 10010);
    const SimulationOutcome o = run(TradeSide::Buy);
    EXPECT_EQ(o.trades, 129);
    EXPECT_EQ(o.memo.last(), QStringLiteral("買い重なり　128"));
}

TEST_F(Simulation, ClosingTheWindowStopsTheRunWithoutAResultFile)
{
    state.calcSettings.HoldDays = 1;
    state.calcSettings.DisposalMode = QStringLiteral("1");
    for (int n = 0; n < 20; ++n)
        sign(TradeSide::Buy, 1 + n % 12, state.dates.DateTexts[n + 1], 10010);
    host.stopAfterEvents = 3;
    const auto old = oldResults({QStringLiteral("MogibaibaiSort.CSV"), QStringLiteral("MogiKekka.csv")});
    const SimulationOutcome o = run(TradeSide::Buy);
    EXPECT_TRUE(o.stopped);
    EXPECT_EQ(o.trades, 3);
    EXPECT_EQ(o.memo.last(), kSimulationStopped);
    EXPECT_EQ(results(old), old);

    // A stop while the list is read, or while the sorted list is written.
    const QString list = VerificationListPath(state, TradeSide::Buy);
    host.requestStop();
    EXPECT_THROW(ReadCandidateList(state, list, TradeSide::Buy, CandidateTieBreak::Turnover), RunStopped);
    const CandidateList sorted = BuildCandidateList(state, ReadCp932Lines(list), TradeSide::Buy, CandidateTieBreak::Turnover);
    EXPECT_THROW(WriteCandidateListTemporary(state, sorted, TradeSide::Buy), RunStopped);
    EXPECT_EQ(results(old), old);
}

// A whole market's sorted list is read back from the verification list, which
// the system may no longer hold in memory, on several threads a few blocks ahead
// of the writing: a close lets each thread end the read under way and begin no
// other, and the walk's first look over the list for its period reads the stop
// too. Blocks of any size make the bytes the list always had.
TEST_F(Simulation, AStopWhileTheSortedListIsWrittenOrItsPeriodFoundBeginsNoMoreOfIt)
{
    for (int n = 0; n < 5000; ++n)
        sign(TradeSide::Buy, 1 + n % 12, state.dates.DateTexts[1 + n % 100], 10010 + n % 7);
    writeInputs();
    const QString listPath = VerificationListPath(state, TradeSide::Buy);
    const CandidateList list = ReadCandidateList(state, listPath, TradeSide::Buy, CandidateTieBreak::Turnover);
    SortedListWriting small;
    small.blockLines = 100;
    std::unique_ptr<AtomicFile> whole = WriteCandidateListTemporary(state, list, TradeSide::Buy);
    whole->commit();
    const QByteArray bytes = ReadBytes(file(QStringLiteral("MogibaibaiSort.CSV")));
    WriteCandidateListTemporary(state, list, TradeSide::Buy, {}, small)->commit();
    EXPECT_EQ(ReadBytes(file(QStringLiteral("MogibaibaiSort.CSV"))), bytes);

    const auto old = oldResults({QStringLiteral("MogibaibaiSort.CSV")});
    std::mutex mutex;
    int begun = 0;
    // The first read begun sets the stop, as a close in the write's first moments.
    small.readBegins = [&] {
        std::lock_guard lock(mutex);
        if (++begun == 1)
            host.requestStop();
    };
    EXPECT_THROW(WriteCandidateListTemporary(state, list, TradeSide::Buy, {}, small), RunStopped);
    EXPECT_GE(begun, 1);
    EXPECT_LE(begun, small.threads);
    EXPECT_EQ(results(old), old);

    const QString &first = state.settings.StartDateText, &last = state.settings.TodayText;
    EXPECT_THROW(FindListPeriod(list, first, last, 2, &host), RunStopped);
    host.requestStop(false);
    const ListPeriod period = FindListPeriod(list, first, last, 2, &host);
    const ListPeriod unwatched = FindListPeriod(list, first, last);
    EXPECT_EQ(std::pair(period.start, period.end), std::pair(unwatched.start, unwatched.end));
    EXPECT_GT(period.end, period.start);
}


// On a slow disk the sync of a whole market's sorted list lasts seconds: it
// tells the progress line how much is on the disk (a stop in it: the results
// tests' stop in every phase).
TEST_F(Simulation, TheSortedListsSyncTellsItsProgress)
{
    for (int n = 0; n < 20; ++n)
        sign(TradeSide::Buy, 1 + n % 12, state.dates.DateTexts[n + 1], 10010);
    PhaseNotes notes;
    SimulationOptions options;
    options.progress = [&](const QString &text) { notes.told(text); };
    EXPECT_GT(run(TradeSide::Buy, SimModel::FixedAmount, options).trades, 0);
    const QStringList done{QStringLiteral("0％"), QStringLiteral("100％")};
    ASSERT_GE(notes.phases.size(), 2u);
    EXPECT_EQ(notes.phases[notes.phases.size() - 2],
              std::make_pair(QStringLiteral("並べ替えたリストを書き込んでいます"), done));
    EXPECT_EQ(notes.phases.back(), std::make_pair(kSavingSortedList, done));
}

// The sorted list's sync waits for the disk on a thread of its own: a close
// while a piece of it is under way ends the run at once, the thread beginning
// no other piece and no fsync; a failed fsync ends it with the error that names
// the sorted list. Either way both result files stay as they were.
TEST_F(Simulation, TheSortedListsSyncStoppedInAPieceOrFailedLeavesTheOldFiles)
{
    for (int n = 0; n < 20; ++n)
        sign(TradeSide::Buy, 1 + n % 12, state.dates.DateTexts[n + 1], 10010);
    const struct {
        const char *what;
        bool stop;
        int error;
    } cases[] = {{"a close in the piece", true, 0}, {"a failed fsync", false, EIO}};
    writeInputs();
    for (const auto &c : cases) {
        host.requestStop(false);
        const auto old = oldResults({QStringLiteral("MogibaibaiSort.CSV"), QStringLiteral("MogiKekka.csv")});
        SyncWatch watch;
        {
            const SyncProbed probed(watch.probe(c.stop ? 0 : -1, [&] { host.requestStop(); }, c.error));
            QString said;
            SimulationOutcome o;
            try {
                o = RunSimulation(state, SimulationRequest{TradeSide::Buy, SimModel::FixedAmount});
            } catch (const PlatformError &e) {
                said = e.text();
            }
            watch.release();
            ASSERT_TRUE(watch.waitEnded()) << c.what;
            EXPECT_EQ(o.stopped, c.stop) << c.what;
            EXPECT_EQ(watch.pieces, std::vector<qint64>{0}) << c.what;
            EXPECT_EQ(watch.fsyncs, c.stop ? 0 : 1) << c.what;
            EXPECT_EQ(said, c.error == 0 ? QString() : [&] {
                try {
                    ThrowFileErrno(file(QStringLiteral("MogibaibaiSort.CSV")), c.error);
                } catch (const PlatformError &e) {
                    return e.text();
                }
                return QString();
            }()) << c.what;
        }
        EXPECT_EQ(results(old), old) << c.what;
    }
}

// A run chooses a line whose sign stands anywhere in the priority table and
// within the usable range (the fixed-amount and system runs' 使用指示の範囲; the
// whole-capital run and the optimisation take every sign). When it can choose
// none it says why and writes nothing: before it opens its list when no position
// of the table holds a sign of the range (a list in whose place a folder stands
// is never opened), once it has read it when none of the list's signs stands in
// the table within the range. The words name the table, the range, and whether
// the range is why. The buy list's one sign is 10010.
TEST_F(Simulation, ARunThatCanChooseNoLineSaysWhyAndWhen)
{
    wholeCapitalSettings();
    for (int n = 0; n < 20; ++n)
        sign(TradeSide::Buy, 1 + n % 12, state.dates.DateTexts[n + 1], 10010);
    writeInputs();
    SignPriorityTable &p = state.priority;
    enum class Table { FirstStart, TrendClassesOnly, Reset };
    const auto put = [&](Table table) {
        if (table == Table::FirstStart) {
            PutFirstStartTable(state);
        } else if (table == Table::TrendClassesOnly) {
            std::fill(p.SignPriority.begin(), p.SignPriority.end(), 0);
            p.SignPriority[1] = 1;
            p.SignPriority[10001] = 6;
            SaveSignPriority(state);
        } else {
            ResetSignPriority(state);
        }
    };
    const QString table = SignPriorityPath(state);
    const QString nowhere = QStringLiteral("優先順位表に検証リストの買いサインが一つもないため、売買できません。");
    const QString noSign = QStringLiteral("優先順位表にサインが一つもないため、売買できません。");
    const QString noBuySign = QStringLiteral("優先順位表の買いの順位にサインが一つもないため、最適化できません。");
    const auto outOfRange = [](const char *range) {
        return QStringLiteral("使用指示の範囲 %1 に優先順位表のサインが一つもないため、売買できません。").arg(QLatin1String(range));
    };
    const QString listOutOfRange =
        QStringLiteral("使用指示の範囲 20001,29999 に、優先順位表にある検証リストの買いサインが一つもないため、売買できません。");
    struct Case {
        const char *what;
        Table table;
        int32_t low, high;
        QString fixed;  // what the fixed-amount and system runs say first (empty: they trade)
        bool fixedReads;
        QString whole;  // what the whole-capital run and the optimisation say first
        bool wholeReads;
    };
    const Case cases[] = {
        {"a first start, the dialog's first range", Table::FirstStart, 1, 800, outOfRange("1,800"), false, nowhere,
         true},
        {"a first start, every five-digit sign", Table::FirstStart, 10001, 29999, nowhere, true, nowhere, true},
        {"a first start, a high end below 1", Table::FirstStart, 1, 0, nowhere, true, nowhere, true},
        {"trend classes only", Table::TrendClassesOnly, 10001, 29999, noSign, false, noSign, false},
        {"after a reset, the dialog's first range", Table::Reset, 1, 800, outOfRange("1,800"), false, QString(), true},
        {"after a reset, the sell signs", Table::Reset, 20001, 29999, listOutOfRange, true, QString(), true},
    };
    const QString list = VerificationListPath(state, TradeSide::Buy);
    for (const Case &c : cases) {
        put(c.table);
        state.calcSettings.UsableSignLow = c.low;
        state.calcSettings.UsableSignHigh = c.high;
        const QByteArray tableBytes = ReadBytes(table);
        const auto old = oldResults({QStringLiteral("MogibaibaiSort.CSV"), QStringLiteral("MogiKekka.csv")});
        // A folder in the list's place, for a run that must not open it.
        const auto listIs = [&](bool there) {
            QFile::remove(list);
            QDir().rmdir(list);
            if (there)
                WriteCp932Lines(list, buyList);
            else
                ASSERT_TRUE(QDir().mkdir(list));
        };
        listIs(c.fixedReads);
        for (const SimModel model : {SimModel::FixedAmount, SimModel::System}) {
            const SimulationOutcome o = RunSimulation(state, SimulationRequest{TradeSide::Buy, model});
            EXPECT_TRUE(o.ran) << c.what;
            EXPECT_EQ(o.memo.value(0), c.fixed) << c.what;
            EXPECT_EQ(o.memo.value(o.memo.size() - 1), QStringLiteral("結果ファイルは書き込んでいません。")) << c.what;
        }
        EXPECT_EQ(results(old), old) << c.what;
        listIs(c.wholeReads);
        if (c.whole.isEmpty()) {
            EXPECT_GT(RunWholeCapital(state).trades, 0) << c.what;
        } else {
            EXPECT_EQ(RunWholeCapital(state).memo.value(0), c.whole) << c.what;
            state.calcSettings.StartSignText = QString::number(p.SignPriority[size_t(p.SignPriorityCount)]);
            const OptimisationOutcome optimised = RunPriorityOptimisation(state);
            // A first start's buy block holds no sign to reorder: the optimisation says so first.
            EXPECT_EQ(optimised.memo.value(0), c.table == Table::FirstStart ? noBuySign : c.whole) << c.what;
            EXPECT_EQ(optimised.comparisons, 0) << c.what;
            EXPECT_EQ(results(old), old) << c.what;
            EXPECT_EQ(ReadBytes(table), tableBytes) << c.what;
        }
        listIs(true);
    }

    // What each says in whole: which signs and which table, and the next step,
    // in the window the command opens or through the commands that fill the table.
    const QString tableLine = QStringLiteral("優先順位表: ") + table;
    const QString resetOr = QStringLiteral("模擬売買メニューの「優先順位解除（買売）」で全サインを初めの順に並べるか、");
    const QString fromList =
        QStringLiteral("「優先順位買い(成功率順位)」で検証リストから順位を作ってから、もう一度実行してください。");
    const QString nothingWritten = QStringLiteral("結果ファイルは書き込んでいません。");
    struct Said {
        Table table;
        int32_t low, high;
        bool whole;
        QStringList memo;
    };
    const Said said[] = {
        {Table::FirstStart, 1, 800, false,
         {outOfRange("1,800"), QStringLiteral("優先順位表のサインは 20001～20999 です。"), tableLine,
          QStringLiteral("表の買いの順位にサインはありませんが、表のサインはどれも買いに使えます。"),
          QStringLiteral("もう一度実行し、開いた画面の「使用指示の範囲？」に買いサインと表のサインを含む範囲 10001,29999 を入れてください。"),
          nothingWritten}},
        {Table::Reset, 1, 800, false,
         {outOfRange("1,800"), QStringLiteral("優先順位表のサインは 10001～29999 です。"), tableLine,
          QStringLiteral("もう一度実行し、開いた画面の「使用指示の範囲？」に表の買いサインの範囲 10001,19999 を入れてください。"),
          nothingWritten}},
        {Table::FirstStart, 10001, 29999, true, {nowhere, tableLine, resetOr, fromList, nothingWritten}},
        {Table::TrendClassesOnly, 10001, 29999, true, {noSign, tableLine, resetOr, fromList, nothingWritten}},
        {Table::Reset, 20001, 29999, false,
         {listOutOfRange, QStringLiteral("優先順位表にある検証リストの買いサインは 10010～10010 です。"), tableLine,
          QStringLiteral("もう一度実行し、開いた画面の「使用指示の範囲？」にその範囲 10010,10010 を入れてください。"),
          nothingWritten}},
    };
    for (const Said &c : said) {
        put(c.table);
        state.calcSettings.UsableSignLow = c.low;
        state.calcSettings.UsableSignHigh = c.high;
        EXPECT_EQ(c.whole ? RunWholeCapital(state).memo : RunSimulation(state, SimulationRequest{}).memo, c.memo);
    }

    // A short sale on a code of a first start's sell block trades, and after
    // 優先順位解除 so do the buy runs.
    put(Table::FirstStart);
    sign(TradeSide::Sell, 2, state.dates.DateTexts[5], 20500);
    writeInputs();
    EXPECT_EQ(RunSimulation(state, SimulationRequest{TradeSide::Sell, SimModel::FixedAmount}).trades, 1);
    state.calcSettings.UsableSignLow = 10001;
    put(Table::Reset);
    EXPECT_GT(RunSimulation(state, SimulationRequest{TradeSide::Buy, SimModel::FixedAmount}).trades, 0);
    EXPECT_GT(RunWholeCapital(state).trades, 0);
}

// A first start's table holds the sell codes 20,001..20,999: a buy list that
// carries one of them (a percent run over every five-digit sign) trades it in
// every buy run, with the range the answer to the dialog's first range names,
// and the optimisation makes its base run from a start sign in the buy block.
TEST_F(Simulation, AFirstStartsTableTradesASellCodeOfABuyList)
{
    wholeCapitalSettings();
    PutFirstStartTable(state);
    for (int n = 0; n < 20; ++n)
        sign(TradeSide::Buy, 1 + n % 12, state.dates.DateTexts[n + 1], n % 2 == 0 ? 10010 : 20500);
    writeInputs();
    CalcSettings &s = state.calcSettings;
    s.UsableSignLow = 1;
    s.UsableSignHigh = 800;
    const QStringList said = RunSimulation(state, SimulationRequest{TradeSide::Buy, SimModel::FixedAmount}).memo;
    const QRegularExpressionMatch typed =
        QRegularExpression(QStringLiteral("「使用指示の範囲？」に.* (\\d+),(\\d+) を入れてください")).match(said.join(u'\n'));
    ASSERT_TRUE(typed.hasMatch()) << said.join(u'\n').toStdString();
    s.UsableSignLow = typed.captured(1).toInt();
    s.UsableSignHigh = typed.captured(2).toInt();
    for (const SimModel model : {SimModel::FixedAmount, SimModel::System}) {
        const SimulationOutcome o = RunSimulation(state, SimulationRequest{TradeSide::Buy, model});
        EXPECT_GT(o.trades, 0);
        for (const QString &line : Trades(o))
            EXPECT_TRUE(line.contains(QStringLiteral(",20500 ,"))) << line.toStdString();
    }
    EXPECT_EQ(RunWholeCapital(state).trades, 10);
    // From the trend class at the foot of the buy block: the base run alone.
    state.calcSettings.StartSignText = QStringLiteral("6");
    EXPECT_EQ(RunPriorityOptimisation(state).comparisons, 1);
}

TEST_F(Simulation, AMissingOrDamagedListAndAZeroPrincipalEndTheCommand)
{
    EXPECT_THROW(RunSimulation(state, SimulationRequest{}), PlatformError);
    buyList.append(QStringLiteral("0001, garbage"));
    EXPECT_THROW(run(TradeSide::Buy), PlatformError);
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("MogibaibaiSort.CSV"))));
    buyList.removeLast();

    state.calcSettings.SimPrincipal = 0;
    QStringList told;
    SimulationOptions options;
    options.memo = [&](const QStringList &lines) { told += lines; };
    EXPECT_THROW(run(TradeSide::Buy, SimModel::FixedAmount, options), PlatformError);
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("MogiKekka.csv"))));
}

TEST_F(Simulation, TheCommandPresetsItsFirstRunAndEndsInRunModeZero)
{
    CalcSettings &s = state.calcSettings;
    s.SimFirstUse = 0;
    s.HoldDays = 1;
    int seenMode = -1;
    const SimulationOutcome cancelled =
        RunSimulationCommand(state, SimulationRequest{TradeSide::Buy, SimModel::System}, [&] { seenMode = s.SimRunMode; });
    EXPECT_EQ(seenMode, 3);
    EXPECT_FALSE(cancelled.ran);
    EXPECT_EQ(s.SimRunMode, 0);
    EXPECT_EQ(s.HoldDays, 123);
    EXPECT_EQ(s.ProfitPercent, 5);
    EXPECT_EQ(s.SimPostMode, 1);
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("MogiKekka.csv"))));

    sign(TradeSide::Buy, 5, QStringLiteral("20240105"), 10010);
    writeBars();
    WriteCp932Lines(VerificationListPath(state, TradeSide::Buy), buyList);
    const SimulationOutcome ran = RunSimulationCommand(state, SimulationRequest{}, [&] {
        SimDialogFields f = MogiOnActivate(state);
        f.Edit[7] = QStringLiteral("10001,19999");
        MogiExecute(state, f);
    });
    EXPECT_TRUE(ran.ran);
    EXPECT_EQ(ran.trades, 1);
    EXPECT_EQ(s.SimRunMode, 0);
}

// ---- system ----

TEST_F(Simulation, TheSystemModelAdmitsWhileTheRealisedCapitalCoversOneMore)
{
    CalcSettings &s = state.calcSettings;
    s.SimPrincipal = 100;
    s.SimInvestment = 33;
    // Flat bars never reach the target: every position stays open 124 bars.
    for (int n = 0; n < 12; ++n)
        sign(TradeSide::Buy, 1 + n, state.dates.DateTexts[n + 1], 10010);
    s.SimMarginOn = 0;
    EXPECT_EQ(run(TradeSide::Buy, SimModel::System).trades, 3);
    s.SimMarginOn = 1;
    EXPECT_EQ(run(TradeSide::Buy, SimModel::System).trades, 9);
}

TEST_F(Simulation, SystemBookingFailuresAboveTheBuyPriceAndRefusedPrices)
{
    CalcSettings &s = state.calcSettings;
    s.SimMarginOn = 0;
    s.HoldDays = 1;
    s.DisposalMode = QStringLiteral("2");
    // Sold at 1,020 under the target 1,050: a failure that still realises 2 %.
    sign(TradeSide::Buy, 5, QStringLiteral("20240105"), 10010);
    bar(5, QStringLiteral("20240109")).Open = 1020;
    // A buy price of 3,300 with 33 invested is refused.
    sign(TradeSide::Buy, 6, QStringLiteral("20240109"), 10010, 3300);
    // Undetermined at the end of the list.
    sign(TradeSide::Buy, 7, QStringLiteral("20240228"), 10010);
    const SimulationOutcome o = run(TradeSide::Buy, SimModel::System);
    const QStringList trades = Trades(o);
    ASSERT_EQ(trades.size(), 2);
    EXPECT_TRUE(trades[0].endsWith(QStringLiteral(",1020  ,20    ,1.9   ,102       ,2"))) << qPrintable(trades[0]);
    EXPECT_TRUE(trades[1].contains(QStringLiteral(",-------- ,1050  ,0     ,-0.1  ,102       ,0"))) << qPrintable(trades[1]);
    EXPECT_TRUE(o.memo.contains(QStringLiteral("元金100万円  　現金102万円　  資産倍率1倍　  1回の利益率1%")));
    // 勝率 leaves the undetermined trade out: 0 x 100 / (1 + 1).
    EXPECT_TRUE(o.memo.contains(QStringLiteral("成功回数 0  成功率計 0  平均利益率 0.00  勝率0.0　平均日数2.0")));
    EXPECT_TRUE(o.memo.contains(QStringLiteral("失敗回数 1  失敗率計2  平均損失率2.00  負率50.0")));

    s.SimPostMode = 1;
    const QStringList post = run(TradeSide::Buy, SimModel::System).memo;
    EXPECT_EQ(post[1], QStringLiteral("0105　ABC7203　買値1000　売日0109売値1020　損益0.6万円失"));
}

// ---- short sales ----

// The range the dialog proposes at first holds no sell sign: a short sale says
// so, and what to type, and writes nothing.
TEST_F(Simulation, TheStoredRangeHoldsNoSellSignAndSaysSo)
{
    sign(TradeSide::Sell, 5, QStringLiteral("20240105"), 20010);
    state.calcSettings.UsableSignLow = 1;
    state.calcSettings.UsableSignHigh = 800;
    const SimulationOutcome o = run(TradeSide::Sell);
    EXPECT_EQ(o.trades, 0);
    EXPECT_EQ(o.memo,
              (QStringList{QStringLiteral("使用指示の範囲 1,800 に優先順位表のサインが一つもないため、売買できません。"),
                           QStringLiteral("優先順位表のサインは 10001～29999 です。"),
                           QStringLiteral("優先順位表: ") + SignPriorityPath(state),
                           QStringLiteral("もう一度実行し、開いた画面の「使用指示の範囲？」に表の売りサインの範囲 "
                                          "20001,29999 を入れてください。"),
                           QStringLiteral("結果ファイルは書き込んでいません。")}));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("MogiUriSort.CSV"))));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("MogiUriKekka.csv"))));
}

TEST_F(Simulation, ShortSaleBookingOfBothModels)
{
    CalcSettings &s = state.calcSettings;
    s.HoldDays = 1;
    s.DisposalMode = QStringLiteral("1");
    // Bought back at the entry 800: a loss of -0.1.
    for (int r = 1; r <= state.dates.DateCount; ++r)
        SetPrices(bars[5][size_t(r - 1)], 800, 800, 800, 800);
    sign(TradeSide::Sell, 5, QStringLiteral("20240105"), 20010);
    // The next bar has no open: no line, but its number is used up.
    sign(TradeSide::Sell, 6, QStringLiteral("20240110"), 20010);
    bar(6, QStringLiteral("20240111")) = FlatBar(202401111, 0, 0);
    // Bought back at 980, between the target 950 and the entry.
    sign(TradeSide::Sell, 7, QStringLiteral("20240115"), 20010);
    bar(7, QStringLiteral("20240116")).Close = 980;
    const SimulationOutcome fixed = run(TradeSide::Sell);
    QStringList trades = Trades(fixed);
    ASSERT_EQ(trades.size(), 2);
    EXPECT_EQ(trades[0], QStringLiteral(
                             "1 ,20240105 ,7203 ,ABC           ,20010 ,20240108 ,800     ,20240108 ,800   ,-1    ,-0.1  ,99.9      ,1"));
    EXPECT_TRUE(trades[1].startsWith(QStringLiteral("3 ,20240115 ,1007 ,"))) << qPrintable(trades[1]);
    EXPECT_TRUE(trades[1].endsWith(QStringLiteral(",980   ,19    ,1.9   ,101.8     ,1"))) << qPrintable(trades[1]);
    EXPECT_TRUE(fixed.memo.contains(QStringLiteral("成功回数 1  成功率計 1  平均利益率 1.90  勝率50.0　平均日数2.0")));
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("MogiUriKekka.csv"))));

    // System: 980 above the target is a loss although it gains.
    s.SimPostMode = 0;
    const SimulationOutcome system = run(TradeSide::Sell, SimModel::System);
    trades = Trades(system);
    ASSERT_EQ(trades.size(), 2);
    EXPECT_TRUE(trades[1].endsWith(QStringLiteral(",980   ,20    ,0.6   ,102       ,1"))) << qPrintable(trades[1]);
    EXPECT_TRUE(system.memo.contains(QStringLiteral("成功回数 0  成功率計 0  平均利益率 0.00  勝率0.0　平均日数2.0")));

    s.SimPostMode = 1;
    const QStringList post = run(TradeSide::Sell, SimModel::System).memo;
    EXPECT_EQ(post[0], QStringLiteral("0115　S101007　売値1000　買日0116買値980　損益0.6万円失"));
    s.SimPostMode = 1;
    const QStringList fixedPost = run(TradeSide::Sell).memo;
    EXPECT_EQ(fixedPost[1], QStringLiteral("0105　ABC7203　売値800　買日0108 買値800失敗"));
}
