// The calculation window's settings, the two verification dialogs and the percent
// and day-count runs on a hand-made market whose signs are pinned per stock and date.
#include "core/tests/qstring_printer.h"
#include "platform/errors.h"
#include "calc/calc_driver.h"
#include "chart/instruction_scan.h"
#include "core/helpers.h"
#include "core/price_limits.h"
#include "input/tests/sample_drive.h"
#include "verification/calc_window.h"
#include "verification/tests/hand_made_market.h"
#include "verification/tests/whole_history.h"
#include "verification/verification_dialogs.h"
#include "verification/verification_lines.h"
#include "verification/verification_run.h"
#include "platform/line_store.h"
#include "platform/tests/hang_guard.h"
#include "platform/tests/sync_watch.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <chrono>
#include <mutex>
#include <thread>

using namespace tilm;
using namespace tilm::testing;

namespace {

struct Verification : HandMadeMarket {
    VerificationOutcome run(VerificationKind kind, TradeSide side)
    {
        writeBars();
        VerificationRequest request;
        request.kind = kind;
        request.side = side;
        const std::optional<VerificationRequest> set =
            kind == VerificationKind::Percent ? PercentRequest(state) : DayCountRequest(state);
        EXPECT_TRUE(set.has_value());
        if (set)
            request = *set;
        return RunVerification(state, request);
    }
    VerificationOutcome runPercent(int side, const QString &range, int stock = 0)
    {
        CalcSettings &s = state.calcSettings;
        s.TradeSide = side;
        s.SignRangeText = range;
        const FieldArray f = SplitCsvFields(2, range);
        s.SignLow = f[1].toInt();
        s.SignHigh = f[2].isEmpty() ? s.SignLow : f[2].toInt();
        s.StockIndex = stock;
        return run(VerificationKind::Percent, side == 1 ? TradeSide::Buy : TradeSide::Sell);
    }
    // The day-count run's settings: one sign code, the side (1 buy, 2 sell) and SellDay.
    void dayCount(int32_t sign, int side, int sellDay)
    {
        CalcSettings &s = state.calcSettings;
        s.SignLow = sign;
        s.SignHigh = sign;
        s.TradeSide = side;
        s.SellDay = sellDay;
    }
    QStringList list(TradeSide side) const { return ReadCp932Lines(VerificationListPath(state, side)); }
    QStringList report(TradeSide side) const { return ReadCp932Lines(VerificationReportPath(state, side)); }
};

}  // namespace

TEST_F(Verification, OpeningResetsTheBoundsOfTheBarKindInForce)
{
    struct Case {
        int32_t mode;
        int32_t grace, judge;
    };
    for (const Case c : {Case{0, 5, 26}, Case{-1, 1, 24}, Case{1, 20, 123}, Case{2, 20, 123}, Case{3, 20, 123}}) {
        state.barKind.CalcMode = c.mode;
        state.calcSettings.SuccessPercent = 9;
        CalcOnCreate(state);
        EXPECT_EQ(state.bounds.VerifyGraceBars, c.grace) << c.mode;
        EXPECT_EQ(state.bounds.VerifyJudgeBars, c.judge) << c.mode;
        EXPECT_EQ(state.calcSettings.SuccessPercent, 5) << c.mode;
    }
    state.settings.ScanMinClose = 450;
    state.settings.ScanMinVolume = 2500;
    CalcOnCreate(state);
    EXPECT_EQ(state.bounds.FilterMinClose, 450);
    EXPECT_EQ(state.bounds.FilterMinVolume, 2500);
    EXPECT_EQ(state.calcSettings.SearchStart, 19830101);
    EXPECT_EQ(state.calcSettings.SearchEnd, 20240305);
}

