/*
 * Builds one lobby poster from a config row and keeps its overlays in step with a single state
 * value. init() loads the layout and finds the widgets, setSlotComID() then hangs a picture or
 * skeleton under the entrance, and setComState() decides the tint, the lock and the download
 * widgets. The jackpot and free-spin setters read the state at the moment they are called, so the
 * state has to be set before them. update() advances a running download and stops or restarts the
 * skeleton as the poster leaves or enters the design width.
 */
#include "lobby/ui_lobby_slot_com.h"

#include "core/download/download_manager.h"
#include "core/tables/external_table.h"
#include "core/tables/string_table.h"
#include "core/util/game_utils.h"
#include "engine/actions/actions_interval.h"
#include "engine/platform/file_utils.h"
#include "engine/spine/skeleton_animation.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/timeline.h"
#include "lobby/lobby_common.h"
#include "lobby/lobby_posters.h"
#include "ui/framework/widget_helpers.h"
#include "ui/fx/custom_actions.h"
#include "ui/framework/ui_basic_unit.h"

using namespace engine;
using engine::ui::Widget;

namespace {

constexpr Color3B kGrey(166, 166, 166);
constexpr Color3B kWhite(255, 255, 255);
constexpr int kTextFreeSpin = 27;
constexpr int kTextLevel = 34;

using widgets::show;

// An id without a row gives null, so the callers below test the result before they read a column.
const LobbyConfigData* rowOf(int rowId) { return ExternalTable<LobbyConfigData>::getRecordByID(rowId); }

}  // namespace

UILobbySlotCom* UILobbySlotCom::create() { return createWith<UILobbySlotCom>(); }

UILobbySlotCom::~UILobbySlotCom() = default;

// Only the layout and its "gameEntrance" are required; without either the init fails. The text and
// bar pointers may stay null and are tested before they are written.
bool UILobbySlotCom::init() {
    if (!Layout::init()) {
        return false;
    }
    _component = posters::loadComponent(this, kLayoutFile);
    if (_component == nullptr) {
        return false;
    }

    _entrance = widgets::seek<ui::Layout>(_component, "gameEntrance");
    if (_entrance == nullptr) {
        return false;
    }
    // The rest position. setTouchedState() computes both of its targets from it, so repeated
    // presses cannot make the poster drift.
    _entrancePosition = _entrance->getPosition();
    _entrance->removeBackGroundImage();
    _entrance->setTouchEnabled(true);
    // The handler is looked up at touch time, so it can be set or replaced after init(), and
    // touches are ignored while it is empty.
    _entrance->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
        if (_touchHandler) {
            _touchHandler(this, type);
        }
    });
    _jackpot = widgets::seek(_entrance, "jackpot");
    _jackpotText = widgets::seek<ui::TextBMFont>(_jackpot, "Jackpot");
    _lock = widgets::seek(_entrance, "lock");
    _levelText = widgets::seek<ui::Text>(_lock, "LevelText");
    _contest = widgets::seek(_entrance, "contest");
    _freeSpin = widgets::seek(_entrance, "FreeSpin");
    _freeSpinCount = widgets::seek<ui::Text>(_freeSpin, "FreeSpinCount");
    _freeSpinText = widgets::seek<ui::Text>(_freeSpin, "FreeSpinText");
    if (_freeSpinText != nullptr) {
        _freeSpinText->setString(safeGetStringData(kTextFreeSpin));
    }
    _download = widgets::seek(_entrance, "download");
    _downloadBar = widgets::seek<ui::LoadingBar>(_download, "UIlobby_download02");
    _downloadPercent = widgets::seek<ui::Text>(_download, "UIlobby_download01");
    if (_downloadBar != nullptr) {
        _downloadBar->setPercent(0.0f);
    }
    show(_jackpot, false);
    if (_jackpotText != nullptr) {
        _jackpotText->setString("0");
    }
    setFreeSpin(0);
    const char* names[3] = {"jackpot_kira", "kira", "UIlobby_SlotComponent"};
    for (int k = 0; k < 3; ++k) {
        _timelines[k] = ui::ActionManagerEx::getInstance()->playActionByName(kLayoutFile, names[k]);
    }
    // setComState() colours only the entrance. Cascading carries the grey down to the picture and
    // the overlays.
    setTraversalCascadeOpacityEnabled(this, true);
    setTraversalCascadeColorEnabled(this, true);
    // The field already holds this state; the call is made for its effects, the grey tint and the
    // hidden lock and download widgets.
    setComState(SLOTCOM_CLOSED, 0);
    scheduleUpdate();
    return true;
}

