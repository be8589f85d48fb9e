/*
 * Runs a slot machine played by touch, from building its layout to showing what a spin won. A
 * touch or the second tick reaches requestSpin, which charges the bet, starts the reels and sends
 * the request; the reply gives the reels their symbols and stops the first one, and the last reel
 * to rest starts the result show. That show is a chain of actions on the layout, so stopping the
 * layout's actions cancels it. Button status, auto-spin status and free-spin status together
 * decide what the controls show. Free spins run on top of auto-spin, with their number added to
 * the auto count.
 */
#include "machines/frames/touch_slot_machine.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include "core/audio/audio_manager.h"
#include "core/net/request_builders.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/tables/other_records.h"
#include "core/tables/string_table.h"
#include "core/util/money.h"
#include "engine/actions/actions_ease.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/base/log.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/timeline.h"
#include "engine/ui/ui_helper.h"
#include "engine/ui/widget.h"
#include "slot/ui_pay_table.h"
#include "slot/ui_reel.h"
#include "slot/ui_slot_utils.h"
#include "slot/win_presentations.h"
#include "ui/framework/ui_common.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/widget_helpers.h"
#include "ui/fx/custom_actions.h"
#include "ui/fx/custom_particle_system.h"
#include "ui/fx/custom_sp_anim.h"
#include "ui/fx/procedure_fx.h"
#include "ui/game/game_logic.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::FiniteTimeAction;
using engine::Sequence;
using engine::ui::Helper;
using engine::ui::TextBMFont;
using engine::ui::Widget;

// Spins for the first three entries of the auto list, read with the entry number less one: entry 2
// gives 50.
const int UITouchSlotMachine::s_autoCountValue[3] = {10, 50, 100};

namespace {

const engine::Color4B kWhite(255, 255, 255, 255);

// The pattern must hold one integer conversion: "layout_betlevel_%d" with 3 gives
// "layout_betlevel_3". A result over 63 characters is cut, and the cut name would then be looked
// up.
std::string numbered(const std::string& pattern, int n) {
    char name[64];
    std::snprintf(name, sizeof(name), pattern.c_str(), n);
    return name;
}

void setLabel(TextBMFont* label, const std::string& text) {
    if (label != nullptr) {
        label->setString(text);
    }
}

// Touch on, engine click sound as given, the action on the end of a touch.
void onEnd(Widget* widget, int clickSound, std::function<void()> action) {
    if (widget == nullptr) {
        return;
    }
    widget->setTouchEnabled(true);
    // A negative ID keeps the click sound the widget already has; 0 and above replace it.
    if (clickSound >= 0) {
        widget->setClickSoundID(clickSound);
    }
    widget->addTouchEventListener([action = std::move(action)](engine::Ref*, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::ENDED) {
            action();
        }
    });
}

void setEnabled(Widget* widget, bool on) {
    if (widget != nullptr) {
        widget->setEnabled(on);
        widget->setTouchEnabled(on);
        widget->setBright(on);
    }
}

}  // namespace

// ---------------------------------------------------------------- the spin-control tables

TouchControlLook touchControlLookFor(ETouchControlKind kind, int status, bool inFreeSpins) {
    // Fields left unset here mean "keep what is shown": applyLook skips them. That is why some
    // cases fill one field and others all three.
    TouchControlLook look;
    if (kind == ETouchControlKind::Captioned) {
        switch (status) {
            case SLOTBTN_IDLE:
                // Between free spins the control keeps its last look, so it does not flash an
                // enabled Spin before the next spin goes out.
                if (!inFreeSpins) {
                    look = {ESpinCaption::Spin, true, true};
                }
                break;
            case SLOTBTN_WAIT_REPLY:
                if (!inFreeSpins) {
                    look.caption = ESpinCaption::SpinGray;
                }
                look.spinEnabled = false;
                look.controlsEnabled = false;
                break;
            case SLOTBTN_SPINNING:
                // The side controls are not mentioned here, so they stay disabled as the wait for
                // the reply left them.
                look.caption = ESpinCaption::Stop;
                look.spinEnabled = true;
                break;
            case SLOTBTN_STOPPING:
                look.caption = ESpinCaption::StopGray;
                look.spinEnabled = false;
                break;
            default:
                // The result status lands here: everything stays disabled until the windows are
                // gone and the status returns to idle.
                look = {ESpinCaption::SpinGray, false, false};
                break;
        }
        return look;
    }
    // Spin over stop: Spin shows the spin button, Stop the stop button; Gray their disabled look.
    if (inFreeSpins && (status == SLOTBTN_IDLE || status == SLOTBTN_WAIT_REPLY)) {
        return look;
    }
    switch (status) {
        case SLOTBTN_IDLE:
            return {ESpinCaption::Spin, true, true};
        case SLOTBTN_SPINNING:
            return {ESpinCaption::Stop, true, false};
        case SLOTBTN_STOPPING:
            return {ESpinCaption::StopGray, false, false};
        default:
            return {ESpinCaption::SpinGray, false, false};
    }
}

// Both kinds share one look: an enabled Stop, with which the player ends auto-spin, and the side
// controls locked so the bet cannot change under a running series.
TouchControlLook touchAutoOnLook(ETouchControlKind kind) {
    (void)kind;
    return {ESpinCaption::Stop, true, false};
}

// ---------------------------------------------------------------- building

UITouchSlotMachine::UITouchSlotMachine(TouchMachineSettings settings) : _settings(std::move(settings)) {}

UITouchSlotMachine::~UITouchSlotMachine() = default;

Widget* UITouchSlotMachine::seekIn(engine::Node* root, const std::string& name) const {
    // A null root gives null, so a lookup inside a panel that the layout lacks simply finds
    // nothing and callers need no test of the parent.
    return root != nullptr ? Helper::seekWidgetByName(root, name.c_str()) : nullptr;
}

Widget* UITouchSlotMachine::findWidget(const std::string& name) const { return seekIn(_layout, name); }

// The order matters. The row gives the bets and the reel count that the drop-downs and reels are
// built from, the widgets must be found before they are bound, and the symbol specs must exist
// before the reels are created. False means the row or the main layout is missing; other missing
// widgets are tolerated.
bool UITouchSlotMachine::createUI() {
    if (machineRow() == nullptr) {
        return false;
    }
    readMachineRow();
    _layout = loadLayoutUnderMainNode(_settings.mainLayout.c_str());
    if (_layout == nullptr) {
        return false;
    }
    _layout->setTouchEnabled(true);
    UICommon::fixUIPosition(_layout, 1);
    findWidgets();
    bindControls();
    buildDropDowns();
    _symbolSpecs = buildSymbolSpecs();
    buildReels();
    Widget* expect = seekIn(_layout, _settings.names.expectLayout);
    findExpectBackgrounds(expect, _settings.expectImages);
    _expectParticleLayouts.clear();
    for (int reel = 1; reel <= _reelCount; ++reel) {
        Widget* particles = seekIn(expect, numbered(_settings.names.expectParticles, reel));
        if (auto* clip = dynamic_cast<engine::ui::Layout*>(particles)) {
            clip->setClippingEnabled(true);
            clip->setClippingType(engine::ui::Layout::ClippingType::SCISSOR);
        }
        // A missing holder is stored as null rather than skipped, so entry reel - 1 still belongs
        // to that reel.
        _expectParticleLayouts.push_back(particles);
    }
    _coinParticles = makeCoinShower(seekIn(_layout, _settings.names.coinPanel));
    initPayLine();
    buildScene();
    setBetPanel(false);
    setAutoPanel(false);
    setFreeSpinVisible(false);
    setCurWin(0);
    setJackpotScore(0);
    // Picks the last usable bet and writes the bet labels, so it needs the labels from findWidgets
    // and the bet list from the row.
    setMaxLineAndBet();
    return true;
}

