#pragma once
// The pieces every study of the statistics window shares: reading the parameter
// field, finding a stock by its code, the memo the studies write into, the table
// of counts and sums, the checked arithmetic of the reports and their number texts.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace tilm {

struct ProgramState;

// ---- The parameter field (Edit1) ------------------------------------------------

// The caption beside the parameter field (Label1, which ends it with "。"), which
// names the field in the message about a text that is no number.
inline const QString kParameterCaption = QStringLiteral("コード(全銘柄は0）や買いサインなど");

// The text read as a decimal number; throws PlatformError naming it and the box
// it came from by its caption otherwise ("「<caption>」の 'x' は有効な数値ではありません").
double ReadNumber(const QString &text, const QString &caption = kParameterCaption);
// The text read as a whole number; throws PlatformError naming it and its box otherwise.
int32_t ReadWholeNumber(const QString &text, const QString &caption = kParameterCaption);

// A number typed with decimals that carry a second parameter (S.PP, S.Q, S.DDD,
// 0.0WW ...): its whole part and the digits after the point, read from the text
// itself so that no binary fraction shifts a digit.
struct DecimalText {
    bool negative = false;
    int64_t whole = 0;   // the integer part, without its sign
    QString decimals;    // the digits after the point as typed ("03" of "105.03")

    // The whole part with its sign (S).
    int64_t signedWhole() const { return negative ? -whole : whole; }
    // Decimals `first`..`first + count - 1` (from 1) as a number; missing digits are 0.
    int decimalDigits(int first, int count) const;
};
// Throws PlatformError, naming the box, when the text is not a number.
DecimalText ReadDecimalText(const QString &text, const QString &caption = kParameterCaption);

// A pair "a,b" cut at the comma (fields 1 and 2, entry 0 empty).
QStringList ReadCommaPair(const QString &text);

// The registered entry first..last whose code is `code`; 0 when there is none.
int FindStockEntry(const ProgramState &state, const QString &code, int first, int last);
// The code the field names: the integer part of the number in decimal digits.
QString CodeTextOf(double value);

// ---- The memo -----------------------------------------------------------------

// Where a study writes its lines: the window's memo, or lines kept in memory.
class MemoSink {
public:
    virtual ~MemoSink() = default;
    virtual void clear() = 0;
    virtual void append(const QStringList &lines) = 0;
    // The first line becomes `line` (on an empty memo: the memo is that line).
    virtual void replaceFirstLine(const QString &line) = 0;
};

// A memo held as lines: the studies' tests read it, and it stands for the memo
// where no window is shown.
class LinesMemo : public MemoSink {
public:
    explicit LinesMemo(QStringList lines = {}) : lines(std::move(lines)) {}
    void clear() override { lines.clear(); }
    void append(const QStringList &more) override { lines += more; }
    void replaceFirstLine(const QString &line) override
    {
        if (lines.isEmpty())
            lines.append(line);
        else
            lines[0] = line;
    }
    QStringList lines;
};

// ---- The table of counts and sums ------------------------------------------------

// 30,001 rows (0..30,000) of 11 cells (columns 0..10). Every study zeroes the
// rows it uses when it starts; nothing survives from one study to the next.
class StatTable {
public:
    static constexpr int kRows = 30001;
    static constexpr int kColumns = 11;
    StatTable() : cells_(kRows) {}
    // Rows first..last, every column, to 0.
    void zero(int first, int last);
    double &at(int row, int column) { return cells_.at(size_t(row))[size_t(column)]; }
    double at(int row, int column) const { return cells_.at(size_t(row))[size_t(column)]; }

private:
    std::vector<std::array<double, kColumns>> cells_;
};

// ---- Checked arithmetic and number texts ------------------------------------------

// "0 による浮動小数点除算です".
extern const QString kDivisionByZero;

// a / b; throws PlatformError (kDivisionByZero) when b is 0, so no infinity or
// NaN ever reaches a report line or an integer.
double CheckedDivide(double a, double b);
// The value cut toward zero; throws PlatformError for infinity and NaN.
int64_t CheckedTrunc(double x);

// A count or value as the plain decimal text of the number (100, 2.5, -2.04).
QString NumberText(double v);
inline QString NumberText(int64_t v) { return QString::number(v); }
inline QString NumberText(int v) { return QString::number(v); }
// The first four characters of the number's plain text.
QString FirstFourText(double v);

// "<n>本の足を読むには日付が足りません (<count>本)": a study that reads the
// last n bars of every stock on a date list holding fewer.
QString FewerDatesMessage(int n, int dateCount);

// ---- The busy guard --------------------------------------------------------------

// Marks a study as running for as long as it lives: `setBusy(true)` when made,
// `setBusy(false)` on every way out (an error, a stop, a return).
class BusyGuard {
public:
    explicit BusyGuard(std::function<void(bool)> setBusy) : setBusy_(std::move(setBusy))
    {
        if (setBusy_)
            setBusy_(true);
    }
    ~BusyGuard()
    {
        if (setBusy_)
            setBusy_(false);
    }
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;

private:
    std::function<void(bool)> setBusy_;
};

}  // namespace tilm
