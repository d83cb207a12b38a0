// The priority optimisation by simulation: its passes on the hand-made market,
// and the fast comparisons against plain ones on a generated edition.
#include "core/sign_priority.h"
#include "core/tests/qstring_printer.h"
#include "input/tests/sample_drive.h"
#include "platform/errors.h"
#include "calc/calc_driver.h"
#include "verification/calc_window.h"
#include "verification/priority_optimisation.h"
#include "verification/sample_buy_list.h"
#include "verification/tests/simulation_fixture.h"
#include "verification/whole_capital.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>

using namespace tilm;
using namespace tilm::testing;

namespace {

constexpr int32_t A = 10001, B = 10002, C = 10003, D = 10004, E = 10005;

// A host on which each comparison (one round of events) takes `step` ms of the
// clock the optimisation spaces its writes by.
struct TickingHost : RecordingHost {
    qint64 ms = 0, step = 0;
    void processEvents() override
    {
        RecordingHost::processEvents();
        ms += step;
    }
    std::function<qint64()> clock()
    {
        return [this] { return ms; };
    }
};

struct Optimisation : Simulation {
    std::vector<std::vector<int32_t>> saves;
    TickingHost ticking;

    void SetUp() override
    {
        Simulation::SetUp();
        wholeCapitalSettings();
        state.calcSettings.DisposalMode = QStringLiteral("1");
        state.calcSettings.SimFirstUse = 1;
        state.settings.StartDateText = QStringLiteral("20230301");
        // An index entry's line, left out: "sort" takes its place in the list.
        sign(TradeSide::Buy, 13, QStringLiteral("20240105"), A);
    }

    // The top of the buy block from position 20,000 down; the position below it empty.
    void top(const std::vector<int32_t> &codes)
    {
        int p = 20000;
        for (const int32_t code : codes)
            state.priority.SignPriority[size_t(p--)] = code;
        state.priority.SignPriority[size_t(p)] = 0;
    }
    int32_t at(int p) const { return state.priority.SignPriority[size_t(p)]; }

    // A sign whose bought stock doubles on its buy day, or stays flat.
    void doubling(int stock, const QString &date, int32_t code)
    {
        sign(TradeSide::Buy, stock, date, code);
        bar(stock, FirstDateAfter(date)).High = 2000;
    }
    QString FirstDateAfter(const QString &date) const
    {
        return state.dates.DateTexts.value(FirstPositionAfter(state, date));
    }

    OptimisationOutcome optimise(const QString &startSign, OptimisationOptions options = {})
    {
        state.calcSettings.StartSignText = startSign;
        writeInputs();
        options.saved = [this, told = options.saved](const std::vector<int32_t> &t) {
            saves.push_back(t);
            if (told)
                told(t);
        };
        return RunPriorityOptimisation(state, options);
    }
};

}  // namespace

TEST_F(Optimisation, ADoublingTradeAndAClimbThatStopsBelowTheBest)
{
    top({A, B, C, D, E});
    // One date: B's stock doubles, C's stays flat.
    doubling(6, QStringLiteral("20240105"), B);
    sign(TradeSide::Buy, 7, QStringLiteral("20240105"), C);
    const OptimisationOutcome o = optimise(QString::number(A));
    ASSERT_TRUE(o.replaces);
    // C never climbs above B; D and E, without lines, climb to the top.
    EXPECT_EQ((std::vector<int32_t>{at(20000), at(19999), at(19998), at(19997), at(19996), at(19995)}),
              (std::vector<int32_t>{E, D, B, C, A, 0}));
    EXPECT_EQ(o.memo[4], QStringLiteral("元金 100万円  　現金200万円　  利益2倍　  1回の利益率100%"));
    EXPECT_EQ(o.memo[5], QStringLiteral("成功回数 1  成功率計 100  平均利益率 100.00  勝率100.0"));
    EXPECT_EQ(o.memo[6], QStringLiteral("失敗回数 0  失敗率計0  平均損失率0.00  負率0.0"));
    EXPECT_EQ(o.memo.last(), QStringLiteral("資産倍率=2"));
    // The table in ten entries a line.
    ASSERT_EQ(o.memo.size(), 7 + 2000 + 1);
    EXPECT_EQ(o.memo[7], QStringLiteral("1,29999,29998,29997,29996,29995,29994,29993,29992,29991,"));
    EXPECT_EQ(o.memo[7 + 1999], QStringLiteral("10010,10009,10008,10007,0,10001,10003,10002,10004,10005,"));
    // Every save holds an accepted order (B above C), the file the last one.
    for (const std::vector<int32_t> &t : saves) {
        const auto pos = [&](int32_t code) { return std::find(t.begin(), t.end(), code) - t.begin(); };
        EXPECT_GT(pos(B), pos(C));
    }
    const std::vector<int32_t> table = state.priority.SignPriority;
    ASSERT_TRUE(LoadSignPriority(state));
    EXPECT_EQ(state.priority.SignPriority, table);
    EXPECT_EQ(saves.back(), table);
    // A base run, then 1 + 2 + 3 + 4 comparisons.
    EXPECT_EQ(o.comparisons, 11);
}

