#pragma once

#include <deque>
#include <string>

#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class ActionObject;
class Text;
class Widget;
}  // namespace ui
}  // namespace engine

// The toast: short texts shown one after another, each for the length of the layout's timeline,
// over everything else and without taking touches. The toast closes when the last one is done.
// Texts still waiting when the unit is deleted are lost.
class UIShortMessage : public UIBasicUnit {
public:
    static UIShortMessage* create();
    UIShortMessage();

    // Queues the text; a toast that is not showing opens and shows the next text at once.
    void pushMessage(const std::string& text);
    // Drops every waiting text; the one showing finishes.
    void clearMessage();
    // Shows the next waiting text, or closes the toast when there is none.
    void ShowMessage();

    std::size_t getWaitingCount() const { return _messages.size(); }

    bool createUI() override;
    void destroyUI() override;
    void notifyCloseUI() override;
    bool isDialogOrNotice() const override { return true; }
    // The toast just appears.
    void playEnterUIAction() override {}

    // The tag of the wait between texts on the layout.
    static constexpr int kNextMessageActionTag = 0x1701;

private:
    engine::ui::Widget* _layout = nullptr;
    engine::ui::Text* _label = nullptr;
    engine::ui::ActionObject* _timeline = nullptr;
    std::deque<std::string> _messages;
};