TEST_F(Verification, ASecondPercentDialogProposesTheFirstsValuesAndReopeningTheDefaultRange)
{
    PercentDialogFields first = KenshoOnCreate(state);
    EXPECT_EQ(first.Edit[1], "10001,19200");
    EXPECT_EQ(first.Edit[8], "0,300");
    first.Edit[1] = QStringLiteral("20010,20500");
    KenshoEdit1Change(first);
    first.Edit[4] = QStringLiteral("20230601,20240105");
    first.Edit[8] = QStringLiteral("5000,500");
    ASSERT_TRUE(KenshoExecute(state, first));
    EXPECT_EQ(state.bounds.CloseUpper, 5000);
    EXPECT_EQ(state.bounds.VolumeUpper, 999999999);  // 0 is no bound

    const PercentDialogFields second = KenshoOnCreate(state);
    EXPECT_EQ(second.Edit[1], "20010,20500");
    EXPECT_EQ(second.Edit[2], "2");
    EXPECT_EQ(second.Edit[4], "20230601,20240105");
    EXPECT_EQ(second.Edit[8], "5000,500");
    EXPECT_EQ(second.Edit[11], "0,1000");
    EXPECT_EQ(state.settings.StartDateText, "20230601");

    CalcOnCreate(state);
    EXPECT_EQ(KenshoOnCreate(state).Edit[1], "10001,19200");
    EXPECT_EQ(state.calcSettings.SignLow, 20010);  // kept between openings
}

TEST_F(Verification, PercentDialogReadsShorthandsCodesAndTheHalfYear)
{
    clock.set(QDate(2024, 1, 15), QTime(10, 0));
    state.settings.SettingsToggle = QStringLiteral("1");
    PercentDialogFields f = KenshoOnCreate(state);
    EXPECT_TRUE(f.halfYear);
    EXPECT_EQ(state.calcSettings.SearchEnd, 20230715);
    EXPECT_EQ(HalfYearBefore(20240815), 20240215);

    KenshoRadioButton2Click(state, f);
    EXPECT_EQ(f.Edit[4], "19830101,20240229");
    KenshoRadioButton1Click(state, f);
    EXPECT_EQ(f.Edit[4], "19830101,20230715");

    f.Edit[12] = QStringLiteral("W");
    KenshoEdit12Change(f);
    EXPECT_EQ(f.Edit[5], "2");
    EXPECT_EQ(f.Edit[6], "26");
    f.Edit[12] = QStringLiteral("D1");
    f.Edit[1] = QStringLiteral("20000");
    f.Edit[7] = QStringLiteral("c7203");
    ASSERT_TRUE(KenshoExecute(state, f));
    EXPECT_EQ(state.calcSettings.SignLow, 20001);
    EXPECT_EQ(state.calcSettings.SignHigh, 29999);
    EXPECT_EQ(state.calcSettings.StockIndex, 5);
    EXPECT_EQ(state.settings.SettingsToggle, "1");

    f.Edit[1] = QStringLiteral("30000");
    f.Edit[7] = QStringLiteral("c0000");  // no such code: unchanged
    ASSERT_TRUE(KenshoExecute(state, f));
    EXPECT_EQ(state.calcSettings.SignLow, 10001);
    EXPECT_EQ(state.calcSettings.SignHigh, 29999);
    EXPECT_EQ(state.calcSettings.StockIndex, 5);
}

TEST_F(Verification, PercentDialogThatFailsOnAFieldRunsNothing)
{
    writeBars();
    PercentDialogFields f = KenshoOnCreate(state);
    f.Edit[12] = QStringLiteral("X");
    EXPECT_FALSE(KenshoExecute(state, f));
    EXPECT_EQ(f.Edit[12], "");
    f.Edit[12] = QStringLiteral("D1");
    f.Edit[3] = QStringLiteral("5");
    f.Edit[5] = QStringLiteral("abc");
    f.Edit[2] = QStringLiteral("2");
    EXPECT_THROW(KenshoExecute(state, f), PlatformError);
    EXPECT_EQ(state.calcSettings.TradeSide, 2);  // read before the failing field
    EXPECT_FALSE(f.answer.run);
    KenshoClose(state, f);
    EXPECT_EQ(state.calcSettings.SignLow, 0);
}

// A box left empty or holding no number is named by the caption beside it, in
// either dialog.
TEST_F(Verification, ABoxWithoutANumberIsNamedByItsCaption)
{
    writeBars();
    struct Case {
        bool dayCount;
        int edit;
        QString text;
        QString message;
    };
    const Case cases[] = {
        {false, 3, "", "「成功基準（％）」に数値が入力されていません"},
        {false, 8, ",", "「高値、安値」に数値が入力されていません"},
        {false, 4, "2024x,20250101", "「検索期間」の '2024x' は有効な数値ではありません"},
        // Last of the percent dialog: the sign box is kept as typed and proposed again.
        {false, 1, "　", "「判定・売買信号」に数値が入力されていません"},
        {true, 6, " ", "「売却日」に数値が入力されていません"},
        {true, 11, "0,abc", "「出来高大、小」の 'abc' は有効な数値ではありません"},
    };
    for (const Case &c : cases) {
        QString message;
        try {
            if (c.dayCount) {
                DayCountDialogFields f = Kensho2OnCreate(state);
                f.Edit[size_t(c.edit)] = c.text;
                Kensho2Execute(state, f);
            } else {
                PercentDialogFields f = KenshoOnCreate(state);
                f.Edit[size_t(c.edit)] = c.text;
                KenshoExecute(state, f);
            }
        } catch (const PlatformError &e) {
            message = e.text();
        }
        EXPECT_EQ(message, c.message) << c.edit << " " << c.text.toStdString();
    }
}

