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

// The one-button dialog. Callers assign `callback` (or leave it empty), open the window, then set
// the texts.
//
// The button closes the window and then runs the callback once: the callback belongs to the
// dialog it was assigned for, so it is forgotten when that dialog closes, however it closes. A
// later dialog opened without a callback only closes; a callback may assign a new one and open
// the window again.
class UIMessageWindow : public UIBasicUnit {
public:
    static UIMessageWindow* create();
    UIMessageWindow();

    // Effective only once the layout exists: open the window first.
    void setTitleText(const std::string& text);
    void setContentText(const std::string& text);

    bool createUI() override;
    void destroyUI() override;
    void notifyCloseUI() override;
    bool waitsForPlayer() const override { return true; }

    std::function<void()> callback;

private:
    void onButton();

    engine::ui::Widget* _layout = nullptr;
    engine::ui::Text* _content = nullptr;
    engine::ui::Text* _title = nullptr;
};
