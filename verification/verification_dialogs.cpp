#include "verification/verification_dialogs.h"

#include "calc/calc_driver.h"
#include "core/box_numbers.h"
#include "core/helpers.h"
#include "core/program_state.h"
#include "verification/calc_window.h"

namespace tilm {

namespace {

constexpr int32_t kNoUpperBound = 999999999;

QString Num(int64_t v)
{
    return QString::number(v);
}

QString Pair(int64_t a, int64_t b)
{
    return Num(a) + QLatin1Char(',') + Num(b);
}

// An upper bound as the dialogs show it: "none" is 0.
int32_t ShownUpper(int32_t bound)
{
    return bound == kNoUpperBound ? 0 : bound;
}

int32_t TodayNumber(const ProgramState &state)
{
    return TodayYyyymmdd(*state.clock).toInt();
}

// Field 2 of a period: a date, or "nissoku" for the day after the last real date.
int32_t PeriodEnd(const ProgramState &state, const QString &text, const QString &caption)
{
    if (text == QLatin1String("nissoku"))
        return TextToInt(state.dates.DateTexts.value(state.dates.LastRealDay)) + 1;
    return BoxInt(text, caption);
}

// A low bound typed alone that stands for a whole range.
struct Shorthand {
    int32_t typed, low, high;
};
using Shorthands = std::array<Shorthand, 3>;
constexpr Shorthands kPercentShorthands{{{10000, 10001, 19999}, {20000, 20001, 29999}, {30000, 10001, 29999}}};
constexpr Shorthands kDayCountShorthands{{{100, 1001, 1999}, {200, 2001, 2999}, {300, 1001, 2999}}};

// A sign range "low,high" (high missing or lower: low), then the shorthands.
void ReadSignRange(ProgramState &state, const QString &text, const Shorthands &shorthands, const QString &caption)
{
    const FieldArray f = SplitCsvFields(2, text);
    CalcSettings &s = state.calcSettings;
    s.SignLow = BoxInt(f[1], caption);
    s.SignHigh = f[2].isEmpty() ? s.SignLow : BoxInt(f[2], caption);
    if (s.SignLow > s.SignHigh)
        s.SignHigh = s.SignLow;
    for (const Shorthand &h : shorthands) {
        if (s.SignLow == h.typed) {
            s.SignLow = h.low;
            s.SignHigh = h.high;
            return;
        }
    }
}

// A stock number, or "c" and a code: the highest ordinary or index entry with
// that code (unchanged when none has it).
void ReadStockIndex(ProgramState &state, const QString &text, const QString &caption)
{
    const RegisteredList &r = state.registered;
    if (text.startsWith(QLatin1Char('c'))) {
        const QString code = text.mid(1, 4);
        for (int i = r.StockCount - 1; i >= 1; --i) {
            if (r.StockCodes.value(i) == code) {
                state.calcSettings.StockIndex = i;
                return;
            }
        }
        return;
    }
    state.calcSettings.StockIndex = BoxInt(text, caption);
}

void ReadPeriod(ProgramState &state, const QString &text, bool setsStartDate, const QString &caption)
{
    const FieldArray f = SplitCsvFields(2, text);
    state.calcSettings.SearchStart = BoxInt(f[1], caption);
    if (setsStartDate)
        state.settings.StartDateText = f[1];
    state.calcSettings.SearchEnd = PeriodEnd(state, f[2], caption);
}

// "upper,lower"; an upper bound of 0 is none.
void ReadBounds(const QString &text, int32_t &upper, int32_t &lower, const QString &caption)
{
    const FieldArray f = SplitCsvFields(2, text);
    upper = BoxInt(f[1], caption);
    lower = BoxInt(f[2], caption);
    if (upper == 0)
        upper = kNoUpperBound;
}

// The fields both dialogs read last, in this order: the lines shown, the price
// mode, the period (the percent dialog's start is also the start date), the close
// and the volume bounds.
template <size_t N>
void ReadLastFields(ProgramState &state, const std::array<QString, N> &edit, bool setsStartDate, DialogCaptions caption)
{
    CalcSettings &s = state.calcSettings;
    ScanBounds &b = state.bounds;
    s.ShownLines = BoxInt(edit[9], caption(9));
    s.PriceMode = BoxInt(edit[10], caption(10));
    ReadPeriod(state, edit[4], setsStartDate, caption(4));
    ReadBounds(edit[8], b.CloseUpper, b.FilterMinClose, caption(8));
    ReadBounds(edit[11], b.VolumeUpper, b.FilterMinVolume, caption(11));
}

// The captions of the boxes 1 to 12, by number.
const QString &CaptionOf(const std::array<QString, 13> &captions, int edit)
{
    static const QString none;
    return edit >= 0 && edit < int(captions.size()) ? captions[size_t(edit)] : none;
}

}  // namespace

const QString &KenshoCaption(int edit)
{
    static const std::array<QString, 13> captions = {
        QString(),
        QStringLiteral("判定・売買信号　"),
        QStringLiteral("買い（１）　売り（２）"),
        QStringLiteral("成功基準（％）"),
        QStringLiteral("検索期間"),
        QStringLiteral("判定猶予期間"),
        QStringLiteral("判定期間"),
        QStringLiteral("銘柄番号（全部０）"),
        QStringLiteral("高値、安値"),
        QStringLiteral("全部(０) 成功だけ(１) 失敗だけ(２)"),
        QStringLiteral("引け値(１)　最安値(２)　成り行き(３)"),
        QStringLiteral("出来高大、小"),
        QString(),
    };
    return CaptionOf(captions, edit);
}

const QString &Kensho2Caption(int edit)
{
    static const std::array<QString, 13> captions = {
        QString(),
        QStringLiteral("判定・売買信号"),
        QStringLiteral("買い（１）　売り（２）"),
        QStringLiteral("成功基準（％）"),
        QStringLiteral("検索期間"),
        QString(),
        QStringLiteral("売却日"),
        QStringLiteral("銘柄番号（全部０）"),
        QStringLiteral("高値、安値"),
        QStringLiteral("失敗だけ表示"),
        QStringLiteral("引け値(１)　最安値(２)　成り行き(３)"),
        QStringLiteral("出来高大、小"),
        QString(),
    };
    return CaptionOf(captions, edit);
}

int32_t HalfYearBefore(int32_t today)
{
    const int32_t y = today / 10000, m = today / 100 % 100, d = today % 100;
    return m >= 7 ? y * 10000 + (m - 6) * 100 + d : (y - 1) * 10000 + (m + 6) * 100 + d;
}

PercentDialogFields KenshoOnCreate(ProgramState &state)
{
    PercentDialogFields f;
    CalcSettings &s = state.calcSettings;
    ScanBounds &b = state.bounds;
    f.halfYear = state.settings.SettingsToggle == QLatin1String("1");
    if (f.halfYear)
        s.SearchEnd = HalfYearBefore(TodayNumber(state));
    f.Edit[12] = BarKindLabel(state);
    f.Edit[1] = s.SignRangeText;
    f.Edit[2] = Num(s.TradeSide);
    f.Edit[3] = Num(s.SuccessPercent);
    f.Edit[4] = Pair(s.SearchStart, s.SearchEnd);
    f.Edit[5] = Num(b.VerifyGraceBars);
    f.Edit[6] = Num(b.VerifyJudgeBars);
    f.Edit[7] = Num(s.StockIndex);
    b.CloseUpper = ShownUpper(b.CloseUpper);
    b.VolumeUpper = ShownUpper(b.VolumeUpper);
    f.Edit[8] = Pair(b.CloseUpper, b.FilterMinClose);
    f.Edit[11] = Pair(b.VolumeUpper, b.FilterMinVolume);
    f.Edit[9] = Num(s.ShownLines);
    f.Edit[10] = Num(s.PriceMode);
    return f;
}

void KenshoRadioButton1Click(ProgramState &state, PercentDialogFields &f)
{
    f.halfYear = true;
    state.calcSettings.SearchEnd = HalfYearBefore(TodayNumber(state));
    f.Edit[4] = SplitCsvFields(1, f.Edit[4])[1] + QLatin1Char(',') + Num(state.calcSettings.SearchEnd);
}

void KenshoRadioButton2Click(const ProgramState &state, PercentDialogFields &f)
{
    f.halfYear = false;
    const DateList &d = state.dates;
    if (d.DateCount <= 0 || d.LastRealDay <= 0)
        return;
    QString end = d.DateTexts.value(d.DateCount);
    if (end == QLatin1String("nissoku"))
        end = Num(d.DateTexts.value(d.LastRealDay).toInt() + 1);
    f.Edit[4] = SplitCsvFields(1, f.Edit[4])[1] + QLatin1Char(',') + end;
}

void KenshoEdit12Change(PercentDialogFields &f)
{
    const QString kind = f.Edit[12].left(1);
    if (kind == QLatin1String("D")) {
        f.Edit[5] = QStringLiteral("20");
        f.Edit[6] = QStringLiteral("123");
    } else if (kind == QLatin1String("W")) {
        f.Edit[5] = QStringLiteral("2");
        f.Edit[6] = QStringLiteral("26");
    } else if (kind == QLatin1String("M")) {
        f.Edit[5] = QStringLiteral("1");
        f.Edit[6] = QStringLiteral("6");
    }
}

void KenshoEdit1Change(PercentDialogFields &f)
{
    f.Edit[2] = f.Edit[1].left(1);
}

bool KenshoExecute(ProgramState &state, PercentDialogFields &f)
{
    CalcSettings &s = state.calcSettings;
    ScanBounds &b = state.bounds;
    state.settings.SettingsToggle = f.halfYear ? QStringLiteral("1") : QStringLiteral("2");
    if (!ParseBarKindText(state, f.Edit[12])) {
        f.Edit[12].clear();
        return false;
    }
    s.SignRangeText = f.Edit[1];
    ReadSignRange(state, f.Edit[1], kPercentShorthands, KenshoCaption(1));
    s.TradeSide = BoxInt(f.Edit[2], KenshoCaption(2));
    s.SuccessPercent = BoxInt(f.Edit[3], KenshoCaption(3));
    b.VerifyGraceBars = BoxInt(f.Edit[5], KenshoCaption(5));
    b.VerifyJudgeBars = BoxInt(f.Edit[6], KenshoCaption(6));
    ReadStockIndex(state, f.Edit[7], KenshoCaption(7));
    ReadLastFields(state, f.Edit, true, KenshoCaption);
    f.answer.confirmed = true;
    f.answer.run = true;
    return true;
}

void KenshoClose(ProgramState &state, const PercentDialogFields &f)
{
    if (!f.answer.confirmed)
        state.calcSettings.SignLow = 0;
}

namespace {

// Every field but the bar kind, from the settings.
void FillDayCountFields(ProgramState &state, DayCountDialogFields &f)
{
    CalcSettings &s = state.calcSettings;
    const ScanBounds &b = state.bounds;
    if (s.SignLow == 0)
        s.SignLow = 1000;
    f.Edit[1] = Num(s.SignLow);
    f.Edit[2] = Num(s.TradeSide);
    f.Edit[3] = Num(s.SuccessPercent);
    f.Edit[4] = Pair(s.SearchStart, s.SearchEnd);
    f.Edit[6] = Num(s.SellDay);
    f.Edit[7] = Num(s.StockIndex);
    f.Edit[8] = Pair(ShownUpper(b.CloseUpper), b.FilterMinClose);
    f.Edit[11] = Pair(ShownUpper(b.VolumeUpper), b.FilterMinVolume);
    f.Edit[9] = Num(s.ShownLines);
    f.Edit[10] = Num(s.PriceMode);
}

}  // namespace

DayCountDialogFields Kensho2OnCreate(ProgramState &state)
{
    DayCountDialogFields f;
    f.Edit[5] = BarKindLabel(state);
    FillDayCountFields(state, f);
    // The field starts as "D1": another kind changes it, as typing would.
    if (f.Edit[5] != QLatin1String("D1"))
        Kensho2Edit5Change(state, f);
    return f;
}

void Kensho2Edit5Change(ProgramState &state, DayCountDialogFields &f)
{
    CalcSettings &s = state.calcSettings;
    s.TradeSide = 1;
    s.StockIndex = 0;
    s.SuccessPercent = 5;
    s.SellDay = 1;
    if (f.Edit[5] == QLatin1String("W")) {
        state.bounds.VerifyJudgeBars = 26;
        s.SuccessPercent = 5;
        state.bounds.VerifyGraceBars = 5;
    }
    FillDayCountFields(state, f);
}

void Kensho2Edit1Change(DayCountDialogFields &f)
{
    f.Edit[2] = f.Edit[1].left(1);
}

DayCountExecute Kensho2Execute(ProgramState &state, DayCountDialogFields &f)
{
    CalcSettings &s = state.calcSettings;
    if (!ParseBarKindText(state, f.Edit[5])) {
        f.Edit[5].clear();
        return DayCountExecute::KindRejected;
    }
    f.answer.run = true;
    ReadSignRange(state, f.Edit[1], kDayCountShorthands, Kensho2Caption(1));
    s.TradeSide = BoxInt(f.Edit[2], Kensho2Caption(2));
    s.SuccessPercent = BoxInt(f.Edit[3], Kensho2Caption(3));
    s.SellDay = BoxInt(f.Edit[6], Kensho2Caption(6));
    ReadStockIndex(state, f.Edit[7], Kensho2Caption(7));
    ReadLastFields(state, f.Edit, false, Kensho2Caption);
    f.answer.confirmed = true;
    if (s.SignLow < 300)
        return DayCountExecute::Close;
    f.Edit[1].clear();
    return DayCountExecute::StayOpen;
}

void Kensho2Close(ProgramState &state, const DayCountDialogFields &f)
{
    if (!f.answer.confirmed)
        state.calcSettings.SignLow = 0;
}

}  // namespace tilm
