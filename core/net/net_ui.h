#pragma once

#include <functional>
#include <string>

// What the server protocol shows the player, through the UI controller's shared units, or through
// the login scene's own window while the login steps run.

// The login scene as the request queue reaches it: the running scene's child of tag 10000 that
// implements this. The login scene's message window runs its callback once, when it is closed.
class LoginSceneMessageProtocol {
public:
    static constexpr int kLoginSceneTag = 10000;

    virtual ~LoginSceneMessageProtocol() = default;
    virtual void openMessageWindow(const std::string& title, const std::string& content,
                                   std::function<void()> callback) = 0;
};

namespace netui {

// Game states 8, 9, 10 and 12; the login steps are states 2 to 7.
bool isInGame();
bool isInLoginSteps();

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
