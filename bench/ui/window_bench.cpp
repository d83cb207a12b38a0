// bench_window: a long command of a window as the person at the screen meets it,
// on a generated market: the time the command takes, the peak memory of the
// process, and the longest time the window's thread stays away from its event
// loop (a timer that should fire every few milliseconds measures the gaps
// between its firings).
//
//   percent     Calc > 検証 > パーセント with the dialog's defaults (D1, signs
//               10001..19200, the whole history, every stock), confirmed at
//               once; the SHA-256 of the list and the report it writes;
//               then the memo scrolled, each step painted: 2,000 pages from
//               the top and 2,000 jumps over the whole memo.
//               --signs LO,HI types another sign range ("10001,29999": the buy
//               list of every five-digit sign).
//   divination  株占い: the first stock's day shown, then 確率計算 with
//               bench_market's conditions (every range open, period 123, 5 %).
//   saved report  Calc > 検証 > 検証結果(％買): the buy report a percent run
//               left (run the percent case first) shown in the memo; its line
//               count, first and last line against the file's own; then a find
//               of the last line and select all + copy with its paste, each
//               timed with the window thread's longest gap, against the same
//               made as before (the file read whole on the window's thread).
//               With --pastes, in place of the find and the copies: select
//               all + copy, then the pop-up menu of the find dialog's field,
//               Ctrl+V in it, the UTF-8 another program is sent read here, and
//               (under X with xclip) another program's paste of the copy, each
//               with its time, the window thread's longest gaps and the peak
//               memory above what the process held before it; the bytes the
//               other program got against the report's text in UTF-8.
//   reshow      株占い: the first stock's code typed, then "reshow", which shows
//               the Fshow a divination run left (run the divination case
//               first); its line count, first and last line against the file's,
//               then a keystroke in the command box and "save" of those lines.
//   simulation  --simulation NAME: a command of the menu 模擬売買 with the
//               simulation dialog as it opens (the period the whole history,
//               the usable signs those of the list's side, or --usable LO,HI),
//               confirmed (fixed-buy, fixed-sell, system-buy, system-sell,
//               whole, optimise; the last two take every sign); the
//               SHA-256 of its result files and of the memo before and after.
//               --percent-sell makes the sell list the short sales read (the
//               percent run on signs 20001..29999). --priority first-start puts
//               the priority table as a program's first start leaves it (its file
//               removed, then the start's own steps), --priority reset clicks the
//               window's 優先順位解除（買売） before the command.
//
//   command     --command NAME: another command of the calculation window
//               (day-count, buy-ranking, sell-ranking, buy-priority,
//               sell-priority, priority-reset, high-win, sell-report); the
//               SHA-256 of the files it rewrites and of the memo before and
//               after. high-win sends from the edition as "VoskII" (the buy
//               list linked under that name) to a VoskIV folder beside it,
//               with the thresholds of --high-win.
//
// While a command has no lines of its own, the progress line over the memo
// (ProgressLine) is printed with its time whenever it changes to another kind,
// and when it ends as the command's own lines first come.
//
// --stop-after S closes the window S seconds into the command, as a person
// would, --stop-at-progress TEXT (--stop-delay S later) once the progress line
// begins with TEXT, and --stop-at-lines N (--stop-delay S later) once the memo holds N
// lines (with the heading and every verification line the files are being
// synced); the list and report must then be the ones from before; --frame FILE
// then copies an Xvfb frame buffer file (-fbdir) for a picture of that moment,
// taken on the window's thread, without holding the server. --hold S keeps
// the window open S seconds after the command, for a picture. Without a display
// it runs offscreen.
#include "bench/divination_form.h"
#include "bench/sample_drive.h"
#include "calc/calc_driver.h"
#include "core/sign_priority.h"
#include "platform/clock.h"
#include "platform/find_text.h"
#include "platform/host.h"
#include "platform/textfile.h"
#include "platform/ui/application.h"
#include "platform/ui/find_dialog.h"
#include "platform/ui/line_memo.h"
#include "platform/ui/modal_answer.h"
#include "platform/ui/qt_host.h"
#include "program/start_up.h"
#include "statistics/divination.h"
#include "statistics/ui/days_divination.h"
#include "verification/high_win.h"
#include "verification/ranking.h"
#include "verification/ui/days_calc.h"
#include "verification/simulation.h"
#include "verification/ui/days_calc_mogi.h"
#include "verification/ui/high_win_window.h"
#include "verification/ui/kensho_dialogs.h"
#include "verification/verification_lines.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCommandLineParser>
#include <QContextMenuEvent>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

using namespace tilm;

