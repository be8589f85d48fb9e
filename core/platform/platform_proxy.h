#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/platform/platform_protocol.h"
#include "core/platform/purchase_records.h"
#include "engine/base/ref.h"

// The facade through which the game reaches the platform. Most operations forward to the
// implementation; the facade adds the stored Facebook-login flag, product registration once both
// product lists are in, price updates of the lists and the texts of shares and dialogs. Main thread
// only.
class PlatformProxy : public engine::Ref {
public:
    static PlatformProxy* getInstance();
    // At game end; the implementation is given back with the facade.
    static void destroyInstance();

    // Where a facade being created takes its implementation from, and how the facade gives it back
    // when it goes. The Java bridge installs itself here when it starts. Without a source (a build
    // or test without Java) every operation answers as a platform without the service would.
    static void setImplementationSource(std::function<PlatformProtocol*()> acquire,
                                        std::function<void()> release);

    // ---- billing ----
    void buyGameProduct(const std::string& productId, const std::string& billingAuth);
    void consumeProduct(const std::string& productId);
    // Registers the product ids of one list with the store; once both lists have been registered,
    // initialises the store (again at every later call).
    void initPayment(EProductType type);
    // Fills the store fields (price, price in micros, currency) of every product of one list.
    void updateProductPrice(EProductType type);

    // ---- Facebook ----
    // Logs in with the stored "FacekbookLogin" flag; a guest's login is marked as a pending connection.
    void facebookLogin();
    bool isFacebookLoginFinish();
    bool isFacebookLoginSuccess();
    std::string getFacebookID();
    std::string getFacebookName();
    std::string getFacebookHeadUrl();
    std::string getFacebookAccessToken();
    void facebookLogout();
    void facebookRestart();
    int getFacebookFriendCount();
    std::string getFacebookFriendIDByIndex(int index);
    std::string getFacebookFriendNameByIndex(int index);
    std::string getFacebookFriendPicByIndex(int index);
    void facebookInviteFriend(const std::vector<int>& indexes);
    void facebookLoggerEvent(const std::string& name);
    void facebookLoggerEventWithDescription(const std::string& name, const std::string& description);
    void facebookShareLevelUp();
    // winLevel 3 and more an ultra win, 2 a mega win, anything else a big win.
    void facebookShareBigWin(uint64_t amount, int winLevel);
    void facebookShareJackpot(uint64_t amount);

    // ---- notifications, device and app ----
    void registerNotification(const std::string& title, const std::string& text, int delaySeconds, int id);
    void cancelNotification(int id);
    void copyToClipboard(const std::string& text);
    void sendEmail();
    void openStore();
    std::string getConnectAccount();
    int getVersionCode();
    std::string getVersionName();
    void loginGameCenter();
    bool isLoginGameCenterDone();
    std::string getGameCenterName();
    bool isNetworkAvailable();
    bool isNetworkConnected();
    void setURLExcludeBackup(const std::string& path);
    void openVersionUpdate();
    void openExitGame();

    bool isShopIdsRegistered() const { return _shopIdsRegistered; }
    bool isPopBannerIdsRegistered() const { return _popBannerIdsRegistered; }

private:
    PlatformProxy();
    ~PlatformProxy() override;
    bool init();

    PlatformProtocol* _impl = nullptr;  // never null: a platform without services when none was given
    bool _shopIdsRegistered = false;
    bool _popBannerIdsRegistered = false;
    std::function<void()> _release;  // gives the source's implementation back
};