TEST_F(Verification, BuyLineAndReportOfOneSign)
{
    pinned[{5, "20240104"}] = 10010;
    bar(5, "20240104").Volume = 1234.56789f;
    SetPrices(bar(5, "20240105"), 1000, 1050, 1000, 1000);
    const VerificationOutcome out = runPercent(1, QStringLiteral("10001,19200"));

    const QString line = "0005, ABC7203,           10010, 20240104, 1000,   1234,    1000,   20240105, 1050,   1.050, 1";
    EXPECT_EQ(list(TradeSide::Buy), (QStringList{"NonSort", line}));
    EXPECT_EQ(report(TradeSide::Buy),
              (QStringList{"買い判定検証結果D1-10001,19200", line, "D1 判定数1  売買数1   成功数1",
                           "総平均1.05 成功率100％ 平均日数1"}));
    EXPECT_EQ(out.memo->lines(), report(TradeSide::Buy) + QStringList{"93015→93015"});
    EXPECT_TRUE(out.skipped.isEmpty());

    const std::optional<VerificationEntry> e = ReadVerificationLine(line);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->stock, 5);
    EXPECT_EQ(e->nameCode, "ABC7203");
    EXPECT_EQ(e->volume, 1234);
    EXPECT_EQ(e->exitDate, "20240105");
    EXPECT_DOUBLE_EQ(e->ratio, 1.05);
    EXPECT_EQ(e->bars, 1);
}

// The saved report of a side shown in the memo; a side without one names the
// command that makes it, as a missing list does, and the memo keeps its lines.
TEST_F(Verification, TheSavedReportIsShownAndAMissingOneNamesItsCommand)
{
    pinned[{5, "20240104"}] = 10010;
    runPercent(1, QStringLiteral("10001,19200"));
    LineStore memo;
    ASSERT_TRUE(ShowSavedReport(state, TradeSide::Buy, memo));
    EXPECT_EQ(memo.lines(), report(TradeSide::Buy));
    try {
        ShowSavedReport(state, TradeSide::Sell, memo);
        ADD_FAILURE() << "no error";
    } catch (const PlatformError &e) {
        EXPECT_EQ(e.text(), NotFoundMessage(VerificationReportPath(state, TradeSide::Sell)) +
                                "\n検証結果は「検証」の「パーセント」を実行すると作られます。");
    }
    EXPECT_EQ(memo.lines(), report(TradeSide::Buy));
}

TEST_F(Verification, SellLineOfALongNameAndTheClockLineEndingTheReport)
{
    pinned[{12, "20240104"}] = 20010;
    bar(12, "20240104").Volume = 500;
    SetPrices(bar(12, "20240105"), 1000, 1000, 950, 1000);
    state.bounds.FilterMinVolume = 100;
    const VerificationOutcome out = runPercent(2, QStringLiteral("20001,29999"));

    const QString line =
        "0012, ＡＢＣＤＥＦＧＨＩ9984,20010, 20240104,  1000,    500,     1000,    20240105, 950,     0.950, 1";
    EXPECT_EQ(list(TradeSide::Sell), (QStringList{"NonSort", line}));
    const QStringList r = report(TradeSide::Sell);
    EXPECT_EQ(r.value(1), line);
    EXPECT_EQ(r.last(), "93015→93015");
    EXPECT_EQ(out.memo->lines(), r);
}

