/*
 * Scrolls a column of symbol nodes by running action sequences on them, one part of the spin after
 * another. spinByDistance() either runs a complete one-shot or installs the style's part functions
 * in spinParts and calls the begin part. Every node gets the same movements, but node 0's sequence
 * also carries the calls that start the next part and the notifications, so these happen once per
 * reel. At each boundary spinState decides whether the reel loops, anticipates or ends. Meanwhile
 * the scroll callback swaps symbols as nodes wrap: random ones while spinning, results at the end.
 */
#include "slot/ui_reel.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/actions_ease.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/base/log.h"
#include "ui/fx/loop_scroll_in_bound.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::FiniteTimeAction;
using engine::Sequence;

namespace {

// Gives the direction by which the bounce offsets are multiplied; a distance of 0 counts as
// forward.
int signOf(int distance) { return distance < 0 ? -1 : 1; }

}  // namespace

UIReel* UIReel::createWithReelView(const engine::Size& view, int rows, const std::vector<SymbolSpec>& specs,
                                   const engine::Size& cellSize) {
    return createReel<UIReel>(view, rows, specs, cellSize);
}

UISymbolBase* UIReel::createSymbolWithSpce(const SymbolSpec& spec) { return UISymbolSprite::create(spec); }

int UIReel::getRandomSymbolIndex() const { return drawRandomIndex(excludedSpecs); }

// Node 0 stands for the whole column. Its sequence starts the next part in its own last step, so
// its action count does not fall to zero between parts. Any other action running on node 0 counts
// as scrolling too, and an empty column is never scrolling.
bool UIReel::isScrolling() const {
    return !symbolNodes.empty() && symbolNodes[0]->getNumberOfRunningActions() > 0;
}

// The distance is cut to a whole number: 3 rounds of a 450.5 high band give 1351. Negative rounds
// scroll the other way.
void UIReel::spin(float duration, int rounds, EReelSpinStyle style) {
    spinByDistance(duration, static_cast<int>(static_cast<float>(rounds) * bandHeight()), style);
}

void UIReel::spinByDistance(float duration, int distance, EReelSpinStyle style) {
    // A second set of sequences on the nodes would tear the column apart.
    if (isScrolling()) {
        engine::log("UIReel : reel %d is still scrolling; spin ignored", reelId);
        return;
    }
    switch (style) {
    case spinStyle_Normal_1:
        // Empty parts keep the begin call at the bottom from running, since the one-shot is
        // already complete in itself.
        spinParts = SpinParts();
        runOneShot(duration, distance);
        spinState = OneShot;
        break;
    case spinStyle_Normal_5:
        // This style gets the default parts of installParts(). BounceIn leaves Quick alone because
        // it only replaces Idle, so the loop part goes straight to the end part after the first
        // scroll.
        installParts(style);
        spinState = Quick;
        break;
    case spinStyle_Infinite_1:
    case spinStyle_Infinite_2:
    case spinStyle_Infinite_3:
    case spinStyle_Infinite_4:
        // The state is left as it is here; the begin part turns Idle into Endless.
        installParts(style);
        break;
    default:
        // Starts nothing; a begin part left installed still runs.
        break;
    }
    if (spinParts.begin) {
        // A copy is called, so the function stays alive even if spinParts is replaced during the
        // call.
        SpinPart begin = spinParts.begin;
        begin(duration, distance);
    }
}

// The three accepted styles share their begin and loop parts, so changing between them alters only
// how the reel ends. Other styles are ignored.
void UIReel::setSpinStyle(EReelSpinStyle style) {
    if (style == spinStyle_Infinite_1 || style == spinStyle_Infinite_2 || style == spinStyle_Infinite_3) {
        installParts(style);
    }
}

