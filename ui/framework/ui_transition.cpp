/*
 * Plays one timed fade on a layout: createUI loads it, updateUI restarts the fade from
 * transparent, and the last step of the sequence calls closeUI, so no caller has to end it.
 */
#include "ui/framework/ui_transition.h"

#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/ui/layout_reader.h"

using namespace engine;

namespace {

constexpr const char* kLayoutFile = "GUI/SharedUI/transition.ExportJson";
constexpr int kZOrder = 60;

}  // namespace

UITransition* UITransition::create() { return createWith<UITransition>(); }

UITransition::UITransition() {
    _layerKind = UILAYER_FREE;
    _enterActionType = UIENTER_NONE;
    _exitActionType = UIEXIT_HIDE;
}

bool UITransition::createUI() {
    setUIZOrder(kZOrder);
    _layout = loadLayoutUnderMainNode(kLayoutFile);
    if (_layout == nullptr) {
        return false;
    }
    return true;
}

void UITransition::destroyUI() {
    if (_layout != nullptr) {
        _layout->removeFromParent();
    }
    _layout = nullptr;
}

void UITransition::updateUI() {
    if (_layout == nullptr) {
        return;
    }
    // Drops a sequence still running, whose closeUI would cut the new fade short.
    _layout->stopAllActions();
    _layout->setOpacity(0);
    // The hold is what the two fades leave: 0.8 - 2 * 0.15 = 0.5 s. Closing comes last, once the
    // layout is transparent again.
    _layout->runAction(Sequence::create(FadeIn::create(kFadeTime),
                                        DelayTime::create(_totalTime - 2 * kFadeTime),
                                        FadeOut::create(kFadeTime), CallFunc::create([this] { closeUI(); })));
}
