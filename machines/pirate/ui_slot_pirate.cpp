/*
 * Dresses the shared line-machine frame as the Pirate machine. pirateSettings configures the
 * frame, buildScene creates the skeletons and finds the widgets, and from then on the frame's
 * hooks trigger animations, mostly through performSceneAnim. WheelSpinControl links the spin
 * button to the wheel and to the tutorial, calling back into the machine after a touch or a change
 * of state. Scene parts may be absent from the layout, so the methods test their pointers before
 * use, and destroyUI nulls them when the scene goes.
 */
#include "machines/pirate/ui_slot_pirate.h"

#include <algorithm>
#include <string>

#include "core/player/player.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/base/random.h"
#include "engine/renderer/gl_program.h"
#include "engine/renderer/gl_program_state.h"
#include "engine/spine/skeleton_animation.h"
#include "engine/ui/timeline.h"
#include "engine/ui/ui_helper.h"
#include "engine/ui/widget.h"
#include "ui/fx/custom_sp_anim.h"
#include "ui/fx/shaders.h"
#include "ui/tutorial/ui_tutorial_controller.h"

using engine::Vec2;
using engine::ui::Helper;
using engine::ui::Widget;

namespace {

// Each pair is a from and a to animation, blended in that direction only; buildScene gives all of
// them 0.2 seconds.
const char* const kParrotMixes[][2] = {
    {"idle", "win01_in"}, {"win01_in", "win01_loop"}, {"win01_loop", "win01_out"},
    {"idle", "touch"},    {"win01_loop", "touch"},    {"win02_loop", "touch"},
    {"idle", "win02_in"}, {"win02_in", "win02_loop"}, {"win02_loop", "win02_out"},
};

const char* const kTutorialLocked[] = {"btn_auto", "btn_maxbet", "btn_bet", "btn_lines", "btn_paytable"};

// Accepts a null root, so lookups can be nested without testing the outer result first.
Widget* seek(engine::Node* root, const char* name) {
    return root != nullptr ? Helper::seekWidgetByName(root, name) : nullptr;
}

// The captioned control over the wheel: the wheel grows with the captions, takes its colours from
// the control's state, and the machine hears every touch that reached the frame.
class WheelSpinControl : public CaptionedSpinButton {
public:
    explicit WheelSpinControl(UISlotPirate* machine)
        : CaptionedSpinButton("layout_spin_listener"), _machine(machine) {}

    bool bind(Widget* controls, const Handlers& handlers) override {
        // The handlers arrive as const, so a copy is made and only its onRelease is replaced.
        Handlers wrapped = handlers;
        // Copied to a local so that the lambda holds the machine pointer itself and does not
        // depend on the control's this.
        UISlotPirate* machine = _machine;
        wrapped.onRelease = [release = handlers.onRelease, machine] {
            // Calling an empty std::function throws, hence the test. The frame's handler runs
            // before afterSpinTouch, so the touch is acted on before the tutorial closes.
            if (release) {
                release();
            }
            machine->afterSpinTouch();
        };
        return CaptionedSpinButton::bind(controls, wrapped);
    }
    void show(const SpinControlLook& look) override {
        CaptionedSpinButton::show(look);
        // Passes on the same enabled flag the captions were just given, so wheel and captions
        // agree.
        _machine->showWheelEnabled(look.enabled);
    }

private:
    // Not owned; the machine must outlive the control.
    UISlotPirate* _machine;
};

// May return null when the skeleton cannot be created, so callers test the result before animating
// it.
CustomSpAnim* addSkeleton(const char* file, Widget* holder) {
    CustomSpAnim* anim = CustomSpAnim::createWithFile(file);
    if (anim != nullptr && holder != nullptr) {
        holder->addChild(anim);
    }
    return anim;
}

}  // namespace

LineMachineSettings UISlotPirate::pirateSettings() {
    LineMachineSettings s;
    s.machineId = kMachineId;
    s.resourceFolder = kFolder;
    s.mainLayout = kMainLayout;
    s.payLineLayout = "UISlot_Pirate/UISlot_Pirate_Payline.ExportJson";
    s.payTableLayout = "UISlot_Pirate/UISlot_Pirate_PayTable.ExportJson";
    s.payTableTag = EUITAG_PIRATE_PAYTABLE;
    s.bonusGameTag = EUITAG_PIRATE_BONUS_GAME;
    s.freeSpinStartTag = EUITAG_PIRATE_FREE_SPIN_START;
    s.freeSpinResultTag = EUITAG_PIRATE_FREE_SPIN_RESULT;
    // Three rows of 165 take 495 of the view's 520 height.
    s.reelView = engine::Size(165, 520);
    s.rows = 3;
    s.cellSize = engine::Size(165, 165);
    s.spinSeconds = 0.2f;
    s.groupedBetTexts = true;
    s.page1Texts = {{10001}, {10002, 10003, 10004, 10005}, {10007}};
    // The glow and its two edges over an anticipating reel; they go the moment it stops.
    s.particleFolder = "Particle/";
    s.expectHolders = "layout_expect";
    s.expectHolderName = "layout_expectbg_particle_%d";
    // The background spark sits at x 82, about the middle of a 165-wide reel; the same edge effect
    // is used twice, at x 20 and x 200.
    s.expectSparks = {{"pfx_pirate_expect_bg.plist", Vec2(82, 282)},
                      {"pfx_pirate_expect_edge.plist", Vec2(20, 282)},
                      {"pfx_pirate_expect_edge.plist", Vec2(200, 282)}};
    s.expectFades = false;
    return s;
}

