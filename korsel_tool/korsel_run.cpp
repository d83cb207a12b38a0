/*
 * Turns the day's quote sheet into the day quote file, updates the master list, writes the marker
 * and starts the main program. PrepareDay reads both files and merges them in MergeMasterList,
 * which also renames the quotes' markets. It then divides flagged volumes using the merged list.
 * One SkippedLines gathers both files' unreadable lines and reports them once, before any write.
 * Both outputs are encoded before either is written, and the marker comes last, so a throw at any
 * earlier step writes no marker.
 */
#include "korsel_tool/korsel_run.h"

#include "core/day_quote_file.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QProcess>
#include <QSet>

namespace tilm::korsel {

namespace {

const QString kSheetName = QStringLiteral("Stocks.csv");
const QString &kMasterName = exchange::Allist;
const QString &kMarkerName = exchange::DComplete;

// The sheet's fields read are 1 to 13 (code, name, market, price, open, high,
// low, volume); the master list has six.
constexpr int kSheetFields = 15;
constexpr int kSheetFieldsUsed = 13;
constexpr int kMasterFields = 6;
// The sheet holds a header and at most 9,999 issues; the main program holds at
// most 9,999 master-list lines.
constexpr int kMaxSheetLines = 10000;
constexpr int kMaxMasterLines = 9999;

struct QuoteRow {
    QString code, name, open, high, low, price, volume, market;
};

// Lines left out of the run, reported together before anything is written.
class SkippedLines {
public:
    void add(const QString &file, int lineNo, const QString &why, const QString &line)
    {
        lines.append(QStringLiteral("%1 %2 行目 (%3): %4").arg(file).arg(lineNo).arg(why, line));
    }
    void report(Host &host) const
    {
        if (lines.isEmpty())
            return;
        // A single message shows at most 20 lines and counts the rest: with 25 entries its last
        // line reads ほか 5 行.
        constexpr int kShown = 20;
        QStringList text{QStringLiteral("次の行は読み取れないため、飛ばしました。")};
        text += lines.mid(0, kShown);
        if (lines.size() > kShown)
            text.append(QStringLiteral("ほか %1 行").arg(lines.size() - kShown));
        host.message(text.join(QLatin1Char('\n')));
    }
    QStringList lines;
};

// Why a cut line cannot be used, or an empty text when it can.
QString CutProblem(const CutLine &cut, int needed)
{
    // The field count is checked first, so a short line is reported as short even when it also
    // held a quoted comma.
    if (cut.count < needed)
        return QStringLiteral("項目が足りません");
    if (cut.commaInField)
        return QStringLiteral("項目の中にカンマがあります");
    return QString();
}

// Each character must be below 128 and a letter or digit, so a full-width code such as １４０２ fails,
// as does an empty code.
bool IsAsciiCode(const QString &code)
{
    if (code.isEmpty())
        return false;
    for (QChar c : code) {
        if (c.unicode() >= 128 || !c.isLetterOrNumber())
            return false;
    }
    return true;
}

QString UpperAscii(const QString &s)
{
    QString out = s;
    for (QChar &c : out) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = c.toUpper();
    }
    return out;
}

// The half-width to full-width mapping the names go through.
QString HanToZen(const QString &s)
{
    // Uppercasing comes first, so abcdefgh ends up as the full-width ＡＢＣＤＥＦＧＨ rather than
    // full-width lowercase.
    return ToFullWidth(UpperAscii(s));
}

[[noreturn]] void ThrowBadNumber(const QString &where, const QString &text)
{
    // ThrowNotANumber is relied on to throw a PlatformError; its text is caught and thrown again
    // behind the sheet name and line, for example Stocks.csv 2 行目: '約100'.
    try {
        ThrowNotANumber(text);
    } catch (const PlatformError &e) {
        throw PlatformError(where + e.text());
    }
}

QList<QuoteRow> StocksLoad(const QString &path, SkippedLines &skipped)
{
    const QStringList lines = ReadUtf8Lines(path);
    if (lines.size() > kMaxSheetLines)
        throw PlatformError(QStringLiteral("%1 の行数が %2 を越えています").arg(path).arg(kMaxSheetLines));
    QList<QuoteRow> rows;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.isEmpty())
            continue;
        const int lineNo = static_cast<int>(i + 1);
        const CutLine cut = FileCut(kSheetFields, line);
        QString problem = CutProblem(cut, kSheetFieldsUsed);
        const FieldArray &f = cut.fields;
        if (problem.isEmpty() && !IsAsciiCode(f[1]))
            problem = QStringLiteral("コードが半角英数字ではありません");
        if (!problem.isEmpty()) {
            skipped.add(kSheetName, lineNo, problem, line);
            continue;
        }
        QuoteRow row;
        // The sheet's codes 0001 and 0002 are written as 998407 and 998405; MergeMasterList passes
        // over any code not four characters long, so these never enter the master list.
        row.code = f[1] == QLatin1String("0001")   ? QStringLiteral("998407")
                   : f[1] == QLatin1String("0002") ? QStringLiteral("998405")
                                                    : f[1];
        row.market = f[3];
        // The name is cut to eight characters before widening, so abcdefghij becomes ＡＢＣＤＥＦＧＨ.
        row.name = HanToZen(f[2].left(8));
        // A - in the price field zeroes all five numbers and skips their checks, so junk in open,
        // high, low or volume on such a line passes.
        if (f[6] == QLatin1String("-")) {
            row.open = row.high = row.low = row.price = row.volume = QStringLiteral("0");
        } else {
            row.open = f[10].trimmed();
            row.high = f[11].trimmed();
            row.low = f[12].trimmed();
            row.price = f[6].trimmed();
            row.volume = f[13].trimmed() == QLatin1String("-") ? QStringLiteral("0") : f[13].trimmed();
            // Every number is checked after trimming; a failure throws for the whole run rather
            // than skipping the line, so nothing gets written.
            for (const QString *number : {&row.open, &row.high, &row.low, &row.price, &row.volume}) {
                const DayQuoteField kind = number == &row.volume ? DayQuoteField::Volume : DayQuoteField::Price;
                if (!FitsDayQuoteField(*number, kind))
                    ThrowBadNumber(QStringLiteral("%1 %2 行目: ").arg(kSheetName).arg(lineNo), *number);
            }
        }
        rows.append(row);
    }
    return rows;
}

