// The settings screen: switches from the settings file, kept by the close button only; the id and
// its copy; the language choice and its restart; the Facebook lines and logout; the update button.
#include "lobby/ui_game_setting.h"

#include <string>
#include <vector>

#include "core/audio/audio_manager.h"
#include "core/player/player.h"
#include "core/player/player_links.h"
#include "engine/platform/file_utils.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helper.h"
#include "tests/lobby/lobby_test_support.h"
#include "ui/game/game_logic.h"

using namespace lobbytest;
using engine::testing::stepFrames;
using engine::testing::tapNode;

namespace {

// Answers from its fields at the time of the call, so a test can turn a guest into a Facebook
// player while the screen is open. Logout and restart go into one list, which lets a test check
// their order.
class SettingsPlatform : public uitest::TestPlatform {
public:
    bool isFacebookLoginSuccess() override { return facebook; }
    std::string getFacebookName() override { return "Ann Lee"; }
    std::string getConnectAccount() override { return account; }
    std::string getVersionName() override { return "1.2.3"; }
    void copyToClipboard(const std::string& text) override { copied.push_back(text); }
    void facebookLogout() override { calls.push_back("logout"); }
    void facebookRestart() override { calls.push_back("restart"); }

    bool facebook = false;
    std::string account;
    std::vector<std::string> copied;
    std::vector<std::string> calls;
};

// widget(), text(), shown() and tap() look through settings, which is null until open() has run,
// so a test has to call open() before them.
class GameSettingTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        settingsPlatform.install();
        engine::FileUtils::getInstance()->addSearchPath(std::string(CASINO_RESOURCE_ROOT) + "/");
        addString(23, "No account");
        addString(91, "Copied");
        addString(601, "Chinese");
        addString(602, "English");
        topBar = uitest::TestTopBar::make();
        // The maker is replaced before the main menu is first asked for, so that the controller is
        // this top bar and topBar can show what the settings screen reports to it.
        overrideUnitMaker(EUITAG_MAINMENU, [this](EUITAG) { return topBar; });
        ASSERT_NE(ui()->getController(EUITAG_MAINMENU), nullptr);
    }
    UIGameSetting* open() {
        settings = dynamic_cast<UIGameSetting*>(ui()->getController(EUITAG_GAME_SETTING));
        EXPECT_NE(settings, nullptr);
        if (settings != nullptr) {
            EXPECT_TRUE(settings->openUI());
            stepFrames(30);
        }
        return settings;
    }
    engine::ui::Widget* widget(const std::string& name) const {
        return engine::ui::Helper::seekWidgetByName(settings->getRoot(), name);
    }
    std::string text(const std::string& name) const {
        auto* label = dynamic_cast<engine::ui::Text*>(widget(name));
        return label != nullptr ? label->getString() : "<none>";
    }
    bool shown(const std::string& name) const {
        engine::ui::Widget* w = widget(name);
        return w != nullptr && w->isVisible();
    }
    void tap(const std::string& name) {
        ASSERT_NE(widget(name), nullptr) << name;
        tapNode(widget(name));
        stepFrames(2);
    }
    // Reads a value back as text whatever type was saved: true comes as "true", language 1 as "1".
    static std::string stored(const std::string& key) {
        std::string value;
        Player::getInstance()->loadAccountData(key, value);
        return value;
    }
    // The music and effect switches, the language button and the feedback button are on this tab,
    // so it has to be chosen before they are tapped.
    void showSettingsTab() { tap("Bookmark_button_02"); }

    SettingsPlatform settingsPlatform;
    uitest::TestTopBar* topBar = nullptr;
    UIGameSetting* settings = nullptr;
};

