#include "input/kept_input.h"

#include "core/program_state.h"
#include "core/store_lock.h"
#include "input/kept_day_seam.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/posix_files.h"
#include "platform/textfile.h"

#include <QElapsedTimer>
#include <QStringDecoder>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace tilm {

namespace {

// The first line of the file, by which the program knows it as its own; its
// last, written after every other, by which a reader knows it whole; the
// previous version's mark, whose files end without that line (that version put
// them in place whole on every disk but FAT and exFAT; a day kept again is
// written in this form); the two kinds as the window's buttons name them.
const QByteArray kKeptMark = "tilm kept input 2";
const QByteArray kKeptEnd = "tilm kept input end";
const QByteArray kKeptMarkWithoutEnd = "tilm kept input 1";
const QString kTrialCaption = QStringLiteral("試入力");
const QString kDefinitiveCaption = QStringLiteral("確定入力");
// Far more than a day of the whole market (about 4,000 lines of under 100 bytes).
constexpr qint64 kKeptInputLimit = qint64(64) << 20;
// A line of the kept file is short: a day quote line is under a hundred bytes,
// and so are the mark, the kind and the date box. A longer one is no line the
// program keeps: the file is taken as damaged, never shown (one line of
// megabytes in the memo holds the window for minutes) nor carried in a message.
constexpr qsizetype kKeptLineLimit = 1024;
// How long a keeper waits for another's lock on the kept file, which lasts the
// write of one small file, and for a keeper between its create and its lock;
// an input's last look waits as long. A rare wait: only where two programs of
// one edition keep a day, or one keeps while the other inputs, at the same
// moment. It runs on the window's thread, which delivers no events meanwhile
// (the window neither repaints nor takes a click): acceptable for a wait that
// is rare, lasts the write of one small file where nothing is stuck, and ends
// within seconds where something is, rather than let the window act in the
// middle of a keep or of an input's last step.
constexpr int kKeptLockWaitMs = 3000;
// Looks at a kept file that others keep changing meanwhile before giving up.
constexpr int kKeptLooks = 100;

std::atomic<int> keptFileWaits{0};

// The waits a test set in place of the program's (kept_day_seam.h).
std::mutex testWaitsLock;
seam::KeptDayWaits testWaits;

int KeptLockWaitMs()
{
    return seam::KeptDayWaitMs(&seam::KeptDayWaits::keptFile, kKeptLockWaitMs);
}

// What stands where a refused input is kept.
struct KeptFile {
    enum class Holds {
        Nothing,     // no file
        NoDay,       // a file that holds no day: empty, or a beginning of the mark (a keeper
                     // ended before its first line was whole, or, empty, one between its
                     // create and its lock)
        Day,         // the program's kept day, `day`
        Unended,     // this form's mark without the end line: a keeper was ended while it
                     // wrote, or an edit took the end away; or a keeper writes it now
        CutOld,      // a previous version's file whose last line has no line end: cut short
        Damaged,     // the program's mark over a rest that is no kept day (an editor's
                     // "Unicode" one that does not decode whole among them)
        Another,     // not the program's (no mark, a link, a folder, ...): the user's
        Unreadable,  // cannot be read: `error` tells why
        Busy,        // a file not whole whose lock another holds now (a look that does not wait)
    };
    Holds holds = Holds::Nothing;
    TypedDay day;
    int error = 0;
    bool noBytes = false;      // a file of no bytes (NoDay)
    bool unknownText = false;  // Damaged: the day's bytes are neither code page 932 nor UTF-8
};

// The line of `bytes` that begins at `from` (without its line end), and where the next begins.
struct BytesLine {
    QByteArrayView text;
    qsizetype next = 0;
};

BytesLine LineAt(QByteArrayView bytes, qsizetype from)
{
    const LineEnd end = NextLineEnd(bytes, from, false);
    if (!end.found())
        return {bytes.sliced(from), bytes.size()};
    return {bytes.sliced(from, end.at - from), end.after()};
}

// A line without the white space and the zeros an editor or a crash leaves around it.
QByteArrayView Bare(QByteArrayView line)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\0' || c == '\r' || c == '\n'; };
    while (!line.isEmpty() && blank(line.front()))
        line = line.sliced(1);
    while (!line.isEmpty() && blank(line.back()))
        line.chop(1);
    return line;
}

