/*
 * Drives a LoginScene through its start-up steps, from the version check to the lobby, by calling
 * its callbacks and tapping its widgets. What a test saves in the Player's account data and sets
 * in loginPlatform before startLoginScene() decides which way the login goes, so that order
 * matters. No server answers: a test finds the queued request by its tag, then calls the scene's
 * response method itself. Results are read from the scene's step, the GameLogic state, the widgets
 * and the saved account data, and timed behaviour runs when the test advances the frames.
 */
#include "ui/scenes/login_scene.h"

#include <cctype>

#include "core/util/md5.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/transition.h"
#include "engine/ui/check_box.h"
#include "engine/ui/loading_bar.h"
#include "tests/ui/scenes/scene_test_support.h"

using namespace scenetest;
using engine::testing::advanceSeconds;
using engine::testing::pressBackKey;
using engine::testing::stepFrames;
using engine::testing::tapNode;

namespace {

class LoginSceneTest : public SceneTest {
protected:
    static Player* player() { return Player::getInstance(); }
    static std::string stored(const char* key) {
        std::string value;
        player()->loadAccountData(key, value);
        return value;
    }
    // The scene just past the download, at the mail-binding check.
    LoginScene* atMailCheck() {
        LoginScene* login = startLoginScene();
        // Called without the version reply before it, so the scene goes from the version check to
        // the mail check and the download step is never entered.
        login->onSuccess();
        return login;
    }
};

TEST_F(LoginSceneTest, TheStepsAdvanceOnlyThroughTheirCallbacks) {
    // The account and the guest token are both in place before the scene starts, because the mail
    // check further down has to send the two together.
    loginPlatform.account = "player@gmail.test";
    player()->saveAccountData(AccountKey::GuestAuth, "guest-1");
    LoginScene* login = startLoginScene();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->getStep(), LOGIN_STEP_CHECK_VERSION);
    EXPECT_EQ(flow()->GetState(), GAME_STATE_CHECK_VERSION);
    // The whole list is compared, so the version request must be the only one queued at the start.
    EXPECT_EQ(queuedTags(), std::vector<std::string>{"44"});
    EXPECT_FALSE(login->isLoginButtonsShown());
    EXPECT_FALSE(shown(login, "layout_start"));
    EXPECT_FALSE(shown(login, "btn_global"));

    // The version is accepted: the download runs behind the loading bar.
    flow()->CheckVersionAndNextState(0);
    EXPECT_EQ(login->getStep(), LOGIN_STEP_DOWNLOAD);
    EXPECT_EQ(flow()->GetState(), GAME_STATE_DOWNLOAD_RESOURCE);
    EXPECT_TRUE(shown(login, "layout_loading"));
    EXPECT_TRUE(login->isLoadingBarScheduled());

    login->onSuccess();
    EXPECT_EQ(login->getStep(), LOGIN_STEP_CHECK_MAIL);
    EXPECT_FALSE(shown(login, "layout_loading"));
    EXPECT_FALSE(login->isLoadingBarScheduled());
    EXPECT_TRUE(shown(login, "btn_global"));
    EXPECT_TRUE(login->isFireworkShowRunning());
    const auto mail = queuedForm(3);
    EXPECT_EQ(mail.at("googleMail"), "player@gmail.test");
    EXPECT_EQ(mail.at("check_auth"), "guest-1");

    // Success, not bound, the same token back and no mail: the plainest reply, which changes
    // nothing stored and just lets the login go on.
    login->recvCheckGoogleMailBind(1, 0, "guest-1", "");
    EXPECT_EQ(login->getStep(), LOGIN_STEP_SERVER_TIME);
    EXPECT_EQ(flow()->GetState(), GAME_STATE_LOGIN);
    EXPECT_EQ(queuedCount(14), 1u);

    // The stored guest logs in without the buttons.
    login->getServerTimeDone();
    EXPECT_EQ(login->getLoginType(), LOGIN_TYPE_GUEST);
    // The complete form is compared, so an additional field would fail the test as well as a wrong
    // one.
    EXPECT_EQ(queuedForm(1), (std::map<std::string, std::string>{{"platform", "2"}, {"auth", "guest-1"}}));
    EXPECT_FALSE(login->isLoginButtonsShown());