void UITouchSlotMachine::findWidgets() {
    const TouchMachineNames& n = _settings.names;
    _group = seekIn(_layout, n.group);
    auto label = [this](const std::string& name) { return dynamic_cast<TextBMFont*>(seekIn(_layout, name)); };
    _winLabel = label(n.winLabel);
    _winAnim = label(n.winAnim);
    if (_winAnim != nullptr) {
        // Invisible until setCurWin shows a win and fades it out again.
        _winAnim->setOpacity(0);
    }
    _totalBetLabel = label(n.totalBetLabel);
    _betLabel = label(n.betLabel);
    _jpPanel = seekIn(_layout, n.jackpotPanel);
    // Sought inside the jackpot panel, not the whole layout. Without the panel the label and both
    // hints are null, and the code that uses them accepts that.
    _jpLabel = dynamic_cast<TextBMFont*>(seekIn(_jpPanel, n.jackpotLabel));
    _hintNo = seekIn(_jpPanel, n.hintNo);
    _hintYes = seekIn(_jpPanel, n.hintYes);
    _payTableButton = seekIn(_layout, n.payTableButton);
    _maxBetButton = seekIn(_layout, n.maxBetButton);
    _betButton = seekIn(_layout, n.betButton);
    _autoButton = seekIn(_layout, n.autoButton);
    _autoDisabled = seekIn(_layout, n.autoDisabled);
    _autoCountLabel = dynamic_cast<TextBMFont*>(seekIn(_autoDisabled, n.autoCountLabel));
    _betDropDown = seekIn(_layout, n.betList);
    _autoList = seekIn(_layout, n.autoList);
    _freeSpinPanel = seekIn(_layout, n.freeSpinPanel);
    _freeSpinLabel = dynamic_cast<TextBMFont*>(seekIn(_freeSpinPanel, n.freeSpinLabel));
    _touchMask = seekIn(_layout, n.touchMask);
    _symbolBoard = seekIn(_layout, n.symbolBoard);
    if (auto* clip = dynamic_cast<engine::ui::Layout*>(_symbolBoard)) {
        clip->setClippingEnabled(true);
        clip->setClippingType(engine::ui::Layout::ClippingType::SCISSOR);
    }
}

void UITouchSlotMachine::bindControls() {
    const TouchMachineNames& n = _settings.names;
    if (_settings.controlKind == ETouchControlKind::Captioned) {
        _spinControl = std::make_unique<CaptionedSpinButton>(n.spinButton, n.captions);
    } else {
        _spinControl = std::make_unique<SpinAndStopButtons>(n.spinButton, n.stopButton);
    }
    // Both handlers lead to touchSpin, which decides from the status whether the touch spins,
    // stops the reels or ends auto-spin. A failed bind is only logged, and the machine still opens
    // with its other controls.
    if (!_spinControl->bind(_layout, {[this] { touchSpin(); }, [this] { touchSpin(); }})) {
        engine::log("Slot machine %d: its spin control is not in the layout", _machineId);
    }
    onEnd(_maxBetButton, 0, [this] { touchMaxBet(); });
    onEnd(_betButton, -1, [this] { touchBet(); });
    onEnd(_autoButton, -1, [this] { touchAutoSpin(); });
    onEnd(_payTableButton, -1, [this] { touchPayTable(); });
    onEnd(_touchMask, -1, [this] { touchMainPenal(); });
    if (_touchMask != nullptr) {
        // Shown, but it takes touches only while a drop-down is open.
        _touchMask->setVisible(true);
        // Must follow onEnd above, which has just switched the mask's touch on. touchBet and
        // touchAutoSpin switch it on again when they are used, and touchMainPenal switches it off.
        _touchMask->setTouchEnabled(false);
    }
    widgets::show(_autoDisabled, false);
}

void UITouchSlotMachine::buildDropDowns() {
    // Widget names count from 1 and list indices from 0: "layout_betlevel_1" belongs to
    // _betList[0]. Levels the layout lacks are passed over, so a short layout offers fewer bets
    // without shifting the rest.
    for (std::size_t j = 0; j < _betList.size(); ++j) {
        Widget* level = seekIn(_betDropDown, numbered("layout_betlevel_%d", static_cast<int>(j) + 1));
        if (level == nullptr) {
            continue;
        }
        const int index = static_cast<int>(j);
        if (auto* button = dynamic_cast<engine::ui::Button*>(seekIn(level, "btn_betlevel"))) {
            button->setTitleText(std::to_string(_betList[j]));
            onEnd(button, -1, [this, index] { touchSelectBet(index); });
        }
        widgets::show(seekIn(level, "img_lock"), !isBetUsable(_betList[j]));
        // The jackpot mark waits for updateBet, which runs when the drop-down opens and knows the
        // jackpot's minimum bet and whether its panel is visible.
        widgets::show(seekIn(level, "img_jpmark"), false);
    }
    if (_betDropDown != nullptr) {
        _betDropDown->setTouchEnabled(true);
    }
    if (_autoList != nullptr) {
        _autoList->setTouchEnabled(true);
    }
    for (int i = 1; i <= 5; ++i) {
        Widget* entry = seekIn(_autoList, numbered(_settings.names.autoEntry, i));
        if (entry == nullptr) {
            continue;
        }
        if (auto* button = dynamic_cast<engine::ui::Button*>(entry)) {
            button->setTitleText(safeGetStringData(kAutoEntryStrings[i - 1]));
        }
        // Entries 1 to 3 start a fixed number of spins, entry 4 spins without a limit and entry 5
        // opens the auto-spin settings.
        if (i <= 3) {
            onEnd(entry, 0, [this, i] { touchAutoSpinTimes(i); });
        } else if (i == 4) {
            onEnd(entry, 0, [this] { touchAutoSpinUnlimited(); });
        } else {
            onEnd(entry, -1, [this] { touchAutoSpinSetting(); });
        }
    }
}

std::vector<SymbolSpec> UITouchSlotMachine::buildSymbolSpecs() {
    std::vector<SymbolSpec> specs;
    // Both ends of the ID range belong to the machine. IDs without a record are skipped, so a
    // spec's place in the vector is not its ID less the start.
    for (int id = _row.SymbolIDStart; id <= _row.SymbolIDEnd; ++id) {
        if (const SymbolInfoData* symbol = ExternalTable<SymbolInfoData>::getRecordByID(id)) {
            specs.push_back(makeSymbolSpec(*symbol, SymbolFile_SpriteFrame, _row.Folder));
        }
    }
    return specs;
}

void UITouchSlotMachine::buildReels() {
    for (int reel = 1; reel <= _reelCount; ++reel) {
        Widget* holder = seekIn(_symbolBoard, numbered(_settings.names.reelLayout, reel));
        UIReel* made =
            UIReel::createWithReelView(_settings.reelView, _settings.rows, _symbolSpecs, _settings.symbolSize);
        // A reel without a view or a holder is left out. _reels is then shorter than the row's
        // reel count, and onDispatchResponse rejects a reply whose columns do not match it.
        if (made == nullptr || holder == nullptr) {
            continue;
        }
        made->reelId = reel;
        made->setOwner(this);
        // Gives the reel something to show before the first spin has a result.
        made->setRandomSymbol();
        holder->addChild(made);
        _reels.push_back(made);
        // _reels and _reelLayouts grow together, so the same index names a reel and its holder;
        // the highlight code relies on that pairing.
        _reelLayouts.push_back(holder);
        addReel(made);
    }
}

void UITouchSlotMachine::initPayLine() {
    // Pay-line drawings are optional. With no layout named, _payLineLayout keeps its value and the
    // win show works with the symbol highlights.
    if (_settings.payLineLayout.empty() || _symbolBoard == nullptr) {
        return;
    }
    _payLineLayout = engine::ui::GUIReader::getInstance()->widgetFromJsonFile(_settings.payLineLayout);
    if (_payLineLayout == nullptr) {
        return;
    }
    _payLineLayout->setCascadeOpacityEnabled(true);
    for (engine::Node* line : _payLineLayout->getChildren()) {
        // The lines themselves stay visible and their segments are hidden by opacity.
        // stopPlayAllPayLine returns to this same state by setting the segments' opacity to 0.
        line->setVisible(true);
        for (engine::Node* segment : line->getChildren()) {
            segment->setOpacity(0);
        }
    }
    _payLineLayout->setPosition(_settings.payLinePosition);
    _symbolBoard->addChild(_payLineLayout, 100);
}

// ---------------------------------------------------------------- opening and closing

