/*
 * Builds the loading overlay, which fades in and out on the free layer and refuses to open while a
 * window waits for the player. createUI loads the layout and starts its timeline; destroyUI
 * removes the layout and clears the pointer.
 */
#include "ui/framework/ui_loading.h"

#include "ui/framework/ui_controller.h"

#include "engine/ui/layout_reader.h"
#include "engine/ui/timeline.h"

using namespace engine;

namespace {

constexpr const char* kLayoutFile = "GUI/SharedUI/Loading.ExportJson";
constexpr const char* kTimeline = "Animation0";
constexpr int kZOrder = 60;

}  // namespace

UILoading* UILoading::create() { return createWith<UILoading>(); }

UILoading::UILoading() {
    // Free units are kept outside the stack, so a full screen that opens does not hide the
    // overlay.
    _layerKind = UILAYER_FREE;
    _enterActionType = UIENTER_FADE;
    _exitActionType = UIEXIT_FADE;
}

bool UILoading::createUI() {
    _layout = loadLayoutUnderMainNode(kLayoutFile);
    if (_layout == nullptr) {
        return false;
    }
    setUIZOrder(kZOrder);
    // Played right after the read: the other overlay's read binds the registry to its own layout.
    if (ui::ActionObject* timeline =
            ui::ActionManagerEx::getInstance()->getActionByName(kLayoutFile, kTimeline)) {
        // A missing timeline is no failure: the overlay still opens, without the animation.
        timeline->play();
    }
    return true;
}

void UILoading::destroyUI() {
    if (_layout != nullptr) {
        _layout->removeFromParent();
    }
    _layout = nullptr;
}

bool UILoading::isOpenUIEnable() { return !UIController::getInstance()->isWaitingForPlayer(); }
