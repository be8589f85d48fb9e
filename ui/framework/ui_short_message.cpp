#include "ui/framework/ui_short_message.h"

#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/text.h"
#include "engine/ui/timeline.h"
#include "engine/ui/ui_helper.h"

using namespace engine;

namespace {

constexpr const char* kLayoutFile = "GUI/SharedUI/Message.ExportJson";
constexpr const char* kTimeline = "Animation01";
constexpr int kZOrder = 60;

}  // namespace

UIShortMessage* UIShortMessage::create() { return createWith<UIShortMessage>(); }

UIShortMessage::UIShortMessage() {
    _layerKind = UILAYER_FREE;
    _enterActionType = UIENTER_NONE;
    _exitActionType = UIEXIT_HIDE;
}

bool UIShortMessage::createUI() {
    _layout = loadLayoutUnderMainNode(kLayoutFile);
    if (_layout == nullptr) {
        return false;
    }
    _layout->setTouchEnabled(false);
    setUIZOrder(kZOrder);
    _label = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(_layout, "Label_6"));
    // Fetched now: the next read of the same file binds the registry to that instance.
    _timeline = ui::ActionManagerEx::getInstance()->getActionByName(kLayoutFile, kTimeline);
    return true;
}

void UIShortMessage::destroyUI() {
    if (_layout != nullptr) {
        _layout->removeFromParent();
    }
    _layout = nullptr;
    _label = nullptr;
    _timeline = nullptr;
}

void UIShortMessage::pushMessage(const std::string& text) {
    _messages.push_back(text);
    if (isOpen()) {
        return;
    }
    if (openUI()) {
        ShowMessage();
    }
}

void UIShortMessage::clearMessage() { _messages.clear(); }

void UIShortMessage::ShowMessage() {
    if (_layout == nullptr) {
        return;
    }
    // One wait at a time, also when a closed toast is opened again before its wait ran out.
    _layout->stopActionByTag(kNextMessageActionTag);
    if (_messages.empty()) {
        closeUI();
        return;
    }
    float showTime = 0.0f;
    if (_timeline != nullptr) {
        _timeline->play();
        showTime = _timeline->getTotalTime();
    }
    if (_label != nullptr) {
        _label->setString(_messages.front());
    }
    _messages.pop_front();
    Action* next = Sequence::create(DelayTime::create(showTime), CallFunc::create([this] { ShowMessage(); }));
    next->setTag(kNextMessageActionTag);
    _layout->runAction(next);
}

void UIShortMessage::notifyCloseUI() {
    // Closed from outside while a text shows: the waiting texts stay for the next opening.
    if (_layout != nullptr) {
        _layout->stopActionByTag(kNextMessageActionTag);
    }
}
