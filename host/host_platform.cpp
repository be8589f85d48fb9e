/*
 * Stands between the game and an optional inner platform, which it gets when the platform facade
 * is made and lets go with it. Calls are forwarded through pass and questions through ask, which
 * falls back to a fixed answer when there is no inner platform. On the way it records the open
 * dialog, gathers product ids for the store hooks and, while a host account is set, answers most
 * Facebook calls itself. Facebook results are only flagged at the call; deliverFacebookReports
 * must run later to send them to the game.
 */
#include "host/host_platform.h"

#include "core/platform/platform_callbacks.h"
#include "core/platform/platform_proxy.h"

using P = PlatformProtocol;

// Only stores the two functions. They are read when the facade asks for its implementation, so
// this may come before or after install, but an inner platform already acquired stays in use until
// it is released.
void HostPlatform::setInner(std::function<PlatformProtocol*()> acquire, std::function<void()> release) {
    _acquire = std::move(acquire);
    _release = std::move(release);
}

void HostPlatform::install() {
    // Both lambdas capture this, so the object must stay alive for as long as the facade can call
    // them.
    PlatformProxy::setImplementationSource(
        [this]() -> PlatformProtocol* {
            // With no acquire function, or one that returns null, _inner stays null: pass then
            // does nothing and ask returns its fallback.
            _inner = _acquire ? _acquire() : nullptr;
            return this;
        },
        [this] {
            // Release is paired with a successful acquire, so nothing is given back that was never
            // obtained.
            if (_inner != nullptr && _release) {
                _release();
            }
            // Cleared after the release because the pointer may no longer be valid; later calls
            // get the fallbacks.
            _inner = nullptr;
            _dialog = Dialog::None;
        });
}

const char* HostPlatform::dialogName(Dialog dialog) {
    switch (dialog) {
        case Dialog::Exit:
            return "exit";
        case Dialog::Update:
            return "update";
        case Dialog::None:
            break;
    }
    return "none";
}

bool HostPlatform::answer(bool yes) {
    const Dialog answered = _dialog;
    if (answered == Dialog::None) {
        return false;
    }
    // Closed before the callback runs, so a dialog that the game opens from inside confirmExitGame
    // stays recorded and is not wiped here.
    _dialog = Dialog::None;
    _dialogText.clear();
    if (answered == Dialog::Exit && yes) {
        PlatformCallbacks::getInstance()->confirmExitGame();
    }
    return true;
}

void HostPlatform::openVersionUpdate(const std::string& a, const std::string& b, const std::string& c) {
    // A newly opened dialog replaces one that is still up, since a single slot holds them. It is
    // recorded before the call is forwarded.
    _dialog = Dialog::Update;
    _dialogText = b;
    pass(&P::openVersionUpdate, a, b, c);
}

void HostPlatform::openExitGame(const std::string& a, const std::string& b, const std::string& c,
                                const std::string& d) {
    _dialog = Dialog::Exit;
    _dialogText = b;
    pass(&P::openExitGame, a, b, c, d);
}

