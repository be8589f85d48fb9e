/*
 * Runs the settings screen: an information tab with account, ID and links, and a tab with four
 * switches and the language choice. createUI finds the widgets and wires their handlers, and
 * updateUI fills them from Player, PlatformProxy and the saved account data. Each switch takes
 * effect at once through its setter, but is saved only when touchClose runs. The language goes its
 * own way: the panel only marks a choice, and touchLanguageOk saves it and restarts the game if it
 * changed. Logging out restarts the game as well.
 */
#include "lobby/ui_game_setting.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "casino/build_settings.h"
#include "core/audio/audio_manager.h"
#include "core/platform/platform_proxy.h"
#include "core/player/player.h"
#include "core/tables/string_table.h"
#include "core/util/i18n.h"
#include "engine/base/log.h"
#include "engine/platform/application.h"
#include "engine/scene/label.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "lobby/lobby_common.h"
#include "ui/framework/main_menu_protocol.h"
#include "ui/framework/ui_common.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/widget_helpers.h"
#include "ui/game/game_logic.h"

using namespace engine;
using widgets::onRelease;
using widgets::seek;
using widgets::show;

namespace {

constexpr int kCloseClick = 5;
constexpr int kLanguageClick = 4;
constexpr int kInfoTab = 251;
constexpr int kSettingsTab = 255;
constexpr int kNoAccount = 23;
constexpr int kLanguageNames = 600;  // + 1 Chinese, + 2 English
// These keys name values in the players' saved data, so each must stay exactly as spelled or
// earlier choices are no longer found.
constexpr const char* kMusicKey = "BGMusic";
constexpr const char* kEffectKey = "EffectMusic";
constexpr const char* kJackpotKey = "JackpotAlerm";
constexpr const char* kNotificationsKey = "Notifications";
constexpr const char* kLanguageKey = "Language";
const Color4B kOutline(0, 0, 0, 255);

// Accepts a null text, so a layout without one of the optional labels still builds and updates.
void setText(ui::Text* text, const std::string& value) {
    if (text != nullptr) {
        text->setString(value);
    }
}

void setStringId(ui::Widget* root, const char* name, int stringId) {
    setText(seek<ui::Text>(root, name), safeGetStringData(stringId));
}

void setLit(ui::Widget* widget, bool on) {
    if (widget != nullptr) {
        widget->setBright(on);
    }
}

// The stored value of a switch when the settings file holds one; `current` otherwise.
bool storedSwitch(const char* key, bool current) {
    Player* player = Player::getInstance();
    // Without a saved value the switch keeps the state it has in memory, which on a first run is
    // the field's initial value.
    if (!player->checkHasData(key)) {
        return current;
    }
    bool value = current;
    player->loadAccountData(key, value);
    return value;
}

// Shared by the customer service button on the information tab and the feedback button on the
// settings tab.
void openSupportMail() {
    if (UIBasicUnit* mail = UIController::getInstance()->getController(EUITAG_FEEDBACK)) {
        mail->openUI();
    }
}

}  // namespace

UIGameSetting* UIGameSetting::create() { return createWith<UIGameSetting>(); }

UIGameSetting::UIGameSetting() {
    _layerKind = UILAYER_FULL_SCREEN_TOP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_HIDE;
}

UIGameSetting::~UIGameSetting() = default;

// Translates a position in the language panel into the code kept in Player and in the saved data.
// An index that is neither of the two gives -1.
int UIGameSetting::languageCodeOfIndex(int index) {
    if (index == kChineseIndex) {
        return static_cast<int>(LanguageType::CHINESE);
    }
    return index == kEnglishIndex ? static_cast<int>(LanguageType::ENGLISH) : -1;
}

