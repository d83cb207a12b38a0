#pragma once
// The day quote file afdata<yymmdd>.dat in the exchange folder: one trading day's
// quotes of the listed stocks, one stock a line, code page 932 with CR LF. The
// quote windows write it with its first seven fields in double quotes, the
// day-quote preparation tool with all eight fields plain; the daily input reads
// both forms the same way.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace tilm {

// "afdata" + yymmdd + ".dat": the one place the name is made, for a day or a
// date box's text.
QString DayQuoteFileName(const QString &yymmdd);
QString DayQuoteFileName(const QDate &day);

// A number as fields 3 to 7 may hold it: decimal digits with an optional
// fraction, a leading blank allowed, no sign and no thousands separator.
bool IsDayQuoteNumber(const QString &text);
// Such a number that a bar record can also hold: a price up to kMaxBarPrice, a
// volume below kMaxBarVolume.
enum class DayQuoteField { Price, Volume };
bool FitsDayQuoteField(const QString &text, DayQuoteField field);

struct DayQuote {
    QString code;
    QString name;
    double open = 0;
    double high = 0;
    double low = 0;
    double price = 0;  // the latest price of the day, taken as the close
    double volume = 0;
    QString market;  // empty in the quoted form
};

// One line read as the daily input reads it: cut at commas into 8 fields, each
// field's text between its first two double quotes when it holds one. The two
// index series (998405, 998407) carry no volume: they read 1000. Returns nothing
// for an empty line (or one of blanks only), which stands for no stock; throws
// PlatformError naming a field that is no number or one a bar record cannot hold
// (a price above kMaxBarPrice, a volume of kMaxBarVolume or more).
std::optional<DayQuote> ReadDayQuoteLine(const QString &line);
QList<DayQuote> ReadDayQuoteFile(const QString &path);

// One stock as the quote windows write it: the code, the name and the five values
// as decimal integer texts ("0" for no trade).
struct DayQuoteRow {
    QString code, name, open, high, low, price, volume;
};

// "code","name"," open"," high"," low"," price"," volume": the name with its double
// quotes dropped and cut to 8 characters. Throws PlatformError, naming the code,
// for a code that is not ASCII letters and digits or a value the reader would refuse.
QString QuotedDayQuoteLine(const DayQuoteRow &row);
// Writes the rows in the quoted form, each line ended by CR LF. A rewrite replaces
// the file atomically; an append writes the file's old bytes and then the new lines,
// atomically too, and throws PlatformError naming the file when it does not exist.
// Every line is made before anything is written.
void WriteQuotedDayQuoteFile(const QString &path, const QList<DayQuoteRow> &rows, bool append);

}  // namespace tilm
