/*
 * Opens every range of a fresh form, then fills a few boxes with fixed text and the first
 * registered stock's code.
 */
#include "bench/divination_form.h"

#include "statistics/divination.h"

namespace tilm {

DivinationForm OpenDivinationForm(const ProgramState &state)
{
    DivinationForm form;
    OpenEveryRange(form);
    // value(1) gives an empty code rather than failing when no stock is registered.
    form.set(QStringLiteral("Edit12"), state.registered.StockCodes.value(1));
    for (const auto &[box, text] : {std::pair{"Edit25", "1"}, {"Edit26", "1"}, {"Edit27", ">"}, {"Edit30", "5"}, {"Edit42", "123"}})
        form.set(QString::fromLatin1(box), QString::fromLatin1(text));
    form.relation = {6, 6, 6};
    return form;
}

}  // namespace tilm