// Only a missing root makes this fail. Other widgets may be absent: their pointers stay null and
// the setters check for that before use.
bool UIGameSetting::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        log("Fail to load %s", kLayoutFile);
        return false;
    }
    _root->setTouchEnabled(true);
    ui::Widget* window = seek(_root, "Window");
    ui::Widget* bookmarks = seek(window, "Bookmark_button");
    auto* infoTab = seek<ui::Button>(bookmarks, "Bookmark_button_01");
    auto* settingsTab = seek<ui::Button>(bookmarks, "Bookmark_button_02");
    auto* info = seek<ui::Layout>(_root, "Page_Info");
    auto* settings = seek<ui::Layout>(_root, "Page_Settings");
    // Tabs work only as a complete set. If one of the four widgets is missing, _tabs stays empty
    // and updateUI skips the page focus.
    if (infoTab != nullptr && settingsTab != nullptr && info != nullptr && settings != nullptr) {
        infoTab->setTitleText(safeGetStringData(kInfoTab));
        settingsTab->setTitleText(safeGetStringData(kSettingsTab));
        // Both vectors must keep the same order, because one index selects the tab and its page
        // together.
        _tabs = {infoTab, settingsTab};
        _pages = {info, settings};
        UICommon::initTabStyle(_tabs);
        for (ui::Button* tab : _tabs) {
            // tab is captured by value since the loop variable is gone by the time of the click;
            // its tag is read then and used as the page index.
            onRelease(tab, tab->getClickSoundID(),
                      [this, tab] { UICommon::setFocusPage(tab->getTag(), _tabs, _pages); });
        }
    }
    _close = seek<ui::Button>(window, "window_x_button");
    onRelease(_close, kCloseClick, [this] { touchClose(); });

    // The information tab.
    if (info != nullptr) {
        info->setTouchEnabled(true);
    }
    setStringId(info, "text_version", 254);
    _version = seek<ui::Text>(info, "text_version_code");
    ui::Widget* words = seek(info, "panel_words");
    _fbName = seek<ui::Text>(words, "text_fb");
    _guest = seek<ui::Text>(words, "text_guest");
    setText(_guest, safeGetStringData(222));
    _guestMail = seek<ui::Text>(words, "text_guest_mail");
    _guestHint = seek<ui::Text>(words, "text_guest_hint");
    setText(_guestHint, safeGetStringData(300));
    setStringId(words, "text_id", 252);
    _myId = seek<ui::Text>(words, "text_id_value");
    setStringId(words, "text_invite_code", 253);
    _inviteCode = seek<ui::Text>(words, "text_invite_code_value");
    ui::Widget* infoButtons = seek(info, "panel_button");
    _logout = seek<ui::Button>(infoButtons, "btn_logout");
    onRelease(_logout, 0, [this] { touchLogout(); });
    _fbConnect = seek<ui::Button>(infoButtons, "btn_fb_connect");
    onRelease(_fbConnect, 0, [this] { touchFacebookConnect(); });
    _inviteEvent = seek<ui::Button>(infoButtons, "btn_invite_event");
    // Needs nothing from this window, so it captures nothing and opens the invite window through
    // the controller, if there is one.
    onRelease(_inviteEvent, 0, [] {
        if (UIBasicUnit* window = UIController::getInstance()->getController(EUITAG_INVITE_CODE)) {
            window->openUI();
        }
    });
    _copy = seek<ui::Button>(infoButtons, "btn_copy");
    onRelease(_copy, 0, [this] { touchCopy(); });
    _customerService = seek<ui::Button>(infoButtons, " btn_Customer_service");
    if (_customerService != nullptr) {
        _customerService->setTitleText(safeGetStringData(696));
    }
    onRelease(_customerService, 0, [] { openSupportMail(); });
    _update = seek<ui::Button>(infoButtons, "btn_update");
    onRelease(_update, 0, [this] { touchStore(); });

    // The settings tab.
    if (settings != nullptr) {
        settings->setTouchEnabled(true);
    }
    _settingsView = seek<ui::ScrollView>(settings, "Page_Settings_scrowing");
    if (_settingsView != nullptr) {
        _settingsView->setBounceEnabled(true);
    }
    ui::Widget* buttons = seek(_settingsView, "panel_button");
    _musicButton = seek<ui::Button>(buttons, "btn_music");
    // The handler reads the field at the moment of the tap and passes its opposite; the setter
    // then updates field, button and audio together. The three switches below follow the same
    // pattern.
    onRelease(_musicButton, 0, [this] { setSound(!_music); });
    _effectButton = seek<ui::Button>(buttons, "btn_effect");
    onRelease(_effectButton, 0, [this] { setEffect(!_effect); });
    _jackpotButton = seek<ui::Button>(buttons, "btn_jackpot");
    onRelease(_jackpotButton, 0, [this] { setJackpotAlerm(!_jackpotAlarm); });
    _notificationButton = seek<ui::Button>(buttons, "btn_notification");
    onRelease(_notificationButton, 0, [this] { setNotifications(!_notifications); });
    _languageButton = seek<ui::Button>(buttons, "btn_language");
    if (_languageButton != nullptr) {
        _languageButton->getTitleRenderer()->enableOutline(kOutline, 3);
    }
    onRelease(_languageButton, 0, [this] { touchLanguage(); });
    _rateUs = seek<ui::Button>(buttons, "btn_rate_us");
    onRelease(_rateUs, 0, [this] { touchStore(); });
    _fans = seek<ui::Button>(buttons, "btn_fans");
    onRelease(_fans, 0, [this] { touchFans(); });
    _feedback = seek<ui::Button>(buttons, "btn_feedback");
    onRelease(_feedback, 0, [] { openSupportMail(); });
    ui::Widget* labels = seek(_settingsView, "panel_words");
    const std::pair<const char*, int> texts[] = {{"text_music", 256},         {"text_effect", 221},
                                                 {"text_jackpot_alarm", 257}, {"text_notifications", 258},
                                                 {"text_language", 223},      {"text_rate_us", 259},
                                                 {"text_fan_page", 261},      {"text_feedback", 260}};
    for (const auto& [name, id] : texts) {
        setStringId(labels, name, id);
    }

    _languagePanel = seek(settings, "layout_language");
    show(_languagePanel, false);
    ui::Widget* languages = seek(_languagePanel, "i18N");
    // n counts from 1 to match widget names and string ids, while the arrays count from 0. For n =
    // 2 the widgets are btn_language_2 and txt_language_2, the text is string 602 and the array
    // slot is 1.
    for (int n = 1; n <= 2; ++n) {
        const std::string suffix = std::to_string(n);
        _languageButtons[n - 1] = seek<ui::Button>(languages, "btn_language_" + suffix);
        _languageTexts[n - 1] = seek<ui::Text>(languages, "txt_language_" + suffix);
        if (_languageTexts[n - 1] != nullptr) {
            _languageTexts[n - 1]->setString(safeGetStringData(kLanguageNames + n));
            _languageTexts[n - 1]->enableOutline(kOutline, 4);
        }
        // The tap lands on a separate touch area rather than on the button, and only marks the
        // language. Nothing is applied until btn_ok.
        onRelease(seek(languages, "layout_touch_" + suffix), kLanguageClick,
                  [this, n] { setLanguageBtnBright(n - 1); });
    }
    onRelease(seek(languages, "btn_ok"), 0, [this] { touchLanguageOk(); });
    return true;
}

