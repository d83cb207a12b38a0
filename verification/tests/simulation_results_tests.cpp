// What every simulation and the optimisation leave on a generated edition, as one
// hash of the memo and the files each rewrites: the runs read, sort and write
// their lists block by block (and a window runs them on a thread of its own), and
// must leave the bytes the runs left when they read the list as one text, which
// these hashes were taken from. Then the list read block by block against the
// list read whole, with blocks of a few lines.
#include "calc/calc_driver.h"
#include "core/sign_priority.h"
#include "core/tests/qstring_printer.h"
#include "input/tests/sample_drive.h"
#include "platform/errors.h"
#include "platform/textfile.h"
#include "verification/calc_window.h"
#include "verification/high_win.h"
#include "verification/priority_optimisation.h"
#include "verification/ranking.h"
#include "verification/verification_run.h"
#include "verification/sample_buy_list.h"
#include "verification/simulation.h"
#include "verification/tests/simulation_setups.h"
#include "verification/whole_capital.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <tuple>

using namespace tilm;
using namespace tilm::testing;

// Outside an anonymous namespace: the tests derive from it, and a unity build
// would warn of a base of internal linkage.
struct SimulationResults : ::testing::Test {
    SampleDrive drive{SampleDrive::Options(12, 900)};
    ProgramState &state = drive.state;

    void SetUp() override
    {
        ASSERT_TRUE(SelectBarKind(state));
        CalcOnCreate(state);
        state.priority.SignPriorityCount = 20000;
        state.priority.SignPrioritySplit = 10000;
        FillDefaultSignPriority(state.priority);
        const SampleBuyList buy = MakeSampleBuyList(state, 3000, 40, 11);
        PlaceAtTopOfBuyBlock(state, buy.codes);
        WriteCp932Lines(VerificationListPath(state, TradeSide::Buy), buy.lines);
        WriteCp932Lines(VerificationListPath(state, TradeSide::Sell), MakeSampleBuyList(state, 2000, 40, 11).lines);
        state.settings.StartDateText = state.dates.DateTexts.value(60);
        state.settings.TodayText = state.dates.DateTexts.value(state.dates.DateCount - 5);
        CalcSettings &s = state.calcSettings;
        s.SimFirstUse = 1;
        s.HoldDays = 20;
        s.ProfitPercent = 5;
        s.StopPercent = 5;
        s.StopMode = QStringLiteral("1");
        s.DisposalMode = QStringLiteral("2");
        s.NthSign = 1;
        s.UsableSignLow = 10001;
        s.UsableSignHigh = 29999;
        s.SimPrincipal = 100;
        s.SimInvestment = 33;
        s.SimMarginOn = 1;
        s.AssetMultiple = 1;
    }

    QString file(const char *fixedPart) const
    {
        return state.folders.RootFolder + QStringLiteral("/TilmII1") + QString::fromLatin1(fixedPart);
    }

    // The memo's lines, then each file's bytes (empty for a missing one).
    QString hash(const QStringList &memo, const std::vector<const char *> &files) const
    {
        QCryptographicHash h(QCryptographicHash::Sha256);
        h.addData(memo.join(QLatin1Char('\n')).toUtf8());
        for (const char *name : files) {
            QFile f(file(name));
            h.addData(QByteArray(1, '\0'));
            if (f.open(QIODevice::ReadOnly))
                h.addData(f.readAll());
        }
        return QString::fromLatin1(h.result().toHex().left(16));
    }
};

