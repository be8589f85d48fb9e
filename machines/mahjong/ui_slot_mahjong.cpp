/*
 * Builds a cell machine whose cells are one-symbol mahjong reels, with a dealer who reacts to wins
 * and touches and an entrance made of two layout timelines. The base class gets its settings from
 * the constructor and calls the overridden hooks for symbols, cells, sounds and scene. The dealer
 * is driven by _dealerState: each finished animation calls performSceneAnim with that state again,
 * which keeps her moving. buildScene must have run before playEnterUIAction, since it loads the
 * entrance layout the latter shows.
 */
#include "machines/mahjong/ui_slot_mahjong.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/audio/audio_manager.h"
#include "core/tables/external_table.h"
#include "core/util/game_utils.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/base/random.h"
#include "engine/spine/skeleton_animation.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/timeline.h"
#include "engine/ui/widget.h"
#include "slot/ui_mahjong_reel.h"
#include "ui/fx/custom_sp_anim.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::Sequence;
using engine::ui::Widget;

namespace {

std::string numbered(const char* pattern, int n) {
    char name[64];
    std::snprintf(name, sizeof(name), pattern, n);
    return name;
}

// May yield null when the layout has no such animation, so callers check the result.
engine::ui::ActionObject* timeline(const char* file, const char* name) {
    return engine::ui::ActionManagerEx::getInstance()->getActionByName(file, name);
}

// A plain function without captures, so delayed calls can use it without holding on to the
// machine.
void playTileSound() { AudioManager::getInstance()->playEffectWithFileID(UISlotMahjong::kTileEffect); }

}  // namespace

// Each value is the gap since the previous sound, not a time from the start. Added up, the first
// tile sounds at 0.9 s, the fifth at 2.5 s and the last at 4.1 s.
const float UISlotMahjong::kEnterSoundWaits[16] = {0.9f, 0.2f, 0.2f, 0.2f, 1.0f, 0.2f, 0.3f, 0.2f,
                                                   0.2f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};

CellMachineSettings UISlotMahjong::mahjongSettings() {
    CellMachineSettings s;
    s.machineId = kMachineId;
    s.mainLayout = kMainLayout;
    s.payLineLayout = kPayLineLayout;
    s.lampLit = "UISlot_WM_line_s_%.2d.png";
    s.lampOut = "UISlot_WM_line_%.2d.png";
    s.bonusGameTag = EUITAG_MAHJONG_BONUS_GAME;
    s.payTableTag = EUITAG_MAHJONG_PAYTABLE;
    s.stopByRow = true;
    s.groupStep = 0.05f;
    s.cellStep = 0.17f;
    s.stopIsPresenting = true;
    s.dollarTotalWin = false;
    s.hold = 3.0f;
    s.cellWinSeconds = 3.0f;
    s.overallFirst = 58;
    // The order matters and is not numeric: picture 24 comes first and 14 last, so a counting loop
    // can't replace the list.
    for (int picture : {24, 16, 17, 18, 19, 20, 21, 22, 23, 15, 14}) {
        s.overallPictures.push_back(numbered("SharedFrame_cntype%02d.png", picture));
    }
    s.autoTitleSize = 36.0f;
    CellMachineWidgets& w = s.widgets;
    w.spin = "btn_spin";
    w.stop = "btn_StopSpin";
    w.autoButton = "btn_auto";
    w.maxBet = "btn_MaxBet";
    w.bet = "btn_bet";
    w.payTable = "btn_paytable";
    w.totalWin = "bmf_Win";
    w.totalBet = "bmf_TotalBet";
    w.currentBet = "bmf_betNum";
    w.autoCountBox = "btn_isAuto";
    w.autoCountLabel = "bmf_SpinCount";
    w.autoEntries = {"autoNum_0", "autoNum_1", "autoNum_2", "autoNum_3", "autoNum_4"};
    return s;
}

UISlotMahjong* UISlotMahjong::create(int machineId) {
    auto* machine = new UISlotMahjong();
    if (machine->init(machineId)) {
        machine->autorelease();
        return machine;
    }
    delete machine;
    return nullptr;
}

UISlotMahjong::UISlotMahjong() : UICellSlotMachine(mahjongSettings()) {}

// ---------------------------------------------------------------- the tiles

std::vector<SymbolSpec> UISlotMahjong::buildSymbolSpecs() {
    std::vector<SymbolSpec> specs;
    // _specIds runs parallel to specs: the same index gives a symbol's id in one and its
    // description in the other. It is emptied first so that a second build doesn't append to the
    // old ids.
    _specIds.clear();
    for (int id = _row.SymbolIDStart; id <= _row.SymbolIDEnd; ++id) {
        const SymbolInfoData* row = ExternalTable<SymbolInfoData>::getRecordByID(id);
        // Gaps in the id range are skipped, so an index is not simply id minus start. With ids 100
        // to 103 and 102 missing, 103 is at index 2.
        if (row == nullptr) {
            continue;
        }
        SymbolSpec spec;
        spec.type = row->Type;
        spec.name = row->Image + ".png";
        // Every tile is described as a skeleton, whatever the table row holds, and the mask is
        // taken as it stands while the skeleton gets the folder in front.
        spec.fileType = SymbolFile_Skeleton;
        spec.size = _settings.symbolSize;
        spec.skeletonFile = kSkeletonFolder + row->Skeleton;
        spec.maskSkeletonFile = row->Mask;
        spec.blurType = Blur_None;
        spec.blurImage = row->Image + "_blur.png";
        spec.soundId = row->SoundID;
        specs.push_back(spec);
        _specIds.push_back(id);
    }
    return specs;
}