void UITouchSlotMachine::updateUI() {
    // Brings the machine in line with the player's stored state at opening: jackpot, bet, free
    // spins left from an earlier visit and an unfinished bonus game.
    Player* player = Player::getInstance();
    const SlotMachineInfo info = player->getSlotMachineInfo(_machineId);
    setJackpotScore(info.jackpot);
    setJPEnable(info.jackpotEnable);
    setMaxLineAndBet();
    if (const SlotMachineData* row = machineRow()) {
        _row = *row;
        // A default bet in the row replaces the last usable bet that setMaxLineAndBet has just
        // chosen, so it has to come after that call.
        if (row->DefaultBet > 0) {
            _curBetIndex = getBetIndexByBetValue(row->DefaultBet);
            setBet(getCurBet());
        }
    }
    if (info.freeSpins > 0) {
        // No spin is sent from here. The flag lets UpdatePerSecond send the first one when the
        // scene is not busy and no window is open.
        setSpinInUpdate(true);
        setFreeSpinCount(info.freeSpins);
        // Free spins count as auto-spins too: 5 left over and an auto count of 0 give 5.
        setAutoSpinRemainCount(info.freeSpins + _autoCount);
        setAutoSpinStatus(AUTOSPIN_ON);
        setFreeSpinStatus(FREESPIN_ON);
        if (_row.FeatureMusicID != 0) {
            AudioManager::getInstance()->playBGMusic(_row.FeatureMusicID, true);
        }
    } else {
        setSpinInUpdate(false);
        setFreeSpinCount(0);
        setAutoSpinStatus(AUTOSPIN_OFF);
        setFreeSpinStatus(FREESPIN_OFF);
    }
    // While free spins are resumed auto-spin is on, so this records the idle status and leaves the
    // Stop look alone.
    setSpinBtnStatus(SLOTBTN_IDLE);
    const LostBonusGame& lost = player->_lostBonus;
    // The stored game may belong to another machine, so its slot ID is checked. The window gets
    // its game and what remains of it before it opens, and plays by itself when auto-spin runs and
    // the player has not chosen to stop for bonus games.
    if (lost.slotID == _machineId && lost.gameID > 0) {
        UIBasicUnit* unit = windowUnit(_settings.bonusGameTag);
        if (auto* bonus = dynamic_cast<BonusGameProtocol*>(unit)) {
            bonus->setGameInfo(lost.gameID, lost.bet, isAutoSpining() && !player->_stopWinBonusGame);
            bonus->setRemainCount(lost.remainCount);
            unit->openUI();
        }
    }
    setCurWin(0);
}

void UITouchSlotMachine::notifyOpenUI() {
    if (_row.MusicID != 0) {
        AudioManager::getInstance()->playBGMusic(_row.MusicID, true);
    }
}

void UITouchSlotMachine::playEnterUIAction() {}

void UITouchSlotMachine::notifyCloseUI() {
    Player* player = Player::getInstance();
    SlotMachineInfo info = player->getSlotMachineInfo(_machineId);
    // Keeps the unplayed free spins in the machine's info, where updateUI finds them at the next
    // opening. The count is held at 0 or above because a positive one means free spins to resume.
    info.freeSpins = std::max(0, _freeSpinCount);
    player->setSlotMachineInfo(_machineId, info);
    // Ends the spin and the auto and free-spin states. It runs before the result show is cleared,
    // so no reel stop or result step is left waiting on the layout.
    stopMachine();
    stopPerformSpinResult();
    // Reels still settling finish when the machine opens again: they must not show this result.
    clearAllSpinResultData();
    clearExpectSoundResult();
    // With this cleared, a reel that comes to rest later finds no result to show in onStopCB.
    _resultPending = false;
    // An item's bet lasts no longer than this visit; the player's own bet is displayed again.
    endItemBet();
    setBetPanel(false);
    setAutoPanel(false);
    if (_coinParticles != nullptr) {
        _coinParticles->stopSystem();
    }
    AudioManager::getInstance()->stopEff(_spinLoopSound);
    _spinLoopSound = 0;
}

// ---------------------------------------------------------------- ticks

void UITouchSlotMachine::UpdatePerSecond(float) {
    // While the scene is busy the whole tick is skipped, including the jackpot update and the
    // toast for a late reply.
    if (isSceneBusy()) {
        return;
    }
    // The result status holds the controls while windows are open. Once the last one has closed,
    // this returns the machine to idle.
    if (_slotButtonStatus == SLOTBTN_RESULT && !isUIOpen()) {
        setSpinBtnStatus(SLOTBTN_IDLE);
    }
    // Continues a series that had to wait for windows, or starts one set up by updateUI or by an
    // item. The flag is cleared before the request, so one setting of it leads to one attempt and
    // not one each second.
    if ((isFreeSpining() || isAutoSpining()) && _spinInUpdate && !isUIOpen()) {
        setSpinInUpdate(false);
        playEffect(_row.SpinSoundID);
        requestSpin();
    }
    const SlotMachineInfo info = Player::getInstance()->getSlotMachineInfo(_machineId);
    if (info.jackpotEnable) {
        setJackpotScore(info.jackpot);
    }
    tickWaitToast();
}

bool UITouchSlotMachine::isUIOpen() const {
    const UIController* ui = UIController::getInstance();
    // Windows a machine does not have carry the dummy tag and are skipped. The controller's
    // placeholder does not count as an open window, and windows still waiting in the store count
    // as open.
    for (EUITAG tag : {EUITAG_BIGWIN, EUITAG_FIVE_OF_A_KIND, EUITAG_JACKPOT, EUITAG_LEVEL_UP,
                       _settings.bonusGameTag, _settings.freeSpinStartTag, _settings.freeSpinResultTag}) {
        UIBasicUnit* unit = tag != EUITAG_DUMMY ? ui->findUnit(tag) : nullptr;
        if (unit != nullptr && unit != ui->getPlaceholder() && unit->isOpen()) {
            return true;
        }
    }
    return !ui->isStoreUIEmpty();
}

bool UITouchSlotMachine::isPerformSpinResult(int) const {
    const UIController* ui = UIController::getInstance();
    // Unlike isUIOpen this leaves out the bonus window and the store, and asks the game state
    // about the bonus game instead. playSinglePayLineSymbol uses it to keep the symbol's sound
    // quiet under a result window.
    for (EUITAG tag : {EUITAG_JACKPOT, EUITAG_BIGWIN, EUITAG_FIVE_OF_A_KIND, EUITAG_LEVEL_UP,
                       _settings.freeSpinStartTag, _settings.freeSpinResultTag}) {
        UIBasicUnit* unit = tag != EUITAG_DUMMY ? ui->findUnit(tag) : nullptr;
        if (unit != nullptr && unit != ui->getPlaceholder() && unit->isOpen()) {
            return true;
        }
    }
    return GameLogic::getInstance()->GetState() == GAME_STATE_BONUS_GAME;
}

// ---------------------------------------------------------------- the item bag

void UITouchSlotMachine::startItemFreeSpin(int itemId) {
    const ItemPropsData* item = ExternalTable<ItemPropsData>::getRecordByID(itemId);
    // An unknown item changes nothing: neither the bet nor the spin states are touched.
    if (item == nullptr) {
        return;
    }
    // The item's bet is shown and played through its spins; the player's own comes back after.
    _itemBet = item->Param1 > 0 ? item->Param1 : 0;
    setBet(getSpinBet());
    setSpinInUpdate(true);
    // Param2 is the number of spins and serves as both the free-spin count and the auto count,
    // since auto-spin is what sends one spin after another. It replaces an auto count already
    // running instead of adding to it.
    setFreeSpinCount(item->Param2);
    setAutoSpinRemainCount(item->Param2);
    setAutoSpinStatus(AUTOSPIN_ON);
    setFreeSpinStatus(FREESPIN_ON);
    if (_row.FeatureMusicID != 0) {
        AudioManager::getInstance()->playBGMusic(_row.FeatureMusicID, true);
    }
}

void UITouchSlotMachine::endItemBet() {
    if (_itemBet > 0) {
        // Cleared before setBet, which also updates the jackpot hint from getSpinBet. Without an
        // item bet this method does nothing, so it can be called at any end of free spins.
        _itemBet = 0;
        setBet(getCurBet());
    }
}

// ---------------------------------------------------------------- the spin road