UISlotPirate::UISlotPirate() : UILineSlotMachine(pirateSettings()) {}

UISlotPirate::~UISlotPirate() = default;

UISlotPirate* UISlotPirate::create(int machineId) { return engine::createWith<UISlotPirate>(machineId); }

std::unique_ptr<SpinControl> UISlotPirate::makeSpinControl() {
    auto control = std::make_unique<WheelSpinControl>(this);
    // The raw pointer is taken before ownership passes to the caller. It stays usable only while
    // the caller keeps the control, so destroyUI clears it.
    _wheelControl = control.get();
    return control;
}

void UISlotPirate::buildScene() {
    _wheel = engine::spine::SkeletonAnimation::createWithJsonFile(kWheelJson, kWheelAtlas);
    if (_wheel != nullptr) {
        _wheel->setMix(kWheelRest, kWheelSpin, 0.2f);
        _wheel->setAnimation(0, kWheelRest, true);
        if (Widget* holder = seek(_controls, "layout_dummy_spinbtn")) {
            holder->addChild(_wheel);
        }
        // Needs makeSpinControl to have run already; otherwise the pointer is null and the wheel
        // is not tied to the button's press effect.
        if (_wheelControl != nullptr) {
            _wheelControl->setPressedNode(_wheel);
        }
    }

    _parrot = addSkeleton(kParrot, seek(_foreground, "layout_dummy_sceneobj1"));
    if (_parrot != nullptr) {
        for (const auto& mix : kParrotMixes) {
            _parrot->setMix(mix[0], mix[1], 0.2f);
        }
        // Comes after the mixes are set. A new parrot is playing none of the animations SCENE_IDLE
        // tests for, so this starts the idle loop.
        performSceneAnim(SCENE_IDLE);
    }
    const char* const areas[2] = {"layout_listener_sceneobj1_1", "layout_listener_sceneobj1_2"};
    for (int i = 0; i < 2; ++i) {
        Widget* area = seek(_foreground, areas[i]);
        _parrotAreas[i] = area;
        if (area == nullptr) {
            continue;
        }
        area->setTouchEnabled(true);
        area->addTouchEventListener([this, area](engine::Ref*, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::ENDED) {
                // Fires when the touch ends but passes the point where it began, so the feathers
                // appear where the finger went down.
                onTouchBeganSceneObj1(area, area->getTouchBeganPosition());
            }
        });
    }

    _boat1 = addSkeleton(kBoat1, layoutWidget("layout_dummy_sceneobj2"));
    if (_boat1 != nullptr) {
        _boat1->setPosition(Vec2(-202, -33));
        _boat1->setAnimation(0, "loop", true);
    }
    _boat2 = addSkeleton(kBoat2, seek(layoutWidget("layout_scenefg"), "layout_dummy_sceneobj3"));
    if (_boat2 != nullptr) {
        _boat2->setAnimation(0, "loop", true);
        // Its loop is already running while hidden; SCENE_FREE_SPIN_START brings it into view.
        _boat2->setVisible(false);
    }

    _separators = seek(layoutWidget("layout_slot_background"), "layout_separators");
    if (_separators != nullptr) {
        // setPayLineBG tints only this parent widget, and cascading is what carries the colour
        // down to the separators inside it.
        _separators->setCascadeColorEnabled(true);
    }

    _slotIn = engine::ui::ActionManagerEx::getInstance()->getActionByName(kMainLayout, "slot_in");
    if (_slotIn) {
        // Puts the widgets in the pose of the timeline's first frame, so the scene is ready for
        // performEnterSceneAnim to play it.
        _slotIn->updateToFrameByTime(0.0f);
    }
}

