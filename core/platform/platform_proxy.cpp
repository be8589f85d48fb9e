/*
 * Puts one front before the platform services and decides which implementation answers. A new
 * proxy takes its implementation from the registered source, falls back to an object that does
 * nothing, and gives back what it took when it is destroyed. Plain requests pass straight through;
 * others first add player data or texts from the string table. The source must be registered
 * before the first getInstance(), since a living proxy does not look at it again. Billing has an
 * order too: product ids are handed over before the platform's payment is started.
 */
#include "core/platform/platform_proxy.h"

#include <utility>

#include "core/player/player.h"
#include "core/tables/string_table.h"
#include "engine/base/log.h"

namespace {

// The answers of a platform that has none of the services.
class NoPlatform final : public PlatformProtocol {
public:
    void BuyProduct(const std::string&, const std::string&) override {}
    void insertProductID(const std::string&) override {}
    void consumeProduct(const std::string&) override {}
    std::string getProductPrice(const std::string&) override { return std::string(); }
    std::string getProductPrice_Amount_Micros(const std::string&) override { return std::string(); }
    std::string getCurrency() override { return std::string(); }
    void initPayment() override {}
    void facebookLogin(bool) override {}
    bool isFacebookLoginFinish() override { return false; }
    bool isFacebookLoginSuccess() override { return false; }
    std::string getFacebookID() override { return std::string(); }
    std::string getFacebookName() override { return std::string(); }
    std::string getFacebookHeadURL() override { return std::string(); }
    std::string getFacebookAccessToken() override { return std::string(); }
    void facebookShareLevelUp(const std::string&, const std::string&) override {}
    void facebookShareBigWin(const std::string&, const std::string&) override {}
    void facebookShareMegaWin(const std::string&, const std::string&) override {}
    void facebookShareUltraWin(const std::string&, const std::string&) override {}
    void facebookShareJackpot(const std::string&, const std::string&) override {}
    void facebookLogout() override {}
    void facebookRestart() override {}
    int getFacebookFriendCount() override { return 0; }
    std::string getFacebookFriendIDByIndex(int) override { return std::string(); }
    std::string getFacebookFriendNameByIndex(int) override { return std::string(); }
    std::string getFacebookFriendPicByIndex(int) override { return std::string(); }
    void facebookInviteFriend(const std::vector<int>&, const std::string&) override {}
    void facebookLoggerEvent(const std::string&) override {}
    void facebookLoggerEventWithDescription(const std::string&, const std::string&) override {}
    void registerNotification(const std::string&, const std::string&, int, int) override {}
    void cancelNotification(int) override {}
    void copyToClipboard(const std::string&) override {}
    void sendEmail() override {}
    void openStore() override {}
    std::string getConnectAccount() override { return std::string(); }
    int getVersionCode() override { return 0; }
    std::string getVersionName() override { return std::string(); }
    void loginGameCenter() override {}
    // The one true answer in this class: there is no login to wait for, so it counts as done, as
    // it does in AndroidImpl.
    bool isLoginGameCenterDone() override { return true; }
    std::string getGameCenterName() override { return std::string(); }
    bool isNetworkAvailable() override { return false; }
    bool isNetworkConnected() override { return false; }
    void openVersionUpdate(const std::string&, const std::string&, const std::string&) override {}
    void openExitGame(const std::string&, const std::string&, const std::string&,
                      const std::string&) override {}
};

// Shared by the proxies that get no other implementation and owned by none of them, so it is never
// handed to a release function.
NoPlatform s_noPlatform;

// How to get an implementation and how to give it back. The two belong together: release has to
// undo what acquire did.
struct ImplementationSource {
    std::function<PlatformProtocol*()> acquire;
    std::function<void()> release;
};

// A static inside a function is built on first use, so a source can be registered even while other
// files' globals are still being initialised.
ImplementationSource& source() {
    static ImplementationSource s;
    return s;
}

PlatformProxy* s_instance = nullptr;

constexpr int kLoginTypeGuest = 1;

}  // namespace

PlatformProxy* PlatformProxy::getInstance() {
    if (s_instance == nullptr) {
        engine::log("PlatformProxy Getinstance");
        // Stored before init() runs, so a getInstance() called from within init() finds this
        // object instead of creating a second one.
        s_instance = new PlatformProxy();
        s_instance->init();
    }
    return s_instance;
}

void PlatformProxy::destroyInstance() {
    if (s_instance != nullptr) {
        // The pointer is emptied first, so code that runs during release() and asks for the
        // instance does not get the one being torn down.
        PlatformProxy* instance = std::exchange(s_instance, nullptr);
        instance->release();
    }
}