TEST_F(Verification, EntriesThatAreNoTrades)
{
    state.calcSettings.PriceMode = 1;
    // Opens above the close and never trades down to it: not entered.
    pinned[{1, "20240104"}] = 10010;
    SetPrices(bar(1, "20240105"), 1010, 1020, 1005, 1010);
    // Too few bars after the entry to be judged.
    pinned[{2, "20240226"}] = 10010;
    // An index series is entered and reaches its target, but never counts.
    pinned[{13, "20240104"}] = 10010;
    SetPrices(bar(13, "20240105"), 1000, 1100, 990, 1000);
    const VerificationOutcome out = runPercent(1, QStringLiteral("10001,19200"));

    const QStringList l = list(TradeSide::Buy);
    ASSERT_EQ(l.size(), 4);
    EXPECT_TRUE(l[1].startsWith("0001,")) << qPrintable(l[1]);
    EXPECT_TRUE(l[1].endsWith("1000,    0,      11111111, 0,      0.000, 0")) << qPrintable(l[1]);
    EXPECT_TRUE(l[2].contains("1000,   11111111, 0,      0.000, 0")) << qPrintable(l[2]);
    EXPECT_TRUE(l[3].startsWith("0013,")) << qPrintable(l[3]);
    EXPECT_TRUE(l[3].endsWith("20240105, 1100,   1.100, 1")) << qPrintable(l[3]);
    EXPECT_EQ(report(TradeSide::Buy).last(), "該当無し");
    EXPECT_EQ(out.memo->lines().mid(out.memo->lines().size() - 2), (QStringList{"該当無し", "93015→93015"}));
}

TEST_F(Verification, ASignOnTheTrialBarCountsAsTodayAndShowsItsDate)
{
    DateList &d = state.dates;
    d.DateTexts[d.DateCount] = QStringLiteral("nissoku");
    d.LastRealDay = d.DateCount - 1;
    for (auto &b : bars)
        b.second.back().DateTag = 300000001;
    pinned[{1, "nissoku"}] = 10010;
    runPercent(1, QStringLiteral("10001,19200"));
    const QStringList l = list(TradeSide::Buy);
    ASSERT_EQ(l.size(), 2);
    EXPECT_TRUE(l[1].contains("10010, nissoku, 1000,")) << qPrintable(l[1]);
    EXPECT_TRUE(l[1].endsWith("11111111, 0,      0.000, 0")) << qPrintable(l[1]);

    // A period that ends before today leaves it out.
    state.calcSettings.SearchEnd = 20240304;
    runPercent(1, QStringLiteral("10001,19200"));
    EXPECT_EQ(list(TradeSide::Buy), QStringList{"NonSort"});
}

TEST_F(Verification, APeriodThatIsEmptyWritesNothing)
{
    writeBars();
    state.calcSettings.SearchStart = 20240105;
    state.calcSettings.SearchEnd = 20240105;
    EXPECT_FALSE(PercentRequest(state));
    EXPECT_EQ(host.messages, QStringList{"入力データにミスがあります。"});
    EXPECT_FALSE(QFile::exists(VerificationListPath(state, TradeSide::Buy)));
    EXPECT_FALSE(DayCountRequest(state));
    EXPECT_EQ(host.messages.size(), 1);  // the day count ends silently

    // The period's positions: the last at or before the start, the first at or after the end.
    const PeriodPositions p = FindPeriod(state.dates, 20240106, 20240110);
    EXPECT_EQ(state.dates.DateTexts[p.b], "20240105");
    EXPECT_EQ(state.dates.DateTexts[p.c], "20240110");
}

TEST_F(Verification, DayCountDialogShorthandStaysOpenAndClosingRunsIt)
{
    DayCountDialogFields f = Kensho2OnCreate(state);
    EXPECT_EQ(f.Edit[1], "1000");
    f.Edit[1] = QStringLiteral("100");
    EXPECT_EQ(Kensho2Execute(state, f), DayCountExecute::StayOpen);
    EXPECT_EQ(f.Edit[1], "");
    EXPECT_EQ(state.calcSettings.SignLow, 1001);
    EXPECT_EQ(state.calcSettings.SignHigh, 1999);
    Kensho2Close(state, f);
    EXPECT_TRUE(f.answer.run);
    EXPECT_EQ(state.calcSettings.SignLow, 1001);

    f.Edit[1] = QStringLiteral("6");
    EXPECT_EQ(Kensho2Execute(state, f), DayCountExecute::Close);
    EXPECT_EQ(state.calcSettings.SignLow, 6);
    EXPECT_EQ(state.calcSettings.SignHigh, 6);

    state.barKind.CalcMode = 0;
    state.calcSettings.TradeSide = 2;
    state.calcSettings.SellDay = 4;
    const DayCountDialogFields weekly = Kensho2OnCreate(state);
    EXPECT_EQ(weekly.Edit[5], "W");
    EXPECT_EQ(weekly.Edit[2], "1");
    EXPECT_EQ(weekly.Edit[6], "1");
    EXPECT_EQ(state.bounds.VerifyGraceBars, 5);
    EXPECT_EQ(state.bounds.VerifyJudgeBars, 26);

    DayCountDialogFields unconfirmed = Kensho2OnCreate(state);
    Kensho2Close(state, unconfirmed);
    EXPECT_EQ(state.calcSettings.SignLow, 0);
}