void UIReel::installParts(EReelSpinStyle style) {
    // Starting from empty parts removes middleExpect and endSuddenly, which only
    // spinStyle_Infinite_4 fills.
    spinParts = SpinParts();
    if (style == spinStyle_Infinite_4) {
        spinParts.begin = [this](float t, int d) { spinStylePart_Infinite_4_Begin(t, d); };
        spinParts.end = [this](float t, int d) { spinStylePart_Infinite_4_End(t, d); };
        spinParts.endSuddenly = [this](float t, int d) { spinStylePart_Infinite_4_EndSuddendly(t, d); };
        spinParts.loop = [this](float t, int d) { spinStylePart_Infinite_4_Middle(t, d); };
        spinParts.middleExpect = [this](float t, int d) { spinStylePart_Infinite_4_MiddleExpect(t, d); };
        return;
    }
    spinParts.begin = [this](float t, int d) { spinStylePart_BounceIn(t, d); };
    spinParts.loop = [this](float t, int d) { spinStylePart_NormalLoop(t, d); };
    switch (style) {
    case spinStyle_Infinite_2:
        spinParts.end = [this](float t, int d) { spinStylePart_SlowBounceOut(t, d); };
        break;
    case spinStyle_Infinite_3:
        spinParts.end = [this](float t, int d) { spinStylePart_FastBounceOut(t, d); };
        break;
    default:
        spinParts.end = [this](float t, int d) { spinStylePart_BounceOut(t, d); };
        break;
    }
}

// Runs on every update of a scroll, but a node changes its symbol only when it has wrapped. The
// reel's motionBlur goes along so that the new symbol matches the current blur.
void UIReel::onLoopActionUpdateCB(LoopScrollInBound* action, bool inLastRound, bool wrapped) {
    if (!wrapped || !action || !action->getTarget()) {
        return;
    }
    auto* node = dynamic_cast<UISymbolBase*>(action->getTarget());
    if (!node) {
        return;
    }
    // A one-shot keeps its state throughout, so the last-round flag tells it when to show results;
    // for the looping styles, Idle does.
    const bool showResult = spinState == Idle || (spinState == OneShot && inLastRound);
    if (showResult) {
        // An index outside the list leaves the node as it is (the spares keep their symbols).
        if (isValidSpecIndex(node->resultIndex)) {
            node->changeSymbol(symbolSpecs[static_cast<std::size_t>(node->resultIndex)], motionBlur);
        }
        return;
    }
    node->changeSymbol(getRandomSymbolSpec(), motionBlur);
}

// ---- building blocks ----

LoopScrollInBound* UIReel::scroll(float duration, int distance) {
    // The action's callback holds this reel, so the reel must outlive the scrolls running on its
    // nodes. The callback receives its last-round flag as a float, hence the comparison with 0.5.
    LoopScrollInBound* action = LoopScrollInBound::create(duration, distance, bandRect);
    action->setOnUpdateCB([this](LoopScrollInBound* a, float inLastRound, bool wrapped) {
        onLoopActionUpdateCB(a, inLastRound > 0.5f, wrapped);
    });
    return action;
}

engine::ActionInterval* UIReel::easedScroll(float duration, int distance) {
    return engine::EaseSineInOut::create(scroll(duration, distance));
}

// Sets the reel's flag as well as the node's, because onLoopActionUpdateCB() passes the reel's
// flag to each symbol it puts in later.
FiniteTimeAction* UIReel::blur(UISymbolBase* node, bool on) {
    return CallFunc::create([this, node, on]() {
        node->setMotionBlur(on);
        setMotionBlur(on);
    });
}

// ---- style 0 ----

void UIReel::runOneShot(float duration, int distance) {
    // The offsets -20, +50, -40 and +10 add up to 0, so each node moves exactly the distance asked
    // for, and whole rounds bring it back to its place.
    const int s = signOf(distance);
    for (UISymbolBase* node : symbolNodes) {
        node->runAction(Sequence::create(easedScroll(0.3f, -20 * s), easedScroll(duration, distance + 50 * s),
                                         easedScroll(0.3f, -40 * s), easedScroll(0.3f, 10 * s)));
        // Runs beside the scroll. With a duration of 3 the blur lasts from 1.0 to 2.8 seconds,
        // while the main scroll ends at 3.3. Below 1.2 the delay is held at 0 and the blur goes
        // off right after it came on.
        node->runAction(Sequence::create(DelayTime::create(1.0f), blur(node, true),
                                         DelayTime::create(std::max(0.0f, duration - 1.2f)), blur(node, false)));
    }
}

