/*
 * Runs a three-row line machine with a pull lever, lights and an animated dealer on top of the
 * shared line-machine base. The constructor hands over the settings, buildScene collects widgets
 * and timelines, and destroyUI lets them go. Touches on the lever record how far it was dragged,
 * and Update turns that into movement or a spin request on a later frame. The dealer works alike:
 * most requests set a wished animation, and the completion callback switches to it. Base callbacks
 * for spin, reel stop, win and reset drive the lights and the dealer.
 */
#include "machines/superclassic/ui_slot_superclassic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/player/player.h"
#include "engine/actions/actions_interval.h"
#include "engine/base/random.h"
#include "engine/ui/timeline.h"
#include "engine/ui/ui_helper.h"
#include "ui/fx/custom_sp_anim.h"
#include "ui/framework/widget_helpers.h"

using engine::Size;
using engine::Vec2;
using engine::ui::Helper;
using engine::ui::Widget;
using Touch = Widget::TouchEventType;

// Lever step of the latest drag event, shared by all instances. onDropSpinBarEvent compares
// against it so that a sound plays on a rise only.
float UISlotSuperClassic::s_lastLeverStep = 0.0f;

namespace {

// One symbol's art and sound. buildSymbolSpecs copies the rows in table order, so moving a row
// gives its symbol another id.
struct SymbolRow {
    const char* frame;
    int type;
    Vec2 offset;
    Size size;
    const char* skeleton;
    int sound;
};

// In the order of the machine's symbol ids: jackpot, wild, scatter, then the eight normals.
const SymbolRow kSymbols[] = {
    {"super_sym_st_jp.png", SymbolInfoData::Jackpot, Vec2(24, 0), Size(167, 140), "super_sym_sp_jp", 0},
    {"super_sym_st_wild.png", SymbolInfoData::Wild, Vec2(0, 0), Size(140, 140), "super_sym_sp_wild", 0},
    {"super_sym_st_scatter.png", SymbolInfoData::Scatter, Vec2(0, 0), Size(140, 140), "super_sym_sp_scatter", 4201},
    {"super_sym_st_p1.png", SymbolInfoData::Normal, Vec2(0, 0), Size(140, 140), "super_sym_sp_p1", 4201},
    {"super_sym_st_p2.png", SymbolInfoData::Normal, Vec2(0, 0), Size(140, 140), "super_sym_sp_p2", 4201},
    {"super_sym_st_p3.png", SymbolInfoData::Normal, Vec2(0, 0), Size(140, 140), "super_sym_sp_p3", 4201},
    {"super_sym_st_p4.png", SymbolInfoData::Normal, Vec2(0, 0), Size(140, 140), "super_sym_sp_p4", 4201},
    {"super_sym_st_a.png", SymbolInfoData::Normal, Vec2(0, 0), Size(140, 140), "super_sym_sp_a", 4201},
    {"super_sym_st_k.png", SymbolInfoData::Normal, Vec2(0, 0), Size(140, 140), "super_sym_sp_k", 4201},
    {"super_sym_st_q.png", SymbolInfoData::Normal, Vec2(0, 0), Size(140, 140), "super_sym_sp_q", 4201},
    {"super_sym_st_j.png", SymbolInfoData::Normal, Vec2(0, 0), Size(140, 140), "super_sym_sp_j", 4201},
};

// Clips that an idle request leaves running. "touch" is not among them, so an idle request during
// a touch reaction cuts it short and starts idle01 at once.
const char* const kDealerAnims[] = {"idle01", "idle02", "win01", "win02"};

// Fills a printf pattern with one or two numbers; a pattern with a single %d ignores b. Names
// longer than 47 characters are cut off by snprintf.
std::string numbered(const char* pattern, int a, int b = 0) {
    char name[48];
    std::snprintf(name, sizeof(name), pattern, a, b);
    return name;
}

// Accepts a null root, so a lookup below a layer that was not found gives null as well.
Widget* seek(engine::Node* root, const std::string& name) {
    return root != nullptr ? Helper::seekWidgetByName(root, name) : nullptr;
}

}  // namespace