// Brings the whole screen in line with the current state and always returns to the information
// tab.
void UIGameSetting::updateUI() {
    updateInfo();
    if (!_tabs.empty()) {
        UICommon::setFocusPage(0, _tabs, _pages);
    }
    // Stored values go through the setters, not straight into the fields, so the button's look and
    // the system behind it match. With BGMusic saved as false, the field becomes false, the button
    // goes dark and the music is switched off. Missing keys reapply the present state, which
    // changes nothing.
    setSound(storedSwitch(kMusicKey, _music));
    setEffect(storedSwitch(kEffectKey, _effect));
    setJackpotAlerm(storedSwitch(kJackpotKey, _jackpotAlarm));
    setNotifications(storedSwitch(kNotificationsKey, _notifications));
    Player* player = Player::getInstance();
    setLanguageBtnText(getLanguageStringDataIDByType(static_cast<LanguageType>(player->_language)));
    PlatformProxy* platform = PlatformProxy::getInstance();
    setVersion(platform->getVersionName());
    setMyID(player->getID());
    setInviteCode(player->getInviteCode());
    if (_update != nullptr) {
        // Active only while the installed version code is below the latest known one: 40 against
        // 41 enables it, 41 against 41 does not.
        widgets::setActive(_update, platform->getVersionCode() < player->_latestVersionCode);
    }
}

