/*
 * Tells the unit factory how to make the slot machines and their windows. Two kinds of maker are
 * handed over: a machine's maker is filed under its machine id and works out from the tag which id
 * to create, while a window's maker is filed under one fixed tag and ignores the tag it is called
 * with. No machine or window is created by the makers' definitions themselves; create runs when a
 * maker is called. A new machine needs its own maker here and one entry for each window tag it
 * opens.
 */
#include "machines/machine_units.h"

#include "machines/chili/chili_free_spins.h"
#include "machines/chili/ui_slot_chili.h"
#include "machines/chili/ui_slot_chili_bonus_game.h"
#include "machines/chili/ui_slot_chili_pay_table.h"
#include "machines/cleopatra/ui_slot_cleopatra.h"
#include "machines/cleopatra/ui_slot_cleopatra_bonus_game.h"
#include "machines/diamond/ui_slot_diamond.h"
#include "machines/diamond/ui_slot_diamond_windows.h"
#include "machines/dragon/ui_slot_dragon.h"
#include "machines/dragon/ui_slot_dragon_bonus_game.h"
#include "machines/dragon/ui_slot_dragon_pay_table.h"
#include "machines/fruit/ui_slot_fruit.h"
#include "machines/fruit/ui_slot_fruit_windows.h"
#include "machines/heroine/ui_slot_heroine.h"
#include "machines/heroine/ui_slot_heroine_windows.h"
#include "machines/ocean/ocean_free_spins.h"
#include "machines/ocean/ui_slot_ocean.h"
#include "machines/ocean/ui_slot_ocean_bonus_game.h"
#include "machines/holmes/ui_slot_holmes.h"
#include "machines/holmes/ui_slot_holmes_windows.h"
#include "machines/mahjong/ui_slot_mahjong.h"
#include "machines/mahjong/ui_slot_mahjong_bonus_game.h"
#include "machines/mahjong/ui_slot_mahjong_paytable.h"
#include "machines/hugo/ui_hugo_bonus_game.h"
#include "machines/hugo/ui_slot_hugo.h"
#include "machines/hugo/ui_slot_hugo_pay_table.h"
#include "machines/pirate/pirate_free_spins.h"
#include "machines/pirate/ui_bonus_game_poke.h"
#include "machines/pirate/ui_slot_pirate.h"
#include "machines/superclassic/superclassic_free_spins.h"
#include "machines/superclassic/ui_slot_superclassic.h"
#include "machines/tarzan/tarzan_free_spins.h"
#include "machines/tarzan/ui_slot_tarzan.h"
#include "machines/tarzan/ui_slot_tarzan_pay_table.h"
#include "machines/watermargin/ui_slot_water_margin.h"
#include "machines/watermargin/ui_slot_water_margin_paytable.h"
#include "machines/watermargin/ui_water_margin_bonus_game.h"
#include "ui/framework/ui_unit_factory.h"

namespace {

// The room variants (14000, 16000, 18000 + id) are the same class with machine id 4000, 6000 or
// 8000 + id.
int machineIdOfTag(EUITAG tag) {
    // The tag is taken apart by value alone: 14010 gives 4010, 16010 gives 6010 and 18010 gives
    // 8010, while EUITAG_SLOT_MACHINE_BASE + 10 gives 10. There is no range check, so a tag must
    // belong to a machine for the result to mean anything, and plain machine tags must stay below
    // 14000.
    const int value = static_cast<int>(tag);
    return value >= 14000 ? value - 10000 : value - static_cast<int>(EUITAG_SLOT_MACHINE_BASE);
}

// Window needs a static create() that takes no arguments and must derive from UIBasicUnit, or the
// cast won't compile. The cast also gives the lambda the base pointer as its return type, whatever
// window is made.
template <class Window>
void registerWindow(EUITAG tag) {
    registerUnitMaker(tag, [](EUITAG) { return static_cast<UIBasicUnit*>(Window::create()); });
}

}  // namespace

