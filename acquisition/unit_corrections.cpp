/*
 * Applies trading-unit changes to the master list and to stored volumes, and checks pasted unit
 * lists against the master list. UnitChangeList validates every pasted line before changing
 * anything: an unknown code ends it at once, malformed lines are counted and reported, and each
 * affected stock is read whole before any field changes. Only then are the master units rewritten,
 * the volumes rescaled in memory, each stock file rewritten and the master list saved. UnitCheck
 * only reports; ManualVolumeChange multiplies one stock's volumes up to a date.
 */
#include "acquisition/unit_corrections.h"
#include "core/store_lock.h"

#include "core/bar_files.h"
#include "core/calc_context.h"
#include "core/program_state.h"
#include "core/stock_lists.h"
#include "platform/errors.h"
#include "platform/host.h"

#include <QMap>
#include <algorithm>
#include <cmath>

namespace tilm {

namespace {

const QString kPasteUnits = QStringLiteral("カブドットコム証券の売買単位変更銘柄のデータを貼り付けてください");

// A unit as a number; 0 when it is none.
double UnitValue(const QString &text)
{
    try {
        // A text that is no number throws PlatformError; 0 then stands for none, and the list
        // checks reject it.
        return TextToFloatNoCommas(text.trimmed());
    } catch (const PlatformError &) {
        return 0;
    }
}

struct UnitChange {
    QString code;
    QString oldUnit, newUnit;  // as listed
    double oldValue = 0, newValue = 0;
};

void CheckOneUnit(ProgramState &state, const QString &code, const QString &date, const QString &entered,
                  const QString &newUnit)
{
    // Only lines dated on or before the entered date whose new unit is exactly "100" are checked.
    // The dates compare as text, so both must be in the same padded yyyymmdd form.
    if (code.isEmpty() || date > entered || newUnit != QLatin1String("100"))
        return;
    const int k = MasterLineOfCode(state.master, code);
    // A line number of 0 means the code is not in the master list. Field 5 holds the unit and is
    // compared with its quotes stripped.
    if (k > 0 && StripQuotes(state.master.AllistFields[size_t(k)][5]) != newUnit)
        state.host->message(code + QStringLiteral("の単元株数がおかしいです"));
}

}  // namespace

bool ManualVolumeChange(ProgramState &state, const QString &code, const QString &date, const QString &factor)
{
    RequireStoreWritable(state);
    if (!IsManualDate(state, date) || factor.isEmpty())
        return false;
    // ReadReal throws for a factor that is no number. A factor of 0 or less leaves the volumes as
    // they are, yet each row still counts as corrected.
    const double x = ReadReal(factor);
    return CorrectDaysUpTo(state, code, date, [x](CalcContext &ctx, int row) {
        if (x > 0)
            ctx.VolRef(row, 1) *= x;
        return true;
    });
}

ListOutcome UnitChangeList(ProgramState &state, PasteCells cells, const QString &date, const QStringList &lines)
{
    RequireStoreWritable(state);
    Host &host = *state.host;
    if (!ListInputReady(host, date, lines, QStringLiteral("変更日の日付を20170518のように入力してください"), kPasteUnits))
        return {};
    for (const QString &line : lines) {
        // Field 2 is the code. Every line is checked before any is used, so one unregistered code
        // leaves everything unchanged.
        const QString code = SplitPastedLine(cells, 5, line).value(2);
        if (!IsListedStockCode(state.registered, code)) {
            host.message(code + QStringLiteral("が登録されていません。終了します。"));
            host.message(NothingDoneMessage());
            return {};
        }
    }
    QList<UnitChange> changes;
    int bad = 0;
    for (const QString &line : lines) {
        const FieldArray f = SplitPastedLine(cells, 5, line);
        UnitChange c{f.value(2), f.value(4).trimmed(), f.value(5).trimmed(), 0, 0};
        c.oldValue = UnitValue(c.oldUnit);
        c.newValue = UnitValue(c.newUnit);
        // The units divide each other: neither may be 0 or no number.
        if (PastedSlashDate(f.value(1)) != date || c.code.size() != 4 || !(c.oldValue > 0) || !(c.newValue > 0)) {
            ++bad;
            continue;
        }
        changes.append(c);
    }
    if (bad > 0) {
        ReportBadListLines(host, bad);
        return {};
    }
    // Every stock the change will rescale read whole first.
    QMap<QString, std::vector<TBarRecord>> bars;
    QStringList codes;
    for (const UnitChange &c : changes) {
        // Codes missing from the master list are skipped, and a code listed twice is read only
        // once.
        if (MasterLineOfCode(state.master, c.code) == 0 || codes.contains(c.code))
            continue;
        codes.append(c.code);
        if (!ReadWholeStock(state, c.code, bars[c.code])) {
            host.message(NothingDoneMessage());
            return {};
        }
    }

    MasterList &m = state.master;
    for (const UnitChange &c : changes) {
        const int k = MasterLineOfCode(m, c.code);
        if (k == 0)
            continue;
        auto &fields = m.AllistFields[size_t(k)];
        // On a mismatch the stock is reported, but its line is still rebuilt and its volumes are
        // still rescaled.
        if (UnitValue(StripQuotes(fields[5])) == c.oldValue)
            fields[5] = GeneralForm(c.newValue);
        else
            host.message(c.code + QStringLiteral("の単元株数がおかしいです。メモして後で修正してください。"));
        // The master line is rebuilt from fields 1 to 6 joined with commas.
        QStringList six;
        for (int j = 1; j <= 6; ++j)
            six.append(fields[size_t(j)]);
        m.AllistLines[k] = six.join(QLatin1Char(','));
        // For example, old unit 1000 and new unit 100 give q = 10, so every volume is multiplied
        // by 10. A unit that grows (q ≤ 1) leaves the volumes as they were. A code listed twice is
        // rescaled once per line.
        const double q = c.oldValue / c.newValue;
        if (q > 1) {
            for (TBarRecord &r : bars[c.code])
                r.Volume = float(double(r.Volume) * q);
        }
    }
    // One context is refilled for each stock in turn, and events are let through between files.
    CalcContext ctx;
    for (const QString &code : codes) {
        FillWholeStock(ctx, code, bars.value(code));
        WriteStockFile(state, ctx, code);
        host.processEvents();
    }
    // The master list is saved only after every stock file has been written.
    SaveAllist(state);
    return {true, {QStringLiteral("売買単位変更終了")}};
}

QStringList UnitCheck(ProgramState &state, UnitListLayout layout, const QString &date, const QStringList &lines)
{
    Host &host = *state.host;
    if (!ListInputReady(host, date, lines, QStringLiteral("今日の日付を20170518のように入力してください"), kPasteUnits))
        return {};
    if (layout == UnitListLayout::OneLine) {
        for (const QString &line : lines) {
            const FieldArray f = SplitBlankFields(5, line);
            if (!f.value(2).isEmpty())
                CheckOneUnit(state, f.value(2), SlashDateToYmdPadded(f.value(1).trimmed()), date, f.value(5).trimmed());
        }
        return {QStringLiteral("売買単位チェック終了")};
    }
    // There are five lines to a record: the date first, the code second, the new unit fifth. An
    // incomplete tail is skipped; with 12 lines, records start at 0 and 5, and the last two lines
    // are ignored.
    for (qsizetype k = 0; k + 4 < lines.size(); k += 5)
        CheckOneUnit(state, lines[k + 1].trimmed(), SlashDateToYmdPadded(lines[k].trimmed()), date,
                     lines[k + 4].trimmed());
    return {QStringLiteral("単元チェック終了")};
}

}  // namespace tilm
