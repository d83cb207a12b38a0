#include "statistics/divination_commands.h"

#include "calc/bar_loaders.h"
#include "calc/calc_driver.h"
#include "core/bar_files.h"
#include "core/calc_context.h"
#include "core/helpers.h"
#include "core/program_state.h"
#include "platform/clock.h"
#include "platform/command_words.h"
#include "platform/errors.h"
#include "platform/file_lines.h"
#include "platform/host.h"
#include "platform/textfile.h"
#include "statistics/divination.h"
#include "statistics/study_kit.h"

#include <QFileInfo>

#include <array>
#include <cerrno>

namespace tilm {

const QString kDivinationNoStockMessage = QStringLiteral("銘柄がありません。");

namespace {

// The shown day is the last of this many loaded bars.
constexpr int kShownBars = 260;
// The date command searches the date list from this position on.
constexpr int kFirstDatePosition = 105;

// Loads the bars of `code` that end at date position `end` and shows their last
// day. Bars that do not load are named in the skipped-stock message and change
// nothing: neither the loaded stock, the shown day nor a control.
bool ShowDay(ProgramState &state, DivinationScreen &screen, const QString &code, int end)
{
    CalcContext loaded;
    const int n = end >= kShownBars ? LoadStockBarsByCode(state, loaded, code, end, kShownBars) : 0;
    if (n == 0) {
        // (The average's entry has no code: an empty box names no entry.)
        const int entry = code.isEmpty() ? 0 : FindStockEntry(state, code, 1, state.registered.StockCount);
        state.host->message(SkippedStocksMessage({entry > 0 ? QStringLiteral("%1:%2").arg(entry).arg(code) : code}));
        return false;
    }
    state.calc = std::move(loaded);
    state.calc.CurBar = n;  // the shown day is the last bar loaded
    state.host->processEvents();
    state.divination.DivShownDate = state.dates.DateTexts.value(end);
    screen.shownCode = code;
    return DATADisp(state, screen);
}

// What the command box's words work on.
struct DivinationBox {
    ProgramState &state;
    DivinationScreen &screen;
    const std::function<void(bool)> &busy;
};

// The memo := the lines of a file of Divin (Fshow holds millions on the full
// market: the memo keeps where each lies), shown by typing `command`; a missing
// file is said and keeps the memo. A folder of that name is refused in the
// platform's words, as "save" and the calculation window's saved report refuse it.
bool ReadIntoMemo(DivinationBox &box, const QString &path, const QString &command)
{
    Host &host = *box.state.host;
    const QFileInfo file(path);
    if (file.isDir())
        ThrowFileErrno(path, EISDIR);
    if (!file.isFile()) {
        host.message(NotFoundMessage(path));
        return false;
    }
    const BusyGuard busy(box.busy);
    box.screen.memo->setShownAgain(QStringLiteral("「確率計算」の左の欄に「%1」と入力し直してください").arg(command));
    ReadFileIntoStore(host, *box.screen.memo, path);
    return true;
}

bool AllDigits(const QString &text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return !text.isEmpty();
}

// The date command: "f" + yyyymmdd; a date outside the range, or an argument of
// another length, does nothing.
void DateCommand(ProgramState &state, DivinationScreen &screen, const QString &typed)
{
    if (typed.size() != 8 || !AllDigits(typed))
        return;
    const int32_t number = TextToInt(typed);
    if (number <= 19830630 || number > TodayYyyymmdd(*state.clock).toInt())
        return;

    // Position 105 is always tried; the search stops before CurDay, so the last
    // position is never found.
    const QStringList &dates = state.dates.DateTexts;
    int i = kFirstDatePosition;
    bool found = false;
    do {
        found = dates.value(i) >= typed;
        if (!found)
            ++i;
    } while (!found && i < state.dates.CurDay);
    if (found && ShowDay(state, screen, screen.form.text(QStringLiteral("Edit12")), i))
        screen.form.set(QStringLiteral("Edit29"), QString());
}

// "F" + yyyymmdd + the code shown in Edit12; only digits and a code that can be
// part of a file name, so a typed text never becomes another path.
void ReadSavedFile(DivinationBox &box, const QString &dateAndCode)
{
    DivinationForm &form = box.screen.form;
    if (dateAndCode.size() != 12 || dateAndCode.mid(8) != form.text(QStringLiteral("Edit12")) ||
        !AllDigits(dateAndCode.left(8)) || !IsSafeStockCode(dateAndCode.mid(8)))
        return;
    const QString name = QStringLiteral("F") + dateAndCode;
    if (ReadIntoMemo(box, DivinPath(box.state, name), name))
        form.set(QStringLiteral("Edit29"), QString());
}

void SaveMemo(DivinationBox &box)
{
    const DivinationState &div = box.state.divination;
    // Nothing shown yet in this window: no file under a day not shown.
    if (div.DivCode.isEmpty() || box.screen.shownCode.isEmpty())
        return;
    const BusyGuard busy(box.busy);
    WriteStoreLines(*box.state.host, *box.screen.memo,
                    DivinPath(box.state, QStringLiteral("F") + div.DivShownDate + box.screen.shownCode));
    box.screen.form.set(QStringLiteral("Edit29"), QString());
}

void ShowMemo(DivinationBox &box, bool visible)
{
    box.screen.memoVisible = visible;
    box.screen.form.set(QStringLiteral("Edit29"), QString());
}

// The words of every edition, in the order they are tried.
const CommandWords<DivinationBox> kDivinationWords{
    {QStringLiteral("f"), WordMatch::Prefix, "f + yyyymmdd: shows the first market day on or after the date",
     [](DivinationBox &b, const QString &date) { DateCommand(b.state, b.screen, date); }},
    {QStringLiteral("F"), WordMatch::Prefix, "F + yyyymmdd + the shown code: the memo := that saved file",
     ReadSavedFile},
    {QStringLiteral("save"), WordMatch::Exact, "writes the memo under the shown day and code",
     [](DivinationBox &b, const QString &) { SaveMemo(b); }},
    {QStringLiteral("reshow"), WordMatch::Exact, "the memo := Divin/Fshow",
     [](DivinationBox &b, const QString &) {
         if (!b.state.divination.DivCode.isEmpty())
             ReadIntoMemo(b, DivinPath(b.state, kFshow), QStringLiteral("reshow"));
     }},
};

// The words of editions whose name does not begin "TilmI".
const CommandWords<DivinationBox> kWriterWords{
    {QStringLiteral("memo1.visible:=true"), WordMatch::Exact, "shows the memo",
     [](DivinationBox &b, const QString &) { ShowMemo(b, true); }},
    {QStringLiteral("memo1.visible:=false"), WordMatch::Exact, "hides the memo",
     [](DivinationBox &b, const QString &) { ShowMemo(b, false); }},
    {QStringLiteral("write"), WordMatch::Exact, "appends the rule text of the conditions to the memo",
     [](DivinationBox &b, const QString &) { writeprogram(b.state, b.screen); }},
};

// ---- The rule writer ---------------------------------------------------------------

// Relation texts by index of RadioGroup1 (closing line 1), RadioGroup2 and RadioGroup3.
const std::array<const char *, 6> kTodayRelationText = {
    "(ASH>=ALH)and(ASL<=ALL)then",
    "((ASH<=ALH)and(ASL>ALL)or(ASH<ALH)and(ASL>=ALL))then",
    "(ASL>ALH)then",
    "(ASH<ALL)then",
    "(ASH>ALH)and(ASL>ALL)and(ASL<=ALH)then",
    "(ASH<ALH)and(ASL<ALL)and(ASH>=ALL)then",
};
const std::array<const char *, 6> kYesterdayRelationText = {
    "and(ALH>=AMH)and(ALL<=AML)",
    "and(ALH<=AMH)and(ALL>=AML)",
    "and(ALL>AMH)",
    "and(ALH<AML)",
    "and(ALH>AMH)and(ALL>AML)and(ALL<=AMH)",
    "and(ALH<AMH)and(ALL<AML)and(ALH>=AML)",
};
const std::array<const char *, 6> kTwoDaysAgoRelationText = {
    "and(AMH>=ANH)and(AML<=ANL)",
    "and(AMH<=ANH)and(AML>=ANL)",
    "and(AML>ANH)",
    "and(AMH<ANL)",
    "and(AMH>ANH)and(AML>ANL)and(AML<=ANH)",
    "and(AMH<ANH)and(AML<ANL)and(AMH>=ANL)",
};

// A group's text; 無視 (and any index outside the table) adds nothing.
QString RelationText(const std::array<const char *, 6> &texts, int index)
{
    return index >= 0 && index < int(texts.size()) ? QString::fromLatin1(texts[size_t(index)]) : QString();
}

// "and(<name><upper)" unless the upper box holds "130", "and(<name>><lower>)"
// unless the lower box holds "-1".
QString BoundTerms(const DivinationForm &form, const char *name, const char *upperBox, const char *lowerBox)
{
    const QString upper = form.text(QLatin1String(upperBox));
    const QString lower = form.text(QLatin1String(lowerBox));
    QString terms;
    if (upper != QLatin1String("130"))
        terms += QStringLiteral("and(%1<%2)").arg(QLatin1String(name), upper);
    if (lower != QLatin1String("-1"))
        terms += QStringLiteral("and(%1>%2)").arg(QLatin1String(name), lower);
    return terms;
}

// "and(AS4>=AS1*1.02)": a candle row's term; the factor 1 is left out.
QString CandleTerm(const QString &close, const QString &op, const QString &open, const QString &factor)
{
    const QString times = factor == QLatin1String("1") ? QString() : QStringLiteral("*") + factor;
    return QStringLiteral("and(") + close + op + open + times + QStringLiteral(")");
}

bool IsUpOperator(const QString &op)
{
    return op == QLatin1String(">=") || op == QLatin1String(">") || op == QLatin1String("=");
}

}  // namespace

void DivinationFormCreate(ProgramState &state)
{
    state.divination.DivProfitRate = 5;
    state.divination.DivPeriod = 123;
    state.barKind.CalcMode = 1;
    SelectBarKind(state);
}

bool DivinationEdit12Change(ProgramState &state, DivinationScreen &screen, const QString &text)
{
    state.divination.DivCode = text;
    if (text.size() != 4 || ReadWholeNumber(text, DivinationBoxCaption(QStringLiteral("Edit12"))) <= 1000)
        return false;
    if (FindStockEntry(state, text, 1, state.registered.StockCount) == 0) {
        state.host->message(kDivinationNoStockMessage);
        return false;
    }
    return ShowDay(state, screen, text, state.dates.CurDay);
}

void DivinationEdit29Change(ProgramState &state, DivinationScreen &screen, const QString &text,
                            const std::function<void(bool)> &busy)
{
    DivinationBox box{state, screen, busy};
    if (kDivinationWords.run(box, text))
        return;
    if (state.folders.EditionName.left(5) != QLatin1String("TilmI"))
        kWriterWords.run(box, text);
}

QStringList DivinationRuleText(const DivinationForm &form, const DivinationState &div)
{
    const auto box = [&form](const char *name) { return form.text(QLatin1String(name)); };
    const double lcn = BoxNumber(form, QStringLiteral("Edit25"));
    BoxNumber(form, QStringLiteral("Edit26"));

    // Line 1: the colours of bars K and K-1, the trend direction, today's relation.
    QString line1 = QStringLiteral("  If");
    line1 += IsUpOperator(box("Edit13")) ? QStringLiteral("(AS4>=AS1)and") : QStringLiteral("(AS4<AS1)and");
    line1 += IsUpOperator(box("Edit14")) ? QStringLiteral("(AL4>=AL1)and") : QStringLiteral("(AL4<AL1)and");
    line1 += div.DivShownAKKE >= div.DivShownAXKE ? QStringLiteral("(AKKE>=AXKE)and") : QStringLiteral("(AKKE<AXKE)and");
    const QString today = RelationText(kTodayRelationText, form.relation[0]);
    if (today.isEmpty())
        line1 = line1.chopped(3) + QStringLiteral("then");  // 無視: the condition ends here
    else
        line1 += today;

    const QString line3 = QStringLiteral("    if(") +
                          (lcn > 0 ? QStringLiteral("LCN=") + box("Edit25") : QStringLiteral("LCN2=") + box("Edit26")) +
                          QStringLiteral(")then");

    QString line5 = QStringLiteral("     If");
    if (box("Edit27") == QLatin1String(">"))
        line5 += QStringLiteral("(AXKEO>KKE)");
    else if (box("Edit27") == QLatin1String("="))
        line5 += QStringLiteral("(AXKEO=KKE)");
    else if (box("Edit28") == QLatin1String(">"))
        line5 += QStringLiteral("(AKKEO>KKE2)");
    else if (box("Edit28") == QLatin1String("="))
        line5 += QStringLiteral("(AKKEO=KKE2)");

    // Bars K and K-1 carry their colour in line 1 already: a term only for another
    // factor or a stricter operator.
    const auto leadingRow = [&](const char *op, const char *factor, const char *close, const char *open) {
        const QString o = box(op), f = box(factor);
        if ((f != QLatin1String("1") || o == QLatin1String(">") || o == QLatin1String("=")) && !o.isEmpty())
            line5 += CandleTerm(QLatin1String(close), o, QLatin1String(open), f);
    };
    const auto laterRow = [&](const char *op, const char *factor, const char *close, const char *open) {
        if (!box(op).isEmpty())
            line5 += CandleTerm(QLatin1String(close), box(op), QLatin1String(open), box(factor));
    };
    leadingRow("Edit13", "Edit43", "AS4", "AS1");
    leadingRow("Edit14", "Edit44", "AL4", "AL1");
    laterRow("Edit15", "Edit45", "AM4", "AM1");
    laterRow("Edit16", "Edit46", "AN4", "AN1");
    line5 += RelationText(kYesterdayRelationText, form.relation[1]);
    line5 += RelationText(kTwoDaysAgoRelationText, form.relation[2]);

    line5 += BoundTerms(form, "AXKE", "Edit17", "Edit18");
    line5 += BoundTerms(form, "AKKE", "Edit19", "Edit20");
    if (BoxNumber(form, QStringLiteral("Edit36")) < 100)
        line5 += QStringLiteral("and(AX/AK<") + box("Edit36") + QStringLiteral(")");
    if (BoxNumber(form, QStringLiteral("Edit37")) > 1)
        line5 += QStringLiteral("and(AX/AK>") + box("Edit37") + QStringLiteral(")");
    line5 += BoundTerms(form, "SHKE", "Edit40", "Edit41");
    line5 += BoundTerms(form, "BAK", "Edit38", "Edit39");
    line5 += BoundTerms(form, "AXKEO", "Edit21", "Edit22");
    line5 += BoundTerms(form, "AKKEO", "Edit23", "Edit24");
    line5 += BoundTerms(form, "RSI", "Edit1", "Edit2");
    line5 += BoundTerms(form, "AS4/AK", "Edit3", "Edit4");
    line5 += BoundTerms(form, "AS4/AX", "Edit5", "Edit6");
    if (box("Edit26") != QLatin1String("0") && box("Edit28") != QLatin1String("="))
        line5 += BoundTerms(form, "KKE2", "Edit34", "Edit35");
    if (box("Edit25") != QLatin1String("0") && box("Edit27") != QLatin1String("="))
        line5 += BoundTerms(form, "KKE", "Edit32", "Edit33");
    line5 += QStringLiteral("then ASB12:=18999");

    return {line1,
            QStringLiteral("  begin"),
            line3,
            QStringLiteral("    begin"),
            line5,
            QStringLiteral("    end"),
            QStringLiteral("  end"),
            QStringLiteral("ASB12=%1").arg(div.DivShownSign)};
}

void writeprogram(ProgramState &state, DivinationScreen &screen)
{
    screen.memo->append(DivinationRuleText(screen.form, state.divination));
}

}  // namespace tilm