// The Facebook and guest widgets exclude each other, so each one's visibility follows a single
// login flag, and only the name or account text on view is filled.
void UIGameSetting::updateInfo() {
    PlatformProxy* platform = PlatformProxy::getInstance();
    const bool facebook = platform->isFacebookLoginSuccess();
    show(_logout, facebook);
    show(_fbName, facebook);
    // The element type is spelled out because the list mixes button and text pointers, from which
    // no common type can be deduced.
    for (Node* guest : std::initializer_list<Node*>{_fbConnect, _guest, _guestMail, _guestHint}) {
        show(guest, !facebook);
    }
    if (facebook) {
        setText(_fbName, platform->getFacebookName());
    } else {
        const std::string account = platform->getConnectAccount();
        // An empty account name is replaced by a fixed text, so the line is not left blank.
        setText(_guestMail, account.empty() ? safeGetStringData(kNoAccount) : account);
    }
}

// ---------------------------------------------------------------- switches

void UIGameSetting::setSound(bool on) {
    _music = on;
    setLit(_musicButton, on);
    AudioManager::getInstance()->setBGMusicSwitch(on);
}

void UIGameSetting::setEffect(bool on) {
    _effect = on;
    setLit(_effectButton, on);
    AudioManager::getInstance()->setEffectSwitch(on);
}

void UIGameSetting::setJackpotAlerm(bool on) {
    _jackpotAlarm = on;
    setLit(_jackpotButton, on);
    // The menu bar may not exist, or may not implement the protocol. The choice then stays in the
    // field and on the button, and the bar is not told.
    if (auto* bar = dynamic_cast<MainMenuProtocol*>(UIController::getInstance()->findUnit(EUITAG_MAINMENU))) {
        bar->setJackpotAlert(on);
    }
}

void UIGameSetting::setNotifications(bool on) {
    _notifications = on;
    setLit(_notificationButton, on);
    // Nothing is scheduled or cancelled here; the choice is only placed in Player for other code
    // to read.
    Player::getInstance()->_notifications = on;
}

// The only place where the four switches are saved. All are written, changed or not, so after one
// close storedSwitch finds a value for each of them. They are written before closeUI, while the
// window is certainly still open.
void UIGameSetting::touchClose() {
    Player* player = Player::getInstance();
    player->saveAccountData(kMusicKey, _music);
    player->saveAccountData(kEffectKey, _effect);
    player->saveAccountData(kJackpotKey, _jackpotAlarm);
    player->saveAccountData(kNotificationsKey, _notifications);
    closeUI();
}

// ---------------------------------------------------------------- texts

void UIGameSetting::setLanguageBtnText(int textId) {
    if (_languageButton != nullptr) {
        _languageButton->setTitleText(safeGetStringData(textId));
    }
}

void UIGameSetting::setVersion(const std::string& text) { setText(_version, text); }

