/*
 * Spins a reel by flipping its skeleton tiles in place and swapping their symbols between flips. A
 * spin runs through three parts kept in spinParts: In speeds the tiles up, Loop repeats with
 * random symbols, and Out slows them down on the result. The parts are chained by the action
 * sequence of the first tile that has a skeleton, so each follows once per reel however many tiles
 * there are. spinState decides whether Loop repeats or moves on to Out, while scrolling blocks a
 * new spin until the stop has been reported.
 */
#include "slot/ui_mahjong_reel.h"

#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/base/log.h"
#include "ui/fx/custom_sp_anim.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::FiniteTimeAction;
using engine::Sequence;

UIMahjongReel* UIMahjongReel::createWithReelView(const engine::Size& view, int rows,
                                                 const std::vector<SymbolSpec>& specs, const engine::Size& cellSize) {
    return createReel<UIMahjongReel>(view, rows, specs, cellSize);
}

UISymbolBase* UIMahjongReel::createSymbolWithSpce(const SymbolSpec& spec) {
    UISymbolMahjong* tile = UISymbolMahjong::create(spec);
    if (tile) {
        tile->cacheSymbols(symbolSpecs);
    }
    return tile;
}

void UIMahjongReel::spin(float duration, float speed, EMahjongReelSpinStyle style) {
    if (scrolling) {
        engine::log("UIMahjongReel : reel %d is still scrolling; spin ignored", reelId);
        return;
    }
    // Fills the parts afresh for this style; any other style runs with whatever spinParts already
    // holds.
    if (style == spinStyle_Infinite_1) {
        spinParts = SpinParts();
        spinParts.begin = [this](float t, float v) { spinStylePart_In(t, v); };
        spinParts.end = [this](float t, float v) { spinStylePart_Out(t, v); };
        spinParts.loop = [this](float t, float v) { spinStylePart_Loop(t, v); };
    }
    scrolling = true;
    if (spinParts.begin) {
        // Called through a copy, so the running function stays alive even if spinParts is
        // reassigned meanwhile.
        SpinPart begin = spinParts.begin;
        begin(duration, speed);
    }
}

// With final set the tile takes its result symbol, or keeps the present one when its result index
// is out of range; otherwise it takes a random symbol.
void UIMahjongReel::onLoopActionUpdateCB(UISymbolBase* tile, bool final) {
    if (!tile) {
        return;
    }
    if (final) {
        if (isValidSpecIndex(tile->resultIndex)) {
            tile->changeSymbol(symbolSpecs[static_cast<std::size_t>(tile->resultIndex)], motionBlur);
        }
        return;
    }
    tile->changeSymbol(getRandomSymbolSpec(), motionBlur);
}

CustomSpAnim* UIMahjongReel::skeletonOf(UISymbolBase* tile) {
    return dynamic_cast<CustomSpAnim*>(tile->getSymbolMaterial());
}

// Returns the skeleton to its setup pose so nothing of the last symbol's motion remains, then
// plays "in" on track 0 and, if asked, queues "out" behind it.
void UIMahjongReel::playFlip(CustomSpAnim* anim, bool withOut) {
    anim->setToSetupPose();
    anim->setAnimation(0, "in", false);
    if (withOut) {
        anim->addAnimation(0, "out", false);
    }
}

FiniteTimeAction* UIMahjongReel::timeScale(UISymbolBase* tile, float scale) {
    // The tile's skeleton at the time of the call: a flip may have swapped it.
    return CallFunc::create([tile, scale]() {
        if (CustomSpAnim* anim = skeletonOf(tile)) {
            anim->setTimeScale(scale);
        }
    });
}

// Keeps the owner's callbacks coming in their usual order, enter end and then stop, when no tile
// can carry the sequence; otherwise the reel would stay scrolling for good.
void UIMahjongReel::finishWithoutTiles() {
    engine::log("UIMahjongReel : reel %d has no skeleton tile; stopping at once", reelId);
    spinState = Idle;
    runAction(Sequence::create(CallFunc::create([this]() { notifyEnterEnd(); }), CallFunc::create([this]() {
                                   engine::RefPtr<UIMahjongReel> keep(this);
                                   notifyStop();
                                   scrolling = false;
                               })));
}

