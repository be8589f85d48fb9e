#include "core/player/player_links.h"

#include "core/net/request_builders.h"
#include "core/player/player.h"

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