TEST_F(SimulationResults, EveryRunLeavesTheBytesItLeftBefore)
{
    struct Case {
        const char *name;
        TradeSide side;
        SimModel model;
        const char *expected;
    };
    const Case simulations[] = {
        {"fixed buy", TradeSide::Buy, SimModel::FixedAmount, "18959531d0946962"},
        {"system buy", TradeSide::Buy, SimModel::System, "17229562266a0e81"},
        {"fixed sell", TradeSide::Sell, SimModel::FixedAmount, "63694cc5fc8a9e06"},
        {"system sell", TradeSide::Sell, SimModel::System, "a4ce812fa0fb01fd"},
    };
    for (const Case &c : simulations) {
        state.calcSettings.SimPostMode = c.model == SimModel::System ? 1 : 0;
        const SimulationOutcome o = RunSimulation(state, SimulationRequest{c.side, c.model});
        EXPECT_GT(o.trades, 20) << c.name;
        const bool buy = c.side == TradeSide::Buy;
        EXPECT_EQ(hash(o.memo, {buy ? "MogibaibaiSort.CSV" : "MogiUriSort.CSV", buy ? "MogiKekka.csv" : "MogiUriKekka.csv"}),
                  QString::fromLatin1(c.expected))
            << c.name;
    }

    ProposeWholeCapital(state.calcSettings);
    const WholeCapitalOutcome whole = RunWholeCapital(state);
    EXPECT_GT(whole.trades, 20);
    EXPECT_EQ(hash(whole.memo, {"MogibaibaiSort.CSV"}), QStringLiteral("f4f7b69bebabda22")) << "whole capital";

    state.calcSettings.StartSignText = QString::number(state.priority.SignPriority[size_t(state.priority.SignPriorityCount - 3)]);
    const OptimisationOutcome optimised = RunPriorityOptimisation(state);
    EXPECT_GT(optimised.accepted, 0);
    QFile table(SignPriorityPath(state));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    EXPECT_EQ(hash(optimised.memo + QStringList{QString::fromLatin1(table.readAll().toHex())}, {"MogibaibaiSort.CSV"}),
              QStringLiteral("62ee0338c7755de1"))
        << "optimisation";
    EXPECT_EQ(QDir(state.folders.RootFolder).entryList({QStringLiteral("*.tmp*")}), QStringList());
}

// A first start leaves a table whose only signs are the sell codes 20,001..20,999
// (its buy block empty). A buy list of a percent run over every sign from 10,001
// to 29,999 holds some of them, and with the usable signs 10001,29999 every buy
// run trades them, and the optimisation makes its base run: a run looks a sign up
// over the whole table. The hashes are those the runs left before a table
// without a buy sign was answered before the list was read (6d14a28, where this
// test gives them too).
TEST_F(SimulationResults, AFirstStartsTableTradesTheSellCodesOfABuyListOfEverySign)
{
    CalcSettings &s = state.calcSettings;
    s.SearchStart = 19830101;
    s.SearchEnd = 99999999;
    state.bounds.FilterMinClose = state.bounds.FilterMinVolume = 0;
    s.TradeSide = 1;
    s.SignLow = 10001;
    s.SignHigh = 29999;
    const std::optional<VerificationRequest> request = PercentRequest(state);
    ASSERT_TRUE(request);
    RunVerification(state, *request);
    PutFirstStartTable(state);
    const QByteArray table = BytesOf(SignPriorityPath(state));
    EXPECT_EQ(QCryptographicHash::hash(table, QCryptographicHash::Sha256).toHex().left(16), QByteArray("417d1c8f1a2bb240"));

    for (const SimModel model : {SimModel::FixedAmount, SimModel::System}) {
        s.SimPostMode = model == SimModel::System ? 1 : 0;
        const SimulationOutcome o = RunSimulation(state, SimulationRequest{TradeSide::Buy, model});
        EXPECT_GT(o.trades, 10);
        EXPECT_EQ(hash(o.memo, {"MogibaibaiSort.CSV", "MogiKekka.csv"}),
                  QString::fromLatin1(model == SimModel::System ? "1cba45220b7fcba7" : "5ee1226a214559af"));
    }
    ProposeWholeCapital(state.calcSettings);
    const WholeCapitalOutcome whole = RunWholeCapital(state);
    EXPECT_GT(whole.trades, 20);
    EXPECT_EQ(hash(whole.memo, {"MogibaibaiSort.CSV"}), QStringLiteral("9f50e9c7b1a807b5"));

    // From the dialog's start sign, the code at the top (0), the passes would
    // compare nothing (the pair compared last is 0 and 0 at first): the words,
    // and the sorted list as the whole-capital run left it; from the trend class
    // at the foot of the buy block, the base run.
    const QByteArray sorted = BytesOf(file("MogibaibaiSort.CSV"));
    s.StartSignText = QStringLiteral("0");
    const OptimisationOutcome nothing = RunPriorityOptimisation(state);
    EXPECT_EQ(nothing.comparisons, 0);
    EXPECT_EQ(nothing.memo.value(0), QStringLiteral("優先順位表の買いの順位にサインが一つもないため、最適化できません。"));
    EXPECT_EQ(BytesOf(file("MogibaibaiSort.CSV")), sorted);
    EXPECT_EQ(BytesOf(SignPriorityPath(state)), table);
    s.StartSignText = QStringLiteral("6");
    const OptimisationOutcome optimised = RunPriorityOptimisation(state);
    EXPECT_EQ(optimised.comparisons, 1);
    EXPECT_EQ(hash(optimised.memo + QStringList{QString::fromLatin1(BytesOf(SignPriorityPath(state)).toHex())},
                   {"MogibaibaiSort.CSV"}),
              QStringLiteral("d2ae5f7d5250dcf7"));
}