void UISlotPirate::updateUI() {
    UILineSlotMachine::updateUI();
    // Without free spins the second boat has no place in the scene, so a refresh hides it at once,
    // with no sailing out.
    if (Player::getInstance()->getSlotMachineInfo(getMachineId()).freeSpins == 0 && _boat2 != nullptr) {
        _boat2->setVisible(false);
    }
    if (UITutorialController::getInstance()->isTutorialing()) {
        // The widgets are locked right away, while the tutorial opens 0.1 seconds after the enter
        // animation's length. Without that timeline the length is 0 and the wait is just 0.1.
        enterTutorial();
        _mainNode->runAction(engine::Sequence::create(
            engine::DelayTime::create(getEnterSceneAnimTime() + 0.1f),
            engine::CallFunc::create([] { UITutorialController::getInstance()->openTutorial(); })));
    }
}

void UISlotPirate::destroyUI() {
    // The frame takes its UI down first. The plain pointers are then nulled so that later calls
    // return early instead of reaching old nodes, and _slotIn gives up its reference.
    UILineSlotMachine::destroyUI();
    _wheelControl = nullptr;
    _wheel = nullptr;
    _parrot = _boat1 = _boat2 = nullptr;
    _separators = nullptr;
    _parrotAreas[0] = _parrotAreas[1] = nullptr;
    _slotIn.reset();
}

// ---------------------------------------------------------------- the wheel

void UISlotPirate::showWheelEnabled(bool enabled) {
    // The control's show can be called while there is no wheel, since the wheel is created only in
    // buildScene and forgotten in destroyUI.
    if (_wheel == nullptr) {
        return;
    }
    const char* program = enabled ? engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR : kShaderGrayScale;
    _wheel->setGLProgramState(engine::GLProgramState::getOrCreateWithGLProgramName(program));
}

void UISlotPirate::onReelsStarted() {
    if (_wheel != nullptr) {
        // Plays the spin once and queues the resting loop behind it on the same track, so nothing
        // has to call back when the reels stop.
        _wheel->setAnimation(0, kWheelSpin, false);
        _wheel->addAnimation(0, kWheelRest, true);
    }
}

void UISlotPirate::afterSpinTouch() {
    // Outside the tutorial a touch changes nothing here; during it, the first release on the spin
    // control ends it.
    if (_tutorial) {
        closeTutorial();
    }
}

// ---------------------------------------------------------------- the parrot and the boats

void UISlotPirate::performSceneAnim(int anim) {
    switch (anim) {
        case SCENE_IDLE:
            if (_parrot == nullptr) {
                break;
            }
            if (_parrot->isPlayingAnimation("win01_loop") || _parrot->isPlayingAnimation("win02_loop")) {
                // Read before setAnimation replaces the track, because the answer picks the
                // matching exit animation.
                const bool small = _parrot->isPlayingAnimation("win01_loop");
                _parrot->setToSetupPose();
                _parrot->setAnimation(0, small ? "win01_out" : "win02_out", false);
                // An idle already playing, or a win exit that has idle queued behind it, is left
                // alone, so repeated resets do not make the parrot jump. Anything else, such as a
                // touch reaction, is cut to idle.
                _parrot->addAnimation(0, "idle", true);
            } else if (!_parrot->isPlayingAnimation("idle") && !_parrot->isPlayingAnimation("win01_out") &&
                       !_parrot->isPlayingAnimation("win02_out")) {
                _parrot->setToSetupPose();
                _parrot->setAnimation(0, "idle", true);
            }
            break;
        case SCENE_SMALL_WIN:
        case SCENE_CELEBRATE:
        case SCENE_TOUCHED: {
            // The three cases share one pattern: an opening animation once, then a loop. A touch
            // falls back to idle by itself, while a win loop lasts until SCENE_IDLE or another
            // reaction replaces it.
            const bool touched = anim == SCENE_TOUCHED;
            if (_parrot != nullptr) {
                _parrot->setToSetupPose();
                _parrot->setAnimation(0,
                                      touched                   ? "touch"
                                      : anim == SCENE_SMALL_WIN ? "win01_in"
                                                                : "win02_in",
                                      false);
                _parrot->addAnimation(0,
                                      touched                   ? "idle"
                                      : anim == SCENE_SMALL_WIN ? "win01_loop"
                                                                : "win02_loop",
                                      true);
            }
            // Outside the parrot's null test, so the sound is played even when there is no parrot.
            playEffect(touched                   ? kTouchedEffect
                       : anim == SCENE_SMALL_WIN ? kSmallWinEffect
                                                 : kCelebrateEffect);
            break;
        }
        case SCENE_FREE_SPIN_START:
            if (_boat2 != nullptr) {
                // Cancels a departure still under way from SCENE_FREE_SPIN_END; its closing Hide
                // would otherwise make the boat vanish in the new free spins.
                _boat2->stopAllActions();
                _boat2->setVisible(true);
                _boat2->setToSetupPose();
                _boat2->setAnimation(0, "in", false);
                _boat2->addAnimation(0, "loop", true);
            }
            if (_boat1 != nullptr) {
                _boat1->setAnimation(0, "out", false);
            }
            playEffect(kFreeSpinStartEffect);
            break;
        case SCENE_FREE_SPIN_END:
            if (_boat2 != nullptr) {
                CustomSpAnim* boat = _boat2;
                boat->stopAllActions();
                // Hidden only once it has sailed out.
                boat->runAction(engine::Sequence::create(engine::CallFunc::create([boat] {
                                                             // The pose and animation are set inside the
                                                             // sequence, and the delay that follows equals the
                                                             // length of "out", so Hide comes when that animation
                                                             // is over.
                                                             boat->setToSetupPose();
                                                             boat->setAnimation(0, "out", false);
                                                         }),
                                                         engine::DelayTime::create(boat->getDuration("out")),
                                                         engine::Hide::create()));
            }
            if (_boat1 != nullptr) {
                _boat1->setAnimation(0, "in", false);
                _boat1->addAnimation(0, "loop", true);
            }
            playEffect(kFreeSpinEndEffect);
            break;
        default:
            break;
    }
}

