#include "statistics/divination_search.h"

#include "core/program_state.h"

namespace tilm {

const QString kDivinationRateOrPeriodMessage = QStringLiteral("利益率と検索期間は0以下にしないでください");

DivinationSearchResult DivinationSearch(ProgramState &, const DivinationForm &, const DivinationSearchHooks &)
{
    DivinationSearchResult result;
    result.messages.append(QStringLiteral("「確率計算」はまだ作成されていません。"));
    return result;
}

}  // namespace tilm
