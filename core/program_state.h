#pragma once
// The program's whole working state: one object, created by the application and
// passed by reference, so that two tests can hold two independent states.
// Grouped into small named structs; the names inside are the system's own.
#include "core/calc_context.h"
#include "core/price_limits.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tilm {

class Clock;
class Host;
struct ProgramState;

struct EditionFolders {
    QString EditionName;  // the main window's caption
    QString DriveLetter;  // kept for texts that show it; the drive is DriveRoot() here
    QString RootFolder;   // DriveRoot()/<EditionName>: Zaimu, MeiAli.csv, Kyuujitu.txt, instruction lists
    QString DataRoot;     // root of DaysData, WeekData, MonthData; equal to RootFolder unless changed
    QString KorselFolder; // DriveRoot()/Korsel, the exchange folder
    bool EditionMissing = false;  // RootFolder does not exist: nothing is loaded or written
};

struct BarKindState {
    int32_t CalcMode = 1;       // -1 monthly, 0 weekly, 1..3 daily rule sets
    uint8_t DailyFlag = 1;      // 1 when CalcMode is neither 0 nor -1
    uint8_t MonthlyFlag = 0;    // period writers: 1 MonthData, 0 WeekData
    int32_t SavedCalcMode = 0;  // mode before a window switched it
    uint8_t BarKindOk = 0;      // last bar-kind text understood
    QStringList BarKindLabels;  // texts offered by the windows
    int32_t MaxDailySet = 0;    // highest daily rule set the windows offer
    QString RuleModuleName;     // "qemt" while CalcMode is 3
    // The mode the last SelectBarKind put in force; a switch whose date list is
    // refused goes back to it. Empty until the first selection.
    std::optional<int32_t> ModeInForce;
};

struct WorkSettings {
    QString ReservedValue = QStringLiteral("0");  // field 1, written back exactly as read
    int32_t ScanMinClose = 300;
    int32_t ScanMinVolume = 1000;
    QString DataSourceName = QStringLiteral("Yahoo");
    QString StartDateText = QStringLiteral("19830101");
    QString SettingsToggle = QStringLiteral("2");
    QString TodayText;                  // today yyyymmdd at start-up
    QString CalcCalDate;                // the date last confirmed in the date entry dialog
    int32_t CurrentYear = 0;            // 2000 + today's two-digit year, set at the first activation
};

struct AutoChain {
    // 0 idle, 1 requested, 2 downloading, 3 day file written, 4 download done,
    // 5 input pending, 6 input running, 7 scan pending, 8 scan taken, 9 finished
    int32_t RunStepAuto = 0;
    int32_t AutoMode = 0;  // 1 after the command "TO"; no part of the program acts on it yet
    // The chain clears it before it opens the input window; the daily input sets it
    // once its last step has run. The chain goes on to the scan only when it is set,
    // so the instruction files are never rewritten from a store the input did not update.
    bool InputCompleted = false;
};

// What the daily input leaves for others: the history download reads TrialInput.
struct DailyInputState {
    int32_t TrialInput = 0;  // 1 for a trial input, 0 for a definitive one
    QString InputDateText;   // "nissoku" or the definitive date yyyymmdd
};

// The registered list Zaimu/Mei.dat: entries 1..N-3 ordinary stocks, N-2 and N-1
// the two index series, N the all-stock average. Arrays are 1-based.
struct RegisteredList {
    int32_t StockCount = 0;
    int32_t RegisteredLimit = 10002;
    QStringList StockNames, StockGifs, StockCodes;
    std::vector<std::array<int32_t, 6>> StockInts;  // columns 1..4 (5 spare)
    std::vector<int32_t> StockBT;                   // price divisor, never 0
    std::vector<int32_t> StockB2;
    QString MeiYearText;
    int32_t MeiFirstYear = 0;
    int32_t MeiFileYear = 0;
    // Whether the last load of Mei.dat took the list whole from the file. The
    // daily input refuses to run on a list that was not.
    bool ListRead = false;

    // Sizes every entry table to `count` entries; entries kept keep their values.
    void resize(int count);
};

// The master list Allist.dat in the exchange folder. Arrays are 1-based.
struct MasterList {
    int32_t AllistCount = 0;
    QStringList AllistLines;
    QStringList AllistCodes;
    std::vector<std::array<QString, 7>> AllistFields;  // fields 1..6
};

// Allist.csv in the exchange folder (the master list's six fields), which two of
// the quote windows read; loaded each time one of them is shown. Lines 1-based.
struct AllistCsvTable {
    bool Loaded = false;  // read at least once in this run
    int32_t AllistCsvCount = 0;
    QStringList AllistCsvLines;
};

