#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/platform_protocol.h"

// The phone around the game, as far as plays need it: the system dialogs the game opens through
// the platform (the exit dialog, the version-update dialog) stay up until answered, as a phone's
// would, so a script can see and answer them. Every call also goes on to the platform in place:
// the Java side when it runs, else answers as a phone without the services.
class HostPlatform final : public PlatformProtocol {
public:
    enum class Dialog { None, Exit, Update };

    // The platform calls go on to the implementation from `acquire` (given back with `release`
    // when the facade goes); without one they answer as a phone without the services.
    void setInner(std::function<PlatformProtocol*()> acquire, std::function<void()> release);
    // Makes this the implementation of every platform facade made from now on.
    void install();
    // Who plays the store, told after the platform in place: of every purchase the game starts, of
    // every consumption, and of each registration of products (the ids registered since the last),
    // when a store hands the app its unconsumed purchases of those products again.
    struct Store {
        std::function<void(const std::string& productId, const std::string& billingAuth)> buy;
        std::function<void(const std::string& productId)> consume;
        std::function<void(const std::vector<std::string>& productIds)> registered;
    };
    void setStore(Store store) { _store = std::move(store); }

    Dialog dialog() const { return _dialog; }
    static const char* dialogName(Dialog dialog);
    // The dialog's message as the game gave it.
    const std::string& dialogText() const { return _dialogText; }
    // A button of the dialog that is up: the exit dialog's yes confirms the exit (as the app's
    // Java part reports it); anything else only closes it. False when none is up.
    bool answer(bool yes);

    // A phone with a Facebook account of `friends` friends ("Friend 1", ..., then "Ann Lee"), their
    // pictures under `pictureRoot` + "avatars/": every login succeeds with a token of its own and
    // every invitation is confirmed, with or without the Java side. Off: the platform in place
    // answers again.
    void setFacebookAccount(int friends, const std::string& pictureRoot);
    void clearFacebookAccount() { _facebookFriends = -1; }
    bool hasFacebookAccount() const { return _facebookFriends >= 0; }
    // The Java side's reports of the account's logins and invitations, made in the frame after
    // their call as the app's would come.
    void deliverFacebookReports();

    void BuyProduct(const std::string& id, const std::string& auth) override;
    void insertProductID(const std::string& id) override;
    void consumeProduct(const std::string& id) override;
    std::string getProductPrice(const std::string& id) override;
    std::string getProductPrice_Amount_Micros(const std::string& id) override;
    std::string getCurrency() override;
    void initPayment() override;
    void facebookLogin(bool wasFacebookLogin) override;
    bool isFacebookLoginFinish() override;
    bool isFacebookLoginSuccess() override;
    std::string getFacebookID() override;
    std::string getFacebookName() override;
    std::string getFacebookHeadURL() override;
    std::string getFacebookAccessToken() override;
    void facebookShareLevelUp(const std::string& title, const std::string& text) override;
    void facebookShareBigWin(const std::string& title, const std::string& text) override;
    void facebookShareMegaWin(const std::string& title, const std::string& text) override;
    void facebookShareUltraWin(const std::string& title, const std::string& text) override;
    void facebookShareJackpot(const std::string& title, const std::string& text) override;
    void facebookLogout() override;
    void facebookRestart() override;
    int getFacebookFriendCount() override;
    std::string getFacebookFriendIDByIndex(int index) override;
    std::string getFacebookFriendNameByIndex(int index) override;
    std::string getFacebookFriendPicByIndex(int index) override;
    void facebookInviteFriend(const std::vector<int>& indexes, const std::string& message) override;
    void facebookLoggerEvent(const std::string& name) override;
    void facebookLoggerEventWithDescription(const std::string& name, const std::string& description) override;
    void registerNotification(const std::string& title, const std::string& text, int delay, int id) override;
    void cancelNotification(int id) override;
    void copyToClipboard(const std::string& text) override;
    void sendEmail() override;
    void openStore() override;
    std::string getConnectAccount() override;
    int getVersionCode() override;
    std::string getVersionName() override;
    void loginGameCenter() override;
    bool isLoginGameCenterDone() override;
    std::string getGameCenterName() override;
    bool isNetworkAvailable() override;
    bool isNetworkConnected() override;
    void openVersionUpdate(const std::string& a, const std::string& b, const std::string& c) override;
    void openExitGame(const std::string& a, const std::string& b, const std::string& c,
                      const std::string& d) override;
    void setURLExcludeBackup(const std::string& path) override;

private:
    // The inner platform's answer, or `fallback` without one.
    template <class R, class... Params, class... Args>
    R ask(R (PlatformProtocol::*method)(Params...), R fallback, Args&&... args) {
        return _inner != nullptr ? (_inner->*method)(std::forward<Args>(args)...) : fallback;
    }
    template <class... Params, class... Args>
    void pass(void (PlatformProtocol::*method)(Params...), Args&&... args) {
        if (_inner != nullptr) {
            (_inner->*method)(std::forward<Args>(args)...);
        }
    }

    Store _store;
    std::vector<std::string> _registering;  // product ids inserted since the last registration
    std::function<PlatformProtocol*()> _acquire;
    std::function<void()> _release;
    PlatformProtocol* _inner = nullptr;
    Dialog _dialog = Dialog::None;
    std::string _dialogText;
    int _facebookFriends = -1;  // -1: no account of the host's own
    std::string _pictureRoot;
    int _facebookLogins = 0;
    bool _loginReport = false;
    bool _inviteReport = false;
};
