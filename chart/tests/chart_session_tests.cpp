// The chart window's work without its widgets, on a generated edition: stocks,
// days and bar kinds, the day editor, trend lines, the lists it shows.
#include "core/bar_record.h"
#include "chart/chart_session.h"
#include "chart/named_quantities.h"
#include "core/sign_priority.h"
#include "core/helpers.h"
#include "chart/tests/chart_drive.h"
#include "platform/errors.h"
#include "platform/textfile.h"

#include <QtEndian>
#include <functional>
#include "core/tests/qstring_printer.h"

#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::testing;

namespace {

// The message a refused step ends with; empty when it was not refused.
QString Refusal(const std::function<void()> &step)
{
    try {
        step();
    } catch (const PlatformError &e) {
        return e.text();
    }
    return QString();
}

struct ChartSessionTest : ::testing::Test {
    ChartDrive drive;
    ProgramState &state = drive.state;
    ChartSession session{drive.state};

    void SetUp() override
    {
        session.create(779);
        session.activate();
    }
    int stock() const { return state.calc.CurStockIdx; }
    int count() const { return state.registered.StockCount; }
    QString dailyFile(int i) const { return QStringLiteral("DaysData/A%1.rnd").arg(state.registered.StockCodes[i]); }
    static int32_t word(const QByteArray &record, int w) { return qFromLittleEndian<int32_t>(record.constData() + 4 * w); }
};

}  // namespace

TEST_F(ChartSessionTest, OpensOnTheAverageAtTheLatestDay)
{
    EXPECT_EQ(stock(), count());
    EXPECT_EQ(state.dates.CurDay, 700);
    EXPECT_EQ(state.chart.VisibleBars, 130);
    EXPECT_EQ(state.calc.BarCount, 130 + 130);
    EXPECT_TRUE(session.chartLoaded());
    EXPECT_EQ(session.view().captions.name, "全銘柄平均");
    EXPECT_EQ(session.view().captions.date, "Today=" + state.dates.DateTexts[700]);
    EXPECT_EQ(state.bounds.FilterMinClose, state.settings.ScanMinClose);
    EXPECT_EQ(state.chart.ChartViewMode, 1);
    EXPECT_EQ(state.chart.SidewaysLineSwitch, "1");

    // Without the average's daily file the window opens on the index series before it.
    QFile::remove(drive.path(QStringLiteral("DaysData/A.rnd")));
    ChartSession other(state);
    other.create(779);
    EXPECT_EQ(stock(), count() - 1);
}

TEST_F(ChartSessionTest, StockButtonAndArrowsWrapAroundTheList)
{
    session.stepStock(false);
    EXPECT_EQ(stock(), 1);
    EXPECT_EQ(session.view().captions.number, "1");
    EXPECT_EQ(session.view().captions.name,
              state.registered.StockNames[1].left(8) + state.registered.StockCodes[1]);
    session.stepStock(true);
    EXPECT_EQ(stock(), count());

    using K = ChartSession::Key;
    session.commandKey(K::Down, {});
    EXPECT_EQ(stock(), 1);
    session.commandKey(K::Up, QStringLiteral("abc"));  // up and down work with text in the box
    EXPECT_EQ(stock(), count());
    session.commandKey(K::Enter, {});  // Enter on an empty box: the next stock
    EXPECT_EQ(stock(), 1);
}

TEST_F(ChartSessionTest, LeftAndRightMoveTheDayWithinTheList)
{
    using K = ChartSession::Key;
    ASSERT_TRUE(session.commandKey(K::Left, {}));
    EXPECT_EQ(state.dates.CurDay, 699);
    EXPECT_EQ(session.view().captions.date, "Today=" + state.dates.DateTexts[699]);
    session.commandKey(K::Right, {});
    session.commandKey(K::Right, {});
    EXPECT_EQ(state.dates.CurDay, 700);  // not past the last day
    EXPECT_FALSE(session.commandKey(K::Left, QStringLiteral("7")));  // the box has text: the key is the box's
    EXPECT_EQ(state.dates.CurDay, 700);

    session.keisenDisp(stock(), 130);
    session.commandKey(K::Left, {});
    EXPECT_EQ(state.dates.CurDay, 130);  // not below VisibleBars
    session.keisenDisp(stock(), 40);     // a day before the first full chart shows that chart
    EXPECT_EQ(state.dates.CurDay, 130);
    EXPECT_EQ(state.calc.BarCount, 130);
}

