#pragma once

#include <functional>
#include <vector>

#include "slot/ui_reel_base.h"

class LoopScrollInBound;
namespace engine {
class ActionInterval;
class FiniteTimeAction;
}

enum EReelSpinStyle {
    // One-shot spin of a set distance, no parts.
    spinStyle_Normal_1 = 0,
    // Begin part, then at once the end part: every wrap of the end shows the result.
    spinStyle_Normal_5 = 1,
    // Rounds of the given length until stopped; the end brings the result.
    spinStyle_Infinite_1 = 2,
    // As 1 with a slow end.
    spinStyle_Infinite_2 = 3,
    // As 1 with a fast, long end.
    spinStyle_Infinite_3 = 4,
    // The machines' endless spin with anticipation rounds and the owner's callbacks.
    spinStyle_Infinite_4 = 5,
};

// One spinning column: its nodes scroll through the band and take a new symbol at every wrap, a
// random one while spinning and the result once stopping. Distances are in pixels, rounds in band
// heights; negative spins downwards.
class UIReel : public UIReelBase {
public:
    using SpinParts = ReelSpinParts<int>;
    using SpinPart = SpinParts::Part;

    // Style-5 timing, shared by all reels; the machines read st4_secPerRound.
    static inline float st4_secPerRound = 0.2f;
    static inline float st4_secPerRound_Expect = 0.2f;
    static inline float st4_endT1 = 0.2f;
    static inline float st4_endT2 = 0.1f;
    static inline int st4_endDist1 = 10;
    static inline int st4_endDist2 = 10;
    static inline float st4_triggerStopSound = 0.1f;
    // A pull-back that the style-5 begin part does not run.
    static inline float st4_beginT1 = 0.3f;
    static inline int st4_beginDist = 20;

    // Spec indexes never used for the random fill.
    std::vector<int> excludedSpecs;
    SpinParts spinParts;

    // Null, logged, when the list is empty or a symbol cannot be drawn.
    static UIReel* createWithReelView(const engine::Size& view, int rows, const std::vector<SymbolSpec>& specs,
                                      const engine::Size& cellSize);

    // Style 5 reads only the sign of `rounds`; style 2 takes `duration` per round, style 1 as the
    // length of its end. Does nothing (logged) while the reel is scrolling.
    void spin(float duration, int rounds, EReelSpinStyle style);
    void spinByDistance(float duration, int distance, EReelSpinStyle style);
    // Installs the parts of styles 2, 3 and 4 without spinning.
    void setSpinStyle(EReelSpinStyle style);

    // While node 0 has any action running.
    bool isScrolling() const override;

    int getRandomSymbolIndex() const override;
    // The update of every scroll: a node that wraps takes its result (state 0, or state 1 in the
    // last round) or a random symbol.
    void onLoopActionUpdateCB(LoopScrollInBound* action, bool inLastRound, bool wrapped);

protected:
    UISymbolBase* createSymbolWithSpce(const SymbolSpec& spec) override;

private:
    void installParts(EReelSpinStyle style);
    void runOneShot(float duration, int distance);

    void spinStylePart_BounceIn(float duration, int distance);
    void spinStylePart_NormalLoop(float duration, int distance);
    void spinStylePart_BounceOut(float duration, int distance);
    void spinStylePart_SlowBounceOut(float duration, int distance);
    void spinStylePart_FastBounceOut(float duration, int distance);
    // The settle shared by the slow and fast ends after their main scroll.
    void runSettleEnd(engine::ActionInterval* (UIReel::*mainScroll)(float, int), float duration, int distance);
    engine::ActionInterval* slowEndScroll(float duration, int distance);
    engine::ActionInterval* fastEndScroll(float duration, int distance);

    void spinStylePart_Infinite_4_Begin(float duration, int distance);
    void spinStylePart_Infinite_4_Middle(float duration, int distance);
    void spinStylePart_Infinite_4_MiddleExpect(float duration, int distance);
    void spinStylePart_Infinite_4_End(float duration, int distance);
    void spinStylePart_Infinite_4_EndSuddendly(float duration, int distance);

    LoopScrollInBound* scroll(float duration, int distance);
    engine::ActionInterval* easedScroll(float duration, int distance);
    engine::FiniteTimeAction* blur(UISymbolBase* node, bool on);
    float bandHeight() const { return bandRect.size.height; }
};
