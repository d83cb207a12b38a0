#include "statistics/ui/days_divination.h"

#include "core/program_state.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/ui/controls.h"
#include "platform/ui/line_memo.h"
#include "statistics/divination.h"
#include "statistics/divination_commands.h"
#include "statistics/divination_search.h"
#include "statistics/study_kit.h"
#include "platform/ui/run_reporting.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tilm {

namespace {

// The grid of the range rows: three cells a row, each an upper box, the label of
// the value and a lower box, read "upper > value > lower".
constexpr int kCellLeft[3] = {8, 232, 456};
constexpr int kRowPitch = 26;
constexpr int kRangesTop = 150;       // the two rows above the memo
constexpr int kUnderMemoTop = 250;    // the rows the memo covers
constexpr int kMemoTop = 236;

}  // namespace

QLineEdit *TDaysDivination::box(const char *name, int left, int top, int width)
{
    auto *edit = PlaceControl(new QLineEdit(this), name, left, top, width, 21);
    boxes_.insert(edit->objectName(), edit);
    return edit;
}

QLabel *TDaysDivination::label(const char *name, const QString &caption, int left, int top, int width)
{
    return PlaceControl(new QLabel(caption, this), name, left, top, width, 16);
}

QLabel *TDaysDivination::shownLabel(const char *name, int left, int top, int width)
{
    QLabel *l = label(name, QString(), left, top, width);
    shown_.insert(l->objectName(), l);
    return l;
}

void TDaysDivination::range(const char *upper, const char *labelName, const QString &caption, const char *lower,
                            int left, int top, bool underMemo)
{
    QLineEdit *up = box(upper, left, top);
    QLabel *value = label(labelName, caption, left + 44, top + 3, 112);
    value->setAlignment(Qt::AlignCenter);
    if (caption.isEmpty())  // a label the shown day fills
        shown_.insert(value->objectName(), value);
    QLineEdit *down = box(lower, left + 158, top);
    if (underMemo)
        underMemo_.insert(underMemo_.end(), {up, value, down});
}

QGroupBox *TDaysDivination::relationGroup(int group, const QString &caption, int left)
{
    auto *frame = PlaceControl(new QGroupBox(caption, this), "", left, 36, 168, 106);
    frame->setObjectName(QStringLiteral("RadioGroup%1").arg(group + 1));
    auto *items = new QButtonGroup(frame);
    const QStringList captions = RelationCaptions(group == 0);
    for (int i = 0; i < captions.size(); ++i) {
        auto *item = new QRadioButton(captions[i], frame);
        item->setGeometry(8 + (i / 4) * 80, 20 + (i % 4) * 20, 78, 18);
        items->addButton(item, i);
    }
    relations_.push_back(items);
    relationBoxes_.push_back(frame);
    return frame;
}

