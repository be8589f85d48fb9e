/*
 * Passes each report from the platform to the part of the game that acts on it: the player, the
 * screen links, the purchase requests or the director. The entry points fetch the object anew for
 * each report, so a replacement works from the next report on.
 */
#include "core/platform/platform_callbacks.h"

#include "core/net/request_builders.h"
#include "core/net/screen_links.h"
#include "core/player/player.h"
#include "engine/scene/director.h"

namespace {

std::unique_ptr<PlatformCallbacks>& replacement() {
    static std::unique_ptr<PlatformCallbacks> callbacks;
    return callbacks;
}

}  // namespace

PlatformCallbacks* PlatformCallbacks::getInstance() {
    static PlatformCallbacks game;
    return replacement() ? replacement().get() : &game;
}

void PlatformCallbacks::setInstance(std::unique_ptr<PlatformCallbacks> callbacks) {
    // Deletes the replacement that was in place, so a pointer from an earlier getInstance() may no
    // longer be valid.
    replacement() = std::move(callbacks);
}

void PlatformCallbacks::facebookLoginOnSuccess() { Player::getInstance()->facebookLoginOnSuccess(); }

void PlatformCallbacks::facebookLoginFail() { Player::getInstance()->facebookLoginFail(); }

void PlatformCallbacks::facebookInviteFriend(bool success) {
    if (!success) {
        return;
    }
    ScreenLinks::get()->successInviteFriend();
}

void PlatformCallbacks::requestPurchase(const GooglePurchaseRequestData& purchase) {
    RequestGooglePurchase(purchase);
}

void PlatformCallbacks::requestPurchaseResend(const GooglePurchaseRequestData& purchase) {
    RequestGooglePurchaseResend(purchase);
}

void PlatformCallbacks::confirmExitGame() { engine::Director::getInstance()->end(); }