// Whether every line of `bytes` is within the bound.
bool KeptLinesFit(QByteArrayView bytes)
{
    for (qsizetype at = 0; at < bytes.size();) {
        const BytesLine line = LineAt(bytes, at);
        if (line.text.size() > kKeptLineLimit)
            return false;
        at = line.next;
    }
    return true;
}

// Whether `bytes` are a beginning of one of the marks' lines as a keeper writes it.
bool BeginsAMark(const QByteArray &bytes)
{
    return (kKeptMark + "\r\n").startsWith(bytes) || (kKeptMarkWithoutEnd + "\r\n").startsWith(bytes);
}

// The lines of a kept day's part of the file as an editor may have saved it:
// UTF-8 where it is known to be (`utf8`: after a byte order mark, or made from
// an editor's "Unicode"); else code page 932 as the program writes it, or UTF-8
// (many editors' save, without the mark) where the bytes are UTF-8 and not
// code page 932. A text of both is the program's: a kept day's kind line in
// UTF-8 is never code page 932 (its last byte leads a pair that its line end
// cannot close). `known` is false for bytes of neither, read as code page 932
// with what does not decode held as it is.
QStringList KeptLines(QByteArrayView bytes, bool utf8, bool &known)
{
    known = true;
    QString text;
    if (!utf8 && DecodeCp932Exactly(bytes, text))
        return SplitLines(text);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    text = decoder.decode(bytes);
    if (!decoder.hasError())
        return SplitLines(text);
    known = utf8 && DecodeCp932Exactly(bytes, text);
    return SplitLines(known ? text : DecodeCp932(bytes.toByteArray()));
}