// ---- styles 1 to 4 ----

void UIReel::spinStylePart_BounceIn(float duration, int distance) {
    // Pulls back 20, then scrolls the distance plus 30, which leaves the nodes 10 too far. The end
    // parts take that 10 back, so the offsets of both sides have to be changed together.
    const int s = signOf(distance);
    for (std::size_t i = 0; i < symbolNodes.size(); ++i) {
        UISymbolBase* node = symbolNodes[i];
        std::vector<FiniteTimeAction*> steps{easedScroll(0.3f, -20 * s), blur(node, true),
                                             scroll(duration, distance + 30 * s)};
        if (i == 0) {
            steps.push_back(spinParts.call(&SpinParts::loop, duration, distance));
        }
        node->runAction(Sequence::create(steps));
    }
    // Only Idle becomes Endless, so a state chosen before, such as Quick, still decides what the
    // loop part does.
    if (spinState == Idle) {
        spinState = Endless;
    }
}

void UIReel::spinStylePart_NormalLoop(float duration, int distance) {
    // Any state other than these two ends the spin at this boundary without another round.
    if (spinState != Endless && spinState != StopRequested) {
        SpinPart end = spinParts.end;
        if (end) {
            end(duration, distance);
        }
        return;
    }
    // A stop asked during this round is served after the next one.
    SpinPart SpinParts::*next = spinState == Endless ? &SpinParts::loop : &SpinParts::end;
    // The next part is fixed before the round starts. If a stop comes during round 3, round 4 is
    // started with the end part behind it.
    for (std::size_t i = 0; i < symbolNodes.size(); ++i) {
        std::vector<FiniteTimeAction*> steps{scroll(duration, distance)};
        if (i == 0) {
            steps.push_back(spinParts.call(next, duration, distance));
        }
        symbolNodes[i]->runAction(Sequence::create(steps));
    }
}

void UIReel::spinStylePart_BounceOut(float duration, int distance) {
    // The offsets -20 and +10 take back the 10 left over by BounceIn. The stop is reported from
    // node 0's last step, once the bounce is over.
    const int s = signOf(distance);
    for (std::size_t i = 0; i < symbolNodes.size(); ++i) {
        UISymbolBase* node = symbolNodes[i];
        std::vector<FiniteTimeAction*> steps{blur(node, false),
                                             engine::EaseQuarticActionOut::create(scroll(duration, distance)),
                                             easedScroll(0.2f, -20 * s), easedScroll(0.1f, 10 * s)};
        if (i == 0) {
            steps.push_back(CallFunc::create([this]() { notifyStop(); }));
        }
        node->runAction(Sequence::create(steps));
    }
    // Called as soon as the sequences are started, not on landing: the wraps of the end scroll
    // look at spinState to choose between results and random symbols.
    endStopRequest();
}

// Covers the same distance in four times the duration: 0.5 seconds become 2.
engine::ActionInterval* UIReel::slowEndScroll(float duration, int distance) {
    return engine::EaseQuarticActionOut::create(scroll(4.0f * duration, distance));
}

// Covers 24 distances in 8 durations, three times the average speed of a loop round. A whole
// multiple keeps the nodes aligned if the distance itself is whole rounds.
engine::ActionInterval* UIReel::fastEndScroll(float duration, int distance) {
    return engine::EaseSineOut::create(scroll(8.0f * duration, 24 * distance));
}

void UIReel::runSettleEnd(engine::ActionInterval* (UIReel::*mainScroll)(float, int), float duration, int distance) {
    const int s = signOf(distance);
    // -40 then +30: with the begin part's net +10 the nodes end where they started.
    for (UISymbolBase* node : symbolNodes) {
        // The scroll is built anew for each node through the member pointer, since an action
        // drives a single target.
        node->runAction(Sequence::create(blur(node, false), (this->*mainScroll)(duration, distance),
                                         easedScroll(0.3f, -40 * s), easedScroll(0.3f, 30 * s)));
    }
    endStopRequest();
}

