/*
 * Dresses the shared cell machine as machine 10: a settings record goes to the base class, and
 * overridden hooks add the hunter, the win label and the special symbol. In a line show the two
 * play methods set flags before they call the base, and makeWinCell and onWinCellDrawn read them
 * while the cells are drawn. onWinCellDrawn reports back through _specialDrawn, which decides
 * whether the hunter shoots. The scene pointers are borrowed from the layout, so they hold from
 * buildScene until destroyUI and are checked for null before use.
 */
#include "machines/hugo/ui_slot_hugo.h"

#include <cstdio>
#include <string>

#include "core/audio/audio_manager.h"
#include "core/tables/external_table.h"
#include "core/tables/slot_records.h"
#include "engine/actions/actions_ease.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/base/ref.h"
#include "engine/scene/sprite.h"
#include "engine/spine/skeleton_animation.h"
#include "engine/ui/layout.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/ui_helper.h"
#include "engine/ui/widget.h"
#include "slot/symbol_description.h"
#include "ui/framework/widget_helpers.h"
#include "ui/fx/custom_actions.h"
#include "ui/fx/custom_sp_anim.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::FiniteTimeAction;
using engine::Sequence;
using engine::ui::Widget;

namespace {

// The pattern must hold exactly one int conversion. Results longer than 63 characters are cut by
// snprintf rather than written past the buffer.
std::string numbered(const char* pattern, int n) {
    char name[64];
    std::snprintf(name, sizeof(name), pattern, n);
    return name;
}

engine::FiniteTimeAction* pulseTo(float scale) {
    return engine::EaseSineInOut::create(engine::ScaleTo::create(UISlotHuGo::kPulseStep, scale));
}

// Null is allowed because stageSpecialCell passes the result of a child lookup, and "pSpine2" is
// added only when the line's symbol has a skeleton.
void show(engine::Node* node, bool visible) {
    if (node != nullptr) {
        node->setVisible(visible);
    }
}

}  // namespace

// Static because it runs in the constructor's initializer list, before the base class exists.
CellMachineSettings UISlotHuGo::hugoSettings() {
    CellMachineSettings s;
    s.machineId = kMachineId;
    s.mainLayout = kMainLayout;
    s.payLineLayout = kPayLineLayout;
    s.payLineTimeline = "Animation_payline%02d";
    s.payLinesLoop = true;
    s.overallTimeline = "Animation";
    s.bonusGameTag = EUITAG_HUGO_BONUS_GAME;
    s.payTableTag = EUITAG_HUGO_PAYTABLE;
    s.reelView = engine::Size(176, 176);
    s.symbolSize = engine::Size(176, 166);
    s.groupStep = 0.1f;
    s.cellStep = 0.15f;
    s.hold = 4.0f;
    s.cellWinSeconds = 4.0f;
    s.overallFirst = 109;
    // Eleven pictures: i = 0 gives uislot_hugo_type01.png and i = 10 gives uislot_hugo_type11.png.
    for (int i = 0; i <= 10; ++i) {
        s.overallPictures.push_back(numbered("uislot_hugo_type%02d.png", i + 1));
    }
    s.maskInFolder = true;
    CellMachineWidgets& w = s.widgets;
    // The drop-down and the auto panel lie beside the controls, under the slot area.
    w.controls = {"layout_slot"};
    w.spin = "btn_spin";
    w.stop = "btn_stop";
    w.autoButton = "btn_auto";
    w.maxBet = "btn_maxbet";
    w.bet = "btn_bet";
    w.payTable = "btn_paytable";
    w.jackpotPanel = "layout_jpbanner";
    w.jackpotLabel = "bmf_jp_num";
    w.jackpotOn = "img_check";
    w.jackpotOff = "img_uncheck";
    w.totalWin = "bmf_win_num";
    w.totalBet = "bmf_totalbet_num";
    w.currentBet = "bmf_currentbet_num";
    w.autoCountBox = "layout_auto_disable";
    w.autoCountLabel = "bmf_autocount";
    // The names are not consecutive: the fifth entry is autoNum_6, so the list can't be made by
    // counting.
    w.autoEntries = {"autoNum_1", "autoNum_2", "autoNum_3", "autoNum_4", "autoNum_6"};
    w.overallHolder.clear();
    w.overallWin.clear();
    w.payLineAnchor = {"layout_slot", "layout_slot_reel", "layout_dummy_payline"};
    w.lampParent = {"layout_slot", "WM_line_on"};
    return s;
}