TEST_F(Verification, DayCountExitsAtTheOpenSellDayBarsAfterTheEntry)
{
    CalcSettings &s = state.calcSettings;
    dayCount(6, 1, 1);
    // Exit at exactly the rounded-up target: Trunc(1000 x 1.05 + 0.99) = 1050.
    pinned[{3, "20240104"}] = 6;
    SetPrices(bar(3, "20240108"), 1050, 1050, 1050, 1050);
    // One below the target: a trade, no success.
    pinned[{4, "20240104"}] = 6;
    SetPrices(bar(4, "20240108"), 1049, 1049, 1049, 1049);
    const VerificationOutcome out = run(VerificationKind::DayCount, TradeSide::Buy);

    const QStringList l = list(TradeSide::Buy);
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0], "NonSort");
    EXPECT_TRUE(l[1].endsWith("1000,   20240108, 1050,   1.050, 1")) << qPrintable(l[1]);
    EXPECT_TRUE(l[2].endsWith("1000,   20240108, 1049,   1.049, 1")) << qPrintable(l[2]);
    EXPECT_EQ(out.memo->lines()[0], "買い判定検証結果(日数)");
    EXPECT_EQ(out.memo->lines().mid(3), (QStringList{"D1 判定数2  売買数2   成功数1", "総平均1.049 成功率50％ 平均日数1",
                                             "93015→93015"}));
    EXPECT_FALSE(QFile::exists(VerificationReportPath(state, TradeSide::Buy)));

    // An exit bar beyond the window: no exit, but a trade.
    pinned.clear();
    pinned[{6, "20240226"}] = 6;
    s.SellDay = 5;
    const VerificationOutcome beyond = run(VerificationKind::DayCount, TradeSide::Buy);
    const QStringList b = list(TradeSide::Buy);
    ASSERT_EQ(b.size(), 2);
    EXPECT_TRUE(b[1].endsWith("1000,    1000,   , 0,      0.000, 0")) << qPrintable(b[1]);
    EXPECT_EQ(beyond.memo->lines().value(2), "D1 判定数1  売買数1   成功数0");
}

TEST_F(Verification, DayCountMeanRatioIsTakenOverEveryExit)
{
    dayCount(6, 1, 1);
    // Exits at 0.9, 0.95 and 1.10 of the entry; only the last reaches 5 %.
    const int32_t exits[] = {900, 950, 1100};
    for (int i = 0; i < 3; ++i) {
        pinned[{1 + i, "20240104"}] = 6;
        SetPrices(bar(1 + i, "20240108"), exits[i], exits[i], exits[i], exits[i]);
    }
    const VerificationOutcome out = run(VerificationKind::DayCount, TradeSide::Buy);
    EXPECT_EQ(out.memo->lines().mid(4), (QStringList{"D1 判定数3  売買数3   成功数1", "総平均0.983 成功率33.3％ 平均日数1",
                                             "93015→93015"}));
}

TEST_F(Verification, DayCountExaminesThePeriodFromItsFirstDay)
{
    CalcSettings &s = state.calcSettings;
    dayCount(6, 1, 1);
    const QStringList &dates = state.dates.DateTexts;
    const int first = 200;
    s.SearchStart = dates[first].toInt();
    s.SearchEnd = dates[first + 30].toInt();
    pinned[{1, dates[first - 1]}] = 6;  // the day before the period
    pinned[{2, dates[first]}] = 6;
    pinned[{3, dates[first + 14]}] = 6;
    SetPrices(bar(2, dates[first + 2]), 1100, 1100, 1100, 1100);
    const VerificationOutcome out = run(VerificationKind::DayCount, TradeSide::Buy);

    const QStringList l = list(TradeSide::Buy);
    ASSERT_EQ(l.size(), 3);
    EXPECT_TRUE(l[1].startsWith("0002,")) << qPrintable(l[1]);
    EXPECT_TRUE(l[1].endsWith(dates[first + 2] + ", 1100,   1.100, 1")) << qPrintable(l[1]);
    EXPECT_TRUE(l[2].startsWith("0003,")) << qPrintable(l[2]);
    EXPECT_EQ(out.memo->lines().value(3), "D1 判定数2  売買数2   成功数1");
}