void UITouchSlotMachine::requestSpin() {
    const E_GameState state = GameLogic::getInstance()->GetState();
    // Nothing is charged or sent while reels turn, while the machine is closed, or in a game state
    // other than the machine's own and its bonus game.
    if (isScrolling() || !isOpen() || (state != GAME_STATE_SLOT_MACHINE && state != GAME_STATE_BONUS_GAME)) {
        return;
    }
    const int bet = getSpinBet();
    // Free spins cost nothing, so the coin and bet-limit tests apply only outside them. If either
    // test fails no spin goes out, and a running auto-spin is ended so that it does not keep
    // trying.
    if (_freeSpinStatus == FREESPIN_OFF &&
        (!UISlotUtils::checkCoinAndOpenOutOfCoin(nullptr, bet, _maxLines, false) ||
         UISlotUtils::isBetLimit(_machineId, bet))) {
        stopPerformSpinResult();
        if (_autoSpinStatus == AUTOSPIN_ON) {
            setAutoSpinStatus(AUTOSPIN_OFF);
            setSpinBtnStatus(SLOTBTN_IDLE);
        }
        return;
    }
    // The old show goes first: its actions are cancelled and hidden symbols become visible before
    // the reels begin to move.
    stopPerformSpinResult();
    setCurWin(0);
    startSpin();
    setSpinBtnStatus(SLOTBTN_WAIT_REPLY);
    if (_freeSpinStatus == FREESPIN_OFF) {
        // The cost is taken before the server answers: a bet of 100 on 30 lines takes 3000. A
        // refused reply leads to abandonSpin, which brings the coins back in step with the server.
        Player::getInstance()->spendCoin(totalBet64(bet, _maxLines));
    }
    RequestSlotSpin(bet, _maxLines);
}

void UITouchSlotMachine::startSpin() {
    for (UIReel* reel : _reels) {
        // The reels run in an endless style. They end through stopInfinite or
        // stopInfiniteSuddenly, so the spin has no length of its own while the reply is awaited.
        reel->spin(2.0f, -9, spinStyle_Infinite_4);
    }
    AudioManager* audio = AudioManager::getInstance();
    // Any loop sound of the previous spin is stopped first and its handle set to 0, so that one
    // handle is enough to silence the current sound.
    audio->stopEff(_spinLoopSound);
    _spinLoopSound = 0;
    if (isOpen() && _row.ReelSoundID != 0) {
        _spinLoopSound = audio->playEffectWithFileID(_row.ReelSoundID, false);
    }
}

void UITouchSlotMachine::onDispatchResponse(const std::string& command, const std::string& body) {
    if (!isOpen() || !takeSpinReply(command, body)) {
        return;
    }
    // stopSpinWithResult hands column i to reel i, so the counts must agree. Giving the spin up
    // here keeps the reels from turning for ever on a reply that cannot be shown.
    if (_last.columns.size() != _reels.size()) {
        // A reply for other reels cannot be shown: treated as one that does not read.
        abandonSpin(-1);
        return;
    }
    setJackpotScore(Player::getInstance()->getSlotMachineInfo(_machineId).jackpot);
    // A bonus bet of 0 or less names no bet.
    if (_last.bonus.bonus_bet > 0 && _last.bonus.bonus_bet != getSpinBet()) {
        // The server's bet takes over from both the item's bet and the player's choice. The item
        // bet is dropped first so that it does not hide the bet chosen here.
        _itemBet = 0;
        _curBetIndex = getBetIndexByBetValue(_last.bonus.bonus_bet);
        setBet(getCurBet());
    }
    stopSpinWithResult(_last.columns);
}

#ifdef CASINO_DEVELOPER_TOOLS
// Starts the reels for an assigned grid without charging a bet or sending a request, after
// clearing the last show as requestSpin does.
void UITouchSlotMachine::startAssignedSpin() {
    stopPerformSpinResult();
    startSpin();
}
#endif

void UITouchSlotMachine::stopSpinWithResult(const std::vector<std::vector<int>>& columns) {
    if (columns.size() != _reels.size()) {
        return;
    }
    // Every reel gets its symbols before the first one is told to stop, because the later reels
    // are stopped in turn by the reel callbacks.
    for (std::size_t i = 0; i < _reels.size(); ++i) {
        _reels[i]->setSpinResult(columns[i]);
    }
    // Marks a result as waiting to be shown. onStopCB clears it when the reels rest, so one reply
    // is presented once.
    _resultPending = true;
    UIReel* first = _reels.front();
    engine::Action* stop =
        Sequence::create(DelayTime::create(FIRST_STOP_DELAY), CallFunc::create([first] { first->stopInfinite(); }));
    stop->setTag(TAG_FIRST_STOP);
    _layout->runAction(stop);
    // Takes away the remaining spins but leaves the status on. When isAutoSpining then says no,
    // performSpinResult switches the status off at the end of this spin.
    if (isAutoSpining() && winStopsAuto(getTotalBet())) {
        _unlimitedAuto = false;
        _autoCount = 0;
    }
    if (isAutoSpining() && Player::getInstance()->_stopSuddenly) {
        // Also cancels the delayed first stop that was just started, since stopReel ends all
        // actions of the layout. The button status stays as it was, because no tap is needed to
        // stop these reels.
        stopReel();
    } else {
        setSpinBtnStatus(SLOTBTN_SPINNING);
    }
}

// Stops every reel at once. The layout's actions hold the delayed first stop and each reel may
// hold a delayed stop of its own; both are removed, so that no late stop reaches a reel already
// told to halt.
void UITouchSlotMachine::stopReel() {
    if (_layout != nullptr) {
        _layout->stopAllActions();
    }
    AudioManager::getInstance()->stopEff(_anticipationSound);
    _anticipationSound = 0;
    for (UIReel* reel : _reels) {
        reel->stopActionByTag(kReelStopActionTag);
        reel->stopInfiniteSuddenly();
    }
}

// The idle status is recorded first, because switching auto-spin off redraws the control from that
// status. Ending free spins last draws the true idle look, as an idle look inside free spins would
// change nothing.
void UITouchSlotMachine::stopMachine() {
    stopReel();
    setSpinBtnStatus(SLOTBTN_IDLE);
    setAutoSpinStatus(AUTOSPIN_OFF);
    setFreeSpinStatus(FREESPIN_OFF);
}

void UITouchSlotMachine::clearExpectSoundResult() {
    // The flags are reset in place, so the vectors keep one entry per reel and each reel may sound
    // again in the next spin.
    std::fill(_expectSoundPlayed.begin(), _expectSoundPlayed.end(), false);
    std::fill(_anticipationSoundPlayed.begin(), _anticipationSoundPlayed.end(), false);
}

// ---------------------------------------------------------------- reel callbacks

void UITouchSlotMachine::onPendingStopCB(int r) {
    if (!isOpen()) {
        return;
    }
    refreshReelExpectBGByChance(r);
    // After the player has stopped the reels by hand, the last reel also refreshes the backgrounds
    // by what was really hit. The final argument is false here; onStopCB makes the closing call
    // with true.
    if (r == _reelCount && _slotButtonStatus == SLOTBTN_STOPPING) {
        refreshReelExpectBG(isHitScatter(), isHitBonus(), _reelCount, false);
    }
}

void UITouchSlotMachine::onTriggerStopSoundCB(int r) {
    if (!isOpen()) {
        return;
    }
    // Reels stopped together by a tap would sound at the same moment, so then the last reel alone
    // plays the effect. In a normal stop each reel plays its own.
    if (_slotButtonStatus != SLOTBTN_STOPPING || r == _reelCount) {
        playEffect(_settings.reelStopEffect);
    }
}

