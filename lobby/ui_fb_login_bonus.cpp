#include "lobby/ui_fb_login_bonus.h"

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

void setText(ui::Widget* root, const char* name, int stringId) {
    if (auto* text = seek<ui::TextBMFont>(root, name)) {
        text->setString(safeGetStringData(stringId));
    } else if (auto* plain = seek<ui::Text>(root, name)) {
        plain->setString(safeGetStringData(stringId));
    }
}

}  // namespace

UIFBLoginBonus* UIFBLoginBonus::create() { return createWith<UIFBLoginBonus>(); }

UIFBLoginBonus::UIFBLoginBonus() {
    _layerKind = UILAYER_POPUP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_FADE;
}

bool UIFBLoginBonus::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        return false;
    }
    _root->setVisible(true);
    _root->setTouchEnabled(true);
    setText(_root, "bmf_enjoy", 663);
    setText(_root, "bmf_money", 664);
    setText(_root, "bmf_bonus", 665);
    setText(_root, "txt_cn", 666);
    _collect = seek(_root, "btn_collect");
    if (_collect != nullptr) {
        _collect->setTouchEnabled(true);
        _collect->addClickEventListener([this](Ref*) { touchCollectBtn(); });
    }
    UIPopBanner::bindWindowLayer(seek(_root, "mask"), _collect, 0, [this] { touchCollectBtn(); });
    ui::ActionManagerEx* timelines = ui::ActionManagerEx::getInstance();
    if (ui::ActionObject* action = timelines->getActionByName(kLayoutFile, "FBLoginBonus")) {
        action->updateToFrameByTime(0);
        action->play();
    }
    return true;
}

void UIFBLoginBonus::touchCollectBtn() {
    if (_reward.isPending()) {
        return;
    }
    // Already received (the flag came with a sync): nothing to claim, and there is no exit button.
    if (!_reward.claim(kClickEvent)) {
        closeUI();
    }
}

void UIFBLoginBonus::onDispatchResponse(const std::string& command, const std::string& body) {
    if (std::atoi(command.c_str()) == kClickEventReply) {
        _reward.onReply(body, *this, _collect);
    }
}
