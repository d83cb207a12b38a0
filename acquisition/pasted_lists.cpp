#include "acquisition/pasted_lists.h"

#include "core/bar_files.h"
#include "core/calc_context.h"
#include "core/program_state.h"
#include "platform/errors.h"
#include "platform/host.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace tilm {

FieldArray SplitPastedLine(PasteCells cells, int n, const QString &line)
{
    return cells == PasteCells::Tabs ? SplitTabFields(n, line) : SplitBlankFields(n, line);
}

QString NothingDoneMessage()
{
    return QStringLiteral("データの処理は行われていません。");
}

bool ListInputReady(Host &host, const QString &date, const QStringList &lines, const QString &dateMessage,
                    const QString &pasteMessage)
{
    if (date.size() != 8) {
        host.message(dateMessage);
        return false;
    }
    if (IsEmptyPaste(lines)) {
        host.message(pasteMessage);
        return false;
    }
    return true;
}

void ReportBadListLines(Host &host, int bad)
{
    host.message(QString::number(bad) + QStringLiteral("ヶ所データの不正があり、終了します。"));
    host.message(NothingDoneMessage());
}

bool IsListedStockCode(const RegisteredList &list, const QString &code)
{
    for (int i = 1; i <= list.StockCount - 2; ++i) {
        if (list.StockCodes.value(i) == code)
            return true;
    }
    return false;
}

bool ReadWholeStock(const ProgramState &state, const QString &code, std::vector<TBarRecord> &records)
{
    const int count = state.dates.DateCount;
    const bool read = IsSafeStockCode(code) && count > 0 &&
                      ReadBarRecords(BarFilePath(state, CurrentBarKind(state), code), 1, count, records) == count;
    if (!read)
        state.host->message(code + QStringLiteral("のデータを読み込めません。"));
    return read;
}

void FillWholeStock(CalcContext &ctx, const QString &code, const std::vector<TBarRecord> &records)
{
    const int n = int(records.size());
    ctx.resetRows(n + kBarTableSlack);
    ctx.BarCount = n;
    ctx.CurCode = code;
    FillBarRows(ctx, records.data(), n);
}

void RecomputeSidewaysFromOpen(CalcContext &ctx, int n)
{
    if (n < 1)
        return;
    ctx.IntRef(1, 8) = ctx.IntRef(1, 1);
    for (int k = 2; k <= n; ++k) {
        ctx.CurBar = k;
        UpdateSidewaysLine(ctx);
    }
}

int PositionOnOrBefore(const DateList &dates, const QString &date)
{
    const int last = dates.LastRealDay;
    if (last < 1 || date < dates.DateTexts.value(1) || date > dates.DateTexts.value(last))
        return 0;
    int p = last;
    while (p > 1 && dates.DateTexts.value(p) > date)
        --p;
    return p;
}

bool IsEmptyPaste(const QStringList &lines)
{
    for (const QString &line : lines) {
        if (!line.trimmed().isEmpty())
            return false;
    }
    return true;
}

QString PastedSlashDate(const QString &text)
{
    try {
        return SlashDateToYmdPadded(text.trimmed());
    } catch (const PlatformError &) {
        return {};
    }
}

int MasterLineOfCode(const MasterList &master, const QString &code)
{
    for (int k = 1; k <= master.AllistCount; ++k) {
        if (StripQuotes(master.AllistFields[size_t(k)][2]) == code)
            return k;
    }
    return 0;
}

double ReadReal(const QString &text)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        ThrowNotANumber(text);
    return v;
}

}  // namespace tilm