void UIGameSetting::setMyID(const std::string& text) {
    // Ids past the int range keep their digits.
    char id[32];
    // Pads the ID to ten digits: "12345" shows as 0000012345, while a twelve-digit ID is shown
    // whole. Text without a leading number, an empty one included, parses as 0 and gives ten
    // zeros. The longest 64-bit value takes 20 characters with its sign, so 32 bytes are enough,
    // and the cast matches the type PRId64 expects.
    std::snprintf(id, sizeof(id), "%010" PRId64,
                  static_cast<int64_t>(std::strtoll(text.c_str(), nullptr, 10)));
    setText(_myId, id);
}

void UIGameSetting::setInviteCode(const std::string& text) { setText(_inviteCode, text); }

void UIGameSetting::touchCopy() {
    // Copies what the label shows, so the clipboard gets the zero-padded form rather than the raw
    // ID from Player. Without the label an empty string is copied.
    PlatformProxy::getInstance()->copyToClipboard(_myId != nullptr ? _myId->getString() : std::string());
    lobby::toast(kCopiedString);
}

// ---------------------------------------------------------------- language

void UIGameSetting::setLanguageBtnBright(int index) {
    // An index outside the two languages is ignored, leaving the earlier selection and button
    // states as they were.
    if (index < 0 || index > 1) {
        return;
    }
    _selectedLanguage = index;
    for (int i = 0; i < 2; ++i) {
        // The selected button is the one that is not bright. Choosing index 1 leaves button 0
        // bright and turns button 1 off.
        setLit(_languageButtons[i], i != index);
    }
}

void UIGameSetting::initSelectLanguage() {
    const int index = getLanguageTypeIndexByType(static_cast<LanguageType>(Player::getInstance()->_language));
    setLanguageBtnBright(index);
}

// Marks the language in use before showing the panel, so a choice made earlier but never confirmed
// does not reappear as the selection.
void UIGameSetting::touchLanguage() {
    initSelectLanguage();
    show(_languagePanel, true);
}

void UIGameSetting::touchLanguageOk() {
    const int code = languageCodeOfIndex(_selectedLanguage);
    Player* player = Player::getInstance();
    // The old value has to be read before the save below overwrites it, since it decides about the
    // restart. With nothing saved it stays -1, so confirming even the language already in use
    // counts as a change.
    int stored = -1;
    if (player->checkHasData(kLanguageKey)) {
        player->loadAccountData(kLanguageKey, stored);
    }
    player->saveAccountData(kLanguageKey, code);
    player->_language = code;
    show(_languagePanel, false);
    // Choosing the saved language again just closes the panel. A different one restarts the game,
    // as texts already placed on screens were looked up in the old language.
    if (code != stored) {
        GameLogic::getInstance()->EnterRestartScene();
    }
}

// ---------------------------------------------------------------- Facebook and links

void UIGameSetting::touchFacebookConnect() {
    PlatformProxy::getInstance()->facebookLogin();
    if (UIBasicUnit* loading = UIController::getInstance()->getController(EUITAG_LOADING)) {
        loading->openUI();
    }
}

void UIGameSetting::touchLogout() {
    Player* player = Player::getInstance();
    // The token goes from protected storage rather than being overwritten with a flag.
    player->removeData("FacebookAuth");
    player->saveAccountData("FacekbookLogin", false);
    // Type 0 is neither the guest type 1 nor the Facebook type 2 that the events screen tests for,
    // so no login counts as current.
    player->_loginType = 0;
    PlatformProxy* platform = PlatformProxy::getInstance();
    platform->facebookLogout();
    platform->facebookRestart();
    // The restart comes last, after the saved login data is cleared and the platform has logged
    // out, so the new start does not pick up the old account.
    GameLogic::getInstance()->EnterRestartScene();
}

// Serves both the update button and the rate-us button, which lead to the same store page.
void UIGameSetting::touchStore() { PlatformProxy::getInstance()->openStore(); }

void UIGameSetting::touchFans() {
    Application::getInstance()->openURL(casino::build_settings::kFacebookPageUrl);
}
