#pragma once
// The study market made ready for the divination search: every computed bar has
// a window high of 1250 and a low of 800, an AXKEO of 5 and an RSI of 50, so a
// day with LCN 3 passes every condition of `form` (every range open, LCN= 3,
// AXKEO ">" KKE, the relations ignored); other days have LCN 0 and are never found.
// Columns are pinned per code and row in `columns` (column -> value).
#include "statistics/divination.h"
#include "statistics/divination_search.h"
#include "statistics/tests/study_market.h"

#include <QDir>

namespace tilm::testing {

struct DivinationMarket : StudyMarket {
    std::map<std::pair<QString, int>, std::map<int, double>> columns;
    DivinationForm form;

    void build(int ordinary, int days)
    {
        StudyMarket::build(ordinary, days);
        QDir().mkpath(path(QStringLiteral("Divin")));
        state.hooks.barStep = [this](const ProgramState &view, CalcContext &ctx, int K) {
            const QString code = ctx.CurCode.isEmpty() ? view.registered.StockCodes.value(ctx.CurStockIdx) : ctx.CurCode;
            for (const auto &[c, v] : {std::pair{1, 50.0}, {22, 1250.0}, {25, 800.0}, {34, 5.0}})
                ctx.IndRef(K, c) = v;
            const auto pinned = columns.find({code, K});
            if (pinned != columns.end()) {
                for (const auto &[c, v] : pinned->second)
                    ctx.IndRef(K, c) = v;
            }
        };
        form = OpenForm();
    }

    static DivinationForm OpenForm()
    {
        DivinationForm f;
        OpenEveryRange(f);
        f.set(QStringLiteral("Edit34"), QString());  // the LCN2 pair empty, as on a day of a fall run
        f.set(QStringLiteral("Edit35"), QString());
        for (const char *factor : {"Edit43", "Edit44", "Edit45", "Edit46"})
            f.set(QString::fromLatin1(factor), QStringLiteral("1"));
        f.set(QStringLiteral("Edit12"), QStringLiteral("7203"));
        f.set(QStringLiteral("Edit25"), QStringLiteral("3"));
        f.set(QStringLiteral("Edit26"), QStringLiteral("0"));
        f.set(QStringLiteral("Edit27"), QStringLiteral(">"));
        f.set(QStringLiteral("Edit30"), QStringLiteral("5"));
        f.set(QStringLiteral("Edit42"), QStringLiteral("3"));
        f.relation = {6, 6, 6};
        return f;
    }

    // Day `row` of an entry qualifies (LCN 3).
    void found(int entry, int row) { columns[{code(entry), row}][15] = 3; }

    DivinationSearchResult search(int threads = 0)
    {
        writeBars();
        DivinationSearchHooks hooks;
        hooks.threads = threads;
        return DivinationSearch(state, form, hooks);
    }
    // The found days' count of the summary line.
    QString summary(const DivinationSearchResult &r) const
    {
        for (const QString &line : r.memo) {
            if (line.contains(QStringLiteral("該当数＝")))
                return line;
        }
        return QString();
    }
};

}  // namespace tilm::testing