// The text "true" turns a switch on, "false" and "yes" turn it off, and a missing key leaves it
// alone. The "no key" case runs first, before a stored value has moved the switches from on.
TEST_F(GameSettingTest, SwitchesComeFromTheSettingsFileOnlyWhereItHoldsAValue) {
    struct Case {
        const char* what;
        const char* value;  // null: no key
        bool on;
    };
    for (const Case& c : {Case{"no key", nullptr, true}, Case{"true", "true", true},
                          Case{"false", "false", false}, Case{"other text", "yes", false}}) {
        SCOPED_TRACE(c.what);
        Player* player = Player::getInstance();
        player->saveAccountData("Language", 0);  // the file is not empty
        for (const char* key : {"BGMusic", "EffectMusic", "JackpotAlerm", "Notifications"}) {
            if (c.value != nullptr) {
                player->saveAccountData(key, std::string(c.value));
            } else {
                player->removeData(key);
            }
        }
        // The first case opens the screen; the later ones make the same open screen read the file
        // again.
        if (settings == nullptr) {
            open();
        } else {
            settings->updateUI();
        }
        EXPECT_EQ(settings->isMusicOn(), c.on);
        EXPECT_EQ(AudioManager::getInstance()->isBGMusicOn(), c.on);
        EXPECT_EQ(AudioManager::getInstance()->isEffectOn(), c.on);
        EXPECT_EQ(player->_notifications, c.on);
        EXPECT_EQ(topBar->calls.back(), std::string("jackpot alert ") + (c.on ? "1" : "0"));
        EXPECT_EQ(widget("btn_music")->isBright(), c.on);
    }
}

// A tap takes effect at once but stays out of the file; the close button writes it, the back key
// does not. Opening reads the file again, which is how the music comes back on.
TEST_F(GameSettingTest, TheBackKeyKeepsASwitchAppliedButUnsavedAndTheCloseButtonStoresIt) {
    Player::getInstance()->saveAccountData("BGMusic", true);
    open();
    showSettingsTab();
    tap("btn_music");
    EXPECT_FALSE(AudioManager::getInstance()->isBGMusicOn());
    engine::testing::pressBackKey();
    stepFrames(5);
    EXPECT_FALSE(settings->isOpen());
    EXPECT_FALSE(AudioManager::getInstance()->isBGMusicOn()) << "still off until the screen opens again";
    EXPECT_EQ(stored("BGMusic"), "true");

    open();
    EXPECT_TRUE(AudioManager::getInstance()->isBGMusicOn()) << "the stored value (on) is back";
    showSettingsTab();
    tap("btn_effect");
    tap("window_x_button");
    EXPECT_FALSE(settings->isOpen());
    EXPECT_EQ(stored("EffectMusic"), "false");
    EXPECT_EQ(stored("BGMusic"), "true");
}

// The id is padded with zeros to ten digits, so 1234 gets six. 4294967296 is 2 to the power of 32
// and has ten already, so it must appear unchanged; cut to 32 bits it would become 0.
TEST_F(GameSettingTest, TheIdShowsWithTenDigitsAndIsCopiedSo) {
    Player::getInstance()->setID("1234");
    open();
    EXPECT_EQ(text("text_id_value"), "0000001234");
    EXPECT_EQ(text("text_version_code"), "1.2.3");
    tap("btn_copy");
    EXPECT_EQ(settingsPlatform.copied, std::vector<std::string>{"0000001234"});
    Player::getInstance()->setID("4294967296");
    settings->updateUI();
    EXPECT_EQ(text("text_id_value"), "4294967296") << "past the int range";
}

// Code 0 is English and 1 Chinese, while layout_touch_1 picks Chinese and layout_touch_2 English.
// The chosen code is stored in all three cases, but a restart follows just where it differs from
// the stored one; a missing value counts as different.
TEST_F(GameSettingTest, ConfirmingALanguageStoresItAndRestartsOnlyWhenItChanged) {
    struct Case {
        const char* what;
        int stored;  // -1: none
        const char* touch;
        int code;
        bool restarts;
    };
    for (const Case& c : {Case{"English over Chinese", 1, "layout_touch_2", 0, true},
                          Case{"Chinese over Chinese", 1, "layout_touch_1", 1, false},
                          Case{"English without a stored value", -1, "layout_touch_2", 0, true}}) {
        SCOPED_TRACE(c.what);
        Player* player = Player::getInstance();
        player->saveAccountData("BGMusic", true);
        if (c.stored >= 0) {
            player->saveAccountData("Language", c.stored);
            player->_language = c.stored;
        }
        open();
        showSettingsTab();
        tap("btn_language");
        EXPECT_TRUE(shown("layout_language"));
        tap(c.touch);
        tap("btn_ok");
        EXPECT_EQ(stored("Language"), std::to_string(c.code));
        EXPECT_EQ(player->_language, c.code);
        EXPECT_FALSE(shown("layout_language"));
        EXPECT_EQ(GameLogic::getInstance()->GetState() == GAME_STATE_RESTART_SCENE, c.restarts);
        // Ends the fixture and starts it afresh by hand, so a restart state or language does not
        // reach the next case. The calls stay paired, as the framework's own TearDown() follows
        // the last SetUp(). settings must not be used again until open() has set it anew.
        TearDown();
        SetUp();
    }
    open();
    settings->setLanguageBtnBright(1);
    // 2 lies outside the codes 0 and 1, so the choice stays at 1.
    settings->setLanguageBtnBright(2);
    EXPECT_EQ(settings->getSelectedLanguage(), 1) << "only two languages";
}

