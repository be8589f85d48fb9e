#pragma once

#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class Widget;
}
}  // namespace engine

// The loading overlay, over everything else; its timeline runs from the first opening on. Tag 21
// and tag 22 (the request queue's) are separate instances with layouts of their own.
class UILoading : public UIBasicUnit {
public:
    static UILoading* create();
    UILoading();

    bool createUI() override;
    void destroyUI() override;
    // Never over a window that waits for a tap: it would swallow the tap.
    bool isOpenUIEnable() override;

    engine::ui::Widget* getLayout() const { return _layout; }

private:
    engine::ui::Widget* _layout = nullptr;
};
