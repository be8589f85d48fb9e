#pragma once

#include <functional>
#include <string>

#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class Text;
class Widget;
}  // namespace ui
}  // namespace engine

// The yes/no dialog. Callers assign `callback`, open the window, then set the question. Either
// button closes the window first and then runs the callback with the answer (true for yes), so
// the callback may open the window again. The callback stays assigned until replaced.
class UIConfirmWindow : public UIBasicUnit {
public:
    static UIConfirmWindow* create();
    UIConfirmWindow();

    // Effective only once the layout exists: open the window first.
    void setContentText(const std::string& text);

    bool createUI() override;
    void destroyUI() override;
    bool waitsForPlayer() const override { return true; }

    std::function<void(bool)> callback;

private:
    void onAnswer(bool yes);

    engine::ui::Widget* _layout = nullptr;
    engine::ui::Text* _content = nullptr;
};