// Construction and init are separate so that a failure can be reported as null. A failed machine
// is deleted directly, as it has not yet been given to the autorelease pool; a good one must be
// retained or added to a parent by the caller.
UISlotHuGo* UISlotHuGo::create(int machineId) {
    auto* machine = new UISlotHuGo();
    if (machine->init(machineId)) {
        machine->autorelease();
        return machine;
    }
    delete machine;
    return nullptr;
}

UISlotHuGo::UISlotHuGo() : UICellSlotMachine(hugoSettings()) {}

// ---------------------------------------------------------------- the scene

void UISlotHuGo::buildScene() {
    // Hidden through opacity, not visibility: performWinMoney raises it to 255 and its closing
    // fade brings it back to 0.
    _winPop = findWidget("bmf_winmoney_anim");
    if (_winPop != nullptr) {
        _winPop->setOpacity(0);
    }
    show(findWidget("mask"), false);
    _betPicture = findWidget("Img_bet");
    if (_betPicture != nullptr) {
        _betPicture->setTouchEnabled(true);
        _betPicture->addTouchEventListener([this](engine::Ref*, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::ENDED) {
                onTouchBet();
            }
        });
    }
    _hunter = makeHunter(findWidget("layout_dummy_sceneobj3"));
    // A layout with a scene foreground has the hunter there; the first one stays where it is.
    if (Widget* foreground = findWidget("layout_scenefg")) {
        // Searched inside the foreground only, as the same name may also occur elsewhere in the
        // layout. When both holders exist, only the front hunter is kept in _hunter and so only
        // that one is animated.
        Widget* holder = engine::ui::Helper::seekWidgetByName(foreground, "layout_dummy_sceneobj3");
        if (CustomSpAnim* front = makeHunter(holder)) {
            _hunter = front;
        }
    }
}

// The holder's child list owns the hunter; the returned pointer is borrowed. Null means there was
// no holder or the skeleton could not be made.
CustomSpAnim* UISlotHuGo::makeHunter(Widget* holder) {
    if (holder == nullptr) {
        return nullptr;
    }
    CustomSpAnim* hunter = CustomSpAnim::createWithFile(kHunterSkeleton);
    if (hunter != nullptr) {
        holder->addChild(hunter);
    }
    return hunter;
}

void UISlotHuGo::destroyUI() {
    // The scene goes with the layout.
    _hunter = nullptr;
    _winPop = nullptr;
    _betPicture = nullptr;
    // Comes after the pointers are cleared, so that a hook called during or after the teardown
    // finds null and returns instead of touching a widget that is gone.
    UICellSlotMachine::destroyUI();
}

void UISlotHuGo::onButtonsChanged(int state) {
    // The bet picture follows the bet button.
    if (_betPicture != nullptr) {
        _betPicture->setTouchEnabled(state == SLOTBTN_IDLE);
    }
}

// ---------------------------------------------------------------- the hunter

// A finished "attack" stays the track's entry, held on its last frame: only one still running
// (or queued) counts as playing.
bool UISlotHuGo::isHunterAttacking() const {
    if (_hunter == nullptr) {
        return false;
    }
    engine::spine::SkeletonAnimation* main = _hunter->getMainAnimation();
    // A waiting entry counts whatever its name; in this class "attack" is the only animation put
    // on the track.
    if (main->getQueuedCount(0) > 0) {
        return true;
    }
    const engine::spine::TrackEntry* entry = main->getCurrent(0);
    return entry != nullptr && entry->animation != nullptr && entry->getAnimationName() == kHunterAttack &&
           entry->loopCount == 0 && entry->trackTime < entry->getAnimationDuration();
}