// Before the first stock's trades the fast engine looks over every line twice,
// seconds on a whole market's millions: it tells how far, from 0 % on,
// and then how far the stocks' trades have come (a stop in either: the results
// tests' stop in every phase).
TEST_F(Optimisation, TheLooksBeforeTheTradesTellTheirProgress)
{
    top({A, B, C, D, E});
    const int32_t codes[] = {A, B, C, D, E};
    for (int n = 0; n < 300; ++n)
        sign(TradeSide::Buy, 1 + n % 12, state.dates.DateTexts[size_t(state.dates.DateCount - 100 + n % 90)], codes[n % 5]);
    // The percents told in each phase, by its words.
    std::map<QString, std::vector<int>> told;
    OptimisationOptions options;
    options.progress = [&](const QString &text) {
        told[text.section(QStringLiteral("… "), 0, 0)].push_back(text.section(QStringLiteral("… "), 1).chopped(1).toInt());
    };
    EXPECT_GT(optimise(QString::number(A), options).comparisons, 1);
    for (const QString &words : {kPreparingCandidateTrades, kComputingCandidateTrades}) {
        const std::vector<int> &percents = told[words];
        ASSERT_FALSE(percents.empty()) << qPrintable(words);
        EXPECT_EQ(percents.front(), 0) << qPrintable(words);
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()) &&
                    std::adjacent_find(percents.begin(), percents.end()) == percents.end())
            << qPrintable(words);
    }
    // Two looks at every line, a note at each: every percent from 0 to 99.
    EXPECT_EQ(told[kPreparingCandidateTrades].size(), 100u);
    // Twelve stocks: a note as each is taken.
    EXPECT_EQ(told[kComputingCandidateTrades].size(), 12u);
}

TEST_F(Optimisation, TheFileIsRewrittenAtMostOnceASecondAndHoldsTheAcceptedOrderAtTheEnd)
{
    // Twenty signs without trades: every one of the 190 exchanges stands. Each
    // comparison takes 0.15 s, the command 28.5 s.
    std::vector<int32_t> codes;
    for (int32_t code = A; code < A + 20; ++code)
        codes.push_back(code);
    top(codes);
    ticking.step = 150;
    state.host = &ticking;
    std::vector<qint64> times;
    OptimisationOptions options;
    options.clockMs = ticking.clock();
    options.saved = [&](const std::vector<int32_t> &) { times.push_back(ticking.ms); };
    const OptimisationOutcome o = optimise(QString::number(A), options);
    EXPECT_EQ(o.comparisons, 191);
    EXPECT_EQ(o.accepted, 190);
    // The settings line with the table, then at most once a second, then the end.
    EXPECT_EQ(o.writes, int(saves.size()));
    EXPECT_GE(o.writes, 20);
    EXPECT_LE(o.writes, 31);
    for (size_t n = 1; n + 1 < times.size(); ++n)
        EXPECT_GE(times[n] - times[n - 1], 1000) << n;
    const std::vector<int32_t> table = state.priority.SignPriority;
    EXPECT_EQ(at(20000), A + 19);
    EXPECT_EQ(saves.back(), table);
    ASSERT_TRUE(LoadSignPriority(state));
    EXPECT_EQ(state.priority.SignPriority, table);

    // The window closed after the 40th comparison, 0.6 s after the last write:
    // the file gets the order accepted since.
    FillDefaultSignPriority(state.priority);
    top(codes);
    saves.clear();
    times.clear();
    ticking.ms = 0;
    ticking.eventRuns = 0;
    ticking.stopAfterEvents = 40;
    const auto old = oldResults({QStringLiteral("MogibaibaiSort.CSV")});
    const OptimisationOutcome stopped = optimise(QString::number(A), options);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.comparisons, 40);
    EXPECT_EQ(stopped.memo.mid(stopped.memo.size() - 2), (QStringList{kOptimisationStopped, kOptimisationKept}));
    EXPECT_EQ(results(old), old);
    ASSERT_GE(saves.size(), 2u);
    EXPECT_NE(saves[saves.size() - 2], state.priority.SignPriority);
    EXPECT_EQ(saves.back(), state.priority.SignPriority);
    const std::vector<int32_t> accepted = state.priority.SignPriority;
    ASSERT_TRUE(LoadSignPriority(state));
    EXPECT_EQ(state.priority.SignPriority, accepted);
}

