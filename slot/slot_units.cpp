/*
 * Gives the unit factory one maker per slot window tag; a maker creates its unit when it is
 * called, so registering builds no window.
 */
#include "slot/slot_units.h"

#ifdef CASINO_DEVELOPER_TOOLS
#include "slot/dev/ui_slot_debugger.h"
#endif
#include "slot/ui_auto_spin_setting.h"
#include "slot/ui_big_win.h"
#include "slot/ui_five_of_a_kind.h"
#include "slot/ui_jackpot.h"
#include "slot/ui_level_up.h"
#include "slot/ui_pay_table.h"
#include "ui/framework/ui_unit_factory.h"

void registerSlotUnits() {
    // One pay-table instance per machine's tag.
    for (EUITAG tag : {EUITAG_PIRATE_PAYTABLE, EUITAG_CLEOPATRA_PAYTABLE, EUITAG_SUPERCLASSIC_PAYTABLE,
                       EUITAG_OCEAN_PAYTABLE}) {
        // The maker ignores the tag it is passed, so every tag in the list builds the same class
        // and another pay table can be added by listing its tag.
        registerUnitMaker(tag, [](EUITAG) -> UIBasicUnit* { return UIPayTable::create(); });
    }
    registerUnitMaker(EUITAG_AUTO_SPIN_SETTING, [](EUITAG) -> UIBasicUnit* { return UIAutoSpinSetting::create(); });
    registerUnitMaker(EUITAG_BIGWIN, [](EUITAG) -> UIBasicUnit* { return UIBigWin::create(); });
    registerUnitMaker(EUITAG_FIVE_OF_A_KIND, [](EUITAG) -> UIBasicUnit* { return UIFiveOfAKind::create(); });
    registerUnitMaker(EUITAG_JACKPOT, [](EUITAG) -> UIBasicUnit* { return UIJackpot::create(); });
    registerUnitMaker(EUITAG_LEVEL_UP, [](EUITAG) -> UIBasicUnit* { return UILevelUp::create(); });
#ifdef CASINO_DEVELOPER_TOOLS
    // Under the same macro as the include that declares UISlotDebugger; the two have to stay
    // together.
    registerUnitMaker(EUITAG_DEV_SLOT_DEBUGGER, [](EUITAG) -> UIBasicUnit* { return UISlotDebugger::create(); });
#endif
}