TEST_F(Verification, DayCountSellSucceedsAtARatioOfExactlyTheThreshold)
{
    CalcSettings &s = state.calcSettings;
    dayCount(9, 2, 2);
    s.PriceMode = 1;
    pinned[{7, "20240104"}] = 9;
    for (auto &b : bars)
        for (TBarRecord &r : b.second)
            SetPrices(r, 10000, 10000, 10000, 10000);
    SetPrices(bar(7, "20240109"), 9501, 9501, 9501, 9501);
    const VerificationOutcome out = run(VerificationKind::DayCount, TradeSide::Sell);

    const QStringList l = list(TradeSide::Sell);
    ASSERT_EQ(l.size(), 2);
    EXPECT_TRUE(l[1].endsWith("10000,   20240109, 9501,    0.950, 2")) << qPrintable(l[1]);
    EXPECT_EQ(out.memo->lines().value(2), "D1 判定数1  売買数1   成功数1");
}

// A market long enough for a period that ends more than 140 bars before the data.
struct LongVerification : Verification {
    LongVerification() { firstDay = QDate(2022, 3, 1); }
};

TEST_F(LongVerification, ABuySignOnThePeriodsLastDayIsEnteredAndJudged)
{
    const QStringList &dates = state.dates.DateTexts;
    const int last = state.dates.DateCount - 150;
    state.calcSettings.SearchStart = dates[last - 20].toInt();
    state.calcSettings.SearchEnd = dates[last].toInt();
    pinned[{1, dates[last]}] = 10010;
    bar(1, dates[last + 3]).High = 1050;
    runPercent(1, QStringLiteral("10001,19200"));

    const QStringList l = list(TradeSide::Buy);
    ASSERT_EQ(l.size(), 2);
    EXPECT_TRUE(l[1].contains(dates[last] + ", 1000,")) << qPrintable(l[1]);
    EXPECT_TRUE(l[1].endsWith("1000,   " + dates[last + 3] + ", 1050,   1.050, 3")) << qPrintable(l[1]);
    EXPECT_EQ(report(TradeSide::Buy).value(2), "D1 判定数1  売買数1   成功数1");
}

TEST_F(Verification, AStoppedRunWritesNoFileAndSaysSo)
{
    pinned[{1, "20240104"}] = 10010;
    host.stopAfterEvents = 2;
    const VerificationOutcome out = runPercent(1, QStringLiteral("10001,19200"));
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(out.memo->lines().last(), kVerificationStopped);
    EXPECT_FALSE(QFile::exists(VerificationListPath(state, TradeSide::Buy)));
    EXPECT_FALSE(QFile::exists(VerificationReportPath(state, TradeSide::Buy)));
}

TEST_F(Verification, ADamagedListIsRefusedWithItsLine)
{
    const QString good = "0005, ABC7203,           10010, 20240104, 1000,   1234,    1000,   20240105, 1050,   1.050, 1";
    const QString listPath = path(QStringLiteral("damaged"));
    WriteCp932Lines(listPath, {"NonSort", good, "0005, ABC7203, 10010"});
    try {
        ReadVerificationList(listPath);
        FAIL() << "a damaged line was read";
    } catch (const PlatformError &e) {
        EXPECT_EQ(e.text(), DamagedLineMessage(listPath, 3, QStringLiteral("0005, ABC7203, 10010")));
    }
    EXPECT_FALSE(ReadVerificationLine("0005, ABC7203, x, 20240104, 1000, 1234, 1000, , 0, 0.000, 0"));
    EXPECT_FALSE(ReadVerificationLine(""));
    WriteCp932Lines(listPath, {"NonSort", good});
    EXPECT_EQ(ReadVerificationList(listPath).size(), 1u);
}

