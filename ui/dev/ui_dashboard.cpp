/*
 * Builds a log and status panel from a layout file and keeps its widgets current. createUI looks
 * the widgets up by name, wires their touch handlers and replays the stored log; Update then polls
 * the engine for the texture report and the frame time. printLog appends to _logLines whether or
 * not the panel exists, and pushLogText turns a line into a list item. destroyUI drops the widgets
 * but keeps _logLines, so the next createUI shows the same log again.
 */
#include "ui/dev/ui_dashboard.h"

#include <cstdio>
#include <functional>

#include "core/platform/platform_proxy.h"
#include "core/player/player.h"
#include "engine/renderer/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/ui/check_box.h"
#include "engine/ui/list_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helper.h"
#include "ui/framework/pop_banner_links.h"

using namespace engine;

namespace {

constexpr const char* kLayoutFile = "GUI/UIDashboard/UIDashboard.ExportJson";
// Where the shown part of the texture cache's text begins; Update cuts off what stands before it.
constexpr const char* kReportHeader = "TextureCache dumpDebugInfo:";
constexpr float kLogFontSize = 32.0f;
constexpr float kLogWrapWidth = 1260.0f;

// Null both when no widget has that name and when it is not a Text, so one check by the caller
// covers both.
ui::Text* textOf(ui::Widget* root, const char* name) {
    return dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(root, name));
}

// A button of the panel: an area whose "Label" child reads `caption`; it acts on release.
void bindArea(ui::Widget* root, const char* name, const char* caption, std::function<void()> action) {
    ui::Widget* area = ui::Helper::seekWidgetByName(root, name);
    if (area == nullptr) {
        return;
    }
    if (ui::Text* label = textOf(area, "Label")) {
        label->setString(caption);
    }
    area->setTouchEnabled(true);
    // The action is captured by value because the touch comes long after bindArea has returned.
    area->addTouchEventListener([action](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) {
            action();
        }
    });
}

}  // namespace

UIDashBoard* UIDashBoard::create() { return createWith<UIDashBoard>(); }

UIDashBoard::UIDashBoard() {
    _layerKind = UILAYER_FREE;
    _enterActionType = UIENTER_NONE;
    _exitActionType = UIEXIT_HIDE;
    _keepCached = true;
}

void UIDashBoard::printLog(const std::string& text) {
    const GlobalTime& clock = Player::getInstance()->_gameTime;
    char stamp[32];
    // Each field is padded to two digits, and the cast drops a fraction of the second: 7.9 prints
    // as 07. Anything longer than the buffer is cut, still with its end mark.
    std::snprintf(stamp, sizeof(stamp), "%.2d:%.2d:%.2d  ", clock.hour, clock.minute, static_cast<int>(clock.second));
    std::string line = stamp + text;
    // Stored first and shown second: with no panel built the line waits here for createUI to
    // replay it.
    _logLines.push_back(line);
    if (_logView != nullptr) {
        pushLogText(line);
    }
}

bool UIDashBoard::createUI() {
    _layout = loadLayoutUnderMainNode(kLayoutFile);
    if (_layout == nullptr) {
        return false;
    }
    setUIZOrder(kZOrder);
    // A layout without one of these two labels leaves its pointer null, and Update then skips that
    // value.
    _textureReport = textOf(_layout, "Label_1");
    _frameTime = textOf(_layout, "Label_2");
    _logView = dynamic_cast<ui::ListView*>(ui::Helper::seekWidgetByName(_layout, "LogView"));
    bindArea(_layout, "CloseArea", "CLOSE", [this] { onTouchClose(); });
    bindArea(_layout, "ClearArea", "CLEAR LOG", [this] { onTouchClear(); });
    bindArea(_layout, "PopBanner", "PopBanner", [this] { onTouchPopBanner(); });
    _fpsSwitch = dynamic_cast<ui::CheckBox*>(ui::Helper::seekWidgetByName(_layout, "chk_switch_fps"));
    if (_fpsSwitch != nullptr) {
        _fpsSwitch->setSelected(true);
        _fpsSwitch->setTouchEnabled(true);
        _fpsSwitch->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::ENDED) {
                onTouchFps();
            }
        });
    }
    if (ui::Text* caption = textOf(_layout, "lab_switch_fps")) {
        caption->setString("show fps");
    }
    // Lines logged before this build, or kept from an earlier one, go in oldest first, the same
    // order printLog gives later ones.
    for (const std::string& line : _logLines) {
        pushLogText(line);
    }
    return true;
}

void UIDashBoard::destroyUI() {
    if (_layout != nullptr) {
        _layout->removeFromParent();
    }
    // These all point into the layout just removed. Null makes Update skip its labels and printLog
    // only store its line until the next createUI.
    _layout = nullptr;
    _textureReport = nullptr;
    _frameTime = nullptr;
    _logView = nullptr;
    _fpsSwitch = nullptr;
}

void UIDashBoard::Update(float) {
    if (_textureReport != nullptr) {
        const std::string report = TextureCache::getInstance()->getCachedTextureInfo();
        const std::size_t header = report.find(kReportHeader);
        // A report without the header is shown as empty text rather than uncut.
        const std::string shown = header == std::string::npos ? std::string() : report.substr(header);
        // The label is set only when its text differs, so an unchanged report does not rebuild it
        // on every call.
        if (shown != _textureReport->getString()) {
            _textureReport->setString(shown);
        }
    }
    if (_frameTime != nullptr) {
        char text[64];
        // Six decimals: a frame of one sixtieth of a second reads "SecondsPerFrame:0.016667".
        std::snprintf(text, sizeof(text), "SecondsPerFrame:%f", Director::getInstance()->getSecondsPerFrame());
        if (_frameTime->getString() != text) {
            _frameTime->setString(text);
        }
    }
}

void UIDashBoard::pushLogText(const std::string& line) {
    ui::Text* text = ui::Text::create(line, "Arial", kLogFontSize);
    text->setTextColor(Color4B(0, 0, 0, 255));
    text->setTextAreaSize(Size(kLogWrapWidth, 0.0f));
    text->setTouchEnabled(true);
    // The listener belongs to the text it captures, so a plain pointer is enough; a counted
    // reference here would keep the text alive through itself.
    text->addTouchEventListener([text](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) {
            PlatformProxy::getInstance()->copyToClipboard(text->getString());
        }
    });
    // Must be read before the push, as the growth is the difference between the two heights. If
    // the container goes from 900 to 940, growth is 40 and a position of -100 becomes -140; with
    // no growth the position stays.
    const float before = _logView->getInnerContainerSize().height;
    _logView->pushBackCustomItem(text);
    // The view has laid out again: the lines in view stay where they were.
    const float growth = _logView->getInnerContainerSize().height - before;
    const Vec2 position = _logView->getInnerContainerPosition();
    _logView->setInnerContainerPosition(Vec2(position.x, position.y - growth));
}

void UIDashBoard::onTouchClose() { closeUI(); }

// Both copies are emptied: lines left in _logLines would come back with the next createUI.
void UIDashBoard::onTouchClear() {
    if (_logView != nullptr) {
        _logView->removeAllItems();
    }
    _logLines.clear();
}

void UIDashBoard::onTouchFps() {
    if (_fpsSwitch != nullptr) {
        Director::getInstance()->setDisplayStats(_fpsSwitch->isSelected());
    }
}

void UIDashBoard::onTouchPopBanner() {
    closeUI();
    openAllPopBanners();
}