// After 優先順位解除 every position of the buy block holds a code, most of them no
// line's, so the passes go on through the whole block (a few hundred positions
// here, ten thousand in an edition) and most exchanges move signs no run can
// choose. The table, memo and list are those the runs left before such exchanges
// were told apart from the others.
//
// The hash was taken from the passes that still compared every exchange on a
// copy of the accepted run (the code before d39d855), and this test gives it
// again on 05276b5^, which also read the list as one text. What confirms it
// apart from that code: GeneratedOptimisation.FastComparisonsMatchPlainOnes runs
// a full block (of 30 codes) through plain comparisons, which walk the table and
// load the bars of every trade, and finds the same memo, priority file and
// accepted exchanges as the fast ones.
TEST_F(SimulationResults, TheOptimisationOverAFullBuyBlockLeavesTheBytesItLeftBefore)
{
    CalcSettings &s = state.calcSettings;
    ProposeWholeCapital(state.calcSettings);
    state.priority.SignPriorityCount = 10400;
    SpreadInBuyBlock(state, MakeSampleBuyList(state, 3000, 40, 11).codes, 9);
    s.StartSignText = QString::number(state.priority.SignPriority[size_t(state.priority.SignPriorityCount)]);
    const OptimisationOutcome optimised = RunPriorityOptimisation(state);
    EXPECT_GT(optimised.comparisons, 399 * 400 / 4);
    EXPECT_GT(optimised.accepted, 0);
    QFile table(SignPriorityPath(state));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    EXPECT_EQ(hash(optimised.memo + QStringList{QString::fromLatin1(table.readAll().toHex())}, {"MogibaibaiSort.CSV"}),
              QStringLiteral("562a525cf20edbc2"));
}