LineMachineSettings UISlotSuperClassic::superClassicSettings() {
    LineMachineSettings s;
    s.machineId = kMachineId;
    s.resourceFolder = kFolder;
    s.mainLayout = kMainLayout;
    s.payLineLayout = "UISlot_SuperClassic/UISlot_SuperClassic_Payline.ExportJson";
    s.payTableLayout = "GUI/UISlot_SuperClassic/UISlot_SuperClassic_PayTable.ExportJson";
    s.payTableTag = EUITAG_SUPERCLASSIC_PAYTABLE;
    s.freeSpinStartTag = EUITAG_SUPERCLASSIC_FREE_SPIN_START;
    s.freeSpinResultTag = EUITAG_SUPERCLASSIC_FREE_SPIN_RESULT;
    s.busyWindows = {EUITAG_JACKPOT, EUITAG_BIGWIN, EUITAG_FIVE_OF_A_KIND, EUITAG_SUPERCLASSIC_FREE_SPIN_START,
                     EUITAG_SUPERCLASSIC_FREE_SPIN_RESULT, EUITAG_LEVEL_UP};
    // The visible reel is exactly three cells high: 3 x 140 = 420. Change the rows, the cell size
    // and this view together.
    s.reelView = Size(140, 420);
    s.rows = 3;
    s.cellSize = Size(140, 140);
    s.spinSeconds = 0.2f;
    s.anticipateBonus = false;
    s.allLinesTime = LINEANIMTIME;
    s.singleLineTime = LINEANIMTIME;
    s.symbolWinAllLines = LINEANIMTIME;
    s.symbolWinSingleLine = LINEANIMTIME;
    s.groupedBetTexts = true;
    s.hideAutoButtonWhileCounting = true;
    s.resultCheckEveryFrame = false;
    s.listenerAreas = true;
    s.pressedTextDrops = {{"layout_bet_listener", "bmf_currentbet_num", kBetLabelPressDrop}};
    s.coinBurst = false;
    s.page1Types = {SymbolInfoData::Jackpot, SymbolInfoData::Scatter, SymbolInfoData::Wild};
    s.page1Texts = {{10034}, {10002, 10003, 10004, 10005}, {10007}};
    // A frame of balls and stars round the 140 x 420 reel, gone as soon as the reel ends its wait.
    s.particleFolder = "Particle/";
    s.expectHolders = "layout_expect";
    s.expectHolderName = "layout_expectbg_particle_%d";
    // Positions are in reel coordinates: two sparks near the top (y 400), two at the left edge (x
    // 4), two at the bottom (y 4) and two at the right edge (x 139). They have to move if the reel
    // view changes size.
    s.expectSparks = {{"UISlot_SuperClassic_Expect_boll_h.plist", Vec2(70, 400)},
                      {"UISlot_SuperClassic_Expect_star_w.plist", Vec2(70, 400)},
                      {"UISlot_SuperClassic_Expect_boll_w.plist", Vec2(4, 198)},
                      {"UISlot_SuperClassic_Expect_star_h.plist", Vec2(4, 198)},
                      {"UISlot_SuperClassic_Expect_boll_h.plist", Vec2(70, 4)},
                      {"UISlot_SuperClassic_Expect_star_w.plist", Vec2(70, 4)},
                      {"UISlot_SuperClassic_Expect_boll_w.plist", Vec2(139, 199)},
                      {"UISlot_SuperClassic_Expect_star_h.plist", Vec2(139, 199)}};
    s.expectFades = false;
    return s;
}

// The settings come from a static function because they are needed before the base class, and so
// this object, is constructed.
UISlotSuperClassic::UISlotSuperClassic() : UILineSlotMachine(superClassicSettings()) {}

UISlotSuperClassic* UISlotSuperClassic::create(int machineId) {
    return engine::createWith<UISlotSuperClassic>(machineId);
}

// Besides returning the specs, this keeps a copy of the wild's spec in _wildSpec, so the table
// needs its Wild row.
std::vector<SymbolSpec> UISlotSuperClassic::buildSymbolSpecs() {
    std::vector<SymbolSpec> specs;
    for (const SymbolRow& row : kSymbols) {
        SymbolSpec spec;
        spec.type = row.type;
        spec.name = row.frame;
        spec.fileType = SymbolFile_SpriteFrame;
        spec.offset = row.offset;
        spec.size = row.size;
        // kFolder already ends in a slash; the jackpot row gives
        // UISlot_SuperClassic/Spine/super_sym_sp_jp.
        spec.skeletonFile = std::string(kFolder) + "Spine/" + row.skeleton;
        spec.soundId = row.sound;
        specs.push_back(spec);
        if (row.type == SymbolInfoData::Wild) {
            _wildSpec = spec;
        }
    }
    return specs;
}

