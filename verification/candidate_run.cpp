#include "verification/candidate_run.h"

#include "core/program_state.h"
#include "core/sign_priority.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/host.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

namespace tilm {

namespace {

// The codes below this are trend classes, which name no sign.
constexpr int32_t kFirstSignCode = 10;

QString SideWord(TradeSide side)
{
    return side == TradeSide::Buy ? QStringLiteral("買い") : QStringLiteral("売り");
}

QString RangeText(const UsableSigns &usable)
{
    return QStringLiteral("%1,%2").arg(usable.low).arg(usable.high);
}

// The lowest and highest of some sign codes; empty when there are none.
struct SignSpan {
    int32_t lowest = INT32_MAX, highest = INT32_MIN;
    bool empty() const { return lowest > highest; }
    void add(int32_t code)
    {
        lowest = std::min(lowest, code);
        highest = std::max(highest, code);
    }
    QString text() const { return QStringLiteral("%1～%2").arg(lowest).arg(highest); }
    QString range() const { return QStringLiteral("%1,%2").arg(lowest).arg(highest); }
};

// The five-digit signs of a side: buy 10001 to 19999, sell 20001 to 29999; a
// code outside both is a family of its own.
constexpr int32_t kFirstBuySign = 10001, kFirstSellSign = 20001, kSignsOfASide = 9999;

SignSpan SignFamily(int32_t code)
{
    SignSpan family;
    family.add(code);
    for (const int32_t first : {kFirstBuySign, kFirstSellSign}) {
        if (code >= first && code < first + kSignsOfASide) {
            family.add(first);
            family.add(first + kSignsOfASide - 1);
        }
    }
    return family;
}

// Each answer is a few short lines, so that the window shows them whole: why,
// what the numbers are, the table's file, what to do, and that nothing was
// written.
QString TableLine(const ProgramState &state)
{
    return QStringLiteral("優先順位表: ") + SignPriorityPath(state);
}

const QString kNothingWritten = QStringLiteral("結果ファイルは書き込んでいません。");

// The table holds none of the signs the run could trade: how to fill it.
QStringList FillTheTable(TradeSide side)
{
    return QStringList{QStringLiteral("模擬売買メニューの「優先順位解除（買売）」で全サインを初めの順に並べるか、"),
                       QStringLiteral("「%1」で検証リストから順位を作ってから、もう一度実行してください。")
                           .arg(side == TradeSide::Buy ? QStringLiteral("優先順位買い(成功率順位)")
                                                        : QStringLiteral("優先順位売り(成功率順位)"))};
}

// What to type in the dialog the command opens (`range`, of what `what` names).
QString TypeTheRange(const QString &what, const QString &range)
{
    return QStringLiteral("もう一度実行し、開いた画面の「使用指示の範囲？」に%1 %2 を入れてください。").arg(what, range);
}

}  // namespace

UsableSigns DialogUsableSigns(const ProgramState &state)
{
    const CalcSettings &s = state.calcSettings;
    return UsableSigns{s.UsableSignHigh >= 1, s.UsableSignLow, s.UsableSignHigh};
}

QStringList NoUsableSignInTable(const ProgramState &state, TradeSide side, const UsableSigns &usable)
{
    const SignPriorityTable &p = state.priority;
    const int last = std::min<int>(p.SignPriorityCount, int(p.SignPriority.size()) - 1);
    SignSpan table, block;  // the table's signs, and those of the side's block
    for (int n = 1; n <= last; ++n) {
        const int32_t code = p.SignPriority[size_t(n)];
        if (code < kFirstSignCode)
            continue;
        if (usable.contains(code))
            return {};
        table.add(code);
        if ((n > p.SignPrioritySplit) == (side == TradeSide::Buy))
            block.add(code);
    }
    if (table.empty())
        return QStringList{QStringLiteral("優先順位表にサインが一つもないため、売買できません。"), TableLine(state)}
               + FillTheTable(side) + QStringList{kNothingWritten};
    QStringList said{QStringLiteral("使用指示の範囲 %1 に優先順位表のサインが一つもないため、売買できません。")
                         .arg(RangeText(usable)),
                     QStringLiteral("優先順位表のサインは %1 です。").arg(table.text()), TableLine(state)};
    if (!block.empty()) {
        said << TypeTheRange(QStringLiteral("表の%1サインの範囲").arg(SideWord(side)), block.range());
    } else {
        // A run chooses by the whole table, so the signs of the other block
        // trade on this side too (a first start's sell codes in a buy run): the
        // range takes them in with the side's own signs, for once the block is
        // filled.
        SignSpan range = SignFamily(side == TradeSide::Buy ? kFirstBuySign : kFirstSellSign);
        for (const int32_t end : {table.lowest, table.highest}) {
            const SignSpan family = SignFamily(end);
            range.add(family.lowest);
            range.add(family.highest);
        }
        said << QStringLiteral("表の%1の順位にサインはありませんが、表のサインはどれも%1に使えます。").arg(SideWord(side))
             << TypeTheRange(QStringLiteral("%1サインと表のサインを含む範囲").arg(SideWord(side)), range.range());
    }
    return said << kNothingWritten;
}

QStringList NothingToReorder(const ProgramState &state, int32_t startSign)
{
    const SignPriorityTable &p = state.priority;
    const int last = std::min<int>(p.SignPriorityCount, int(p.SignPriority.size()) - 1);
    int32_t top = 0;  // the buy block's highest sign
    for (int n = last; n > p.SignPrioritySplit && top == 0; --n) {
        if (p.SignPriority[size_t(n)] >= kFirstSignCode)
            top = p.SignPriority[size_t(n)];
    }
    if (top == 0)
        return QStringList{QStringLiteral("優先順位表の買いの順位にサインが一つもないため、最適化できません。"),
                           TableLine(state)}
               + FillTheTable(TradeSide::Buy) + QStringList{kNothingWritten};
    return QStringList{QStringLiteral("開始買い指示 %1 は優先順位表の買いの順位のサインではないため、最適化できません。").arg(startSign),
                       TableLine(state),
                       QStringLiteral("もう一度実行し、開いた画面の「開始買い指示」に表の買いの順位のサイン（一番上は %1）を入れてください。")
                           .arg(top),
                       kNothingWritten};
}

QStringList NoUsableSignOfList(const ProgramState &state, TradeSide side, const UsableSigns &usable,
                               const CandidateList &list)
{
    const std::vector<int32_t> &signs = list.signsInTable;
    if (list.candidates == 0 || std::any_of(signs.begin(), signs.end(), [&](int32_t s) { return usable.contains(s); }))
        return {};
    if (signs.empty())
        return QStringList{QStringLiteral("優先順位表に検証リストの%1サインが一つもないため、売買できません。").arg(SideWord(side)),
                           TableLine(state)}
               + FillTheTable(side) + QStringList{kNothingWritten};
    SignSpan span;
    span.add(signs.front());
    span.add(signs.back());
    return QStringList{QStringLiteral("使用指示の範囲 %1 に、優先順位表にある検証リストの%2サインが一つもないため、売買できません。")
                           .arg(RangeText(usable), SideWord(side)),
                       QStringLiteral("優先順位表にある検証リストの%1サインは %2 です。").arg(SideWord(side), span.text()),
                       TableLine(state), TypeTheRange(QStringLiteral("その範囲"), span.range()), kNothingWritten};
}

CandidateRunEnd RunOverCandidateList(ProgramState &state, const QString &path, const CandidateRun &run)
{
    const GivesFreedMemoryBack freed;
    try {
        if (QStringList said = NoUsableSignInTable(state, run.side, run.usable); !said.isEmpty())
            return {CandidateRunEnd::NoUsableSign, std::move(said)};
        CandidateList list = ReadCandidateList(state, path, run.side, run.tieBreak, kCandidateReadBlock, run.progress);
        if (QStringList said = NoUsableSignOfList(state, run.side, run.usable, list); !said.isEmpty())
            return {CandidateRunEnd::NoUsableSign, std::move(said)};
        if (run.reshape)
            run.reshape(list);
        const std::unique_ptr<AtomicFile> sorted = WriteCandidateListTemporary(state, list, run.side, run.progress);
        bool ended = false;
        try {
            ended = run.walk(list);
        } catch (const ChangedListError &) {
            throw;  // the list it was sorted from is gone: the earlier sorted list stays
        } catch (const PlatformError &) {
            // The sorted list was complete before the walk: an error keeps it (a
            // second error leaves the first to be shown).
            try {
                sorted->commit();
            } catch (const PlatformError &) {
            }
            throw;
        }
        // Freed before the file's rename: the run's end has nothing big to free.
        list = CandidateList();
        if (ended) {
            sorted->commit();
            if (run.finish)
                run.finish();
        }
        return {};
    } catch (const RunStopped &) {
        return {CandidateRunEnd::Stopped, {}};
    }
}

}  // namespace tilm