    login->guestResponse("guest-1");
    EXPECT_EQ(player()->_loginType, 1);
    EXPECT_EQ(login->getStep(), LOGIN_STEP_LOGIN_END);
    EXPECT_EQ(flow()->GetState(), GAME_STATE_LOGIN_END);
    EXPECT_TRUE(shown(login, "layout_sync"));
    const std::vector<std::string> tags = queuedTags();
    // Guards the back() below, which is undefined on an empty vector.
    ASSERT_GE(tags.size(), 2u);
    EXPECT_EQ(queuedCount(15), 1u);
    EXPECT_EQ(tags.back(), "13") << "the first player data comes last";

    // The first player data: the start hands over to the main scene, once.
    login->setStep(LOGIN_STEP_ENTER_GAME);
    EXPECT_EQ(flow()->GetState(), GAME_STATE_LOBBY);
    engine::Scene* next = engine::Director::getInstance()->getNextScene();
    // The fade is only the director's next scene at this point. No frame has run since, so the
    // login scene is still there for the checks that follow.
    EXPECT_NE(dynamic_cast<engine::TransitionFade*>(next), nullptr);
    EXPECT_TRUE(shown(login, "layout_start"));
    EXPECT_FALSE(shown(login, "layout_sync"));
    tapNode(login->widget("layout_start"));
    // Tapping the start area while the fade is pending must not create a second transition, so the
    // very same scene object has to be waiting.
    EXPECT_EQ(engine::Director::getInstance()->getNextScene(), next);
    // A late server time does not move the scene back.
    login->getServerTimeDone();
    EXPECT_EQ(login->getStep(), LOGIN_STEP_ENTER_GAME);
}

struct ChooseCase {
    const char* name;
    bool facebookFlag;
    bool guestToken;
    ECheckLoginTType type;
    int facebookLogins;
    bool buttons;
    std::size_t guestLogins;
};

class ChooseLoginTest : public LoginSceneTest, public ::testing::WithParamInterface<ChooseCase> {};

// The first case stores both a Facebook flag and a guest token and expects one Facebook login and
// no guest request, which fixes the order of preference. With neither stored, the buttons are
// shown and nothing is sent.
TEST_P(ChooseLoginTest, PicksFacebookThenTheStoredGuestThenTheButtons) {
    const ChooseCase& c = GetParam();
    if (c.facebookFlag) {
        player()->saveAccountData(AccountKey::FacekbookLogin, true);
    }
    if (c.guestToken) {
        player()->saveAccountData(AccountKey::GuestAuth, "guest-2");
    }
    LoginScene* login = startLoginScene();
    // Setting the step is enough to make the scene choose. The version, download and mail steps
    // are skipped because the choice depends on the saved account data.
    login->setStep(LOGIN_STEP_CHOOSE_LOGIN);
    EXPECT_EQ(login->getLoginType(), c.type);
    EXPECT_EQ(loginPlatform.facebookLogins, c.facebookLogins);
    EXPECT_EQ(login->isFacebookLoginInProgress(), c.facebookLogins > 0);
    EXPECT_EQ(login->isLoginButtonsShown(), c.buttons);
    EXPECT_EQ(queuedCount(1), c.guestLogins);
}

INSTANTIATE_TEST_SUITE_P(
    Stored, ChooseLoginTest,
    ::testing::Values(ChooseCase{"facebook", true, true, LOGIN_TYPE_FACEBOOK, 1, false, 0},
                      ChooseCase{"guest", false, true, LOGIN_TYPE_GUEST, 0, false, 1},
                      ChooseCase{"first_launch", false, false, LOGIN_TYPE_SHOW_BUTTONS, 0, true, 0}),
    [](const ::testing::TestParamInfo<ChooseCase>& info) { return std::string(info.param.name); });