// A close in any phase of a run ends it there: nothing later is told, the run
// says it stopped, and every file is as it was. For the optimisation that holds
// in the step after its sorted list's write too (the sync, every line's trade),
// and for the whole-capital run in its walk, which says that it trades.
TEST_F(SimulationResults, AStopInAnyPhaseEndsTheRunThereWithEveryFileAsItWas)
{
    ProposeWholeCapital(state.calcSettings);
    state.calcSettings.StartSignText = QString::number(state.priority.SignPriority[size_t(state.priority.SignPriorityCount)]);
    SaveSignPriority(state);
    for (const char *name : {"MogibaibaiSort.CSV", "MogiKekka.csv"})
        WriteFileAtomically(file(name), QByteArray("old ") + name);
    const QString before = hash({}, {"MogibaibaiSort.CSV", "MogiKekka.csv"});
    const QByteArray table = BytesOf(SignPriorityPath(state));
    struct Case {
        const char *phase;
        bool optimise;
        bool whole = false;  // the whole-capital run, whose walk tells its progress
    };
    const Case cases[] = {
        {"検証リストを読んでいます", false},
        {"検証リストを並べ替えています", false},
        {"並べ替えたリストを書き込んでいます… 0％", false},
        {"並べ替えたリストを書き込んでいます… 100％", false},
        {"並べ替えたリストを書き込んでいます… 100％", true},
        {"並べ替えたリストをディスクに保存しています", false},
        {"並べ替えたリストをディスクに保存しています", true},
        {"候補の売買の準備をしています", true},
        {"候補の売買を計算しています", true},
        {"模擬売買をしています", false, true},
    };
    for (const Case &c : cases) {
        drive.host.requestStop(false);
        bool asked = false;
        QStringList later;
        const ProgressNote progress = [&](const QString &text) {
            if (asked) {
                later.append(text);
            } else if (text.startsWith(QString::fromUtf8(c.phase))) {
                asked = true;
                drive.host.requestStop();
            }
        };
        QStringList memo;
        if (c.optimise) {
            OptimisationOptions options;
            options.progress = progress;
            const OptimisationOutcome o = RunPriorityOptimisation(state, options);
            EXPECT_TRUE(o.stopped) << c.phase;
            EXPECT_EQ(o.comparisons, 0) << c.phase;
            memo = o.memo;
        } else if (c.whole) {
            SimulationOptions options;
            options.progress = progress;
            const WholeCapitalOutcome o = RunWholeCapital(state, options);
            EXPECT_TRUE(o.stopped) << c.phase;
            memo = o.memo;
        } else {
            SimulationOptions options;
            options.progress = progress;
            const SimulationOutcome o = RunSimulation(state, SimulationRequest{TradeSide::Buy, SimModel::FixedAmount}, options);
            EXPECT_TRUE(o.stopped) << c.phase;
            memo = o.memo;
        }
        EXPECT_TRUE(asked) << c.phase;
        EXPECT_EQ(later, QStringList()) << c.phase;
        EXPECT_EQ(memo, QStringList{c.optimise ? kOptimisationStopped : kSimulationStopped}) << c.phase;
        EXPECT_EQ(hash({}, {"MogibaibaiSort.CSV", "MogiKekka.csv"}), before) << c.phase;
        EXPECT_EQ(BytesOf(SignPriorityPath(state)), table) << c.phase;
        EXPECT_EQ(QDir(state.folders.RootFolder).entryList({QStringLiteral("*.tmp*")}), QStringList()) << c.phase;
    }
}