UIReelBase* UISlotMahjong::makeCell(int k, const std::vector<SymbolSpec>& specs) {
    UIMahjongReel* tile = UIMahjongReel::createWithReelView(_settings.reelView, 1, specs, _settings.symbolSize);
    if (tile != nullptr) {
        // OnSingleReelEnterEndCB uses this number to find the cell again and expects it to count
        // from 1.
        tile->reelId = k;
    }
    return tile;
}

void UISlotMahjong::spinCell(UIReelBase* cell) {
    if (auto* tile = dynamic_cast<UIMahjongReel*>(cell)) {
        tile->spin(kCellSpinSeconds, kTileSpeed, UIMahjongReel::spinStyle_Infinite_1);
    }
}

engine::Node* UISlotMahjong::makeWinCell(const SymbolSpec& spec) {
    // No clipping frame: the tile's win animation may leave its cell.
    engine::Node* copy = makeSymbolCopy(spec, _settings.cellWinSeconds);
    // The copy need not be a skeleton; the pose is reset only when it is one.
    if (auto* anim = dynamic_cast<CustomSpAnim*>(copy)) {
        anim->setToSetupPose();
    }
    if (copy != nullptr) {
        // Drawn far above its neighbours, because the unclipped animation may reach over them.
        copy->setLocalZOrder(500);
    }
    return copy;
}

void UISlotMahjong::OnSingleReelEnterEndCB(int reelId) {
    const std::vector<UIReelBase*>& cells = getCells();
    // Ids count from 1, so id 1 is cells[0]; 0 and ids past the last cell are ignored.
    if (reelId < 1 || reelId > static_cast<int>(cells.size())) {
        return;
    }
    UIReelBase* cell = cells[static_cast<std::size_t>(reelId - 1)];
    // In a normal stop each tile clicks for itself, a short delay after it has come in.
    if (!_stoppedSuddenly) {
        cell->runAction(Sequence::create(DelayTime::create(kTileSoundDelay), CallFunc::create(playTileSound)));
    } else if (reelId == kCells) {
        // A sudden stop brings every tile in at once: one sound for all of them.
        cell->runAction(Sequence::create(DelayTime::create(kSuddenTileSoundDelay), CallFunc::create(playTileSound)));
    }
}

// ---------------------------------------------------------------- the scene

void UISlotMahjong::buildScene() {
    if (Widget* actionNode = findWidget("actionNode")) {
        actionNode->setVisible(true);
        actionNode->setOpacity(255);
    }
    if (Widget* lineButton = findWidget("btn_line")) {
        lineButton->setEnabled(false);
    }
    if (auto* lineCount = dynamic_cast<engine::ui::TextBMFont*>(findWidget("bmf_line"))) {
        lineCount->setString(std::to_string(kLines));
    }
    // Loaded hidden and hung on the main node above the layout. As it is not part of the layout,
    // destroyUI has to remove it separately.
    _enter = engine::ui::GUIReader::getInstance()->widgetFromJsonFile(kEnterLayout);
    if (_enter != nullptr) {
        _enter->setVisible(false);
        _mainNode->addChild(_enter, 10);
    }
    buildDealer();
    if (engine::ui::ActionObject* main = timeline(kMainLayout, kEnterTimeline)) {
        main->setUnitTime(0.1f);
        main->setLoop(false);
    }
    if (engine::ui::ActionObject* entry = timeline(kEnterLayout, kEnterTimeline)) {
        entry->setLoop(false);
    }
    setTraversalCascadeOpacityEnabled(getLayout(), true);
}

void UISlotMahjong::buildDealer() {
    Widget* holder = findWidget("layout_dummy_sceneobj");
    _dealer = CustomSpAnim::createWithFile(kDealer);
    if (_dealer != nullptr) {
        // Blend times for going between idle and the wins, so the dealer doesn't jump; the way
        // back from win01 is the slowest at 0.5 s.
        _dealer->setMix("idle01", "win01", 0.2f);
        _dealer->setMix("idle01", "win02", 0.2f);
        _dealer->setMix("win01", "idle01", 0.5f);
        _dealer->setMix("win02", "idle01", 0.1f);
        _dealer->setCompleteListener([this](int track, int loops) { sceneObjAnimCompleteCB(track, loops); });
    }
    if (holder != nullptr) {
        holder->setTouchEnabled(true);
        holder->addTouchEventListener([this](engine::Ref*, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::ENDED) {
                onTouchSceneObjectListener();
            }
        });
        // Replaces the size and place from the layout. The holder is also what takes the touches,
        // so this sets the area in which the dealer can be touched.
        holder->setContentSize(engine::Size(450, 1100));
        holder->setPosition(engine::Vec2(-50, -210));
        holder->setScale(1.0f);
        if (_dealer != nullptr) {
            holder->addChild(_dealer);
        }
    } else if (_dealer != nullptr) {
        // Without its holder the dealer is not shown.
        _dealer = nullptr;
    }
    // The first cycle has to be started by hand; later ones are asked for by the completion
    // listener set above.
    performSceneAnim(SceneObj_Idle);
}

