/*
 * Ties the lobby's unit tags to the classes that build them, so the unit factory can make these
 * windows without knowing their types. registerLobbyUnits enters the screens, then the banners,
 * and last installs the hooks through which other layers refresh the settings window or open
 * banners. The makers and hooks capture nothing, so none of them holds a pointer to a window that
 * may be gone by the time it is called.
 */
#include "lobby/lobby_units.h"

#include "core/player/player_links.h"
#include "lobby/ui_bag.h"
#include "lobby/ui_event.h"
#include "lobby/ui_fb_login_bonus.h"
#include "lobby/ui_game_setting.h"
#include "lobby/ui_iap_shop.h"
#include "lobby/ui_lobby.h"
#include "lobby/ui_lobby_buttons.h"
#include "lobby/ui_main_menu.h"
#include "lobby/pop_banners/ui_pop_notice_banners.h"
#include "lobby/pop_banners/ui_pop_offer_banners.h"
#include "lobby/ui_out_of_coin.h"
#include "lobby/ui_payment_notice.h"
#include "lobby/ui_pop_banner.h"
#include "lobby/ui_unlock_slot_machine.h"
#include "lobby/ui_vip.h"
#include "lobby/ui_vip_room.h"
#include "lobby/ui_vip_up.h"
#include "lobby/ui_welcome_bonus.h"
#include "ui/framework/pop_banner_links.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/ui_unit_factory.h"

namespace {

// The banner windows, one per kind, under 600 + kind.
void registerPopBannerUnits() {
    // The written return type turns the derived pointer from create() into UIBasicUnit*, which
    // gives the lambdas one common signature. The conversion needs the complete class, so a new
    // banner needs its header included above as well as a line here.
    registerUnitMaker(EUITAG_POP_ALL_SLOT, [](EUITAG) -> UIBasicUnit* { return UIPopAllSlot::create(); });
    registerUnitMaker(EUITAG_POP_BEST_GAME, [](EUITAG) -> UIBasicUnit* { return UIPopBestGame::create(); });
    registerUnitMaker(EUITAG_POP_FB_BONUS, [](EUITAG) -> UIBasicUnit* { return UIPopFBBonus::create(); });
    registerUnitMaker(EUITAG_POP_FB_LIKE, [](EUITAG) -> UIBasicUnit* { return UIPopFBLike::create(); });
    registerUnitMaker(EUITAG_POP_FIRST_BUY, [](EUITAG) -> UIBasicUnit* { return UIPopFirstBuy::create(); });
    registerUnitMaker(EUITAG_POP_OB_DOUBLE_RETURN, [](EUITAG) -> UIBasicUnit* { return UIPopOBDoubleReturn::create(); });
    registerUnitMaker(EUITAG_POP_OMAMORI, [](EUITAG) -> UIBasicUnit* { return UIPopOmamori::create(); });
    registerUnitMaker(EUITAG_POP_QUESTIONNAIRE, [](EUITAG) -> UIBasicUnit* { return UIPopQuestionnaire::create(); });
    registerUnitMaker(EUITAG_POP_RATE_US, [](EUITAG) -> UIBasicUnit* { return UIPopRateUs::create(); });
    registerUnitMaker(EUITAG_POP_FIRST_BUY_DRINK, [](EUITAG) -> UIBasicUnit* { return UIPopFirstBuyDrink::create(); });
    registerUnitMaker(EUITAG_POP_MOON_FESTIVAL, [](EUITAG) -> UIBasicUnit* { return UIPopMoonFestival::create(); });
    registerUnitMaker(EUITAG_POP_WATER_MARGIN, [](EUITAG) -> UIBasicUnit* { return UIPopWaterMargin::create(); });
}

}  // namespace

void registerLobbyUnits() {
    // The makers ignore the tag they receive, because each class here is entered under a single
    // tag. A class registered under several tags would have to read it to tell them apart.
    registerUnitMaker(EUITAG_MAINMENU, [](EUITAG) -> UIBasicUnit* { return UIMainMenu::create(); });
    registerUnitMaker(EUITAG_LOBBY, [](EUITAG) -> UIBasicUnit* { return UILobby::create(); });
    registerUnitMaker(EUITAG_LOBBY_BUTTONS, [](EUITAG) -> UIBasicUnit* { return UILobbyButtons::create(); });
    registerUnitMaker(EUITAG_IAP_SHOP, [](EUITAG) -> UIBasicUnit* { return UIIAPShop::create(); });
    registerUnitMaker(EUITAG_BAG, [](EUITAG) -> UIBasicUnit* { return UIBag::create(); });
    registerUnitMaker(EUITAG_GAME_SETTING, [](EUITAG) -> UIBasicUnit* { return UIGameSetting::create(); });
    registerUnitMaker(EUITAG_VIP, [](EUITAG) -> UIBasicUnit* { return UIVip::create(); });
    registerUnitMaker(EUITAG_VIP_UP, [](EUITAG) -> UIBasicUnit* { return UIVIPUp::create(); });
    registerUnitMaker(EUITAG_VIP_ROOM, [](EUITAG) -> UIBasicUnit* { return UIVIPRoom::create(); });
    registerUnitMaker(EUITAG_VIP_ROOM_ENTER, [](EUITAG) -> UIBasicUnit* { return UIVIPRoomEnter::create(); });
    registerUnitMaker(EUITAG_OUT_OF_COIN, [](EUITAG) -> UIBasicUnit* { return UIOutOfCoin::create(); });
    registerUnitMaker(EUITAG_PAYMENT_NOTICE, [](EUITAG) -> UIBasicUnit* { return UIPaymentNotice::create(); });
    registerUnitMaker(EUITAG_UNLOCK_SLOT_MACHINE, [](EUITAG) -> UIBasicUnit* { return UIUnlockSlotMachine::create(); });
    registerUnitMaker(EUITAG_WELCOME_BONUS, [](EUITAG) -> UIBasicUnit* { return UIWelcomeBonus::create(); });
    registerUnitMaker(EUITAG_FB_LOGIN_BONUS, [](EUITAG) -> UIBasicUnit* { return UIFBLoginBonus::create(); });
    registerUnitMaker(EUITAG_EVENT, [](EUITAG) -> UIBasicUnit* { return UIEvent::create(); });
    registerPopBannerUnits();
    // The settings window is looked up on each call instead of being kept. When it is missing or
    // closed the refresh does nothing, so callers need not check whether the player has it open.
    PlayerLinks::setGameSettingRefresh([] {
        auto* settings =
            dynamic_cast<UIGameSetting*>(UIController::getInstance()->findUnit(EUITAG_GAME_SETTING));
        if (settings != nullptr && settings->isOpen()) {
            settings->updateInfo();
        }
    });
    // The kind travels as a plain int and is cast without a check, so callers must pass a value of
    // PopBannerData::EOpenType.
    setPopBannerOpener([](int type) {
        return UIPopBanner::openPopBannerByType(static_cast<PopBannerData::EOpenType>(type));
    });
#ifdef CASINO_DEVELOPER_TOOLS
    // Builds without CASINO_DEVELOPER_TOOLS do not install this opener here, so code that uses it
    // cannot count on it being set.
    setAllPopBannersOpener([] { UIPopBanner::openAllPopBanner(); });
#endif
}