TEST_F(ChartSessionTest, BarKindButtonCyclesThroughTheKinds)
{
    QStringList forward;
    for (int k = 0; k < 5; ++k) {
        session.stepBarKind(false);
        forward << session.view().captions.kind;
    }
    EXPECT_EQ(forward, (QStringList{"D2", "D3", "M", "W", "D1"}));
    QStringList back;
    for (int k = 0; k < 5; ++k) {
        session.stepBarKind(true);
        back << session.view().captions.kind;
    }
    EXPECT_EQ(back, (QStringList{"W", "M", "D3", "D2", "D1"}));
    EXPECT_EQ(state.bounds.VerifyGraceBars, 20);
    EXPECT_EQ(state.bounds.VerifyJudgeBars, 123);
    EXPECT_EQ(state.chart.DefaultBarCount, 130 + 130);

    // An edition without daily rule sets alternates between weekly and monthly.
    state.barKind.MaxDailySet = 0;
    state.barKind.CalcMode = 0;
    state.barKind.DailyFlag = 0;
    session.stepBarKind(false);
    EXPECT_EQ(session.view().captions.kind, "M");
    EXPECT_EQ(state.bounds.VerifyJudgeBars, 24);
    session.stepBarKind(false);
    EXPECT_EQ(session.view().captions.kind, "W");
    EXPECT_EQ(state.bounds.VerifyJudgeBars, 26);
}

TEST_F(ChartSessionTest, SwitchingToWeeklyBarsKeepsTheShownDate)
{
    session.keisenDisp(1, 690);  // a day in a week past the first 130
    const QString day = state.dates.DateTexts[690];
    session.stepBarKind(true);  // D1 -> W
    ASSERT_EQ(state.barKind.DailyFlag, 0);
    const int week = state.dates.CurDay;
    EXPECT_GE(state.dates.DateTexts[week], day);
    EXPECT_LT(state.dates.DateTexts[week - 1], day);
    EXPECT_TRUE(session.chartLoaded());
    EXPECT_EQ(session.view().captions.date, "Today=" + state.dates.DateTexts[week]);

    // Without weekly index files, a switch from monthly to weekly bars goes to daily ones.
    QFile::remove(drive.path(QStringLiteral("WeekData/C998407.rnd")));
    session.stepBarKind(true);  // W -> M
    session.stepBarKind(false);
    EXPECT_EQ(session.view().captions.kind, "D1");
}

TEST_F(ChartSessionTest, TheDayEditorWritesTheShownBar)
{
    session.keisenDisp(2, 650);
    session.drawBarTable();
    EXPECT_EQ(state.chart.ChartViewMode, 2);
    EXPECT_TRUE(session.view().editorShown);
    const QString line = session.view().editorText;
    EXPECT_TRUE(line.startsWith(QStringLiteral("260,")));
    const QByteArray before = drive.bytes(dailyFile(2));

    // The prefilled line applied unchanged writes the same record.
    session.applyDayEditor(line);
    EXPECT_EQ(drive.bytes(dailyFile(2)), before);
    EXPECT_EQ(state.chart.ChartViewMode, 1);
    EXPECT_FALSE(session.view().editorShown);

    // Volume 0: the bar takes the previous close for its four prices. The row
    // number typed in field 1 does not choose the bar.
    const int32_t previousClose = word(drive.record(dailyFile(2), 649), 4);
    QStringList fields = line.split(',');
    fields[0] = QStringLiteral("12");
    fields[5] = QStringLiteral("0");
    session.drawBarTable();
    session.applyDayEditor(fields.join(','));
    const QByteArray written = drive.record(dailyFile(2), 650);
    for (int w = 1; w <= 4; ++w)
        EXPECT_EQ(word(written, w), previousClose) << w;
    EXPECT_EQ(written.left(4), before.mid(649 * 36, 4));  // the date stays
    const QByteArray after = drive.bytes(dailyFile(2));
    EXPECT_EQ(after.left(649 * 36), before.left(649 * 36));
    EXPECT_EQ(after.mid(650 * 36), before.mid(650 * 36));

    // A field that is no number ends the apply before anything is written or
    // changed, and is named by what it holds.
    session.drawBarTable();
    const QString shown = session.view().editorText;
    for (const auto &[line, message] :
         {std::pair{"1,100,120,x,110,5,0,0", "「安値」の 'x' は有効な数値ではありません"},
          std::pair{"1,100,120,90", "「終値」に数値が入力されていません"},
          std::pair{"1,100,120,90,110,5,0,a", "「8 番目の値」の 'a' は有効な数値ではありません"}}) {
        EXPECT_EQ(Refusal([&] { session.applyDayEditor(QString::fromUtf8(line)); }), QString::fromUtf8(message));
        EXPECT_EQ(drive.bytes(dailyFile(2)), after);
        EXPECT_EQ(DayEditorLine(state.calc, state.calc.CurBar), shown);
    }
}

