#pragma once

#include <functional>
#include <string>

#include "engine/ui/ui_helper.h"
#include "engine/ui/widget.h"

// What every unit does with the widgets of its layout: find one by name, make one act on the end
// of a touch.
namespace widgets {

// The descendant of `root` with that name, as T; null when there is none or it is another kind.
template <class T = engine::ui::Widget>
T* seek(engine::Node* root, const std::string& name) {
    return root == nullptr ? nullptr : dynamic_cast<T*>(engine::ui::Helper::seekWidgetByName(root, name));
}

// Turns the widget's touch on and runs `action` when a touch ends on it, after the click sound.
inline void onRelease(engine::ui::Widget* widget, int clickSound, std::function<void()> action) {
    if (widget == nullptr) {
        return;
    }
    widget->setTouchEnabled(true);
    widget->setClickSoundID(clickSound);
    widget->addClickEventListener([action = std::move(action)](engine::Ref*) { action(); });
}

// Shows or hides a widget the layout may lack.
inline void show(engine::Node* node, bool visible) {
    if (node != nullptr) {
        node->setVisible(visible);
    }
}

// Makes a widget the layout may lack take touches and look lit, or neither.
inline void setActive(engine::ui::Widget* widget, bool active) {
    if (widget != nullptr) {
        widget->setEnabled(active);
        widget->setBright(active);
    }
}

}  // namespace widgets