void UITouchSlotMachine::onStopCB(int r) {
    if (!isOpen()) {
        return;
    }
    // The result shows once every reel rests, whichever reports last.
    for (UIReel* reel : _reels) {
        // The reporting reel is left out of the test, so its own scrolling state during this
        // callback does not hold up the result.
        if (reel->reelId != r && reel->isScrolling()) {
            return;
        }
    }
    if (!_resultPending) {
        if (_last.columns.empty() && _slotButtonStatus != SLOTBTN_RESULT) {
            // A spin given up (a refused reply): nothing to show.
            setSpinBtnStatus(SLOTBTN_IDLE);
        }
        return;
    }
    // Cleared before the show is started, so that a further stop report cannot start it a second
    // time.
    _resultPending = false;
    AudioManager::getInstance()->stopEff(_spinLoopSound);
    _spinLoopSound = 0;
    if (isAutoSpining()) {
        // The finished spin is counted off before performSpinResult asks whether the series goes
        // on, and before newly won free spins are added.
        minusAutoConut();
    }
    performSpinResult();
    if (_last.profile.coin != kSpinUnset64) {
        // A reply handled since (a purchase during the spin) holds a newer balance.
        Player::getInstance()->setEarlierCoin(_last.profile.coin, _replyBalances);
    }
    refreshReelExpectBG(isHitScatter(), isHitBonus(), _reelCount, true);
    // Without a hit the symbols go back to full colour at once. With one, their colour is left to
    // the win show and the backgrounds refreshed above.
    if (!isHit()) {
        colorAllSymbol(kWhite);
    }
}

// ---------------------------------------------------------------- the result

bool UITouchSlotMachine::queueResultWindows(bool& special, bool& big) {
    const UIController* ui = UIController::getInstance();
    Player* player = Player::getInstance();
    const std::size_t before = ui->getStoredQueue().size();
    // Tells whether windows were queued since the mark and moves the mark up. With 0 stored and
    // one jackpot window added it returns true and sets the mark to 1, so the next question covers
    // later windows only.
    auto grew = [ui](std::size_t& mark) {
        const bool more = ui->getStoredQueue().size() > mark;
        mark = ui->getStoredQueue().size();
        return more;
    };
    std::size_t mark = before;
    if (isHitJackpot()) {
        queueJackpot(_last.jp.winnings);
        // grew stands first on purpose: with `special` first, a true value would skip the call and
        // the mark would fall behind.
        special = grew(mark) || special;
    }
    if (_last.bonus.bonus_gameID > 0) {
        UIBasicUnit* unit = windowUnit(_settings.bonusGameTag);
        if (auto* bonus = dynamic_cast<BonusGameProtocol*>(unit)) {
            bonus->setGameInfo(_last.bonus.bonus_gameID, _last.bonus.bonus_bet,
                               isAutoSpining() && !player->_stopWinBonusGame);
            unit->openUILater();
            special = grew(mark) || special;
        }
    }
    auto freeSpinWindow = [this](EUITAG tag, const std::function<void(FreeSpinWindowProtocol&)>& fill,
                                 float autoClose) {
        UIBasicUnit* unit = windowUnit(tag);
        if (auto* window = dynamic_cast<FreeSpinWindowProtocol*>(unit)) {
            fill(*window);
            window->setAutoCloseDelay(autoClose);
            // No callback is needed on closing: the series goes on by the second tick once no
            // window is open. Passing null also drops a callback set earlier.
            window->setCloseCallback(nullptr);
            unit->openUILater();
        }
    };
    const SpinResponse_FreeSpin& free = _last.freeSpin;
    if (isStartFreeSpin()) {
        const int count = free.remain_count;
        freeSpinWindow(
            _settings.freeSpinStartTag, [count](FreeSpinWindowProtocol& w) { w.setFreeSpinCount(count); },
            WINDOW_AUTO_CLOSE);
        setFreeSpinCount(free.remain_count);
        // The free spins go on top of the auto-spins left. With 10 auto-spins, this spin has
        // already been counted off, so winning 8 gives 9 + 8 = 17.
        setAutoSpinRemainCount(_autoCount + free.remain_count);
        setAutoSpinStatus(AUTOSPIN_ON);
        setFreeSpinStatus(FREESPIN_ON);
    } else if (isAddFreeSpin()) {
        setFreeSpinCount(free.remain_count);
        // The spins left from before are already in the auto count, so only the added ones are
        // counted in. A negative number adds none.
        setAutoSpinRemainCount(_autoCount + std::max(0, free.add_count));
        setAutoSpinStatus(AUTOSPIN_ON);
        setFreeSpinStatus(FREESPIN_ON);
    } else if (isDoingFreeSpin()) {
        setFreeSpinCount(free.remain_count);
    } else if (isEndFreeSpin()) {
        setFreeSpinVisible(false);
        // A reply without a sum carries the unset marker, which would otherwise appear as a huge
        // win.
        const uint64_t sum = free.coin_sum == kSpinUnset64 ? 0 : free.coin_sum;
        const int total = free.total_count;
        freeSpinWindow(
            _settings.freeSpinResultTag, [sum, total](FreeSpinWindowProtocol& w) { w.setFreeSpinResult(sum, total); },
            isAutoSpining() && !player->_stopWinBonusGame ? WINDOW_AUTO_CLOSE : 0.0f);
        setFreeSpinCount(std::max(0, free.remain_count));
        // Puts the button status to idle as well. If windows are queued, the first step of
        // performSpinResult sets the result status after this.
        setFreeSpinStatus(FREESPIN_OFF);
        endItemBet();
    }
    // The answer is thrown away: this only moves the mark past the free-spin windows, so they
    // count neither as special nor as a big win.
    grew(mark);
    // After a jackpot or bonus window the win goes straight to the label, and the five-of-a-kind
    // and big-win windows are not queued.
    if (special) {
        setCurWin(winCoin());
    } else {
        const bool autoSpin = isAutoSpining();
        if (isHitFiveOfAKind()) {
            const engine::Size size =
                _settings.fiveOfAKindSize.width > 0 ? _settings.fiveOfAKindSize : _settings.symbolSize;
            // The size falls back to the machine's symbol size when no separate size is set for
            // this window.
            queueFiveOfAKind(_settings.resourceFolder, _last.win.fiveOfAKindSymbol, size, autoSpin);
            big = grew(mark) || big;
        }
        if (isHitBigWin()) {
            // The win label goes to the big-win window, so setCurWin is not called for this win
            // here.
            queueBigWin(winCoin(), _last.win.win_level, _winLabel, autoSpin);
            big = grew(mark) || big;
        } else {
            setCurWin(winCoin());
        }
    }
    // Independent of the branches above and queued after them, so a level-up joins any other
    // result.
    if (isLevelUp()) {
        queueLevelUp(_last.levelUp.award_money, _last.levelUp.award_fbmoney, _last.levelUp.award_vip_point,
                     isAutoSpining(), _replyBalances);
    }
    return ui->getStoredQueue().size() > before;
}

// Queues the windows first, then plays the show in order: button status, pay lines or a short
// pause, stored windows, and finally what follows the spin.
void UITouchSlotMachine::performSpinResult() {
    bool special = false;
    bool big = false;
    const bool queued = queueResultWindows(special, big);
    const bool hit = isHit();
    // Read after the windows are queued, because that step may start or end free spins and so
    // decide whether another spin follows.
    const bool series = isAutoSpining() || isFreeSpining();
    // A copy, because the steps run later, when `_last` may have been cleared or replaced.
    const std::vector<SpinResponse_PayLine> lines = _last.payLines;
    const bool bigShow = special || big;
    std::vector<FiniteTimeAction*> steps;
    steps.push_back(CallFunc::create([this, queued] { setSpinBtnStatus(queued ? SLOTBTN_RESULT : SLOTBTN_IDLE); }));
    if (hit) {
        steps.push_back(CallFunc::create([this, lines, bigShow] { playAllPayLineOnce(lines, bigShow); }));
        // As long as the highlight in playAllPayLineOnce, so the windows open when the lines have
        // been shown.
        steps.push_back(DelayTime::create(ALL_LINES_TIME));
    } else {
        steps.push_back(DelayTime::create(NO_HIT_TIME));
    }
    if (queued) {
        steps.push_back(CallFunc::create([] { UIController::getInstance()->openStoredUI(); }));
    }
    steps.push_back(CallFunc::create([this, queued, series, lines] {
        // A single spin ends with its winning lines in a loop. In a series with windows the next
        // spin waits for UpdatePerSecond to see them closed; without windows it is requested right
        // here.
        if (!series) {
            repeatSinglePayLines(lines);
        } else if (queued) {
            setSpinInUpdate(true);
        } else {
            playEffect(_row.SpinSoundID);
            requestSpin();
        }
    }));
    engine::Action* sequence = Sequence::create(steps);
    sequence->setTag(TAG_RESULT);
    _layout->runAction(sequence);
    // The last auto-spin has been counted off, so the button returns now. This must come after
    // `series` was read, and it redraws the control from the recorded status.
    if (!isAutoSpining()) {
        setAutoSpinStatus(AUTOSPIN_OFF);
    }
}