TEST_F(Optimisation, WhereThePassesStartAndEnd)
{
    struct Case {
        const char *what;
        std::function<void(Optimisation &)> prepare;
        QString start;
        int comparisons;
        std::vector<int32_t> top;  // positions 20,000 down
    };
    const Case cases[] = {
        // Not in the table: the base run at 20,000, then the sign at 19,999 climbs one place.
        {"unknown start", [](Optimisation &t) { t.top({A, B}); }, QStringLiteral("5"), 2, {B, A, 0}},
        // A sign moved into an empty position goes back after its run.
        {"empty slot",
         [](Optimisation &t) {
             t.top({0, A, B});
         },
         QString::number(A), 3, {0, B, A, 0}},
        // A run without trades ends at multiple 1: every exchange stands.
        {"no trades", [](Optimisation &t) { t.top({A, B, C}); }, QString::number(A), 4, {C, B, A, 0}},
    };
    for (const Case &c : cases) {
        FillDefaultSignPriority(state.priority);
        saves.clear();
        c.prepare(*this);
        const OptimisationOutcome o = optimise(c.start);
        EXPECT_EQ(o.comparisons, c.comparisons) << c.what;
        std::vector<int32_t> got;
        for (int p = 20000; p > 20000 - int(c.top.size()); --p)
            got.push_back(at(p));
        EXPECT_EQ(got, c.top) << c.what;
    }
}

TEST_F(Optimisation, AfterAResetThePassesStayInTheBuyBlock)
{
    FillDefaultSignPriority(state.priority);
    const std::vector<int32_t> before = state.priority.SignPriority;
    const int32_t startSign = at(10002);
    // The start sign's trade doubles; the sign below it, moved up, trades flat.
    doubling(6, QStringLiteral("20240105"), startSign);
    sign(TradeSide::Buy, 7, QStringLiteral("20240105"), at(10001));
    OptimisationOutcome o = optimise(QString::number(startSign));
    EXPECT_EQ(o.comparisons, 2);
    EXPECT_EQ(state.priority.SignPriority, before);
    // Started at 10,001: the base run only.
    o = optimise(QString::number(at(10001)));
    EXPECT_EQ(o.comparisons, 1);
    EXPECT_EQ(state.priority.SignPriority, before);
}

TEST_F(Optimisation, TheCommandAsksOpensTheDialogAndAddsTheTimes)
{
    top({A, B});
    CalcSettings &s = state.calcSettings;
    writeInputs();
    host.answers = {false};
    OptimisationOutcome o = RunPriorityOptimisationCommand(state, [] { FAIL() << "no dialog after No"; });
    EXPECT_TRUE(o.memo.isEmpty());
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("MogibaibaiSort.CSV"))));

    host.answers = {true};
    bool shown = false;
    o = RunPriorityOptimisationCommand(state, [&] { shown = s.ShowStartSign == 1 && s.SimRunMode == 0; });
    EXPECT_TRUE(shown);
    EXPECT_EQ(s.ShowStartSign, 0);
    EXPECT_FALSE(o.replaces);
    EXPECT_EQ(o.memo, (QStringList{QStringLiteral("9:30:15"), QStringLiteral("9:30:15")}));
    EXPECT_EQ(host.questions, (QStringList{kOptimisationQuestion, kOptimisationQuestion}));

    QFile::remove(VerificationListPath(state, TradeSide::Buy));
    host.answers = {true};
    o = RunPriorityOptimisationCommand(state, [&] { s.SimDialogResult = QStringLiteral("0"); });
    EXPECT_EQ(o.memo, QStringList{VerificationListPath(state, TradeSide::Buy) + QStringLiteral("がありません")});
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("MogibaibaiSort.CSV"))));

    writeInputs();
    host.answers = {true};
    s.StartSignText = QStringLiteral("x");
    EXPECT_THROW(RunPriorityOptimisationCommand(state, [&] { s.SimDialogResult = QStringLiteral("0"); }), PlatformError);
    EXPECT_EQ(at(20000), A);
}

