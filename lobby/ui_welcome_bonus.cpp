#include "lobby/ui_welcome_bonus.h"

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

UIWelcomeBonus* UIWelcomeBonus::create() { return createWith<UIWelcomeBonus>(); }

UIWelcomeBonus::UIWelcomeBonus() {
    _layerKind = UILAYER_POPUP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_HIDE;
}

bool UIWelcomeBonus::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        return false;
    }
    _root->setVisible(true);
    _root->setTouchEnabled(true);
    setText(_root, "bmf_welcome", 656);
    setText(_root, "text_1", 657);
    setText(_root, "text_2", 660);
    setText(_root, "bmf_money", 658);
    setText(_root, "bmf_free_coins", 659);
    _playNow = seek(_root, "btn_playnow");
    if (_playNow != nullptr) {
        _playNow->setTouchEnabled(true);
        _playNow->addClickEventListener([this](Ref*) { touchPlayNow(); });
    }
    UIPopBanner::bindWindowLayer(seek(_root, "layout_touchlistener"), _playNow, 0, [this] { touchPlayNow(); });
    ui::ActionManagerEx* timelines = ui::ActionManagerEx::getInstance();
    for (const char* name : {"btn", "blingbling"}) {
        if (ui::ActionObject* action = timelines->getActionByName(kLayoutFile, name)) {
            action->updateToFrameByTime(0);
            action->play();
        }
    }
    return true;
}

void UIWelcomeBonus::touchPlayNow() {
    if (_reward.isPending()) {
        return;
    }
    // Already received (the flag came with a sync): nothing to claim, and the back key cannot close it.
    if (!_reward.claim(kClickEvent)) {
        closeUI();
    }
}

void UIWelcomeBonus::onDispatchResponse(const std::string& command, const std::string& body) {
    if (std::atoi(command.c_str()) == kClickEventReply) {
        _reward.onReply(body, *this, _playNow);
    }
}
