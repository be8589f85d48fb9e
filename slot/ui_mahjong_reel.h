#pragma once

#include <functional>
#include <vector>

#include "slot/ui_reel_base.h"

class CustomSpAnim;
class UISymbolMahjong;
namespace engine {
class FiniteTimeAction;
}

// The Mahjong machine's column of tiles: they stay in place and flip, their skeletons replaying
// "in" and "out" at a changing time scale; a random symbol at every round, the result at the end.
// Driven like UIReel; of the owner callbacks only onEnterEndCB (once per stop) and onStopCB come.
class UIMahjongReel : public UIReelBase {
public:
    // In the class: the scrolling reel's styles share these names.
    enum EMahjongReelSpinStyle {
        // Tiles flip in, loop, then flip out on their results.
        spinStyle_Infinite_1 = 0,
    };

    using SpinParts = ReelSpinParts<float>;
    using SpinPart = SpinParts::Part;

    // True from spin until just after onStopCB.
    bool scrolling = false;
    SpinParts spinParts;

    static UIMahjongReel* createWithReelView(const engine::Size& view, int rows,
                                             const std::vector<SymbolSpec>& specs, const engine::Size& cellSize);

    // The duration is passed along unused; the speed sets the time scales. Does nothing (logged)
    // while the reel is scrolling.
    void spin(float duration, float speed, EMahjongReelSpinStyle style);
    void setSpinStyle(EMahjongReelSpinStyle) {}
    bool isScrolling() const override { return scrolling; }

    // Final: the tile takes its result (when valid); otherwise a random symbol.
    void onLoopActionUpdateCB(UISymbolBase* tile, bool final);

protected:
    UISymbolBase* createSymbolWithSpce(const SymbolSpec& spec) override;

private:
    void spinStylePart_In(float duration, float speed);
    void spinStylePart_Loop(float duration, float speed);
    void spinStylePart_Out(float duration, float speed);

    static CustomSpAnim* skeletonOf(UISymbolBase* tile);
    static void playFlip(CustomSpAnim* anim, bool withOut);
    engine::FiniteTimeAction* timeScale(UISymbolBase* tile, float scale);
    // No tile can flip: report the stop without animating, rather than never ending.
    void finishWithoutTiles();
};