namespace {

// What the windows ask while the command runs is printed, not shown: the
// benchmark must not wait for a person. Events run as the program's host runs them.
class BenchHost : public Host {
public:
    void message(const QString &text) override { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
    bool askYesNo(const QString &text) override
    {
        std::fprintf(stderr, "question (yes): %s\n", qPrintable(text));
        return true;
    }
    // As the program's host: a run on a thread of its own has nothing to let through.
    void processEvents() override
    {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            QApplication::processEvents();
    }
    void speak(const QString &) override {}
};

// A timer every `interval` ms on the window's thread; a gap between two of its
// firings is time the thread spent away from its event loop.
class Watchdog {
public:
    explicit Watchdog(int interval)
    {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start(interval);
        since_.start();
        last_ = 0;
    }
    void reset()
    {
        gaps_.clear();
        last_ = since_.nsecsElapsed();
        start_ = last_;
    }
    // The longest gaps (seconds) and when they began (seconds after reset).
    struct Gap {
        double length, at;
    };
    std::vector<Gap> longest(size_t n) const
    {
        std::vector<Gap> g = gaps_;
        std::sort(g.begin(), g.end(), [](const Gap &a, const Gap &b) { return a.length > b.length; });
        g.resize(std::min(n, g.size()));
        return g;
    }
    int over(double seconds) const
    {
        return int(std::count_if(gaps_.begin(), gaps_.end(), [&](const Gap &g) { return g.length > seconds; }));
    }

private:
    void tick()
    {
        const qint64 now = since_.nsecsElapsed();
        const double gap = (now - last_) / 1e9;
        if (gap > 0.02)
            gaps_.push_back({gap, (last_ - start_) / 1e9});
        last_ = now;
    }
    QTimer timer_;
    QElapsedTimer since_;
    qint64 last_ = 0, start_ = 0;
    std::vector<Gap> gaps_;
};

// A line of /proc/self/status in MB ("VmHWM", "VmRSS").
double StatusMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

QString Sha256(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(none)");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex()) + QStringLiteral("  %1 bytes").arg(file.size());
}

template <typename W>
W *Child(QWidget &window, const char *name)
{
    return window.findChild<W *>(QString::fromLatin1(name));
}

// Lets events run for `ms` milliseconds.
void Wait(int ms)
{
    QElapsedTimer since;
    since.start();
    while (since.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Calc > 検証 > パーセント with the dialog as it opens (with `sell`, on the sell
// signs; with `signs`, that sign range); `confirmed` runs just before 実行 is clicked.
void RunPercent(TDaysCalc &window, const std::function<void()> &confirmed, bool sell, const QString &signs)
{
    OnNextModal<TDaysCalcKensho>([confirmed, sell, signs](TDaysCalcKensho *k) {
        if (sell) {
            Child<QLineEdit>(*k, "Edit1")->setText(QStringLiteral("20000"));
            Child<QLineEdit>(*k, "Edit2")->setText(QStringLiteral("2"));
        }
        if (!signs.isEmpty())
            Child<QLineEdit>(*k, "Edit1")->setText(signs);
        confirmed();
        Child<QPushButton>(*k, "Button1")->click();
    });
    Child<QAction>(window, "N5")->trigger();
}

// A command of the menu 模擬売買 by its bench name: the menu item and the files
// it writes.
struct SimulationCommand {
    const char *name, *item;
    bool sell, sortOnly, optimise;
    const char *signs;  // the usable signs entered in the dialog (its own proposal is 1 to 800)
};
constexpr SimulationCommand kSimulationCommands[] = {
    {"fixed-buy", "N12", false, false, false, "10001,19999"},  {"fixed-sell", "N15", true, false, false, "20001,29999"},
    {"system-buy", "N9", false, false, false, "10001,19999"},  {"system-sell", "N19", true, false, false, "20001,29999"},
    {"whole", "N8", false, true, false, nullptr},              {"optimise", "N10", false, true, true, nullptr},
};

// The entry of a table of commands with the bench name `name`; null when none has it.
template <typename Command, size_t N>
const Command *FindNamed(const Command (&table)[N], const QString &name)
{
    for (const Command &c : table) {
        if (name == QLatin1String(c.name))
            return &c;
    }
    return nullptr;
}

// The files a simulation command rewrites.
QStringList SimulationFiles(const ProgramState &state, const SimulationCommand &c)
{
    const TradeSide side = c.sell ? TradeSide::Sell : TradeSide::Buy;
    QStringList files{CandidateListPath(state, side)};
    if (!c.sortOnly) {
        const QString kekka = state.folders.EditionName + QString::number(state.barKind.CalcMode) +
                              (c.sell ? QStringLiteral("MogiUriKekka.csv") : QStringLiteral("MogiKekka.csv"));
        files << state.folders.RootFolder + QLatin1Char('/') + kekka;
    }
    if (c.optimise)
        files << SignPriorityPath(state);
    return files;
}

// When the newest of the files was last written or renamed (its change time).
QDateTime LastWritten(const QStringList &files)
{
    QDateTime last;
    for (const QString &file : files) {
        const QFileInfo info(file);
        for (const QDateTime &t : {info.lastModified(), info.metadataChangeTime()})
            last = std::max(last, t);
    }
    return last;
}

// The memo's lines joined by "\n", hashed.
// The SHA-256 of the memo's lines joined by "\n", but for its last `leftOut`.
QString MemoSha256(const LineStore &memo, qint64 leftOut = 0)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (qint64 n = 0; n < memo.count() - leftOut; ++n) {
        if (n > 0)
            hash.addData("\n");
        hash.addData(memo.line(n).toUtf8());
    }
    return QString::fromLatin1(hash.result().toHex()) + QStringLiteral("  %1 lines").arg(memo.count() - leftOut);
}

// The menu item with the simulation dialog as it opens but for the period (the
// whole history) and the usable signs (`usable`, else those of the list's side),
// 実行 clicked; the optimisation's question is answered by the host.
void RunSimulationItem(TDaysCalc &window, const SimulationCommand &c, const QString &usable,
                       const std::function<void()> &confirmed)
{
    OnNextModal<TDaysCalcMogi>([confirmed, &c, usable](TDaysCalcMogi *m) {
        Child<QLineEdit>(*m, "Edit6")->setText(QStringLiteral("19830101,99999999"));
        if (c.signs)
            Child<QLineEdit>(*m, "Edit7")->setText(usable.isEmpty() ? QString::fromLatin1(c.signs) : usable);
        confirmed();
        Child<QPushButton>(*m, "Button1")->click();
    });
    Child<QAction>(window, c.item)->trigger();
}

// The other commands of the calculation window by their bench name: the menu
// item and the files each rewrites.
struct MenuCommand {
    const char *name, *item;
};
constexpr MenuCommand kMenuCommands[] = {
    {"day-count", "N6"},     {"buy-ranking", "N1"},       {"sell-ranking", "N2"}, {"buy-priority", "N13"},
    {"sell-priority", "N7"}, {"priority-reset", "N14"},   {"high-win", "N11"},    {"sell-report", "N17"},
};

QStringList MenuCommandFiles(const ProgramState &state, const MenuCommand &c)
{
    const QString name = QString::fromLatin1(c.name);
    // The dialog's 売買区分 takes the first character of the signs typed ("3"): the sell list.
    if (name == QLatin1String("day-count"))
        return {VerificationListPath(state, TradeSide::Sell)};
    if (name.endsWith(QLatin1String("-ranking")))
        return {AsortPath(state)};
    if (name.endsWith(QLatin1String("-priority")))
        return {AsortPath(state), SignPriorityPath(state)};
    if (name == QLatin1String("priority-reset"))
        return {SignPriorityPath(state)};
    return {};
}

// The receiving folder of the high win-rate export: its files, their bytes and
// a hash of their names and sizes.
QString FolderFacts(const QString &folder)
{
    const QDir dir(folder);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 bytes = 0;
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &f : files) {
        hash.addData(f.fileName().toUtf8() + ' ' + QByteArray::number(f.size()) + '\n');
        bytes += f.size();
    }
    return QStringLiteral("%1 files, %2 bytes, names and sizes %3")
        .arg(files.size())
        .arg(bytes)
        .arg(QString::fromLatin1(hash.result().toHex().left(16)));
}

// The edition seen as "VoskII", which sends to VoskIV: its buy list linked under
// that name and the receiving folder made with one old file of its own.
QString PrepareHighWin(ProgramState &state, const QString &drive)
{
    const QString list = VerificationListPath(state, TradeSide::Buy);
    state.folders.EditionName = QStringLiteral("VoskII");
    const QString linked = VerificationListPath(state, TradeSide::Buy);
    QFile::remove(linked);
    if (::link(QFile::encodeName(list).constData(), QFile::encodeName(linked).constData()) != 0)
        std::fprintf(stderr, "bench_window: %s not linked\n", qPrintable(linked));
    qputenv("TILM_DRIVE", QFile::encodeName(drive));
    const QString target = HighWinTargetFolder(QStringLiteral("VoskIV"));
    QDir().mkpath(target);
    QFile old(target + QStringLiteral("/A9999.rnd"));
    if (old.open(QIODevice::WriteOnly))
        old.write("old");
    return target;
}

// The menu item as a click would give it; day-count confirms its dialog with the
// signs 1001 to 2999 ("300"), high-win its window with `thresholds` ("98,10"),
// which `opened` is told of so that a close goes to it.
void RunMenuCommand(TDaysCalc &window, const MenuCommand &c, const QString &thresholds,
                    const std::function<void()> &confirmed, const std::function<void(QWidget *)> &opened)
{
    const QString name = QString::fromLatin1(c.name);
    if (name == QLatin1String("day-count")) {
        OnNextModal<TDaysCalcKensho2>([confirmed](TDaysCalcKensho2 *k) {
            Child<QLineEdit>(*k, "Edit1")->setText(QStringLiteral("300"));
            Child<QPushButton>(*k, "Button1")->click();
            confirmed();
            Child<QPushButton>(*k, "Button2")->click();
        });
    } else if (name == QLatin1String("high-win")) {
        OnNextModal<THighWin>([confirmed, opened, thresholds](THighWin *w) {
            Child<QLineEdit>(*w, "Edit1")->setText(thresholds.section(QLatin1Char(','), 0, 0));
            Child<QLineEdit>(*w, "Edit2")->setText(thresholds.section(QLatin1Char(','), 1, 1));
            opened(w);
            confirmed();
            Child<QPushButton>(*w, "Button1")->click();
            const QString memo = Child<QPlainTextEdit>(*w, "Memo1")->toPlainText();
            std::printf("high-win memo: %lld lines, the last: %s\n", (long long)memo.count(QLatin1Char('\n')) + 1,
                        qPrintable(memo.section(QLatin1Char('\n'), -1)));
            if (w->isVisible())
                Child<QPushButton>(*w, "Button2")->click();
        });
    } else {
        confirmed();
    }
    Child<QAction>(window, c.item)->trigger();
}

// 確率計算 with the conditions bench_market searches with: the first stock's day
// shown, then every box as that form has it (the candle rows empty).
void RunDivination(TDaysDivination &window, const ProgramState &state, const std::function<void()> &confirmed)
{
    const DivinationForm form = OpenDivinationForm(state);
    Child<QLineEdit>(window, "Edit12")->setText(form.text(QStringLiteral("Edit12")));
    for (QLineEdit *edit : window.findChildren<QLineEdit *>()) {
        if (edit->objectName() != QLatin1String("Edit12") && edit->objectName() != QLatin1String("Edit29"))
            edit->setText(form.text(edit->objectName()));
    }
    for (int group = 1; group <= 3; ++group) {
        auto *box = window.findChild<QGroupBox *>(QStringLiteral("RadioGroup%1").arg(group));
        box->findChildren<QAbstractButton *>().value(form.relation[size_t(group - 1)])->setChecked(true);
    }
    confirmed();
    Child<QPushButton>(window, "Button3")->click();
}

// Calc > 検証 > 検証結果(％買), timed from the click.
void RunSavedReport(TDaysCalc &window, const std::function<void()> &started)
{
    started();
    Child<QAction>(window, "N16")->trigger();
}

// The lines of a file as the memo must show them, found with a plain scan of
// its bytes (CR LF line ends): how many, the first and the last.
struct FileLineFacts {
    qint64 lines = 0;
    QString first, last;
};

FileLineFacts ScanLines(const QString &path)
{
    FileLineFacts facts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return facts;
    QByteArray line, previous;
    while (!file.atEnd()) {
        line = file.readLine();
        if (line.isEmpty())
            break;
        if (facts.lines++ == 0)
            facts.first = DecodeCp932(line.chopped(line.endsWith("\r\n") ? 2 : line.endsWith('\n') ? 1 : 0));
        previous = line;
    }
    facts.last = DecodeCp932(previous.chopped(previous.endsWith("\r\n") ? 2 : previous.endsWith('\n') ? 1 : 0));
    return facts;
}

// A step on the window's thread: its seconds, and the longest time the thread
// stayed away from its events during it (events run only where the step lets
// them: a find between its pieces).
struct StepTiming {
    double seconds = 0, longestGap = 0;
};

StepTiming TimeStep(Watchdog &watchdog, const std::function<void()> &step)
{
    QApplication::processEvents();
    watchdog.reset();
    QElapsedTimer took;
    took.start();
    step();
    StepTiming t;
    t.seconds = took.nsecsElapsed() / 1e9;
    QApplication::processEvents();  // the timer's firing that ends the last gap
    const std::vector<Watchdog::Gap> gaps = watchdog.longest(1);
    t.longestGap = std::max(gaps.empty() ? 0.0 : gaps.front().length, 0.0);
    return t;
}

// The first 12 hex digits of the SHA-256 of a text's UTF-16 and its characters.
QString TextHash(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char *>(text.utf16()),
                                                                       text.size() * 2),
                                                        QCryptographicHash::Sha256)
                                   .toHex()
                                   .left(12)) +
           QStringLiteral("…, %1 characters").arg(text.size());
}

