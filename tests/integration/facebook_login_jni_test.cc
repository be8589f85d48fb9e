// A Facebook login end to end: the Java stand-ins of the app's Facebook activity on a real VM,
// the game against the local game server over real HTTP. Runs in platform_jni_tests.
#include <string>
#include <vector>

#include "tests/integration/game_run.h"
#include "host/java/java_stand_ins.h"

using namespace gamerun;

namespace {

class FacebookLoginRunTest : public GameRunTest {
protected:
    // The Java bridge of the test program stays the platform.
    FacebookLoginRunTest() : GameRunTest(false) {}

    void SetUp() override {
        JavaStandIns::reset();
        GameRunTest::SetUp();
    }
    void TearDown() override {
        GameRunTest::TearDown();
        JavaStandIns::reset();
    }
};

TEST_F(FacebookLoginRunTest, TheFacebookButtonLogsInThroughTheJavaSideAndReachesTheLobby) {
    // The Facebook activity reports a finished, successful login with an access token, and calls
    // the library back as the SDK's success does.
    JavaStandIns::setResult("getLoginFinish", "true");
    JavaStandIns::setResult("getLoginSuccess", "true");
    JavaStandIns::setResult("getFacebookAccessToken", "fb-access+1/=");
    JavaStandIns::callBackOn("facebookLoin", "FacebookLoginOnSuccess", false);
    loginButton = "btn_facebook";
    launch();
    ASSERT_TRUE(runUntil(inLobby)) << "stuck in state " << state();
    EXPECT_EQ(loginButtonTaps, 1);

    bool askedJava = false;
    for (const JavaCall& call : JavaStandIns::takeCalls()) {
        askedJava = askedJava || (call.className == "MainActivity" && call.method == "facebookLoin" &&
                                  call.args == std::vector<std::string>{"false"});
    }
    EXPECT_TRUE(askedJava) << "the first launch had no Facebook login before";

    std::string token;
    for (const localserver::Exchange& exchange : server->exchanges()) {
        if (exchange.path == "login/facebook") {
            token = exchange.form.at("token");
        }
    }
    EXPECT_EQ(token, "fb-access+1/=") << "the access token arrives whole, form-encoded";
    EXPECT_EQ(calls("login/newguest"), 0u);
    ASSERT_EQ(server->accounts().size(), 1u);
    const localserver::Account account = server->accounts().front();
    Player* player = Player::getInstance();
    EXPECT_EQ(player->_loginType, 2);
    EXPECT_EQ(player->getAuth(), account.facebookAuth);
    EXPECT_EQ(stored(AccountKey::FacebookAuth), account.facebookAuth);
    EXPECT_EQ(stored(AccountKey::FacekbookLogin), "true");
    EXPECT_EQ(player->getName(), account.name);
    EXPECT_EQ(calls("login/binding_fb"), 0u) << "not a guest: nothing to connect";
}

}  // namespace