QList<MasterRow> AllistGet(const QString &path, SkippedLines &skipped)
{
    QList<MasterRow> rows;
    const QStringList lines = ReadCp932Lines(path);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        const CutLine cut = FileCut(kMasterFields, lines[i]);
        // A row that cannot be cut whole is kept but marked unreadable, so AllistLines writes its
        // raw text back unchanged in the same place.
        MasterRow row{lines[i], cut.fields, true};
        const QString problem = CutProblem(cut, kMasterFields);
        if (!problem.isEmpty()) {
            skipped.add(kMasterName, static_cast<int>(i + 1), problem, lines[i]);
            row.readable = false;
        }
        rows.append(row);
    }
    return rows;
}

// New listings are added, names and markets taken from the sheet; each row's
// name made full-width; of several rows with one code the first stays.
QList<MasterRow> MergeMasterList(QList<MasterRow> master, QList<QuoteRow> &quotes)
{
    // Maps each code to its first readable row; later rows with the same code are not indexed, so
    // only the first one is updated.
    QHash<QString, qsizetype> rowOfCode;
    for (qsizetype i = 0; i < master.size(); ++i) {
        if (master[i].readable && !rowOfCode.contains(master[i].f[2]))
            rowOfCode.insert(master[i].f[2], i);
    }
    for (QuoteRow &q : quotes) {
        // Leaves out 998407 and 998405: their markets keep the sheet's text and they are never
        // added to the master list.
        if (q.code.size() != 4)  // the two index series
            continue;
        q.market = RenameMarket(q.market);
        const auto found = rowOfCode.constFind(q.code);
        if (found != rowOfCode.constEnd()) {
            master[*found].f[3] = q.name;
            master[*found].f[6] = q.market;
        } else {
            // New listings are flagged Y with divisor 1 and unit 100, with entry 0 left empty as
            // FileCut leaves it; the code is indexed at once, so a second sheet line with that
            // code updates this row instead of adding another.
            const FieldArray f{QString(), QStringLiteral("Y"), q.code, q.name, QStringLiteral("1"),
                               QStringLiteral("100"), q.market};
            rowOfCode.insert(q.code, master.size());
            master.append(MasterRow{QString(), f, true});
        }
    }
    QList<MasterRow> cleaned;
    QSet<QString> seen;
    // Unreadable rows are always kept and never enter seen; of readable rows sharing a code only
    // the first is written, with its name widened, so ﾕﾆｸﾛ becomes ユニクロ.
    for (MasterRow &row : master) {
        if (row.readable) {
            if (seen.contains(row.f[2]))
                continue;
            seen.insert(row.f[2]);
            row.f[3] = HanToZen(row.f[3]);
        }
        cleaned.append(row);
    }
    if (cleaned.size() > kMaxMasterLines)
        throw PlatformError(QStringLiteral("%1 の銘柄数が %2 を越えます").arg(kMasterName).arg(kMaxMasterLines));
    return cleaned;
}