// Select all + copy of the memo shown from its file as the memo does it now (a
// promise of the text), then the paste of it here (the clipboard's text read, as
// another program's paste has it read), then the copy as it was made before
// (the whole selection read and joined on the window's thread, then put on the
// clipboard): the time, the longest gap of the window's thread and the memory
// each holds.
void ReportCopy(LineMemo &shown, Watchdog &watchdog)
{
    const auto print = [](const char *what, const StepTiming &t, double residentBefore) {
        std::printf("%s: %.2f s, longest gap %.3f s; resident %.0f MB (%+.0f MB), peak %.0f MB\n", what, t.seconds,
                    t.longestGap, StatusMb("VmRSS"), StatusMb("VmRSS") - residentBefore, StatusMb("VmHWM"));
    };
    QApplication::clipboard()->clear();
    double resident = StatusMb("VmRSS");
    print("select all + copy", TimeStep(watchdog, [&] {
              shown.selectAll();
              shown.copy();
          }),
          resident);
    QString pasted;
    print("its paste (the clipboard's text read)", TimeStep(watchdog, [&] { pasted = QApplication::clipboard()->text(); }),
          resident);
    const QString now = TextHash(pasted);
    pasted.clear();
    QApplication::clipboard()->clear();
    resident = StatusMb("VmRSS");
    print("select all + copy as before (the text read whole at the copy)", TimeStep(watchdog, [&] {
              QApplication::clipboard()->setText(shown.selectedText());
          }),
          resident);
    const QString before = TextHash(QApplication::clipboard()->text());
    QApplication::clipboard()->clear();
    std::printf("the pasted text %s the copy's as before (%s)\n", now == before ? "is" : "DIFFERS FROM", qPrintable(now));
}