// Calls made during an attack neither restart it nor queue a second one, and the sound is played
// only together with a new attack.
void UISlotHuGo::hunterShoot() {
    if (_hunter == nullptr) {
        return;
    }
    _hunter->setToSetupPose();
    if (isHunterAttacking()) {
        return;
    }
    // A finished entry would hand its time on to one queued behind it, which would end at once.
    engine::spine::SkeletonAnimation* main = _hunter->getMainAnimation();
    const engine::spine::TrackEntry* current = main->getCurrent(0);
    // An empty track or a finished one-shot entry is replaced at once. Anything else here is a
    // looping or still running animation other than a started attack, and the shot waits behind
    // it.
    if (current == nullptr || (!current->loop && current->loopCount > 0)) {
        _hunter->setAnimation(0, kHunterAttack, false);
    } else {
        _hunter->addAnimation(0, kHunterAttack, false);
    }
    AudioManager::getInstance()->playEffectWithFileID(kHunterEffect);
}

// ---------------------------------------------------------------- the win label

void UISlotHuGo::performWinMoney(uint64_t win) {
    if (win == 0 || _winPop == nullptr) {
        return;
    }
    // An earlier win may still have its count, pulse or fade pending; left running, that fade
    // would hide the new amount.
    _winPop->stopAllActions();
    _winPop->runAction(CountTextBMFontToUint64Num::create(kPopCountSeconds, 0, win)
                           ->setFormat(CountTextBMFontToUint64Num::FORMAT_DOLLAR));
    if (Widget* total = findWidget(settings().widgets.totalWin)) {
        total->stopAllActions();
        total->runAction(CountTextBMFontToUint64Num::create(kTotalWinCountSeconds, 0, win)
                             ->setFormat(CountTextBMFontToUint64Num::FORMAT_GROUPED));
    }
    _winPop->setOpacity(255);
    _winPop->setScale(0.55f);
    // Runs beside the count. Five pulses of 0.2 s and the 1.0 s hold put the fade at 2.0 s and its
    // end at 2.5 s. The count takes 1.5 s, so the full amount stands for half a second before it
    // fades.
    _winPop->runAction(Sequence::create(std::vector<FiniteTimeAction*>{
        pulseTo(0.84f), pulseTo(0.55f), pulseTo(0.84f), pulseTo(0.55f), pulseTo(1.0f), DelayTime::create(kPopHold),
        engine::FadeOut::create(kPopFade)}));
}

// ---------------------------------------------------------------- the special symbol

void UISlotHuGo::playAllPayLineSymbol(const std::vector<SpinResponse_PayLine>& lines) {
    // A call that arrives while a single line is being drawn goes straight to the base, so single
    // lines don't make the hunter shoot.
    if (_inSingleLine) {
        UICellSlotMachine::playAllPayLineSymbol(lines);
        return;
    }
    // Single-line shows also set this flag through onWinCellDrawn, so a leftover from one must be
    // cleared before the cells of this show are drawn.
    _specialDrawn = false;
    UICellSlotMachine::playAllPayLineSymbol(lines);
    const bool shoot = _specialDrawn;
    _specialDrawn = false;
    if (shoot) {
        hunterShoot();
    }
}

void UISlotHuGo::playSinglePayLineSymbol(const SpinResponse_PayLine& line) {
    // Both values must be set before the base draws the cells and hold only during that call. Code
    // that runs later, such as an action's callback, has to copy what it needs.
    _inSingleLine = true;
    _singleLineSymbol = line.symbolID;
    UICellSlotMachine::playSinglePayLineSymbol(line);
    _inSingleLine = false;
    _singleLineSymbol = 0;
}

