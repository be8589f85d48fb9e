#pragma once

#include <string>
#include <vector>

#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class Button;
class Layout;
class ScrollView;
class Text;
class Widget;
}  // namespace ui
}  // namespace engine

// The settings screen (UI tag 507): an information tab (version, account, player id with a copy
// button, invite code, Facebook connect or log out, update) and a settings tab (music, effects,
// jackpot alarm and notification switches, the language choice that restarts the game, rate us,
// the fan page, feedback). The switches act at once and are stored only by the close button.
class UIGameSetting : public UIBasicUnit {
public:
    static constexpr const char* kLayoutFile = "GUI/UIGameSetting/UIGameSetting.ExportJson";
    static constexpr int kCopiedString = 91;
    static constexpr int kChineseIndex = 0;
    static constexpr int kEnglishIndex = 1;

    static UIGameSetting* create();
    UIGameSetting();
    ~UIGameSetting() override;

    bool createUI() override;
    void destroyUI() override {}
    void notifyCloseUI() override {}
    void updateUI() override;

    void setSound(bool on);
    void setEffect(bool on);
    void setJackpotAlerm(bool on);
    void setNotifications(bool on);
    void setLanguageBtnText(int textId);
    void setLanguageBtnBright(int index);
    void initSelectLanguage();
    void setVersion(const std::string& text);
    void setMyID(const std::string& text);
    void setInviteCode(const std::string& text);
    void updateInfo();

    void touchClose();
    void touchCopy();
    void touchLanguage();
    void touchLanguageOk();
    void touchFacebookConnect();
    void touchLogout();
    void touchStore();
    void touchFans();

    // The language code of a list index: Chinese 1, English 0; -1 for another index.
    static int languageCodeOfIndex(int index);

    bool isMusicOn() const { return _music; }
    bool isEffectOn() const { return _effect; }
    bool isJackpotAlarmOn() const { return _jackpotAlarm; }
    bool isNotificationsOn() const { return _notifications; }
    int getSelectedLanguage() const { return _selectedLanguage; }
    engine::ui::Widget* getRoot() const { return _root; }

private:
    engine::ui::Widget* _root = nullptr;
    std::vector<engine::ui::Button*> _tabs;
    std::vector<engine::ui::Layout*> _pages;
    engine::ui::Button* _close = nullptr;
    engine::ui::Text* _fbName = nullptr;
    engine::ui::Text* _guest = nullptr;
    engine::ui::Text* _guestMail = nullptr;
    engine::ui::Text* _guestHint = nullptr;
    engine::ui::Text* _version = nullptr;
    engine::ui::Text* _myId = nullptr;
    engine::ui::Text* _inviteCode = nullptr;
    engine::ui::Button* _fbConnect = nullptr;
    engine::ui::Button* _copy = nullptr;
    engine::ui::Button* _customerService = nullptr;
    engine::ui::Button* _logout = nullptr;
    engine::ui::Button* _inviteEvent = nullptr;
    engine::ui::Button* _update = nullptr;
    engine::ui::ScrollView* _settingsView = nullptr;
    engine::ui::Button* _musicButton = nullptr;
    engine::ui::Button* _effectButton = nullptr;
    engine::ui::Button* _jackpotButton = nullptr;
    engine::ui::Button* _notificationButton = nullptr;
    engine::ui::Button* _languageButton = nullptr;
    engine::ui::Button* _rateUs = nullptr;
    engine::ui::Button* _fans = nullptr;
    engine::ui::Button* _feedback = nullptr;
    bool _music = true;
    bool _effect = true;
    bool _jackpotAlarm = true;
    bool _notifications = true;
    engine::ui::Widget* _languagePanel = nullptr;
    engine::ui::Button* _languageButtons[2] = {};
    engine::ui::Text* _languageTexts[2] = {};
    int _selectedLanguage = 0;
};