// A kept file an editor saved as "Unicode": UTF-16 or UTF-32 of either byte
// order, with a byte order mark or without one, known by its first character
// that is not blank beginning what both marks begin with ("tilm kept input ")
// in that form. Its text in UTF-8, with `damaged` set where some of it does not
// decode (held as U+FFFD); nullopt for any other file, which is not decoded.
std::optional<QByteArray> WideTextAsUtf8(QByteArrayView bytes, bool &damaged)
{
    static const QString kMarksBeginning = QStringLiteral("tilm kept input ");
    static const QString kBlanks = QStringLiteral(" \t\r\n") + QChar(0);
    for (const QStringConverter::Encoding encoding :
         {QStringConverter::Utf32LE, QStringConverter::Utf32BE, QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        QStringEncoder encoder(encoding);
        const auto inForm = [&encoder](const QString &text) { return QByteArray(encoder.encode(text)); };
        const QByteArray byteOrderMark = inForm(QString(QChar::ByteOrderMark));
        const QByteArray blanks = inForm(kBlanks);
        const qsizetype width = byteOrderMark.size();
        const auto blank = [&](qsizetype at) {
            for (qsizetype b = 0; b < blanks.size(); b += width) {
                if (bytes.sliced(at, width) == QByteArrayView(blanks).sliced(b, width))
                    return true;
            }
            return false;
        };
        qsizetype at = bytes.startsWith(byteOrderMark) ? width : 0;
        while (at + width <= bytes.size() && blank(at))
            at += width;
        if (!bytes.sliced(at).startsWith(inForm(kMarksBeginning)))
            continue;
        QStringDecoder decoder(encoding);
        const QString text = decoder.decode(bytes);
        damaged = decoder.hasError() || !text.isValidUtf16();  // a surrogate without its pair passes the decoder
        return text.toUtf8();
    }
    return std::nullopt;
}

// What the bytes of a kept file hold. The mark is looked for on the bytes, so a
// large file of the user's is never decoded.
KeptFile ReadKeptBytes(const QByteArray &bytes)
{
    KeptFile kept;
    kept.noBytes = bytes.isEmpty();
    if (BeginsAMark(bytes)) {
        kept.holds = KeptFile::Holds::NoDay;
        return kept;
    }
    bool wideDamaged = false;
    const std::optional<QByteArray> wide = WideTextAsUtf8(bytes, wideDamaged);
    const bool byteOrderMark = !wide && bytes.startsWith("\xEF\xBB\xBF");
    const QByteArrayView text = QByteArrayView(wide ? *wide : bytes).sliced(byteOrderMark ? 3 : 0);
    // The mark is the first line that is not blank.
    BytesLine mark = LineAt(text, 0);
    while (Bare(mark.text).isEmpty() && mark.next < text.size())
        mark = LineAt(text, mark.next);
    const bool ended = Bare(mark.text) == kKeptMark;
    if (!ended && Bare(mark.text) != kKeptMarkWithoutEnd) {
        kept.holds = KeptFile::Holds::Another;
        return kept;
    }
    // The day: up to the end line, whatever follows it; in a previous version's
    // file up to the file's end, which it wrote with a line end.
    qsizetype dayEnd = text.size();
    if (ended) {
        dayEnd = -1;
        for (qsizetype at = mark.next; at < text.size() && dayEnd < 0;) {
            const BytesLine line = LineAt(text, at);
            if (Bare(line.text) == kKeptEnd)
                dayEnd = at;
            at = line.next;
        }
        if (dayEnd < 0) {
            kept.holds = KeptFile::Holds::Unended;
            return kept;
        }
    } else if (!text.endsWith('\n') && !text.endsWith('\r')) {
        kept.holds = KeptFile::Holds::CutOld;
        return kept;
    }
    const QByteArrayView day = text.sliced(mark.next, dayEnd - mark.next);
    if (!KeptLinesFit(day)) {
        kept.holds = KeptFile::Holds::Damaged;
        return kept;
    }
    bool known = true;
    const QStringList lines = KeptLines(day, wide || byteOrderMark, known);
    const QString kind = lines.value(0).trimmed();
    if (wideDamaged || lines.size() < 2 || (kind != kTrialCaption && kind != kDefinitiveCaption)) {
        kept.holds = KeptFile::Holds::Damaged;
        kept.unknownText = !known;
        return kept;
    }
    kept.holds = KeptFile::Holds::Day;
    kept.day = TypedDay{kind == kTrialCaption, lines[1], lines.mid(2)};
    return kept;
}

// Reads the kept input at `path` once, without following a link or waiting on
// what stands there.
KeptFile LookAtKeptFile(const QString &path)
{
    KeptFile kept;
    PlainFile file = ReadPlainFile(path, kKeptInputLimit);
    switch (file.found) {
    case PlainFile::Found::Missing:
        return kept;
    case PlainFile::Found::Unreadable:
        kept.holds = KeptFile::Holds::Unreadable;
        kept.error = file.error;
        return kept;
    case PlainFile::Found::NotAFile:
    case PlainFile::Found::TooLarge:
        kept.holds = KeptFile::Holds::Another;
        return kept;
    case PlainFile::Found::Read:
        break;
    }
    return ReadKeptBytes(file.bytes);
}

// What a step does with the kept file.
enum class KeptStep {
    Show,   // the window shows the kept day
    Input,  // an input looks for a kept day it would pass
    Keep,   // a refused input keeps its day in the file's place
    Drop,   // the kept day is discarded, or removed after its input
};

// Why the file `kept` at `path` is no day to take, what `step` then does not
// do, and the way on: the one word for each state of the file. Whole sentences;
// empty for a state that is no fault.
QString KeptFileFault(const QString &path, const KeptFile &kept, KeptStep step)
{
    QString why;
    QString way;
    switch (kept.holds) {
    case KeptFile::Holds::Nothing:
    case KeptFile::Holds::NoDay:
    case KeptFile::Holds::Day:
        return {};
    case KeptFile::Holds::Unended:
        why = QStringLiteral("%1: 最後の行「%2」がなく、控えた入力が全部そろっているか確かめられないため").arg(path, QString::fromLatin1(kKeptEnd));
        way = QStringLiteral("書き込みの途中で止まったか、編集でその行がなくなったものです。全部そろっていれば、最後に「%1」の1行を書き足すと表示されます。"
                             "不要ならこのファイルは削除してかまいません。")
                  .arg(QString::fromLatin1(kKeptEnd));
        break;
    case KeptFile::Holds::CutOld:
        why = QStringLiteral("%1: 以前の版の控えで、最後の行が行の終わりなしに途中で切れているため").arg(path);
        way = QStringLiteral("最後の行がそろっていれば、その行の終わりで改行すると表示されます。不要ならこのファイルは削除してかまいません。");
        break;
    case KeptFile::Holds::Damaged:
        if (kept.unknownText) {
            // Perhaps whole, in an encoding of an editor's the program does not read.
            why = QStringLiteral("%1: 控えた入力が CP932 (Shift_JIS) としても UTF-8 としても読めないため").arg(path);
            way = QStringLiteral("エディターで保存し直したものなら、CP932 か UTF-8 で保存し直してから、もう一度操作してください。"
                                 "不要ならこのファイルは削除してかまいません。");
            break;
        }
        why = QStringLiteral("%1: 控えた入力が壊れているため").arg(path);
        way = QStringLiteral("このファイルは削除してかまいません。");
        break;
    case KeptFile::Holds::Another:
        why = QStringLiteral("%1: このプログラムのファイルではないため").arg(path);
        break;
    case KeptFile::Holds::Unreadable:
        why = Finished(FileErrnoText(path, kept.error)) + QStringLiteral("読めないため");
        way = QStringLiteral("控えはそのまま残してあります。読めるようにしてから、もう一度操作してください。");
        break;
    case KeptFile::Holds::Busy:
        why = QStringLiteral("%1 は別のプログラムが書き換えている最中のため").arg(path);
        way = QStringLiteral("しばらく待ってから、もう一度操作してください。");
        break;
    }
    QString done;
    switch (step) {
    case KeptStep::Show: done = QStringLiteral("表示しません。"); break;
    case KeptStep::Input: done = QStringLiteral("入力しません。"); break;
    case KeptStep::Keep: done = QStringLiteral("書き換えません。"); break;
    case KeptStep::Drop: done = QStringLiteral("削除しませんでした。"); break;
    }
    return why + QStringLiteral("、") + done + way;
}

QString KeepsChanging(const QString &path)
{
    return QStringLiteral("%1 が別のプログラムに書き換えられ続けています。しばらく待ってから、もう一度操作してください。").arg(path);
}

// Who looks at the kept file, which decides what needs its lock and whether the look waits.
enum class KeptLook {
    Read,    // the window, the chain, an input when it runs: never waits
    Last,    // an input at the last moment before Days.dat is written: waits as a keeper
    Remove,  // a discard: never waits, and removes a day only under its lock
    Keep,    // a keeper: waits, and judges and writes only under its lock
};

// The kept file at `path` looked at under its lock (held in `lock` where had).
// Keepers and discarders lock it alone, readers beside one another: while a
// reader's lock is held, no one changes what stands at the path, and while a
// keeper's is, only its holder does. So a look never turns another reader
// away, and a file that came meanwhile is locked and looked at again. A reader
// that does not wait takes what the bytes tell without the lock where they tell
// it whole (a day: a keeper replaces one whole); a file not whole or holding
// no day (empty, or a beginning of the mark) whose lock a keeper holds is
// being written (Busy). A keeper, and an input at its last look, wait for a
// keeper's lock up to kKeptLockWaitMs (Busy past it, which a keeper throws as
// PlatformError). A keeper, on a file found empty, which on a disk without
// links may be a keeper's in the moment between its making and its lock
// (CopyNoReplace), looks again for as long; an empty or not whole file still
// found under its lock was left by a keeper ended meanwhile (no keeper writes
// one without its lock), or cut since. Throws PlatformError where the file
// system cannot lock it for a keeper or a discard.
KeptFile LookAtLockedKeptFile(const QString &path, FileLock &lock, KeptLook look)
{
    const bool reads = look == KeptLook::Read || look == KeptLook::Last;
    const LockKind kind = reads ? LockKind::Shared : LockKind::Exclusive;
    const bool waits = look == KeptLook::Keep || look == KeptLook::Last;
    KeptFile busy;
    busy.holds = KeptFile::Holds::Busy;
    QElapsedTimer waited;
    waited.start();
    for (int tries = 1;; ++tries) {
        lock = LockRegularFile(path, 0, kind);
        if (waits && lock.busy()) {
            ++keptFileWaits;
            lock = LockRegularFile(path, KeptLockWaitMs(), kind);
        }
        if (!reads && lock.error() != 0)
            ThrowFileErrno(path, lock.error());
        if (look == KeptLook::Keep && lock.busy())
            throw PlatformError(KeptFileFault(path, busy, KeptStep::Keep));
        if (look == KeptLook::Last && lock.busy())
            return busy;
        KeptFile there = LookAtKeptFile(path);
        if (look == KeptLook::Keep && there.noBytes && !waited.hasExpired(KeptLockWaitMs())) {
            ++keptFileWaits;
            lock = FileLock();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        const bool judged = there.holds == KeptFile::Holds::Unended
                            || (look != KeptLook::Read && there.holds == KeptFile::Holds::Day)
                            || (look != KeptLook::Remove && there.holds == KeptFile::Holds::NoDay);
        if (!judged || lock.held() || lock.error() != 0)
            return there;
        if (lock.busy())
            return busy;
        if (tries == kKeptLooks)
            throw PlatformError(KeepsChanging(path));
    }
}

QString KindCaption(const TypedDay &day)
{
    return day.trial ? kTrialCaption : kDefinitiveCaption;
}

// Puts the kept file at `path` where none stands, in one step against another
// keeper: false when one stands there now.
bool CreateKeptFile(const QString &path, const QByteArray &bytes)
{
    AtomicFile file(path);
    file.write(bytes);
    return file.commitNew();
}

// The kept day looked at by a reader: nullopt where no day is kept; the words
// of a file that holds no day to take where `step` names them.
std::optional<TypedDay> ReadKeptDay(const ProgramState &state, KeptStep step, KeptLook look = KeptLook::Read)
{
    if (state.folders.RootFolder.isEmpty())
        return std::nullopt;
    const QString path = KeptInputPath(state);
    FileLock lock;
    const KeptFile kept = LookAtLockedKeptFile(path, lock, look);
    switch (kept.holds) {
    case KeptFile::Holds::Day:
        return kept.day;
    case KeptFile::Holds::Unended:
    case KeptFile::Holds::CutOld:
    case KeptFile::Holds::Damaged:
    case KeptFile::Holds::Unreadable:
        if (step == KeptStep::Input)
            return std::nullopt;
        break;
    case KeptFile::Holds::Busy:
        break;
    case KeptFile::Holds::Nothing:
    case KeptFile::Holds::NoDay:
    case KeptFile::Holds::Another:
        return std::nullopt;
    }
    throw PlatformError(KeptFileFault(path, kept, step));
}

}  // namespace

QString CalendarDate(const QString &dateText)
{
    const bool digits = std::all_of(dateText.begin(), dateText.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return dateText.size() == 6 && digits ? QStringLiteral("20") + dateText : QString();
}

QString DayWords(const TypedDay &day)
{
    if (day.dateText.isEmpty())
        return KindCaption(day);
    const QString date = CalendarDate(day.dateText);
    return QStringLiteral("%1、日付 %2").arg(KindCaption(day), date.isEmpty() ? day.dateText : date);
}

QString KeptInputPath(const ProgramState &state)
{
    return ResolvePath(state.folders.RootFolder, kKeptInputName);
}

std::optional<TypedDay> KeptDayNamingFaults(const ProgramState &state)
{
    return ReadKeptDay(state, KeptStep::Show);
}

std::optional<TypedDay> KeptDaySkippingFaults(const ProgramState &state)
{
    return ReadKeptDay(state, KeptStep::Input);
}

std::optional<TypedDay> KeptDayWaitingForAKeeper(const ProgramState &state)
{
    return ReadKeptDay(state, KeptStep::Input, KeptLook::Last);
}

bool IsDayKept(const ProgramState &state, const TypedDay &day)
{
    if (state.folders.RootFolder.isEmpty())
        return false;
    const KeptFile kept = LookAtKeptFile(KeptInputPath(state));
    return kept.holds == KeptFile::Holds::Day && kept.day == day;
}

void DropKeptInput(const ProgramState &state, const TypedDay &day)
{
    if (state.folders.RootFolder.isEmpty())
        return;
    const QString path = KeptInputPath(state);
    // Locked while it is removed, so that another keeper's day put in its place meanwhile is never the one removed.
    FileLock lock;
    const KeptFile kept = LookAtLockedKeptFile(path, lock, KeptLook::Remove);
    switch (kept.holds) {
    case KeptFile::Holds::Nothing:
    case KeptFile::Holds::NoDay:
    case KeptFile::Holds::Another:
        return;
    case KeptFile::Holds::Day:
        if (kept.day != day)
            ThrowFileError(path, QStringLiteral("別の入力 (%1) が控えてあるため、削除しませんでした。").arg(DayWords(kept.day)));
        break;
    default:
        throw PlatformError(KeptFileFault(path, kept, KeptStep::Drop));
    }
    if (const int error = RemoveEntry(path))
        ThrowFileErrno(path, error);
}

KeptDayWords KeepTypedDay(const ProgramState &state, const TypedDay &day, const TypedDay *replacing)
{
    const QString path = KeptInputPath(state);
    const QString what = QStringLiteral("入力しようとした日 (%1) の内容").arg(DayWords(day));
    const QString kept = what
                         + QStringLiteral("は %1 に控えました。プログラムを起動し直した後など、次に「Input」を開くとこの内容が表示されますので、"
                                          "「実行」を押して入力してください。")
                               .arg(path);
    try {
        if (state.folders.RootFolder.isEmpty())
            throw PlatformError(QStringLiteral("エディションのフォルダーがありません"));
        const QStringList lines = QStringList{QString::fromLatin1(kKeptMark), KindCaption(day), day.dateText} + day.dayText
                                  + QStringList{QString::fromLatin1(kKeptEnd)};
        const QByteArray bytes = EncodeCp932Lines(lines).bytes;
        if (!KeptLinesFit(bytes))
            throw PlatformError(QStringLiteral("日付か内容に %1 バイトを超える行があり、日々の入力の行ではないためです").arg(kKeptLineLimit));
        for (int look = 1;; ++look) {
            FileLock lock;
            const KeptFile there = LookAtLockedKeptFile(path, lock, KeptLook::Keep);
            switch (there.holds) {
            case KeptFile::Holds::Nothing:
                if (CreateKeptFile(path, bytes))
                    return {true, kept};
                break;  // another keeper's day came first: looked at again
            case KeptFile::Holds::NoDay:
                // Found so under its lock, past the wait for a keeper between its
                // create and its lock: a keeper's that was ended before its first
                // line was whole, with nothing in it to keep.
                WriteFileAtomically(path, bytes);
                return {true, kept};
            case KeptFile::Holds::Day:
                if (there.day == day)
                    return {true, kept};
                if (replacing && there.day == *replacing) {
                    WriteFileAtomically(path, bytes);
                    return {true, kept};
                }
                return {false, what
                       + QStringLiteral("は控えませんでした: 前に受け付けられなかった入力 (%1) が %2 に控えてあり、それを残すためです。\n"
                                        "プログラムを起動し直した後、「Input」を開いてその控えを入力するか破棄してから、"
                                        "この日をもう一度「データ読込」から入力してください。")
                                    .arg(DayWords(there.day), path)};
            default:
                // Not whole, damaged, the user's or unreadable: named, never written over.
                throw PlatformError(KeptFileFault(path, there, KeptStep::Keep));
            }
            if (look == kKeptLooks)
                throw PlatformError(KeepsChanging(path));
        }
    } catch (const PlatformError &e) {
        // Where the file could not be held (a stuck holder) but holds this very
        // day, the day is kept all the same: it was kept before.
        if (!state.folders.RootFolder.isEmpty()) {
            const KeptFile there = LookAtKeptFile(path);
            if (there.holds == KeptFile::Holds::Day && there.day == day)
                return {true, what
                                  + QStringLiteral("は既に %1 に控えてあります。次に「Input」を開くとこの内容が表示されますので、「実行」を押して入力してください。")
                                        .arg(path)};
        }
        return {false, what + QStringLiteral("は控えられませんでした: %1\n入力し直すときは、もう一度「データ読込」から入力してください。").arg(Finished(e.text()))};
    }
}

void seam::SetKeptDayWaits(const KeptDayWaits &waits)
{
    const std::lock_guard hold(testWaitsLock);
    testWaits = waits;
}

int seam::KeptDayWaitMs(int KeptDayWaits::*which, int programMs)
{
    const std::lock_guard hold(testWaitsLock);
    return testWaits.*which >= 0 ? testWaits.*which : programMs;
}

int seam::KeptFileWaits()
{
    return keptFileWaits.load();
}

}  // namespace tilm