TDaysDivination::TDaysDivination(ProgramState &state, QWidget *parent)
    : QDialog(parent), state_(state), run_(*this, LongRun::OnClose::StopRun, LongRun::OnEscape::Nothing)
{
    setObjectName(QStringLiteral("DaysDivination"));
    setWindowTitle(QStringLiteral("株占い"));
    setFont(PixelFont(QStringLiteral("Tahoma"), 11));
    setFixedSize(683, 585);

    // The stock, the shown day, the profit target and the period.
    label("CodeLabel", QStringLiteral("銘柄コードを入れてください"), 8, 12, 150);
    Edit12 = box("Edit12", 160, 8, 49);
    Label35 = label("Label35", QStringLiteral("今日"), 218, 12, 200);
    shown_.insert(QStringLiteral("Label35"), Label35);
    label("RateLabel", QStringLiteral("利益率(％)"), 430, 12, 60);
    box("Edit30", 492, 8, 41);
    label("PeriodLabel", QStringLiteral("検索期間(日)"), 546, 12, 70);
    box("Edit42", 618, 8, 57);

    // The four candle rows: close against open times the factor.
    const char *const rows[4][4] = {{"AS4", "Edit13", "AS1", "Edit43"},
                                    {"AL4", "Edit14", "AL1", "Edit44"},
                                    {"AM4", "Edit15", "AM1", "Edit45"},
                                    {"AN4", "Edit16", "AN1", "Edit46"}};
    for (int r = 0; r < 4; ++r) {
        const int top = 40 + r * kRowPitch;
        const QString close = QLatin1String(rows[r][0]), open = QLatin1String(rows[r][2]);
        label(qPrintable(close + QStringLiteral("Label")), close, 8, top + 3, 28);
        box(rows[r][1], 38, top, 33);
        label(qPrintable(open + QStringLiteral("Label")), open + QStringLiteral("×"), 76, top + 3, 32);
        box(rows[r][3], 110, top, 41);
    }

    relationGroup(0, QStringLiteral("本日の足の特徴"), 160);
    relationGroup(1, QStringLiteral("前日の足の特徴"), 332);
    relationGroup(2, QStringLiteral("2日前の足の特徴"), 504);

    // The ranges shown above the memo.
    range("Edit17", "Label23", QString(), "Edit18", kCellLeft[0], kRangesTop, false);
    range("Edit19", "Label24", QString(), "Edit20", kCellLeft[1], kRangesTop, false);
    range("Edit36", "Label38", QString(), "Edit37", kCellLeft[2], kRangesTop, false);
    range("Edit38", "Label39", QString(), "Edit39", kCellLeft[0], kRangesTop + kRowPitch, false);
    range("Edit40", "Label40", QString(), "Edit41", kCellLeft[1], kRangesTop + kRowPitch, false);
    range("Edit1", "Label1", QString(), "Edit2", kCellLeft[2], kRangesTop + kRowPitch, false);
    for (const auto &[name, caption] : {std::pair{"Label23", ">最高値日数>"}, {"Label24", ">最安値日数>"},
                                        {"Label38", ">高値/安値>"}, {"Label39", ">出来高最高日数>"},
                                        {"Label40", ">横横日数>"}, {"Label1", ">ＲＳＩ>"}})
        shown_.value(QLatin1String(name))->setText(QString::fromUtf8(caption));

    // The command box and the search.
    Edit29 = box("Edit29", 8, 206, 572);
    Button3 = MakeButton(this, "Button3", 600, 204, QStringLiteral("確率計算"));

    // The rows under the memo: the sideways-line ages, the run lengths and their
    // relations, the close ratios. Hidden while the memo is shown, filled and
    // read all the same.
    range("Edit21", "AXKEOLabel", QStringLiteral(">AXKEO>"), "Edit22", kCellLeft[0], kUnderMemoTop, true);
    range("Edit23", "AKKEOLabel", QStringLiteral(">AKKEO>"), "Edit24", kCellLeft[1], kUnderMemoTop, true);
    range("Edit32", "KKELabel", QStringLiteral(">KKE>"), "Edit33", kCellLeft[2], kUnderMemoTop, true);
    range("Edit34", "KKE2Label", QStringLiteral(">KKE2>"), "Edit35", kCellLeft[0], kUnderMemoTop + kRowPitch, true);
    range("Edit3", "AS4AKLabel", QStringLiteral(">AS4/AK>"), "Edit4", kCellLeft[1], kUnderMemoTop + kRowPitch, true);
    range("Edit5", "AS4AXLabel", QStringLiteral(">AS4/AX>"), "Edit6", kCellLeft[2], kUnderMemoTop + kRowPitch, true);
    const int runTop = kUnderMemoTop + 2 * kRowPitch;
    const auto under = [this](QWidget *w) { underMemo_.push_back(w); };
    under(label("LCNLabel", QStringLiteral("LCN="), kCellLeft[0], runTop + 3, 36));
    under(box("Edit25", kCellLeft[0] + 40, runTop));
    under(label("LCN2Label", QStringLiteral("LCN2="), kCellLeft[0] + 100, runTop + 3, 40));
    under(box("Edit26", kCellLeft[0] + 144, runTop));
    under(label("AXKEORunLabel", QStringLiteral("AXKEO"), kCellLeft[1], runTop + 3, 44));
    under(box("Edit27", kCellLeft[1] + 48, runTop, 33));
    under(label("KKERunLabel", QStringLiteral("KKE"), kCellLeft[1] + 86, runTop + 3, 30));
    under(label("AKKEORunLabel", QStringLiteral("AKKEO"), kCellLeft[2], runTop + 3, 44));
    under(box("Edit28", kCellLeft[2] + 48, runTop, 33));
    under(label("KKE2RunLabel", QStringLiteral("KKE2"), kCellLeft[2] + 86, runTop + 3, 36));

    Memo1 = PlaceControl(new LineMemo(this), "Memo1", 8, kMemoTop, 667, 341);
    Memo1->setHost(state_.host);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->raise();
    for (QWidget *w : underMemo_)
        w->hide();

    // FormCreate.
    DivinationFormCreate(state_);
    Label35->clear();

    connect(Edit12, &QLineEdit::textChanged, this, &TDaysDivination::Edit12Change);
    connect(Edit29, &QLineEdit::textChanged, this, &TDaysDivination::Edit29Change);
    connect(Button3, &QPushButton::clicked, this, &TDaysDivination::Button3Click);
}