void UIReel::spinStylePart_SlowBounceOut(float duration, int distance) {
    runSettleEnd(&UIReel::slowEndScroll, duration, distance);
}

void UIReel::spinStylePart_FastBounceOut(float duration, int distance) {
    runSettleEnd(&UIReel::fastEndScroll, duration, distance);
}

// ---- style 5 ----

void UIReel::spinStylePart_Infinite_4_Begin(float, int distance) {
    // Runs one band height plus st4_endDist1, the first half accelerating and the rest at full
    // speed. The extra distance is taken back by the end part. Only the sign of the distance
    // matters here, and the duration is unused.
    const float height = bandHeight();
    const int s = signOf(distance);
    const float speed = height / st4_secPerRound;
    const int length = static_cast<int>(height + static_cast<float>(st4_endDist1));
    // Halving drops a fraction, so b takes the remainder: a length of 631 splits into 315 and 316.
    const int a = length / 2;
    const int b = length - a;
    for (std::size_t i = 0; i < symbolNodes.size(); ++i) {
        UISymbolBase* node = symbolNodes[i];
        // Speeding up evenly from 0 averages half the final speed, hence twice the time. If a band
        // of 600 took 0.5 seconds, the speed would be 1200 and a = 315 would need 0.525 seconds.
        LoopScrollInBound* accelerate = scroll(2.0f * static_cast<float>(a) / speed, s * a);
        accelerate->setEaseAcceleratorIn(0.0f, speed);
        std::vector<FiniteTimeAction*> steps{accelerate, blur(node, true),
                                             scroll(st4_secPerRound * static_cast<float>(b) / height, s * b)};
        if (i == 0) {
            steps.push_back(spinParts.call(&SpinParts::loop, 0.0f, distance));
        }
        node->runAction(Sequence::create(steps));
    }
    if (spinState == Idle) {
        spinState = Endless;
    }
}

// Endless scrolls one more round and comes back here. Other states hand over at once without
// scrolling, so a stop is served at this boundary, not a round later as in NormalLoop.
void UIReel::spinStylePart_Infinite_4_Middle(float duration, int distance) {
    SpinPart next;
    switch (spinState) {
    case Endless: {
        const int s = signOf(distance);
        const int round = s * static_cast<int>(bandHeight());
        for (std::size_t i = 0; i < symbolNodes.size(); ++i) {
            std::vector<FiniteTimeAction*> steps{scroll(st4_secPerRound, round)};
            if (i == 0) {
                steps.push_back(spinParts.call(&SpinParts::loop, duration, distance));
            }
            symbolNodes[i]->runAction(Sequence::create(steps));
        }
        return;
    }
    case Expect:
        next = spinParts.middleExpect;
        break;
    case Quick:
        next = spinParts.endSuddenly;
        break;
    default:
        next = spinParts.end;
        break;
    }
    if (next) {
        next(duration, distance);
    }
}

// Anticipation rounds cover one band in st4_secPerRound_Expect and repeat while the state is
// Expect. If it is back to Endless, one such round still runs before the loop part takes over.
void UIReel::spinStylePart_Infinite_4_MiddleExpect(float duration, int distance) {
    if (spinState == Endless || spinState == Expect) {
        const int s = signOf(distance);
        const int round = s * static_cast<int>(bandHeight());
        SpinPart SpinParts::*next = spinState == Endless ? &SpinParts::loop : &SpinParts::middleExpect;
        for (std::size_t i = 0; i < symbolNodes.size(); ++i) {
            std::vector<FiniteTimeAction*> steps;
            if (i == 0) {
                steps.push_back(CallFunc::create([this]() { notifyEnterMiddleExpect(); }));
            }
            steps.push_back(scroll(st4_secPerRound_Expect, round));
            if (i == 0) {
                steps.push_back(spinParts.call(next, duration, distance));
            }
            symbolNodes[i]->runAction(Sequence::create(steps));
        }
        return;
    }
    // The boundary that leads out of anticipation is reported as well.
    notifyEnterMiddleExpect();
    // Quick ends abruptly; any other state left here, such as StopRequested, takes the normal end.
    SpinPart next = spinState == Quick ? spinParts.endSuddenly : spinParts.end;
    if (next) {
        next(duration, distance);
    }
}