void PlatformProxy::setImplementationSource(std::function<PlatformProtocol*()> acquire,
                                            std::function<void()> release) {
    // An existing proxy keeps its implementation and its own copy of the release function; the new
    // pair serves the next proxy created.
    source().acquire = std::move(acquire);
    source().release = std::move(release);
}

PlatformProxy::PlatformProxy() = default;

PlatformProxy::~PlatformProxy() {
    // Empty when the fallback is in use, as there is nothing to give back then. With the Android
    // source this deletes the AndroidImpl that _impl points to.
    if (_release) {
        _release();
    }
}

bool PlatformProxy::init() {
    // A missing source and one that returns null both end in the fallback. _impl is therefore set
    // after init(), and the methods below use it without a check.
    PlatformProtocol* impl = source().acquire ? source().acquire() : nullptr;
    if (impl != nullptr) {
        _impl = impl;
        // Taken over only together with an implementation, so that a release always answers a
        // successful acquire.
        _release = source().release;
    } else {
        _impl = &s_noPlatform;
    }
    return true;
}

// ---- billing ----

void PlatformProxy::buyGameProduct(const std::string& productId, const std::string& billingAuth) {
    _impl->BuyProduct(productId, billingAuth);
}

void PlatformProxy::consumeProduct(const std::string& productId) { _impl->consumeProduct(productId); }

// Payment starts once the ids of both kinds have been handed over, in whichever order they come. A
// first call with Shop sets one flag and stops there; a call with PopBanner sets the other and
// starts payment. The flags are not reset here, so a further call hands over its ids and starts
// payment again.
void PlatformProxy::initPayment(EProductType type) {
    Player* player = Player::getInstance();
    if (type == EProductType::Shop) {
        // Set even if the list turns out empty; otherwise a kind without products would hold back
        // payment for the other.
        _shopIdsRegistered = true;
        for (const IAPProduct& product : player->getIAPProduct()) {
            _impl->insertProductID(product.productID);
        }
    } else if (type == EProductType::PopBanner) {
        _popBannerIdsRegistered = true;
        for (const PopBannerProduct& product : player->getPopBannerProduct()) {
            _impl->insertProductID(product.productID);
        }
    }
    if (_shopIdsRegistered && _popBannerIdsRegistered) {
        _impl->initPayment();
    }
}

namespace {

// Serves both product types, which share the field names used here. The list is taken by value and
// the changed copy returned, so the player's list stays as it was until the caller stores the
// result. A price the platform cannot give arrives as "" and replaces the earlier one.
template <class Product>
std::vector<Product> priced(std::vector<Product> products, PlatformProtocol* impl,
                            const std::string& currency) {
    for (Product& product : products) {
        product.price = impl->getProductPrice(product.productID);
        product.priceMicros = impl->getProductPrice_Amount_Micros(product.productID);
        product.currency = currency;
    }
    return products;
}

}  // namespace

void PlatformProxy::updateProductPrice(EProductType type) {
    // Other types have no list to price, so the platform is not asked at all.
    if (type != EProductType::Shop && type != EProductType::PopBanner) {
        return;
    }
    // Asked once and given to all products: a list of ten costs one call for the currency and
    // twenty for the prices.
    const std::string currency = _impl->getCurrency();
    Player* player = Player::getInstance();
    if (type == EProductType::Shop) {
        player->setIAPProduct(priced(player->getIAPProduct(), _impl, currency));
    } else {
        player->setPopBannerProduct(priced(player->getPopBannerProduct(), _impl, currency));
    }
}

// ---- Facebook ----

void PlatformProxy::facebookLogin() {
    Player* player = Player::getInstance();
    bool wasFacebookLogin = false;
    player->loadAccountData(AccountKey::FacekbookLogin, wasFacebookLogin);
    // Only a guest has an account still to be bound. The flag is set before the platform is
    // called, so that it is in place whenever the success report arrives.
    if (player->_loginType == kLoginTypeGuest) {
        // The Java side's success then binds the guest account to Facebook.
        player->_fbConnectPending = true;
    }
    _impl->facebookLogin(wasFacebookLogin);
}

bool PlatformProxy::isFacebookLoginFinish() { return _impl->isFacebookLoginFinish(); }
bool PlatformProxy::isFacebookLoginSuccess() { return _impl->isFacebookLoginSuccess(); }
std::string PlatformProxy::getFacebookID() { return _impl->getFacebookID(); }
std::string PlatformProxy::getFacebookName() { return _impl->getFacebookName(); }
std::string PlatformProxy::getFacebookHeadUrl() { return _impl->getFacebookHeadURL(); }
std::string PlatformProxy::getFacebookAccessToken() { return _impl->getFacebookAccessToken(); }
void PlatformProxy::facebookLogout() { _impl->facebookLogout(); }
void PlatformProxy::facebookRestart() { _impl->facebookRestart(); }
int PlatformProxy::getFacebookFriendCount() { return _impl->getFacebookFriendCount(); }

