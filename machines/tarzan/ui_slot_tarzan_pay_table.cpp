#include "machines/tarzan/ui_slot_tarzan_pay_table.h"

#include <cstddef>

void UISlotTarzanPayTable::fillPage1() {
    // The first listed type has no panel of its own.
    const std::vector<int>& types = page1SymbolTypes();
    for (std::size_t k = 1; k < types.size() && k < static_cast<std::size_t>(kPage1Panels); ++k) {
        fillPage1Panel(static_cast<int>(k), types[k], nullptr);
    }
}