// The id is stored before the row is looked up, so an unknown id is remembered while the previous
// picture stays in place.
void UILobbySlotCom::setSlotComID(int rowId) {
    _rowId = rowId;
    const LobbyConfigData* row = rowOf(rowId);
    if (row == nullptr || _entrance == nullptr) {
        return;
    }
    _posterType = row->PosterType;
    // The picture or skeleton of a previous build; the overlays stay.
    std::vector<Node*> old;
    // The children are collected first and removed in a second loop, because removing one changes
    // the list being walked.
    for (Node* child : _entrance->getChildren()) {
        if (child != _jackpot && child != _lock && child != _contest && child != _freeSpin && child != _download) {
            old.push_back(child);
        }
    }
    for (Node* child : old) {
        child->removeFromParent();
    }
    // The old skeleton was among the removed children, so the pointer must be dropped before
    // cullSkeleton() runs again.
    _skeleton = nullptr;
    _skeletonCleared = true;
    const std::string spine = lobby::formatId("GUI/UILobby/Spine/SlotEntryButton%.4d", row->PosterNumber);
    if (row->Kind == 1) {
        if (row->PosterType == 1) {
            setSlotSpriteIcon(row->PosterNumber);
        } else if (row->PosterType == 2) {
            std::string base = spine;
            // A downloaded skeleton is looked for under the writable path only. For poster number
            // 12 the base ends in "/Spine/SlotEntryButton0012".
            if (row->NeedDownload == 1) {
                const SlotMachineData* machine = ExternalTable<SlotMachineData>::getRecordByID(row->SlotMachineID);
                // A folder name that could leave the download folder builds no path at all.
                base.clear();
                if (machine != nullptr && isPlainFolderName(machine->Folder)) {
                    base = FileUtils::getInstance()->getWritablePath() + "Download/GUI/" + machine->Folder +
                           lobby::formatId("/Spine/SlotEntryButton%.4d", row->PosterNumber);
                }
            }
            // The sprite stands in while the skeleton file is absent. A finished download changes
            // only the state, so the skeleton appears after another setSlotComID().
            if (!base.empty() && FileUtils::getInstance()->isFileExist(base + ".json")) {
                addSkeleton(base);
            } else {
                setSlotSpriteIcon(row->PosterNumber);
            }
        }
    } else if (row->Kind == 2) {
        if (row->PosterType == 1) {
            setSlotSpriteIcon(row->PosterNumber);
        } else if (row->PosterType == 2 && FileUtils::getInstance()->isFileExist(spine + ".json")) {
            addSkeleton(spine);
        }
    }
}

void UILobbySlotCom::setSlotSpriteIcon(int posterNumber) {
    auto* image = ui::ImageView::create(lobby::formatId("SlotEntryButton%.4d.png", posterNumber),
                                        ui::TextureResType::PLIST);
    if (image == nullptr) {
        return;
    }
    image->setAnchorPoint(Vec2(0, 0));
    // The negative order puts the picture behind the overlays.
    _entrance->addChild(image, -1);
}

void UILobbySlotCom::addSkeleton(const std::string& base) {
    auto* skeleton = spine::SkeletonAnimation::createWithJsonFile(base + ".json", base + ".atlas", 1.0f);
    if (skeleton == nullptr) {
        return;
    }
    _entrance->addChild(skeleton, -1);
    // Track 1, looping. cullSkeleton() restarts the same track, so the two calls must agree.
    skeleton->setAnimation(1, kStandby, true);
    _skeleton = skeleton;
    _skeletonCleared = false;
}