void UITouchSlotMachine::stopPerformSpinResult() {
    if (_layout == nullptr) {
        return;
    }
    // Stopped before the cleaning below, so that no waiting step can put lines or highlights back
    // afterwards.
    _layout->stopAllActions();
    stopPlayAllPayLine();
    clearPayLineSymbol();
    stopPerformExpect();
    performSceneAnim(0);
}

// ---------------------------------------------------------------- controls

void UITouchSlotMachine::applyLook(const TouchControlLook& look) {
    // The set fields are merged into the look kept so far, so a partial look changes only its own
    // part of what is drawn.
    if (look.caption) {
        _look.caption = look.caption;
    }
    if (look.spinEnabled) {
        _look.spinEnabled = look.spinEnabled;
    }
    if (look.controlsEnabled) {
        _look.controlsEnabled = look.controlsEnabled;
    }
    // A look that sets nothing, such as idle within free spins, leaves the control undrawn. Fields
    // that no look has set yet fall back to an enabled Spin.
    if (_spinControl != nullptr && (look.caption || look.spinEnabled)) {
        SpinControlLook shown;
        shown.caption = _look.caption.value_or(ESpinCaption::Spin);
        shown.enabled = _look.spinEnabled.value_or(true);
        shown.controlsEnabled = _look.controlsEnabled.value_or(true);
        _spinControl->show(shown);
    }
    if (look.controlsEnabled) {
        for (Widget* control : {_maxBetButton, _autoButton, _betButton}) {
            setEnabled(control, *look.controlsEnabled);
        }
    }
}

void UITouchSlotMachine::setSpinBtnStatus(int status) {
    _slotButtonStatus = status;
    // The status is recorded in any case, but while auto-spin is on its Stop look stays.
    // setAutoSpinStatus catches up from the recorded status when auto-spin ends.
    if (_autoSpinStatus == AUTOSPIN_ON) {
        return;
    }
    applyLook(touchControlLookFor(_settings.controlKind, status, _freeSpinStatus == FREESPIN_ON));
}

void UITouchSlotMachine::setAutoSpinStatus(int status) {
    _autoSpinStatus = status;
    if (status == AUTOSPIN_ON) {
        setAutoSpinBtnStatus(true);
        applyLook(touchAutoOnLook(_settings.controlKind));
        return;
    }
    setAutoSpinBtnStatus(false);
    // Draws the look that was held back while auto-spin was on: ending it with the reels turning
    // shows Stop, ending it at rest shows Spin.
    setSpinBtnStatus(_slotButtonStatus);
}

void UITouchSlotMachine::setAutoSpinBtnStatus(bool on) {
    if (on) {
        setAutoSpinRemainCount(_autoCount);
    } else {
        _autoCount = 0;
        // Must be cleared before the count is written, since setAutoSpinRemainCount would
        // otherwise show "~" and return.
        _unlimitedAuto = false;
        setAutoSpinRemainCount(0);
    }
    widgets::show(_autoButton, !on);
    widgets::show(_autoDisabled, on);
}

void UITouchSlotMachine::setAutoSpinRemainCount(int count) {
    // Without a limit the label shows "~" and the count passed in is ignored, so free spins won
    // meanwhile do not turn the series into a counted one.
    if (_unlimitedAuto) {
        setLabel(_autoCountLabel, "~");
        return;
    }
    _autoCount = count;
    setLabel(_autoCountLabel, std::to_string(count));
}

void UITouchSlotMachine::minusAutoConut() {
    --_autoCount;
    setAutoSpinRemainCount(_autoCount);
}

void UITouchSlotMachine::setFreeSpinStatus(int status) {
    _freeSpinStatus = status;
    if (status == FREESPIN_ON) {
        setFreeSpinVisible(true);
    } else {
        setFreeSpinVisible(false);
        // Ending free spins brings the control back from the look it kept between them. If
        // auto-spin still runs, only the status changes.
        setSpinBtnStatus(SLOTBTN_IDLE);
    }
}

void UITouchSlotMachine::setFreeSpinVisible(bool visible) { widgets::show(_freeSpinPanel, visible); }

void UITouchSlotMachine::setFreeSpinCount(int count) {
    _freeSpinCount = count;
    setLabel(_freeSpinLabel, std::to_string(count));
}

void UITouchSlotMachine::setBet(int bet) {
    setLabel(_betLabel, GetMoneyFormat(static_cast<unsigned long long>(std::max(0, bet))));
    // The total covers the bet on every line, 250 on 20 lines being 5000, worked out in 64 bits. A
    // negative bet shows as 0 in both labels.
    setLabel(_totalBetLabel, GetMoneyFormat(totalBet64(bet, _maxLines)));
    updateJackpotHint();
}

void UITouchSlotMachine::updateBet() {
    for (std::size_t j = 0; j < _betList.size(); ++j) {
        const int bet = _betList[j];
        Widget* level = seekIn(_betDropDown, numbered("layout_betlevel_%d", static_cast<int>(j) + 1));
        if (auto* button = dynamic_cast<engine::ui::Button*>(seekIn(level, "btn_betlevel"))) {
            button->setTitleText(GetMoneyFormat(static_cast<unsigned long long>(std::max(0, bet))));
        }
        // Locks and marks are worked out again at each opening of the list, because a bet can
        // become usable and the jackpot panel can appear while the machine is open.
        widgets::show(seekIn(level, "img_lock"), !isBetUsable(bet));
        widgets::show(seekIn(level, "img_jpmark"), bet >= _jackpotMinBet && _jpPanel != nullptr && _jpPanel->isVisible());
    }
}

void UITouchSlotMachine::setMaxLineAndBet() {
    // The last usable bet; with none usable the bet stays.
    int index = -1;
    for (std::size_t i = 0; i < _betList.size(); ++i) {
        if (isBetUsable(_betList[i])) {
            index = static_cast<int>(i);
        }
    }
    // Usable bets may have gaps: if entries 0, 1 and 3 are usable and 2 is locked, the loop ends
    // with 3.
    if (index >= 0) {
        _curBetIndex = index;
    }
    setBet(getSpinBet());
}

void UITouchSlotMachine::setBetPanel(bool open) {
    _betPanelOpen = open;
    widgets::show(_betDropDown, open);
}

void UITouchSlotMachine::setAutoPanel(bool open) {
    _autoPanelOpen = open;
    widgets::show(_autoList, open);
}

void UITouchSlotMachine::setJPEnable(bool enabled) {
    widgets::show(_jpPanel, enabled);
    for (UIReel* reel : _reels) {
        reel->allowSpecialFill = enabled;
    }
    // With the jackpot off the minimum is 0, so updateJackpotHint has no bet to ask for. The hint
    // is refreshed after this value, which it compares with the bet.
    _jackpotMinBet = enabled ? _row.JackpotMinBet : 0;
    updateJackpotHint();
}

void UITouchSlotMachine::setJackpotScore(uint64_t value) {
    if (_jpLabel == nullptr) {
        // Without a label the value is still kept, so the stored jackpot follows the last one
        // given.
        _lastJackpot = value;
        return;
    }
    // The same value again leaves its count-up running.
    if (value == _lastJackpot && _jpLabel->getNumberOfRunningActions() > 0) {
        return;
    }
    _jpLabel->stopAllActions();
    // Counts from the value last set to the new one, so 1000 followed by 1250 runs through the
    // difference. The old value must be read before the line below replaces it.
    _jpLabel->runAction(CountTextBMFontToUint64Num::create(JACKPOT_COUNT_TIME, _lastJackpot, value)
                            ->setFormat(CountTextBMFontToUint64Num::FORMAT_DOLLAR));
    _lastJackpot = value;
}

void UITouchSlotMachine::updateJackpotHint() {
    const bool on = getSpinBet() >= _jackpotMinBet;
    widgets::show(_hintYes, on);
    widgets::show(_hintNo, !on);
}

// ---------------------------------------------------------------- touch handlers

