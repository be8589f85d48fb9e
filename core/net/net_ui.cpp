/*
 * Forwards what the network and player code wants shown to the installed UI object, or to a
 * built-in one that does nothing. The object is looked up on each call, so a UI installed later
 * takes effect at once. Login messages take another path: they go to a child of the running scene.
 */
#include "core/net/net_ui.h"

#include "engine/scene/director.h"
#include "engine/scene/scene.h"

namespace {

constexpr int kRequestOverlayTag = 22;

// Null means the built-in object is used. An installed object must outlive its use here, or be
// replaced through set first.
NetUI* s_ui = nullptr;

NetUI& builtIn() {
    static NetUI ui;
    return ui;
}

}  // namespace

NetUI* NetUI::get() { return s_ui != nullptr ? s_ui : &builtIn(); }

void NetUI::set(NetUI* ui) { s_ui = ui; }

namespace netui {

bool isInGame() { return NetUI::get()->isInGame(); }

bool isInLoginSteps() { return NetUI::get()->isInLoginSteps(); }

void restartGame() { NetUI::get()->enterRestartScene(); }

bool isRequestOverlayOpen() { return NetUI::get()->isUnitOpen(kRequestOverlayTag); }

void openRequestOverlay() {
    // Skips the call when the overlay is already open, so repeated requests do not open it again.
    if (!isRequestOverlayOpen()) {
        NetUI::get()->openUnit(kRequestOverlayTag);
    }
}

void closeRequestOverlay() {
    // Never made means never open: nothing to close, and nothing worth making.
    if (isRequestOverlayOpen()) {
        NetUI::get()->closeUnit(kRequestOverlayTag);
    }
}

void showToast(const std::string& text) { NetUI::get()->showToast(text); }

void showMessage(const std::string& title, const std::string& content, std::function<void()> action) {
    NetUI::get()->showMessage(title, content, std::move(action));
}

LoginSceneMessageProtocol* findLoginScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        return nullptr;
    }
    // Gives null both when no child has the tag and when that child does not implement the
    // protocol.
    return dynamic_cast<LoginSceneMessageProtocol*>(
        scene->getChildByTag(LoginSceneMessageProtocol::kLoginSceneTag));
}

bool showLoginSceneMessage(const std::string& title, const std::string& content,
                           std::function<void()> action) {
    LoginSceneMessageProtocol* login = findLoginScene();
    if (login == nullptr) {
        // The action is dropped without being run.
        return false;
    }
    login->openMessageWindow(title, content, std::move(action));
    return true;
}

void openUnit(int uiTag) { NetUI::get()->openUnit(uiTag); }

}  // namespace netui