// What the week and month builders write whole: one period a row, 1-based,
// PeriodCount + 10 entries each.
struct PeriodTables {
    int32_t PeriodCount = 0;
    QStringList PeriodDates;      // yyyymmdd of the period's last trading day, or "nissoku"
    QStringList PeriodDayCounts;  // trading days the period covers, as text
    std::vector<int32_t> PeriodTraded;
    std::vector<int32_t> PeriodFlags;
    std::vector<std::array<int32_t, 14>> PeriodInts;  // the BarInts layout
    std::vector<std::array<double, 6>> PeriodVols;    // the BarVols layout

    // PeriodCount := count, every table count + 10 entries, all cleared.
    void reset(int count);
};

// The date list of the current bar kind. Arrays are 1-based.
struct DateList {
    int32_t DateCount = 0;
    QStringList DateTexts, DateKinds;
    std::vector<int32_t> TradedCount;
    int32_t LastRealDay = 0;
    int32_t CurDay = 0;
    // Whether the list in memory came whole from its file, and which file that
    // was. A step that writes at positions of the list refuses to run unless the
    // list came whole from the file of the bar kind in force.
    bool ListRead = false;
    QString ListFile;

    // Sizes the three tables to `count` entries; entries kept keep their values.
    void resize(int count);
};

struct SignPriorityTable {
    std::vector<int32_t> SignPriority = std::vector<int32_t>(30001, 0);  // positions 1..30,000
    int32_t SignPriorityCount = 2000;
    int32_t SignPrioritySplit = 1000;
    // The priority file the positions were read from or filled for. The table is
    // saved only to that file: a mode without a rule set of its own (D4 and
    // above) never writes another set's table over a file.
    QString TableFile;
};

// The verification bounds of the calculation window (its GraceBars, JudgeBars,
// CloseLower, VolumeLower are the first four), which the instruction scan and the
// rules read too.
struct ScanBounds {
    int32_t FilterMinClose = 0;   // CloseLower: inclusive lower bound of a sign bar's close
    int32_t FilterMinVolume = 0;  // VolumeLower: inclusive lower bound of its volume
    int32_t VerifyGraceBars = 0;  // GraceBars: fewest bars after the entry for a sign to be judged
    int32_t VerifyJudgeBars = 0;  // JudgeBars: bars after the sign in which success is sought
    int32_t CloseUpper = 0;       // exclusive upper bounds; 999999999 is none (shown as 0)
    int32_t VolumeUpper = 0;
};

// The calculation window's settings, shared by its commands and their dialogs for
// the whole run of the program; the window resets most of them when it opens.
struct CalcSettings {
    int32_t SimFirstUse = 0;   // 1 after the first fixed-amount or system simulation of an opening
    int32_t SimRunMode = 0;    // 0 whole capital, 2 fixed amount, 3 system
    int32_t HoldDays = 0;      // 日数
    int32_t ProfitPercent = 0; // 利益％
    int32_t StopPercent = 0;   // 損切り％
    int32_t NthSign = 0;       // 何番目の売買指示
    QString StopMode;          // "1" 当日％, "2" 当日引け, "3" 翌日寄り
    QString DisposalMode;      // "1" 当日引け, "2" 翌日寄り
    QString SimDialogResult;   // "1" while the simulation dialog is open, "0" after its 実行
    int32_t UsableSignHigh = 0;
    int32_t UsableSignLow = 0;
    QString SignRangeText;     // 判定・売買信号 as typed
    int32_t SignLow = 0;
    int32_t SignHigh = 0;
    int32_t SuccessPercent = 0;
    int32_t SellDay = 0;       // 売却日 of the day-count verification
    int32_t StockIndex = 0;    // one registered stock, 0 = all
    int32_t PriceMode = 0;     // entry: 1 close, 2 low (sell: high), 3 market
    int32_t TradeSide = 0;     // 1 buy signs, 2 sell signs
    int32_t SearchStart = 0;   // yyyymmdd
    int32_t SearchEnd = 0;     // yyyymmdd
    int32_t ShownLines = 0;    // 0 all lines, 1 successes only, 2 failures only
    double OpenLimitFactor = 1.15;
    double SimPrincipal = 0;   // 元金, units of 10,000 yen
    uint8_t SimMarginOn = 0;   // 信用取引する
    double SimLeverage = 0;
    double SimInvestment = 0;  // 投資金額 per position, units of 10,000 yen
    uint8_t SimPostMode = 0;   // 投稿用
    double AssetMultiple = 1;  // 運用資産の何倍
    uint8_t ShowStartSign = 0; // 1 while the priority optimisation shows its start-sign field
    QString StartSignText;     // the start buy sign typed there
    int32_t FindPos = 0;       // the window's last find hit (0: from the top), kept between openings
};

