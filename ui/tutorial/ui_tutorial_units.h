#pragma once

#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class Widget;
}
}  // namespace engine

// A tutorial overlay: a hint text and a bouncing arrow over the screen, touches passing through.
class UITutorialBase : public UIBasicUnit {
public:
    bool createUI() override;
    void destroyUI() override {}
    void notifyCloseUI() override {}
    void updateUI() override {}

    engine::ui::Widget* getLayout() const { return _layout; }

    static constexpr int kTutorialZOrder = 50;

protected:
    UITutorialBase(const char* layoutFile, int hintStringId);
    // After the layout is built; unit 35 sits at the bottom of the visible area.
    virtual void placeLayout() {}

    engine::ui::Widget* _layout = nullptr;

private:
    const char* _layoutFile;
    int _hintStringId;
};

class UITutorial_01_Lobby : public UITutorialBase {
public:
    static UITutorial_01_Lobby* create();
    UITutorial_01_Lobby();
};

class UITutorial_02_SlotPirate : public UITutorialBase {
public:
    static UITutorial_02_SlotPirate* create();
    UITutorial_02_SlotPirate();

protected:
    void placeLayout() override;
};
