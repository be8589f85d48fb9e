#include "core/net/net_ui.h"

#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "ui/framework/ui_basic_unit.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/ui_message_window.h"
#include "ui/framework/ui_short_message.h"
#include "ui/game/game_logic.h"

namespace netui {

namespace {

UIBasicUnit* unit(EUITAG tag) { return UIController::getInstance()->getController(tag); }

}  // namespace

bool isInGame() { return isInGameState(GameLogic::getInstance()->GetState()); }

bool isInLoginSteps() { return isInLoginSceneState(GameLogic::getInstance()->GetState()); }

bool isRequestOverlayOpen() {
    UIBasicUnit* overlay = UIController::getInstance()->findUnit(EUITAG_LOADING_REQUEST);
    return overlay != nullptr && overlay->isOpen();
}

void openRequestOverlay() {
    if (UIBasicUnit* overlay = unit(EUITAG_LOADING_REQUEST)) {
        if (!overlay->isOpen()) {
            overlay->openUI();
        }
    }
}

void closeRequestOverlay() {
    // Never made means never open: nothing to close, and nothing worth making.
    UIBasicUnit* overlay = UIController::getInstance()->findUnit(EUITAG_LOADING_REQUEST);
    if (overlay != nullptr && overlay->isOpen()) {
        overlay->closeUI();
    }
}

void showToast(const std::string& text) {
    if (auto* toast = dynamic_cast<UIShortMessage*>(unit(EUITAG_SHORT_MESSAGE))) {
        toast->pushMessage(text);
    }
}

void showMessage(const std::string& title, const std::string& content, std::function<void()> action) {
    auto* window = dynamic_cast<UIMessageWindow*>(unit(EUITAG_MESSAGE_WINDOW));
    if (window == nullptr) {
        return;
    }
    if (!window->isOpen()) {
        window->openUI();
    }
    // After the open: closing forgets the action of the dialog that was showing.
    window->callback = std::move(action);
    window->setTitleText(title);
    window->setContentText(content);
}

LoginSceneMessageProtocol* findLoginScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        return nullptr;
    }
    return dynamic_cast<LoginSceneMessageProtocol*>(
        scene->getChildByTag(LoginSceneMessageProtocol::kLoginSceneTag));
}

bool showLoginSceneMessage(const std::string& title, const std::string& content,
                           std::function<void()> action) {
    LoginSceneMessageProtocol* login = findLoginScene();
    if (login == nullptr) {
        return false;
    }
    login->openMessageWindow(title, content, std::move(action));
    return true;
}

void openUnit(int uiTag) {
    if (UIBasicUnit* target = unit(static_cast<EUITAG>(uiTag))) {
        target->openUI();
    }
}

}  // namespace netui