TEST_F(GameSettingTest, AFacebookPlayerSeesLogoutAndAGuestTheConnectButtonAndTheAccount) {
    open();
    EXPECT_TRUE(shown("btn_fb_connect"));
    EXPECT_FALSE(shown("btn_logout"));
    EXPECT_EQ(text("text_guest_mail"), "No account");
    settingsPlatform.account = "ann@example.com";
    settingsPlatform.facebook = true;
    // The open screen changes without being reopened. The Facebook login takes precedence:
    // text_guest_mail hides although an account is now set.
    PlayerLinks::get()->refreshGameSetting();
    EXPECT_TRUE(shown("btn_logout"));
    EXPECT_TRUE(shown("text_fb"));
    EXPECT_FALSE(shown("btn_fb_connect"));
    EXPECT_FALSE(shown("text_guest_mail"));
    EXPECT_EQ(text("text_fb"), "Ann Lee");
}

// The platform logout has to come before the restart, and the login type drops from 2 to 0. Stored
// keys match letter by letter, so their spelling here has to be the one the screen uses.
TEST_F(GameSettingTest, LogoutLeavesNoFacebookTokenAndRestarts) {
    Player* player = Player::getInstance();
    player->saveAccountData("FacebookAuth", std::string("fb-token"));
    player->_loginType = 2;
    settingsPlatform.facebook = true;
    open();
    tap("btn_logout");
    EXPECT_FALSE(player->checkHasData("FacebookAuth"));
    EXPECT_EQ(stored("FacekbookLogin"), "false");
    EXPECT_EQ(player->_loginType, 0);
    EXPECT_EQ(settingsPlatform.calls, (std::vector<std::string>{"logout", "restart"}));
    EXPECT_EQ(GameLogic::getInstance()->GetState(), GAME_STATE_RESTART_SCENE);
}

// With an installed version code of 7, a latest code of 6 or an equal 7 leaves the button disabled
// and 8 enables it.
TEST_F(GameSettingTest, UpdateIsOnlyEnabledBelowTheLatestVersionCode) {
    settingsPlatform.versionCode = 7;
    for (int latest : {6, 7, 8}) {
        Player::getInstance()->_latestVersionCode = latest;
        if (settings == nullptr) {
            open();
        } else {
            settings->updateUI();
        }
        EXPECT_EQ(widget("btn_update")->isEnabled(), latest > 7) << latest;
    }
}

TEST_F(GameSettingTest, BothSupportButtonsOpenTheSupportMail) {
    // The leading space is part of the first widget's name; the lookup by name would miss it
    // without the space.
    for (const char* button : {" btn_Customer_service", "btn_feedback"}) {
        SCOPED_TRACE(button);
        uitest::TestUnit* mail = defineAndGet(EUITAG_FEEDBACK, uitest::fullScreenTop());
        ASSERT_NE(mail, nullptr);
        open();
        if (std::string(button) == "btn_feedback") {
            showSettingsTab();
            // The button lies at the foot of the settings list.
            if (auto* list = dynamic_cast<engine::ui::ScrollView*>(widget("Page_Settings_scrowing"))) {
                // The tap goes to the button's place on screen, so the list has to be scrolled
                // until the button is in view.
                list->jumpToBottom();
            }
        }
        tap(button);
        EXPECT_TRUE(mail->isOpen());
        mail->closeUI();
        settings->closeUI();
        stepFrames(30);
    }
}

}  // namespace
