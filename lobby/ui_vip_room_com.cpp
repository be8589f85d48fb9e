/*
 * Draws one machine poster of the VIP room and keeps its look in line with a single state value.
 * init finds the parts in the layout and starts with the fence; the owner then supplies the row id
 * and the touch handler and sets the state, followed by the values shown on top. setComState
 * decides which parts are visible. Each frame, update follows a download until the machine can be
 * opened and pauses the light animations of posters outside the screen.
 */
#include "lobby/ui_vip_room_com.h"

#include "core/download/download_manager.h"
#include "core/tables/external_table.h"
#include "core/util/game_utils.h"
#include "core/tables/string_table.h"
#include "engine/actions/actions_interval.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/timeline.h"
#include "lobby/lobby_common.h"
#include "lobby/lobby_posters.h"
#include "ui/framework/ui_basic_unit.h"
#include "ui/framework/widget_helpers.h"

using namespace engine;
using engine::ui::Widget;
using widgets::seek;
using widgets::show;

namespace {

// 166 of 255 tints the picture to about 65 percent of its brightness.
constexpr Color3B kGrey(166, 166, 166);
constexpr Color3B kWhite(255, 255, 255);
constexpr int kTextFreeSpin = 27;
constexpr const char* kTimelineNames[UIVIPRoomCom::kTimelineCount] = {"btn_light", "neno_light", "fence_light",
                                                                      "Animation0"};

const VIPRoomConfigData* rowOf(int rowId) { return ExternalTable<VIPRoomConfigData>::getRecordByID(rowId); }

}  // namespace

UIVIPRoomCom* UIVIPRoomCom::create() { return createWith<UIVIPRoomCom>(); }

UIVIPRoomCom::~UIVIPRoomCom() = default;

bool UIVIPRoomCom::init() {
    if (!Layout::init()) {
        return false;
    }
    _component = posters::loadComponent(this, kLayoutFile);
    if (_component == nullptr) {
        return false;
    }

    _poster = seek(_component, "slot_machine");
    // Touches are wired to this widget, so a layout without it makes init fail.
    if (_poster == nullptr) {
        return false;
    }
    _poster->setTouchEnabled(true);
    _poster->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
        // Checked at the time of the touch, as the handler is set only after init; until then
        // touches have no effect.
        if (_touchHandler) {
            _touchHandler(this, type);
        }
    });
    _picture = seek<ui::ImageView>(seek(_poster, "machine000"), "viproom_screen");
    _jackpotText = seek<ui::TextBMFont>(_component, "jackpot_number");
    _fence = seek(_component, "fence");
    _contest = seek(_component, "contest");
    _fenceCard = seek<ui::ImageView>(seek(_fence, "fence000"), "card");
    _freeSpin = seek(_component, "FreeSpin");
    _freeSpinCount = seek<ui::Text>(_freeSpin, "FreeSpinCount");
    _freeSpinText = seek<ui::Text>(_freeSpin, "FreeSpinText");
    if (_freeSpinText != nullptr) {
        _freeSpinText->setString(safeGetStringData(kTextFreeSpin));
    }
    _download = seek(_component, "download");
    _downloadBar = seek<ui::LoadingBar>(_download, "UIlobby_download02");
    _downloadPercent = seek<ui::Text>(_download, "UIlobby_download01");
    if (_downloadBar != nullptr) {
        _downloadBar->setPercent(0.0f);
    }
    if (_jackpotText != nullptr) {
        _jackpotText->setString("0");
    }
    setFreeSpin(0);
    for (int k = 0; k < kTimelineCount; ++k) {
        _timelines[k] = ui::ActionManagerEx::getInstance()->playActionByName(kLayoutFile, kTimelineNames[k]);
    }
    setTraversalCascadeOpacityEnabled(this, true);
    // Lets the grey tint set on the poster reach the widgets inside it.
    setTraversalCascadeColorEnabled(this, true);
    // Comes after the lookups above, because it shows and hides the widgets they found.
    setComState(SLOTCOM_FENCE);
    scheduleUpdate();
    return true;
}

void UIVIPRoomCom::setSlotComID(int rowId) {
    // Stored even if the table has no such row; the picture then stays as it was. update and
    // startDownload look the row up again through this id.
    _rowId = rowId;
    const VIPRoomConfigData* row = rowOf(rowId);
    if (row != nullptr && _picture != nullptr) {
        _picture->loadTexture(lobby::formatId("VIPRoomEntry%.4d.png", row->PosterNumber), ui::Widget::TextureResType::PLIST);
    }
}

