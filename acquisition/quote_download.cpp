/*
 * Fetches each day's quote or company pages over HttpClient for the stocks a window takes, cuts
 * the prices and volume out of the HTML, and writes them as a day quote file plus a list of failed
 * codes. TakenStocks picks and orders the stocks, either from the master list or from Allist.csv,
 * and the host base URL comes from QuoteHosts.txt. While a page loads, WaitingWindow keeps the
 * window responsive and notices when it is closed. StartQuoteRun drives RunStepAuto: 1 means
 * ready, 2 running, 3 written and 4 done. A separate run compares each master line's market with
 * the company page and saves any change that can be stored.
 */
#include "acquisition/quote_download.h"

#include "core/helpers.h"
#include "core/program_state.h"
#include "core/stock_lists.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/http.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>

namespace tilm {

namespace {

// The text written for a price or volume a page does not give.
const QString kZero = QStringLiteral("0");

// value / divisor to the nearest integer, ties to even.
QString DivideEven(const QString &value, int divisor)
{
    // The range check keeps int64_t(r) below from overflowing.
    const double x = TextToFloatNoCommas(value) / divisor;
    if (!std::isfinite(x) || std::abs(x) >= 9.2e18)
        ThrowNotANumber(value);
    double r = std::floor(x + 0.5);
    // Ties go to the even neighbour. Example: 25 / 10 = 2.5 floors to 3, 3 is odd, so the result
    // is 2. For 3.5 the result stays 4.
    if (r - x == 0.5 && std::fmod(r, 2.0) != 0)
        r -= 1;
    return QString::number(int64_t(r));
}

QString DivideAway(const QString &value, int divisor)
{
    // Volumes round with RoundHalfAway, while prices use DivideEven.
    return QString::number(RoundHalfAway(TextToFloatNoCommas(value) / divisor));
}

bool NoTrade(const QString &price, const QString &dashes)
{
    // The price text means no trade when it is the page's dash placeholder, when it is empty, or
    // when it is or contains one of the two page markers. The caller then stops reading that page.
    return price == dashes || price.isEmpty() || price == QStringLiteral("売停") || price.contains(QStringLiteral("最終気配"));
}

// The text from `from` up to `to`, empty when `to` comes first.
QString Between(const QString &text, qsizetype from, qsizetype to)
{
    // Returns empty also when `to` is -1, that is, when a search failed.
    return to > from ? text.mid(from, to - from) : QString();
}

QString CsvPath(const ProgramState &state)
{
    return ResolvePath(state.folders.KorselFolder, QStringLiteral("Allist.csv"));
}

// A stock a run takes: its line's code, name and divisor texts.
struct TakenStock {
    QString code, name, priceDivisor, volumeDivisor;
};

TakenStock FromFields(const QString &code, const QString &name, const QString &cv, const QString &vv)
{
    // Double quotes are removed before the name is cut to 8 characters, so quotes never use up
    // that width.
    QString shortName = name;
    shortName.remove(QLatin1Char('"'));
    return {code, shortName.left(8), cv, vv};
}

// Market texts that a regional Y2 run passes over.
const std::array<const char *, 5> kTokyoMarkets = {"東１", "東２", "東外", "東マ", "JQ"};

QList<TakenStock> TakenStocks(const ProgramState &state, QuoteWindow window, bool regional)
{
    QList<TakenStock> stocks;
    // Y2 takes master lines marked "Y" in field 1 and is the only window that applies `regional`.
    if (window == QuoteWindow::Y2) {
        const MasterList &m = state.master;
        for (int i = 1; i <= m.AllistCount; ++i) {
            const auto &f = m.AllistFields[i];
            if (f[1] != QLatin1String("Y"))
                continue;
            if (regional && std::any_of(kTokyoMarkets.begin(), kTokyoMarkets.end(),
                                        [&](const char *t) { return f[6] == QString::fromUtf8(t); }))
                continue;
            stocks.append(FromFields(f[2], f[3], f[4], f[5]));
        }
        return stocks;
    }
    QList<FieldArray> lines;
    for (int i = 1; i <= state.allistCsv.AllistCsvCount; ++i) {
        FieldArray f = SplitCsvFields(5, state.allistCsv.AllistCsvLines.value(i));
        if (f[1] == QLatin1String("Y"))
            lines.append(f);
    }
    if (window == QuoteWindow::Y1) {
        for (const FieldArray &f : lines)
            stocks.append(FromFields(f[2], f[3], f[4], f[5]));
        return stocks;
    }
    // Y3: in the order of the registered list, each code with every "Y" line it has.
    QHash<QString, QList<qsizetype>> byCode;
    // Maps each code to its "Y" lines in file order, so a code with several lines yields them all,
    // in that order.
    for (qsizetype j = 0; j < lines.size(); ++j)
        byCode[lines[j][2]].append(j);
    const RegisteredList &r = state.registered;
    // A registered code with no "Y" line yields nothing. A code listed twice in the registered
    // list yields its lines twice.
    for (int k = 1; k <= r.StockCount - 1; ++k) {
        for (qsizetype j : byCode.value(r.StockCodes.value(k))) {
            const FieldArray &f = lines[j];
            stocks.append(FromFields(f[2], f[3], f[4], f[5]));
        }
    }
    return stocks;
}

int Divisor(const QString &text, const char *what)
{
    const int value = TextToInt(text);
    // A zero divisor is refused here, before any page is read. The caller turns the error into one
    // that names the stock and its URL.
    if (value == 0)
        throw PlatformError(QStringLiteral("%1が 0 です").arg(QString::fromUtf8(what)));
    return value;
}

bool IsIndexCode(const QString &code)
{
    // These two codes are treated as indices: the detail page finds them by a name label, their
    // volume is set to "1", and company runs never fetch them.
    return code == QLatin1String("998405") || code == QLatin1String("998407");
}

[[noreturn]] void ThrowForStock(const QString &code, const QString &url, const QString &cause)
{
    throw PlatformError(QStringLiteral("コード %1 (%2): %3").arg(code, url, cause));
}

// While a run waits for a page the window repaints and can be closed: the client
// lets events run about every 50 ms and abandons the page once the window closes.
// The run ends its own way then (Stopped), without a message.
class WaitingWindow {
public:
    // The callback captures `this` and `state` by reference, so the destructor must clear it
    // before the object is gone. Copying is deleted for the same reason.
    WaitingWindow(ProgramState &state, HttpClient &http, const std::function<bool()> &closing) : http_(http)
    {
        http_.setWhileWaiting([&state, closing, this] {
            state.host->processEvents();
            // The close is latched: once `closing` reports true, every later wait is abandoned
            // too. An empty `closing` never closes.
            closed_ = closed_ || (closing && closing());
            return !closed_;
        });
    }
    ~WaitingWindow() { http_.setWhileWaiting({}); }
    WaitingWindow(const WaitingWindow &) = delete;
    WaitingWindow &operator=(const WaitingWindow &) = delete;
    bool closed() const { return closed_; }

private:
    HttpClient &http_;
    bool closed_ = false;
};

}  // namespace

QString QuoteHostsPath(const ProgramState &state)
{
    return ResolvePath(state.folders.KorselFolder, QStringLiteral("QuoteHosts.txt"));
}

QString ReadQuoteHost(const ProgramState &state, const QString &key)
{
    const QString path = QuoteHostsPath(state);
    if (!QFileInfo(path).isFile())
        throw PlatformError(NotFoundMessage(path));
    // Each non-blank line must be quote= or company= followed by an http(s) URL with a host and an
    // optional port.
    static const QRegularExpression entry(
        QStringLiteral("^(quote|company)=(https?://[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?(:[0-9]{1,5})?)$"));
    QString found;
    for (const QString &line : ReadCp932Lines(path)) {
        if (line.trimmed().isEmpty())
            continue;
        const QRegularExpressionMatch m = entry.match(line.trimmed());
        // A missing port counts as 80. A port outside 1..65535 makes the line invalid.
        const int port = m.hasMatch() && !m.captured(4).isEmpty() ? m.captured(4).mid(1).toInt() : 80;
        // A bad line throws even when it holds a key other than the one asked for.
        if (!m.hasMatch() || port < 1 || port > 65535)
            throw PlatformError(QStringLiteral("入力データが不正です: %1").arg(line));
        if (m.captured(1) == key)
            found = m.captured(2);
    }
    if (found.isEmpty())
        throw PlatformError(NotFoundMessage(QStringLiteral("%1 の %2=").arg(path, key)));
    return found;
}

bool LoadAllistCsv(ProgramState &state)
{
    const QString path = CsvPath(state);
    // A missing file is reported, and the table keeps its previous contents.
    if (!QFileInfo(path).isFile()) {
        state.host->message(NotFoundMessage(path));
        return false;
    }
    QStringList lines = ReadCp932Lines(path);
    if (lines.isEmpty())
        lines.append(QString());
    AllistCsvTable &t = state.allistCsv;
    t.Loaded = true;
    t.AllistCsvCount = int32_t(lines.size());
    t.AllistCsvLines = QStringList{QString()} + lines;
    return true;
}

bool IsQuoteCode(const QString &code)
{
    // Only ASCII letters and digits pass, and at least one is needed. The code is put into the URL
    // as it stands.
    static const QRegularExpression ascii(QStringLiteral("^[A-Za-z0-9]+$"));
    return ascii.match(code).hasMatch();
}

QuoteValues ReadDetailPage(const QString &whole, const QString &code, int priceDivisor, int volumeDivisor)
{
    QuoteValues v;
    const QString label = code == QLatin1String("998405")   ? QStringLiteral("TOPIX")
                          : code == QLatin1String("998407") ? QStringLiteral("日経平均株価")
                                                            : code;
    // When the label is not found, found stays false. The caller counts the stock as failed but
    // still writes its row.
    const qsizetype at = whole.indexOf(QLatin1Char('>') + label + QLatin1Char('<'));
    if (at < 0)
        return v;
    v.found = true;
    const QString page = whole.mid(at);
    const qsizetype a = page.indexOf(QStringLiteral("stoksPrice\""));
    const qsizetype b = a >= 0 ? page.indexOf(QStringLiteral("</td"), a) : -1;
    // The +12 skips the 11 characters of `stoksPrice"` and one character after them.
    const QString priceText = a >= 0 && b >= 0 ? Between(page, a + 12, b) : QString();
    if (NoTrade(priceText, QStringLiteral("---")))
        return v;
    v.price = DivideEven(priceText, priceDivisor);

    // Each value stands before a block marker; the value before the first marker
    // after the price is passed over. A value is read after the last ">" before its
    // marker, whatever its length.
    const QString marker = QStringLiteral("</strong><span class=\"date yjSt\">");
    const qsizetype first = page.indexOf(marker, b);
    // Skipping only 20 characters leaves `rest` inside the first marker, so the loop's first
    // search finds the second marker. This is how the value before the first marker is passed
    // over.
    QString rest = first >= 0 ? page.mid(first + 20) : page.mid(b);
    for (QString *field : {&v.open, &v.high, &v.low}) {
        // When no marker follows the price, open, high and low are all left unread.
        const qsizetype r = first >= 0 ? rest.indexOf(marker) : -1;
        if (r < 0)
            continue;
        // The value runs from just after the last '>' before the marker up to the next "</". When
        // no '>' is found, start is 0.
        const qsizetype start = r > 0 ? rest.lastIndexOf(QLatin1Char('>'), r - 1) + 1 : 0;
        const QString value = Between(rest, start, rest.indexOf(QStringLiteral("</"), start));
        if (value != QLatin1String("---") && !value.isEmpty())
            *field = DivideEven(value, priceDivisor);
        // Advances 20 characters past the value's start, which lands inside the marker after it,
        // so the next search finds the following marker.
        rest = rest.mid(start + 20);
    }
    if (IsIndexCode(code)) {
        v.volume = QStringLiteral("1");
        return v;
    }
    // The volume is the text between the first "<strong>" left in `rest` and the next "</".
    const qsizetype s = rest.indexOf(QStringLiteral("<strong>"));
    const qsizetype end = s >= 0 ? rest.indexOf(QStringLiteral("</"), s + 8) : -1;
    const QString volume = s >= 0 && end >= 0 ? Between(rest, s + 8, end) : QString();
    if (volume != QLatin1String("---") && volume != QLatin1String(" ") && !volume.isEmpty())
        v.volume = DivideAway(volume, volumeDivisor);
    return v;
}

QuoteValues ReadCompanyPage(const QString &whole, const QString &code, int priceDivisor, int volumeDivisor)
{
    QuoteValues v;
    // A page whose title does not start with the code is treated as not found.
    if (!whole.contains(QStringLiteral("<title>") + code))
        return v;
    v.found = true;
    QString page = whole;
    // The value of a block: the page is cut at its heading (when present, and the
    // cuts accumulate), then the text after the marker up to "</dd", less `drop`
    // characters at its end.
    auto block = [&page](const QString &heading, const QString &marker, int drop) {
        const qsizetype h = page.indexOf(heading);
        // Because the cuts accumulate, the blocks must be read in page order. When a heading is
        // missing, the search goes on from the previous cut.
        if (h >= 0)
            page = page.mid(h);
        const qsizetype a = page.indexOf(marker);
        const qsizetype b = a >= 0 ? page.indexOf(QStringLiteral("</dd"), a) : -1;
        return a >= 0 && b >= 0 ? Between(page, a + marker.size(), b - drop) : QString();
    };
    const QString price = block(QStringLiteral("現在値"), QStringLiteral("stc-now\">"), 0);
    if (NoTrade(price, QStringLiteral("--")))
        return v;
    v.price = DivideEven(price, priceDivisor);
    const QString open = block(QStringLiteral("始値"), QStringLiteral("stc-opening\">"), 0);
    const QString high = block(QStringLiteral("高値"), QStringLiteral("stc-high\">"), 0);
    const QString low = block(QStringLiteral("安値"), QStringLiteral("stc-low\">"), 0);
    // The volume's last character is dropped (drop 1) before it is divided.
    const QString volume = block(QStringLiteral("売買高"), QStringLiteral("stc-sales\">"), 1);
    auto priceField = [&](const QString &value) {
        // A missing open, high or low becomes "0", while the detail page leaves such a field
        // unset.
        return value == QLatin1String("--") || value.isEmpty() ? kZero : DivideEven(value, priceDivisor);
    };
    v.open = priceField(open);
    v.high = priceField(high);
    v.low = priceField(low);
    if (volume != QLatin1String("--") && volume != QLatin1String(" ") && !volume.isEmpty())
        v.volume = DivideAway(volume, volumeDivisor);
    return v;
}

std::optional<QString> ReadCompanyMarket(const QString &whole, const QString &code)
{
    const qsizetype at = whole.indexOf(QStringLiteral("<title>") + code);
    if (at < 0)
        return std::nullopt;
    // Skips 11 characters past the title's start, then skips past the company heading (or 3
    // characters when it is absent), then 11 characters past the market heading.
    QString page = whole.mid(at + 11);
    const qsizetype company = page.indexOf(QStringLiteral("日経会社"));
    page = page.mid(company < 0 ? 3 : company + 4);
    const qsizetype market = page.indexOf(QStringLiteral("市場"));
    if (market < 0)
        return std::nullopt;
    page = page.mid(market + 11);
    const qsizetype option = page.indexOf(QStringLiteral("</option"));
    // Steps back 11 characters from "</option", or starts from the beginning when it lies nearer
    // than that. The market is then the two characters after the next '>'.
    page = page.mid(option < 11 ? 0 : option - 11);
    return page.mid(page.indexOf(QLatin1Char('>')) + 1, 2);
}

bool IsStorableMarket(const QString &market)
{
    for (QChar c : market) {
        // The master line is rebuilt by joining its fields with commas, so commas, quotes,
        // whitespace and control characters would break it.
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    }
    try {
        // Text that cannot be encoded in CP932 is also refused.
        EncodeCp932(market);
    } catch (const PlatformError &) {
        return false;
    }
    return true;
}

QString QuoteDisplayLine(int n, const DayQuoteRow &row, bool regional)
{
    if (regional)
        return QStringList{row.code, row.name, row.open, row.high, row.low, row.price, row.volume}.join(QLatin1Char(','));
    // Fixed columns: the number is 5 wide (12 becomes "12" plus three spaces), the code 6 wide,
    // and the name 9 characters padded with U+3000. Each value is padded or cut to 8.
    QString line = (QString::number(n) + SpaceString(4)).left(5) + (row.code + SpaceString(3)).left(6)
                   + (row.name + QString(12, QChar(0x3000))).left(9) + QLatin1Char(' ');
    for (const QString *value : {&row.open, &row.high, &row.low, &row.price, &row.volume})
        line += (*value + SpaceString(8)).left(8);
    return line;
}

QuoteRunEnd Today_KabuData(ProgramState &state, HttpClient &http, QuoteWindow window, bool regional,
                           const QuoteRunBoxes &boxes)
{
    // Y1 reads company pages from the "company" host. Y2 and Y3 read detail pages from the "quote"
    // host.
    const bool company = window == QuoteWindow::Y1;
    const QString base = ReadQuoteHost(state, company ? QStringLiteral("company") : QStringLiteral("quote"));
    if (window != QuoteWindow::Y2 && !state.allistCsv.Loaded)
        throw PlatformError(NotFoundMessage(CsvPath(state)));
    const QString dayPath = ResolvePath(state.folders.KorselFolder, DayQuoteFileName(state.clock->today()));
    // A regional run needs today's day file to exist already. It is overwritten at the end.
    if (regional && !QFileInfo(dayPath).isFile())
        ThrowFileError(dayPath, QStringLiteral("ファイルがありません"));
    const QString separator = window == QuoteWindow::Y2 ? QStringLiteral("\r\n") : QStringLiteral("\n");

    QList<DayQuoteRow> rows;
    QStringList failures;
    QStringList shown;  // the progress text's lines
    auto fail = [&](const TakenStock &s) {
        failures.append(s.code + QLatin1Char(',') + s.name);
        boxes.addFailure(failures.last());
    };
    WaitingWindow waiting(state, http, boxes.closing);
    for (const TakenStock &s : TakenStocks(state, window, regional)) {
        const QString url = base + (company ? QStringLiteral("/markets/company/index.aspx?scode=")
                                            : QStringLiteral("/stocks/detail/?code="))
                            + s.code + (company ? QString() : QStringLiteral("&ct=b"));
        int cv = 0, vv = 0;
        try {
            cv = Divisor(s.priceDivisor, "価格の除数");
            vv = Divisor(s.volumeDivisor, "売買単位");
        } catch (const PlatformError &e) {
            // A bad divisor ends the whole run, not just this stock.
            ThrowForStock(s.code, url, e.text());
        }
        if (!IsQuoteCode(s.code)) {
            fail(s);  // never fetched, no row
        } else {
            DayQuoteRow row{s.code, s.name, kZero, kZero, kZero, kZero, kZero};
            // A company run does not fetch index codes. Their row keeps "0" in every field.
            if (!(company && IsIndexCode(s.code))) {
                QString page;
                try {
                    page = HttpGetText(http, url);
                } catch (const PlatformError &e) {
                    // A failed fetch after the window closed ends the run as Stopped, with nothing
                    // written.
                    if (waiting.closed())
                        return QuoteRunEnd::Stopped;
                    throw PlatformError(QStringLiteral("コード %1: %2").arg(s.code, e.text()));
                }
                try {
                    const QuoteValues v = company ? ReadCompanyPage(page, s.code, cv, vv)
                                                  : ReadDetailPage(page, s.code, cv, vv);
                    if (!v.found)
                        fail(s);
                    row = {s.code, s.name, v.open, v.high, v.low, v.price, v.volume};
                    // Any parse or format error ends the whole run with the stock's code and URL,
                    // before the file is written.
                    QuotedDayQuoteLine(row);  // a value the day file cannot hold ends the run here
                } catch (const PlatformError &e) {
                    ThrowForStock(s.code, url, e.text());
                }
            }
            rows.append(row);
            state.host->processEvents();
            shown.append(QuoteDisplayLine(int(rows.size()), row, regional));
            // Progress is shown every 50 rows. Only Y2 also shows the remainder after the loop.
            if (rows.size() % 50 == 0)
                boxes.addProgress(shown.join(separator));
        }
        state.host->processEvents();
        if (boxes.closing())
            return QuoteRunEnd::Stopped;
    }
    if (window == QuoteWindow::Y2)
        boxes.addProgress(shown.join(separator));
    // Files are written only after every stock is taken, so a stopped run leaves the day file as
    // it was.
    WriteQuotedDayQuoteFile(dayPath, rows, regional);
    // The failures file is written for Y1 and Y3, one "code,name" per line.
    if (window != QuoteWindow::Y2)
        WriteCp932Lines(ResolvePath(state.folders.KorselFolder, exchange::DownloadFailures), failures);
    // Moves the chain from running (2) to written (3), but only when this run was started from
    // step 2.
    if (state.chain.RunStepAuto == 2)
        state.chain.RunStepAuto = 3;
    return QuoteRunEnd::Written;
}

bool StartQuoteRun(ProgramState &state, HttpClient &http, QuoteWindow window, bool regional,
                   const QuoteRunBoxes &boxes)
{
    int32_t &step = state.chain.RunStepAuto;
    // Y3 always restarts the chain. Other windows run only at step 1 and otherwise return true
    // with nothing done.
    if (window == QuoteWindow::Y3)
        step = 1;
    if (step != 1)
        return true;
    step = 2;
    try {
        // Stopped returns true and leaves the step at 2. An error is shown, false is returned, and
        // the step also stays at 2.
        if (Today_KabuData(state, http, window, regional, boxes) == QuoteRunEnd::Stopped)
            return true;
    } catch (const PlatformError &e) {
        state.host->message(e.text());
        return false;
    }
    // Advances to 4 only when Today_KabuData reached 3.
    if (step == 3)
        step = 4;
    return true;
}

QuoteRunEnd DaysOthersPitCheck(ProgramState &state, HttpClient &http, const MarketCheckBoxes &boxes)
{
    const QString base = ReadQuoteHost(state, QStringLiteral("company"));
    const QString started = state.clock->now().toString(QStringLiteral("H:mm:ss")) + QStringLiteral("→");
    MasterList &m = state.master;
    WaitingWindow waiting(state, http, boxes.closing);
    // Lines already marked with the market compared on the next line are not fetched. Each other
    // line's page is read as UTF-8.
    for (int i = 1; i <= m.AllistCount; ++i) {
        const QString code = m.AllistFields[i][2];
        // Shows the code, the run's start time and the current time.
        boxes.showTime(code + QChar(0x3000) + started + state.clock->now().toString(QStringLiteral("H:mm:ss")));
        if (m.AllistFields[i][6] != QStringLiteral("東１")) {
            const QString url = base + QStringLiteral("/markets/company/index.aspx?scode=") + code;
            std::optional<QString> market;
            if (!IsQuoteCode(code)) {
                boxes.addLine(QStringLiteral("%1: コードが英数字でないため確認しません").arg(code));
            } else {
                QString page;
                try {
                    page = HttpGetTextCodePage(http, url, kCodePageUtf8);
                } catch (const PlatformError &e) {
                    if (waiting.closed())
                        return QuoteRunEnd::Stopped;
                    throw PlatformError(QStringLiteral("コード %1: %2").arg(code, e.text()));
                }
                if (page.isEmpty())
                    ThrowForStock(code, url, QStringLiteral("ページが空です"));
                market = ReadCompanyMarket(page, code);
            }
            // Nothing changes when the page gives no market or gives the one already stored.
            if (market && *market != m.AllistFields[i][6]) {
                if (!IsStorableMarket(*market)) {
                    boxes.addLine(QStringLiteral("%1: 市場「%2」は書き込めないため変更しません").arg(code, *market));
                } else {
                    auto &f = m.AllistFields[i];
                    f[6] = *market;
                    m.AllistLines[i] = QStringList{f[1], f[2], f[3], f[4], f[5], f[6]}.join(QLatin1Char(','));
                    boxes.addLine(m.AllistLines[i]);
                    // Saves and reloads the master list after each change, so an interrupted run
                    // keeps the changes made before it stopped.
                    SaveAllist(state);
                    LoadAllist(state);
                }
            }
        }
        state.host->processEvents();
        if (boxes.closing())
            return QuoteRunEnd::Stopped;
    }
    boxes.addLine(QStringLiteral("検索終了しました。"));
    return QuoteRunEnd::Written;
}

}  // namespace tilm
