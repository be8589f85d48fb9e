/*
 * Fills in the Chili machine on top of the shared line-machine frame. chiliSettings hands the
 * frame its layouts, sizes and particles, and buildScene adds the man and finds the ribbon
 * holders. After that the frame's hooks drive everything: wins, free spins and resets choose the
 * man's animation through performSceneAnim, and the one-second hook refills the ribbons while free
 * spins remain. The free-spin count, kept by the frame, decides which of these reactions apply.
 */
#include "machines/chili/ui_slot_chili.h"

#include <string>

#include "core/audio/audio_manager.h"
#include "engine/base/random.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "engine/ui/ui_helper.h"
#include "engine/ui/widget.h"
#include "slot/ui_reel.h"
#include "slot/ui_slot_utils.h"
#include "ui/fx/custom_sp_anim.h"
#include "ui/fx/procedure_fx.h"

using engine::Vec2;
using engine::ui::Helper;
using engine::ui::Widget;

namespace {

// Row i belongs to the holder named particle_(i+1). The offsets are relative to that holder, so
// the fourth one spreads its three ribbons at x = -22, 0 and 14.
const std::vector<PlacedParticle> kRibbons[UISlotChili::kRibbonHolders] = {
    {{"freespin_fx_ribbon_y.plist", Vec2(0, 0)}, {"freespin_fx_ribbon_b.plist", Vec2(0, 0)}, {"freespin_fx_ribbon_g.plist", Vec2(0, 0)}},
    {{"freespin_fx_ribbon_y.plist", Vec2(0, 0)}, {"freespin_fx_ribbon_b.plist", Vec2(0, 0)}, {"freespin_fx_ribbon_g.plist", Vec2(0, 0)}},
    {{"freespin_fx_ribbon_y.plist", Vec2(0, 0)}},
    {{"freespin_fx_ribbon_y.plist", Vec2(-22, 0)}, {"freespin_fx_ribbon_b.plist", Vec2(0, 0)}, {"freespin_fx_ribbon_g.plist", Vec2(14, 0)}},
};

// The man's cross-fades, 0.2 s each.
const char* const kManMixes[][2] = {
    {"idle", "win01"},       {"idle", "win02_in"},     {"idle", "touch"},         {"win01", "idle"},
    {"win01", "touch"},      {"win02_loop", "win02_out"}, {"win02_out", "idle"},  {"win02_in", "touch"},
    {"win02_loop", "touch"}, {"win02_out", "touch"},   {"win02_in", "idle"},      {"win02_loop", "idle"},
    {"touch", "idle"},
};

// Accepts a null root, so a lookup inside a widget that was not found also gives null.
Widget* seek(engine::Node* root, const std::string& name) {
    return root != nullptr ? Helper::seekWidgetByName(root, name) : nullptr;
}

}  // namespace

// Static because the constructor calls it for the base class's argument, before this object's own
// members exist.
LineMachineSettings UISlotChili::chiliSettings() {
    LineMachineSettings s;
    s.machineId = kMachineId;
    s.resourceFolder = kFolder;
    s.mainLayout = "UISlot_DL_Machine0005_Chili/UISlot_Chili.ExportJson";
    s.payLineLayout = "UISlot_DL_Machine0005_Chili/UISlot_Chili_Payline.ExportJson";
    s.payTableLayout = "UISlot_DL_Machine0005_Chili/UISlot_Chili_PayTable.ExportJson";
    s.payTableTag = EUITAG_CHILI_PAYTABLE;
    s.bonusGameTag = EUITAG_CHILI_BONUS_GAME;
    s.freeSpinStartTag = EUITAG_CHILI_FREE_SPIN_START;
    s.freeSpinResultTag = EUITAG_CHILI_FREE_SPIN_RESULT;
    // The reel's height is its rows times the cell height: 3 x 170 = 510. Change these three
    // values together.
    s.reelView = engine::Size(170, 510);
    s.rows = 3;
    s.cellSize = engine::Size(170, 170);
    s.spinSeconds = 0.4f;
    s.page1Texts = {{10070}, {10002, 10003, 10004, 10005}, {10007}};
    s.particleFolder = kParticleFolder;
    // The fire round a sticky wild's 170 x 170 cell.
    s.stickyLayer = "layout_dummy_stickystmbol";
    s.stickyFire = {{"chili_wild_fire_h02_l.plist", Vec2(0, 85)},   {"chili_wild_fire_h01.plist", Vec2(0, 85)},
                    {"chili_wild_fire_w01.plist", Vec2(85, 170)},   {"chili_wild_fire_w02.plist", Vec2(85, 170)},
                    {"chili_wild_fire_h02_r.plist", Vec2(170, 85)}, {"chili_wild_fire_h01.plist", Vec2(170, 85)},
                    {"chili_wild_fire_d01.plist", Vec2(85, 0)},     {"chili_wild_fire_w01.plist", Vec2(85, 0)},
                    {"chili_wild_fire_w02.plist", Vec2(85, 0)}};
    // The sparks round an anticipating reel's 170 x 510 holder, and the fire that runs round it.
    s.expectHolders = "layout_expect_particle";
    s.expectSparks = {{"chili_expect_blur_h_point.plist", Vec2(0, 250)}, {"chili_expect_h_point01.plist", Vec2(0, 250)},
                      {"chili_expect_h_point01.plist", Vec2(0, 250)},    {"chili_expect_blur_h_point.plist", Vec2(170, 250)},
                      {"chili_expect_h_point01.plist", Vec2(170, 250)},  {"chili_expect_h_point01.plist", Vec2(170, 250)},
                      {"chili_expect_w_point.plist", Vec2(85, 0)},       {"chili_expect_blur_w_point.plist", Vec2(85, 0)},
                      {"chili_expect_w_point.plist", Vec2(85, 510)},     {"chili_expect_blur_w_point.plist", Vec2(85, 510)}};
    s.expectRunner = "chili_expect_fire02.plist";
    s.expectRunnerSeconds = 0.1f;
    s.expectFades = true;
    return s;
}