// Passes that would compare nothing (the start position empty or below the buy
// block, and no sign below it to move up) say so before the list is opened, and
// what to do; nothing is written. An empty start position over a sign compares.
TEST_F(Optimisation, PassesThatWouldCompareNothingSaySoBeforeTheListIsOpened)
{
    const QString tableLine = QStringLiteral("優先順位表: ") + SignPriorityPath(state);
    const QString nothingWritten = QStringLiteral("結果ファイルは書き込んでいません。");
    const QStringList noBuySign{
        QStringLiteral("優先順位表の買いの順位にサインが一つもないため、最適化できません。"), tableLine,
        QStringLiteral("模擬売買メニューの「優先順位解除（買売）」で全サインを初めの順に並べるか、"),
        QStringLiteral("「優先順位買い(成功率順位)」で検証リストから順位を作ってから、もう一度実行してください。"),
        nothingWritten};
    const auto notABuySign = [&](const char *start) {
        return QStringList{
            QStringLiteral("開始買い指示 %1 は優先順位表の買いの順位のサインではないため、最適化できません。").arg(QLatin1String(start)),
            tableLine,
            QStringLiteral("もう一度実行し、開いた画面の「開始買い指示」に表の買いの順位のサイン（一番上は 10002）を入れてください。"),
            nothingWritten};
    };
    struct Case {
        const char *what;
        bool firstStart;
        std::vector<int32_t> top;
        const char *start;
        QStringList said;  // empty: the passes compare
    };
    const Case cases[] = {
        {"a first start", true, {}, "0", noBuySign},
        {"a first start, a sell sign", true, {}, "20500", noBuySign},
        {"two empty positions at the top", false, {0, 0, B, A}, "0", notABuySign("0")},
        {"a sell sign", false, {B, A}, "20500", notABuySign("20500")},
        {"an empty top over a sign", false, {0, B, A}, "0", {}},
    };
    const QString list = VerificationListPath(state, TradeSide::Buy);
    for (const Case &c : cases) {
        if (c.firstStart) {
            PutFirstStartTable(state);
        } else {
            FillDefaultSignPriority(state.priority);
            top(c.top);
            SaveSignPriority(state);
        }
        state.calcSettings.StartSignText = QLatin1String(c.start);
        writeInputs();
        const QByteArray table = ReadBytes(SignPriorityPath(state));
        const auto old = oldResults({QStringLiteral("MogibaibaiSort.CSV")});
        if (!c.said.isEmpty()) {
            // A folder in the list's place: a run that opened it would fail.
            QFile::remove(list);
            ASSERT_TRUE(QDir().mkdir(list)) << c.what;
        }
        const OptimisationOutcome o = RunPriorityOptimisation(state);
        if (c.said.isEmpty()) {
            EXPECT_GT(o.comparisons, 0) << c.what;
            continue;
        }
        EXPECT_EQ(o.memo, c.said) << c.what;
        EXPECT_EQ(o.comparisons, 0) << c.what;
        EXPECT_EQ(ReadBytes(SignPriorityPath(state)), table) << c.what;
        EXPECT_EQ(results(old), old) << c.what;
        QDir().rmdir(list);
    }

    // The command adds its two time lines after the words.
    PutFirstStartTable(state);
    writeInputs();
    const OptimisationOutcome o = RunPriorityOptimisationCommand(state, [&] {
        state.calcSettings.StartSignText = QStringLiteral("0");
        state.calcSettings.SimDialogResult = QStringLiteral("0");
    });
    EXPECT_EQ(o.memo, (noBuySign + QStringList{QStringLiteral("9:30:15"), QStringLiteral("9:30:15")}));
}