// Raises the playback speed in three equal waits up to just under half of speed. At speed 4, half
// is 2 and each wait 0.17 s: the scale goes 0.3, 0.87, 1.43, and after 0.5 s Loop sets the full 4.
// Speed is a divisor here and must not be zero.
void UIMahjongReel::spinStylePart_In(float duration, float speed) {
    const float half = speed / 2.0f;
    const float step = 0.33333334f / half;
    bool first = true;
    for (UISymbolBase* tile : symbolNodes) {
        CustomSpAnim* anim = skeletonOf(tile);
        if (!anim) {
            continue;
        }
        playFlip(anim, false);
        anim->setTimeScale(0.3f);
        std::vector<FiniteTimeAction*> steps{DelayTime::create(step), timeScale(tile, 0.3f + (half - 0.3f) / 3.0f),
                                             DelayTime::create(step),
                                             timeScale(tile, 0.3f + 2.0f * (half - 0.3f) / 3.0f),
                                             DelayTime::create(step)};
        if (first) {
            steps.push_back(spinParts.call(&SpinParts::loop, duration, speed));
            first = false;
        }
        tile->runAction(Sequence::create(steps));
    }
    if (first) {
        finishWithoutTiles();
        return;
    }
    // Only Idle moves to Endless, so a stop requested earlier is not overwritten.
    if (spinState == Idle) {
        spinState = Endless;
    }
}

void UIMahjongReel::spinStylePart_Loop(float duration, float speed) {
    // Endless plays a round and then loops, StopRequested plays one more round and then ends, and
    // any other state goes to the end part at once. The state is read at the start of a round, so
    // a stop requested midway still gets a full round after the current one. At speed 4 a round
    // lasts 0.33 s.
    const bool round = spinState == Endless || spinState == StopRequested;
    SpinPart SpinParts::*next = spinState == Endless ? &SpinParts::loop : &SpinParts::end;
    bool first = true;
    for (UISymbolBase* tile : symbolNodes) {
        // The symbol changes before the skeleton is fetched, because the change may give the tile
        // a different one.
        onLoopActionUpdateCB(tile, false);
        CustomSpAnim* anim = skeletonOf(tile);
        if (!anim) {
            continue;
        }
        anim->setTimeScale(speed);
        if (round) {
            playFlip(anim, true);
            std::vector<FiniteTimeAction*> steps{DelayTime::create(1.3333334f / speed)};
            if (first) {
                steps.push_back(spinParts.call(next, duration, speed));
            }
            tile->runAction(Sequence::create(steps));
        }
        // Also records that a skeleton tile was found; if it is still true after the loop, nothing
        // could carry the next part.
        first = false;
    }
    if (first) {
        finishWithoutTiles();
        return;
    }
    if (!round) {
        SpinPart end = spinParts.end;
        if (end) {
            end(duration, speed);
        }
    }
}

// Slows the flip from three quarters of speed down to 1.4 in four equal steps. At speed 4 the
// scale goes 3, 2.6, 2.2, 1.8, 1.4 with 0.11 s between changes, then holds for 0.67 s, about 1.1 s
// in all.
void UIMahjongReel::spinStylePart_Out(float, float speed) {
    const float start = 0.75f * speed;
    const float quarter = (start - 1.4f) / 4.0f;
    const float step = 0.33333334f / start;
    bool first = true;
    for (UISymbolBase* tile : symbolNodes) {
        onLoopActionUpdateCB(tile, true);
        CustomSpAnim* anim = skeletonOf(tile);
        if (!anim) {
            continue;
        }
        anim->setTimeScale(speed);
        playFlip(anim, true);
        std::vector<FiniteTimeAction*> steps;
        // Once per stop: the machine plays the tile sound from it.
        if (first) {
            steps.push_back(CallFunc::create([this]() { notifyEnterEnd(); }));
        }
        steps.push_back(timeScale(tile, start));
        steps.push_back(DelayTime::create(step));
        steps.push_back(timeScale(tile, 1.4f + 3.0f * quarter));
        steps.push_back(DelayTime::create(step));
        steps.push_back(timeScale(tile, 1.4f + 2.0f * quarter));
        steps.push_back(DelayTime::create(step));
        steps.push_back(timeScale(tile, 1.4f + quarter));
        steps.push_back(DelayTime::create(step));
        steps.push_back(timeScale(tile, 1.4f));
        steps.push_back(DelayTime::create(2.0f / start));
        if (first) {
            steps.push_back(CallFunc::create([this]() {
                // The owner may let the reel go from its callback.
                engine::RefPtr<UIMahjongReel> keep(this);
                notifyStop();
                // Cleared after the callback, so a spin asked for from within it is ignored.
                scrolling = false;
            }));
            first = false;
        }
        tile->runAction(Sequence::create(steps));
    }
    if (first) {
        finishWithoutTiles();
        return;
    }
    // Reached only when a skeleton tile carries the stop; finishWithoutTiles sets the state to
    // Idle itself.
    endStopRequest();
}