// A list read a piece at a time gives every line once and in order, lines that
// cross a piece's or a block's end and one longer than a piece among them.
TEST_F(Verification, AListReadAPieceAtATimeGivesEveryLineOnce)
{
    const QString listPath = path(QStringLiteral("pieces"));
    QStringList lines{"NonSort"};
    for (int i = 0; i < 30000; ++i)
        lines << QStringLiteral("%1, 銘柄%2,          10010, 20240104, %3").arg(i % 9000 + 1, 4, 10, QChar('0')).arg(i).arg(i * 7);
    lines[12000] = QString(700000, QLatin1Char('x'));  // longer than a piece
    WriteCp932Lines(listPath, lines);
    for (int threads : {1, 3}) {
        QStringList read;
        ForEachListLine(
            host, listPath, {},
            [&](const QString &line, const std::optional<VerificationEntry> &, qsizetype n) {
                EXPECT_EQ(n, read.size());
                read << line;
            },
            ListReading(qint64(1) << 20, threads));
        EXPECT_EQ(read, lines) << threads << " threads";
    }
}

// A stop at the start of a list's reading begins no piece after it: each worker
// finishes at most the piece it had begun (its stop read just before the stop
// came), whatever the machine's load. Without the stop, each would read its
// block of 32 pieces first.
TEST_F(Verification, AStopAtTheStartOfAListsReadingBeginsNoPieceAfterIt)
{
    const QString listPath = path(QStringLiteral("long"));
    const QByteArray line = EncodeCp932(QStringLiteral("0005, 銘柄ABC7203,          10010, 20240104, 1000,   1234,    1000,   "
                                                       "20240105, 1050,   1.050, 1\r\n"));
    {
        QFile f(listPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("NonSort\r\n" + line.repeated(340000));  // some 34 MB: two blocks of 16 MB and a short one
    }
    for (int threads : {1, 2, 3}) {
        host.requestStop(false);
        std::mutex mutex;
        int begun = 0;
        ListReading reading(16 << 20, threads);
        // The first piece begun sets the stop, as a close in the first moments would.
        reading.pieceBegins = [&] {
            std::lock_guard lock(mutex);
            if (++begun == 1)
                host.requestStop();
        };
        qsizetype taken = 0;
        EXPECT_THROW(ForEachListLine(
                         host, listPath, {},
                         [&](const QString &, const std::optional<VerificationEntry> &, qsizetype) { ++taken; }, reading),
                     RunStopped);
        EXPECT_GE(begun, 1);
        EXPECT_LE(begun, threads) << threads << " threads";
        EXPECT_EQ(taken, 0);
    }
    host.requestStop(false);
}

namespace {

// A generated edition's weekly bars and their own signs, verified over the whole
// history: buy and sell lists, the report and the memo must not depend on how
// many stocks are worked at once.
struct WholeHistory : ::testing::Test {
    SampleDrive drive{WeeklyHistoryOptions(24, 1500)};
    ProgramState &state = drive.state;

    void SetUp() override { SetWholeHistoryVerification(state); }

    struct Files {
        VerificationOutcome outcome;
        QByteArray list, report;
    };
    Files run(int side, int threads)
    {
        state.calcSettings.TradeSide = side;
        const std::optional<VerificationRequest> request = PercentRequest(state);
        EXPECT_TRUE(request);
        VerificationOptions options;
        options.threads = threads;
        Files f;
        f.outcome = RunVerification(state, *request, options);
        f.list = BytesOf(VerificationListPath(state, request->side));
        f.report = BytesOf(VerificationReportPath(state, request->side));
        return f;
    }
};

}  // namespace

TEST_F(WholeHistory, OneThreadAndFourWriteTheSameFilesAndMemo)
{
    for (int side : {1, 2}) {
        const Files serial = run(side, 1);
        const Files parallel = run(side, 4);
        EXPECT_GT(serial.outcome.memo->lines().size(), 20) << side;  // the weekly rules give signs to verify
        EXPECT_EQ(serial.outcome.memo->lines(), parallel.outcome.memo->lines()) << side;
        EXPECT_EQ(serial.list, parallel.list) << side;
        EXPECT_EQ(serial.report, parallel.report) << side;
    }
}

// The list and the report hold the bytes the run wrote when it joined each file
// into one text at its end: the SHA-256 of that run's files on this edition
// (percent buy and sell, the day count over every sign).
TEST_F(WholeHistory, FilesAreTheBytesTheWholeTextWriterWrote)
{
    const auto sha = [](const QByteArray &bytes) {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
    };
    const Files buy = run(1, 4);
    EXPECT_GT(buy.list.size(), 10000);
    EXPECT_EQ(sha(buy.list), "f812b0b8df7fb5f89255eb712869d389ecb2e6be0d9827c15d859678e70bcdbd");
    EXPECT_EQ(sha(buy.report), "cb8c5c972c35cb70e3bf8fc137286f041b0dfb087a2fb83836fa124105ea917c");
    const Files sell = run(2, 4);
    EXPECT_EQ(sha(sell.list), "4be9381555964ea04c05e873143234c5fdd097cb5c9156a3ec5117322661bb2d");
    EXPECT_EQ(sha(sell.report), "75e0f6f97b955c3052a0e3d2bce58e9e363a1f45397a08055ac03169487638fd");
    state.calcSettings.TradeSide = 1;
    state.calcSettings.SignLow = 1;
    const std::optional<VerificationRequest> dayCount = DayCountRequest(state);
    ASSERT_TRUE(dayCount);
    RunVerification(state, *dayCount);
    EXPECT_EQ(sha(BytesOf(VerificationListPath(state, TradeSide::Buy))), "2538bf3b77a776cfcb3c57a4ffe27e0e1e5db062f2f3ee9226319c38b8e65dcb");
}

// Stopped once every stock is done, while the files go to the disk: the old
// list and report stay as they were, no temporary is left beside them, and the
// memo shows every line and says that nothing was written. The writer's sync
// may end before the stop is seen or long after the run has ended (it is then
// left to end alone and removes the temporaries itself): the same either way.
TEST_F(WholeHistory, AStopWhileTheFilesAreWrittenLeavesTheOldFiles)
{
    const Files done = run(1, 1);
    const QString list = VerificationListPath(state, TradeSide::Buy), report = VerificationReportPath(state, TradeSide::Buy);
    const QString folder = state.folders.RootFolder;
    const auto temporaries = [&] { return QDir(folder).entryList({QStringLiteral("*.tmp*")}, QDir::Files); };
    for (const bool held : {false, true}) {
        WriteCp932Lines(list, {"NonSort", "old"});
        WriteCp932Lines(report, {"old report"});
        const QByteArray oldList = BytesOf(list), oldReport = BytesOf(report);
        SyncWatch watch;
        Files stopped;
        {
            FileWriteProbe probe = watch.probe(-1, {}, 0);
            if (held) {
                // The sync of the run's files waits until the run has ended (the
                // settings the run saves first, on this thread, go on at once).
                probe.fsync = [&watch, list, report](const QString &path) {
                    if (path == list || path == report)
                        watch.waitReleased();
                    return 0;
                };
            }
            const SyncProbed probed(std::move(probe));
            // One thread: events run once after each stock, then while the files
            // are synced, first before the writer is asked whether it is done.
            drive.host.requestStop(false);
            drive.host.stopAfterEvents = drive.host.eventRuns + state.registered.StockCount + 1;
            stopped = run(1, 1);
            watch.release();
            // The writer's thread, left to end alone, removes them as it ends.
            const auto guard = std::chrono::steady_clock::now() + kHangGuard;
            while (!temporaries().isEmpty() && std::chrono::steady_clock::now() < guard)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(stopped.outcome.stopped) << held;
        EXPECT_EQ(stopped.list, oldList) << held;
        EXPECT_EQ(stopped.report, oldReport) << held;
        // The heading and every line: as many as the list has with its NonSort.
        const qsizetype shown = SplitLines(DecodeCp932(done.list)).size();
        EXPECT_EQ(stopped.outcome.memo->lines(), done.outcome.memo->lines().mid(0, shown) + QStringList{kVerificationStopped})
            << held;
        EXPECT_TRUE(temporaries().isEmpty()) << temporaries().join(' ').toStdString();
        EXPECT_EQ(BytesOf(list), oldList) << held;
    }
    drive.host.stopAfterEvents = 0;
}

TEST_F(WholeHistory, AStockWithAShortBarFileIsNamedAndNothingStandsUnderItsNumber)
{
    const QString code = state.registered.StockCodes[3];
    QFile file(drive.file(code));
    ASSERT_TRUE(file.resize(36 * 100));
    const Files f = run(1, 4);
    EXPECT_EQ(f.outcome.skipped, QStringList{"3:" + code});
    EXPECT_EQ(drive.host.messages.last(), SkippedStocksMessage(f.outcome.skipped));
    for (const QString &line : f.outcome.memo->lines())
        EXPECT_FALSE(line.startsWith("0003,")) << qPrintable(line);
}
