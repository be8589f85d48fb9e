#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/net/net_ui.h"
#include "engine/scene/scene.h"

namespace engine {
class Texture2D;
namespace ui {
class ActionObject;
class Button;
class CheckBox;
class Layout;
class LoadingBar;
class Text;
class Widget;
}  // namespace ui
}  // namespace engine

// The start-up steps of the login scene, in the order they run.
enum ELoginStep : int {
    LOGIN_STEP_CHECK_VERSION = 0,
    LOGIN_STEP_DOWNLOAD = 1,
    LOGIN_STEP_CHECK_MAIL = 2,
    LOGIN_STEP_SERVER_TIME = 3,
    LOGIN_STEP_CHOOSE_LOGIN = 4,
    LOGIN_STEP_LOGIN_END = 5,
    LOGIN_STEP_ENTER_GAME = 6,
};

// How the scene logs the player in.
enum ECheckLoginTType : int {
    LOGIN_TYPE_FACEBOOK = 0,
    LOGIN_TYPE_SHOW_BUTTONS = 1,
    LOGIN_TYPE_GUEST_CHECK = 2,
    LOGIN_TYPE_GUEST = 3,
    LOGIN_TYPE_NONE = 4,
};

// The first scene of every launch and restart: the title with its animations and fireworks, and the
// start-up road: version check, resource download with a loading bar, Google-mail binding check,
// server-time sync, login (Facebook, stored guest or new guest), the login-end sync, then the main
// scene. Also the language choice, the terms of service, and a message window and toast of its own
// for the request queue while the UI controller's units are not on screen.
//
// The steps advance only through the replies and callbacks below; the layer is found as the running
// scene's child with tag 10000 (find()).
class LoginScene : public engine::Layer, public LoginSceneMessageProtocol {
public:
    static constexpr int kTag = kLoginSceneTag;
    static constexpr float kLoadingBarInterval = 0.03f;
    static constexpr float kLoadingBarStep = 2.0f;
    static constexpr float kFacebookPollInterval = 1.0f;

    // A new scene holding a new login layer under tag 10000.
    static engine::Scene* createScene();
    static LoginScene* create();
    // The running scene's child of tag 10000 when it is a login scene; null otherwise.
    static LoginScene* find();

    bool init() override;
    void onEnter() override;

    // ---- called by the game flow and the reply handlers ----
    void setStep(ELoginStep step);
    void onSuccess();
    void recvCheckGoogleMailBind(int errorCode, int bound, const std::string& guestToken,
                                 const std::string& boundMail);
    void getServerTimeDone();
    void guestResponse(const std::string& token);
    void facebookLoginResponse(const std::string& token);
    void recvNewGuest(const std::string& token);
    // A login call the server refused or that carried no token: the login buttons come back.
    void loginRefused(bool facebook);
    // A reply the step waits on was refused (its code's message is already out): unless a window
    // that waits for the player is already the way on, the retry window asks for it again.
    void replyRefused(ELoginStep step);
    void openMessageWindow(const std::string& title, const std::string& content,
                           std::function<void()> callback) override;
    void showShortMessage(const std::string& text);

    // ---- the steps' parts ----
    void setLoginStepType(ECheckLoginTType type);
    void loginFacebook();
    void sendRequestNewGuest();
    // md5 of rand, time and the build's new-guest constant, in that order.
    static std::string newGuestHash(const std::string& rand, const std::string& time);
    void touchStart();
    void updateLoadingBar(float dt);
    void onProgress(int percent);
    void updateCheckPerSecond(float dt);
    void updateBindingMailStatus();
    void setLanguageBtnBright(int index);

    // ---- inspection ----
    ELoginStep getStep() const { return _step; }
    ECheckLoginTType getLoginType() const { return _loginType; }
    float getShownPercent() const { return _shownPercent; }
    bool isDownloadStarted() const { return _downloadStarted; }
    bool isDownloadEnded() const { return _downloadEnded; }
    bool isFacebookLoginInProgress() const { return _facebookLoginInProgress; }
    const std::string& getGuestToken() const { return _guestToken; }
    int getSelectedLanguageIndex() const { return _selectedLanguage; }
    bool isFireworkShowRunning() const;
    bool isLoadingBarScheduled() const;
    engine::ui::Widget* getRoot() const { return _root; }
    // A widget of the title layout by name (the first in the tree).
    engine::ui::Widget* widget(const std::string& name) const;
    bool isMessageWindowShown() const;
    bool isLoginButtonsShown() const;

    // The firework show: 22 groups of rockets, 73 in all, 50.6 s a cycle.
    struct Firework {
        float fromX;
        float toX;
        float toY;
        float riseTime;
        int type;
    };
    struct FireworkGroup {
        float wait;
        std::vector<Firework> rockets;
    };
    static const std::vector<FireworkGroup>& fireworkShow();

    // Where the loading bar reads the download percent: the download manager unless replaced
    // (tests); an empty function puts the manager back.
    static void setDownloadPercentSource(std::function<float()> source);

private:
    void checkStep();
    void askAgain(ELoginStep step);
    void checkLogingType();
    void sendCheckGoogleMailBind();
    void initSelectLanguage();
    void initMessageWindow();
    void initTerms();
    void initLanguage();
    void playBackgroundTimelines();
    void buildParticles();
    void startFireworkShow();
    void setLoginButtonsVisible(bool visible);
    void onLanguageConfirmed();
    bool isGuestLogin();
    float downloadPercent() const;

    engine::ui::Widget* _root = nullptr;
    engine::ui::Widget* _background = nullptr;
    engine::ui::Layout* _loadingLayout = nullptr;
    engine::ui::LoadingBar* _loadingBar = nullptr;
    engine::ui::Text* _loadingText = nullptr;
    engine::ui::Layout* _buttonLayout = nullptr;
    engine::ui::Layout* _mailLayout = nullptr;
    engine::ui::CheckBox* _mailCheckBox = nullptr;
    engine::ui::Text* _mailText = nullptr;
    engine::ui::Layout* _startLayout = nullptr;
    engine::ui::Layout* _syncLayout = nullptr;
    engine::ui::Widget* _globalButton = nullptr;
    engine::ui::Layout* _languageLayout = nullptr;
    engine::ui::Widget* _languageButtons[2] = {nullptr, nullptr};
    engine::ui::Layout* _termsPanel = nullptr;
    engine::Node* _fireworkLayer = nullptr;
    engine::ui::ActionObject* _casinoLoop = nullptr;
    engine::ui::Widget* _messageWindow = nullptr;
    engine::ui::Text* _messageContent = nullptr;
    engine::ui::Text* _messageTitle = nullptr;
    engine::ui::Widget* _toast = nullptr;
    engine::ui::Text* _toastText = nullptr;
    engine::ui::ActionObject* _toastTimeline = nullptr;

    float _shownPercent = 0.0f;
    bool _downloadStarted = false;
    bool _downloadEnded = false;
    bool _facebookLoginInProgress = false;
    bool _facebookLoginFinished = false;
    bool _facebookLoginSucceeded = false;
    ELoginStep _step = LOGIN_STEP_CHECK_VERSION;
    std::string _guestToken;
    int _selectedLanguage = 1;
    ECheckLoginTType _loginType = LOGIN_TYPE_NONE;
    int _mailBound = 0;
    std::string _googleAccount;
    std::string _boundMail;
    std::function<void()> _messageCallback;
    // The start hands over to the main scene once: a tap during the fade must not enter it again.
    bool _started = false;
    bool _entered = false;
};