// Seams for tests; all empty in the program.
struct CalcHooks {
    // Runs for every computed bar in place of the rule set's per-bar step (after
    // the standard indicators), so a test can pin sign codes per stock and date.
    // Called from several threads at once when stocks load in parallel.
    std::function<void(const ProgramState &view, CalcContext &ctx, int K)> barStep;
    // Called by the daily input before each file it writes, so a test can end the
    // input there (by throwing) as a kill would.
    std::function<void()> beforeInputWrite;
};

struct RuleParameters {
    double BreadthBuyRatio = 0;
    double BreadthSellRatio = 0;
    uint8_t ChartBaseBuyFlag = 0;
    uint8_t RestrictOn = 0;
};

// One hand-drawn trend line in chart pixels; a slot is used while x1 > 0.
struct TrendLine {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Values the chart window reads and keeps across its openings.
struct ChartState {
    int32_t JouiCount = 0;          // highlight count, Zaimu/Joui
    int32_t ChartVolumeColumn = 0;  // BarVols column of the volume pane
    int32_t IchiwariFlag = 0;       // 1: the sideways line is drawn
    uint8_t PreLineFlag = 0;        // 1: BarInds column 36 is drawn
    int32_t DefaultBarCount = 260;  // bars a display load reads

    int32_t VisibleBars = 130;      // bars the chart draws: 26 per 130 pixels past the captions
    QString ChartGridFlag;          // "1": a line every 26 bars instead of month lines
    QString SidewaysLineSwitch;     // "1" from the chart window, "n" from the daily input; empty: no line
    int32_t ChartViewMode = 0;      // 1 after a chart, 2 after the numeric table
    uint8_t SavedListShown = 0;     // 1 while the text area shows the saved instruction list
    std::array<TrendLine, 11> TrendLines{};  // slots 1..10
    int32_t TrendLineCount = 0;
};

// What the statistics window keeps from one opening to the next.
struct StatisticsState {
    QString BarWord;  // "日" or "週" as the bar-kind field last set it; empty before
};

// What the divination window keeps for the whole run of the program: the
// profit rate and period of the last search and the day it shows.
struct DivinationState {
    double DivProfitRate = 5;   // percent; 5 again whenever the window is created
    int32_t DivPeriod = 123;    // bars; 123 again whenever the window is created
    QString DivCode;            // the text last typed into the code box
    QString DivShownDate;       // yyyymmdd of the shown day
    int32_t DivShownAKKE = 0;   // AKKE and AXKE of the shown day: its trend direction
    int32_t DivShownAXKE = 0;
    int32_t DivShownSign = 0;   // the sign code of the shown day
};

// Parameters of the history download and the maintenance windows.
struct DownloadParameters {
    QStringList MarketLetters;  // 1-based
    int32_t MarketLetterCount = 0;
    uint8_t SplitFixOn = 0;
    uint8_t VolumeFixOn = 0;
    QString HistoryMarket;
};

// One trade line of Zaimu/TradeRecord.dat: texts 1..10 without blanks (0 unused).
using TradeRow = std::array<QString, 11>;

// The trading account: header values of the trading record and its trade lines.
struct TradingAccount {
    int32_t Capital = 0;
    int32_t TradingUnit = 0;
    int64_t Cash = 0;        // capital plus the running total of the profits counted
    int32_t OpenAmount = 0;  // shown as 買い残; nothing computes it
    int32_t MarginFactor = 0;  // 3 with margin trading, else 1
    int32_t TradeCount = 0;
    std::vector<TradeRow> TradeTable;  // rows 1..TradeCount
    uint8_t RecordSortToggle = 0;      // shared by the record window's two sorts, kept for the run
};

struct ProgramState {
    Host *host = nullptr;    // installed by the application or the test
    Clock *clock = nullptr;  // likewise

    EditionFolders folders;
    BarKindState barKind;
    WorkSettings settings;
    AutoChain chain;
    DailyInputState input;
    RegisteredList registered;
    MasterList master;
    AllistCsvTable allistCsv;
    DateList dates;
    PeriodTables period;
    SignPriorityTable priority;
    PriceLimits limits;
    ScanBounds bounds;
    RuleParameters ruleParams;
    ChartState chart;
    StatisticsState statistics;
    DivinationState divination;
    DownloadParameters download;
    TradingAccount account;
    CalcSettings calcSettings;
    CalcHooks hooks;

    // The stock the windows show.
    CalcContext calc;

    // Files this run found damaged and started without (settings, priority table,
    // highlight count): they are never rewritten in this run, so what the user had
    // stays for them to mend. Holds the paths as the program names them.
    QSet<QString> unreadableFiles;
};

}  // namespace tilm
