/*
 * Runs a three-row line machine with an animated character, a looping background and flower
 * ribbons for free spins. The constructor passes the settings to the shared base, and buildScene
 * finds the holders and starts the idle animations. Base callbacks then steer two things:
 * performSceneAnim chooses the character's clip, and performRibbon and stopPerformRibbon fill or
 * empty the holders and play the matching scatter timeline. The remaining free-spin count decides
 * whether a win or a reset may change the character.
 */
#include "machines/tarzan/ui_slot_tarzan.h"

#include <cstdio>
#include <string>

#include "engine/particles/particle_system.h"
#include "engine/ui/timeline.h"
#include "engine/ui/ui_helper.h"
#include "engine/ui/widget.h"
#include "ui/fx/custom_sp_anim.h"

using engine::Vec2;
using engine::ui::Widget;

namespace {

// The character's cross-fades, 0.2 s each.
const char* const kCharacterMixes[][2] = {
    {"idle", "win01"},
    {"idle", "win02"},
    {"win01", "idle"},
    {"win02", "idle"},
};

}  // namespace

LineMachineSettings UISlotTarzan::tarzanSettings() {
    LineMachineSettings s;
    s.machineId = kMachineId;
    s.resourceFolder = kFolder;
    s.mainLayout = kMainLayout;
    s.payLineLayout = "UISlot_DL_Machine0016_Tarzan/UISlot_DL_Machine0016_Tarzan_Payline.ExportJson";
    s.payTableLayout = "UISlot_DL_Machine0016_Tarzan/UISlot_DL_Machine0016_Tarzan_PayTable.ExportJson";
    s.payTableTag = EUITAG_TARZAN_PAYTABLE;
    s.freeSpinStartTag = EUITAG_TARZAN_FREE_SPIN_START;
    s.freeSpinResultTag = EUITAG_TARZAN_FREE_SPIN_RESULT;
    // Three rows of 180 make up the 540 of the reel view; keep the three values in step.
    s.reelView = engine::Size(170, 540);
    s.rows = 3;
    s.cellSize = engine::Size(170, 180);
    s.fiveOfAKindSize = engine::Size(170, 170);
    s.spinSeconds = 0.4f;
    s.freeSpinIdleCaption = ESpinCaption::SpinHeld;
    s.jackpotRedrawsReels = true;
    s.page1Texts = {{10070}, {10002, 10003, 10004, 10005}, {10007}};
    s.particleFolder = "UISlot_DL_Machine0016_Tarzan/Particle/";
    s.stickyLayer = "layout_dummy_stickystmbol";
    s.stickySkeleton = "/Spine/tarzan_sym_sp_wild_sticky";
    // Lights and leaves framing an anticipating 170 x 540 reel; they fade out when it stops.
    s.expectHolders = "layout_expect_particle";
    s.expectHolderName = "layout_expectbg_particle_%d";
    // Three sparks at each side (x 8 and 168, y 274) and, in the next loop, two at each end (y 0
    // and 548, x 88): 6 + 4 = 10 in all, placed to fit this reel size.
    for (float x : {8.0f, 168.0f}) {
        for (const char* file : {"expect_light01_h.plist", "expect_light02_h.plist", "expect_leaf_h.plist"}) {
            s.expectSparks.push_back({file, Vec2(x, 274)});
        }
    }
    for (float y : {0.0f, 548.0f}) {
        for (const char* file : {"expect_light01_w.plist", "expect_leaf_w.plist"}) {
            s.expectSparks.push_back({file, Vec2(88, y)});
        }
    }
    s.expectFades = true;
    return s;
}

UISlotTarzan::UISlotTarzan() : UILineSlotMachine(tarzanSettings()) {}

UISlotTarzan* UISlotTarzan::create(int machineId) { return engine::createWith<UISlotTarzan>(machineId); }

std::unique_ptr<SpinControl> UISlotTarzan::makeSpinControl() { return std::make_unique<SpinAndStopButtons>(); }

void UISlotTarzan::buildScene() {
    Widget* ribbons = layoutWidget("layout_scatter_particle");
    for (int i = 0; i < kRibbonHolders; ++i) {
        char name[16];
        // %.2d pads to two digits, so i = 0 looks for flower01. performRibbon builds its file
        // names by the same rule.
        std::snprintf(name, sizeof(name), "flower%.2d", i + 1);
        _ribbons[i] = ribbons != nullptr ? engine::ui::Helper::seekWidgetByName(ribbons, name) : nullptr;
    }
    for (const char* name : {"layout_listener_man1", "layout_listener_man2"}) {
        if (Widget* area = layoutWidget(name)) {
            area->setTouchEnabled(true);
            area->addTouchEventListener([this](engine::Ref*, Widget::TouchEventType type) {
                // Only a finger lifted inside the area counts, despite the name of the method
                // called.
                if (type == Widget::TouchEventType::ENDED) {
                    onTouchBeganSceneObj1();
                }
            });
        }
    }
    _character = CustomSpAnim::createWithFile(kCharacterSkeleton, "");
    if (_character != nullptr) {
        for (const auto& mix : kCharacterMixes) {
            // The fades are set before the first clip starts, so they hold for every later change
            // between idle and the win clips.
            _character->setMix(mix[0], mix[1], 0.2f);
        }
        if (Widget* holder = layoutWidget("layout_dummy_sceneobj_man")) {
            holder->addChild(_character);
        }
        performSceneAnim(SCENE_IDLE);
    }
    _background = CustomSpAnim::createWithFile(kBackgroundSkeleton, "");
    if (_background != nullptr) {
        if (Widget* holder = layoutWidget("layout_scenebg")) {
            holder->addChild(_background, 2);
        }
        _background->setAnimation(0, "animation", true);
    }
    // Both ribbon timelines rest on their first frame until free spins come.
    for (const char* name : {"scatter_out", "scatter_in"}) {
        if (engine::ui::ActionObject* timeline = engine::ui::ActionManagerEx::getInstance()->getActionByName(kMainLayout, name)) {
            timeline->updateToFrameByTime(0.0f);
        }
    }
}

