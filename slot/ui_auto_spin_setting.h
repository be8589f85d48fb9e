#pragma once

#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class CheckBox;
class Text;
class Widget;
}  // namespace ui
}  // namespace engine
class UIDownList;

// The auto-spin settings pop-up: stop all reels at once, stop after a win of a chosen multiple of
// the bet, wait at bonus games and free-spin results, and that multiple. The choices live in the
// settings file (Player::setAutoSpinSetting); every machine reads them while auto-spin runs. OK
// saves and closes; the back key closes without saving.
class UIAutoSpinSetting : public UIBasicUnit {
public:
    static UIAutoSpinSetting* create();
    UIAutoSpinSetting();

    void destroyUI() override {}
    void notifyCloseUI() override {}
    void updateUI() override;
    bool createUI() override;

    // The list's selection, 1-based; rows outside the table are ignored.
    void selectTimes(int row);
    int getWinTimesChoice() const { return _winTimesChoice; }
    UIDownList* getDownList() const { return _downList; }

    static constexpr int kTimesChoices[6] = {5, 10, 20, 50, 100, 300};

private:
    void onTouchSelectTimes();
    void onTouchOK();

    int _winTimesChoice = kTimesChoices[0];
    engine::ui::Widget* _root = nullptr;
    engine::ui::CheckBox* _boxes[3] = {nullptr, nullptr, nullptr};
    engine::ui::Text* _times = nullptr;
    UIDownList* _downList = nullptr;
};