// Keeps the state first, so a value outside the known range is remembered but changes no widget.
// The download panel is visible both before and during a download, its bar and percentage only
// during it.
void UIVIPRoomCom::setComState(ESlotComState state) {
    _state = state;
    if (state < SLOTCOM_FENCE || state > SLOTCOM_GREY) {
        return;
    }
    const bool grey = state == SLOTCOM_GREY;
    if (_poster != nullptr) {
        _poster->setColor(grey ? kGrey : kWhite);
    }
    show(_fence, state == SLOTCOM_FENCE || state == SLOTCOM_VIP_LOCKED || state == SLOTCOM_FENCE_LOOK);
    show(_download, state == SLOTCOM_NEED_DOWNLOAD || state == SLOTCOM_DOWNLOADING);
    show(_downloadBar, state == SLOTCOM_DOWNLOADING);
    show(_downloadPercent, state == SLOTCOM_DOWNLOADING);
    // Leaving grey does not show these again by itself; that is left to setFreeSpin and
    // setContestEnable, which the room calls after each state it sets.
    if (grey) {
        show(_freeSpin, false);
        show(_contest, false);
    }
}

void UIVIPRoomCom::setLimitVIP(int level) {
    if (_fenceCard != nullptr) {
        // Puts the card of the required level on the fence: 3 loads "UIVIP_vipcard_Lv03.png".
        _fenceCard->loadTexture(lobby::formatId("UIVIP_vipcard_Lv%.2d.png", level), ui::Widget::TextureResType::PLIST);
    }
}

void UIVIPRoomCom::setJackpot(uint64_t value) { posters::countJackpot(_jackpotText, _jackpotTarget, value); }

void UIVIPRoomCom::setFreeSpin(int count) {
    // Passes on whether the poster is open at this moment, so the state has to be set before the
    // count.
    posters::showFreeSpins(_freeSpin, _freeSpinCount, count, _state == SLOTCOM_OPEN);
}

void UIVIPRoomCom::setContestEnable(bool enable) {
    posters::showContest(_contest, enable && _state != SLOTCOM_GREY);
}

void UIVIPRoomCom::setTouchedState(bool pressed) {
    if (_poster == nullptr) {
        return;
    }
    // A quick tap releases before the press has finished scaling; stopping the first action keeps
    // the two from pulling at the same scale.
    _poster->stopActionByTag(kPressActionTag);
    Action* action = ScaleTo::create(0.15f, pressed ? 0.975f : 1.0f);
    action->setTag(kPressActionTag);
    _poster->runAction(action);
}

void UIVIPRoomCom::startDownload() {
    const VIPRoomConfigData* row = rowOf(_rowId);
    if (row == nullptr) {
        return;
    }
    // Files already present open the poster at once. A refused start leaves the state as it is, so
    // the player can tap again.
    switch (posters::startDownload(row->DownloadID)) {
        case posters::DownloadStart::Present:
            setComState(SLOTCOM_OPEN);
            break;
        case posters::DownloadStart::Started:
            setComState(SLOTCOM_DOWNLOADING);
            break;
        case posters::DownloadStart::Refused:
            break;
    }
}

void UIVIPRoomCom::update(float dt) {
    Layout::update(dt);
    const VIPRoomConfigData* row = rowOf(_rowId);
    if (_state == SLOTCOM_DOWNLOADING) {
        // The step also refreshes the bar and the percentage, and its true result ends the
        // download state. Without a table row it is given id 0.
        if (posters::stepDownload(row != nullptr ? row->DownloadID : 0, _downloadBar, _downloadPercent)) {
            setComState(SLOTCOM_OPEN);
        }
    } else if (_state == SLOTCOM_NEED_DOWNLOAD && row != nullptr &&
               DownloadManager::getInstance()->isMachineResourceExist(row->DownloadID)) {
        // A download finished elsewhere opens the poster.
        setComState(SLOTCOM_OPEN);
    }
    cullTimelines();
}

void UIVIPRoomCom::cullTimelines() {
    const float x = convertToWorldSpace(Vec2(0, 0)).x;
    const float width = getContentSize().width;
    // x is the poster's left edge in the world. With a width of 300 it counts as outside from just
    // below x = -300, or once x passes kDesignWidth.
    const bool offScreen = x + width < 0.0f || x > kDesignWidth;
    // Acts only when the poster crosses the edge, so the animations are not stopped or started
    // anew every frame.
    if (offScreen == _timelinesStopped) {
        return;
    }
    _timelinesStopped = offScreen;
    for (const auto& timeline : _timelines) {
        if (timeline) {
            if (offScreen) {
                timeline->stop();
            } else {
                timeline->play();
            }
        }
    }
}
