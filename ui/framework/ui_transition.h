#pragma once

#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class Widget;
}
}  // namespace engine

// Covers a change of screen: each opening fades the layout in over 0.15 s, holds it, fades it out
// over 0.15 s and closes, `_totalTime` (0.8 s) in all. Opening it again while it plays changes
// nothing.
class UITransition : public UIBasicUnit {
public:
    static UITransition* create();
    UITransition();

    bool createUI() override;
    void destroyUI() override;
    void updateUI() override;

    engine::ui::Widget* getLayout() const { return _layout; }

    static constexpr float kFadeTime = 0.15f;

private:
    engine::ui::Widget* _layout = nullptr;
    float _totalTime = 0.8f;
};