TEST_F(Optimisation, TheListIsRewrittenInPlace)
{
    top({A});
    sign(TradeSide::Buy, 5, QStringLiteral("20240105"), A);
    optimise(QString::number(A));
    const QStringList sorted = ReadCp932Lines(file(QStringLiteral("MogibaibaiSort.CSV")));
    ASSERT_EQ(sorted.size(), 3);
    EXPECT_EQ(sorted[0], QStringLiteral("sort"));
    EXPECT_TRUE(sorted[1].startsWith(QStringLiteral("0005,ABC7203,10001,20240105,")));
    EXPECT_EQ(sorted[2], QStringLiteral(",,,,,,,,,,,"));
}

namespace {

// A generated daily edition with a made-up buy list over a few signs.
struct GeneratedOptimisation : ::testing::Test {
    SampleDrive drive{SampleDrive::Options(8, 400)};
    ProgramState &state = drive.state;
    std::vector<int32_t> codes;
    // Each comparison takes 0.4 s, so both engines write after the same ones.
    TickingHost ticking;

    void SetUp() override
    {
        ticking.step = 400;
        state.host = &ticking;
        state.barKind.CalcMode = 1;
        ASSERT_TRUE(SelectBarKind(state));
        CalcOnCreate(state);
        state.priority.SignPriorityCount = 20000;
        state.priority.SignPrioritySplit = 10000;
        FillDefaultSignPriority(state.priority);
        const SampleBuyList list = MakeSampleBuyList(state, 200, 8, 3);
        codes = list.codes;
        PlaceAtTopOfBuyBlock(state, list.codes);
        WriteCp932Lines(VerificationListPath(state, TradeSide::Buy), list.lines);
        state.settings.StartDateText = state.dates.DateTexts.value(40);
        state.settings.TodayText = state.dates.DateTexts.value(state.dates.DateCount);
        state.calcSettings.SimFirstUse = 1;
    }

    // The exit settings of the dialog.
    struct Rule {
        int hold, profit, stop;
        const char *stopMode, *disposal;
    };
    void apply(const Rule &rule)
    {
        CalcSettings &s = state.calcSettings;
        s.HoldDays = rule.hold;
        s.ProfitPercent = rule.profit;
        s.StopPercent = rule.stop;
        s.StopMode = QString::fromLatin1(rule.stopMode);
        s.DisposalMode = QString::fromLatin1(rule.disposal);
    }

    struct Result {
        std::vector<std::vector<int32_t>> saves;
        QStringList memo;
        QByteArray file;
        int accepted = 0;
    };
    Result run(bool literal, const QString &start)
    {
        const std::vector<int32_t> table = state.priority.SignPriority;
        Result r;
        state.calcSettings.StartSignText = start;
        OptimisationOptions options;
        options.literal = literal;
        options.saved = [&](const std::vector<int32_t> &t) { r.saves.push_back(t); };
        options.clockMs = ticking.clock();
        ticking.ms = 0;
        const OptimisationOutcome o = RunPriorityOptimisation(state, options);
        r.memo = o.memo;
        r.accepted = o.accepted;
        QFile f(SignPriorityPath(state));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        r.file = f.readAll();
        state.priority.SignPriority = table;
        return r;
    }
};

}  // namespace

// On the list's codes alone at the top of the buy block, and on a full block (as
// after 優先順位解除) of 30 codes with the list's among them, where most
// exchanges move codes no line carries.
TEST_F(GeneratedOptimisation, FastComparisonsMatchPlainOnes)
{
    const Rule rules[] = {{1, 100, 100, "1", "2"}, {20, 5, 5, "1", "2"}, {1, 100, 100, "2", "2"}, {20, 5, 5, "2", "2"}};
    for (const bool full : {false, true}) {
        if (full) {
            state.priority.SignPriorityCount = 10030;
            SpreadInBuyBlock(state, codes, 3);
            ticking.step = 0;  // a few hundred comparisons a run: written at the first and the end
        }
        int accepted = 0;
        // Each plain comparison loads the bars of every trade: on the full block two
        // rules, from its top.
        for (const Rule &rule : full ? std::vector<Rule>(rules, rules + 2) : std::vector<Rule>(rules, rules + 4)) {
            apply(rule);
            for (const int32_t start : full ? std::vector<int32_t>{codes[0]} : std::vector<int32_t>{codes[0], codes[3]}) {
                const Result plain = run(true, QString::number(start));
                const Result fast = run(false, QString::number(start));
                EXPECT_EQ(fast.saves, plain.saves) << full << rule.hold << rule.stopMode << start;
                EXPECT_EQ(fast.memo, plain.memo) << full << rule.hold << rule.stopMode << start;
                EXPECT_EQ(fast.file, plain.file);
                EXPECT_EQ(fast.accepted, plain.accepted);
                accepted += plain.accepted;
            }
        }
        // The cases do move signs.
        EXPECT_GT(accepted, full ? 30 : 8 * 2) << full;
    }
}