void HostPlatform::BuyProduct(const std::string& id, const std::string& auth) {
    pass(&P::BuyProduct, id, auth);
    // The inner platform has already heard of the purchase at this point; without a store hook
    // nothing more happens.
    if (_store.buy) {
        _store.buy(id, auth);
    }
}
void HostPlatform::insertProductID(const std::string& id) {
    pass(&P::insertProductID, id);
    // Ids pile up in call order, duplicates included, until initPayment hands them over.
    _registering.push_back(id);
}
void HostPlatform::consumeProduct(const std::string& id) {
    pass(&P::consumeProduct, id);
    if (_store.consume) {
        _store.consume(id);
    }
}
std::string HostPlatform::getProductPrice(const std::string& id) {
    // The fallback has to be a std::string and not a literal: ask deduces its result type from
    // both the method and the fallback, and the two must agree.
    return ask(&P::getProductPrice, std::string(), id);
}
std::string HostPlatform::getProductPrice_Amount_Micros(const std::string& id) {
    return ask(&P::getProductPrice_Amount_Micros, std::string(), id);
}
std::string HostPlatform::getCurrency() { return ask(&P::getCurrency, std::string()); }
void HostPlatform::initPayment() {
    pass(&P::initPayment);
    std::vector<std::string> ids;
    // The swap empties the member before the hook runs, so ids inserted from inside the hook
    // belong to the next batch. Inserting a and b and then calling initPayment twice gives the
    // hook {a, b} and then an empty list.
    ids.swap(_registering);
    if (_store.registered) {
        _store.registered(ids);
    }
}
void HostPlatform::setFacebookAccount(int friends, const std::string& pictureRoot) {
    // A negative count becomes 0, because -1 means no account; calling this therefore always
    // switches the account on.
    _facebookFriends = friends < 0 ? 0 : friends;
    _pictureRoot = pictureRoot;
}

void HostPlatform::deliverFacebookReports() {
    if (_loginReport) {
        // Lowered before the callback, so a login started from inside it raises a fresh report for
        // the next delivery. Several logins between two deliveries end in one report, as this is a
        // flag and not a count.
        _loginReport = false;
        PlatformCallbacks::getInstance()->facebookLoginOnSuccess();
    }
    if (_inviteReport) {
        _inviteReport = false;
        PlatformCallbacks::getInstance()->facebookInviteFriend(true);
    }
}