// The sorted list is written from the verification list's texts read back by
// place. Another program that rewrites the list in place after it was read (a
// copy over it, a shell's redirection) ends the run with the message that it
// changed, whether its lines grew, kept their size or only its times changed, and
// whether the rewrite comes before the sorted list is written or before the
// whole-capital walk, which reads a traded line's volume from the list: never a
// line of the new list or of bytes shifted under the old places, and the earlier
// sorted list stays. So does a list renamed over (a new verification): the run's
// list is no longer the edition's.
TEST_F(SimulationResults, AListRewrittenInPlaceDuringARunEndsItWithTheMessage)
{
    ProposeWholeCapital(state.calcSettings);
    const QString list = VerificationListPath(state, TradeSide::Buy);
    const QByteArray read = BytesOf(list);
    const QStringList lines = ReadCp932Lines(list);
    QStringList longer = lines, sameSize = lines;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        longer[n] = lines[n] + QLatin1Char(' ');
        sameSize[n] = lines[(n % (lines.size() - 1)) + 1].leftJustified(lines[n].size(), QLatin1Char(' '), true);
    }
    enum class Change { Longer, SameSize, Touched, RenamedOver };
    const auto change = [&](Change how) {
        if (how == Change::RenamedOver)
            return WriteCp932Lines(list, sameSize);
        if (how == Change::Touched) {
            QFile f(list);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
            return;
        }
        QFile f(list);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(EncodeCp932Lines(how == Change::Longer ? longer : sameSize).bytes);
    };
    struct Case {
        const char *what;
        Change how;
        bool whole;         // the whole-capital run, else the fixed-amount one
        const char *phase;  // the progress line the list is changed at
    };
    const Case cases[] = {
        {"lines one byte longer, after the read", Change::Longer, false, "検証リストを並べ替えています"},
        {"the same size, after the read", Change::SameSize, false, "検証リストを並べ替えています"},
        {"its times alone, after the read", Change::Touched, false, "検証リストを並べ替えています"},
        {"the same size, before the walk that reads volumes", Change::SameSize, true, "並べ替えたリストを書き込んでいます… 100％"},
        {"renamed over, after the read", Change::RenamedOver, false, "検証リストを並べ替えています"},
    };
    const QString changed = QStringLiteral("%1 が変更されたため読めません").arg(list);
    for (const Case &c : cases) {
        WriteFileAtomically(list, read);
        for (const char *name : {"MogibaibaiSort.CSV", "MogiKekka.csv"})
            WriteFileAtomically(file(name), QByteArray("old ") + name);
        const QString before = hash({}, {"MogibaibaiSort.CSV", "MogiKekka.csv"});
        bool asked = false;
        SimulationOptions options;
        options.progress = [&](const QString &text) {
            if (!asked && text.startsWith(QString::fromUtf8(c.phase))) {
                asked = true;
                change(c.how);
            }
        };
        QStringList memo;
        options.memo = [&memo](const QStringList &lines) { memo += lines; };
        QString error;
        try {
            if (c.whole)
                RunWholeCapital(state, options);
            else
                RunSimulation(state, SimulationRequest{TradeSide::Buy, SimModel::FixedAmount}, options);
        } catch (const PlatformError &e) {
            error = e.text();
        }
        EXPECT_TRUE(asked) << c.what;
        EXPECT_EQ(error, changed) << c.what;
        EXPECT_EQ(memo, QStringList()) << c.what;
        EXPECT_EQ(hash({}, {"MogibaibaiSort.CSV", "MogiKekka.csv"}), before) << c.what;
        EXPECT_EQ(QDir(state.folders.RootFolder).entryList({QStringLiteral("*.tmp*")}), QStringList()) << c.what;
    }
}

// The rankings, the priority commands and the high win-rate export read the list
// a block at a time on several threads: their memo and files are the bytes they
// were when the list was read as one text.
//
// The hash was taken when the list reading changed (e945785), and this test
// gives it again on 05276b5^, where these commands read the list whole with
// ReadCp932Lines and split no block: that reading, independent of the blocks,
// confirms it.
TEST_F(SimulationResults, TheRankingsThePriorityCommandsAndTheExportLeaveTheBytesTheyLeftBefore)
{
    // The lists of a percent run over every buy and every sell sign of the whole history.
    CalcSettings &s = state.calcSettings;
    s.SearchStart = 19830101;
    s.SearchEnd = 99999999;
    state.bounds.FilterMinClose = state.bounds.FilterMinVolume = 0;
    for (const TradeSide side : {TradeSide::Buy, TradeSide::Sell}) {
        s.TradeSide = side == TradeSide::Buy ? 1 : 2;
        s.SignLow = side == TradeSide::Buy ? 10001 : 20001;
        s.SignHigh = side == TradeSide::Buy ? 19999 : 29999;
        const std::optional<VerificationRequest> request = PercentRequest(state);
        ASSERT_TRUE(request);
        RunVerification(state, *request);
        ASSERT_GT(ReadCp932Lines(VerificationListPath(state, side)).size(), 100);
    }

    QCryptographicHash h(QCryptographicHash::Sha256);
    const auto add = [&](const QStringList &memo, const QString &path) {
        h.addData(memo.join(QLatin1Char('\n')).toUtf8());
        QFile f(path);
        h.addData(QByteArray(1, '\0'));
        if (f.open(QIODevice::ReadOnly))
            h.addData(f.readAll());
    };
    for (const TradeSide side : {TradeSide::Buy, TradeSide::Sell})
        add(RankingMemoLines(BuildRanking(state, side), kShownRankingLines), AsortPath(state));
    add(BuyPriorityFromRanking(state), SignPriorityPath(state));
    add(SellPriorityFromRanking(state), SignPriorityPath(state));

    state.folders.EditionName = QStringLiteral("VoskI");
    WriteFileAtomically(VerificationListPath(state, TradeSide::Buy), BytesOf(file("DaysMogibaibai")));
    const QString target = drive.dir.filePath(QStringLiteral("VoskIV/DaysData"));
    QDir().mkpath(target);
    const QStringList sent = ExportHighWin(state, QStringLiteral("60"), QStringLiteral("5"), QStringLiteral("VoskIV"), target);
    EXPECT_GT(sent.size(), 4);
    h.addData(sent.join(QLatin1Char('\n')).toUtf8());
    for (const QString &name : QDir(target).entryList(QDir::Files, QDir::Name))
        add({name}, target + QLatin1Char('/') + name);
    EXPECT_EQ(QString::fromLatin1(h.result().toHex().left(16)), QStringLiteral("07dd083bdf7525bf"));
}

