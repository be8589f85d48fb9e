#include "core/player/player_links.h"

// The built-in links. Each body is the one place where the player model reaches that service;
// until the service is built it does nothing (a closed UI, an empty token).

namespace {

PlayerLinks& builtIn() {
    static PlayerLinks links;
    return links;
}

PlayerLinks* s_links = nullptr;

}  // namespace

PlayerLinks* PlayerLinks::get() { return s_links ? s_links : &builtIn(); }

void PlayerLinks::set(PlayerLinks* links) { s_links = links; }

// Server calls: RequestFriendData, RequestFriendRequestData, the recommendation list's request,
// RequestGiftData and RequestGuestConnectFacebook of the request builders.
void PlayerLinks::requestFriendData(int, int) {}
void PlayerLinks::requestFriendRequestData(int, int) {}
void PlayerLinks::requestRecommendFriendData() {}
void PlayerLinks::requestGiftData(int, int) {}
void PlayerLinks::requestGuestConnectFacebook(const std::string&, const std::string&) {}

// Platform bridge: PlatformProxy::setURLExcludeBackup, facebookLoggerEvent, getFacebookAccessToken.
void PlayerLinks::setURLExcludeBackup(const std::string&) {}
void PlayerLinks::facebookLoggerEvent(const std::string&) {}
std::string PlayerLinks::getFacebookAccessToken() { return std::string(); }

// UI: the UI controller's open test, close and later queue; UIGameSetting::updateUI (tag 507);
// UIMainMenu::facebookPictureRequest and the top bar's jackpot-alert member (tag 1).
bool PlayerLinks::isUIOpen(int) { return false; }
void PlayerLinks::closeUI(int) {}
void PlayerLinks::openUILater(int) {}
void PlayerLinks::refreshGameSetting() {}
void PlayerLinks::facebookPictureRequest() {}
void PlayerLinks::setJackpotAlert(bool) {}
