#pragma once

#include <string>
#include <vector>

#include "core/platform/platform_protocol.h"

// The Java classes whose static methods the bridge calls, by their JNI names ("a/b/C").
struct JavaClassNames {
    std::string invocation;  // billing, notifications, clipboard, e-mail, store, account, version, network
    std::string facebook;    // the Facebook activity
    std::string main;        // the main activity: Facebook login and the exit dialog

    // The app's classes.
    static JavaClassNames app();
};

// The platform on Android: each operation is one call of a static Java method, looked up by class,
// name and signature at the moment of the call. A method that is not there is logged and the
// operation gives "", 0 or false, or does nothing. Main thread only.
class AndroidImpl : public PlatformProtocol {
public:
    // The one instance, owned here; the facade borrows it and gives it back through DestoryInstance.
    static AndroidImpl* getInstance();
    static void DestoryInstance();

    explicit AndroidImpl(JavaClassNames classes = JavaClassNames::app());

    void BuyProduct(const std::string& productId, const std::string& billingAuth) override;
    void insertProductID(const std::string& productId) override;
    void consumeProduct(const std::string& productId) override;
    std::string getProductPrice(const std::string& productId) override;
    std::string getProductPrice_Amount_Micros(const std::string& productId) override;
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

    void registerNotification(const std::string& title, const std::string& text, int delaySeconds,
                              int id) override;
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

private:
    JavaClassNames classes_;
};