// The control reports each change of look through the lambda, which holds a plain this pointer:
// the control must not call it once the machine is gone.
std::unique_ptr<SpinControl> UISlotSuperClassic::makeSpinControl() {
    return std::make_unique<SpinListenerArea>([this](const SpinControlLook& look) { showSpinVisuals(look); },
                                              "layout_spin_listener",
                                              std::vector<std::string>{"btn_spin", "btn_stop"});
}

// The caption picks which of the two pictures shows, while look.enabled alone decides whether they
// react. StopGray with enabled false, for instance, shows btn_stop, inactive, and hides btn_spin.
void UISlotSuperClassic::showSpinVisuals(const SpinControlLook& look) {
    const bool stopShows = look.caption == ESpinCaption::Stop || look.caption == ESpinCaption::StopGray;
    if (_spinVisual != nullptr) {
        _spinVisual->setVisible(!stopShows);
    }
    if (_stopVisual != nullptr) {
        _stopVisual->setVisible(stopShows);
    }
    widgets::setActive(_spinVisual, look.enabled);
    widgets::setActive(_stopVisual, look.enabled);
    widgets::setActive(_spinArea, look.enabled);
}

// Looks up the widgets, then builds the dealer and fetches the timelines. Anything absent from the
// layout stays null, which is why the other methods test their pointers before use.
void UISlotSuperClassic::buildScene() {
    _spinArea = layoutWidget("layout_spin_listener");
    _spinVisual = layoutWidget("btn_spin");
    _stopVisual = layoutWidget("btn_stop");
    _grip = layoutWidget("layout_spinbar_begin");
    _gripEnd = layoutWidget("layout_spinbar_end");
    if (_grip != nullptr) {
        _grip->setTouchEnabled(true);
        _grip->addTouchEventListener([this](engine::Ref* sender, Touch type) { onDropSpinBarEvent(sender, type); });
    }
    _arrow = layoutWidget("layout_arrow");

    _coverLights.clear();
    for (int reel = 1; reel <= getReelCount(); ++reel) {
        std::array<Widget*, kCoverLightsPerReel> lights{};
        for (int k = 0; k < kCoverLightsPerReel; ++k) {
            // Names count from 1 and the array from 0: reel 2 with k = 0 finds CoverLight_2_1. A
            // light that is not found keeps its place as null, so the reel index stays right.
            lights[static_cast<std::size_t>(k)] = seek(_foreground, numbered("CoverLight_%d_%d", reel, k + 1));
        }
        _coverLights.push_back(lights);
    }
    stopAllLight();

    for (const char* name : {"bmf_autocount", "bmf_currentbet_num"}) {
        if (Widget* label = layoutWidget(name)) {
            label->setRotationX3D(-50.0f);
        }
    }

    if (Widget* area = layoutWidget("layout_sceneobj_listener")) {
        area->setTouchEnabled(true);
        area->addTouchEventListener([this](engine::Ref* sender, Touch type) { onTouchSceneListener(sender, type); });
    }
    Widget* holder = layoutWidget("layout_dummy_sceneobj");
    _dealer = holder != nullptr ? CustomSpAnim::createWithFile(kDealerSkeleton, "") : nullptr;
    if (_dealer != nullptr) {
        holder->addChild(_dealer);
        // The listener is set before the first animation starts, since the dealer moves from clip
        // to clip only through this callback.
        _dealer->setCompleteListener([this](int track, int loops) { sceneObjAnimCompleteCB(track, loops); });
        performSceneAnim(SUPERCLASSIC_IDLE);
    }

    _timelines.clear();
    for (const char* name : {"enter_animation", "spin_bar", "spin_arrow", "winning_light", "spining_light", "normal_light"}) {
        if (engine::ui::ActionObject* line = engine::ui::ActionManagerEx::getInstance()->getActionByName(kMainLayout, name)) {
            // Each timeline is put on its first frame before it is stored. After this loop only
            // the arrow starts by itself; the others wait for their play methods or the lever.
            line->updateToFrameByTime(0.0f);
            _timelines[name] = line;
        }
    }
    if (engine::ui::ActionObject* arrow = timeline("spin_arrow")) {
        arrow->play();
    }
}