TEST_F(LoginSceneTest, TheGuestButtonMakesANewGuestWithTheBuildsHash) {
    GlobalTime clock;
    clock.year = 2024;
    clock.month = 5;
    clock.day = 6;
    clock.hour = 7;
    // A fixed game clock makes the "time" field predictable and shows that it comes from the
    // player's game time and not from the device.
    player()->_gameTime = clock;
    LoginScene* login = startLoginScene();
    login->setStep(LOGIN_STEP_CHOOSE_LOGIN);
    ASSERT_TRUE(login->isLoginButtonsShown());

    tapNode(login->widget("btn_guest"));
    const auto form = queuedForm(6);
    // Stops the test here if the field is missing, because at() would throw on the next line.
    ASSERT_EQ(form.count("rand"), 1u);
    const std::string rand = form.at("rand");
    EXPECT_EQ(rand.size(), 32u);
    for (char c : rand) {
        // The cast is needed because isdigit() is undefined for a negative char. Capital letters
        // are not accepted.
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'z')) << rand;
    }
    EXPECT_EQ(form.at("time"), std::to_string(ConvertGlobalTimeToTimeT(clock)));
    // The build's constant is mixed in: the hash is not that of rand and time alone.
    EXPECT_EQ(form.at("hash"), LoginScene::newGuestHash(rand, form.at("time")));
    EXPECT_NE(form.at("hash"), md5(rand + form.at("time")));
    EXPECT_EQ(form.at("hash").size(), 32u);
    EXPECT_EQ(form.at("platform"), "2");

    // Refused: no token to log in with, the buttons come back.
    login->recvNewGuest("");
    // An empty token stands for a refusal. It must not be saved or used for a login, and the
    // player needs the buttons to try again.
    EXPECT_TRUE(login->isLoginButtonsShown());
    EXPECT_EQ(queuedCount(1), 0u);
    EXPECT_EQ(stored(AccountKey::GuestAuth), "");

    login->recvNewGuest("new-guest");
    EXPECT_EQ(stored(AccountKey::GuestAuth), "new-guest");
    EXPECT_EQ(queuedForm(1).at("auth"), "new-guest");
    EXPECT_FALSE(login->isLoginButtonsShown());

    login->guestResponse("new-guest");
    EXPECT_EQ(login->getStep(), LOGIN_STEP_LOGIN_END);
}

TEST_F(LoginSceneTest, ARefusedLoginBringsTheButtonsBack) {
    player()->saveAccountData(AccountKey::FacekbookLogin, true);
    LoginScene* login = startLoginScene();
    login->setStep(LOGIN_STEP_CHOOSE_LOGIN);
    ASSERT_FALSE(login->isLoginButtonsShown());

    login->loginRefused(true);
    EXPECT_TRUE(login->isLoginButtonsShown());
    // Saved as a bool above but read back as text, so the expected value is the word "false". If
    // the flag stayed true, the next start would choose Facebook again.
    EXPECT_EQ(stored(AccountKey::FacekbookLogin), "false") << "the next launch shows the buttons too";
    EXPECT_EQ(textOf(login, "Label_6"), str(11));
}

struct MailReplyCase {
    const char* name;
    int code;
    const char* token;
    const char* kept;
};

class MailReplyTest : public LoginSceneTest, public ::testing::WithParamInterface<MailReplyCase> {};

// A token is taken over only if the code is 1 and the token is not empty. "error_with_token"
// separates the two conditions: code 1200 brings "other", and "guest-3" is still kept.
TEST_P(MailReplyTest, OnlyATokenGivenOnSuccessReplacesTheStoredGuest) {
    player()->saveAccountData(AccountKey::GuestAuth, "guest-3");
    LoginScene* login = atMailCheck();
    login->recvCheckGoogleMailBind(GetParam().code, 0, GetParam().token, "");
    EXPECT_EQ(stored(AccountKey::GuestAuth), GetParam().kept);
    EXPECT_EQ(login->getStep(), LOGIN_STEP_SERVER_TIME) << "the login goes on either way";
}

INSTANTIATE_TEST_SUITE_P(Replies, MailReplyTest,
                         ::testing::Values(MailReplyCase{"bound_account", 1, "guest-bound", "guest-bound"},
                                           MailReplyCase{"no_token", 1, "", "guest-3"},
                                           MailReplyCase{"error", 1401, "", "guest-3"},
                                           MailReplyCase{"error_with_token", 1200, "other", "guest-3"}),
                         [](const ::testing::TestParamInfo<MailReplyCase>& info) {
                             return std::string(info.param.name);
                         });

// One state of the mail line. "shown" covers the checkbox and the text together, "bright" tells
// whether the box can be changed, and "binds" whether entering the game sends a bind request.
struct MailLineCase {
    const char* name;
    const char* account;
    int bound;
    const char* boundMail;
    bool shown;
    const char* text;
    bool bright;
    bool binds;  // a guest start binds the account
};

class MailLineTest : public LoginSceneTest, public ::testing::WithParamInterface<MailLineCase> {};

