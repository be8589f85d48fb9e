#pragma once

#include <functional>
#include <string>

// What the server protocol and the player model show the player, through the UI controller's shared
// units and the game flow, or through the login scene's own window while the login steps run.

// The login scene as the request queue reaches it: the running scene's child of tag 10000 that
// implements this. The login scene's message window runs its callback once, when it is closed.
class LoginSceneMessageProtocol {
public:
    static constexpr int kLoginSceneTag = 10000;

    virtual ~LoginSceneMessageProtocol() = default;
    virtual void openMessageWindow(const std::string& title, const std::string& content,
                                   std::function<void()> callback) = 0;
};

// The game flow and the UI controller as core/ reaches them. The UI layer installs its own at
// start-up; the built-in one shows nothing and is never in a game, so core/ runs without a UI.
class NetUI {
public:
    virtual ~NetUI() = default;

    // The one in use; never null.
    static NetUI* get();
    // Not owned; null puts the built-in one back.
    static void set(NetUI* ui);

    // ---- the game flow ----
    virtual bool isInGame() { return false; }
    virtual bool isInLoginSteps() { return false; }
    virtual void enterRestartScene() {}
    virtual void unknownError() {}
    virtual void checkVersionAndNextState(int versionCode) { (void)versionCode; }
    // The version reply was refused: the login scene offers to ask again.
    virtual void checkVersionRefused() {}

    // ---- the UI controller's units ----
    // The open test and the close never make the unit (nor the controller).
    virtual bool isUnitOpen(int uiTag) { return (void)uiTag, false; }
    virtual void closeUnit(int uiTag) { (void)uiTag; }
    // Makes the unit when needed.
    virtual void openUnit(int uiTag) { (void)uiTag; }
    virtual void openUnitLater(int uiTag) { (void)uiTag; }
    // The unit's updateUI when it is open.
    virtual void refreshOpenUnit(int uiTag) { (void)uiTag; }
    virtual void showToast(const std::string& text) { (void)text; }
    virtual void showMessage(const std::string& title, const std::string& content,
                             std::function<void()> action) {
        (void)title, (void)content, (void)action;
    }

    // ---- reply dispatch to the screens ----
    // The reply's tag text and body to the unit of the UI tag.
    virtual void dispatchReply(int uiTag, const std::string& command, const std::string& body) {
        (void)uiTag, (void)command, (void)body;
    }
    // To the machine or bonus game on show; nothing when none is.
    virtual void dispatchReplyToMachine(const std::string& command, const std::string& body) {
        (void)command, (void)body;
    }
    virtual void dispatchReplyToBonusGame(const std::string& command, const std::string& body) {
        (void)command, (void)body;
    }
    virtual void enterSlotMachine(int machineId) { (void)machineId; }

    // ---- the top bar (UI tag 1), only when it exists ----
    virtual void topBarFacebookPictureRequest() {}
    virtual void setTopBarJackpotAlert(bool on) { (void)on; }
};

namespace netui {

// Game states 8, 9, 10 and 12; the login steps are states 2 to 7.
bool isInGame();
bool isInLoginSteps();

// The game flow's restart scene.
void restartGame();

// The request queue's loading overlay (UI tag 22).
bool isRequestOverlayOpen();
void openRequestOverlay();
void closeRequestOverlay();

// The toast (UI tag 17): the text waits behind those already queued.
void showToast(const std::string& text);

// The message window (UI tag 19) with one button; the action (when set) runs after it closes, for
// this dialog only.
void showMessage(const std::string& title, const std::string& content, std::function<void()> action);

// The login scene's message window; false when no login scene is running.
LoginSceneMessageProtocol* findLoginScene();
bool showLoginSceneMessage(const std::string& title, const std::string& content,
                           std::function<void()> action);

// Opens the unit of the UI tag.
void openUnit(int uiTag);

}  // namespace netui