// Gives null for a name that was not found in buildScene, and for every name after destroyUI. The
// map keeps the reference; callers only borrow the pointer.
engine::ui::ActionObject* UISlotSuperClassic::timeline(const std::string& name) const {
    auto found = _timelines.find(name);
    return found != _timelines.end() ? found->second.get() : nullptr;
}

// Stops the timelines while their references are still held, then clears every widget pointer
// before the base takes the layout down. Later calls such as setReelLight or performSceneAnim then
// find nothing and do nothing.
void UISlotSuperClassic::destroyUI() {
    for (auto& [name, line] : _timelines) {
        line->stop();
    }
    _timelines.clear();
    _grip = _gripEnd = _arrow = _spinArea = _spinVisual = _stopVisual = nullptr;
    _coverLights.clear();
    _dealer = nullptr;
    UILineSlotMachine::destroyUI();
}

void UISlotSuperClassic::performEnterSceneAnim(bool enter) {
    if (!enter) {
        return;
    }
    if (engine::ui::ActionObject* line = timeline("enter_animation")) {
        line->updateToFrameByTime(0.0f);
        line->play();
    }
}

// Busy only while the entrance timeline plays; a layout without that timeline is never busy on its
// account.
bool UISlotSuperClassic::isSceneBusy() const {
    const engine::ui::ActionObject* line = timeline("enter_animation");
    return line != nullptr && line->isPlaying();
}

// ---------------------------------------------------------------- the lever

void UISlotSuperClassic::onDropSpinBarEvent(engine::Ref*, Touch type) {
    // Stored for every event type, even those that return just below: updateLever reads it on the
    // next frame to tell a drag from a release.
    _leverTouch = static_cast<int>(type);
    if (type != Touch::MOVED || _grip == nullptr || _gripEnd == nullptr) {
        return;
    }
    const float begin = _grip->getWorldPosition().y;
    const float end = _gripEnd->getWorldPosition().y;
    // Equal heights would make the division below divide by zero.
    if (begin == end) {
        return;
    }
    // Share of the way pulled down. With begin 500, end 300 and the finger at 320 it is 180 / 200
    // = 0.9. It is not clamped here, so a finger beyond either end gives a value below 0 or above
    // 1.
    _leverRatio = (begin - _grip->getTouchMovePosition().y) / (begin - end);
    // Whole steps from 0 to 5: a ratio of 0.9 gives 4.5 and so step 4. Step 5, with its own sound,
    // needs the full pull.
    const float step = std::floor(std::clamp(_leverRatio * kLeverSteps, 0.0f, static_cast<float>(kLeverSteps)));
    // Move events arrive many times within one step. Playing on a rise only gives one sound per
    // step and none on the way back up.
    if (step > s_lastLeverStep) {
        playEffect(step >= kLeverSteps ? kLeverEndEffect : kLeverStepEffect);
    }
    s_lastLeverStep = step;
}

// The lever follows once per call, after the base. Its return distance is a fixed amount per call
// and does not depend on dt.
void UISlotSuperClassic::Update(float dt) {
    UILineSlotMachine::Update(dt);
    updateLever();
}

