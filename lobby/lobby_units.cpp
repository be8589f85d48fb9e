#include "lobby/lobby_units.h"

#include "lobby/ui_bag.h"
#include "lobby/ui_iap_shop.h"
#include "lobby/ui_lobby.h"
#include "lobby/ui_lobby_buttons.h"
#include "lobby/ui_main_menu.h"
#include "lobby/ui_pop_banner.h"
#include "ui/framework/pop_banner_links.h"
#include "ui/framework/ui_unit_factory.h"

void registerLobbyUnits() {
    registerUnitMaker(EUITAG_MAINMENU, [](EUITAG) -> UIBasicUnit* { return UIMainMenu::create(); });
    registerUnitMaker(EUITAG_LOBBY, [](EUITAG) -> UIBasicUnit* { return UILobby::create(); });
    registerUnitMaker(EUITAG_LOBBY_BUTTONS, [](EUITAG) -> UIBasicUnit* { return UILobbyButtons::create(); });
    registerUnitMaker(EUITAG_IAP_SHOP, [](EUITAG) -> UIBasicUnit* { return UIIAPShop::create(); });
    registerUnitMaker(EUITAG_BAG, [](EUITAG) -> UIBasicUnit* { return UIBag::create(); });
    setPopBannerOpener([](int type) {
        return UIPopBanner::openPopBannerByType(static_cast<PopBannerData::EOpenType>(type));
    });
#ifdef CASINO_DEVELOPER_TOOLS
    setAllPopBannersOpener([] { UIPopBanner::openAllPopBanner(); });
#endif
}