void UITouchSlotMachine::touchSpin() {
    // Outside free spins this tap ends the series and no more: reels already turning finish by
    // themselves. In free spins auto-spin is on too, but the tap goes on to the tests below and
    // can stop the reels.
    if (_autoSpinStatus == AUTOSPIN_ON && _freeSpinStatus == FREESPIN_OFF) {
        setAutoSpinStatus(AUTOSPIN_OFF);
        return;
    }
    touchMainPenal();
    if (_slotButtonStatus == SLOTBTN_IDLE) {
        playEffect(_row.SpinSoundID);
        requestSpin();
    } else if (_slotButtonStatus == SLOTBTN_SPINNING) {
        // Set before stopReel, so that the reel callbacks see a stop by hand and limit the stop
        // sound to the last reel. At other statuses a tap just closes the drop-downs.
        setSpinBtnStatus(SLOTBTN_STOPPING);
        stopReel();
    }
}

void UITouchSlotMachine::touchMaxBet() {
    touchMainPenal();
    // Chooses the last usable bet, and the spin follows at once without a further tap on the spin
    // control.
    setMaxLineAndBet();
    playEffect(_row.SpinSoundID);
    requestSpin();
}

void UITouchSlotMachine::touchBet() {
    if (_touchMask != nullptr) {
        _touchMask->setTouchEnabled(true);
    }
    setBetPanel(!_betPanelOpen);
    // The rows are refreshed on opening only; closing leaves them as they are.
    if (_betPanelOpen) {
        updateBet();
    }
    // Bet list and auto list are never opened together: each handler closes the other's panel.
    setAutoPanel(false);
    stopPerformSpinResult();
}

void UITouchSlotMachine::touchAutoSpin() {
    if (_touchMask != nullptr) {
        _touchMask->setTouchEnabled(true);
    }
    setAutoPanel(!_autoPanelOpen);
    setBetPanel(false);
    stopPerformSpinResult();
}

// Closes both drop-downs and releases the mask. Other touch handlers call it first, so a tap
// elsewhere does not leave a list open.
void UITouchSlotMachine::touchMainPenal() {
    if (_touchMask != nullptr) {
        _touchMask->setTouchEnabled(false);
    }
    setBetPanel(false);
    setAutoPanel(false);
}

void UITouchSlotMachine::touchSelectBet(int index) {
    if (index < 0 || index >= static_cast<int>(_betList.size())) {
        return;
    }
    const int bet = _betList[static_cast<std::size_t>(index)];
    // A locked bet explains itself with a toast and leaves the list open for another choice. The
    // current bet changes only after both this test and the bet limit have passed.
    if (!isBetUsable(bet)) {
        showLockedBetToast(bet);
        return;
    }
    if (UISlotUtils::isBetLimit(_machineId, bet)) {
        return;
    }
    _curBetIndex = index;
    setBet(getSpinBet());
    setBetPanel(false);
    if (_touchMask != nullptr) {
        _touchMask->setTouchEnabled(false);
    }
}

void UITouchSlotMachine::touchAutoSpinTimes(int which) {
    if (which < 1 || which > 3) {
        return;
    }
    // Set before the status, because switching auto-spin on writes this count to the label.
    _autoCount = s_autoCountValue[which - 1];
    setAutoSpinStatus(AUTOSPIN_ON);
    setAutoPanel(false);
    playEffect(_row.SpinSoundID);
    // If the coins do not cover the bet, requestSpin switches auto-spin off again, so the series
    // ends before it began.
    requestSpin();
    if (_touchMask != nullptr) {
        _touchMask->setTouchEnabled(false);
    }
}

void UITouchSlotMachine::touchAutoSpinUnlimited() {
    // Set before the status is switched on, so that the label shows "~" and not the 0 of the next
    // line.
    _unlimitedAuto = true;
    _autoCount = 0;
    setAutoSpinStatus(AUTOSPIN_ON);
    setAutoPanel(false);
    playEffect(_row.SpinSoundID);
    requestSpin();
    if (_touchMask != nullptr) {
        _touchMask->setTouchEnabled(false);
    }
}

void UITouchSlotMachine::touchAutoSpinSetting() {
    touchMainPenal();
    if (UIBasicUnit* settings = windowUnit(EUITAG_AUTO_SPIN_SETTING)) {
        settings->openUI();
    }
}

void UITouchSlotMachine::touchPayTable() {
    touchMainPenal();
    openPayTable();
}

void UITouchSlotMachine::openPayTable() {
    auto* payTable = dynamic_cast<UIPayTable*>(windowUnit(_settings.payTableTag));
    if (payTable == nullptr) {
        return;
    }
    std::vector<int> texts[3];
    // At most three text lists are passed on. A machine with fewer leaves the remaining ones
    // empty, and further ones are ignored.
    for (std::size_t i = 0; i < 3 && i < _settings.page1Texts.size(); ++i) {
        texts[i] = _settings.page1Texts[i];
    }
    // The page data goes in before the window opens, so that it has them when it builds its first
    // page.
    payTable->setPage1Data(_settings.page1Types, texts[0], texts[1], texts[2]);
    payTable->openUI(_machineId, _settings.payTableLayout);
}

// ---------------------------------------------------------------- the win show

void UITouchSlotMachine::setCurWin(uint64_t win) {
    _win = win;
    if (_winLabel == nullptr) {
        return;
    }
    // A count-up still running for an earlier win would go on writing over the new text.
    _winLabel->stopAllActions();
    // Zero empties the label instead of showing an amount, and starts neither the pulse nor the
    // coin shower. requestSpin uses this to clear the last win.
    if (win == 0) {
        _winLabel->setString("");
        return;
    }
    _winLabel->runAction(
        CountTextBMFontToUint64Num::create(1.0f, 0, win)->setFormat(CountTextBMFontToUint64Num::FORMAT_DOLLAR));
    if (_winAnim != nullptr) {
        _winAnim->stopAllActions();
        _winAnim->runAction(
            CountTextBMFontToUint64Num::create(1.0f, 0, win)->setFormat(CountTextBMFontToUint64Num::FORMAT_DOLLAR));
        auto pulse = [](float scale) {
            return engine::EaseSineInOut::create(engine::ScaleTo::create(0.2f, scale));
        };
        _winAnim->setOpacity(255);
        _winAnim->setScale(0.55f);
        // Five pulses of 0.2 seconds, a second at full size and half a second of fading make 2.5
        // seconds. The count-up started above takes the first second, so the final amount appears
        // as the pulses end.
        _winAnim->runAction(Sequence::create(pulse(0.84f), pulse(0.55f), pulse(0.84f), pulse(0.55f), pulse(1.0f),
                                             DelayTime::create(1.0f), engine::FadeOut::create(0.5f)));
    }
    if (_coinParticles != nullptr) {
        _coinParticles->resetSystem();
    }
}

int UITouchSlotMachine::getPayLineOrder(int lineId) const {
    return lineId >= _firstPayLineId && lineId <= _lastPayLineId ? lineId - _firstPayLineId + 1 : 0;
}

void UITouchSlotMachine::playPayLine(int lineId, bool play, bool loop) {
    const int order = getPayLineOrder(lineId);
    if (order == 0) {
        return;
    }
    // Timelines are found by layout file and by a two-digit name: place 3 is "anim_line03". A line
    // without a timeline is passed over.
    engine::ui::ActionObject* timeline = engine::ui::ActionManagerEx::getInstance()->getActionByName(
        _settings.payLineLayout, numbered("anim_line%02d", order));
    if (timeline == nullptr) {
        return;
    }
    timeline->setLoop(loop);
    if (play) {
        timeline->play();
    } else {
        timeline->stop();
    }
}

void UITouchSlotMachine::stopPlayAllPayLine() {
    // An ID of 0 means the row gave no pay lines, and the last condition then ends the loop at
    // once.
    for (int id = _firstPayLineId; id <= _lastPayLineId && id > 0; ++id) {
        stopPlayPayLine(id);
    }
    if (_payLineLayout != nullptr) {
        for (engine::Node* line : _payLineLayout->getChildren()) {
            // A timeline stopped half-way may leave its segments partly visible, so their opacity
            // is put back to 0.
            for (engine::Node* segment : line->getChildren()) {
                segment->setOpacity(0);
            }
        }
    }
}