// Handles three states of _leverTouch: a drag puts the bar under the finger, a release may ask for
// a spin and then walks the bar back over several frames, and anything else, such as the resting
// -1, does nothing.
void UISlotSuperClassic::updateLever() {
    engine::ui::ActionObject* bar = timeline("spin_bar");
    const Touch touch = static_cast<Touch>(_leverTouch);
    if (_leverTouch == static_cast<int>(Touch::MOVED)) {
        if (bar != nullptr) {
            // A drag past either end keeps the lever on its track.
            bar->updateToFrameByTime(std::clamp(bar->getTotalTime() * _leverRatio, 0.0f, bar->getTotalTime()));
        }
        return;
    }
    if (touch != Touch::ENDED && touch != Touch::CANCELED) {
        return;
    }
    // A release spins only above 85 percent of the way, and only when the button is idle and
    // neither auto spin nor free spins run. Otherwise the lever just goes back.
    if (_leverRatio > kLeverSpinRatio && getAutoSpinStatus() == AUTOSPIN_OFF && getFreeSpinStatus() == FREESPIN_OFF &&
        getSlotButtonStatus() == SLOTBTN_IDLE) {
        stopPerformSpinResult();
        closeDropDownList(true);
        requestSpin();
        playEffect(kLeverPullEffect);
        _leverReturning = true;
        // With the ratio at 0 the condition above fails on the remaining frames of the return, so
        // one pull asks for one spin.
        _leverRatio = 0.0f;
    }
    if (_grip != nullptr) {
        // No new drag can begin while the bar travels back; the grip wakes again once it is at
        // rest.
        _grip->setTouchEnabled(false);
    }
    // Moves back one portion per frame. After a plain release a bar at 0.7 goes to 0.4, then 0.1,
    // then max(0, -0.2) = 0, and in that last frame control runs on to the rest code below.
    if (bar != nullptr && bar->getCurrentTime() > 0.0f) {
        bar->updateToFrameByTime(
            std::max(0.0f, bar->getCurrentTime() - (_leverReturning ? kLeverReturnAfterSpin : kLeverReturn)));
        if (bar->getCurrentTime() > 0.0f) {
            return;
        }
    }
    // Back at rest.
    if (bar != nullptr) {
        bar->updateToFrameByTime(0.0f);
    }
    if (_grip != nullptr) {
        _grip->setTouchEnabled(true);
    }
    _leverReturning = false;
    _leverRatio = 0.0f;
    // -1 matches no touch type, so updateLever leaves early until the next touch.
    _leverTouch = -1;
}

// ---------------------------------------------------------------- lights

void UISlotSuperClassic::playSpinLight() {
    if (engine::ui::ActionObject* line = timeline("spining_light")) {
        line->updateToFrameByTime(0.0f);
        line->setLoop(true);
        line->play();
    }
}

void UISlotSuperClassic::playWinLight() {
    if (engine::ui::ActionObject* line = timeline("winning_light")) {
        line->updateToFrameByTime(0.0f);
        line->setLoop(true);
        line->play();
    }
}

// The spin and win lights loop, so they have to be stopped before the normal light plays once from
// its start.
void UISlotSuperClassic::playNormalLight() {
    for (const char* name : {"spining_light", "winning_light"}) {
        if (engine::ui::ActionObject* line = timeline(name)) {
            line->stop();
        }
    }
    if (engine::ui::ActionObject* line = timeline("normal_light")) {
        line->updateToFrameByTime(0.0f);
        line->setLoop(false);
        line->play();
    }
}

void UISlotSuperClassic::setReelLight(int reel, bool on) {
    if (reel < 1 || reel > static_cast<int>(_coverLights.size())) {
        return;
    }
    for (Widget* light : _coverLights[static_cast<std::size_t>(reel - 1)]) {
        if (light != nullptr) {
            light->setVisible(on);
        }
    }
}

void UISlotSuperClassic::stopAllLight() {
    for (int reel = 1; reel <= static_cast<int>(_coverLights.size()); ++reel) {
        setReelLight(reel, false);
    }
}

// True only if all lights of the reel exist and show; one missing light makes the whole reel count
// as off.
bool UISlotSuperClassic::isReelLightOn(int reel) const {
    if (reel < 1 || reel > static_cast<int>(_coverLights.size())) {
        return false;
    }
    for (Widget* light : _coverLights[static_cast<std::size_t>(reel - 1)]) {
        if (light == nullptr || !light->isVisible()) {
            return false;
        }
    }
    return true;
}

// Cover lights come on one reel at a time as the reels stop, and stay on until onSpinRequested
// clears them for the next spin.
void UISlotSuperClassic::onPendingStopCB(int reelId) {
    UILineSlotMachine::onPendingStopCB(reelId);
    if (isUnitOpen()) {
        setReelLight(reelId, true);
    }
}

void UISlotSuperClassic::onSpinRequested() {
    if (_arrow != nullptr) {
        _arrow->setVisible(false);
    }
    stopAllLight();
}

// ---------------------------------------------------------------- the dealer

