#pragma once

#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class Text;
class Widget;
}  // namespace ui
}  // namespace engine

// The offer of one coin product when a spin cannot be paid (UI tag 18): the shop's second
// product, with its event coins while the third product's event runs.
class UIOutOfCoin : public UIBasicUnit {
public:
    static constexpr const char* kLayoutFile = "GUI/SharedUI/OutOfCoins.ExportJson";

    static UIOutOfCoin* create();
    UIOutOfCoin();

    bool createUI() override;
    void destroyUI() override;
    void updateUI() override;

    void onTouchBuyNowButton();
    void onTouchMoreButton();
    void onTouchExitButton();

    engine::ui::Widget* getRoot() const { return _root; }

private:
    engine::ui::Widget* _root = nullptr;
    engine::ui::Text* _greeting = nullptr;
    engine::ui::Text* _text02 = nullptr;
    engine::ui::Text* _coins = nullptr;
    engine::ui::Text* _price = nullptr;
};