// A win state is kept, so its animation starts again at each completion until another state is
// requested.
void UISlotMahjong::sceneObjAnimCompleteCB(int, int) { performSceneAnim(_dealerState); }

void UISlotMahjong::performSceneAnim(EMahjongSceneObjAnim state) {
    _dealerState = state;
    if (_dealer == nullptr) {
        return;
    }
    switch (state) {
        case SceneObj_Idle: {
            // Every completion asks again: the cycle is queued once, only when nothing waits
            // behind the animation now playing.
            engine::spine::SkeletonAnimation* main = _dealer->getMainAnimation();
            // The cycle is idle01 twice, then idle02. While one of them still waits, completions
            // add nothing; once idle02 plays with an empty queue, the three are added again. Asked
            // for during a win, the cycle waits until that animation ends.
            if (main != nullptr && main->getQueuedCount(0) == 0) {
                for (const char* idle : {"idle01", "idle01", "idle02"}) {
                    _dealer->addAnimation(0, idle, false);
                }
            }
            break;
        }
        case SceneObj_Win01:
        case SceneObj_Win02:
            // Replaces the current animation and drops the queued idle ones, so the win shows at
            // once.
            _dealer->setAnimation(0, state == SceneObj_Win01 ? "win01" : "win02", false);
            break;
        case SceneObj_Touch:
            _dealer->setToSetupPose();
            // Set back to idle before the animation starts, so touch plays once and its completion
            // leads into the idle cycle.
            _dealerState = SceneObj_Idle;
            _dealer->setAnimation(0, "touch", false);
            playEffect(kTouchEffect);
            break;
        default:
            break;
    }
}

void UISlotMahjong::onLinesShown(const std::vector<SpinResponse_PayLine>&) {
    // The range includes both ends, so the two wins are equally likely.
    performSceneAnim(engine::random::randomInt(0, 1) == 0 ? SceneObj_Win01 : SceneObj_Win02);
}

// ---------------------------------------------------------------- opening and closing

void UISlotMahjong::destroyUI() {
    _dealer = nullptr;
    if (_enter != nullptr) {
        _enter->removeFromParent();
        _enter = nullptr;
    }
    UICellSlotMachine::destroyUI();
}

void UISlotMahjong::playEnterUIAction() {
    Widget* layout = getLayout();
    if (layout == nullptr || _enter == nullptr) {
        return;
    }
    engine::ui::ActionObject* entry = timeline(kEnterLayout, kEnterTimeline);
    engine::ui::ActionObject* main = timeline(kMainLayout, kEnterTimeline);
    // Both timelines are put on their first frame before anything is shown; otherwise the layouts
    // would be seen in their resting state until play is called.
    for (engine::ui::ActionObject* first : {entry, main}) {
        if (first != nullptr) {
            first->stop();
            first->updateToFrameByTime(0.0f);
        }
    }
    _enter->setVisible(true);
    const float length = entry != nullptr ? entry->getTotalTime() : 0.0f;
    // The delayed calls hold these references, which keep the timelines alive until they are due.
    engine::RefPtr<engine::ui::ActionObject> entryTimeline(entry);
    engine::RefPtr<engine::ui::ActionObject> mainTimeline(main);
    Widget* enter = _enter;
    layout->runAction(Sequence::create(DelayTime::create(0.3f), CallFunc::create([entryTimeline] {
                                           if (entryTimeline) {
                                               entryTimeline->play();
                                           }
                                       }),
                                       DelayTime::create(length), CallFunc::create([enter] { enter->setVisible(false); })));
    // Times fit the first sequence: with a length of 4.0 s the entry runs from 0.3 to 4.3 s, the
    // main timeline starts at 2.9 s, and the dealer's touch comes at 4.3 s, just as the entry is
    // hidden. A length under 1.1 s starts the main timeline at once, with the touch at 1.4 s.
    layout->runAction(Sequence::create(DelayTime::create(std::max(0.0f, length - 1.1f)),
                                       CallFunc::create([mainTimeline] {
                                           if (mainTimeline) {
                                               mainTimeline->play();
                                           }
                                       }),
                                       DelayTime::create(1.4f),
                                       CallFunc::create([this] { performSceneAnim(SceneObj_Touch); })));
    // A third sequence beside the other two, timed from the start of the entrance and not tied to
    // the timelines, so the sounds play even if a timeline is missing.
    std::vector<engine::FiniteTimeAction*> sounds;
    for (float wait : kEnterSoundWaits) {
        sounds.push_back(DelayTime::create(wait));
        sounds.push_back(CallFunc::create(playTileSound));
    }
    layout->runAction(Sequence::create(sounds));
}
