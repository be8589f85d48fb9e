/*
 * Builds a popup with two buttons from its layout file and hands the chosen answer to a callback.
 * createUI finds the text and the buttons by name, and both buttons end in onAnswer.
 */
#include "ui/framework/ui_confirm_window.h"

#include "engine/ui/layout_reader.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helper.h"

using namespace engine;

namespace {

constexpr const char* kLayoutFile = "GUI/SharedUI/Message3_YesOrNo.ExportJson";
constexpr int kNoClickSound = 5;

}  // namespace

UIConfirmWindow* UIConfirmWindow::create() { return createWith<UIConfirmWindow>(); }

UIConfirmWindow::UIConfirmWindow() {
    _layerKind = UILAYER_POPUP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_HIDE;
}

bool UIConfirmWindow::createUI() {
    _layout = loadLayoutUnderMainNode(kLayoutFile);
    if (_layout == nullptr) {
        return false;
    }
    _layout->setTouchEnabled(false);
    _content = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(_layout, "content"));
    // Stands in until the caller sets the question. If the layout has no text named "content",
    // _content is null and this call does nothing.
    setContentText("oops!!");
    if (ui::Widget* yes = ui::Helper::seekWidgetByName(_layout, "Button_yes")) {
        yes->addClickEventListener([this](Ref*) { onAnswer(true); });
    }
    if (ui::Widget* no = ui::Helper::seekWidgetByName(_layout, "Button_no")) {
        no->setClickSoundID(kNoClickSound);
        no->addClickEventListener([this](Ref*) { onAnswer(false); });
    }
    return true;
}

void UIConfirmWindow::destroyUI() {
    if (_layout != nullptr) {
        _layout->removeFromParent();
    }
    // Both pointers lead into the removed layout. With _content null, a later setContentText does
    // nothing instead of reaching a dead widget.
    _layout = nullptr;
    _content = nullptr;
}

void UIConfirmWindow::setContentText(const std::string& text) {
    if (_content != nullptr) {
        _content->setString(text);
    }
}

void UIConfirmWindow::onAnswer(bool yes) {
    // A copy: the callback may replace itself while it runs.
    std::function<void(bool)> answer = callback;
    closeUI();
    if (answer) {
        answer(yes);
    }
}