engine::Node* UISlotHuGo::makeWinCell(const SymbolSpec& spec) {
    // The special symbol is recognised by its skeleton path, not by an id.
    if (spec.skeletonFile != kSpecialSkeleton) {
        return UICellSlotMachine::makeWinCell(spec);
    }
    CustomSpAnim* special = CustomSpAnim::createWithFile(spec.skeletonFile, spec.maskSkeletonFile);
    if (special == nullptr) {
        return UICellSlotMachine::makeWinCell(spec);  // the still picture
    }
    // The frame has the size of one symbol and clips, so the animation can't spill over
    // neighbouring cells.
    engine::ui::Layout* frame = engine::ui::Layout::create();
    frame->setContentSize(settings().symbolSize);
    frame->setAnchorPoint(engine::Vec2(0, 0));
    frame->setClippingEnabled(true);
    special->setToSetupPose();
    if (!_inSingleLine) {
        // Once, over its still picture.
        special->addAnimation(0, "win", false);
        frame->addChild(special);
        return frame;
    }
    // stageSpecialCell finds both skeletons by their names. The special one has order 2 and the
    // line's symbol order 1, which keeps the latter behind.
    special->setName("pSpine");
    special->playAnimationRoundInTime("win", kSpecialWinSeconds);
    frame->addChild(special, 2);
    // Behind it, for a while, the skeleton of the symbol the line pays.
    const SymbolInfoData* row = ExternalTable<SymbolInfoData>::getRecordByID(_singleLineSymbol);
    const SlotMachineData* machine = machineRow();
    if (row != nullptr && machine != nullptr && !row->Skeleton.empty()) {
        const SymbolSpec lineSpec = makeSymbolSpec(*row, SymbolFile_SpriteFrame, machine->Folder);
        if (CustomSpAnim* behind = CustomSpAnim::createWithFile(lineSpec.skeletonFile, lineSpec.maskSkeletonFile)) {
            behind->setName("pSpine2");
            behind->setToSetupPose();
            behind->playAnimationRoundInTime("win", kSpecialWinSeconds);
            // Stays hidden until the staged sequence reveals it.
            behind->setVisible(false);
            frame->addChild(behind, 1);
        }
    }
    return frame;
}

void UISlotHuGo::onWinCellDrawn(int reel, int row, const SymbolSpec& spec, engine::Node* cell,
                                const engine::Vec2& position) {
    if (spec.skeletonFile != kSpecialSkeleton || getPayLineSymbolLayer() == nullptr) {
        return;
    }
    // Set before the picture is made, so the hunter shoots even if the sprite frame is missing.
    _specialDrawn = true;
    engine::Sprite* still = engine::Sprite::createWithSpriteFrameName(spec.name);
    if (still == nullptr) {
        return;
    }
    still->setAnchorPoint(engine::Vec2(0, 0));
    still->setPosition(position);
    // The picture lies under the animation's frame.
    cell->setLocalZOrder(1);
    if (_inSingleLine) {
        // Reel 2, row 1 gives "oldSprite_2_1".
        still->setName(numbered("oldSprite_%d", reel) + numbered("_%d", row));
    }
    getPayLineSymbolLayer()->addChild(still, 0);
    if (_inSingleLine && cell->getChildByName("pSpine") != nullptr) {
        stageSpecialCell(cell, still);
    }
}

void UISlotHuGo::stageSpecialCell(engine::Node* frame, engine::Node* stillNode) {
    // The still is a child of the pay line layer, not of this frame, so it can be removed from
    // there first; the reference keeps it alive for the callbacks.
    const engine::RefPtr<engine::Node> still(stillNode);
    engine::Node* front = frame->getChildByName("pSpine");
    engine::Node* behind = frame->getChildByName("pSpine2");
    // Read now, because _singleLineSymbol is back to 0 by the time the steps run.
    const bool keepStill = _singleLineSymbol == kStillLineSymbol;
    auto step = [=](bool stillShown, bool frontShown, bool behindShown) {
        return CallFunc::create([=] {
            show(still.get(), stillShown);
            show(front, frontShown);
            show(behind, behindShown);
        });
    };
    // Still alone until 0.5 s, both skeletons until 1.0 s, the line's symbol alone until 3.0 s,
    // the still with the special one until 3.5 s, then the still again. With symbol 118 the still
    // also remains from 0.5 to 3.0 s. The whole takes 3.5 s, inside the 4 s given to the
    // animations.
    frame->runAction(Sequence::create(std::vector<FiniteTimeAction*>{
        step(true, false, false), DelayTime::create(0.5f), step(keepStill, true, true), DelayTime::create(0.5f),
        step(keepStill, false, true), DelayTime::create(2.0f), step(true, true, false), DelayTime::create(0.5f),
        step(true, false, false)}));
}