std::string PlatformProxy::getFacebookFriendIDByIndex(int index) {
    return _impl->getFacebookFriendIDByIndex(index);
}

std::string PlatformProxy::getFacebookFriendNameByIndex(int index) {
    return _impl->getFacebookFriendNameByIndex(index);
}

std::string PlatformProxy::getFacebookFriendPicByIndex(int index) {
    return _impl->getFacebookFriendPicByIndex(index);
}

// The message is text 679 of the string table, so callers choose only the friends. The outcome is
// not returned; it is reported through PlatformCallbacks::facebookInviteFriend().
void PlatformProxy::facebookInviteFriend(const std::vector<int>& indexes) {
    _impl->facebookInviteFriend(indexes, safeGetStringData(679));
}

void PlatformProxy::facebookLoggerEvent(const std::string& name) { _impl->facebookLoggerEvent(name); }

void PlatformProxy::facebookLoggerEventWithDescription(const std::string& name,
                                                       const std::string& description) {
    _impl->facebookLoggerEventWithDescription(name, description);
}

void PlatformProxy::facebookShareLevelUp() {
    const std::string level = std::to_string(Player::getInstance()->getLevel());
    // The name is asked from the platform at each share. If the platform cannot give it, the text
    // is composed with an empty name and shared all the same.
    _impl->facebookShareLevelUp(safeGetStringData(667),
                                composeStringData(safeGetStringData(668), _impl->getFacebookName(), level));
}

void PlatformProxy::facebookShareBigWin(uint64_t amount, int winLevel) {
    const std::string title = safeGetStringData(803);
    const std::string coins = std::to_string(amount);
    // Levels above 3 count as 3, and anything below 2, even 0 or a negative level, is a plain big
    // win. An amount of 1500000 at level 2 goes into text 649 as "1500000", without separators,
    // and is shared as a mega win.
    if (winLevel >= 3) {
        _impl->facebookShareUltraWin(title, composeStringData(safeGetStringData(650), coins));
    } else if (winLevel == 2) {
        _impl->facebookShareMegaWin(title, composeStringData(safeGetStringData(649), coins));
    } else {
        _impl->facebookShareBigWin(title, composeStringData(safeGetStringData(669), coins));
    }
}

// Uses the same title text as the win shares, with a body text of its own and the amount in plain
// digits.
void PlatformProxy::facebookShareJackpot(uint64_t amount) {
    _impl->facebookShareJackpot(safeGetStringData(803),
                                composeStringData(safeGetStringData(670), std::to_string(amount)));
}

// ---- notifications, device and app ----

void PlatformProxy::registerNotification(const std::string& title, const std::string& text, int delaySeconds,
                                         int id) {
    _impl->registerNotification(title, text, delaySeconds, id);
}

void PlatformProxy::cancelNotification(int id) { _impl->cancelNotification(id); }
void PlatformProxy::copyToClipboard(const std::string& text) { _impl->copyToClipboard(text); }
void PlatformProxy::sendEmail() { _impl->sendEmail(); }
void PlatformProxy::openStore() { _impl->openStore(); }
std::string PlatformProxy::getConnectAccount() { return _impl->getConnectAccount(); }
int PlatformProxy::getVersionCode() { return _impl->getVersionCode(); }
std::string PlatformProxy::getVersionName() { return _impl->getVersionName(); }
void PlatformProxy::loginGameCenter() { _impl->loginGameCenter(); }
bool PlatformProxy::isLoginGameCenterDone() { return _impl->isLoginGameCenterDone(); }
std::string PlatformProxy::getGameCenterName() { return _impl->getGameCenterName(); }
// Without a platform both network questions answer false, so the game sees itself as offline.
bool PlatformProxy::isNetworkAvailable() { return _impl->isNetworkAvailable(); }
bool PlatformProxy::isNetworkConnected() { return _impl->isNetworkConnected(); }
// Neither AndroidImpl nor NoPlatform overrides this, so with either of them the empty body in
// PlatformProtocol runs and the path is ignored.
void PlatformProxy::setURLExcludeBackup(const std::string& path) { _impl->setURLExcludeBackup(path); }

void PlatformProxy::openVersionUpdate() {
    _impl->openVersionUpdate(safeGetStringData(10), safeGetStringData(9), safeGetStringData(10));
}

// Asks for the dialog and does not wait for the player's choice. The game ends only when a
// confirmation reaches PlatformCallbacks::confirmExitGame(); with NoPlatform no dialog appears.
void PlatformProxy::openExitGame() {
    _impl->openExitGame(safeGetStringData(92), safeGetStringData(6), safeGetStringData(7),
                        safeGetStringData(8));
}
