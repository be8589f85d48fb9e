#include "core/player/player_links.h"

#include <utility>

#include "core/net/net_ui.h"
#include "core/net/request_builders.h"
#include "core/platform/platform_proxy.h"
#include "core/player/player.h"

// The built-in links. Each body is the one place where the player model reaches that service;
// until the service is built it does nothing (a closed UI, an empty token).

namespace {

PlayerLinks& builtIn() {
    static PlayerLinks links;
    return links;
}

PlayerLinks* s_links = nullptr;

std::function<void()>& gameSettingRefresh() {
    static std::function<void()> refresh;
    return refresh;
}

}  // namespace

PlayerLinks* PlayerLinks::get() { return s_links ? s_links : &builtIn(); }

void PlayerLinks::set(PlayerLinks* links) { s_links = links; }

// Server calls: the request builders.
void PlayerLinks::requestFriendData(int page, int perPage) { RequestFriendData(page, perPage); }
void PlayerLinks::requestFriendRequestData(int page, int perPage) { RequestFriendRequestData(page, perPage); }
void PlayerLinks::requestRecommendFriendData() { RequestRecommendFriendData(1, Player::kPageSize); }
void PlayerLinks::requestGiftData(int page, int perPage) { RequestGiftData(page, perPage); }
void PlayerLinks::requestGuestConnectFacebook(const std::string& facebookToken,
                                              const std::string& guestAuth) {
    RequestGuestConnectFacebook(facebookToken, guestAuth);
}

// Platform bridge: PlatformProxy::setURLExcludeBackup, facebookLoggerEvent, getFacebookAccessToken.
void PlayerLinks::setURLExcludeBackup(const std::string& fullPath) {
    PlatformProxy::getInstance()->setURLExcludeBackup(fullPath);
}
void PlayerLinks::facebookLoggerEvent(const std::string& event) {
    PlatformProxy::getInstance()->facebookLoggerEvent(event);
}
std::string PlayerLinks::getFacebookAccessToken() { return PlatformProxy::getInstance()->getFacebookAccessToken(); }

// UI: the UI controller's open test, close and later queue; UIGameSetting::updateInfo (tag 507);
// UIMainMenu::facebookPictureRequest and the top bar's jackpot-alert member (tag 1).
// Through the UI layer's NetUI: the open test and the close never make the controller.
bool PlayerLinks::isUIOpen(int uiTag) { return NetUI::get()->isUnitOpen(uiTag); }
void PlayerLinks::closeUI(int uiTag) { NetUI::get()->closeUnit(uiTag); }
void PlayerLinks::openUILater(int uiTag) { NetUI::get()->openUnitLater(uiTag); }
void PlayerLinks::refreshGameSetting() {
    if (gameSettingRefresh()) {
        gameSettingRefresh()();
    }
}
void PlayerLinks::setGameSettingRefresh(std::function<void()> refresh) { gameSettingRefresh() = std::move(refresh); }
void PlayerLinks::facebookPictureRequest() { NetUI::get()->topBarFacebookPictureRequest(); }
void PlayerLinks::setJackpotAlert(bool on) { NetUI::get()->setTopBarJackpotAlert(on); }
