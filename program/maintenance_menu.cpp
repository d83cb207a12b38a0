#include "program/maintenance_menu.h"

namespace tilm {

const std::vector<OthersButton> &OthersButtons()
{
    using S = OthersShown;
    using A = OthersAround;
    static const std::vector<OthersButton> buttons = {
        {"Button22", "*受入", 27, 8, "TDaysOthersUkeire", S::Always, A::CloseMenuAfter},
        {"Button12", "*転送", 128, 8, "TDaysOthersTenso", S::Always, A::DailyWhileOpen},
        {"Button4", "日番号", 229, 8, "TDaysOthersDaysNo", S::Always, A::Nothing},
        {"Button19", "DaysToWeeks", 27, 48, "TDaysToWeeks", S::Always, A::CloseMenuAfter},
        {"Button28", "DaysToMonth", 128, 48, "TDaysToMonth", S::Always, A::CloseMenuAfter},
        {"Button7", "AllistToMei", 229, 48, "TDaysOthersAllistToMei", S::Always, A::Nothing},
        {"Button10", "分割自動修正", 27, 88, "TDaysOthersAutoDivide", S::Always, A::Nothing},
        {"Button18", "併合自動修正", 128, 88, "TDaysOthersAutoHeigou", S::Always, A::Nothing},
        {"Button21", "単元変更", 229, 88, "TDaysOthersAllistshuusei", S::Always, A::CloseMenuAfter},
        {"Button1", "挿入", 27, 127, "TDaysOthersInsert", S::Always, A::Nothing},
        {"Button2", "移動", 128, 127, "TDaysOthersExchange", S::Always, A::Nothing},
        {"Button3", "削除", 229, 127, "TDaysOthersDel", S::Always, A::Nothing},
        {"Button9", "分割修正", 27, 168, "TDaysOthersBunkatu", S::Always, A::Nothing},
        {"Button25", "出来高変更", 128, 168, "TDaysOthersTangen", S::EditionTest, A::Nothing},
        {"Button11", "整列", 229, 168, "TDaysOthersSeiretu", S::Always, A::Nothing},
        {"Button13", "DataClear", 27, 208, "TDaysOthersDataClear", S::Always, A::Nothing},
        {"Button6", "RENAME", 128, 208, "TDaysOthersRename", S::Always, A::Nothing},
        {"Button24", "単元チェック", 229, 208, "TDaysOthersTangencheck", S::Always, A::Nothing},
        {"Button8", "YahooToRnd", 27, 247, "TDaysOthersYahooToRnd", S::Always, A::Nothing},
        {"Button27", "一括ToRnd", 128, 247, "TDaysOthersYahooToRnd2", S::Always, A::Nothing},
        {"Button16", "Allist表示", 229, 247, "TDaysAllist", S::Always, A::Nothing},
        {"Button15", "分割チェック", 27, 287, "TDaysOthersDivideCheck", S::Always, A::Nothing},
        {"Button5", "終了", 229, 285, "", S::Always, A::CloseMenuInstead},
        {"Button17", "新規上場詳細", 24, 332, "TNewStockSearch", S::Never, A::Nothing},
        {"Button14", "上場廃止？？", 128, 332, "TDaysOthersJoujouHaisi", S::Never, A::Nothing},
        {"Button20", "自動分割修正", 232, 332, "TDaysOthersTest", S::Never, A::Nothing},
        {"Button26", "登録証券確認", 24, 376, "TDaysOthersPit", S::EditionTest, A::Nothing},
        {"Button23", "*MarketCheck", 232, 375, "TDaysOthersMarketCheck", S::Never, A::Nothing},
    };
    return buttons;
}

bool OthersEditionTest(const QString &editionName)
{
    return editionName.startsWith(QStringLiteral("Vosk")) || editionName.startsWith(QStringLiteral("Morvek"))
           || editionName.startsWith(QStringLiteral("Ul"));
}

bool OthersButtonShown(const OthersButton &button, const QString &editionName)
{
    switch (button.shown) {
    case OthersShown::Always:
        return true;
    case OthersShown::EditionTest:
        return OthersEditionTest(editionName);
    case OthersShown::Never:
        return false;
    }
    return false;
}

}  // namespace tilm