void ReportSavedReport(const TDaysCalc &window, const QString &path, Watchdog &watchdog)
{
    const LineStore &memo = *window.memo()->store();
    const FileLineFacts file = ScanLines(path);
    std::printf("memo: %lld lines, the file %lld; first line %s, last line %s\n", (long long)memo.count(),
                (long long)file.lines, memo.line(0) == file.first ? "as in the file" : "DIFFERS",
                memo.line(memo.count() - 1) == file.last ? "as in the file" : "DIFFERS");
    std::printf("memo: first \"%s\", last \"%s\"\n", qPrintable(memo.line(0)), qPrintable(memo.line(memo.count() - 1)));
    std::printf("report %s\n", qPrintable(Sha256(path)));
    // A find from the top for the last line as the find dialog's button makes it
    // (in steps, events between), and read whole at once as it was made before.
    BenchHost host;
    const qint64 lastLine = memo.position(memo.count() - 1);
    int findPos = 0, hit = 0;
    const StepTiming found = TimeStep(watchdog, [&] { hit = FindNext(host, findPos, memo, file.last); });
    std::printf("find of the last line from the top: %.2f s, longest gap %.3f s, %s\n", found.seconds,
                found.longestGap, hit == lastLine + 1 ? "found on the last line" : "NOT FOUND THERE");
    qint64 at = -1;
    const StepTiming whole = TimeStep(watchdog, [&] { at = memo.indexOf(file.last, 0); });
    std::printf("the same read whole as before: %.2f s, longest gap %.3f s, %s\n", whole.seconds, whole.longestGap,
                at == lastLine ? "found on the last line" : "NOT FOUND THERE");
    ReportCopy(*window.memo(), watchdog);
}

// Sets the process's peak memory (VmHWM) to what it holds now.
void ResetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The SHA-256 of what another program's paste of a report should give: its
// lines joined by "\n", in UTF-8 (decoded a block of whole lines at a time).
QString ReportTextHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(none)");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 size = 0;
    QByteArray rest;
    QByteArray held;  // the text's last line end, held back: the text has none after its last line
    for (bool end = false; !end;) {
        QByteArray block = rest + file.read(qint64(8) << 20);
        end = file.atEnd();
        const qsizetype cut = end ? block.size() : block.lastIndexOf('\n') + 1;
        rest = block.mid(cut);
        block.truncate(cut);
        QString text = DecodeCp932(block);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QByteArray utf8 = held + text.toUtf8();
        held = utf8.endsWith('\n') ? QByteArray("\n") : QByteArray();
        hash.addData(QByteArrayView(utf8).chopped(held.size()));
        size += utf8.size() - held.size();
    }
    return QString::fromLatin1(hash.result().toHex()) + QStringLiteral("  %1 bytes").arg(size);
}