UISlotChili::UISlotChili() : UILineSlotMachine(chiliSettings()) {}

UISlotChili* UISlotChili::create(int machineId) { return engine::createWith<UISlotChili>(machineId); }

void UISlotChili::buildScene() {
    Widget* slot = layoutWidget("layout_slot");
    if (Widget* ribbons = seek(slot, "layout_freespin_particle")) {
        const float visible = engine::Director::getInstance()->getVisibleSize().height;
        // Shifts the ribbons with the screen height. A visible height of kDesignHeight - 70 leaves
        // them in place, and each unit above that moves them one unit up.
        ribbons->setPosition(ribbons->getPosition() - Vec2(0, kDesignHeight - visible - 70.0f));
        for (int i = 0; i < kRibbonHolders; ++i) {
            _ribbons[i] = seek(ribbons, "particle_" + std::to_string(i + 1));
        }
    }
    for (const char* name : {"layout_listener_man1", "layout_listener_man2"}) {
        if (Widget* area = seek(_foreground, name)) {
            area->setTouchEnabled(true);
            area->addTouchEventListener([this](engine::Ref*, Widget::TouchEventType type) {
                // He reacts when the touch ends, although the handler's name speaks of its
                // beginning.
                if (type == Widget::TouchEventType::ENDED) {
                    onTouchBeganSceneObj1();
                }
            });
        }
    }
    _man = CustomSpAnim::createWithFile(kManSkeleton);
    if (_man != nullptr) {
        // A cross-fade holds for one direction, which is why idle to touch and touch to idle are
        // separate pairs.
        for (const auto& mix : kManMixes) {
            _man->setMix(mix[0], mix[1], 0.2f);
        }
        performSceneAnim(SCENE_IDLE);
        if (Widget* holder = seek(_foreground, "layout_dummy_sceneobj_man")) {
            holder->setPosition(holder->getPosition() + Vec2(-130, -20));
            holder->addChild(_man);
        }
    }
}

// The index counts from 1 like the layout names: 1 gives the first holder, while 0 and 5 give
// null.
engine::Node* UISlotChili::getRibbonHolder(int index) const {
    return index >= 1 && index <= kRibbonHolders ? _ribbons[index - 1] : nullptr;
}

// ---------------------------------------------------------------- the man