QStringList AllistLines(const QList<MasterRow> &master)
{
    QStringList lines;
    for (const MasterRow &row : master)
        lines.append(row.readable ? row.f.mid(1, kMasterFields).join(QLatin1Char(',')) : row.raw);
    return lines;
}

// Stocks flagged "Y" in the master list count their volume in units of 100 shares.
void VolumesInHundreds(const QList<MasterRow> &master, QList<QuoteRow> &quotes)
{
    QSet<QString> perHundred;
    for (const MasterRow &row : master) {
        if (row.readable && row.f[1] == QLatin1String("Y"))
            perHundred.insert(row.f[2]);
    }
    for (QuoteRow &q : quotes) {
        // For example 12345 becomes 123.45 and 150 becomes 1.5; fixed notation at the shortest
        // precision adds no trailing zeros, so 2000 becomes 20.
        if (perHundred.contains(q.code) && !q.volume.isEmpty()) {
            const double shares = q.volume.toDouble();
            q.volume = QString::number(shares / 100, 'f', QLocale::FloatingPointShortest);
        }
    }
}

QStringList DayLines(const QList<QuoteRow> &quotes)
{
    QStringList lines;
    for (const QuoteRow &q : quotes) {
        lines.append(QStringList{q.code, q.name, q.open, q.high, q.low, q.price, q.volume, q.market}
                         .join(QLatin1Char(',')));
    }
    return lines;
}

}  // namespace

KorselFolders DefaultKorselFolders()
{
    return {ExchangeFolder(), EditionFolder(QStringLiteral("VoskI"))};
}

QString MainProgramOf(const QString &programName)
{
    if (programName == QLatin1String("KorselV24"))
        return QStringLiteral("VoskI");
    if (programName == QLatin1String("KorselMo"))
        return QStringLiteral("MorvekI");
    return QString();
}

// Walks the line once: a double quote toggles quoting and is dropped, a comma outside quotes
// closes a field, and a comma inside quotes is kept and sets commaInField. For x,"open, with n 3,
// x closes as field 1 and open, is closed at the end as field 2, so count is 2 and field 3 is
// padded empty.
CutLine FileCut(int n, const QString &line)
{
    CutLine cut;
    cut.fields.append(QString());
    QString field;
    bool quoted = false;
    bool comma = false;
    auto close = [&] {
        cut.fields.append(field);
        cut.commaInField = cut.commaInField || comma;
        ++cut.count;
        field.clear();
        comma = false;
    };
    for (QChar c : line) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char(',') && !quoted) {
            close();
            // After the nth field the rest of the line is ignored, including quoted commas in
            // later fields.
            if (cut.count == n)
                break;
        } else {
            comma = comma || c == QLatin1Char(',');
            field.append(c);
        }
    }
    // The last field ends at the line's end, not at a comma, so it is closed here when there is
    // room; an empty line thus gives count 1.
    if (cut.count < n)
        close();
    while (cut.fields.size() <= n)
        cut.fields.append(QString());
    return cut;
}