// Values outside the enum are ignored and keep the current state. The level is read for
// SLOTCOM_LOCKED only.
void UILobbySlotCom::setComState(ESlotComState state, int level) {
    if (state < SLOTCOM_CLOSED || state > SLOTCOM_GREY) {
        return;
    }
    _state = state;
    const bool grey = state == SLOTCOM_CLOSED || state == SLOTCOM_GREY;
    if (_entrance != nullptr) {
        _entrance->setColor(grey ? kGrey : kWhite);
    }
    show(_lock, state == SLOTCOM_LOCKED);
    // State 3 shows the download group without bar and percentage; state 4 adds both.
    show(_download, state == SLOTCOM_NEED_DOWNLOAD || state == SLOTCOM_DOWNLOADING);
    show(_downloadBar, state == SLOTCOM_DOWNLOADING);
    show(_downloadPercent, state == SLOTCOM_DOWNLOADING);
    // Leaving a grey state does not bring these back; their setters have to be called again.
    if (grey) {
        show(_jackpot, false);
        show(_freeSpin, false);
        show(_contest, false);
    }
    if (state == SLOTCOM_LOCKED && _levelText != nullptr) {
        _levelText->setString(composeStringData(safeGetStringData(kTextLevel), std::to_string(level)));
    }
}

void UILobbySlotCom::setJackpot(uint64_t value) { posters::countJackpot(_jackpotText, _jackpotTarget, value); }

void UILobbySlotCom::setJackpotEnable(bool enable) { show(_jackpot, enable && _state != SLOTCOM_CLOSED); }

// Free spins are offered to the helper as showable only in SLOTCOM_OPEN. A count set while the
// poster is locked must be set again once it opens.
void UILobbySlotCom::setFreeSpin(int count) {
    posters::showFreeSpins(_freeSpin, _freeSpinCount, count, _state == SLOTCOM_OPEN);
}

void UILobbySlotCom::setContestEnable(bool enable) { posters::showContest(_contest, enable); }

void UILobbySlotCom::setTouchedState(bool pressed) {
    if (_entrance == nullptr) {
        return;
    }
    // A quick release would otherwise run against the press animation that is still moving the
    // same node.
    _entrance->stopActionByTag(kPressActionTag);
    Action* action = nullptr;
    if (pressed) {
        const Size& size = getContentSize();
        // The shift is half of the shrinkage, which keeps the poster centred when it scales from
        // its lower-left corner. At a width of 400 it loses 10 units and moves right by 5.
        action = Spawn::create(ScaleTo::create(0.15f, 0.975f),
                               MoveTo::create(0.15f, _entrancePosition + Vec2(size.width * 0.0125f, size.height * 0.0125f)));
    } else {
        action = Spawn::create(ScaleTo::create(0.15f, 1.0f), MoveTo::create(0.15f, _entrancePosition));
    }
    action->setTag(kPressActionTag);
    _entrance->runAction(action);
}

void UILobbySlotCom::startDownload() {
    const LobbyConfigData* row = rowOf(_rowId);
    if (row == nullptr) {
        return;
    }
    switch (posters::startDownload(row->DownloadID)) {
        case posters::DownloadStart::Present:
            setComState(SLOTCOM_OPEN, 0);
            break;
        case posters::DownloadStart::Started:
            setComState(SLOTCOM_DOWNLOADING, 0);
            break;
        // A refused start leaves the state alone, so the download button stays available.
        case posters::DownloadStart::Refused:
            break;
    }
}

// The state test ends the stepping by itself: once the helper reports completion, SLOTCOM_OPEN is
// set and the next frame skips the branch.
void UILobbySlotCom::update(float dt) {
    Layout::update(dt);
    if (_state == SLOTCOM_DOWNLOADING) {
        const LobbyConfigData* row = rowOf(_rowId);
        if (posters::stepDownload(row != nullptr ? row->DownloadID : 0, _downloadBar, _downloadPercent)) {
            setComState(SLOTCOM_OPEN, 0);
        }
    }
    cullSkeleton();
}

// Animates only what can be seen. A poster 300 wide is visible at x = -299 and outside at x =
// -301; at exactly -300 neither test holds and the current condition is kept. _skeletonCleared
// limits each change to one call instead of one per frame.
void UILobbySlotCom::cullSkeleton() {
    if (_skeleton == nullptr) {
        return;
    }
    const float x = convertToWorldSpace(Vec2(0, 0)).x;
    const float width = getContentSize().width;
    if (x + width > 0.0f && x < kDesignWidth) {
        if (_skeletonCleared) {
            _skeleton->setAnimation(1, kStandby, true);
            _skeletonCleared = false;
        }
    } else if ((x + width < 0.0f || x > kDesignWidth) && !_skeletonCleared) {
        _skeleton->clearTracks();
        _skeletonCleared = true;
    }
}
