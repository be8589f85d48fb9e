#include "lobby/lobby_units.h"

#include "core/player/player_links.h"
#include "lobby/ui_bag.h"
#include "lobby/ui_game_setting.h"
#include "lobby/ui_iap_shop.h"
#include "lobby/ui_lobby.h"
#include "lobby/ui_lobby_buttons.h"
#include "lobby/ui_main_menu.h"
#include "lobby/ui_pop_banner.h"
#include "lobby/ui_vip.h"
#include "lobby/ui_vip_room.h"
#include "lobby/ui_vip_up.h"
#include "ui/framework/pop_banner_links.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/ui_unit_factory.h"

void registerLobbyUnits() {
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
    PlayerLinks::setGameSettingRefresh([] {
        auto* settings =
            dynamic_cast<UIGameSetting*>(UIController::getInstance()->findUnit(EUITAG_GAME_SETTING));
        if (settings != nullptr && settings->isOpen()) {
            settings->updateInfo();
        }
    });
    setPopBannerOpener([](int type) {
        return UIPopBanner::openPopBannerByType(static_cast<PopBannerData::EOpenType>(type));
    });
#ifdef CASINO_DEVELOPER_TOOLS
    setAllPopBannersOpener([] { UIPopBanner::openAllPopBanner(); });
#endif
}