TEST_P(MailLineTest, ShowsTheBoundMailOrOffersTheDevicesAccount) {
    const MailLineCase& c = GetParam();
    loginPlatform.account = c.account;
    player()->saveAccountData(AccountKey::GuestAuth, "guest-4");
    LoginScene* login = atMailCheck();
    // The empty token leaves "guest-4" stored, so these cases differ only in the mail line.
    login->recvCheckGoogleMailBind(1, c.bound, "", c.boundMail);

    auto* box = dynamic_cast<engine::ui::CheckBox*>(login->widget("checkbox_mail"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->isVisible(), c.shown);
    EXPECT_EQ(login->widget("txt_mail")->isVisible(), c.shown);
    if (c.shown) {
        EXPECT_EQ(textOf(login, "txt_mail"), c.text);
        EXPECT_TRUE(box->isSelected());
        // A mail that is already bound is shown ticked but dimmed and without touch, as there is
        // nothing left to choose. An unbound account is ticked in advance and can be unticked.
        EXPECT_EQ(box->isBright(), c.bright);
        EXPECT_EQ(box->isTouchEnabled(), c.bright);
    }

    login->guestResponse("guest-4");
    // The bind request is sent on entering the game, after the guest login has been accepted, and
    // not when the box is shown or ticked.
    login->setStep(LOGIN_STEP_ENTER_GAME);
    const auto bind = queuedForm(4);
    // queuedForm() gives an empty form when no request has the tag, so this one line covers both
    // the bound and the unbound cases.
    EXPECT_EQ(bind.empty(), !c.binds);
    if (c.binds) {
        EXPECT_EQ(bind.at("googleMail"), c.account);
        EXPECT_EQ(bind.at("auth"), "guest-4");
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, MailLineTest,
    ::testing::Values(MailLineCase{"bound_mail", "me@gmail.test", 1, "me@gmail.test", true, "me@gmail.test",
                                   false, false},
                      MailLineCase{"no_account", "", 0, "", false, "", false, false},
                      MailLineCase{"bound_flag", "me@gmail.test", 1, "", false, "", false, false},
                      MailLineCase{"unbound", "me+1@gmail.test", 0, "", true, "me+1@gmail.test", true, true}),
    [](const ::testing::TestParamInfo<MailLineCase>& info) { return std::string(info.param.name); });

TEST_F(LoginSceneTest, AnUntickedMailIsNotBound) {
    loginPlatform.account = "me@gmail.test";
    LoginScene* login = atMailCheck();
    login->recvCheckGoogleMailBind(1, 0, "", "");
    login->setLoginStepType(LOGIN_TYPE_SHOW_BUTTONS);
    tapNode(login->widget("checkbox_mail"));
    // Makes sure the tap really cleared the box. It starts ticked, and a ticked box does send the
    // bind request, as the "unbound" case above shows.
    ASSERT_FALSE(dynamic_cast<engine::ui::CheckBox*>(login->widget("checkbox_mail"))->isSelected());
    login->guestResponse("guest-5");
    login->setStep(LOGIN_STEP_ENTER_GAME);
    EXPECT_EQ(queuedCount(4), 0u);
}

struct BarCase {
    const char* name;
    float percent;
    int ticks;
    float shown;
};

class LoadingBarTest : public LoginSceneTest, public ::testing::WithParamInterface<BarCase> {};

// Each tick adds 2 while the bar is below the download's percentage. Ten ticks toward 50 give 20,
// and forty ticks stop at 50. Toward 51 the bar is at 50 after 25 ticks, still below, so one more
// step takes it to 52. A download of 150 stops at 100, and a negative one never starts the bar.
TEST_P(LoadingBarTest, GrowsByTwoEachTickTowardTheDownloadAndNeverPastAHundred) {
    const BarCase& c = GetParam();
    LoginScene::setDownloadPercentSource([p = c.percent] { return p; });
    LoginScene* login = startLoginScene();
    login->setStep(LOGIN_STEP_DOWNLOAD);
    // One tick of the bar per frame of its own interval.
    stepFrames(c.ticks, LoginScene::kLoadingBarInterval);
    EXPECT_FLOAT_EQ(login->getShownPercent(), c.shown);
    auto* bar = dynamic_cast<engine::ui::LoadingBar*>(login->widget("bar_loading"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), c.shown);
    // The text is compared only once the bar has moved, so nothing is required of the label while
    // the bar stands at 0.
    if (c.shown > 0.0f) {
        EXPECT_EQ(textOf(login, "txt_info"), str(4) + std::to_string(static_cast<int>(c.shown)) + "%");
    }

    // The end of the download stops the bar where it is.
    login->onSuccess();
    // Ten more ticks could add 20, so in the "growing" case a bar that was still running would go
    // from 20 to 40.
    stepFrames(10, LoginScene::kLoadingBarInterval);
    EXPECT_FLOAT_EQ(login->getShownPercent(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Downloads, LoadingBarTest,
    ::testing::Values(BarCase{"nothing_yet", 0.0f, 20, 0.0f}, BarCase{"negative", -3.0f, 20, 0.0f},
                      BarCase{"growing", 50.0f, 10, 20.0f}, BarCase{"caught_up", 50.0f, 40, 50.0f},
                      BarCase{"passes_by_less_than_a_step", 51.0f, 40, 52.0f},
                      BarCase{"done", 100.0f, 80, 100.0f}, BarCase{"over_a_hundred", 150.0f, 80, 100.0f}),
    [](const ::testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

struct LanguageCase {
    const char* name;
    int storedLanguage;  // 0 English, 1 Chinese
    const char* area;    // the language area tapped
    int newLanguage;
    bool restarts;
};

class LanguageChoiceTest : public LoginSceneTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LanguageChoiceTest, AChangedLanguageIsStoredAndRestartsTheGame) {
    const LanguageCase& c = GetParam();
    // The language exists twice, as a saved value and as the live member. Both start equal here
    // and both are checked after the choice, since the OK button has to change them together.
    player()->saveAccountData(AccountKey::Language, c.storedLanguage);
    player()->_language = c.storedLanguage;
    LoginScene* login = atMailCheck();
    // The list shows the current language dimmed: Chinese first, English second.
    EXPECT_EQ(login->getSelectedLanguageIndex(), c.storedLanguage == 1 ? 0 : 1);
    // The state is remembered and not written as a constant, because the tests of an unchanged
    // language only need it to stay the same.
    const E_GameState before = flow()->GetState();

    tapNode(login->widget("btn_global"));
    ASSERT_TRUE(shown(login, "layout_language"));
    tapNode(login->widget(c.area));
    const bool chinese = std::string(c.area) == "layout_touch_1";
    // The dimming follows the tap at once, before OK is pressed, and always marks the chosen
    // language.
    EXPECT_FALSE(login->widget(chinese ? "btn_language_1" : "btn_language_2")->isBright());
    EXPECT_TRUE(login->widget(chinese ? "btn_language_2" : "btn_language_1")->isBright());
    tapNode(login->widget("btn_ok"));

    EXPECT_FALSE(shown(login, "layout_language"));
    // Neither language has the value -1, so a load that finds nothing cannot pass for a stored
    // choice.
    int storedValue = -1;
    player()->loadAccountData(AccountKey::Language, storedValue);
    EXPECT_EQ(storedValue, c.newLanguage);
    EXPECT_EQ(player()->_language, c.newLanguage);
    EXPECT_EQ(flow()->GetState(), c.restarts ? GAME_STATE_RESTART_SCENE : before);
}

INSTANTIATE_TEST_SUITE_P(Choices, LanguageChoiceTest,
                         ::testing::Values(LanguageCase{"english_to_chinese", 0, "layout_touch_1", 1, true},
                                           LanguageCase{"english_kept", 0, "layout_touch_2", 0, false},
                                           LanguageCase{"chinese_to_english", 1, "layout_touch_2", 0, true},
                                           LanguageCase{"chinese_kept", 1, "layout_touch_1", 1, false}),
                         [](const ::testing::TestParamInfo<LanguageCase>& info) {
                             return std::string(info.param.name);
                         });

class FacebookPollTest : public LoginSceneTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FacebookPollTest, TheFinishedPlatformLoginIsPolledOnceASecond) {
    const bool success = GetParam();
    // An old token is stored so that the failure branch can show that it is erased, and the
    // success branch that it is replaced.
    player()->saveAccountData(AccountKey::FacebookAuth, "old-facebook");
    LoginScene* login = startLoginScene();
    login->setStep(LOGIN_STEP_CHOOSE_LOGIN);
    tapNode(login->widget("btn_facebook"));
    EXPECT_EQ(loginPlatform.facebookLogins, 1);
    EXPECT_FALSE(login->isLoginButtonsShown());
    // Two seconds leave room for polls that find the login unfinished. They must neither end it
    // nor count as a failure.
    advanceSeconds(2.0f);
    EXPECT_TRUE(login->isFacebookLoginInProgress()) << "not finished yet";

    loginPlatform.facebookFinished = true;
    loginPlatform.facebookSucceeded = success;
    // One second is one polling interval, so the result set just before must have been picked up
    // by the end of it.
    advanceSeconds(1.0f);
    EXPECT_FALSE(login->isFacebookLoginInProgress());
    EXPECT_EQ(stored(AccountKey::FacekbookLogin), success ? "true" : "false");
    if (success) {
        // The token holds characters with a meaning in a form, "+", "/" and "=", and must come out
        // of the request unchanged.
        EXPECT_EQ(queuedForm(2),
                  (std::map<std::string, std::string>{{"token", "fb-token+/="}, {"platform", "2"}}));
        EXPECT_FALSE(login->isLoginButtonsShown());
        login->facebookLoginResponse("facebook-auth");
        EXPECT_EQ(player()->_loginType, 2);
        EXPECT_EQ(stored(AccountKey::FacebookAuth), "facebook-auth");
        EXPECT_EQ(login->getStep(), LOGIN_STEP_LOGIN_END);
    } else {
        EXPECT_EQ(queuedCount(2), 0u);
        EXPECT_EQ(textOf(login, "Label_6"), str(11));
        // A failed login forgets the earlier token as well as the flag, so the next start does not
        // try Facebook with old data.
        EXPECT_EQ(stored(AccountKey::FacebookAuth), "");
        EXPECT_TRUE(login->isLoginButtonsShown());
    }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, FacebookPollTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "success" : "failure");
                         });

TEST_F(LoginSceneTest, TheMessageWindowRunsItsCallbackOnce) {
    LoginScene* login = startLoginScene();
    int runs = 0;
    login->openMessageWindow("title", "content", [&runs] { ++runs; });
    ASSERT_TRUE(login->isMessageWindowShown());
    EXPECT_EQ(textOf(login, "title"), "title");
    EXPECT_EQ(textOf(login, "text01"), "content");
    tapNode(login->widget("Button_1"));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(login->isMessageWindowShown());

    // A null callback is allowed and the button then just closes the window. The count staying at
    // 1 also shows that the first window's callback was not kept and run again.
    login->openMessageWindow("again", "no callback", nullptr);
    tapNode(login->widget("Button_1"));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(login->isMessageWindowShown());
}

TEST_F(LoginSceneTest, TheBackKeyAsksForTheExitDialog) {
    startLoginScene();
    pressBackKey();
    EXPECT_EQ(loginPlatform.exitDialogs, 1);
}

TEST_F(LoginSceneTest, TheFireworkShowFiresItsGroupsAfterTheDownload) {
    float cycle = 0.0f;
    std::size_t rockets = 0;
    for (const LoginScene::FireworkGroup& group : LoginScene::fireworkShow()) {
        cycle += group.wait;
        rockets += group.rockets.size();
    }
    // The totals pin the table of the show: 22 groups, 73 rockets and one round of about 50.6
    // seconds. A change to any group's wait or rockets that alters a sum has to be entered here
    // too.
    EXPECT_EQ(LoginScene::fireworkShow().size(), 22u);
    EXPECT_EQ(rockets, 73u);
    // The waits are summed as floats, so a small tolerance is needed.
    EXPECT_NEAR(cycle, 50.6f, 1e-3f);

    // The particle files are found as the game finds them.
    engine::FileUtils::getInstance()->setSearchPaths(GameLogic::startupSearchPaths(0));
    LoginScene* login = startLoginScene();
    engine::Node* layer = login->widget("Parallel03");
    ASSERT_NE(layer, nullptr);
    // Longer than the 3.1 seconds that are enough for the first group below, so an empty layer
    // here means that the show has not started and not that it is still waiting.
    advanceSeconds(4.0f);
    EXPECT_EQ(layer->getChildrenCount(), 0u) << "no show before the download has ended";
    login->onSuccess();
    advanceSeconds(3.1f);
    // The count matches only if the first group has fired in full and the second has added nothing
    // yet, which ties the 3.1 seconds to the waits in the table.
    EXPECT_EQ(layer->getChildrenCount(), LoginScene::fireworkShow()[0].rockets.size());
}

}  // namespace