void UISlotPirate::onWinShown(uint64_t win) {
    // A negative bet is raised to 0 before the cast, which would otherwise turn it into a huge
    // number. Doubling happens in 64 bits, so a large int bet cannot overflow.
    const uint64_t twice = 2ULL * static_cast<uint64_t>(std::max(0, getTotalBet()));
    // With a total bet of 500 the limit is 1000: a win of 1000 celebrates for sure, while 999
    // leaves the choice to randomInt.
    performSceneAnim(win >= twice ? SCENE_CELEBRATE
                                  : engine::random::randomInt(SCENE_SMALL_WIN, SCENE_CELEBRATE));
}

void UISlotPirate::onTouchBeganSceneObj1(Widget* area, const Vec2& worldPoint) {
    if (area != nullptr) {
        // The touch comes in world coordinates, but the particles are children of the area and
        // need its local ones.
        const Vec2 at = area->convertToNodeSpace(worldPoint);
        for (const char* feather : {"pfx_pirate_feather01.plist", "pfx_pirate_feather02.plist"}) {
            addPlacedParticle(area, {feather, Vec2(0, 0)}, at, true);
        }
    }
    // Runs even for a null area, so the parrot still reacts, only without feathers.
    performSceneAnim(SCENE_TOUCHED);
}

// ---------------------------------------------------------------- separators and the enter animation

void UISlotPirate::setPayLineBG(bool dark) {
    if (_separators == nullptr) {
        return;
    }
    // The conditional yields a temporary colour, and binding it to a const reference keeps it
    // alive to the end of the method.
    const engine::Color4B& to = dark ? PAYLINEBG_DARKCOLOR : engine::Color4B(255, 255, 255, 255);
    // Drops a tint still in progress, so quick changes between dark and light do not leave two
    // tints pulling at the same colour.
    _separators->stopAllActions();
    _separators->runAction(engine::TintTo::create(0.2f, to.r, to.g, to.b));
}

void UISlotPirate::performEnterSceneAnim(bool enter) {
    // Without the "slot_in" timeline there is nothing to play or stop, and isSceneBusy then
    // reports false.
    if (!_slotIn) {
        return;
    }
    if (enter) {
        _slotIn->play();
    } else {
        _slotIn->stop();
    }
}

// A missing timeline counts as not busy, so whoever waits on this is not held up forever.
bool UISlotPirate::isSceneBusy() const { return _slotIn && _slotIn->isPlaying(); }

float UISlotPirate::getEnterSceneAnimTime() const { return _slotIn ? _slotIn->getTotalTime() : 0.0f; }

// ---------------------------------------------------------------- the tutorial

std::vector<Widget*> UISlotPirate::tutorialLocked() const {
    // Built anew on each call, leaving out widgets that were not found, so enterTutorial and
    // closeTutorial work from the same names and areas.
    std::vector<Widget*> widgets;
    for (const char* name : kTutorialLocked) {
        if (Widget* found = seek(_controls, name)) {
            widgets.push_back(found);
        }
    }
    for (Widget* area : _parrotAreas) {
        if (area != nullptr) {
            widgets.push_back(area);
        }
    }
    return widgets;
}

// The spin control is not among the locked widgets: its touch is what reaches afterSpinTouch and
// ends the tutorial.
void UISlotPirate::enterTutorial() {
    _tutorial = true;
    for (Widget* widget : tutorialLocked()) {
        widget->setTouchEnabled(false);
    }
}

void UISlotPirate::closeTutorial() {
    // Cleared first, so a further spin touch no longer leads here. The widgets are made touchable
    // again before the controller is told to close.
    _tutorial = false;
    for (Widget* widget : tutorialLocked()) {
        widget->setTouchEnabled(true);
    }
    UITutorialController::getInstance()->closeTutorial();
}
