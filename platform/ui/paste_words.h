#pragma once
// The words of a paste or a drop that does not go in, each naming why and the
// way on, and the judgement of a text that arrived whole.
#include "platform/ui/clipboard.h"
#include "platform/ui/x_selection.h"

#include <optional>

namespace tilm {

// The words of a refused paste or drop. `whole`: the size is the text's; else
// the reading stopped once the text was known to be too long, its size unknown.
QString TooLongForAMemo(TextSize size, bool whole, const QString &way);
// A copier that gave no formats in time.
QString NoAnswer();
// The words of a text another program did not hand over: `why` it did not (in
// time; it broke off its transfer; it let go of its copy or ended during it);
// `arrived`, the characters that came before it stopped; `memo`, said of a
// memo, which takes no more than kMemoPasteMost.
enum class NotHanded { InTime, Broken, LetGo };
QString NotHandedOver(NotHanded why, qint64 arrived, bool memo);
// The words of a copy whose copier did not give it as asked (`ended`), before
// any of its text arrived.
QString NotGiven(CopyRead ended);
// A copy that offers no text.
QString NotText();
// No name of the display the program shows on, for a reader of its own.
QString NoDisplayName();

MemoTake Refused(const QString &refusal);
// What a memo takes of a text that arrived whole, of a copy that offered
// `said` as its size.
MemoTake Judged(const ArrivingText &text, std::optional<TextSize> said, const QString &way);

}  // namespace tilm
