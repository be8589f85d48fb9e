#pragma once

#include <string>

#include "engine/base/types.h"
#include "ui/framework/ui_basic_unit.h"

class CustomSpAnim;

namespace engine {
class Sprite;
namespace ui {
class ActionObject;
class Widget;
}  // namespace ui
}  // namespace engine

// Five of a kind: the symbol's picture fades in and bounces up, then its skeleton (when it has one)
// takes the picture's place and plays "win" while a particle runs once round it. Closes on OK, or
// by itself after `autoCloseDelay` (auto-spin).
//
// Machines fill it through queueFiveOfAKind() (slot/win_presentations.h).
class UIFiveOfAKind : public UIBasicUnit {
public:
    static UIFiveOfAKind* create();
    UIFiveOfAKind();

    void destroyUI() override;
    void notifyOpenUI() override;
    void notifyCloseUI() override;
    void updateUI() override;
    bool createUI() override;
    void playEnterUIAction() override;

    // The machine's folder (a "/" is added when it has none), the symbol, the size its skeleton
    // gets, and whether the skeleton replaces the picture.
    void setShowSymbol(const std::string& folder, int symbolId, const engine::Size& size, bool playAnimation);
    // Opens at once showing the symbol.
    bool openUIWithSymbolID(const std::string& folder, int symbolId, const engine::Size& size);
    using UIBasicUnit::openUI;

    engine::Sprite* getSymbolPicture() const { return _picture; }
    CustomSpAnim* getSymbolAnimation() const { return _animation; }

    std::string resourceFolder;
    int showSymbolId = 0;  // below 1 shows nothing
    engine::Size showSymbolSize;
    bool playSymbolAnimation = true;
    float autoCloseDelay = 0.0f;
    int closeActionTag = 1;

    static constexpr const char* kLayoutFile = "GUI/UI5OfAKind/UI5OfAKind.ExportJson";
    static constexpr int kSoundEffect = 8;

private:
    void onTouchOK();
    void showSymbol(const std::string& folder, int symbolId, const engine::Size& size);
    void playSkeleton(const std::string& folder, int symbolId, const engine::Size& size);

    unsigned int effectPlayId = 0;
    engine::ui::Widget* _root = nullptr;
    engine::ui::Widget* _placeholder = nullptr;
    engine::ui::ActionObject* _enterAnim = nullptr;
    engine::ui::ActionObject* _loopAnim = nullptr;
    engine::Sprite* _picture = nullptr;
    CustomSpAnim* _animation = nullptr;
};