QString RenameMarket(const QString &market)
{
    static const QHash<QString, QString> tokyo = {
        {QStringLiteral("東証PR"), QStringLiteral("東PR")},
        {QStringLiteral("東証ST"), QStringLiteral("東ST")},
        {QStringLiteral("東証GR"), QStringLiteral("東GR")},
    };
    // Names not in the table stay as they are before the prefix checks: 福証 becomes 福岡 and 名証
    // becomes 名２, while 東証 passes unchanged.
    const QString m = tokyo.value(market, market);
    if (m.startsWith(QStringLiteral("福")))
        return QStringLiteral("福岡");
    if (m.startsWith(QStringLiteral("名")))
        return QStringLiteral("名２");
    if (m.startsWith(QStringLiteral("札")))
        return QStringLiteral("札幌");
    return m;
}

void StartMainProgram(const QString &programName, const KorselFolders &folders, Host &host)
{
    const QString program = MainProgramOf(programName);
    if (program.isEmpty())
        return;
    const QString path = QFileInfo(ResolvePath(folders.programFolder, program)).absoluteFilePath();
    if (!QFileInfo(path).isFile()) {
        host.message(NotFoundMessage(path));
        return;
    }
    // The program gets no arguments and the program folder as its working directory; a failed
    // start is reported through host, not thrown.
    if (!QProcess::startDetached(path, {}, QFileInfo(folders.programFolder).absoluteFilePath()))
        host.message(path + QStringLiteral("を起動できません"));
}

MasterList ReadMasterList(const KorselFolders &folders, Host &host)
{
    const QString path = ResolvePath(folders.exchange, kMasterName);
    MasterList master;
    // A missing list is reported and gives an empty list, so the run goes on and builds the master
    // list from the sheet alone.
    if (!QFileInfo::exists(path)) {
        host.message(NotFoundMessage(path));
        return master;
    }
    SkippedLines skipped;
    master.rows = AllistGet(path, skipped);
    master.unreadable = skipped.lines;
    return master;
}

KorselOutcome PrepareDay(const KorselFolders &folders, const MasterList &master, const Clock &clock, Host &host)
{
    const QString masterPath = ResolvePath(folders.exchange, kMasterName);
    SkippedLines skipped;
    skipped.lines = master.unreadable;
    QList<QuoteRow> quotes = StocksLoad(ResolvePath(folders.exchange, kSheetName), skipped);
    const QList<MasterRow> merged = MergeMasterList(master.rows, quotes);
    VolumesInHundreds(merged, quotes);
    // The report comes before encoding and writing, so the message is shown even if a later step
    // throws.
    skipped.report(host);

    KorselOutcome outcome;
    outcome.skipped = skipped.lines;
    outcome.dayLines = DayLines(quotes);
    outcome.dayFilePath = ResolvePath(folders.exchange, DayQuoteFileName(clock.today()));
    // Both files are encoded before either is written: a line the code page cannot
    // hold (an index series' name or market among them) leaves the master list as it was.
    const auto encode = [](const QStringList &lines) {
        // An empty list gives empty bytes, so an empty sheet still writes an empty day file;
        // otherwise every line ends in CRLF, including the last one.
        return lines.isEmpty() ? QByteArray() : EncodeCp932(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    };
    const QByteArray masterBytes = encode(AllistLines(merged));
    const QByteArray dayBytes = encode(outcome.dayLines);
    // The master list is written first and the marker last, so the marker appears only once both
    // files are written.
    WriteFileAtomically(masterPath, masterBytes);
    WriteFileAtomically(outcome.dayFilePath, dayBytes);
    WriteTextValue(QStringLiteral("DownloadComplete"), ResolvePath(folders.exchange, kMarkerName));
    return outcome;
}

KorselOutcome PrepareDay(const KorselFolders &folders, const Clock &clock, Host &host)
{
    return PrepareDay(folders, ReadMasterList(folders, host), clock, host);
}

KorselOutcome RunKorsel(const QString &programName, const KorselFolders &folders,
                        const Clock &clock, Host &host)
{
    // A throw from PrepareDay propagates, so the main program is started only after a complete
    // preparation.
    KorselOutcome outcome = PrepareDay(folders, clock, host);
    StartMainProgram(programName, folders, host);
    return outcome;
}

}  // namespace tilm::korsel
