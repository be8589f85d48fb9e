#pragma once

#include <functional>
#include <vector>

#include "engine/actions/actions_instant.h"
#include "engine/base/types.h"
#include "engine/scene/node.h"
#include "slot/symbol_description.h"
#include "slot/ui_symbol.h"

// What a reel tells the machine that owns it, each with the reel's id. A style-5 reel reports, in
// time order: onEnterEndCB when its stop begins, onTriggerStopSoundCB 0.1 s later, onPendingStopCB
// when the deceleration ends, onStopCB when it rests (the reel still counts as scrolling during
// that call), and onEnterMiddleExpectCB at every anticipation round.
class UIReelOwner {
public:
    virtual ~UIReelOwner() = default;
    virtual void onEnterMiddleExpectCB(int /*reelId*/) {}
    virtual void onEnterEndCB(int /*reelId*/) {}
    virtual void onPendingStopCB(int /*reelId*/) {}
    virtual void onStopCB(int /*reelId*/) {}
    virtual void onTriggerStopSoundCB(int /*reelId*/) {}
};

// The parts a spin style installs; each builds one stretch of the motion and chains to the next.
// The scrolling reel passes a distance in pixels, the tile reel a speed.
template <class Arg>
struct ReelSpinParts {
    using Part = std::function<void(float duration, Arg arg)>;
    Part begin;
    Part end;
    Part endSuddenly;
    Part loop;
    Part middleExpect;

    // An action that runs the part installed when it fires (a copy: a part may install others).
    // The parts live in their reel, which stops its nodes' actions when it goes.
    engine::FiniteTimeAction* call(Part ReelSpinParts::*part, float duration, Arg arg) {
        return engine::CallFunc::create([this, part, duration, arg]() {
            Part run = this->*part;
            if (run) {
                run(duration, arg);
            }
        });
    }
};

// What the scrolling reel and the Mahjong tile reel share, so that a machine drives both alike:
// the column of rowCount + 2 symbol nodes (node 0 the spare below the window, node k visible row k
// from the bottom, the last the spare above), results, tints and the stop and expect requests.
class UIReelBase : public engine::Node {
public:
    // 0 idle (wraps show results), 1 one-shot spin, 2 endless rounds, 3 anticipation rounds,
    // 4 stop requested, 5 quick spin straight into its end.
    enum ESpinState { Idle = 0, OneShot = 1, Endless = 2, Expect = 3, StopRequested = 4, Quick = 5 };

    engine::Size viewSize;
    // The wrap band (0, -1.5 S, W, V + 2 S); its height is the unit of spin distances.
    engine::Rect bandRect;
    int rowCount = 0;
    engine::Size symbolSize;
    bool motionBlur = false;
    bool coverGray = false;
    int reelId = 0;
    bool allowSpecialFill = false;
    std::vector<UISymbolBase*> symbolNodes;  // retained
    std::vector<SymbolSpec> symbolSpecs;
    int spinState = Idle;

    ~UIReelBase() override;

    // Fails, logged, when the list is empty or a node cannot be made.
    virtual bool initWithReelView(const engine::Size& view, int rows, const std::vector<SymbolSpec>& specs,
                                  const engine::Size& cellSize);

    // Not owned; null reports to nobody.
    void setOwner(UIReelOwner* owner) { owner_ = owner; }
    UIReelOwner* getOwner() const { return owner_; }

    virtual bool isScrolling() const = 0;

    // Top row first: column[0] is the top row, the last entry row 1. A shorter column leaves the
    // upper rows' results as they were.
    void setSpinResult(const std::vector<int>& column);
    // One node's result; ignored outside the node and spec ranges.
    void setSpinResult(int nodeIndex, int specIndex);

    void beginInfiniteExpect();
    void stopInfinite();
    void stopInfiniteSuddenly();

    void setMotionBlur(bool on) { motionBlur = on; }
    void setCoverGray(bool gray);
    // Tint and fade of every symbol's picture over 0.2 s.
    void colorAllSymbol(const engine::Color4B& color);
    // The first spec of that name; -1 when none.
    int getSymbolSpecIndex(const std::string& name) const;
    void setRandomSymbol();
    void resetSymbolPosition();

    // Index of the node showing visible row `row` counted from the top (1..rowCount); -1 outside.
    int nodeIndexOfRow(int row) const;
    bool isValidSpecIndex(int index) const { return index >= 0 && index < static_cast<int>(symbolSpecs.size()); }

    virtual int getRandomSymbolIndex() const;
    const SymbolSpec& getRandomSymbolSpec() const { return symbolSpecs[getRandomSymbolIndex()]; }

protected:
    virtual UISymbolBase* createSymbolWithSpce(const SymbolSpec& spec) = 0;

    // Uniform among the indexes neither excluded nor (without allowSpecialFill) jackpot symbols;
    // among all of them, logged once, when the list leaves none: tables are downloaded data.
    int drawRandomIndex(const std::vector<int>& excluded) const;

    // An end part is built: a stop request, or anticipation or a quick spin that reached an end,
    // becomes idle, so that the wraps and flips that follow show the results.
    void endStopRequest();

    void notifyEnterMiddleExpect() { if (owner_) owner_->onEnterMiddleExpectCB(reelId); }
    void notifyEnterEnd() { if (owner_) owner_->onEnterEndCB(reelId); }
    void notifyPendingStop() { if (owner_) owner_->onPendingStopCB(reelId); }
    void notifyStop() { if (owner_) owner_->onStopCB(reelId); }
    void notifyTriggerStopSound() { if (owner_) owner_->onTriggerStopSoundCB(reelId); }

    // Makes a reel of type T the engine's way: null, and the reel deleted, when init fails.
    template <class T>
    static T* createReel(const engine::Size& view, int rows, const std::vector<SymbolSpec>& specs,
                         const engine::Size& cellSize) {
        T* reel = new T();
        if (reel->initWithReelView(view, rows, specs, cellSize)) {
            reel->autorelease();
            return reel;
        }
        delete reel;
        return nullptr;
    }

private:
    void releaseNodes();

    UIReelOwner* owner_ = nullptr;
    mutable bool fillWarned_ = false;
};
