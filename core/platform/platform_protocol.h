#pragma once

#include <string>
#include <vector>

// Everything that only the phone's platform can do, as the game may rely on it. Operations return
// "", 0 or false, or do nothing, when the platform cannot answer; none reports an error.
class PlatformProtocol {
public:
    // Implementations are deleted through this interface.
    virtual ~PlatformProtocol() = default;

    // ---- billing ----
    virtual void BuyProduct(const std::string& productId, const std::string& billingAuth) = 0;
    virtual void insertProductID(const std::string& productId) = 0;
    virtual void consumeProduct(const std::string& productId) = 0;
    virtual std::string getProductPrice(const std::string& productId) = 0;
    virtual std::string getProductPrice_Amount_Micros(const std::string& productId) = 0;
    virtual std::string getCurrency() = 0;
    virtual void initPayment() = 0;

    // ---- Facebook ----
    virtual void facebookLogin(bool wasFacebookLogin) = 0;
    virtual bool isFacebookLoginFinish() = 0;
    virtual bool isFacebookLoginSuccess() = 0;
    virtual std::string getFacebookID() = 0;
    virtual std::string getFacebookName() = 0;
    virtual std::string getFacebookHeadURL() = 0;
    // A secret: never logged.
    virtual std::string getFacebookAccessToken() = 0;
    virtual void facebookShareLevelUp(const std::string& title, const std::string& text) = 0;
    virtual void facebookShareBigWin(const std::string& title, const std::string& text) = 0;
    virtual void facebookShareMegaWin(const std::string& title, const std::string& text) = 0;
    virtual void facebookShareUltraWin(const std::string& title, const std::string& text) = 0;
    virtual void facebookShareJackpot(const std::string& title, const std::string& text) = 0;
    virtual void facebookLogout() = 0;
    virtual void facebookRestart() = 0;
    virtual int getFacebookFriendCount() = 0;
    virtual std::string getFacebookFriendIDByIndex(int index) = 0;
    virtual std::string getFacebookFriendNameByIndex(int index) = 0;
    virtual std::string getFacebookFriendPicByIndex(int index) = 0;
    // Indexes are 0-based positions in the Java side's friend list.
    virtual void facebookInviteFriend(const std::vector<int>& indexes, const std::string& message) = 0;
    virtual void facebookLoggerEvent(const std::string& name) = 0;
    virtual void facebookLoggerEventWithDescription(const std::string& name,
                                                    const std::string& description) = 0;

    // ---- local notifications ----
    virtual void registerNotification(const std::string& title, const std::string& text, int delaySeconds,
                                      int id) = 0;
    virtual void cancelNotification(int id) = 0;

    // ---- device and app ----
    virtual void copyToClipboard(const std::string& text) = 0;
    virtual void sendEmail() = 0;
    virtual void openStore() = 0;
    // The device's Google account.
    virtual std::string getConnectAccount() = 0;
    virtual int getVersionCode() = 0;
    virtual std::string getVersionName() = 0;
    virtual void loginGameCenter() = 0;
    virtual bool isLoginGameCenterDone() = 0;
    virtual std::string getGameCenterName() = 0;
    virtual bool isNetworkAvailable() = 0;
    virtual bool isNetworkConnected() = 0;
    virtual void openVersionUpdate(const std::string& a, const std::string& b, const std::string& c) = 0;
    virtual void openExitGame(const std::string& a, const std::string& b, const std::string& c,
                              const std::string& d) = 0;
    // Keeps a file or folder out of the device's backups; nothing to do where backups skip it.
    virtual void setURLExcludeBackup(const std::string& /*path*/) {}
};