namespace tilm {
void PrintTo(const WholeCapitalTrade &t, std::ostream *os)
{
    *os << "{entered " << t.entered << " traded " << t.traded << " buy " << t.buyPos << " " << t.entry << " exit "
        << t.exit << " row " << t.row << " sell " << t.sellPos << " last " << t.lastDate << "}";
}
}  // namespace tilm

TEST_F(GeneratedOptimisation, EachStockLoadedOnceGivesEveryLineItsOwnTrade)
{
    const CandidateList list = OptimisationList(state, ReadCp932Lines(VerificationListPath(state, TradeSide::Buy)));
    const auto fileOf = [&](int stock) {
        return BarFilePath(state, CurrentBarKind(state), state.registered.StockCodes[stock]);
    };
    // A damaged record halfway through one stock's file, which only some of its
    // lines' bars reach, and another stock's file cut short.
    const int damaged = list.lines[1].stock;
    int cut = damaged;
    for (int n = 2; cut == damaged; ++n)
        cut = list.lines[size_t(n)].stock;
    const int middle = state.dates.DateCount / 2;
    std::vector<TBarRecord> records = RecordsOf(fileOf(damaged));
    records[size_t(middle - 1)].Volume = std::numeric_limits<float>::quiet_NaN();
    WriteBarRecords(fileOf(damaged), records);
    records = RecordsOf(fileOf(cut));
    records.resize(size_t(middle + 60));
    WriteBarRecords(fileOf(cut), records);

    const Rule rules[] = {{1, 100, 100, "3", "2"}, {20, 5, 5, "1", "1"}, {125, 50, 30, "2", "2"}};
    for (const Rule &r : rules) {
        apply(r);
        ExitRule rule = ExitRuleOf(state);
        rule.holdDays = WholeCapitalHoldDays(state);
        // The per-line form: one load of 126 bars for every line.
        std::vector<WholeCapitalTrade> plain(size_t(list.count() - 1));
        CalcContext ctx;
        std::map<int, int> linesOf;
        int tradedDamaged = 0, untradedDamaged = 0, tradedCut = 0;
        for (int n = 1; n <= list.count() - 2; ++n) {
            const CandidateLine &line = list.lines[size_t(n)];
            if (line.volume <= 0 || !list.dated(n))
                continue;
            ++linesOf[line.stock];
            const WholeCapitalTrade t = ComputeWholeCapitalTrade(state, ctx, list, n, rule);
            plain[size_t(n)] = t;
            const bool inPeriod = t.entered && t.buyPos >= 40 && t.buyPos + rule.holdDays <= state.dates.DateCount;
            if (line.stock == damaged && inPeriod)
                (t.traded ? tradedDamaged : untradedDamaged)++;
            tradedCut += line.stock == cut && t.traded && t.buyPos > middle ? 1 : 0;
        }
        // The edition gives every stock many lines, and the damaged and cut files
        // make the cases that differ from one whole load.
        EXPECT_GE(linesOf.size(), 6u);
        for (const auto &[stock, count] : linesOf)
            EXPECT_GE(count, 10) << stock;
        EXPECT_GT(tradedDamaged, 0);
        EXPECT_GT(untradedDamaged, 0);
        EXPECT_GT(tradedCut, 0);
        for (const int threads : {1, 4})
            EXPECT_EQ(CandidateTrades(state, list, rule, threads), plain) << r.hold << " on " << threads;
        // Taken a few lines at a time, a stock's lines fall into several parts.
        EXPECT_EQ(CandidateTrades(state, list, rule, 4, {}, 37), plain) << r.hold << " 37 lines at a time";
    }
}
