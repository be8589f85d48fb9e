#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/platform/java_bridge.h"
#include "core/platform/platform_callbacks.h"
#include "core/platform/platform_proxy.h"
#include "core/player/player.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/testing/engine_test.h"
#include "host/java/java_stand_ins.h"

namespace {

// What reached the game, and on which thread.
struct Arrival {
    std::string what;
    std::thread::id thread;
    GooglePurchaseRequestData purchase;
};

// The list belongs to the fixture and this object only points at it, so it must be removed before
// the fixture goes. TearDown does that with setInstance(nullptr).
class RecordingCallbacks : public PlatformCallbacks {
public:
    explicit RecordingCallbacks(std::vector<Arrival>* arrivals) : arrivals_(arrivals) {}

    void facebookLoginOnSuccess() override { note("FacebookLoginOnSuccess"); }
    void facebookLoginFail() override { note("FacebookLoginFail"); }
    void facebookInviteFriend(bool success) override {
        note(std::string("FacebookInviteFriend ") + (success ? "true" : "false"));
    }
    void requestPurchase(const GooglePurchaseRequestData& purchase) override {
        note("RequestPurchase", purchase);
    }
    void requestPurchaseResend(const GooglePurchaseRequestData& purchase) override {
        note("RequestPurchaseResend", purchase);
    }
    void confirmExitGame() override { note("ConfirmExitGame"); }

private:
    // The thread is read here, inside the handler, so it is the one the handler itself ran on.
    void note(const std::string& what, const GooglePurchaseRequestData& purchase = {}) {
        arrivals_->push_back(Arrival{what, std::this_thread::get_id(), purchase});
    }
    std::vector<Arrival>* arrivals_;
};

class JavaCallbacksTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        JavaStandIns::reset();
    }
    void TearDown() override {
        JavaStandIns::reset();
        // Null brings back the game's own callbacks, which the next test gets unless it calls
        // record.
        PlatformCallbacks::setInstance(nullptr);
        PlatformProxy::destroyInstance();
        Player::destroyInstance();
        EngineTest::TearDown();
    }
    void record() { PlatformCallbacks::setInstance(std::make_unique<RecordingCallbacks>(&arrivals_)); }

    std::vector<Arrival> arrivals_;
};

TEST_F(JavaCallbacksTest, EachEntryPointReachesItsHandlerOnTheMainThread) {
    struct Case {
        const char* callback;
        JavaStandIns::Texts args;
        const char* arrival;
    };
    const Case cases[] = {
        {"FacebookLoginOnSuccess", {}, "FacebookLoginOnSuccess"},
        {"FacebookLoginFail", {}, "FacebookLoginFail"},
        {"FacebookInviteFriend", {"true"}, "FacebookInviteFriend true"},
        {"FacebookInviteFriend", {"false"}, "FacebookInviteFriend false"},
        {"RequestPurchase", {"{}", "sig", "TWD", "NT$30", "coins_1"}, "RequestPurchase"},
        {"RequestPurchaseResend", {"{}", "sig", "TWD", "NT$30", "coins_1"}, "RequestPurchaseResend"},
        {"ConfirmExitGame", {}, "ConfirmExitGame"},
    };
    record();
    const std::thread::id mainThread = std::this_thread::get_id();
    for (const Case& c : cases) {
        for (bool otherThread : {false, true}) {
            SCOPED_TRACE(std::string(c.callback) +
                         (otherThread ? " from a Java thread" : " from the main thread"));
            arrivals_.clear();
            JavaStandIns::fire(c.callback, otherThread, c.args);
            if (otherThread) {
                EXPECT_TRUE(arrivals_.empty()) << "ran on the Java thread";
                engine::testing::stepFrames(1);
            }
            ASSERT_EQ(arrivals_.size(), 1u);
            EXPECT_EQ(arrivals_[0].what, c.arrival);
            EXPECT_EQ(arrivals_[0].thread, mainThread);
            // One more frame gives a second, posted delivery the chance to show up.
            engine::testing::stepFrames(1);
            EXPECT_EQ(arrivals_.size(), 1u) << "delivered twice";
        }
    }
}

// The texts travel in the order JSON, signature, currency, price, product ID. All are strings, so
// the compiler would not notice a swap; the distinct values do.
TEST_F(JavaCallbacksTest, APurchaseArrivesWithItsFiveTextsInPlace) {
    record();
    JavaStandIns::fire("RequestPurchase", true,
                       {"{\"orderId\":\"GPA.1\"}", "c2lnbmF0dXJl+/=", "TWD", "NT$30", "coins_1"});
    // Null texts from Java read as empty, and the purchase still goes on: an empty signature too.
    JavaStandIns::fire("RequestPurchaseResend", false,
                       {std::nullopt, std::nullopt, "USD", std::nullopt, "coins_2"});
    engine::testing::stepFrames(1);

    ASSERT_EQ(arrivals_.size(), 2u);
    // The resend came from the main thread, so it ran at once, before the posted purchase.
    const GooglePurchaseRequestData& resend = arrivals_[0].purchase;
    EXPECT_EQ(arrivals_[0].what, "RequestPurchaseResend");
    // Not among the five texts: it is set on the way from Java, since a fresh object, checked
    // below, starts with 0.
    EXPECT_EQ(resend.payment, 1);
    EXPECT_EQ(resend.purchaseJson, "");
    EXPECT_EQ(resend.signature, "");
    EXPECT_EQ(resend.currency, "USD");
    EXPECT_EQ(resend.price, "");
    EXPECT_EQ(resend.productID, "coins_2");

    const GooglePurchaseRequestData& purchase = arrivals_[1].purchase;
    EXPECT_EQ(arrivals_[1].what, "RequestPurchase");
    EXPECT_EQ(purchase.payment, 1);
    EXPECT_EQ(purchase.purchaseJson, "{\"orderId\":\"GPA.1\"}");
    EXPECT_EQ(purchase.signature, "c2lnbmF0dXJl+/=");
    EXPECT_EQ(purchase.currency, "TWD");
    EXPECT_EQ(purchase.price, "NT$30");
    EXPECT_EQ(purchase.productID, "coins_1");

    const GooglePurchaseRequestData fresh;
    EXPECT_EQ(fresh.payment, 0);
    EXPECT_TRUE(fresh.productID.empty() && fresh.currency.empty() && fresh.price.empty() &&
                fresh.signature.empty() && fresh.purchaseJson.empty());
}