// The entries are grouped only loosely: a machine's windows may stand before its own maker or
// several machines further down. Search by tag when changing one.
void registerMachineUnits() {
    // Filed under the plain id, yet the id passed to create comes from the tag. A room variant
    // therefore gets the same class with its own id, such as 4000 + id, instead of kMachineId.
    registerSlotMachineMaker(UISlotChili::kMachineId,
                             [](EUITAG tag) -> UIBasicUnit* { return UISlotChili::create(machineIdOfTag(tag)); });
    registerSlotMachineMaker(UISlotSuperClassic::kMachineId, [](EUITAG tag) -> UIBasicUnit* {
        return UISlotSuperClassic::create(machineIdOfTag(tag));
    });
    // These are the free spin windows only; the pay table and bonus game of the same machine are
    // entered further down.
    registerWindow<UISlotChiliFreeSpinStart>(EUITAG_CHILI_FREE_SPIN_START);
    registerWindow<UISlotChiliFreeSpinResult>(EUITAG_CHILI_FREE_SPIN_RESULT);
    registerSlotMachineMaker(UISlotPirate::kMachineId,
                             [](EUITAG tag) -> UIBasicUnit* { return UISlotPirate::create(machineIdOfTag(tag)); });
    registerWindow<UIBonusGamePoke>(EUITAG_PIRATE_BONUS_GAME);
    registerWindow<UISlotPirateFreeSpinStart>(EUITAG_PIRATE_FREE_SPIN_START);
    registerWindow<UISlotPirateFreeSpinResult>(EUITAG_PIRATE_FREE_SPIN_RESULT);
    registerWindow<UISlotSuperClassicFreeSpinStart>(EUITAG_SUPERCLASSIC_FREE_SPIN_START);
    registerWindow<UISlotSuperClassicFreeSpinResult>(EUITAG_SUPERCLASSIC_FREE_SPIN_RESULT);
    // Entered ahead of the machine's own maker, which is keyed by machine id and not by these
    // tags.
    registerWindow<UISlotTarzanFreeSpinStart>(EUITAG_TARZAN_FREE_SPIN_START);
    registerWindow<UISlotTarzanFreeSpinResult>(EUITAG_TARZAN_FREE_SPIN_RESULT);
    registerWindow<UISlotChiliPayTable>(EUITAG_CHILI_PAYTABLE);
    registerWindow<UISlotTarzanPayTable>(EUITAG_TARZAN_PAYTABLE);
    registerWindow<UISlotChiliBonusGame>(EUITAG_CHILI_BONUS_GAME);
    registerSlotMachineMaker(UISlotTarzan::kMachineId,
                             [](EUITAG tag) -> UIBasicUnit* { return UISlotTarzan::create(machineIdOfTag(tag)); });
    registerSlotMachineMaker(UISlotCleopatra::kMachineId, [](EUITAG tag) -> UIBasicUnit* {
        return UISlotCleopatra::create(machineIdOfTag(tag));
    });
    registerSlotMachineMaker(UISlotDragon::kMachineId,
                             [](EUITAG tag) -> UIBasicUnit* { return UISlotDragon::create(machineIdOfTag(tag)); });
    registerWindow<UISlotDragonBonusGame>(EUITAG_DRAGON_BONUS_GAME);
    registerWindow<UISlotDragonPayTable>(EUITAG_DRAGON_PAYTABLE);
    // The bonus game and pay table of this machine follow after the Diamond entries.
    registerSlotMachineMaker(UISlotWaterMargin::kMachineId, [](EUITAG tag) -> UIBasicUnit* {
        return UISlotWaterMargin::create(machineIdOfTag(tag));
    });
    registerWindow<UISlotCleopatraBonusGame>(EUITAG_CLEOPATRA_BONUS_GAME);
    registerWindow<UISlotCleopatraFreeSpinStart>(EUITAG_CLEOPATRA_FREE_SPIN_START);
    registerWindow<UISlotCleopatraFreeSpinResult>(EUITAG_CLEOPATRA_FREE_SPIN_RESULT);
    registerSlotMachineMaker(UISlotHeroine::kMachineId,
                             [](EUITAG tag) -> UIBasicUnit* { return UISlotHeroine::create(machineIdOfTag(tag)); });
    registerWindow<UISlotHeroineFreeSpinStart>(EUITAG_HEROINE_FREE_SPIN_START);
    registerWindow<UISlotHeroineFreeSpinResult>(EUITAG_HEROINE_FREE_SPIN_RESULT);
    registerWindow<UISlotHeroinePayTable>(EUITAG_HEROINE_PAYTABLE);
    registerSlotMachineMaker(UISlotOcean::kMachineId,
                             [](EUITAG tag) -> UIBasicUnit* { return UISlotOcean::create(machineIdOfTag(tag)); });
    registerWindow<UISlotOceanBonusGame>(EUITAG_OCEAN_BONUS_GAME);
    registerWindow<UISlotOceanFreeSpinStart>(EUITAG_OCEAN_FREE_SPIN_START);
    registerWindow<UISlotOceanFreeSpinResult>(EUITAG_OCEAN_FREE_SPIN_RESULT);
    registerSlotMachineMaker(UISlotHolmes::kMachineId,
                             [](EUITAG tag) -> UIBasicUnit* { return UISlotHolmes::create(machineIdOfTag(tag)); });
    registerWindow<UISlotHolmesBonusGame>(EUITAG_HOLMES_BONUS_GAME);
    registerWindow<UISlotHolmesFreeSpinStart>(EUITAG_HOLMES_FREE_SPIN_START);
    registerWindow<UISlotHolmesFreeSpinResult>(EUITAG_HOLMES_FREE_SPIN_RESULT);
    registerWindow<UISlotHolmesPayTable>(EUITAG_HOLMES_PAYTABLE);
    registerSlotMachineMaker(UISlotDiamond::kMachineId,
                             [](EUITAG tag) -> UIBasicUnit* { return UISlotDiamond::create(machineIdOfTag(tag)); });
    // The fever game's start window has a tag of its own, like the free spin windows of other
    // machines.
    registerWindow<UISlotDiamondFeverGameStart>(EUITAG_DIAMOND_FEVER_GAME_START);
    registerWindow<UISlotDiamondPayTable>(EUITAG_DIAMOND_PAYTABLE);
    registerWindow<UIWaterMarginBonusGame>(EUITAG_WATERMARGIN_BONUS_GAME);
    registerWindow<UISlotWaterMarginPaytable>(EUITAG_WATERMARGIN_PAYTABLE);
    registerSlotMachineMaker(UISlotFruit::kMachineId,
                             [](EUITAG tag) -> UIBasicUnit* { return UISlotFruit::create(machineIdOfTag(tag)); });
    registerWindow<UISlotFruitFeverGameStart>(EUITAG_FRUIT_FEVER_GAME_START);
    registerWindow<UISlotFruitPayTable>(EUITAG_FRUIT_PAYTABLE);
    registerSlotMachineMaker(UISlotMahjong::kMachineId,
                             [](EUITAG tag) -> UIBasicUnit* { return UISlotMahjong::create(machineIdOfTag(tag)); });
    // mahjongSettings names this tag and the pay table's as the ones the machine uses, so a change
    // of tag must be made in both places.
    registerWindow<UISlotMahjongBonusGame>(EUITAG_MAHJONG_BONUS_GAME);
    registerWindow<UISlotMahjongPaytable>(EUITAG_MAHJONG_PAYTABLE);
    // UISlotHuGo::create returns null when init fails, and the maker passes that null on to
    // whoever called it.
    registerSlotMachineMaker(UISlotHuGo::kMachineId,
                             [](EUITAG tag) -> UIBasicUnit* { return UISlotHuGo::create(machineIdOfTag(tag)); });
    // hugoSettings carries the same two tags as bonusGameTag and payTableTag. If they differed
    // from these, the machine would ask for a window that is not entered here.
    registerWindow<UIHugoBonusGame>(EUITAG_HUGO_BONUS_GAME);
    registerWindow<UISlotHuGoPayTable>(EUITAG_HUGO_PAYTABLE);
}
