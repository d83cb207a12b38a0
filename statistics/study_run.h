#pragma once
// The study table and the one driver that runs every study's stocks.
//
// A study is a row of the table (button, caption, bar-kind test, stock range,
// load) and one function. The function reads the parameter field, writes its
// opening lines, zeroes its block of the table, hands a per-stock step to
// StudyRun::eachStock and writes its report from the table.
//
// eachStock loads the stocks on every core (one calculation context each) and
// runs the step beside each load. A step never touches the table or the memo: it
// records what it would do to them (lines, counts, addends) as events, and the
// calling thread replays each stock's events strictly in list order, one by one,
// so the table's sums and the memo are those of a serial run, and a division by
// zero inside a step stops the study at the same line on any number of threads.
//
// Adding a study: one row in study_table.cpp and one function declared in
// studies.h.
#include "statistics/study_kit.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tilm {

struct CalcContext;
class Host;
struct ProgramState;
class StudyRun;

// When a study runs at all (a failed test ends the click without a word).
enum class KindTest {
    WeeklyOrDaily,  // 0 <= CalcMode <= MaxDailySet
    Daily,          // 1 <= CalcMode <= MaxDailySet
    Any,            // always
    SetsItself,     // the study chooses the kind itself
};

// The stocks a study walks unless it picks one itself.
enum class StockRange {
    Ordinary,     // entries 1..N-3
    WithoutLast,  // entries 1..N-4
    One,          // the one stock the parameter names
};

// How each stock is loaded.
enum class LoadKind {
    Whole,     // LoadStockBars(entry, DateCount, DateCount)
    LastBars,  // LoadStockBars(entry, DateCount, n), n set by the study
    ByCode,    // LoadStockBarsByCode(code, DateCount, DateCount)
};

using StudyFunction = void (*)(StudyRun &run);

struct StudyRow {
    const char *name;     // the button's object name ("Button28")
    const char *caption;  // "指示の翌日"
    KindTest kind;
    StockRange range;
    LoadKind load;
    StudyFunction run;    // nullptr while the study is not built
};

// Every study of the window, in the order of its buttons.
const std::vector<StudyRow> &StudyTable();
// The row of a button or caption; nullptr for an unknown one.
const StudyRow *FindStudy(const QString &nameOrCaption);

// "「<caption>」はまだ作成されていません。"
QString StudyNotBuiltMessage(const QString &caption);

// One stock of a run: a registered entry, or a code for a load by code.
struct StockChoice {
    int entry = 0;
    QString code;
    int end = 0;  // the date position its load ends at; 0: DateCount
};

// Where the studies' bars come from: the program's loaders (this class as it
// is), or a test's own series. Runs on worker threads, so it may only read.
class SeriesSource {
public:
    virtual ~SeriesSource() = default;
    // Loads one stock into the context: rows 1..n of the bar kind in force, with
    // signs and indicators. Returns n, or 0 when the stock cannot be loaded.
    virtual int load(const ProgramState &view, CalcContext &ctx, const StockChoice &stock, LoadKind kind, int n) const;
};

// What a step reads: the loaded bars (rows 1..lastBar) and who they belong to.
struct StockBars {
    const CalcContext &ctx;
    int entry = 0;    // 0 for a load by code
    QString code;
    QString name;
    int lastBar = 0;  // the loaded rows: DateCount, or n for a load of the last n bars
};

// What a step records for the calling thread to replay.
class StockEvents {
public:
    // T[row][column] += value.
    void add(int row, int column, double value)
    {
        events_.push_back({Event::Add, row, column, value});
    }
    // T[row][column] += 1.
    void count(int row, int column = 1) { add(row, column, 1.0); }
    // A line appended to the memo.
    void line(const QString &text)
    {
        events_.push_back({Event::Line, int32_t(lines_.size()), 0, 0});
        lines_.append(text);
    }
    // A line numbered on replay: the run's next number (StudyRun::numbered) and
    // `rest`, so that stocks worked at once still number their lines in list order.
    void numberedLine(const QString &rest)
    {
        events_.push_back({Event::NumberedLine, int32_t(lines_.size()), 0, 0});
        lines_.append(rest);
    }

private:
    friend class StudyRun;
    struct Event {
        enum Kind : uint8_t { Add, Line, NumberedLine } kind;
        int32_t row;  // the line's index for a Line
        int32_t column;
        double value;
    };
    std::vector<Event> events_;
    QStringList lines_;
};

using StockStep = std::function<void(const StockBars &bars, StockEvents &events)>;
// Runs on the calling thread before a stock's events are replayed (progress lines).
using StockPrologue = std::function<void(const StockChoice &stock, int position)>;

// The run of one study: what its function reads and writes.
class StudyRun {
public:
    StudyRun(ProgramState &state, const StudyRow &row, MemoSink &memo, const QString &edit1, int threads,
             const SeriesSource &source);

    ProgramState &state;
    const StudyRow &row;
    MemoSink &memo;
    StatTable table;
    QString edit1;        // the parameter field; a study may set it
    QString edit3;        // the bar-kind field; a study may set it
    int numbered = 0;     // the last number StockEvents::numberedLine gave
    int lastBars = 0;     // n of a LoadKind::LastBars study
    LoadKind load;        // how eachStock loads: the row's, unless the study chooses
    int loadEnd = 0;      // the date position the loads end at; 0: DateCount
    QStringList skipped;  // "<entry>:<code>" of the stocks whose bars could not be loaded

    Host &host() const;
    const QString &barWord() const;
    int stockCount() const;
    // The stocks of the row's range (for One: none; the study picks it).
    std::vector<StockChoice> rowStocks() const;
    StockChoice entry(int i) const;
    StockChoice code(const QString &code) const;

    // Appends one line, or several.
    void append(const QString &line) { memo.append({line}); }
    void append(const QStringList &lines) { memo.append(lines); }
    // Lets the window repaint and its close box act.
    void processEvents();

    // Loads each stock (`load`, ending at `loadEnd`) and replays the step's events in list
    // order; `before` runs on this thread ahead of each stock. A stock that
    // cannot be loaded is skipped and named in one message when the loop ends.
    // Events run after each stock; a stop the window asked for throws
    // RunStopped (platform/host.h), and an error a step met throws it here once the lines before
    // it are in the memo.
    void eachStock(const std::vector<StockChoice> &stocks, const StockStep &step, const StockPrologue &before = {});
    void eachStock(const StockStep &step, const StockPrologue &before = {}) { eachStock(rowStocks(), step, before); }

private:
    int threads_;
    const SeriesSource &source_;
};

// What the window passes to a study and gets back.
struct StudyIo {
    MemoSink &memo;
    QString edit1;     // in and out
    int threads = 0;   // stocks worked at once; 0: all cores the process may use
    const SeriesSource *source = nullptr;  // null: the program's loaders
    QString edit3 = {};  // the bar-kind field, in and out (set back without its change running)
};

struct StudyOutcome {
    bool ran = false;      // false: refused by its bar-kind test or not built
    bool stopped = false;  // the window asked it to stop between two stocks
    QString error;         // the message of the error that ended it (shown through the host)
    QStringList skipped;
};

// The click of a study's button: the bar-kind test, then the study. Errors are
// shown through the host and end the study; the lines written stay.
StudyOutcome RunStudy(ProgramState &state, const StudyRow &row, StudyIo &io);

}  // namespace tilm