TEST_F(JavaCallbacksTest, OnlyTheFacebookCallbacksLogAndNoPurchaseProofIsLogged) {
    record();
    engine::LogCapture log;
    JavaStandIns::fire("FacebookLoginOnSuccess", false);
    JavaStandIns::fire("FacebookLoginFail", true);
    JavaStandIns::fire("FacebookInviteFriend", false, {"true"});
    JavaStandIns::fire("RequestPurchase", true,
                       {"{\"purchaseToken\":\"secret-json\"}", "secret-sig", "TWD", "1", "p"});
    JavaStandIns::fire("GetPublicKey", false);
    JavaStandIns::fire("ConfirmExitGame", false);
    engine::testing::stepFrames(1);
    // FacebookLoginFail comes second although its handler waits for the frame at the end, so the
    // line is written when Java calls, not when the handler runs. The purchase, key and exit calls
    // add no lines.
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"FacebookLoginOnSuccess", "FacebookLoginFail",
                                                        "FacebookInviteFriend"}));
    EXPECT_FALSE(log.containsSubstring("secret"));
}

// The key is the entry point's return value, so a Java thread gets it directly, with no frame in
// between.
TEST_F(JavaCallbacksTest, ThePaymentActivityGetsTheBuildsPublicKeyOnAnyThread) {
    const std::string key = billingPublicKey();
    EXPECT_EQ(key.size(), 392u);
    EXPECT_EQ(JavaStandIns::fire("GetPublicKey", false), key);
    EXPECT_EQ(JavaStandIns::fire("GetPublicKey", true), key);
}

TEST_F(JavaCallbacksTest, ExitConfirmedFromAJavaThreadEndsTheGameOnTheNextFrames) {
    // No recorder is installed, so the game's own handler runs. The check before the frames shows
    // that the Java thread does not end the game itself.
    JavaStandIns::fire("ConfirmExitGame", true);
    EXPECT_FALSE(engine::Director::getInstance()->hasEnded());
    engine::testing::stepFrames(2);
    EXPECT_TRUE(engine::Director::getInstance()->hasEnded());
}

TEST_F(JavaCallbacksTest, FacebookResultsReachThePlayerModel) {
    Player* player = Player::getInstance();
    // Stored as true first, so the false read later must come from the callback. The local starts
    // as true for a similar reason: a load that writes nothing would leave it so and fail the
    // test.
    player->saveAccountData(AccountKey::FacekbookLogin, true);
    JavaStandIns::fire("FacebookLoginFail", true);
    engine::testing::stepFrames(1);
    bool stored = true;
    player->loadAccountData(AccountKey::FacekbookLogin, stored);
    EXPECT_FALSE(stored);

    // A Facebook player's success changes nothing; the login scene polls for it.
    player->_loginType = 2;
    JavaStandIns::fire("FacebookLoginOnSuccess", false);
    EXPECT_FALSE(player->_fbConnectPending);
}

TEST_F(JavaCallbacksTest, ASuccessInsideTheLoginCallSeesTheGuestsPendingConnection) {
    // Java may answer before facebookLoin returns; the guest's mark must already be set then.
    Player* player = Player::getInstance();
    player->_loginType = 1;
    record();
    // Makes Java call back on the same thread while facebookLoin is still running, so the handler
    // runs inside the facebookLogin call below and no frame is needed.
    JavaStandIns::callBackOn("facebookLoin", "FacebookLoginOnSuccess", false);
    PlatformProxy::getInstance()->facebookLogin();
    ASSERT_EQ(arrivals_.size(), 1u);
    EXPECT_EQ(arrivals_[0].what, "FacebookLoginOnSuccess");
    EXPECT_TRUE(player->_fbConnectPending);

    // With the game's own callbacks the success consumes the mark at once.
    PlatformCallbacks::setInstance(nullptr);
    // The callback set up above still applies. The mark is set before Java is called, and the
    // handler clears it before facebookLogin returns.
    PlatformProxy::getInstance()->facebookLogin();
    EXPECT_FALSE(player->_fbConnectPending);
    const std::vector<JavaCall> calls = JavaStandIns::takeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].method, "facebookLoin");
    EXPECT_EQ(calls[1].args, std::vector<std::string>{"false"});
}

TEST_F(JavaCallbacksTest, AFacebookShareReachesJavaThroughTheFacade) {
    // The second argument picks the kind of share: 2 means the mega win, so the Java method is not
    // the one named like the facade's function.
    PlatformProxy::getInstance()->facebookShareBigWin(1234567, 2);
    const std::vector<JavaCall> calls = JavaStandIns::takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].className, "FacebookActivity");
    EXPECT_EQ(calls[0].method, "facebookShareMegaWin");
    ASSERT_EQ(calls[0].args.size(), 2u);  // the string table is empty here: empty title and text
}

}  // namespace