void UISlotChili::performSceneAnim(int anim) {
    if (_man == nullptr) {
        return;
    }
    // setAnimation replaces what track 0 is playing, and addAnimation queues the next one behind
    // it. A one-shot is therefore followed by a queued loop, so the man does not stop on its last
    // frame.
    switch (anim) {
        case SCENE_IDLE:
            // The way back to idle depends on the current animation. win01 changes over directly,
            // and win02_loop leaves through win02_out.
            if (_man->isPlayingAnimation("win01")) {
                _man->setToSetupPose();
                _man->setAnimation(0, "idle", true);
            } else if (_man->isPlayingAnimation("win02_loop")) {
                _man->setToSetupPose();
                _man->setAnimation(0, "win02_out", false);
                // When idle or win02_out is already playing nothing happens, so repeated resets do
                // not make him jump.
                _man->addAnimation(0, "idle", true);
            } else if (!_man->isPlayingAnimation("idle") && !_man->isPlayingAnimation("win02_out")) {
                _man->setToSetupPose();
                _man->setAnimation(0, "idle", true);
            }
            break;
        case SCENE_FREE_SPIN:
            // The check keeps a repeated request from restarting the loop and its sound.
            if (!_man->isPlayingAnimation("win01")) {
                _man->setToSetupPose();
                _man->setAnimation(0, "win01", true);
                playEffect(kFreeSpinMoodEffect);
            }
            break;
        case SCENE_CELEBRATE:
            _man->setToSetupPose();
            _man->setAnimation(0, "win02_in", false);
            _man->addAnimation(0, "win02_loop", true);
            playEffect(kCelebrateEffect);
            break;
        case SCENE_TOUCHED:
            _man->setToSetupPose();
            _man->setAnimation(0, "touch", false);
            // A touch during free spins returns him to win01, the free-spin loop, and otherwise to
            // idle.
            _man->addAnimation(0, getFreeSpinCount() > 0 ? "win01" : "idle", true);
            playEffect(kTouchedEffect);
            break;
        default:
            break;
    }
}

void UISlotChili::onTouchBeganSceneObj1() { performSceneAnim(SCENE_TOUCHED); }

// Picks the reaction by the size of the win. With a total bet of 100, a win of 200 celebrates,
// while 199 leaves it to chance. During free spins the win is ignored, so the free-spin loop
// carries on.
void UISlotChili::onWinShown(uint64_t win) {
    if (getFreeSpinCount() > 0) {
        return;
    }
    // Widened to 64 bits before doubling, so a large bet cannot overflow an int. A negative bet
    // counts as 0.
    const uint64_t twice = 2ULL * static_cast<uint64_t>(std::max(0, getTotalBet()));
    if (win >= twice) {
        performSceneAnim(SCENE_CELEBRATE);
    } else {
        // The drawn numbers are the scene values themselves: 1 is SCENE_FREE_SPIN and 2 is
        // SCENE_CELEBRATE.
        performSceneAnim(engine::random::randomInt(1, 2));
    }
}

// ---------------------------------------------------------------- free spins (the frame keeps the sticky wilds)

void UISlotChili::resetScene() {
    // With free spins left, he keeps his mood from one spin to the next.
    if (getFreeSpinCount() <= 0) {
        performSceneAnim(SCENE_IDLE);
    }
}

// Unlike resetScene, this does not look at the free-spin count: the round is over, so its mood and
// ribbons go at once.
void UISlotChili::onFreeSpinResultClosed() {
    performSceneAnim(SCENE_IDLE);
    stopPerformRibbon();
}

// Starts the same mood as closing the free-spin start window.
void UISlotChili::resumeOwedFreeSpins() { performSceneAnim(SCENE_FREE_SPIN); }

// ---------------------------------------------------------------- ribbons and particles

void UISlotChili::onSecond() {
    if (getFreeSpinCount() > 0) {
        performRibbon();
    }
}

void UISlotChili::performRibbon() {
    for (int i = 0; i < kRibbonHolders; ++i) {
        engine::Node* holder = _ribbons[i];
        // A holder is refilled only once it is empty, so calling this each second does not pile up
        // particles.
        if (holder == nullptr || !holder->getChildren().empty()) {
            continue;
        }
        // Drawing 0 leaves the holder empty until the next call, which keeps the four from
        // starting in step.
        if (engine::random::randomInt(0, 2) == 0) {
            continue;
        }
        for (const PlacedParticle& ribbon : kRibbons[i]) {
            addPlacedParticle(holder, ribbon, Vec2(0, 0), true);
        }
    }
}

// Removes the particles but keeps the holders, so performRibbon can fill them again.
void UISlotChili::stopPerformRibbon() {
    for (engine::Node* holder : _ribbons) {
        if (holder != nullptr) {
            holder->removeAllChildren();
        }
    }
}

// Closing the machine may interrupt free spins, in which case onFreeSpinResultClosed has not
// cleared the ribbons.
void UISlotChili::onClosed() { stopPerformRibbon(); }