// Select all + copy of the report shown, then what a person does with the copy:
// the pop-up menu of a field (the find dialog's), Ctrl+V in it, and another
// program's paste (xclip, under X). Each step's time, the window thread's
// longest gaps, and the peak memory above what the process held before it.
void ReportPastes(TDaysCalc &window, const QString &path, Watchdog &watchdog)
{
    LineMemo &memo = *window.memo();
    const auto print = [&](const char *what, double seconds, double before) {
        std::printf("%s: %.2f s; peak %.0f MB above the %.0f MB before (resident now %.0f MB); longest gaps", what,
                    seconds, StatusMb("VmHWM") - before, before, StatusMb("VmRSS"));
        for (const Watchdog::Gap &g : watchdog.longest(3))
            std::printf("  %.3f s at %.2f s", g.length, g.at);
        std::printf("; %d over 0.2 s\n", watchdog.over(0.2));
        std::fflush(stdout);
    };
    QApplication::clipboard()->clear();
    memo.selectAll();
    memo.copy();
    std::printf("select all + copy: %lld characters\n", (long long)(memo.selectionEnd() - memo.selectionStart()));

    FindDialog find(&window);
    find.show();
    Wait(300);
    QLineEdit *field = find.findChild<QLineEdit *>();
    field->setFocus();
    Wait(100);
    double before = StatusMb("VmRSS");
    ResetPeak();
    QMenu *menu = nullptr;
    StepTiming t = TimeStep(watchdog, [&] {
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(field, &click);
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    });
    print("the field's pop-up menu, until shown", t.seconds, before);
    if (menu) {
        QStringList items;
        for (const QAction *item : menu->actions()) {
            if (!item->text().isEmpty())
                items << item->text().section(QLatin1Char('\t'), 0, 0) + (item->isEnabled() ? "" : " (off)");
        }
        std::printf("  its items: %s\n", qPrintable(items.join(QStringLiteral(", "))));
        menu->close();
    }
    Wait(200);

    before = StatusMb("VmRSS");
    ResetPeak();
    t = TimeStep(watchdog, [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier);
        QApplication::sendEvent(field, &release);
    });
    print("Ctrl+V in the field", t.seconds, before);
    std::printf("  the field holds %lld characters, the report's first %s\n", (long long)field->text().size(),
                memo.store()->text(0, field->text().size()) == field->text() ? "as they are" : "NOT AS THEY ARE");
    find.close();
    Wait(200);

    if (QGuiApplication::platformName() != QLatin1String("xcb") || QStandardPaths::findExecutable("xclip").isEmpty()) {
        std::printf("another program's paste: run under xvfb-run with xclip installed\n");
        return;
    }
    const QString expected = ReportTextHash(path);
    // The bytes as the system asks for them when another program pastes
    // (QMimeData::data in UTF-8), read here.
    before = StatusMb("VmRSS");
    ResetPeak();
    QByteArray asked;
    t = TimeStep(watchdog, [&] { asked = QApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain")); });
    print("the UTF-8 another program is sent, read here", t.seconds, before);
    std::printf("  %s\n", qPrintable(QString::fromLatin1(QCryptographicHash::hash(asked, QCryptographicHash::Sha256).toHex()) +
                                       QStringLiteral("  %1 bytes").arg(asked.size())));
    asked.clear();
    asked.squeeze();
    const QString out = QDir::temp().filePath(QStringLiteral("bench_window_paste.%1").arg(QCoreApplication::applicationPid()));
    QProcess xclip;
    xclip.setStandardOutputFile(out);
    QEventLoop loop;
    QObject::connect(&xclip, &QProcess::finished, &loop, &QEventLoop::quit);
    before = StatusMb("VmRSS");
    ResetPeak();
    QApplication::processEvents();
    watchdog.reset();
    QElapsedTimer took;
    took.start();
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    loop.exec();
    print("another program's paste (xclip -o), until it has the text", took.nsecsElapsed() / 1e9, before);
    std::printf("  it got %s\n  the text   %s\n", qPrintable(Sha256(out)), qPrintable(expected));
    QFile::remove(out);
}

// The memo scrolled as a person scrolls it, each step painted before the next:
// page by page from the top (the scroll bar's page step), then jumps to places
// spread over the whole memo (its thumb dragged). The time of all the steps, the
// mean and the longest step, and the memory the process holds afterwards.
void ReportScroll(LineMemo &memo)
{
    constexpr int kSteps = 2000;
    QScrollBar *bar = memo.verticalScrollBar();
    const auto scroll = [&](const char *what, const std::function<int(int)> &to) {
        bar->setValue(0);
        QApplication::processEvents();
        double longest = 0;
        QElapsedTimer all;
        all.start();
        for (int k = 1; k <= kSteps; ++k) {
            QElapsedTimer step;
            step.start();
            bar->setValue(to(k));
            memo.viewport()->repaint();
            longest = std::max(longest, step.nsecsElapsed() / 1e9);
        }
        const double seconds = all.nsecsElapsed() / 1e9;
        std::printf("scroll, %d %s: %.2f s, %.2f ms a step, the longest %.1f ms; resident %.0f MB\n", kSteps, what,
                    seconds, seconds * 1e3 / kSteps, longest * 1e3, StatusMb("VmRSS"));
    };
    scroll("pages from the top", [&](int k) { return k * bar->pageStep(); });
    scroll("jumps over the whole memo", [&](int k) { return int(qint64(bar->maximum()) * ((k * 7919) % kSteps) / kSteps); });
    std::fflush(stdout);
}

// "reshow" in the divination window on the Fshow a search left, timed from the
// keystroke that completes it; then what follows it on those lines: a keystroke
// that is no command, and "save" (the file it writes, which should hold Fshow's
// bytes, is removed afterwards).
int RunReshow(TDaysDivination &window, const ProgramState &state, Watchdog &watchdog)
{
    const QString fshow = DivinPath(state, kFshow);
    if (!QFile::exists(fshow)) {
        std::fprintf(stderr, "bench_window: no %s: run the divination case on this market first\n", qPrintable(fshow));
        return 1;
    }
    const QString code = OpenDivinationForm(state).text(QStringLiteral("Edit12"));
    Child<QLineEdit>(window, "Edit12")->setText(code);
    auto *edit29 = Child<QLineEdit>(window, "Edit29");
    const auto report = [&](const char *what, const QElapsedTimer &took) {
        std::printf("%s: %.2f s; peak memory %.0f MB, resident now %.0f MB; longest gaps", what,
                    took.nsecsElapsed() / 1e9, StatusMb("VmHWM"), StatusMb("VmRSS"));
        for (const Watchdog::Gap &g : watchdog.longest(3))
            std::printf("  %.3f s at %.2f s", g.length, g.at);
        std::printf("; %d over 0.2 s\n", watchdog.over(0.2));
        std::fflush(stdout);
    };
    QElapsedTimer took;
    watchdog.reset();
    took.start();
    edit29->setText(QStringLiteral("reshow"));
    QApplication::processEvents();
    report("reshow", took);

    const LineStore &memo = *window.memo()->store();
    const FileLineFacts file = ScanLines(fshow);
    std::printf("memo: %lld lines, the file %lld; first line %s, last line %s\n", (long long)memo.count(),
                (long long)file.lines, memo.line(0) == file.first ? "as in the file" : "DIFFERS",
                memo.line(memo.count() - 1) == file.last ? "as in the file" : "DIFFERS");
    std::printf("memo: first \"%s\", last \"%s\"\n", qPrintable(memo.line(0)), qPrintable(memo.line(memo.count() - 1)));

    watchdog.reset();
    took.start();
    edit29->setText(QStringLiteral("reshow "));  // no command: the screen is read and shown again
    report("a keystroke after it", took);

    const QString saved = DivinPath(state, QStringLiteral("F") + state.divination.DivShownDate + code);
    watchdog.reset();
    took.start();
    edit29->setText(QStringLiteral("save"));
    QApplication::processEvents();
    report("save", took);
    std::printf("Fshow %s\nsaved %s\n", qPrintable(Sha256(fshow)), qPrintable(Sha256(saved)));
    QFile::remove(saved);
    return 0;
}

// The priority table as a program's first start on an edition without its file
// leaves it: the file removed, then the steps of the start itself (the table at
// its start-up size, which finds no file and takes the default order, and the
// first activation's start of the rule set, which widens and saves it).
bool PutFirstStartPriority(ProgramState &state)
{
    QFile::remove(SignPriorityPath(state));
    // A program starts with every position 0.
    std::fill(state.priority.SignPriority.begin(), state.priority.SignPriority.end(), 0);
    state.priority.SignPriorityCount = 2000;
    state.priority.SignPrioritySplit = 1000;
    VoskMainCreateFinish(state);
    if (!SelectBarKind(state)) {
        std::fprintf(stderr, "bench_window: the rule set did not start again\n");
        return false;
    }
    return true;
}

// How many positions of each block of the table hold a code, and the file's hash.
QString PriorityFacts(const ProgramState &state)
{
    const SignPriorityTable &p = state.priority;
    int sell = 0, buy = 0;
    for (int n = 1; n <= p.SignPriorityCount; ++n)
        (n <= p.SignPrioritySplit ? sell : buy) += p.SignPriority[size_t(n)] != 0 ? 1 : 0;
    return QStringLiteral("%1 sell and %2 buy positions hold a code; file %3")
        .arg(sell)
        .arg(buy)
        .arg(Sha256(SignPriorityPath(state)));
}

// The options of the command line.
struct BenchOptions {
    SampleDriveOptions market{QStringLiteral("3900"), QStringLiteral("10000")};
    QCommandLineOption divination{QStringLiteral("divination"), QStringLiteral("Time the divination search.")};
    QCommandLineOption savedReport{QStringLiteral("saved-report"),
                                   QStringLiteral("Time Calc > 検証結果(％買) on the report a percent run left.")};
    QCommandLineOption pastes{QStringLiteral("pastes"),
                              QStringLiteral("With --saved-report: the copy pasted into a field and by another "
                                             "program (xclip), in place of the find and the copy as before.")};
    QCommandLineOption reshow{QStringLiteral("reshow"),
                              QStringLiteral("Time 株占い's reshow of the Fshow a divination run left, and save.")};
    QCommandLineOption stopAfter{QStringLiteral("stop-after"), QStringLiteral("Close the window S seconds in."),
                                 QStringLiteral("s")};
    QCommandLineOption stopAtProgress{
        QStringLiteral("stop-at-progress"),
        QStringLiteral("Close the window once the memo's progress line begins with TEXT (--stop-delay S later)."),
        QStringLiteral("text")};
    QCommandLineOption stopAtLines{QStringLiteral("stop-at-lines"),
                                   QStringLiteral("Close the window once the memo holds N lines."), QStringLiteral("n")};
    QCommandLineOption hold{QStringLiteral("hold"), QStringLiteral("Keep the window S seconds after the command."),
                            QStringLiteral("s"), QStringLiteral("0")};
    QCommandLineOption stopDelay{QStringLiteral("stop-delay"),
                                 QStringLiteral("With --stop-at-lines or --stop-at-progress: close S seconds after that."),
                                 QStringLiteral("s"), QStringLiteral("0")};
    QCommandLineOption frame{QStringLiteral("frame"),
                             QStringLiteral("With --stop-at-lines: copy this frame buffer file (Xvfb -fbdir) to "
                                            "FILE.at-lines when the memo holds its lines."),
                             QStringLiteral("file")};
    QCommandLineOption simulation{QStringLiteral("simulation"),
                                  QStringLiteral("Run a command of 模擬売買: fixed-buy, fixed-sell, system-buy, "
                                                 "system-sell, whole or optimise."),
                                  QStringLiteral("name")};
    QCommandLineOption percentSell{QStringLiteral("percent-sell"),
                                   QStringLiteral("The percent run on the sell signs (the short sales' list).")};
    QCommandLineOption signs{QStringLiteral("signs"), QStringLiteral("The percent run's sign range (\"10001,29999\")."),
                             QStringLiteral("lo,hi")};
    QCommandLineOption usable{QStringLiteral("usable"),
                              QStringLiteral("The simulation dialog's usable signs (\"10001,29999\"); fixed-buy, "
                                             "fixed-sell, system-buy and system-sell only."),
                              QStringLiteral("lo,hi")};
    QCommandLineOption priority{QStringLiteral("priority"),
                                QStringLiteral("The priority table before the command: first-start (as a first "
                                               "start leaves it) or reset (優先順位解除（買売）)."),
                                QStringLiteral("how")};
    QCommandLineOption command{QStringLiteral("command"),
                               QStringLiteral("Run another command of the calculation window: day-count, "
                                              "buy-ranking, sell-ranking, buy-priority, sell-priority, "
                                              "priority-reset, high-win or sell-report."),
                               QStringLiteral("name")};
    QCommandLineOption highWin{QStringLiteral("high-win"),
                               QStringLiteral("With --command high-win: the win rate and count (\"98,10\")."),
                               QStringLiteral("rate,count"), QStringLiteral("98,10")};

    void addTo(QCommandLineParser &parser) const
    {
        parser.addOptions({market.stocks, market.bars, market.drive, divination, savedReport, pastes, reshow, stopAfter,
                           stopAtProgress, stopAtLines, stopDelay, frame, hold, simulation, percentSell, signs,
                           usable, priority, command, highWin});
    }
};

// Which command runs, on which files, and how the priority table stands before it.
struct Plan {
    bool divine = false;  // the divination window (the search, or reshow)
    bool reshow = false;
    bool saved = false;  // the saved report
    bool pastes = false;  // and its copy pasted
    const SimulationCommand *simulate = nullptr;
    const MenuCommand *menuCommand = nullptr;
    bool sellList = false;  // the percent run on the sell signs
    QString signs;          // the percent run's sign range as typed; empty: the dialog's
    QString usable;         // the simulation dialog's usable signs as typed; empty: the side's
    QString priorityHow;    // first-start, reset or none
    QString list, report;   // of the percent runs and the saved report
    QStringList files;      // what a simulation or another menu command rewrites
    QString highWinFolder;  // the receiving folder of the high win-rate export

    bool percent() const { return !divine && !saved && !simulate && !menuCommand; }
    bool highWin() const { return menuCommand && QLatin1String(menuCommand->name) == QLatin1String("high-win"); }
};

// The plan the options ask for, with the priority table and the receiving folder
// of the export made ready; none (said on stderr) for options that ask for nothing
// the bench knows.
std::optional<Plan> MakePlan(const QCommandLineParser &parser, const BenchOptions &o, ProgramState &state)
{
    Plan plan;
    plan.reshow = parser.isSet(o.reshow);
    plan.divine = parser.isSet(o.divination) || plan.reshow;
    plan.saved = parser.isSet(o.savedReport);
    plan.pastes = plan.saved && parser.isSet(o.pastes);
    if (parser.isSet(o.simulation) && !(plan.simulate = FindNamed(kSimulationCommands, parser.value(o.simulation)))) {
        std::fprintf(stderr, "bench_window: no simulation %s\n", qPrintable(parser.value(o.simulation)));
        return std::nullopt;
    }
    if (parser.isSet(o.command) && !(plan.menuCommand = FindNamed(kMenuCommands, parser.value(o.command)))) {
        std::fprintf(stderr, "bench_window: no command %s\n", qPrintable(parser.value(o.command)));
        return std::nullopt;
    }
    plan.sellList = parser.isSet(o.percentSell);
    plan.signs = parser.value(o.signs);
    plan.usable = parser.value(o.usable);
    if (!plan.usable.isEmpty() && !(plan.simulate && plan.simulate->signs)) {
        std::fprintf(stderr, "bench_window: --usable goes with fixed-buy, fixed-sell, system-buy or system-sell "
                             "(whole and optimise take every sign)\n");
        return std::nullopt;
    }
    plan.priorityHow = parser.value(o.priority);
    if (!plan.priorityHow.isEmpty() && plan.priorityHow != QLatin1String("first-start") &&
        plan.priorityHow != QLatin1String("reset")) {
        std::fprintf(stderr, "bench_window: --priority takes first-start or reset\n");
        return std::nullopt;
    }
    if (plan.priorityHow == QLatin1String("first-start") && !PutFirstStartPriority(state))
        return std::nullopt;
    if (plan.highWin())
        plan.highWinFolder = PrepareHighWin(state, parser.value(o.market.drive));
    const TradeSide side = plan.sellList ? TradeSide::Sell : TradeSide::Buy;
    plan.list = VerificationListPath(state, side);
    plan.report = VerificationReportPath(state, side);
    if (plan.saved && !QFile::exists(plan.report)) {
        std::fprintf(stderr, "bench_window: no buy report at %s: run the percent case on this market first\n",
                     qPrintable(plan.report));
        return std::nullopt;
    }
    return plan;
}

// The files the command is about to rewrite (and the memo), before it runs.
void PrintBefore(const Plan &plan, const ProgramState &state, TDaysCalc *calc)
{
    if (!plan.priorityHow.isEmpty())
        std::printf("priority table (%s): %s\n", qPrintable(plan.priorityHow), qPrintable(PriorityFacts(state)));
    for (const QString &file : plan.files)
        std::printf("before: %s  %s\n", qPrintable(file.section(QLatin1Char('/'), -1)), qPrintable(Sha256(file)));
    if (plan.highWin())
        std::printf("before: %s  %s\n", qPrintable(plan.highWinFolder), qPrintable(FolderFacts(plan.highWinFolder)));
    if (plan.menuCommand)
        std::printf("before: memo %s\n", qPrintable(MemoSha256(*calc->memo()->store())));
    if (plan.percent()) {
        std::printf("before: list   %s\n", qPrintable(Sha256(plan.list)));
        std::printf("before: report %s\n", qPrintable(Sha256(plan.report)));
    }
}

// What watches the command from the click that starts it: its time, the
// resident memory before it and the window thread's gaps, the closes asked for
// (--stop-after, --stop-at-progress, --stop-at-lines), each new kind of progress
// line (its figures aside) with when it first showed, and the longest time one
// progress line stood unchanged (up to the command's own lines).
class CommandWatch {
public:
    CommandWatch(const QCommandLineParser &parser, const BenchOptions &o, QWidget &window, TDaysCalc *calc)
        : parser_(parser), o_(o), window_(window), closing_(&window), calc_(calc),
          stopAtProgress_(parser.value(o.stopAtProgress))
    {
        if (calc && parser.isSet(o.stopAtLines)) {
            QObject::connect(&memoWatch_, &QTimer::timeout, [this, lines = parser.value(o.stopAtLines).toLongLong()] {
                if (calc_->memo()->store()->count() < lines)
                    return;
                memoWatch_.stop();
                std::printf("the memo holds %lld lines at %.2f s\n", lines, seconds());
                std::fflush(stdout);
                if (parser_.isSet(o_.frame)) {  // the screen as it is now, for a picture
                    QFile::remove(parser_.value(o_.frame) + QStringLiteral(".at-lines"));
                    QFile::copy(parser_.value(o_.frame), parser_.value(o_.frame) + QStringLiteral(".at-lines"));
                }
                QTimer::singleShot(int(parser_.value(o_.stopDelay).toDouble() * 1000), &window_, [this] { close(); });
            });
        }
        if (calc)
            QObject::connect(&progressWatch_, &QTimer::timeout, [this] { watchProgress(); });
    }

    // The click that starts the command: the time and the gaps count from here.
    void started()
    {
        residentBefore_ = StatusMb("VmRSS");
        if (calc_)
            progressWatch_.start(20);
        watchdog_.reset();
        took_.start();
        if (parser_.isSet(o_.stopAfter))
            QTimer::singleShot(int(parser_.value(o_.stopAfter).toDouble() * 1000), &window_, [this] { close(); });
        if (calc_ && parser_.isSet(o_.stopAtLines))
            memoWatch_.start(2);
    }
    // The window a close goes to: the high win-rate one once it is open.
    void closeGoesTo(QWidget *window) { closing_ = window; }
    double seconds() const { return took_.nsecsElapsed() / 1e9; }
    Watchdog &watchdog() { return watchdog_; }
    double residentBefore() const { return residentBefore_; }
    // The progress line that stood unchanged longest, once the command has ended.
    void printStillest(double ended)
    {
        if (progressWatch_.isActive())
            still_.seen(QString(), ended);
        if (!still_.longestLine.isEmpty())
            std::printf("the progress line stood still at most %.2f s (from %.2f s: %s)\n", still_.longest,
                        still_.longestFrom, qPrintable(still_.longestLine));
        for (const auto &[words, longest] : still_.byWords)
            std::printf("  at most %.2f s at %s\n", longest, qPrintable(words));
    }

private:
    // The longest time one line stood unchanged.
    struct Still {
        QString line, longestLine;
        double since = 0, longest = 0, longestFrom = 0;
        // The longest still of each kind of line (its words before the figures).
        std::vector<std::pair<QString, double>> byWords;
        void seen(const QString &now, double at)
        {
            if (now == line)
                return;
            if (!line.isEmpty() && at - since > longest) {
                longest = at - since;
                longestFrom = since;
                longestLine = line;
            }
            if (!line.isEmpty()) {
                const QString words = line.section(QStringLiteral("… "), 0, 0);
                auto kind = std::find_if(byWords.begin(), byWords.end(), [&](const auto &k) { return k.first == words; });
                if (kind == byWords.end())
                    kind = byWords.insert(byWords.end(), {words, 0.0});
                kind->second = std::max(kind->second, at - since);
            }
            line = now;
            since = at;
        }
    };

    void close()
    {
        std::printf("closing the window at %.2f s (as asked)\n", seconds());
        std::fflush(stdout);
        closing_->close();
    }
    void watchProgress()
    {
        const QString line = calc_->progressLine().text();
        if (line.isEmpty() && !progressKind_.isEmpty()) {
            still_.seen(QString(), seconds());
            std::printf("%.2f s, the memo holds the command's own lines\n", seconds());
            std::fflush(stdout);
            progressWatch_.stop();
            return;
        }
        if (line.contains(QStringLiteral("…")))
            still_.seen(line, seconds());
        if (!stopAtProgress_.isEmpty() && line.startsWith(stopAtProgress_)) {
            stopAtProgress_.clear();  // the close is on its way
            std::printf("%.2f s, the memo: %s; closing in %s s\n", seconds(), qPrintable(line),
                        qPrintable(parser_.value(o_.stopDelay)));
            QTimer::singleShot(int(parser_.value(o_.stopDelay).toDouble() * 1000), &window_, [this] { close(); });
        }
        QString kind = line;
        kind.remove(QRegularExpression(QStringLiteral("[0-9]")));
        if (kind == progressKind_ || !line.contains(QStringLiteral("…")))
            return;
        progressKind_ = kind;
        std::printf("%.2f s, the memo: %s\n", seconds(), qPrintable(line));
        std::fflush(stdout);
    }

    const QCommandLineParser &parser_;
    const BenchOptions &o_;
    QWidget &window_;
    QWidget *closing_;
    TDaysCalc *calc_;
    Watchdog watchdog_{5};
    QElapsedTimer took_;
    QTimer memoWatch_;  // --stop-at-lines: closes the window once the memo holds that many lines
    QTimer progressWatch_;
    QString progressKind_;
    QString stopAtProgress_;  // --stop-at-progress, emptied once the close is on its way
    Still still_;
    double residentBefore_ = 0;
};

// The command of the plan, as a click gives it; `watch` is told when it starts.
void RunCommand(const Plan &plan, const QCommandLineParser &parser, const BenchOptions &o, ProgramState &state,
                TDaysCalc *calc, TDaysDivination *divin, CommandWatch &watch)
{
    const auto started = [&watch] { watch.started(); };
    if (plan.divine) {
        watch.started();
        RunDivination(*divin, state, started);
    } else if (plan.saved) {
        RunSavedReport(*calc, started);
    } else if (plan.simulate) {
        RunSimulationItem(*calc, *plan.simulate, plan.usable, started);
    } else if (plan.menuCommand) {
        RunMenuCommand(*calc, *plan.menuCommand, parser.value(o.highWin), started,
                       [&watch](QWidget *w) { watch.closeGoesTo(w); });
    } else {
        RunPercent(*calc, started, plan.sellList, plan.signs);
    }
}

// The command's time, memory and gaps, then what it left.
void PrintAfter(const Plan &plan, const ProgramState &state, TDaysCalc *calc, double seconds, const QDateTime &ended,
                CommandWatch &watch)
{
    std::printf("command: %.2f s; peak memory %.0f MB, resident now %.0f MB (before the command %.0f MB)\n", seconds,
                StatusMb("VmHWM"), StatusMb("VmRSS"), watch.residentBefore());
    watch.printStillest(seconds);
    if (!plan.files.isEmpty())
        std::printf("the command ended %.3f s after it last wrote or renamed a file of it\n",
                    LastWritten(plan.files).msecsTo(ended) / 1e3);
    const Watchdog &watchdog = watch.watchdog();
    std::printf("window thread away from its event loop: longest");
    for (const Watchdog::Gap &g : watchdog.longest(5))
        std::printf("  %.3f s at %.1f s", g.length, g.at);
    std::printf("; %d gaps over 0.2 s\n", watchdog.over(0.2));
    if (plan.pastes) {
        ReportPastes(*calc, plan.report, watch.watchdog());
    } else if (plan.saved) {
        ReportSavedReport(*calc, plan.report, watch.watchdog());
    } else if (plan.simulate || plan.menuCommand) {
        const LineStore &memo = *calc->memo()->store();
        std::printf("memo: %s; first line: %s\n", qPrintable(MemoSha256(memo)), qPrintable(memo.line(0)));
        // The optimisation's memo ends with its start and end times, which differ from run to run.
        if (plan.simulate && plan.simulate->optimise && memo.count() >= 2)
            std::printf("memo but its two time lines: %s\n", qPrintable(MemoSha256(memo, 2)));
        if (plan.highWin())
            std::printf("after:  %s  %s\n", qPrintable(plan.highWinFolder), qPrintable(FolderFacts(plan.highWinFolder)));
        for (const QString &file : plan.files)
            std::printf("after:  %s  %s\n", qPrintable(file.section(QLatin1Char('/'), -1)), qPrintable(Sha256(file)));
        const QDir root(state.folders.RootFolder);
        const QStringList temporaries = root.entryList({QStringLiteral("*.tmp*")}, QDir::Files);
        std::printf("temporaries left: %lld%s\n", (long long)temporaries.size(),
                    temporaries.isEmpty() ? "" : qPrintable(QStringLiteral(" (") + temporaries.join(QStringLiteral(", ")) + QLatin1Char(')')));
    } else if (!plan.divine) {
        const LineStore &memo = *calc->memo()->store();
        std::printf("memo: %lld lines, the last: %s\n", (long long)memo.count(), qPrintable(memo.line(memo.count() - 1)));
        std::printf("after:  list   %s\n", qPrintable(Sha256(plan.list)));
        std::printf("after:  report %s\n", qPrintable(Sha256(plan.report)));
        ReportScroll(*calc->memo());
    }
    std::fflush(stdout);
}

// Keeps the window S seconds (--hold) for a picture, while it is shown.
void Hold(QApplication &app, const QWidget &window, double seconds)
{
    if (const int ms = int(seconds * 1000); ms > 0 && window.isVisible()) {
        QTimer::singleShot(ms, &app, &QApplication::quit);
        app.exec();
    }
}

}  // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    StartApplication(QStringLiteral("bench_window"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A long window command: time, peak memory, event-loop gaps."));
    parser.addHelpOption();
    const BenchOptions o;
    o.addTo(parser);
    parser.process(app);
    if (!parser.isSet(o.market.drive)) {
        std::fprintf(stderr, "bench_window: --drive DIR is needed (the market is generated there once)\n");
        return 1;
    }

    BenchHost host;
    SystemClock clock;
    ProgramState state;
    state.host = &host;
    state.clock = &clock;
    if (!OpenDailyMarket(state, parser.value(o.market.drive), parser.value(o.market.stocks).toInt(),
                         parser.value(o.market.bars).toInt(), "bench_window"))
        return 1;
    std::printf("%d registered entries, %d daily bars; before the command: peak %.0f MB\n", state.registered.StockCount,
                state.dates.DateCount, StatusMb("VmHWM"));
    std::optional<Plan> plan = MakePlan(parser, o, state);
    if (!plan)
        return 1;

    TDaysCalc *calc = nullptr;
    TDaysDivination *divin = nullptr;
    const std::unique_ptr<QWidget> window(plan->divine ? static_cast<QWidget *>(divin = new TDaysDivination(state))
                                                       : (calc = new TDaysCalc(state)));
    window->show();
    Wait(300);
    if (calc && plan->priorityHow == QLatin1String("reset")) {
        Child<QAction>(*calc, "N14")->trigger();
        QApplication::processEvents();
    }
    plan->files = plan->simulate     ? SimulationFiles(state, *plan->simulate)
                  : plan->menuCommand ? MenuCommandFiles(state, *plan->menuCommand)
                                      : QStringList();
    PrintBefore(*plan, state, calc);

    if (plan->reshow) {
        Watchdog watchdog(5);
        const int result = RunReshow(*divin, state, watchdog);
        if (result == 0)
            Hold(app, *window, parser.value(o.hold).toDouble());
        return result;
    }
    CommandWatch watch(parser, o, *window, calc);
    RunCommand(*plan, parser, o, state, calc, divin, watch);
    const double seconds = watch.seconds();
    const QDateTime ended = QDateTime::currentDateTime();
    QApplication::processEvents();
    PrintAfter(*plan, state, calc, seconds, ended, watch);
    Hold(app, *window, parser.value(o.hold).toDouble());
    return 0;
}