// Blocks of a few hundred bytes cut lines anywhere, whichever line ends the file
// has (CR LF, LF, CR, or all three); a line longer than a block waits for the
// next. A damaged line is named by its number in the file.
TEST_F(SimulationResults, TheListReadInBlocksIsTheListReadWhole)
{
    const QString path = VerificationListPath(state, TradeSide::Buy);
    QStringList lines = ReadCp932Lines(path);
    lines.insert(5, QString());
    lines.insert(9, lines[8] + QString(400, QLatin1Char(' ')));
    const auto same = [&](const CandidateList &a, const CandidateList &b) {
        ASSERT_EQ(a.fileLines(), b.fileLines());
        for (int n = 0; n < a.count(); ++n) {
            const CandidateLine &x = a.lines[size_t(n)], &y = b.lines[size_t(n)];
            ASSERT_EQ(a.dateText(n), b.dateText(n));
            ASSERT_EQ(std::tie(x.stock, x.sign, x.close, x.volume, x.entry),
                      std::tie(y.stock, y.sign, y.close, y.volume, y.entry));
        }
    };
    const QByteArray crLf = EncodeCp932Lines(lines).bytes;
    QByteArray mixed = crLf;
    for (qsizetype at = mixed.indexOf("\r\n"), n = 0; at >= 0; at = mixed.indexOf("\r\n", at + 1), ++n) {
        if (n % 3 == 1)
            mixed.remove(at, 1);  // LF
        else if (n % 3 == 2)
            mixed.remove(at + 1, 1);  // CR
    }
    const QByteArray files[] = {crLf, QByteArray(crLf).replace("\r\n", "\n"), QByteArray(crLf).replace("\r\n", "\r"),
                                mixed};
    for (const QByteArray &bytes : files) {
        WriteFileAtomically(path, bytes);
        ASSERT_EQ(ReadCp932Lines(path), lines);
        for (const CandidateTieBreak tie : {CandidateTieBreak::Turnover, CandidateTieBreak::Volume}) {
            const CandidateList whole = BuildCandidateList(state, lines, TradeSide::Buy, tie);
            for (const qint64 block : {qint64(97), qint64(300), qint64(8) << 20})
                same(ReadCandidateList(state, path, TradeSide::Buy, tie, block), whole);
        }
    }

    lines[1700] = QStringLiteral("0001, garbage");
    WriteCp932Lines(path, lines);
    try {
        ReadCandidateList(state, path, TradeSide::Buy, CandidateTieBreak::Turnover, 300);
        FAIL();
    } catch (const PlatformError &e) {
        EXPECT_EQ(e.text(), DamagedListLineMessage(path, 1701, QStringLiteral("0001, garbage")));
    }
}