void UISlotSuperClassic::onTouchSceneListener(engine::Ref*, Touch type) {
    if (type == Touch::ENDED) {
        performSceneAnim(SUPERCLASSIC_TOUCH);
    }
}

void UISlotSuperClassic::performSceneAnim(int anim) {
    if (_dealer == nullptr) {
        return;
    }
    switch (anim) {
        case SUPERCLASSIC_IDLE: {
            // A running win clip is not cut off. Only the wish changes, and the completion
            // callback then brings idle01.
            if (_dealer->isPlayingAnimation("win01") || _dealer->isPlayingAnimation("win02")) {
                _wish = "idle01";
                break;
            }
            const bool playing = std::any_of(std::begin(kDealerAnims), std::end(kDealerAnims),
                                             [this](const char* name) { return _dealer->isPlayingAnimation(name); });
            if (!playing) {
                _dealer->setToSetupPose();
                _wish = "idle01";
                _dealer->setAnimation(0, "idle01", true);
            }
            break;
        }
        case SUPERCLASSIC_WIN1:
            // A win waits for the current clip to complete; sceneObjAnimCompleteCB then queues it.
            // A touch, below, starts at once instead.
            _wish = "win01";
            break;
        case SUPERCLASSIC_WIN2:
            _wish = "win02";
            break;
        case SUPERCLASSIC_TOUCH:
            _wish = "touch";
            _dealer->setToSetupPose();
            _dealer->setAnimation(0, "touch", false);
            playEffect(kDealerTouchEffect);
            break;
        default:
            break;
    }
}

void UISlotSuperClassic::sceneObjAnimCompleteCB(int, int) {
    if (_dealer == nullptr) {
        return;
    }
    auto playing = [this](const char* name) { return _dealer->isPlayingAnimation(name); };
    if (playing("idle01") && _wish == "idle01") {
        // Four loops of the first idle, then one of the second.
        if (_idleLoops <= 2) {
            ++_idleLoops;
        } else {
            _wish = "idle02";
            _idleLoops = 0;
        }
        return;
    }
    if (playing("idle02") && _wish == "idle02") {
        _wish = "idle01";
    } else if ((playing("win01") && _wish == "win01") || (playing("win02") && _wish == "win02")) {
        return;
    } else if (playing("touch") && _wish == "touch") {
        _wish = "idle01";
    }
    _dealer->setToSetupPose();
    // Reached when the wish differs from the clip that just completed. If win01 is wished during
    // idle01, no branch above matches and win01 is queued here as a loop.
    _dealer->addAnimation(0, _wish, true, 0.0f);
}

void UISlotSuperClassic::onWinShown(uint64_t) {
    playWinLight();
    // Picks one of the two win clips by adding 0 or 1, so WIN1 and WIN2 must remain neighbours in
    // the enum.
    performSceneAnim(SUPERCLASSIC_WIN1 + engine::random::randomInt(0, 1));
}

void UISlotSuperClassic::resetScene() {
    playNormalLight();
    performSceneAnim(SUPERCLASSIC_IDLE);
}

// ---------------------------------------------------------------- controls

void UISlotSuperClassic::onClosed() {
    // This machine keeps the spins still owed in its record (the others leave it as it was).
    Player* player = Player::getInstance();
    // info is a local value: the new count reaches the player only through setSlotMachineInfo, and
    // the other fields go back as they were read.
    SlotMachineInfo info = player->getSlotMachineInfo(getMachineId());
    info.freeSpins = getFreeSpinCount();
    player->setSlotMachineInfo(getMachineId(), info);
    if (_arrow != nullptr) {
        _arrow->setVisible(true);
    }
}

#ifdef CASINO_DEVELOPER_TOOLS
void UISlotSuperClassic::startAssignedSpin() {
    // The win and the status stay as they are; the minimum spin time starts again.
    closeDropDownList(true);
    stopPerformSpinResult();
    performSpin();
    // The timer already under this tag goes first, so the minimum time counts from this spin and
    // not from an earlier one.
    _mainNode->stopActionByTag(TAG_MIN_SPIN);
    engine::Action* timer = engine::DelayTime::create(PERFORMSPIN_MINTIME);
    timer->setTag(TAG_MIN_SPIN);
    _mainNode->runAction(timer);
}
#endif