// Takes index from 1, unlike the array: 1 gives _ribbons[0]. Numbers outside 1 to kRibbonHolders
// give null.
engine::Node* UISlotTarzan::getRibbonHolder(int index) const {
    return index >= 1 && index <= kRibbonHolders ? _ribbons[index - 1] : nullptr;
}

// ---------------------------------------------------------------- the character

void UISlotTarzan::performSceneAnim(int anim) {
    if (_character == nullptr) {
        return;
    }
    switch (anim) {
        case SCENE_IDLE:
            // win01 may finish, because idle is already queued behind it. win02 is not tested
            // here: it loops, so this request is what ends it.
            if (_character->isPlayingAnimation("idle") || _character->isPlayingAnimation("win01")) {
                return;
            }
            _character->setToSetupPose();
            _character->setAnimation(0, "idle", true);
            break;
        case SCENE_WIN:
            // A win during a running win clip changes nothing and plays no second sound.
            if (_character->isPlayingAnimation("win01") || _character->isPlayingAnimation("win02")) {
                return;
            }
            _character->setToSetupPose();
            _character->setAnimation(0, "win01", false);
            // win01 plays once and idle follows by itself, so no completion callback is needed.
            _character->addAnimation(0, "idle", true);
            playEffect(kWinEffect);
            break;
        case SCENE_FREE_SPIN:
            _character->setToSetupPose();
            // Loops through the free spins until an idle request replaces it.
            _character->setAnimation(0, "win02", true);
            playEffect(kWinEffect);
            break;
        default:
            // A touch on the character has no reaction of its own.
            break;
    }
}

// While free spins remain, a win leaves the character's clip alone, so win02 is not broken off.
void UISlotTarzan::onWinShown(uint64_t) {
    if (getFreeSpinCount() < 1) {
        performSceneAnim(SCENE_WIN);
    }
}

// ---------------------------------------------------------------- free spins (the frame keeps the sticky wilds)

void UISlotTarzan::resetScene() {
    // With free spins still owed the character keeps its clip; with none left it returns to idle.
    if (getFreeSpinCount() <= 0) {
        performSceneAnim(SCENE_IDLE);
    }
}

void UISlotTarzan::afterSpinResult() {
    // Added spins keep the ribbons that run.
    if (isStartFreeSpin()) {
        performRibbon();
    }
}

// Free spins carried over do not pass through the start case in afterSpinResult, so the character
// and the ribbons are both set going here.
void UISlotTarzan::resumeOwedFreeSpins() {
    performSceneAnim(SCENE_FREE_SPIN);
    performRibbon();
}

// End of the free spins: the looping win02 gives way to idle, and the ribbons are cleared and
// moved out.
void UISlotTarzan::onFreeSpinResultClosed() {
    performSceneAnim(SCENE_IDLE);
    stopPerformRibbon();
}

void UISlotTarzan::onClosed() { stopPerformRibbon(); }

// ---------------------------------------------------------------- ribbons

void UISlotTarzan::performRibbon() {
    for (int i = 0; i < kRibbonHolders; ++i) {
        if (_ribbons[i] == nullptr) {
            continue;
        }
        // One flower per holder, however often free spins come back.
        _ribbons[i]->removeAllChildren();
        char file[32];
        std::snprintf(file, sizeof(file), "flower%.2d.plist", i + 1);
        // The cast gives null if no particle system was made, and that holder then stays empty
        // while the others go on.
        if (auto* ribbon = dynamic_cast<engine::ParticleSystem*>(addPlacedParticle(_ribbons[i], {file, Vec2(0, 0)}, Vec2(0, 0), false))) {
            ribbon->resetSystem();
        }
    }
    performScatterAnim(true);
}

// Also plays scatter_out when no ribbon was running, since it does not check whether performRibbon
// came before.
void UISlotTarzan::stopPerformRibbon() {
    for (engine::Node* holder : _ribbons) {
        if (holder != nullptr) {
            holder->removeAllChildren();
        }
    }
    performScatterAnim(false);
}

void UISlotTarzan::performScatterAnim(bool in) {
    engine::ui::ActionManagerEx* timelines = engine::ui::ActionManagerEx::getInstance();
    // The two move the same nodes: the one that starts takes over.
    timelines->stopActionByName(kMainLayout, in ? "scatter_out" : "scatter_in");
    timelines->playActionByName(kMainLayout, in ? "scatter_in" : "scatter_out");
}