DivinationScreen TDaysDivination::screen() const
{
    DivinationScreen s;
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it)
        s.form.set(it.key(), it.value()->text());
    for (auto it = shown_.cbegin(); it != shown_.cend(); ++it)
        s.form.set(it.key(), it.value()->text());
    for (size_t g = 0; g < relations_.size(); ++g)
        s.form.relation[g] = relations_[g]->checkedId();
    s.memo = Memo1->store();  // shared: a search's or a file's millions of lines are not copied
    s.memoVisible = !Memo1->isHidden();
    s.shownCode = shownCode_;
    return s;
}

void TDaysDivination::showScreen(const DivinationScreen &s)
{
    for (const auto &[name, text] : s.form.texts) {
        if (QLineEdit *edit = boxes_.value(name); edit && edit->text() != text) {
            const QSignalBlocker quiet(edit);  // a box the logic set runs no change of its own
            edit->setText(text);
        } else if (QLabel *l = shown_.value(name); l && l->text() != text) {
            l->setText(text);
        }
    }
    for (size_t g = 0; g < relations_.size(); ++g) {
        if (QAbstractButton *item = relations_[g]->button(s.form.relation[g]))
            item->setChecked(true);
    }
    Memo1->setVisible(s.memoVisible);
    for (QWidget *w : underMemo_)
        w->setVisible(!s.memoVisible);
    shownCode_ = s.shownCode;
}

// Once, on the first show: a message box closed over the window shows it again,
// and that must not empty the memo.
void TDaysDivination::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

void TDaysDivination::FormActivate()
{
    Edit12->setFocus();
    Memo1->clear();
}

// The logic changes the memo's lines in place; a memo it emptied or added to
// is shown from its top, as one given new lines is.
void TDaysDivination::showChangedMemo(qsizetype countBefore, qint64 lengthBefore)
{
    const LineStore &lines = *Memo1->store();
    if (lines.count() != countBefore || lines.length() != lengthBefore)
        Memo1->setSelection(0, 0);
}

void TDaysDivination::Edit12Change(const QString &text)
{
    DivinationScreen s = screen();
    const qsizetype count = s.memo->count();
    const qint64 length = s.memo->length();
    bool shown = false;
    RunReporting(*state_.host, [&] { shown = DivinationEdit12Change(state_, s, text); });
    showScreen(s);
    showChangedMemo(count, length);
    if (shown)
        Edit29->setFocus();
}

// A file read into the memo or the memo written out lets events run: the
// controls wait meanwhile, the memo shows the file from its top as its lines
// come, and a close stops the reading (the window closes once it has ended).
void TDaysDivination::Edit29Change(const QString &text)
{
    DivinationScreen s = screen();
    const qsizetype count = s.memo->count();
    const qint64 length = s.memo->length();
    bool longWork = false;
    const auto busy = [&](bool on) {
        longWork = true;
        setBusy(on);
        Memo1->setFollowsEnd(!on);
        if (!on)
            Edit29->setFocus();
    };
    run_.run(*state_.host, [&] { DivinationEdit29Change(state_, s, text, busy); });
    showScreen(s);
    if (!longWork)
        showChangedMemo(count, length);
}

void TDaysDivination::setBusy(bool busy)
{
    for (QLineEdit *edit : std::as_const(boxes_))
        edit->setEnabled(!busy);
    for (QGroupBox *group : relationBoxes_)
        group->setEnabled(!busy);
    Button3->setEnabled(!busy);
}

void TDaysDivination::Button3Click()
{
    if (run_.running())
        return;
    {
        const QSignalBlocker quiet(Edit29);
        Edit29->clear();
    }
    DivinationSearchResult result;
    {
        const BusyGuard busy([this](bool on) { setBusy(on); });
        DivinationSearchHooks hooks;
        hooks.threads = threads;
        hooks.started = [this](const QStringList &memo) {
            Memo1->setLines(memo);
            state_.host->processEvents();
        };
        hooks.events = [this] { state_.host->processEvents(); };
        // Closing the window stops the search after the stock being worked.
        hooks.stopRequested = [this] { return run_.closeAsked(); };
        run_.run(*state_.host, [&] { result = DivinationSearch(state_, screen().form, hooks); });
    }
    if (result.memoChanged)
        Memo1->setLines(result.memo);
    if (run_.closeAsked())
        return;  // the window has closed
    for (const QString &message : result.messages)
        state_.host->message(message);
}

}  // namespace tilm
