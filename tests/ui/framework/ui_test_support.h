/*
 * Lets UI tests drive the real UIController, GameLogic and managers with test doubles at the
 * edges: tiny units in place of windows, a platform and page links that record calls, and a
 * transport that never answers. A test registers a unit maker for a tag through the fixture, has
 * the controller open or tick the unit, then reads the shared event log, the unit's own counters
 * or the recorded calls. The log and the count of live units are global, so SetUp clears the log
 * and TearDown expects the count to be back at zero. SetUp puts the doubles in place before it
 * hands the layer to the controller, and TearDown destroys the singletons before it lets the layer
 * go.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/audio/audio_manager.h"
#include "core/download/download_manager.h"
#include "core/feedback/feedback_manager.h"
#include "core/leaders/leaders_manager.h"
#include "core/net/message_center.h"
#include "core/platform/platform_callbacks.h"
#include "core/platform/platform_proxy.h"
#include "core/platform/push_notification.h"
#include "core/player/player.h"
#include "core/player/player_links.h"
#include "core/player/secure_storage.h"
#include "core/tables/external_table.h"
#include "engine/audio/simple_audio_engine.h"
#include "engine/events/event_dispatcher.h"
#include "engine/events/event_listener.h"
#include "engine/network/http_client.h"
#include "engine/network/scripted_transport.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/button.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/timeline.h"
#include "ui/framework/main_menu_protocol.h"
#include "ui/framework/photo_manager.h"
#include "ui/framework/ui_basic_unit.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/ui_global_node.h"
#include "ui/framework/ui_unit_factory.h"
#include "ui/game/game_logic.h"
#include "ui/game/ui_links.h"
#include "ui/tutorial/ui_tutorial_controller.h"

namespace uitest {

constexpr const char* kWindowLayout = "GUI/UnitTest/Window.ExportJson";

// What a test unit is: its layer kind, animations, keep flag and (kind 3) its own z order.
struct UnitSpec {
    // The helpers below fill these fields by position, so reordering them changes what each helper
    // means. For example, freePart(29) sets kind UILAYER_FREE, enter UIENTER_NONE, exit
    // UIEXIT_HIDE, keep false and z 29.
    int kind = UILAYER_POPUP;
    int enter = UIENTER_NONE;
    int exit = UIEXIT_HIDE;
    bool keep = false;
    int z = 0;
};

inline UnitSpec popup() { return UnitSpec{}; }
inline UnitSpec fullScreen() { return UnitSpec{UILAYER_FULL_SCREEN}; }
inline UnitSpec fullScreenTop() { return UnitSpec{UILAYER_FULL_SCREEN_TOP}; }
inline UnitSpec freePart(int z, bool keep = false) {
    return UnitSpec{UILAYER_FREE, UIENTER_NONE, UIEXIT_HIDE, keep, z};
}
inline UnitSpec slotMachine() { return UnitSpec{UILAYER_SLOT_MACHINE, UIENTER_NONE, UIEXIT_FADE}; }
inline UnitSpec bonusGame() { return UnitSpec{UILAYER_BONUS_GAME}; }

// The hooks every test unit reports, in order ("open 18", "tick1s 3", "reply 46 {..}"); the
// per-frame Update only counts, it would flood the log.
inline std::vector<std::string>& events() {
    // A static local of an inline function is one object for the whole program, so every test file
    // that includes this header shares this log.
    static std::vector<std::string> log;
    return log;
}
inline int& liveUnits() {
    // Raised by the TestUnit constructor and lowered by its destructor. Nothing resets it between
    // tests, so one leaked unit also fails the check in TearDown for later tests of the same
    // process.
    static int count = 0;
    return count;
}

// A unit of the tests: the tiny window layout, whose "btn_close" closes it.
class TestUnit : public UIBasicUnit {
public:
    // Kind, animations and keep flag go straight into the base's fields, while the z order waits
    // in _z until createUI.
    explicit TestUnit(const UnitSpec& spec) : _z(spec.z) {
        _layerKind = spec.kind;
        _enterActionType = spec.enter;
        _exitActionType = spec.exit;
        _keepCached = spec.keep;
        ++liveUnits();
    }
    ~TestUnit() override { --liveUnits(); }

    // The autorelease pool takes over the creation reference, so a unit that nobody retains dies
    // when the pool is next emptied.
    static TestUnit* make(const UnitSpec& spec) {
        auto* unit = new TestUnit(spec);
        unit->autorelease();
        return unit;
    }

    // Every attempt counts, failed ones included. With failCreates = 2 the first two calls return
    // false before touching the layout and the third builds it, which lets a test watch how the
    // controller copes with a unit that can't be built at once.
    bool createUI() override {
        ++createCalls;
        if (failCreates > 0) {
            --failCreates;
            return false;
        }
        layout = engine::ui::GUIReader::getInstance()->widgetFromJsonFile(kWindowLayout);
        if (layout == nullptr) {
            return false;
        }
        // From here the main node keeps the layout alive; the layout field only borrows it.
        _mainNode->addChild(layout);
        if (auto* close = dynamic_cast<engine::ui::Button*>(layout->getChildByName("btn_close"))) {
            // The handler holds a bare this, so the button must not be clicked once the unit is
            // gone.
            close->addClickEventListener([this](engine::Ref*) { closeUI(); });
        }
        // The z of a spec takes effect for free parts only; on other kinds it is ignored.
        if (_layerKind == UILAYER_FREE) {
            setUIZOrder(_z);
        }
        return true;
    }
    // Detaching the layout can free it, so the pointer is cleared at once, and closeButton and the
    // reply note then see that there is none. The null check lets this run after a failed createUI
    // or twice in a row; destroyCalls still goes up each time.
    void destroyUI() override {
        ++destroyCalls;
        if (layout != nullptr) {
            layout->removeFromParent();
            layout = nullptr;
        }
    }
    // The flags are read at each question, so a test can flip them on a live unit between two
    // attempts.
    bool isOpenUIEnable() override { return !refuseOpen; }
    bool isCloseUIEnable() override { return !refuseClose; }
    void notifyOpenUI() override { note("open"); }
    void notifyCloseUI() override { note("close"); }
    void updateUI() override { note("refresh"); }
    void onDroppedFromQueue() override { note("dropped"); }
    void onDispatchResponse(const std::string& command, const std::string& body) override {
        // The suffix shows that a reply reached a unit with no layout. The tag still comes last:
        // command 46 with body {} on tag 18 logs "reply 46 {} (no layout) 18".
        note("reply " + command + " " + body + (layout ? "" : " (no layout)"));
    }
    void Update(float) override { ++frameTicks; }
    void UpdatePerHalfSecond(float) override { tick("tick0.5s"); }
    void UpdatePerSecond(float) override { tick("tick1s"); }
    void UpdateTenSecond(float) override { tick("tick10s"); }
    void UpdateThirtySecond(float) override { tick("tick30s"); }
    void UpdatePerMinute(float) override { tick("tick60s"); }
    void UpdatePerFiveMinute(float) override { tick("tick300s"); }

    // Looks the button up each time instead of caching it, so it gives null before createUI and
    // after destroyUI rather than a stale pointer.
    engine::ui::Button* closeButton() const {
        return layout ? dynamic_cast<engine::ui::Button*>(layout->getChildByName("btn_close")) : nullptr;
    }
    // A unit without a main node counts as not shown.
    bool shownOnScreen() const { return getMainNode() != nullptr && getMainNode()->isVisibleInTree(); }

    engine::Node* layout = nullptr;
    int failCreates = 0;
    int createCalls = 0;
    int destroyCalls = 0;
    int frameTicks = 0;
    bool refuseOpen = false;
    bool refuseClose = false;
    // Runs inside each periodic tick, after it is logged.
    std::function<void(const std::string& tick)> onTick;

protected:
    void note(const std::string& what) { events().push_back(what + " " + std::to_string(getUITag())); }
    // Logging comes first, so events that the hook sets off appear after the tick that caused
    // them. The hook gets the bare label, such as "tick1s", without the tag that the log adds.
    void tick(const std::string& which) {
        note(which);
        if (onTick) {
            onTick(which);
        }
    }

private:
    int _z;
};

// The top bar of the tests: a free part at z 29 that records what the game flow asks of it.
class TestTopBar : public TestUnit, public MainMenuProtocol {
public:
    // This unit writes to two logs: its unit hooks go to events() like those of other test units,
    // and the MainMenuProtocol calls go to its own calls list.
    TestTopBar() : TestUnit(freePart(29)) {}
    static TestTopBar* make() {
        auto* bar = new TestTopBar();
        bar->autorelease();
        return bar;
    }
    void setType(eMainMenuType type) override { calls.push_back("type " + std::to_string(type)); }
    void setMultiple(int multiple) override { calls.push_back("multiple " + std::to_string(multiple)); }
    void addNotice(const std::string& text) override { calls.push_back("notice " + text); }
    void setFeedbackRedball(bool show) override {
        calls.push_back(std::string("redball ") + (show ? "1" : "0"));
    }
    void CallDelayCloseMultiple() override { calls.push_back("delay close multiple"); }
    void RandomActGitf() override { calls.push_back("gift draw"); }
    void facebookPictureRequest() override { calls.push_back("photo"); }
    // std::to_string turns the bool into a number, so switching the alert on reads "jackpot alert
    // 1", the same form as the red ball entry.
    void setJackpotAlert(bool on) override { calls.push_back("jackpot alert " + std::to_string(on)); }

    std::vector<std::string> calls;
};

// Records the page requests the player model makes.
class RecordingPlayerLinks : public PlayerLinks {
public:
    // The second argument is left out of the entry, so tests can check only which page was asked
    // for: page 2 logs "friends 2".
    void requestFriendData(int page, int) override { calls.push_back("friends " + std::to_string(page)); }
    void requestFriendRequestData(int page, int) override {
        calls.push_back("requests " + std::to_string(page));
    }
    void requestRecommendFriendData() override { calls.push_back("recommend"); }
    void requestGiftData(int page, int) override { calls.push_back("gifts " + std::to_string(page)); }

    std::vector<std::string> calls;
};

// The platform of the tests: counts the dialogs the game asks for and reports a version code.
class TestPlatform : public PlatformProtocol {
public:
    int versionCode = 1;
    int exitDialogs = 0;
    int updateDialogs = 0;
    // The local notifications asked for and cancelled, in order.
    struct Notification {
        std::string title;
        std::string text;
        int delaySeconds = 0;
        int id = 0;
    };
    std::vector<Notification> notifications;
    std::vector<int> cancelledNotifications;

    // Hands itself to the platform facade made next.
    void install() {
        // The present facade is dropped so that the next one is built from this source. The source
        // hands out a bare pointer to this object, so the platform must outlive that facade;
        // TearDown removes both facade and source while the fixture still exists.
        PlatformProxy::destroyInstance();
        PlatformProxy::setImplementationSource([this] { return this; }, [] {});
    }

    void openExitGame(const std::string&, const std::string&, const std::string&,
                      const std::string&) override {
        ++exitDialogs;
    }
    void openVersionUpdate(const std::string&, const std::string&, const std::string&) override {
        ++updateDialogs;
    }
    int getVersionCode() override { return versionCode; }

    // The billing calls, as the store saw them.
    std::vector<std::pair<std::string, std::string>> purchases;  // (product id, billing token)
    std::vector<std::string> productIDs;
    std::vector<std::string> consumed;
    int storeInits = 0;

    // The store completes a purchase: the payment activity's report, as the callbacks take it.
    void finishPurchase(const std::string& productId, const std::string& purchaseJson,
                        const std::string& signature, bool again = false) {
        // Plays a finished payment into PlatformCallbacks. Payment state, currency and price are
        // fixed; only the product, the purchase JSON and the signature come from the test.
        GooglePurchaseRequestData purchase;
        purchase.payment = 1;
        purchase.productID = productId;
        purchase.currency = "USD";
        purchase.price = "1.99";
        purchase.purchaseJson = purchaseJson;
        purchase.signature = signature;
        // A resend carries the same report but enters the callbacks through its own call, so tests
        // can send one purchase both ways.
        if (again) {
            PlatformCallbacks::getInstance()->requestPurchaseResend(purchase);
        } else {
            PlatformCallbacks::getInstance()->requestPurchase(purchase);
        }
    }

    void BuyProduct(const std::string& productId, const std::string& billingAuth) override {
        purchases.emplace_back(productId, billingAuth);
    }
    void insertProductID(const std::string& productId) override { productIDs.push_back(productId); }
    void consumeProduct(const std::string& productId) override { consumed.push_back(productId); }
    // The store queries answer with empty strings for every product; the only price this class
    // gives out is the one inside finishPurchase.
    std::string getProductPrice(const std::string&) override { return {}; }
    std::string getProductPrice_Amount_Micros(const std::string&) override { return {}; }
    std::string getCurrency() override { return {}; }
    void initPayment() override { ++storeInits; }
    // With `facebookAccount` the phone has a Facebook account: every login succeeds with one token,
    // and the account has `facebookFriends` friends ("Friend 1", ...) and then "Ann Lee".
    bool facebookAccount = false;
    int facebookFriends = 0;
    int logins = 0;
    std::vector<std::string> clipboard;
    // With facebookAccount set, the login counts as finished and successful from the first call
    // on. Nothing here lowers logins, facebookLogout included, so the answers stay true
    // afterwards. Without the account a login never finishes.
    void facebookLogin(bool) override { ++logins; }
    bool isFacebookLoginFinish() override { return facebookAccount && logins > 0; }
    bool isFacebookLoginSuccess() override { return facebookAccount && logins > 0; }
    std::string getFacebookID() override { return {}; }
    std::string getFacebookName() override { return {}; }
    std::string getFacebookHeadURL() override { return {}; }
    // Depends on the account alone, not on a login having been made.
    std::string getFacebookAccessToken() override { return facebookAccount ? "fb-demo-token" : ""; }
    void facebookShareLevelUp(const std::string&, const std::string&) override {}
    void facebookShareBigWin(const std::string&, const std::string&) override {}
    void facebookShareMegaWin(const std::string&, const std::string&) override {}
    void facebookShareUltraWin(const std::string&, const std::string&) override {}
    void facebookShareJackpot(const std::string&, const std::string&) override {}
    void facebookLogout() override {}
    void facebookRestart() override {}
    // The one extra is the closing "Ann Lee": facebookFriends = 3 gives four friends, at indexes 0
    // to 3.
    int getFacebookFriendCount() override { return facebookAccount ? facebookFriends + 1 : 0; }
    std::string getFacebookFriendIDByIndex(int index) override {
        // Ids count from 1 while indexes count from 0, so index 0 is "fb1". An index out of range
        // gives an empty string.
        return inFriends(index) ? "fb" + std::to_string(index + 1) : std::string();
    }
    std::string getFacebookFriendNameByIndex(int index) override {
        if (!inFriends(index)) {
            return {};
        }
        // Names given by the test win over the made-up ones, the last entry included. With
        // facebookFriends = 2 and one given name, index 0 shows that name, index 1 "Friend 2" and
        // index 2 "Ann Lee"; three given names would replace her too. The cast relies on inFriends
        // having turned negative indexes away.
        if (static_cast<size_t>(index) < friendNames.size()) {
            return friendNames[static_cast<size_t>(index)];
        }
        return index == facebookFriends ? "Ann Lee" : "Friend " + std::to_string(index + 1);
    }
    std::string getFacebookFriendPicByIndex(int index) override {
        return inFriends(index) ? "/avatars/fb" + std::to_string(index + 1) + ".png" : std::string();
    }
    // The upper bound is inclusive because the last friend sits at index facebookFriends, behind
    // the numbered ones. Without an account no index is in range.
    bool inFriends(int index) const { return facebookAccount && index >= 0 && index <= facebookFriends; }
    // Names of the first friends in place of the made-up ones; the invitations asked for.
    std::vector<std::string> friendNames;
    std::vector<std::vector<int>> invitations;
    // Each call adds one list, so separate invitations stay apart; the text that goes with them is
    // not kept.
    void facebookInviteFriend(const std::vector<int>& indexes, const std::string&) override {
        invitations.push_back(indexes);
    }
    void facebookLoggerEvent(const std::string&) override {}
    void facebookLoggerEventWithDescription(const std::string&, const std::string&) override {}
    void registerNotification(const std::string& title, const std::string& text, int delaySeconds,
                              int id) override {
        notifications.push_back(Notification{title, text, delaySeconds, id});
    }
    // Cancelling leaves the entry in notifications, so a test sees both what was asked for and
    // what was cancelled.
    void cancelNotification(int id) override { cancelledNotifications.push_back(id); }
    void copyToClipboard(const std::string& text) override { clipboard.push_back(text); }
    void sendEmail() override {}
    void openStore() override {}
    std::string getConnectAccount() override { return {}; }
    std::string getVersionName() override { return {}; }
    void loginGameCenter() override {}
    bool isLoginGameCenterDone() override { return false; }
    std::string getGameCenterName() override { return {}; }
    // The phone reports being online although the fixture's transport answers nothing, so code
    // that asks here first does not take its offline branch.
    bool isNetworkAvailable() override { return true; }
    bool isNetworkConnected() override { return true; }
};

// Steps frames until no scene change is pending or playing.
inline void finishSceneChange() {
    engine::Director* director = engine::Director::getInstance();
    // Both checks are needed, since a new scene first waits as the next scene and then a
    // TransitionScene runs while the effect plays. The check precedes the step, so with no change
    // under way no frame passes. The limit of 600 frames keeps an endless transition from hanging
    // the test; the function then returns without a word, and the test's own expectations must
    // notice.
    for (int frame = 0; frame < 600; ++frame) {
        if (director->getNextScene() == nullptr &&
            dynamic_cast<engine::TransitionScene*>(director->getRunningScene()) == nullptr) {
            return;
        }
        engine::testing::stepFrames(1);
    }
}

// A fresh engine per test with a layer standing in for the main scene: the UI global node hangs
// under it and the back key calls the controller's back action, as the main scene does.
class UITest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The game's server calls are held unanswered: no network, no retry dialogs.
        auto silent = std::make_shared<engine::network::ScriptedTransport>();
        silent->setDefaultReply(engine::network::ScriptedReply::silence());
        engine::network::HttpClient::getInstance()->setTransport(silent);
        engine::SimpleAudioEngine::end();
        // Points global state at a member of this fixture, which is why TearDown must set it back
        // to null before the fixture dies.
        PlayerLinks::set(&links);
        installUILinks();
        platform.install();
        events().clear();
        layer = engine::Layer::create();
        layer->retain();  // outlives a scene change, as tests still read it
        scene()->addChild(layer);
        UIController::getInstance()->RegisterParent(layer);
        auto* keys = engine::EventListenerKeyboard::create();
        // Reacts to the release of the back key, not the press, so a test has to send the key-up.
        // The controller is looked up when the key arrives, so the handler holds no pointer to an
        // instance that may have been destroyed since.
        keys->onKeyReleased = [](engine::EventKeyboard::KeyCode code, engine::Event*) {
            if (code == engine::EventKeyboard::KeyCode::KEY_BACK) {
                UIController::getInstance()->goPrevious();
            }
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys,
                                                                                                      layer);
    }

    void TearDown() override {
        // Works from the UI downwards: controller and game flow first, then the managers, then the
        // player, the HTTP client and the platform. In another order, something being destroyed
        // could ask for a singleton that is already gone and bring it back to life for the next
        // test.
        UIController::destroyInstance();
        GameLogic::destroyInstance();
        UITutorialController::destroyInstance();
        PhotoManager::destroyInstance();
        PushNotification::destroyInstance();
        LeadersManager::destroyInstance();
        FeedbackManager::destroyInstance();
        // Makers set by define and defineTopBar are global; left in place they would hand this
        // test's units to the next test.
        clearUnitMakerOverrides();
        AudioManager::destoryInstance();
        DownloadManager::destoryInstance();
        Player::destroyInstance();
        engine::network::HttpClient::destroyInstance();
        MessageCenter::Release();
        PlatformProxy::destroyInstance();
        // The source still points at this fixture's platform, so a facade made in a later test
        // would get a pointer to a destroyed object.
        PlatformProxy::setImplementationSource(nullptr, nullptr);
        SecureStorage::destroyInstance();
        ExternalTable<Initialize>::onDestroy();
        engine::ui::ActionManagerEx::destroyInstance();
        engine::ui::GUIReader::destroyInstance();
        engine::SimpleAudioEngine::end();
        PlayerLinks::set(nullptr);
        // Units from make may have their last reference in the pool, so it has to be emptied
        // before they are counted.
        engine::AutoreleasePool::getInstance()->clear();
        // An EXPECT rather than an ASSERT, so that the clean-up below still runs when a unit has
        // leaked.
        EXPECT_EQ(liveUnits(), 0) << "test units left alive";
        // Pairs with the retain in SetUp and comes after the controller, whose units hung under
        // this layer.
        layer->release();
        layer = nullptr;
        EngineTest::TearDown();
    }

    // The unit the controller makes for `tag` from now on.
    static void define(EUITAG tag, const UnitSpec& spec) {
        // The maker runs later, perhaps more than once, so it keeps its own copy of the spec and
        // makes a new unit each time.
        overrideUnitMaker(tag, [spec](EUITAG) { return TestUnit::make(spec); });
    }
    static TestUnit* unit(EUITAG tag) {
        // Gives null when the controller's unit for the tag is not a TestUnit, for example a real
        // window whose maker was not overridden.
        return dynamic_cast<TestUnit*>(UIController::getInstance()->getController(tag));
    }
    static TestUnit* defineAndGet(EUITAG tag, const UnitSpec& spec) {
        // The maker has to be in place before the controller is asked, or the controller would use
        // the tag's usual maker.
        define(tag, spec);
        return unit(tag);
    }
    static TestTopBar* defineTopBar() {
        // Needs a maker of its own, because define makes plain TestUnits, which do not implement
        // MainMenuProtocol.
        overrideUnitMaker(EUITAG_MAINMENU, [](EUITAG) { return TestTopBar::make(); });
        return dynamic_cast<TestTopBar*>(UIController::getInstance()->getController(EUITAG_MAINMENU));
    }
    static UIController* ui() { return UIController::getInstance(); }
    static GameLogic* flow() { return GameLogic::getInstance(); }
    // Moves the game to a state the way the game gets there: the lobby once the main scene's fade
    // has played (keys and touches are off while it plays).
    static void enterLobby() {
        flow()->EnterMainScene();
        finishSceneChange();
    }

    engine::Layer* layer = nullptr;
    RecordingPlayerLinks links;
    TestPlatform platform;
};

}  // namespace uitest