// Scrolls exactly one more band, first at full speed and then slowing to a halt, and settles
// afterwards. The duration is unused.
void UIReel::spinStylePart_Infinite_4_End(float, int distance) {
    const int height = static_cast<int>(bandHeight());
    const int s = signOf(distance);
    const float speed = bandHeight() / st4_secPerRound;
    // Reel ids start at 1; a lower one would leave no deceleration.
    const int id = std::max(reelId, 1);
    // Higher reel ids brake earlier and longer. With a band of 600, reel 1 splits it 300 and 300
    // and needs 1.5 times st4_secPerRound; reel 3 splits it 150 and 450 and needs 1.75 times.
    const int fast = height / (id + 1);
    const int slow = height - fast;
    for (std::size_t i = 0; i < symbolNodes.size(); ++i) {
        UISymbolBase* node = symbolNodes[i];
        std::vector<FiniteTimeAction*> steps;
        if (i == 0) {
            steps.push_back(CallFunc::create([this]() { notifyEnterEnd(); }));
        }
        steps.push_back(scroll(st4_secPerRound * static_cast<float>(fast) / bandHeight(), s * fast));
        steps.push_back(blur(node, false));
        // Slowing evenly to 0 doubles the time again, and starting at the loop's speed avoids a
        // jump between the two scrolls.
        LoopScrollInBound* decelerate = scroll(2.0f * static_cast<float>(slow) / speed, s * slow);
        decelerate->setEaseAcceleratorIn(speed, 0.0f);
        steps.push_back(decelerate);
        if (i == 0) {
            steps.push_back(CallFunc::create([this]() { notifyPendingStop(); }));
        }
        // Back by both distances and forward by the second leaves -st4_endDist1, which cancels the
        // extra length of the begin part. The pending stop is reported before this settling, the
        // stop after it.
        steps.push_back(easedScroll(st4_endT1, -s * (st4_endDist1 + st4_endDist2)));
        steps.push_back(easedScroll(st4_endT2, s * st4_endDist2));
        if (i == 0) {
            steps.push_back(CallFunc::create([this]() { notifyStop(); }));
        }
        node->runAction(Sequence::create(steps));
    }
    if (!symbolNodes.empty()) {
        // The sound has its own sequence, timed from the start of the end part, so its moment does
        // not depend on the reel id and the scroll is not held up.
        symbolNodes[0]->runAction(Sequence::create(DelayTime::create(st4_secPerRound - st4_triggerStopSound),
                                                   CallFunc::create([this]() { notifyTriggerStopSound(); })));
    }
    endStopRequest();
}

// Skips the full round: the blur goes off, the pending stop is reported at once, and the stop
// follows after a short bounce. Neither the enter-end nor the stop-sound notification is sent from
// here.
void UIReel::spinStylePart_Infinite_4_EndSuddendly(float, int distance) {
    const int s = signOf(distance);
    for (std::size_t i = 0; i < symbolNodes.size(); ++i) {
        UISymbolBase* node = symbolNodes[i];
        std::vector<FiniteTimeAction*> steps{blur(node, false)};
        if (i == 0) {
            steps.push_back(CallFunc::create([this]() { notifyPendingStop(); }));
        }
        steps.push_back(easedScroll(st4_endT1, -s * 20));
        steps.push_back(easedScroll(st4_endT2, s * 10));
        if (i == 0) {
            steps.push_back(CallFunc::create([this]() { notifyStop(); }));
        }
        node->runAction(Sequence::create(steps));
    }
    endStopRequest();
}