void UITouchSlotMachine::playAllPayLineOnce(const std::vector<SpinResponse_PayLine>& lines, bool big) {
    for (const SpinResponse_PayLine& line : lines) {
        playPayLine(line.lineId, true, false);
    }
    engine::Action* show = Sequence::create(CallFunc::create([this, lines] { playAllPayLineSymbol(lines); }),
                                            DelayTime::create(ALL_LINES_TIME),
                                            CallFunc::create([this] { clearPayLineSymbol(); }));
    show->setTag(TAG_ALL_LINES);
    // Runs on the layout, so stopPerformSpinResult also cancels the clearing step; that method
    // therefore calls clearPayLineSymbol itself.
    _layout->runAction(show);
    onWinShown();
    playEffect(big ? _row.BigWinSoundID : _row.WinSoundID);
}

namespace {

// The highlight of one cell: the symbol's "win" skeleton, else its picture, over the node.
engine::Node* highlightFor(const SymbolSpec& spec, UISymbolBase* node) {
    engine::Node* copy = UISlotMachineBase::makeSymbolCopy(spec, 4.0f);
    if (copy == nullptr) {
        return nullptr;
    }
    // A skeleton sits at the node's own position. A picture is anchored at its corner, so the
    // spec's offset is taken off to lay it over the symbol.
    if (dynamic_cast<CustomSpAnim*>(copy) != nullptr) {
        copy->setPosition(node->getPosition());
    } else {
        copy->setPosition(node->getPosition() - spec.offset);
    }
    return copy;
}

}  // namespace

void UITouchSlotMachine::playAllPayLineSymbol(const std::vector<SpinResponse_PayLine>& lines) {
    // A cell shared by several lines is highlighted once. Cells (1,2), (2,2) of one line and
    // (1,2), (2,1) of another leave three entries.
    std::set<std::pair<int, int>> cells;
    for (const SpinResponse_PayLine& line : lines) {
        if (line.lineId > _lastPayLineId) {
            continue;
        }
        for (const engine::Vec2& cell : line.cells) {
            const int reel = static_cast<int>(cell.x);
            const int row = static_cast<int>(cell.y);
            // A cell at 0,0 is an empty place in the line's list, as reels count from 1.
            if (reel != 0 || row != 0) {
                cells.insert({reel, row});
            }
        }
    }
    for (const auto& [reelId, row] : cells) {
        if (reelId < 1 || reelId > static_cast<int>(_reels.size())) {
            return;
        }
        UIReel* reel = _reels[static_cast<std::size_t>(reelId - 1)];
        const int index = reel->nodeIndexOfRow(row);
        if (index < 0 || index >= static_cast<int>(reel->symbolNodes.size())) {
            return;
        }
        UISymbolBase* node = reel->symbolNodes[static_cast<std::size_t>(index)];
        engine::Node* highlight = highlightFor(node->currentSpec, node);
        if (highlight == nullptr) {
            return;
        }
        // The symbol is hidden so that it does not show behind its moving copy; clearPayLineSymbol
        // makes it visible again.
        node->setVisible(false);
        engine::Node* holder = _reelLayouts[static_cast<std::size_t>(reelId - 1)];
        holder->addChild(highlight);
        // The node's position is relative to its reel and the frame is drawn in the reel's holder,
        // so the reel's own position is added.
        const engine::Vec2 at = node->getPosition() + reel->getPosition();
        ProcedureFx::moveParticleAlongRect(
            engine::Rect(at.x, at.y, _settings.symbolSize.width, _settings.symbolSize.height), holder, 0, 0.2f);
        _highlights.push_back(highlight);
    }
}

void UITouchSlotMachine::playSinglePayLineSymbol(const SpinResponse_PayLine& line) {
    for (const engine::Vec2& cell : line.cells) {
        const int reelId = static_cast<int>(cell.x);
        // An unused cell has reel 0 and so ends the loop. It breaks rather than returns, so the
        // symbol's sound below still plays for a line of fewer cells.
        if (reelId < 1 || reelId > static_cast<int>(_reels.size())) {
            break;
        }
        UIReel* reel = _reels[static_cast<std::size_t>(reelId - 1)];
        const int index = reel->nodeIndexOfRow(static_cast<int>(cell.y));
        if (index < 0 || index >= static_cast<int>(reel->symbolNodes.size())) {
            break;
        }
        UISymbolBase* node = reel->symbolNodes[static_cast<std::size_t>(index)];
        engine::Node* highlight = highlightFor(node->currentSpec, node);
        if (highlight == nullptr) {
            break;
        }
        node->setVisible(false);
        engine::Node* holder = _reelLayouts[static_cast<std::size_t>(reelId - 1)];
        holder->addChild(highlight);
        const engine::Vec2 at = node->getPosition() + reel->getPosition();
        ProcedureFx::moveParticleAlongRect(
            engine::Rect(at.x, at.y, _settings.symbolSize.width, _settings.symbolSize.height), holder, 0, 0.2f);
        _highlights.push_back(highlight);
    }
    // The line loop may run on while a result window is open or the machine closes; the highlights
    // stay, but the sound is held back.
    if (isPerformSpinResult() || !isOpen()) {
        return;
    }
    if (const SymbolInfoData* symbol = ExternalTable<SymbolInfoData>::getRecordByID(line.symbolID)) {
        playEffect(symbol->SoundID);
    }
}

void UITouchSlotMachine::repeatSinglePayLines(const std::vector<SpinResponse_PayLine>& lines) {
    if (lines.empty()) {
        return;
    }
    std::vector<FiniteTimeAction*> steps;
    for (const SpinResponse_PayLine& line : lines) {
        // The line is captured by value, since the steps repeat long after the caller's vector is
        // gone.
        steps.push_back(CallFunc::create([this, line] {
            playPayLine(line.lineId, true, false);
            playSinglePayLineSymbol(line);
        }));
        steps.push_back(DelayTime::create(SINGLE_LINE_TIME));
        steps.push_back(CallFunc::create([this] { clearPayLineSymbol(); }));
    }
    if (isAutoSpining()) {
        return;
    }
    // Three steps for each line, so four lines make twelve, repeated until stopPerformSpinResult
    // stops the layout's actions. The return above for an empty list keeps an empty sequence from
    // being repeated.
    engine::Action* repeat = engine::RepeatForever::create(Sequence::create(steps));
    repeat->setTag(TAG_SINGLE_LINES);
    _layout->runAction(repeat);
}

void UITouchSlotMachine::clearPayLineSymbol() {
    for (engine::Node* highlight : _highlights) {
        // Removal from the parent can free the node, so the list is emptied right after it and no
        // later call touches these pointers.
        highlight->removeFromParent();
    }
    _highlights.clear();
    visibleAllSymbol();
}

void UITouchSlotMachine::visibleAllSymbol() {
    // Shows every symbol and not just those highlighted, so no record of the hidden nodes is
    // needed.
    for (UIReel* reel : _reels) {
        for (UISymbolBase* node : reel->symbolNodes) {
            node->setVisible(true);
        }
    }
}

// ---------------------------------------------------------------- anticipation particles

void UITouchSlotMachine::performExpectParticles(int reel, int) {
    if (reel < 1 || reel > static_cast<int>(_expectParticleLayouts.size())) {
        return;
    }
    Widget* holder = _expectParticleLayouts[static_cast<std::size_t>(reel - 1)];
    // Children in the holder mean the particles already run, so a second call for the same reel
    // does not pile up another set.
    if (holder == nullptr || !holder->getChildren().empty()) {
        return;
    }
    holder->setVisible(true);
    for (const PlacedParticle& placed : _settings.expectParticles) {
        if (engine::ParticleSystemQuad* particle = engine::ParticleSystemQuad::create(placed.file)) {
            particle->setPosition(placed.at);
            holder->addChild(particle, placed.zOrder);
        }
    }
}

void UITouchSlotMachine::stopExpectParticles(int reel) {
    if (reel < 1 || reel > static_cast<int>(_expectParticleLayouts.size())) {
        return;
    }
    if (Widget* holder = _expectParticleLayouts[static_cast<std::size_t>(reel - 1)]) {
        // Empties the holder, which also lets performExpectParticles fill it again in a later
        // spin.
        holder->removeAllChildren();
    }
}
