#include "verification/candidate_run.h"

#include "core/program_state.h"
#include "core/sign_priority.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/host.h"

#include <algorithm>
#include <climits>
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

// The words that end every answer of no usable sign.
const QString kNothingWritten = QStringLiteral("結果ファイルは書き込んでいません。");

// The table names none of the signs the run could trade: how to fill it.
QStringList FillTheTable(const QString &why, TradeSide side)
{
    return QStringList{
        why, QStringLiteral("模擬売買メニューの「優先順位解除（買売）」で全サインを初めの順に並べるか、"),
        QStringLiteral("「%1」で検証リストから順位を作ってから、もう一度実行してください。")
            .arg(side == TradeSide::Buy ? QStringLiteral("優先順位買い(成功率順位)")
                                         : QStringLiteral("優先順位売り(成功率順位)")),
        kNothingWritten};
}

// The range leaves out every sign the run could trade: the range is what to
// change, in the dialog the command opens (`example`: what to type there).
QStringList WidenTheRange(const QString &why, const QString &example)
{
    return QStringList{why,
                       QStringLiteral("もう一度実行し、開いた画面の「使用指示の範囲？」に%1を入れてください。").arg(example),
                       kNothingWritten};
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
    int32_t lowest = INT32_MAX, highest = INT32_MIN;
    for (int n = 1; n <= last; ++n) {
        const int32_t code = p.SignPriority[size_t(n)];
        if (code < kFirstSignCode)
            continue;
        if (usable.contains(code))
            return {};
        lowest = std::min(lowest, code);
        highest = std::max(highest, code);
    }
    if (lowest > highest)
        return FillTheTable(QStringLiteral("優先順位表 %1 にはサインが一つもないため、売買できません。").arg(SignPriorityPath(state)),
                            side);
    return WidenTheRange(
        QStringLiteral("優先順位表 %1 のサイン（%2～%3）は、どれも使用指示の範囲 %4 の外にあるため、売買できません。")
            .arg(SignPriorityPath(state))
            .arg(lowest)
            .arg(highest)
            .arg(RangeText(usable)),
        side == TradeSide::Buy ? QStringLiteral("売買するサインの範囲（買いサインなら 10001,19999）")
                               : QStringLiteral("売買するサインの範囲（売りサインなら 20001,29999）"));
}

QStringList NoUsableSignOfList(const ProgramState &state, TradeSide side, const UsableSigns &usable,
                               const CandidateList &list)
{
    const std::vector<int32_t> &signs = list.signsInTable;
    if (list.candidates == 0 || std::any_of(signs.begin(), signs.end(), [&](int32_t s) { return usable.contains(s); }))
        return {};
    if (signs.empty())
        return FillTheTable(QStringLiteral("優先順位表 %1 には検証リストの%2サインが一つもないため、売買できません。")
                                .arg(SignPriorityPath(state), SideWord(side)),
                            side);
    return WidenTheRange(QStringLiteral("検証リストの%1サインのうち優先順位表 %2 にあるもの（%3～%4）は、"
                                        "どれも使用指示の範囲 %5 の外にあるため、売買できません。")
                             .arg(SideWord(side), SignPriorityPath(state))
                             .arg(signs.front())
                             .arg(signs.back())
                             .arg(RangeText(usable)),
                         QStringLiteral("そのサインが入る範囲（例えば %1,%2）").arg(signs.front()).arg(signs.back()));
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