TEST_F(ChartSessionTest, AStockWhoseBarsCannotBeLoadedIsShownAsSuchAndNeverWritten)
{
    session.keisenDisp(1, 700);
    ASSERT_TRUE(session.chartLoaded());
    const QByteArray shortFile = drive.bytes(dailyFile(2)).left(600 * 36);
    {
        QFile file(drive.path(dailyFile(2)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(shortFile);
    }
    session.keisenDisp(2, 700);
    EXPECT_FALSE(session.chartLoaded());
    EXPECT_FALSE(session.view().picture.loaded);
    EXPECT_EQ(session.view().captions.number, "2");
    EXPECT_TRUE(session.view().picture.textsStartingWith("Now=").empty());
    EXPECT_EQ(state.calc.BarCount, 0);  // nothing of stock 1 stays in the tables

    session.commandKey(ChartSession::Key::Enter, QStringLiteral("tei"));
    EXPECT_EQ(drive.host.messages.value(0), kBarsNotLoadedText);
    EXPECT_FALSE(session.view().editorShown);
    session.applyDayEditor(QStringLiteral("1,100,100,100,100,5,0,0"));
    EXPECT_EQ(drive.bytes(dailyFile(2)), shortFile);
}

TEST_F(ChartSessionTest, TeiShowsTheTableAndAppliesTheLineWhenTypedAgain)
{
    session.keisenDisp(3, 700);
    session.view().clearCommand = false;
    session.commandKey(ChartSession::Key::Enter, QStringLiteral("tei"));
    EXPECT_EQ(state.chart.ChartViewMode, 2);
    EXPECT_FALSE(session.view().clearCommand);  // the box keeps "tei"
    QStringList fields = session.view().editorText.split(',');
    fields[4] = QString::number(fields[4].toInt() + 1);  // close one yen higher
    session.view().editorText = fields.join(',');
    session.commandKey(ChartSession::Key::Enter, QStringLiteral("tei"));
    EXPECT_EQ(state.chart.ChartViewMode, 2);
    EXPECT_TRUE(session.view().clearCommand);
    EXPECT_EQ(word(drive.record(dailyFile(3), 700), 4), fields[4].toInt());
    // The refreshed table shows the stored close.
    EXPECT_EQ(session.view().editorText.split(',').value(4), fields[4]);
}

TEST_F(ChartSessionTest, TrendLinesKeepTheTenNewest)
{
    for (int k = 1; k <= 11; ++k) {
        session.mousePress(130 + k, 100);
        session.mouseMove(300, 200);
        EXPECT_TRUE(session.view().dragging);
        session.mouseRelease(300 + k, 200);
    }
    EXPECT_EQ(state.chart.TrendLineCount, 10);
    EXPECT_EQ(state.chart.TrendLines[1].x1, 132);
    EXPECT_EQ(state.chart.TrendLines[10].x1, 141);
    EXPECT_EQ(state.chart.TrendLines[10].x2, 311);
    // The picture draws them; the grid switch keeps them, a move to another stock clears them.
    session.switchGrid();
    EXPECT_EQ(state.chart.TrendLineCount, 10);
    session.stepStock(false);
    EXPECT_EQ(state.chart.TrendLineCount, 0);
}

TEST_F(ChartSessionTest, ReadoutGivesTheBarUnderThePointer)
{
    const CalcContext &ctx = state.calc;
    const int n = ctx.BarCount;
    const QString newest = session.readoutAt(120 + 5 * 130 - 1, 200);
    EXPECT_EQ(newest, ctx.date(n) + "　Ini=" + QString::number(ctx.open(n)) + "　Hig=" + QString::number(ctx.high(n)) +
                          "　Low=" + QString::number(ctx.low(n)) + "　Now=" + QString::number(ctx.close(n)) +
                          "　SBK=0");
    EXPECT_TRUE(session.readoutAt(122, 200).startsWith(ctx.date(n - 129)));
    EXPECT_TRUE(session.readoutAt(122, 200).endsWith("SBK=129"));
    EXPECT_TRUE(session.readoutAt(50, 200).endsWith("SBK=0"));  // outside the bars: the shown bar
}

TEST_F(ChartSessionTest, SavedListViewNumbersNamesAndHighlightsTheKeyLines)
{
    // Keys of two stocks: stock 2 with the most preferred buy sign, stock 1 with a sell sign.
    state.priority.SignPriorityCount = 20000;
    state.priority.SignPrioritySplit = 10000;
    FillDefaultSignPriority(state.priority);
    const int best = state.priority.SignPriority[20000];
    WriteCp932Lines(KeyListPath(state),
                    {QString(), QStringLiteral("100002120002,1000000123400,1,420,1234"),
                     QStringLiteral("120000%1,1000005000000,2,2500,123456789").arg(100000 + best)});
    session.savedListView();
    EXPECT_TRUE(session.view().textShown);
    EXPECT_EQ(state.chart.SavedListShown, 1);
    EXPECT_FALSE(session.view().button8Shown);
    const QList<ListLine> &lines = session.view().textLines;
    ASSERT_EQ(lines.size(), 2);
    const QString name2 = state.registered.StockNames[2];
    EXPECT_EQ(lines[0].text, "1     2     " + name2 + state.registered.StockCodes[2] +
                                 SpaceString(20 - 2 * int(name2.size())) + QString::number(best) +
                                 "    2500      12345678");
    EXPECT_TRUE(lines[0].highlighted);
    EXPECT_TRUE(lines[1].text.startsWith("2     1     "));
    EXPECT_FALSE(lines[1].highlighted);

    session.pickFromList(lines[0].text);
    EXPECT_EQ(stock(), 2);
    EXPECT_THROW(session.pickFromList(QStringLiteral("1     ab")), PlatformError);

    // The bar listing leaves the saved list view.
    session.barListing();
    EXPECT_EQ(state.chart.SavedListShown, 0);
    EXPECT_EQ(session.view().textLines.size(), state.calc.BarCount);
    EXPECT_EQ(session.view().requestedClientWidth, 795);

    // Without a key list the view ends with the platform's message.
    QFile::remove(KeyListPath(state));
    EXPECT_THROW(session.savedListView(), PlatformError);
}

TEST(BarListing, OneLinePerRowInFixedColumns)
{
    CalcContext ctx;
    ctx.resetRows(3 + 210);
    ctx.BarCount = 1;
    ctx.bars.BarFlags[1] = 1;
    for (int c = 1; c <= 8; ++c)
        ctx.IntRef(1, c) = 100 * c;
    ctx.IntRef(1, 12) = 12920;
    ctx.VolRef(1, 1) = 1234.56;
    ctx.VolRef(1, 2) = 7;
    EXPECT_EQ(BarListingLines(ctx),
              QStringList{"1   1 100    200    300    400    500    600    700    800    12920   "
                          "1234.5    7         0         0         "});
}

TEST(NamedQuantities, LinesOfTheShownBarWithPlaceholdersForZeroDivisors)
{
    ProgramState state;
    CalcContext x;
    x.resetRows(300);
    x.CurBar = 100;
    x.AX = 1200;
    x.AK = 900;
    x.AXKE = 5;
    x.AKKE = 5;
    x.AS2 = 1100;
    x.AS3 = 950;
    x.MACD = 3.5;
    x.MACX = 3.5;
    x.MACL = -1.5;
    x.IntRef(74, 5) = 1000;
    x.IntRef(74, 6) = 1101;
    x.IntRef(74, 7) = 1100;
    x.IndRef(100, 10) = 1.239;
    QStringList lines = NamedQuantityLines(state, x);
    ASSERT_EQ(lines.size(), 17);
    EXPECT_EQ(lines[0], "最高値AX=1200　AXKE=5");
    EXPECT_EQ(lines[6], "高値/安値:=133.33％ 下げ率DR:=0％");  // AKKE = AXKE: no fall measured
    EXPECT_EQ(lines[8], "AS3/AK:=" + QString::number(950.0 / 900, 'g', 15) + " AS2/AX:=" +
                            QString::number(1100.0 / 1200, 'g', 15));
    EXPECT_EQ(lines[11], "MACD=1.23　MAAV=0　MACR=0");
    EXPECT_EQ(lines[13], "MACDR=100");
    EXPECT_EQ(lines[14], "Drane上限=1101 下限=1000");

    x.AKKE = 3;  // the low came after the high
    x.MACD = -1.5;
    state.barKind.RuleModuleName = QStringLiteral("qemt");
    lines = NamedQuantityLines(state, x);
    EXPECT_EQ(lines[6], "高値/安値:=133.33％ 下げ率DR:=75％");
    EXPECT_EQ(lines[13], "MACDR=0");
    EXPECT_EQ(lines[14], "雲上限=1101 下限=1000");

    x.AK = 0;
    x.AX = 0;
    x.MACX = x.MACL;
    lines = NamedQuantityLines(state, x);
    EXPECT_EQ(lines[6], "高値/安値:=---％ 下げ率DR:=---％");
    EXPECT_EQ(lines[8], "AS3/AK:=--- AS2/AX:=---");
    EXPECT_EQ(lines[13], "MACDR=---");
}

// The command box: typed commands on the generated edition.
namespace {

struct CommandBox : ChartSessionTest {
    QStringList opened;
    void SetUp() override
    {
        ChartSessionTest::SetUp();
        session.openWindow = [this](const QString &window) { opened << window; };
    }
    void type(const QString &text)
    {
        session.view().clearCommand = false;
        session.commandKey(ChartSession::Key::Enter, text);
    }
    QStringList &messages() { return drive.host.messages; }
};

}  // namespace

TEST_F(CommandBox, SearchesByNumberCodeAndName)
{
    const RegisteredList &reg = state.registered;
    type(QStringLiteral("N2"));
    EXPECT_EQ(stock(), 2);
    EXPECT_TRUE(session.view().clearCommand);
    type(QStringLiteral("N0"));  // out of range: read as a number, which it is not
    EXPECT_EQ(messages(), QStringList{"0の銘柄はありません"});
    EXPECT_EQ(stock(), 2);
    type(QStringLiteral("Nx"));
    EXPECT_EQ(messages().last(), "xの銘柄はありません");
    EXPECT_EQ(stock(), count());
    type(QStringLiteral("3"));
    EXPECT_EQ(stock(), 3);

    type("C" + reg.StockCodes[4]);
    EXPECT_EQ(stock(), 4);
    type(QStringLiteral("C9999"));
    EXPECT_EQ(messages().last(), "9999の銘柄はありません");
    EXPECT_FALSE(session.view().clearCommand);  // the box keeps the text
    type(reg.StockCodes[1]);  // four characters: a code
    EXPECT_EQ(stock(), 1);
    messages().clear();
    type(QStringLiteral("9998"));  // no such code, a number above the list: only redrawn
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(stock(), 1);

    // A name search starts after the shown stock and finds the shown one last.
    const QString name = reg.StockNames[3];
    type(name.left(1));
    const int found = stock();
    EXPECT_TRUE(reg.StockNames[found].startsWith(name.left(1)));
    state.calc.CurStockIdx = 3;
    type(name);
    EXPECT_EQ(stock(), 3);
}

TEST_F(CommandBox, DateJumps)
{
    type(QStringLiteral("f1984"));
    const int day = state.dates.CurDay;
    EXPECT_TRUE(state.dates.DateTexts[day].startsWith("1984"));
    EXPECT_TRUE(state.dates.DateTexts[day + 1].startsWith("1985"));
    EXPECT_EQ(session.view().captions.date, "Today=" + state.dates.DateTexts[day]);

    // 1984-06-17 was a Sunday: the Friday before it.
    type(QStringLiteral("f19840617"));
    EXPECT_EQ(state.dates.DateTexts[state.dates.CurDay], "19840615");
    // A date before every listed day leaves the day, which never goes below the first full chart.
    type(QStringLiteral("f19000101"));
    EXPECT_EQ(state.dates.DateTexts[state.dates.CurDay], "19840615");
    type(QStringLiteral("f1983"));
    EXPECT_EQ(state.dates.CurDay, std::max(130, state.dates.CurDay));
    EXPECT_EQ(Refusal([&] { type(QStringLiteral("f1984x0101")); }),
              QStringLiteral("「f」の '1984x010' は有効な数値ではありません"));
}

TEST_F(CommandBox, MovesTheShownStockInTheList)
{
    const int n = count();
    const QString code = state.registered.StockCodes[1];
    state.calc.CurStockIdx = 1;
    type(QStringLiteral("@99"));
    EXPECT_EQ(state.registered.StockCodes[n - 4], code);
    EXPECT_EQ(stock(), 1);  // the entry that moved into position 1 is shown

    // "@0": right behind the last entry from N - 4 down whose code is smaller.
    const QStringList listed = state.registered.StockCodes;
    const QString first = listed[1];
    int target = 0;
    for (int k = n - 4; k >= 2 && target == 0; --k)
        target = listed[k] < first ? k : 0;
    ASSERT_GT(target, 0);
    type(QStringLiteral("@0"));
    EXPECT_EQ(state.registered.StockCodes[target], first);
    EXPECT_EQ(state.registered.StockCodes[target - 1], listed[target]);

    // The last ordinary entry and the index entries stay.
    const QStringList before = state.registered.StockCodes;
    state.calc.CurStockIdx = n - 3;
    type(QStringLiteral("@1"));
    EXPECT_EQ(state.registered.StockCodes, before);
}

TEST_F(CommandBox, HighlightCountAndSwitches)
{
    type(QStringLiteral("joui=5"));
    EXPECT_EQ(state.chart.JouiCount, 5);
    EXPECT_EQ(ReadCp932Lines(drive.path(QStringLiteral("Zaimu/Joui"))), QStringList{"5"});
    // Six stocks with the six most preferred buy signs: four of them are blue.
    state.priority.SignPriorityCount = 20000;
    state.priority.SignPrioritySplit = 10000;
    FillDefaultSignPriority(state.priority);
    QStringList keys{QString()};
    for (int k = 0; k < 6; ++k)
        keys << QStringLiteral("%1%2,1000000000000,%3,500,100").arg(120000 - k).arg(110001 + k).arg(k + 1);
    WriteCp932Lines(KeyListPath(state), keys);
    session.savedListView();
    int blue = 0;
    for (const ListLine &line : session.view().textLines)
        blue += line.highlighted ? 1 : 0;
    EXPECT_EQ(blue, 4);
    EXPECT_EQ(Refusal([&] { type(QStringLiteral("joui=x")); }), QStringLiteral("「joui=」の 'x' は有効な数値ではありません"));
    EXPECT_EQ(Refusal([&] { type(QStringLiteral("joui=")); }), QStringLiteral("「joui=」に数値が入力されていません"));

    type(QStringLiteral("ichiwari"));
    EXPECT_EQ(state.chart.IchiwariFlag, 0);
    type(QStringLiteral("Pre"));
    EXPECT_EQ(state.chart.PreLineFlag, 1);
    EXPECT_FALSE(session.view().picture.textsStartingWith("Pre=").empty());
    type(QStringLiteral("Restrict"));
    EXPECT_EQ(state.ruleParams.RestrictOn, 1);
    EXPECT_FALSE(session.view().picture.textsStartingWith("RestrictOn").empty());
}

TEST_F(CommandBox, TextViewsAndOtherWindows)
{
    state.priority.SignPriority[1] = 1;
    state.priority.SignPriority[5] = 55;
    type(QStringLiteral("kaisiji"));
    ASSERT_TRUE(session.view().textShown);
    EXPECT_TRUE(session.view().textLines.value(0).text.startsWith(",1,"));
    EXPECT_TRUE(session.view().textLines.value(0).text.endsWith(",55"));

    EXPECT_THROW(type(QStringLiteral("kai")), PlatformError);  // no such file yet
    WriteCp932Lines(drive.path(QStringLiteral("Zaimu/kaisijisetumei")), {"開始時の説明", "二行目"});
    type(QStringLiteral("kai"));
    EXPECT_EQ(session.view().textLines.value(1).text, "二行目");
    type(QStringLiteral("nehaba"));
    EXPECT_EQ(session.view().textLines.size(), 34);

    state.calc.CurStockIdx = 1;
    type(QStringLiteral("index"));
    type(QStringLiteral("sakujo"));
    type(QStringLiteral("tenso"));
    EXPECT_EQ(opened, (QStringList{"TDaysIndexMaking", "TDaysOthersDel", "TDaysOthersTenso"}));
    EXPECT_EQ(stock(), count());
}

TEST_F(CommandBox, SidewaysLineIsRebuiltFromTheFile)
{
    state.calc.CurStockIdx = 2;
    type(QStringLiteral("lei"));
    const QByteArray rebuilt = drive.bytes(dailyFile(2));
    EXPECT_EQ(word(rebuilt.left(36), 5), word(rebuilt.left(36), 1));  // the first bar's line is its open
    // A damaged line in the middle is drawn again as it was.
    QByteArray damaged = rebuilt;
    qToLittleEndian<int32_t>(7, damaged.data() + 299 * 36 + 20);
    {
        QFile file(drive.path(dailyFile(2)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
    }
    type(QStringLiteral("lei"));
    EXPECT_EQ(drive.bytes(dailyFile(2)), rebuilt);
    EXPECT_EQ(stock(), 2);

    // "leiall" leaves out an entry whose file is short, and says so.
    const QByteArray shortFile = drive.bytes(dailyFile(3)).left(36 * 100);
    {
        QFile file(drive.path(dailyFile(3)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(shortFile);
    }
    type(QStringLiteral("leiall"));
    EXPECT_EQ(drive.bytes(dailyFile(2)), rebuilt);
    EXPECT_EQ(drive.bytes(dailyFile(3)), shortFile);
    ASSERT_EQ(drive.host.messages.size(), 1);
    EXPECT_TRUE(drive.host.messages[0].contains("3:" + state.registered.StockCodes[3]));
    EXPECT_EQ(stock(), 2);
}

TEST_F(CommandBox, LeiallLetsEventsRunAndStopsBetweenTwoStocks)
{
    // Damage the line of every stock; a stop after the first stock mends only it.
    QList<QByteArray> damaged;
    for (int i = 1; i <= 3; ++i) {
        QByteArray bytes = drive.bytes(dailyFile(i));
        qToLittleEndian<int32_t>(7, bytes.data() + 299 * 36 + 20);
        QFile file(drive.path(dailyFile(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        damaged << bytes;
    }
    QList<bool> busy;
    session.onBusy = [&](bool running) { busy << running << session.busy(); };
    drive.host.stopAfterEvents = 1;
    type(QStringLiteral("leiall"));
    EXPECT_EQ(busy, (QList<bool>{true, true, false, false}));
    EXPECT_EQ(drive.host.eventRuns, 1);
    EXPECT_NE(drive.bytes(dailyFile(1)), damaged[0]);
    EXPECT_EQ(drive.bytes(dailyFile(2)), damaged[1]);
    EXPECT_EQ(drive.bytes(dailyFile(3)), damaged[2]);
}

TEST_F(CommandBox, TodayRedatesTheCurrentDayAfterCheckingTheDate)
{
    const QByteArray dates = drive.bytes(QStringLiteral("DaysData/Days.dat"));
    for (const char *bad : {"today=2024130", "today=20241301", "today=2024x101", "today=nissok"}) {
        type(QString::fromLatin1(bad));
        EXPECT_EQ(drive.host.messages.value(0), "入力データが不正です") << bad;
        drive.host.messages.clear();
    }
    EXPECT_EQ(drive.bytes(QStringLiteral("DaysData/Days.dat")), dates);

    const int day = state.dates.CurDay;
    type(QStringLiteral("today=20240105"));
    EXPECT_TRUE(drive.host.messages.isEmpty());
    EXPECT_EQ(state.dates.DateTexts[day], "20240105");
    EXPECT_TRUE(ReadCp932Lines(drive.path(QStringLiteral("DaysData/Days.dat"))).value(day).startsWith("20240105,"));
    for (int i = 1; i <= count(); ++i)
        EXPECT_EQ(word(drive.record(dailyFile(i), day), 0), 202401051) << i;
    EXPECT_EQ(stock(), count());

    type(QStringLiteral("today=nissoku"));
    EXPECT_EQ(word(drive.record(dailyFile(1), day), 0), 300000001);

    // An entry whose file is short is left alone and named.
    const QByteArray shortFile = drive.bytes(dailyFile(3)).left(36 * 100);
    {
        QFile file(drive.path(dailyFile(3)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(shortFile);
    }
    state.dates.CurDay = day;
    type(QStringLiteral("today=20240108"));
    EXPECT_EQ(drive.bytes(dailyFile(3)), shortFile);
    EXPECT_EQ(word(drive.record(dailyFile(1), day), 0), 202401081);
    ASSERT_EQ(drive.host.messages.size(), 1);
    EXPECT_TRUE(drive.host.messages[0].contains("3:" + state.registered.StockCodes[3]));
}
