/*
 * Runs a dialog with a title, a text and one button. createUI finds the widgets by name, the
 * setters write to those that were found, and onButton closes the window before it runs the
 * caller's callback.
 */
#include "ui/framework/ui_message_window.h"

#include "engine/ui/layout_reader.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helper.h"

using namespace engine;

namespace {

constexpr const char* kLayoutFile = "GUI/SharedUI/Message2.ExportJson";
constexpr float kContentWidth = 600.0f;

}  // namespace

UIMessageWindow* UIMessageWindow::create() { return createWith<UIMessageWindow>(); }

UIMessageWindow::UIMessageWindow() {
    _layerKind = UILAYER_POPUP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_HIDE;
}

bool UIMessageWindow::createUI() {
    _layout = loadLayoutUnderMainNode(kLayoutFile);
    if (_layout == nullptr) {
        return false;
    }
    _layout->setTouchEnabled(false);
    // A widget that is missing or of another type gives null, and setContentText then does
    // nothing.
    _content = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(_layout, "text01"));
    if (_content != nullptr) {
        // The fixed width makes long text wrap; a height of 0 leaves the number of lines open.
        _content->setTextAreaSize(Size(kContentWidth, 0.0f));
    }
    _title = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(_layout, "title"));
    if (ui::Widget* button = ui::Helper::seekWidgetByName(_layout, "Button_1")) {
        button->addClickEventListener([this](Ref*) { onButton(); });
    }
    return true;
}

void UIMessageWindow::destroyUI() {
    if (_layout != nullptr) {
        _layout->removeFromParent();
    }
    _layout = nullptr;
    _content = nullptr;
    _title = nullptr;
}

void UIMessageWindow::setTitleText(const std::string& text) {
    if (_title != nullptr) {
        _title->setString(text);
    }
}

void UIMessageWindow::setContentText(const std::string& text) {
    if (_content != nullptr) {
        _content->setString(text);
    }
}

// Also covers closes that do not come from the button, so a stale callback cannot run for a later
// dialog.
void UIMessageWindow::notifyCloseUI() { callback = nullptr; }

void UIMessageWindow::onButton() {
    // Taken before the close forgets it; run from a copy, so it may assign the next one.
    std::function<void()> action = std::move(callback);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    callback = nullptr;
    // Closes before the action runs: in the other order, a window reopened by the action would be
    // closed again and lose its new callback.
    closeUI();
    if (action) {
        action();
    }
}