void HostPlatform::facebookLogin(bool was) {
    if (!hasFacebookAccount()) {
        pass(&P::facebookLogin, was);
        return;
    }
    // The inner platform is not told of a login to the host's account, so it cannot send a second,
    // different result.
    ++_facebookLogins;
    _loginReport = true;
}
bool HostPlatform::isFacebookLoginFinish() {
    // The count goes up inside facebookLogin, so this is already true before the success report
    // has been delivered.
    return hasFacebookAccount() ? _facebookLogins > 0 : ask(&P::isFacebookLoginFinish, false);
}
bool HostPlatform::isFacebookLoginSuccess() {
    return hasFacebookAccount() ? _facebookLogins > 0 : ask(&P::isFacebookLoginSuccess, false);
}
std::string HostPlatform::getFacebookID() {
    return hasFacebookAccount() ? std::string("host-fb-1") : ask(&P::getFacebookID, std::string());
}
std::string HostPlatform::getFacebookName() {
    return hasFacebookAccount() ? std::string("Host Player") : ask(&P::getFacebookName, std::string());
}
std::string HostPlatform::getFacebookHeadURL() { return ask(&P::getFacebookHeadURL, std::string()); }
std::string HostPlatform::getFacebookAccessToken() {
    return hasFacebookAccount() ? std::string("host-fb-token") : ask(&P::getFacebookAccessToken, std::string());
}
void HostPlatform::facebookShareLevelUp(const std::string& t, const std::string& x) {
    pass(&P::facebookShareLevelUp, t, x);
}
void HostPlatform::facebookShareBigWin(const std::string& t, const std::string& x) {
    pass(&P::facebookShareBigWin, t, x);
}
void HostPlatform::facebookShareMegaWin(const std::string& t, const std::string& x) {
    pass(&P::facebookShareMegaWin, t, x);
}
void HostPlatform::facebookShareUltraWin(const std::string& t, const std::string& x) {
    pass(&P::facebookShareUltraWin, t, x);
}
void HostPlatform::facebookShareJackpot(const std::string& t, const std::string& x) {
    pass(&P::facebookShareJackpot, t, x);
}
void HostPlatform::facebookLogout() { pass(&P::facebookLogout); }
void HostPlatform::facebookRestart() { pass(&P::facebookRestart); }
int HostPlatform::getFacebookFriendCount() {
    // One more than the configured number, for the extra friend at the end. With 3 friends the
    // count is 4 and the valid indexes are 0 to 3: "Friend 1" to "Friend 3", then "Ann Lee".
    return hasFacebookAccount() ? _facebookFriends + 1 : ask(&P::getFacebookFriendCount, 0);
}
std::string HostPlatform::getFacebookFriendIDByIndex(int i) {
    if (hasFacebookAccount()) {
        // The upper bound is inclusive because index _facebookFriends is the extra friend. Ids
        // count from 1, so index 0 gives "host-fb-friend-1"; an index out of range gives an empty
        // string.
        return i >= 0 && i <= _facebookFriends ? "host-fb-friend-" + std::to_string(i + 1) : std::string();
    }
    return ask(&P::getFacebookFriendIDByIndex, std::string(), i);
}
std::string HostPlatform::getFacebookFriendNameByIndex(int i) {
    if (hasFacebookAccount()) {
        if (i < 0 || i > _facebookFriends) {
            return {};
        }
        return i == _facebookFriends ? "Ann Lee" : "Friend " + std::to_string(i + 1);
    }
    return ask(&P::getFacebookFriendNameByIndex, std::string(), i);
}
std::string HostPlatform::getFacebookFriendPicByIndex(int i) {
    if (hasFacebookAccount()) {
        // The root is joined as it stands and must bring its own trailing slash: "res/" and index
        // 0 give "res/avatars/30001.png".
        return i >= 0 && i <= _facebookFriends ? _pictureRoot + "avatars/" + std::to_string(30001 + i) + ".png"
                                               : std::string();
    }
    return ask(&P::getFacebookFriendPicByIndex, std::string(), i);
}
void HostPlatform::facebookInviteFriend(const std::vector<int>& indexes, const std::string& message) {
    if (hasFacebookAccount()) {
        // Neither the indexes nor the message is looked at, so an empty selection is confirmed as
        // well.
        _inviteReport = true;
        return;
    }
    pass(&P::facebookInviteFriend, indexes, message);
}
void HostPlatform::facebookLoggerEvent(const std::string& name) { pass(&P::facebookLoggerEvent, name); }
void HostPlatform::facebookLoggerEventWithDescription(const std::string& name,
                                                      const std::string& description) {
    pass(&P::facebookLoggerEventWithDescription, name, description);
}
void HostPlatform::registerNotification(const std::string& title, const std::string& text, int delay,
                                        int id) {
    pass(&P::registerNotification, title, text, delay, id);
}
void HostPlatform::cancelNotification(int id) { pass(&P::cancelNotification, id); }
void HostPlatform::copyToClipboard(const std::string& text) { pass(&P::copyToClipboard, text); }
void HostPlatform::sendEmail() { pass(&P::sendEmail); }
void HostPlatform::openStore() { pass(&P::openStore); }
std::string HostPlatform::getConnectAccount() { return ask(&P::getConnectAccount, std::string()); }
int HostPlatform::getVersionCode() { return ask(&P::getVersionCode, 0); }
std::string HostPlatform::getVersionName() { return ask(&P::getVersionName, std::string()); }
void HostPlatform::loginGameCenter() { pass(&P::loginGameCenter); }
// The fallback is true here, unlike the other yes-or-no questions, so code that waits for the
// login to end is not kept waiting when no inner platform exists.
bool HostPlatform::isLoginGameCenterDone() { return ask(&P::isLoginGameCenterDone, true); }
std::string HostPlatform::getGameCenterName() { return ask(&P::getGameCenterName, std::string()); }
// Without an inner platform the game is told that there is no network.
bool HostPlatform::isNetworkAvailable() { return ask(&P::isNetworkAvailable, false); }
bool HostPlatform::isNetworkConnected() { return ask(&P::isNetworkConnected, false); }
void HostPlatform::setURLExcludeBackup(const std::string& path) { pass(&P::setURLExcludeBackup, path); }
