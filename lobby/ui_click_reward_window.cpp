/*
 * Shows a bonus pop-up described entirely by a ClickRewardLook and sends its one claim. createUI
 * loads the layout, fills the texts and routes both the button and the touch layer to claim(). The
 * claim then waits in _reward until onDispatchResponse hands it the matching reply, along with the
 * button.
 */
#include "lobby/ui_click_reward_window.h"

#include <cstdlib>

#include "core/tables/string_table.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/timeline.h"
#include "lobby/ui_pop_banner.h"
#include "ui/framework/widget_helpers.h"

using namespace engine;
using widgets::seek;

namespace {

constexpr int kClickEventReply = 46;

// Tries a bitmap-font text first, then a plain one; a name that matches neither is skipped.
void setText(ui::Widget* root, const char* name, int stringId) {
    if (auto* text = seek<ui::TextBMFont>(root, name)) {
        text->setString(safeGetStringData(stringId));
    } else if (auto* plain = seek<ui::Text>(root, name)) {
        plain->setString(safeGetStringData(stringId));
    }
}

}  // namespace

// The look keeps raw char pointers, so the strings passed in must outlive the window, as literals
// do.
UIClickRewardWindow::UIClickRewardWindow(ClickRewardLook look) : _look(std::move(look)) {
    _layerKind = UILAYER_POPUP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_HIDE;
}

bool UIClickRewardWindow::createUI() {
    _root = loadLayoutUnderMainNode(_look.layout);
    if (_root == nullptr) {
        return false;
    }
    _root->setVisible(true);
    _root->setTouchEnabled(true);
    for (const auto& [name, stringId] : _look.texts) {
        setText(_root, name, stringId);
    }
    _button = seek(_root, _look.button);
    if (_button != nullptr) {
        _button->setTouchEnabled(true);
        _button->addClickEventListener([this](Ref*) { claim(); });
    }
    UIPopBanner::bindWindowLayer(seek(_root, _look.touchLayer), _button, 0, [this] { claim(); });
    ui::ActionManagerEx* timelines = ui::ActionManagerEx::getInstance();
    for (const char* name : _look.timelines) {
        if (ui::ActionObject* action = timelines->getActionByName(_look.layout, name)) {
            // Puts the widgets in their starting pose before the first animated frame.
            action->updateToFrameByTime(0);
            action->play();
        }
    }
    return true;
}

void UIClickRewardWindow::claim() {
    if (_reward.isPending()) {
        return;
    }
    // Already received (the flag came with a sync): nothing to claim, and nothing else closes it.
    if (!_reward.claim(_look.clickEvent)) {
        closeUI();
    }
}

void UIClickRewardWindow::onDispatchResponse(const std::string& command, const std::string& body) {
    // A command that is not a number parses as 0 and is ignored.
    if (std::atoi(command.c_str()) == kClickEventReply) {
        _reward.onReply(body, *this, _button);
    }
}
