/*
 * Drives a slot machine whose grid of three rows by five columns is made of separate one-row
 * reels, one per cell. A spin starts in a touch handler or the per-second auto tick: requestSpin
 * sets the cells going, takes the stake and sends the request, onDispatchResponse stores the reply
 * and schedules performSpin, and the last cell to report its stop runs performSpinResult. The
 * timed phases are tagged actions on _mainNode, so a tag is both the way to ask whether a phase is
 * running and the way to cancel it. _last holds the reply the win show reads, and _resultPending
 * tells whether that reply still has to be shown. createUI has to bind the widgets and make the
 * cells before these steps have anything to work on.
 */
#include "machines/frames/cell_slot_machine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "core/audio/audio_manager.h"
#include "core/net/request_builders.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/tables/string_table.h"
#include "core/util/money.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/base/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/timeline.h"
#include "engine/ui/ui_helper.h"
#include "engine/ui/widget.h"
#include "slot/ui_reel.h"
#include "slot/ui_slot_utils.h"
#include "slot/ui_symbol.h"
#include "slot/win_presentations.h"
#include "ui/framework/ui_common.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/widget_helpers.h"
#include "ui/fx/custom_actions.h"
#include "ui/fx/custom_sp_anim.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::FiniteTimeAction;
using engine::Sequence;
using engine::ui::Helper;
using engine::ui::TextBMFont;
using engine::ui::Widget;
using Touch = Widget::TouchEventType;

// Indexed by the tag that bindWidgets puts on the first three entries of the auto panel, so tag 1
// means 50 spins.
const int UICellSlotMachine::s_autoCountValue[3] = {10, 50, 100};

namespace {

// Accepts a null root or an empty name and answers null, so lookups can be chained and a machine
// can leave a widget out by giving it an empty name in its settings.
Widget* seek(engine::Node* root, const std::string& name) {
    return root != nullptr && !name.empty() ? Helper::seekWidgetByName(root, name.c_str()) : nullptr;
}

// Null also where the widget exists but is not a bitmap-font label.
TextBMFont* seekLabel(engine::Node* root, const std::string& name) {
    return dynamic_cast<TextBMFont*>(seek(root, name));
}

void setLabel(TextBMFont* label, const std::string& text) {
    if (label != nullptr) {
        label->setString(text);
    }
}

// The pattern comes from the settings and takes the number through one int conversion: "cell_%d"
// with 7 gives "cell_7". An empty pattern gives an empty name, which seek answers with null.
// Results longer than 95 characters are cut.
std::string numbered(const std::string& pattern, int n) {
    char name[96];
    std::snprintf(name, sizeof(name), pattern.c_str(), n);
    return name;
}

// The frame's controls act on the end of a touch.
void onRelease(Widget* widget, std::function<void()> action) {
    if (widget == nullptr) {
        return;
    }
    // Not only buttons come here: the auto panel and the bet drop-down are passed too, so touch is
    // switched on explicitly.
    widget->setTouchEnabled(true);
    // The listener keeps its own copy of the action. The handlers capture `this`, so the machine
    // has to outlive the widget's ability to receive touches.
    widget->addTouchEventListener([action](engine::Ref*, Touch type) {
        if (type == Touch::ENDED) {
            action();
        }
    });
}

std::string money(uint64_t value) { return GetMoneyFormat(static_cast<unsigned long long>(value)); }

}  // namespace

UICellSlotMachine::UICellSlotMachine(CellMachineSettings settings) : _settings(std::move(settings)) {}

UICellSlotMachine::~UICellSlotMachine() = default;

Widget* UICellSlotMachine::findWidget(const std::string& name) const { return seek(_layout, name); }

// Looks for each name under the widget found for the name before it, which tells apart equal names
// in different branches. One missing step turns the whole result null; an empty path gives the
// layout itself.
Widget* UICellSlotMachine::widgetAt(const std::vector<std::string>& path) const {
    Widget* at = _layout;
    for (const std::string& name : path) {
        at = seek(at, name);
    }
    return at;
}

// Orders count from 1, as lineOrder returns them. Its "no such line" value 0 and orders past the
// lamps found both give null.
Widget* UICellSlotMachine::getLamp(int order, bool right) const {
    const std::vector<Widget*>& lamps = right ? _lampsRight : _lampsLeft;
    return order >= 1 && order <= static_cast<int>(lamps.size()) ? lamps[static_cast<std::size_t>(order - 1)]
                                                                 : nullptr;
}

// ---------------------------------------------------------------- building

bool UICellSlotMachine::createUI() {
    // Goes ahead of the steps below, which work from _row and _betList.
    readMachineRow();
    _layout = loadLayoutUnderMainNode(_settings.mainLayout.c_str());
    if (_layout == nullptr) {
        return false;
    }
    UICommon::fixUIPosition(_layout, 1);
    // Has to run before the setters and buildBetButtons below, since they work on the pointers
    // bound here.
    bindWidgets();
    const Player* player = Player::getInstance();
    // Written straight into the label, without a count. Remembering the value makes a later
    // setJackpot count on from it instead of from zero.
    _shownJackpot = player->getSlotMachineInfo(_machineId).jackpot;
    setLabel(_jackpotLabel, "$" + money(_shownJackpot));
    initSymbol();
    iniPayLineComponent();
    buildBetButtons();
    setTotalWin(0);
    setSelectBet(0);
    showAutoPanel(false);
    showBetDropDown(false);
    widgets::show(_overallHolder, false);
    buildScene();
    return true;
}

// Turns the widget names of the settings into pointers once, then attaches the touch handlers.
// Controls are searched under their own node, so equal names elsewhere in the layout do not get in
// the way; if that path leads nowhere, the whole layout is searched.
void UICellSlotMachine::bindWidgets() {
    const CellMachineWidgets& w = _settings.widgets;
    Widget* controls = widgetAt(w.controls);
    if (controls == nullptr) {
        controls = _layout;
    }
    _spinButton = seek(controls, w.spin);
    _stopButton = seek(controls, w.stop);
    _autoButton = seek(controls, w.autoButton);
    _maxBetButton = seek(controls, w.maxBet);
    _betButton = seek(controls, w.bet);
    _payTableButton = seek(controls, w.payTable);
    _jackpotPanel = seek(controls, w.jackpotPanel);
    // Where a jackpot panel exists the label is looked for inside it alone; without a panel the
    // search widens to the controls. The auto count label further down follows the same rule.
    _jackpotLabel = seekLabel(_jackpotPanel != nullptr ? _jackpotPanel : controls, w.jackpotLabel);
    _jackpotOn = seek(controls, w.jackpotOn);
    _jackpotOff = seek(controls, w.jackpotOff);
    _totalWinLabel = seekLabel(controls, w.totalWin);
    _totalBetLabel = seekLabel(controls, w.totalBet);
    _currentBetLabel = seekLabel(controls, w.currentBet);
    _autoPanel = seek(controls, w.autoPanel);
    _autoCountBox = seek(controls, w.autoCountBox);
    _autoCountLabel = seekLabel(_autoCountBox != nullptr ? _autoCountBox : controls, w.autoCountLabel);
    _betDropDown = seek(controls, w.betDropDown);
    _overallHolder = findWidget(w.overallHolder);
    _overallPanel = seek(_overallHolder != nullptr ? _overallHolder : _layout, w.overallPanel);
    // A layout without a separate holder uses the panel as its own holder, so showing or hiding
    // _overallHolder still switches the full-screen show. The mask and win widgets are then
    // searched inside the panel.
    if (_overallHolder == nullptr) {
        _overallHolder = _overallPanel;
    }
    _overallPicture = dynamic_cast<engine::ui::ImageView*>(seek(_overallPanel, "overall"));
    _overallMultiplier = seek(_overallPanel, "betcount");
    _overallBet = seek(_overallPanel, "bet");
    _overallMask = seek(_overallHolder, w.overallMask);
    _overallWin = seek(_overallHolder, w.overallWin);

    onRelease(_spinButton, [this] { onTouchSpin(); });
    onRelease(_stopButton, [this] { onTouchStopSpin(); });
    onRelease(_autoButton, [this] { onTouchAutoSpin(); });
    onRelease(_maxBetButton, [this] { onTouchMaxBet(); });
    onRelease(_betButton, [this] { onTouchBet(); });
    onRelease(_payTableButton, [this] { onTouchPaytable(); });
    // Spin and max bet play the machine's own spin sound in their handlers, so the general click
    // sound is taken off them, and off the stop button as well.
    for (Widget* silent : {_spinButton, _stopButton, _maxBetButton}) {
        if (silent != nullptr) {
            silent->setClickSoundID(0);
        }
    }
    // The panels' own backgrounds close them.
    onRelease(_autoPanel, [this] { onTouchAutoSpin(); });
    onRelease(_betDropDown, [this] { onTouchBet(); });
    // The position in the list decides the meaning: 0 to 2 are the fixed spin counts, 3 is the
    // endless run and 4 opens the settings window. Names past the fifth are ignored.
    for (std::size_t i = 0; i < w.autoEntries.size() && i < 5; ++i) {
        Widget* entry = seek(_autoPanel, w.autoEntries[i]);
        if (entry == nullptr) {
            continue;
        }
        if (auto* button = dynamic_cast<engine::ui::Button*>(entry)) {
            button->setTitleText(safeGetStringData(kAutoEntryStrings[i]));
            // A size of 0 keeps the font size the layout gave the button.
            if (_settings.autoTitleSize > 0.0f) {
                button->setTitleFontSize(_settings.autoTitleSize);
            }
        }
        // The first four entries start a spin and its sound; the fifth opens a window and keeps
        // its click sound.
        if (i < 4) {
            entry->setClickSoundID(0);
        }
        if (i < 3) {
            // The tag is the index into s_autoCountValue that onTouchSetAutoSpinCount receives.
            entry->setTag(static_cast<int>(i));
            onRelease(entry, [this, entry] { onTouchSetAutoSpinCount(entry->getTag()); });
        } else if (i == 3) {
            onRelease(entry, [this] { onTouchAutoSpinInfinite(); });
        } else {
            onRelease(entry, [this] { onTouchAutoSpinSetting(); });
        }
    }
}

// Builds the specs in id order and notes in _specIds, at the same index, which symbol id each
// belongs to. Ids without a table row are skipped, so an index is not simply the id minus the
// first id: with 101 and 103 present and 102 absent, index 1 stands for 103.
std::vector<SymbolSpec> UICellSlotMachine::buildSymbolSpecs() {
    std::vector<SymbolSpec> specs;
    _specIds.clear();
    for (int id = _row.SymbolIDStart; id <= _row.SymbolIDEnd; ++id) {
        const SymbolInfoData* row = ExternalTable<SymbolInfoData>::getRecordByID(id);
        if (row == nullptr) {
            continue;
        }
        // Works on a copy because the table row is shared. The mask is emptied before
        // makeSymbolSpec sees the row and is resolved separately below.
        SymbolInfoData copy = *row;
        std::string mask = copy.Mask;
        copy.Mask.clear();
        SymbolSpec spec = makeSymbolSpec(copy, SymbolFile_SpriteFrame, _row.Folder, ESymbolSizeSource::Cell,
                                         _settings.symbolSize);
        if (!mask.empty()) {
            // For a mask kept in the machine's folder, the name is passed off as a skeleton so
            // that makeSymbolSpec builds its path, and that path is the one thing taken from the
            // second spec. Otherwise the mask text is used as the path unchanged.
            if (_settings.maskInFolder) {
                copy.Skeleton = mask;
                spec.maskSkeletonFile = makeSymbolSpec(copy, SymbolFile_SpriteFrame, _row.Folder).skeletonFile;
            } else {
                spec.maskSkeletonFile = mask;
            }
        }
        specs.push_back(spec);
        _specIds.push_back(id);
    }
    return specs;
}

// Makes the reel for cell k, counted from 1, and also lists it in _reels under its own type.
// Returns null if the reel could not be created; initSymbol then leaves that frame empty.
UIReelBase* UICellSlotMachine::makeCell(int k, const std::vector<SymbolSpec>& specs) {
    UIReel* reel = UIReel::createWithReelView(_settings.reelView, 1, specs, _settings.symbolSize);
    if (reel != nullptr) {
        reel->reelId = k;
        _reels.push_back(reel);
    }
    return reel;
}

// Starts a spin in an infinite style, which stopInfinite or stopInfiniteSuddenly brings to its
// end, so the reply decides when the cell comes to rest. Cells of another type than UIReel are
// left alone.
void UICellSlotMachine::spinCell(UIReelBase* cell) {
    if (auto* reel = dynamic_cast<UIReel*>(cell)) {
        reel->spin(kCellSpinSeconds, -1, spinStyle_Infinite_1);
    }
}

// Creates the layer for the win pictures, the symbol specs and the cells, and puts each cell into
// its numbered frame. Without the machine's row or the symbols widget it returns early and the
// machine has no cells.
void UICellSlotMachine::initSymbol() {
    if (machineRow() == nullptr) {
        return;
    }
    Widget* symbols = findWidget(_settings.widgets.symbols);
    if (symbols == nullptr) {
        engine::log("Cell machine %d: no \"%s\" in its layout", _machineId, _settings.widgets.symbols.c_str());
        return;
    }
    // Added beside the cell frames with a high z-order, so win pictures draw above the cells and
    // can use positions in the frames' own coordinate space, as getSymbolOnPayLine computes them.
    engine::ui::Layout* layer = engine::ui::Layout::create();
    _payLineSymbolLayer = layer;
    symbols->addChild(layer, 100);
    _symbolSpecs = buildSymbolSpecs();
    for (int k = 1; k <= kCells; ++k) {
        Widget* frame = seek(symbols, numbered(_settings.widgets.cell, k));
        // Stored even when null, so that index k - 1 stays the frame of cell k; getSymbolOnPayLine
        // tests for the null.
        _cellFrames.push_back(frame);
        if (auto* clip = dynamic_cast<engine::ui::Layout*>(frame)) {
            // A spinning cell moves symbols through its frame; the clipping hides whatever lies
            // outside the frame's rectangle.
            clip->setClippingEnabled(true);
            clip->setClippingType(engine::ui::Layout::ClippingType::SCISSOR);
        }
        UIReelBase* cell = _symbolSpecs.empty() ? nullptr : makeCell(k, _symbolSpecs);
        if (cell == nullptr || frame == nullptr) {
            continue;
        }
        cell->reelId = k;
        cell->setOwner(this);
        cell->setRandomSymbol();
        frame->addChild(cell, k);
        addReel(cell);
    }
}

// Loads the pay-line drawing with one timeline per line and collects the lamps. A machine without
// an anchor or a line layout ends up with no timelines, and playPayLine then does nothing, while
// the lamps are still set up.
void UICellSlotMachine::iniPayLineComponent() {
    Widget* anchor = widgetAt(_settings.widgets.payLineAnchor);
    if (anchor != nullptr && !_settings.payLineLayout.empty()) {
        _payLineLayout = engine::ui::GUIReader::getInstance()->widgetFromJsonFile(_settings.payLineLayout);
    }
    if (_payLineLayout != nullptr) {
        _payLineLayout->setTouchEnabled(false);
        // Lines are made opaque and their segments fully transparent. This is the resting state
        // that stopPlayAllPayLine puts back after a show.
        for (engine::Node* line : _payLineLayout->getChildren()) {
            line->setVisible(true);
            line->setOpacity(255);
            for (engine::Node* segment : line->getChildren()) {
                segment->setVisible(true);
                segment->setOpacity(0);
            }
        }
        anchor->addChild(_payLineLayout, 100);
        for (int order = 1; order <= kLines; ++order) {
            engine::ui::ActionObject* timeline = engine::ui::ActionManagerEx::getInstance()->getActionByName(
                _settings.payLineLayout, numbered(_settings.payLineTimeline, order));
            if (timeline != nullptr) {
                timeline->setLoop(false);
            }
            // A missing timeline is stored as null to keep index order - 1 in step with the line
            // orders. The lamp lists below keep their nulls for the same reason.
            _lineTimelines.emplace_back(timeline);
        }
    }
    Widget* lamps = widgetAt(_settings.widgets.lampParent);
    Widget* right = seek(lamps, _settings.widgets.lampsRight);
    Widget* left = seek(lamps, _settings.widgets.lampsLeft);
    for (int order = 1; order <= kLines; ++order) {
        _lampsRight.push_back(seek(right, numbered(_settings.widgets.lamp, order)));
        _lampsLeft.push_back(seek(left, numbered(_settings.widgets.lamp, order)));
    }
    lightOffAllPayLine();
}

// Entries are named from 1 but indexed from 0, so the first entry selects _betList[0]. Entries
// beyond the length of the bet list are hidden: with four bets, the fifth and later ones do not
// show.
void UICellSlotMachine::buildBetButtons() {
    for (std::size_t j = 0; j < static_cast<std::size_t>(kMaxBets); ++j) {
        Widget* level = seek(_betDropDown, numbered(_settings.widgets.betLevel, static_cast<int>(j) + 1));
        if (level == nullptr) {
            continue;
        }
        level->setVisible(j < _betList.size());
        if (Widget* button = seek(level, "btn_betlevel")) {
            button->setTag(static_cast<int>(j));
            const int index = static_cast<int>(j);
            onRelease(button, [this, index] { onTouchSelectBet(index); });
        }
    }
}

// ---------------------------------------------------------------- opening and closing

void UICellSlotMachine::destroyUI() {
    // The timelines act on nodes of the layout, so they are stopped before the layout is removed.
    for (auto& timeline : _lineTimelines) {
        if (timeline) {
            timeline->stop();
        }
    }
    // The lists hold pointers into the layout. They are emptied before removeFromParent, which may
    // free the nodes they point to.
    _lineTimelines.clear();
    _reels.clear();
    clearReels();
    _cellFrames.clear();
    _lampsRight.clear();
    _lampsLeft.clear();
    if (_layout != nullptr) {
        _layout->removeFromParent();
        _layout = nullptr;
    }
    // Both nodes hung below the layout just removed. As null they make drawWinCells,
    // clearPayLineSymbol and stopPlayAllPayLine skip their work.
    _payLineSymbolLayer = nullptr;
    _payLineLayout = nullptr;
}

void UICellSlotMachine::notifyOpenUI() {
    if (_row.MusicID != 0) {
        AudioManager::getInstance()->playBGMusic(_row.MusicID, true);
    }
    // Opening starts from a clean state: buttons idle, auto run off and the old win show gone.
    // Then the highest usable bet is set, which the machine's own default bet replaces if the row
    // names one.
    setAllButtonEnable();
    setAutoSpinCount(0, false);
    stopPerformSpinResult();
    setMaxLineAndBet();
    // The copy of the row is refreshed before setCurrentBet, which compares the bet with the row's
    // JackpotMinBet.
    if (const SlotMachineData* row = machineRow()) {
        _row = *row;
        if (row->DefaultBet != 0) {
            setCurrentBet(row->DefaultBet);
        }
    }
    onOpened();
}

void UICellSlotMachine::notifyCloseUI() {
    // Cancelled by hand here because stopPerformSpinResult leaves a waiting reply alone while
    // cells are scrolling, and performSpin must not run on a closed machine.
    if (_mainNode) {
        _mainNode->stopActionByTag(TAG_REPLY);
    }
    stopPerformSpinResult();
    stopScrollSuddenly();
    // Cells still settling finish when the machine opens again: they must not show this result.
    _resultPending = false;
    clearLastResult();
    AudioManager::getInstance()->stopEff(_reelSound);
    _reelSound = 0;
    hidePanels();
    onClosed();
}

void UICellSlotMachine::updateUI() {
    Player* player = Player::getInstance();
    const SlotMachineInfo info = player->getSlotMachineInfo(_machineId);
    widgets::show(_jackpotPanel, info.jackpotEnable);
    for (UIReelBase* cell : getBaseReels()) {
        cell->allowSpecialFill = info.jackpotEnable;
    }
    _jackpotMinBet = _row.JackpotMinBet;
    // Setting the same bet again refreshes the bet labels and the jackpot on and off marks.
    setCurrentBet(_curBet);
    const LostBonusGame& lost = player->_lostBonus;
    // A bonus game of this machine that the player has not finished is opened again with its
    // remaining count. A record that belongs to another machine, or one without a game id, is
    // ignored.
    if (lost.slotID == _machineId && lost.gameID >= 1) {
        UIBasicUnit* unit = windowUnit(_settings.bonusGameTag);
        if (auto* bonus = dynamic_cast<BonusGameProtocol*>(unit)) {
            // The stored bet is the game's total bet where the machine says so, else a line bet.
            const int64_t bet = _row.BonusBetKind == kBonusBetKindTotal ? int64_t{lost.bet}
                                                                        : int64_t{lost.bet} * kLines;
            // The product is formed in 64 bits and capped at INT32_MAX before it is narrowed to
            // int. Game data and remaining count are set before openUI, so the window opens with
            // them in place.
            bonus->setGameInfo(lost.gameID, static_cast<int>(std::min<int64_t>(bet, INT32_MAX)), isAutoSpining());
            bonus->setRemainCount(lost.remainCount);
            unit->openUI();
        }
    }
}

// ---------------------------------------------------------------- ticks

void UICellSlotMachine::Update(float dt) {
    // Time since the spin began: requestSpin sets it to zero, and onDispatchResponse uses it to
    // work out how long the cells still have to turn.
    _spinTimer += dt;
    // SLOTBTN_RESULT lasts while windows queued by a result are waiting or open. Once neither is
    // the case the buttons come back. An auto run is left out, since UpdatePerSecond starts its
    // next round.
    if (!isAutoSpining() && _slotButtonStatus == SLOTBTN_RESULT && UIController::getInstance()->isStoreUIEmpty() &&
        !isPerformUIOpened()) {
        setAllButtonEnable();
    }
}

void UICellSlotMachine::UpdatePerSecond(float) {
    // Starts the next round of an auto run once the cells stand, the win show is over and no reply
    // is awaited. The tests come ahead of the sound, so a round still in progress does not trigger
    // it.
    if (isAutoSpining() && !isScrolling() && !isPerformSpinResult() && _slotButtonStatus != SLOTBTN_WAIT_REPLY) {
        playEffect(_row.SpinSoundID);
        requestSpin();
    }
    // Polled once a second; setJackpot returns at once when the value has not changed.
    setJackpot(Player::getInstance()->getSlotMachineInfo(_machineId).jackpot);
    tickWaitToast();
}

// ---------------------------------------------------------------- the spin road

void UICellSlotMachine::requestSpin() {
    // Drops the request silently while cells turn, a result is being shown or the machine is
    // closed. Touch handlers therefore call stopPerformSpinResult first, or a running win show
    // would swallow the player's spin.
    if (isScrolling() || isPerformSpinResult() || !isOpen()) {
        return;
    }
    const int bet = _curBet;
    // A refused bet also ends the auto run; otherwise UpdatePerSecond would repeat the attempt
    // every second. When coins are short, the callback may set a bet that can still be spun.
    if (bet <= 0 || !UISlotUtils::checkCoinAndOpenOutOfCoin([this] { outOfCoinKeepPlayingCB(); }, bet, kLines, true) ||
        UISlotUtils::isBetLimit(_machineId, bet)) {
        setAutoSpinCount(0, false);
        setAllButtonEnable();
        return;
    }
    stopPerformSpinResult();
    onSpinRequested();
    startScroll();
    _spinTimer = 0.0f;
    setAllButtonDisable();
    // The stake leaves the shown balance at once, without waiting for the reply. The reply's own
    // balance is taken over in onSingleReelStopCB after the cells have stopped.
    Player::getInstance()->spendCoin(totalBet64(bet, kLines));
    // Forgets the previous result before the request goes out, so a cell that stops early cannot
    // present the old one.
    clearRcv();
    RequestSlotSpin(bet, kLines);
}

void UICellSlotMachine::startScroll() {
    // Cells are brought back to their starting position before they begin to move.
    resetAllReelPosition();
    scrollStyle_1();
    AudioManager* audio = AudioManager::getInstance();
    // The handle is about to be overwritten, and a sound still playing could not be stopped
    // afterwards.
    audio->stopEff(_reelSound);
    _reelSound = 0;
    if (isOpen() && _row.ReelSoundID != 0) {
        _reelSound = audio->playEffectWithFileID(_row.ReelSoundID, false);
    }
}

void UICellSlotMachine::scrollStyle_1() {
    // One flag per cell, all cleared for the new round; onSingleReelStopCB sets them as the cells
    // report in.
    _cellStopped.assign(getBaseReels().size(), false);
    for (UIReelBase* cell : getBaseReels()) {
        // A cell already turning goes on undisturbed. The others start from an action of their own
        // rather than inside this call.
        if (!cell->isScrolling()) {
            cell->runAction(CallFunc::create([this, cell] { spinCell(cell); }));
        }
    }
}

void UICellSlotMachine::onDispatchResponse(const std::string& command, const std::string& body) {
    if (!isOpen()) {
        return;
    }
    // A command that does not begin with a number reads as 0 and is ignored like the other
    // replies.
    const int tag = std::atoi(command.c_str());
    bool spinReply = tag == 9;
#ifdef CASINO_DEVELOPER_TOOLS
    spinReply = spinReply || tag == 20;
#endif
    if (!spinReply) {
        return;
    }
    if (!takeSpinReply(command, body)) {
        // A long body is cut: its tail tells nothing that its start does not.
        engine::log("spin response pasing error : %s", body.substr(0, kLoggedBodyBytes).c_str());
        return;
    }
    setJackpot(Player::getInstance()->getSlotMachineInfo(_machineId).jackpot);
    const std::vector<std::vector<int>> columns = _last.columns;
    const float minimum = isAutoSpining() ? kMinAutoSpinTime : kMinSpinTime;
    // The part of the minimum spin time still to run. With a minimum of 2 seconds and a reply
    // after 0.5 the cells turn for another 1.5; with a reply after 3 seconds the value is negative
    // and no delay is added.
    const float wait = minimum - _spinTimer;
    // Cancels an earlier waiting reply, so performSpin is not run twice.
    _mainNode->stopActionByTag(TAG_REPLY);
    std::vector<FiniteTimeAction*> steps;
    if (wait > 0.0f) {
        steps.push_back(DelayTime::create(wait));
    }
    // Goes through a tagged action even when nothing is left to wait for, because onTouchSpin,
    // onTouchStopSpin and isPerformSpinResult recognise this phase by TAG_REPLY.
    steps.push_back(CallFunc::create([this, columns] { performSpin(columns); }));
    engine::Action* reply = Sequence::create(steps);
    reply->setTag(TAG_REPLY);
    _mainNode->runAction(reply);
    const std::vector<UIReelBase*>& cells = getBaseReels();
    // The cells get their symbols now and not after the wait. If the player stops the spin during
    // the wait, they can already land on the right result.
    for (std::size_t k = 0; k < cells.size() && k < columns.size(); ++k) {
        cells[k]->setSpinResult(columns[k]);
    }
    // Set before the cells can be told to stop: the last stop report shows a result only while
    // this flag is up.
    _resultPending = true;
    setAllButtonDisableAndStopEnable();
}

#ifdef CASINO_DEVELOPER_TOOLS
// Starts the cells like requestSpin, but without the coin check, the stake, the onSpinRequested
// hook or a request.
void UICellSlotMachine::startAssignedSpin() {
    stopPerformSpinResult();
    startScroll();
    _spinTimer = 0.0f;
    setAllButtonDisable();
}
#endif

void UICellSlotMachine::performSpin(const std::vector<std::vector<int>>&) {
    // The run is counted down when a result arrives, not when the spin is requested. Set to 10, it
    // reads 9 as the first cells come to rest. The last round goes from 1 to 0 before its result
    // is shown, so that result gets the full show of a manual spin.
    if (isAutoSpining() && !_unlimitedAuto) {
        setAutoSpinCount(_autoCount - 1, false);
    }
    // Tested after the countdown and applied to endless runs too: such a win sets the count to 0
    // and takes the endless flag away.
    if (winStopsAuto(totalBet64(_curBet, kLines))) {
        setAutoSpinCount(0, false);
    }
    if (isAutoSpining() && Player::getInstance()->_stopSuddenly) {
        stopScrollSuddenly();
    } else {
        stopScroll();
    }
}

// Builds one timed sequence that stops the cells group by group, a group being a row of five or a
// column of three. For group 1 and member 2, counted from 0, the cell index is 5 * 1 + 2 = 7 by
// row and 5 * 2 + 1 = 11 by column. With a groupStep of 0.2 and a cellStep of 0.1 seconds, the
// third cell stops after 0.2 + 3 * 0.1 = 0.5 seconds.
void UICellSlotMachine::stopScroll() {
    const std::vector<UIReelBase*>& cells = getBaseReels();
    std::vector<FiniteTimeAction*> steps;
    const int groups = _settings.stopByRow ? 3 : 5;
    const int members = _settings.stopByRow ? 5 : 3;
    for (int g = 0; g < groups; ++g) {
        steps.push_back(DelayTime::create(_settings.groupStep));
        for (int m = 0; m < members; ++m) {
            const std::size_t k = static_cast<std::size_t>(_settings.stopByRow ? 5 * g + m : 5 * m + g);
            // A cell that already stands adds no step and no cell delay, so the remaining ones
            // follow sooner.
            if (k >= cells.size() || !cells[k]->isScrolling()) {
                continue;
            }
            UIReelBase* cell = cells[k];
            steps.push_back(DelayTime::create(_settings.cellStep));
            steps.push_back(CallFunc::create([cell] { cell->stopInfinite(); }));
        }
    }
    _mainNode->stopActionByTag(TAG_STOP);
    engine::Action* stop = Sequence::create(steps);
    // The tag lets stopScrollSuddenly drop the stops still to come.
    stop->setTag(TAG_STOP);
    _mainNode->runAction(stop);
}

void UICellSlotMachine::stopScrollSuddenly() {
    if (!_mainNode) {
        return;
    }
    // The schedule is cancelled before the cells are halted, so no later step of it reaches a cell
    // that already stands. A waiting TAG_REPLY is not touched here; the callers that need it gone
    // stop it first.
    _mainNode->stopActionByTag(TAG_HOLD);
    _mainNode->stopActionByTag(TAG_STOP);
    for (UIReelBase* cell : getBaseReels()) {
        if (cell->isScrolling()) {
            cell->stopInfiniteSuddenly();
        }
    }
    onStoppedSuddenly();
}

// A cell counts as stopped if it has reported so or is no longer scrolling. A cell without a flag
// counts as not stopped, which is the case before the first spin.
bool UICellSlotMachine::allCellsStopped() const {
    for (std::size_t k = 0; k < getBaseReels().size(); ++k) {
        // A cell reports its stop from its last step, while that step still counts as scrolling.
        if (k >= _cellStopped.size() || (!_cellStopped[k] && getBaseReels()[k]->isScrolling())) {
            return false;
        }
    }
    return true;
}

// Takes the stop report of one cell, numbered from 1, and lets the last one carry the round on
// into performSpinResult.
void UICellSlotMachine::onSingleReelStopCB(int reelId) {
    if (reelId >= 1 && reelId <= static_cast<int>(_cellStopped.size())) {
        _cellStopped[static_cast<std::size_t>(reelId - 1)] = true;
    }
    // A sudden stop can bring any cell in last: the result waits for all of them.
    if (!isOpen() || !allCellsStopped()) {
        return;
    }
    if (!_resultPending) {
        // Cells stopped without a result (a reply that did not read): the player may spin again.
        if (_slotButtonStatus != SLOTBTN_RESULT) {
            setAllButtonEnable();
        }
        return;
    }
    // Lowered before the result is shown, so a further report from a cell cannot start the same
    // show again.
    _resultPending = false;
    AudioManager::getInstance()->stopEff(_reelSound);
    _reelSound = 0;
    performSpinResult();
    // kSpinUnset64 marks a reply that brought no balance; the player's coins then stay as they
    // are.
    if (_last.profile.coin != kSpinUnset64) {
        // A reply handled since (a purchase during the spin) holds a newer balance.
        Player::getInstance()->setEarlierCoin(_last.profile.coin, _replyBalances);
    }
    // If performSpinResult queued windows, the status is SLOTBTN_RESULT and the buttons stay as
    // they are until Update finds the windows gone.
    if (!isAutoSpining() && _slotButtonStatus != SLOTBTN_RESULT) {
        setAllButtonEnable();
    }
}

// First queues the windows the result calls for, then builds the timed show: pay lines or the
// full-screen win, a hold, the queued windows and, outside an auto run, the lines one at a time.
void UICellSlotMachine::performSpinResult() {
    UIController* ui = UIController::getInstance();
    // Comparing the queue length before and after tells whether this result added a window,
    // whichever of the branches below did it.
    const std::size_t before = ui->getStoredQueue().size();
    const bool autoSpin = isAutoSpining();
    if (isHitJackpot()) {
        queueJackpot(_last.jp.winnings);
    }
    int gameId = 0;
    int bonusBet = 0;
    // The three parts of the reply are asked in a fixed order and the first that names a game
    // wins; the others are then not looked at.
    if (_last.bonus.bonus_gameID > 0) {
        gameId = _last.bonus.bonus_gameID;
        bonusBet = _last.bonus.bonus_bet;
    } else if (_last.overall.bonus_gameID > 0) {
        gameId = _last.overall.bonus_gameID;
        bonusBet = _last.overall.bonus_bet;
    } else if (_last.bonusWild.bonus_gameID > 0) {
        gameId = _last.bonusWild.bonus_gameID;
        bonusBet = _last.bonusWild.bonus_bet;
    }
    bool bonusQueued = false;
    if (gameId > 0) {
        UIBasicUnit* unit = windowUnit(_settings.bonusGameTag);
        if (auto* bonus = dynamic_cast<BonusGameProtocol*>(unit)) {
            // A negative bet counts as 0. The line bet is multiplied by the lines in 64 bits and
            // capped, as in updateUI.
            const int64_t bet = std::max<int64_t>(0, bonusBet) * kLines;
            bonus->setGameInfo(gameId, static_cast<int>(std::min<int64_t>(bet, INT32_MAX)), autoSpin);
            unit->openUILater();
            bonusQueued = true;
        }
    }
    // The big win window gives way to a jackpot or a bonus game. It depends on bonusQueued, not on
    // the hit itself: if no bonus window was found, a big win is still announced.
    if (!isHitJackpot() && !bonusQueued && isHitBigWin()) {
        queueBigWin(winCoin(), _last.win.win_level, _totalWinLabel, autoSpin);
    }
    if (isLevelUp()) {
        performLevelUp();
    }
    const bool queued = ui->getStoredQueue().size() > before;

    // Copies, because the steps run later, when _last may already have been cleared.
    const std::vector<SpinResponse_PayLine> lines = _last.payLines;
    const uint64_t win = winCoin();
    const int overall = _last.overall.overall;
    std::vector<FiniteTimeAction*> steps;
    // Pay lines come first: a result with both lines and a full-screen win shows the lines.
    if (!lines.empty()) {
        steps.push_back(CallFunc::create([this, lines, win] {
            onceAllPayLines(lines, win);
            setTotalWin(win);
        }));
        steps.push_back(DelayTime::create(_settings.hold));
    } else if (overall > 0) {
        steps.push_back(CallFunc::create([this, overall, win] {
            onceOverall(overall, win);
            setTotalWin(win);
        }));
        steps.push_back(DelayTime::create(_settings.hold));
    }
    if (queued) {
        steps.push_back(CallFunc::create([] { UIController::getInstance()->openStoredUI(); }));
    }
    // The last step hands over to an endless loop under a tag of its own, so this sequence can end
    // while the loop goes on. An auto run goes without it because the next round would have to
    // wait for it.
    if (!lines.empty() && !autoSpin) {
        steps.push_back(CallFunc::create([this, lines] { repeatSinglePayLines(lines); }));
    }
    if (!steps.empty()) {
        engine::Action* result = Sequence::create(steps);
        result->setTag(TAG_RESULT);
        _mainNode->runAction(result);
    }
    // Keeps the caller from enabling the buttons; Update does that after the windows have closed.
    if (queued) {
        _slotButtonStatus = SLOTBTN_RESULT;
    }
}

void UICellSlotMachine::performLevelUp() {
    queueLevelUp(_last.levelUp.award_money, _last.levelUp.award_fbmoney, _last.levelUp.award_vip_point,
                 isAutoSpining(), _replyBalances);
}

// ---------------------------------------------------------------- the pay-line show

int UICellSlotMachine::lineOrder(int lineId) const {
    // Converts a table id into an order from 1 to kLines. If the first id is 201, then 203 gives
    // 3. Ids outside the machine's range give 0, which callers treat as "no line".
    return lineId >= _firstPayLineId && lineId <= _lastPayLineId && lineId - _firstPayLineId < kLines
               ? lineId - _firstPayLineId + 1
               : 0;
}

void UICellSlotMachine::playPayLine(int lineId, bool play, bool loop) {
    const int order = lineOrder(lineId);
    if (order == 0 || order > static_cast<int>(_lineTimelines.size())) {
        return;
    }
    engine::ui::ActionObject* timeline = _lineTimelines[static_cast<std::size_t>(order - 1)].get();
    if (timeline == nullptr) {
        return;
    }
    // Looping is set on each call because the show decides it, while iniPayLineComponent left it
    // off.
    timeline->setLoop(loop);
    if (play) {
        timeline->play();
    } else {
        timeline->stop();
    }
}

void UICellSlotMachine::stopPlayPayLine(int lineId) { playPayLine(lineId, false, false); }

void UICellSlotMachine::stopPlayAllPayLine() {
    for (auto& timeline : _lineTimelines) {
        if (timeline) {
            timeline->stop();
        }
    }
    // Stopping a timeline can leave its segments half faded in, so they are put back to their
    // transparent resting state.
    if (_payLineLayout != nullptr) {
        for (engine::Node* line : _payLineLayout->getChildren()) {
            for (engine::Node* segment : line->getChildren()) {
                segment->setVisible(true);
                segment->setOpacity(0);
            }
        }
    }
}

// Shows the winning lines together with their symbols, lamps and the grey cover over the cells.
void UICellSlotMachine::onceAllPayLines(const std::vector<SpinResponse_PayLine>& lines, uint64_t win) {
    for (const SpinResponse_PayLine& line : lines) {
        playPayLine(line.lineId, true, _settings.payLinesLoop);
    }
    // In an auto run nothing is timed to clean up: the next requestSpin clears the show through
    // stopPerformSpinResult. In a manual spin the hold sequence clears it, so repeatSinglePayLines
    // starts from plain cells.
    if (isAutoSpining()) {
        playAllPayLineSymbol(lines);
        lightOnAllPayLine(lines);
        setReelCoverGray(true);
    } else {
        engine::Action* hold = Sequence::create(CallFunc::create([this, lines] {
                                                    playAllPayLineSymbol(lines);
                                                    lightOnAllPayLine(lines);
                                                    setReelCoverGray(true);
                                                }),
                                                DelayTime::create(_settings.hold), CallFunc::create([this] {
                                                    // Looping timelines have to be stopped by hand; the
                                                    // others run out by themselves.
                                                    if (_settings.payLinesLoop) {
                                                        stopPlayAllPayLine();
                                                    }
                                                    clearPayLineSymbol();
                                                    lightOffAllPayLine();
                                                    setReelCoverGray(false);
                                                }));
        hold->setTag(TAG_HOLD);
        _mainNode->runAction(hold);
    }
    if (!isHitBigWin()) {
        performWinMoney(win);
    }
    playEffect(isHitJackpot() || isHitBonus() || isHitBigWin() ? _row.BigWinSoundID : _row.WinSoundID);
    onLinesShown(lines);
}

// Shows one line after another until TAG_SINGLE_LINES is stopped. Each line is cleared before the
// next begins; three lines with a hold of 2 seconds make a cycle of 6. An empty list returns
// early, as there would be no steps to repeat.
void UICellSlotMachine::repeatSinglePayLines(const std::vector<SpinResponse_PayLine>& lines) {
    if (lines.empty() || isAutoSpining()) {
        return;
    }
    std::vector<FiniteTimeAction*> steps;
    for (const SpinResponse_PayLine& line : lines) {
        steps.push_back(CallFunc::create([this, line] {
            playPayLine(line.lineId, true, _settings.payLinesLoop);
            playSinglePayLineSymbol(line);
            lightOnSinglePayLine(line);
            setReelCoverGray(true);
        }));
        steps.push_back(DelayTime::create(_settings.hold));
        steps.push_back(CallFunc::create([this, line] {
            if (_settings.payLinesLoop) {
                stopPlayPayLine(line.lineId);
            }
            clearPayLineSymbol();
            lightOffAllPayLine();
            setReelCoverGray(false);
        }));
    }
    engine::Action* loop = engine::RepeatForever::create(Sequence::create(steps));
    loop->setTag(TAG_SINGLE_LINES);
    _mainNode->runAction(loop);
}

// The spec of the symbol a cell landed on. Cell `reel`, from 1, owns column reel - 1 of the reply,
// whose first entry is an index into the cell's specs. Null if the cell, the column or a valid
// index is missing.
const SymbolSpec* UICellSlotMachine::resultSpec(int reel) const {
    const std::vector<UIReelBase*>& cells = getBaseReels();
    if (reel < 1 || reel > static_cast<int>(cells.size()) || reel > static_cast<int>(_last.columns.size()) ||
        _last.columns[static_cast<std::size_t>(reel - 1)].empty()) {
        return nullptr;
    }
    const UIReelBase* cell = cells[static_cast<std::size_t>(reel - 1)];
    const int index = _last.columns[static_cast<std::size_t>(reel - 1)].front();
    return cell->isValidSpecIndex(index) ? &cell->symbolSpecs[static_cast<std::size_t>(index)] : nullptr;
}

engine::Node* UICellSlotMachine::makeWinCell(const SymbolSpec& spec) {
    // A symbol without a skeleton is returned as a plain copy. An animated one is wrapped in a
    // clipping frame of the cell's size, which keeps its movement from spilling into neighbouring
    // cells.
    if (spec.skeletonFile.empty()) {
        return makeSymbolCopy(spec, _settings.cellWinSeconds);
    }
    engine::ui::Layout* frame = engine::ui::Layout::create();
    frame->setContentSize(_settings.symbolSize);
    // With the anchor in the lower left corner, the position given by drawWinCells is where the
    // frame's corner goes.
    frame->setAnchorPoint(engine::Vec2(0, 0));
    frame->setClippingEnabled(true);
    // A skeleton that does not load leaves the still picture.
    engine::Node* anim = makeSymbolCopy(spec, _settings.cellWinSeconds);
    if (anim != nullptr) {
        frame->addChild(anim);
    }
    decorateWinCell(frame, spec);
    return frame;
}

// Hides the symbol in each given cell and puts a winning copy in its place on the layer above.
// clearPayLineSymbol is the counterpart that removes the copies and shows the symbols again. Cells
// without a known result or position are passed over.
void UICellSlotMachine::drawWinCells(const std::vector<std::pair<int, int>>& cells) {
    if (_payLineSymbolLayer == nullptr) {
        return;
    }
    for (const auto& [reel, row] : cells) {
        engine::Vec2 position;
        UISymbolBase* symbol = nullptr;
        const SymbolSpec* spec = resultSpec(reel);
        if (spec == nullptr || !getSymbolOnPayLine(reel, row, position, symbol)) {
            continue;
        }
        symbol->setVisible(false);
        if (engine::Node* copy = makeWinCell(*spec)) {
            copy->setPosition(position);
            _payLineSymbolLayer->addChild(copy);
            onWinCellDrawn(reel, row, *spec, copy, position);
        }
    }
}

void UICellSlotMachine::playAllPayLineSymbol(const std::vector<SpinResponse_PayLine>& lines) {
    // A set, because lines cross: a cell that lies on two winning lines is drawn once instead of
    // getting two copies on top of each other.
    std::set<std::pair<int, int>> cells;
    for (const SpinResponse_PayLine& line : lines) {
        if (lineOrder(line.lineId) == 0) {
            continue;
        }
        for (const engine::Vec2& cell : line.cells) {
            const int reel = static_cast<int>(cell.x);
            const int row = static_cast<int>(cell.y);
            // A cell of 0,0 is an unused entry of the line, since cells and rows count from 1.
            if (reel != 0 || row != 0) {
                cells.insert({reel, row});
            }
        }
    }
    drawWinCells(std::vector<std::pair<int, int>>(cells.begin(), cells.end()));
}

void UICellSlotMachine::playSinglePayLineSymbol(const SpinResponse_PayLine& line) {
    playAllPayLineSymbol({line});
    // The symbol's sound is held back while a win window is open, though the line behind it goes
    // on being drawn.
    if (isPerformUIOpened()) {
        return;
    }
    if (const SymbolInfoData* symbol = ExternalTable<SymbolInfoData>::getRecordByID(line.symbolID)) {
        playEffect(symbol->SoundID);
    }
}

bool UICellSlotMachine::getSymbolOnPayLine(int reel, int row, engine::Vec2& position, UISymbolBase*& symbol) const {
    const std::vector<UIReelBase*>& cells = getBaseReels();
    // Row 1 is the one valid row, as each cell shows a single symbol. On failure the two output
    // parameters keep their values.
    if (reel < 1 || reel > static_cast<int>(cells.size()) || row != 1 ||
        reel > static_cast<int>(_cellFrames.size()) || _cellFrames[static_cast<std::size_t>(reel - 1)] == nullptr) {
        return false;
    }
    UIReelBase* cell = cells[static_cast<std::size_t>(reel - 1)];
    const int index = cell->nodeIndexOfRow(row);
    if (index < 0 || index >= static_cast<int>(cell->symbolNodes.size())) {
        return false;
    }
    symbol = cell->symbolNodes[static_cast<std::size_t>(index)];
    // Adds up the offsets from frame to cell to symbol: a frame at (100, 50), a cell at (0, 0) and
    // a symbol at (10, 5) give (110, 55). That fits the win layer because it shares its parent
    // with the frames.
    position = _cellFrames[static_cast<std::size_t>(reel - 1)]->getPosition() + cell->getPosition() +
               symbol->getPosition();
    return true;
}

// Both halves belong together: removing the copies alone would leave holes where drawWinCells hid
// the symbols.
void UICellSlotMachine::clearPayLineSymbol() {
    if (_payLineSymbolLayer != nullptr) {
        _payLineSymbolLayer->removeAllChildren();
    }
    visibleAllSymbol();
}

void UICellSlotMachine::visibleAllSymbol() {
    for (UIReelBase* cell : getBaseReels()) {
        for (UISymbolBase* node : cell->symbolNodes) {
            node->setVisible(true);
        }
    }
}

void UICellSlotMachine::setReelCoverGray(bool gray) {
    for (UIReelBase* cell : getBaseReels()) {
        cell->setCoverGray(gray);
    }
}

// Switches the lamps on both sides of one line. Without a picture name for the lit state a lamp is
// shown or hidden; with one it stays visible and changes between its lit and unlit picture from
// the sprite sheet.
void UICellSlotMachine::lightLamp(int order, bool lit) {
    for (Widget* lamp : {getLamp(order, true), getLamp(order, false)}) {
        if (lamp == nullptr) {
            continue;
        }
        if (_settings.lampLit.empty()) {
            lamp->setVisible(lit);
        } else if (auto* image = dynamic_cast<engine::ui::ImageView*>(lamp)) {
            image->loadTexture(numbered(lit ? _settings.lampLit : _settings.lampOut, order),
                               Widget::TextureResType::PLIST);
        }
    }
}

void UICellSlotMachine::lightOnSinglePayLine(const SpinResponse_PayLine& line) {
    // Order 0 is false here, so a line the machine does not have lights nothing.
    if (const int order = lineOrder(line.lineId)) {
        lightLamp(order, true);
    }
}

void UICellSlotMachine::lightOnAllPayLine(const std::vector<SpinResponse_PayLine>& lines) {
    for (const SpinResponse_PayLine& line : lines) {
        lightOnSinglePayLine(line);
    }
}

void UICellSlotMachine::lightOffAllPayLine() {
    for (int order = 1; order <= kLines; ++order) {
        lightLamp(order, false);
    }
}

// ---------------------------------------------------------------- the overall show

void UICellSlotMachine::onceOverall(int overall, uint64_t) {
    if (overall <= 0) {
        return;
    }
    const int gameSymbol = _last.overall.gamesymbol_id;
    // The cells are highlighted for the hold time and then restored. The panel opened by
    // performOverall is not part of this and stays until stopPerformSpinResult hides its holder.
    engine::Action* hold = Sequence::create(CallFunc::create([this] {
                                                onceAllSymbol();
                                                setReelCoverGray(true);
                                            }),
                                            DelayTime::create(_settings.hold), CallFunc::create([this] {
                                                clearPayLineSymbol();
                                                setReelCoverGray(false);
                                            }));
    hold->setTag(TAG_HOLD);
    _mainNode->runAction(hold);
    performOverall(gameSymbol);
    playEffect(_row.BigWinSoundID);
}

void UICellSlotMachine::onceAllSymbol() {
    std::vector<std::pair<int, int>> cells;
    for (int k = 1; k <= kCells; ++k) {
        // Each cell is a reel of its own, so the row is 1 for the whole grid.
        cells.emplace_back(k, 1);
    }
    drawWinCells(cells);
}

// Opens the full-screen win panel, replays its animation and fills in picture and multiplier for
// game symbol `id`. An id without a table row still gets the panel, with its contents as they
// were.
void UICellSlotMachine::performOverall(int id) {
    widgets::show(_overallHolder, true);
    widgets::show(_overallPanel, true);
    widgets::show(_overallMask, false);
    widgets::show(_overallWin, false);
    if (engine::ui::ActionObject* timeline =
            engine::ui::ActionManagerEx::getInstance()->getActionByName(_settings.mainLayout, _settings.overallTimeline)) {
        timeline->setLoop(false);
        // Stopped before playing, so a show that follows soon after another starts its animation
        // afresh.
        timeline->stop();
        timeline->play();
    }
    const GameSymbolData* row = ExternalTable<GameSymbolData>::getRecordByID(id);
    if (row == nullptr) {
        return;
    }
    // The pictures are listed in id order from overallFirst: with 300 as the first id, 302 takes
    // the third picture. An id outside the list keeps the present picture.
    const int index = id - _settings.overallFirst;
    if (_overallPicture != nullptr && index >= 0 && index < static_cast<int>(_settings.overallPictures.size())) {
        _overallPicture->loadTexture(_settings.overallPictures[static_cast<std::size_t>(index)],
                                     Widget::TextureResType::PLIST);
    }
    if (auto* label = dynamic_cast<TextBMFont*>(_overallMultiplier)) {
        label->setString(std::to_string(row->OverallMultiple));
    }
    if (_overallMultiplier == nullptr || _overallBet == nullptr) {
        return;
    }
    // The label and the "bet" picture centred as a pair; the Chinese picture overlaps its label.
    const float labelWidth = _overallMultiplier->getContentSize().width;
    const float betWidth = _overallBet->getContentSize().width;
    float labelX = 0.0f;
    float betX = 0.0f;
    // With a label 200 wide and a picture 300 wide, the usual case gives labelX = 500 - 250 = 250
    // and betX = 250 + 200 + 5 = 455. For language 1 it is labelX = 500 - 430 / 2 = 285 and betX =
    // 285 + 200 - 35 = 450.
    if (Player::getInstance()->_language == 1) {
        labelX = 500.0f - (labelWidth + betWidth - 70.0f) / 2.0f;
        betX = labelX + labelWidth - 35.0f;
    } else {
        labelX = 500.0f - (labelWidth + betWidth) / 2.0f;
        betX = labelX + labelWidth + 5.0f;
    }
    _overallMultiplier->setPositionX(labelX);
    _overallBet->setPositionX(betX);
}

// ---------------------------------------------------------------- labels and bets

void UICellSlotMachine::setJackpot(uint64_t value) {
    // A count in progress is left to finish. The new value is not remembered in that case, so a
    // later call from UpdatePerSecond sees the difference and counts on to it.
    if (_jackpotLabel == nullptr || value == _shownJackpot || _jackpotLabel->getActionByTag(TAG_JACKPOT_COUNT)) {
        return;
    }
    _jackpotLabel->stopAllActions();
    engine::Action* count = CountTextBMFontToUint64Num::create(kJackpotCountSeconds, _shownJackpot, value)
                                ->setFormat(CountTextBMFontToUint64Num::FORMAT_DOLLAR);
    count->setTag(TAG_JACKPOT_COUNT);
    _jackpotLabel->runAction(count);
    _shownJackpot = value;
}

void UICellSlotMachine::setTotalWin(uint64_t value) {
    if (_totalWinLabel != nullptr) {
        _totalWinLabel->stopAllActions();
        // Zero empties the label, a higher value counts up from the last one, and a lower value is
        // written at once. After 500, a total of 800 counts up from 500, while 300 simply appears.
        if (value == 0) {
            _totalWinLabel->setString("");
        } else if (value >= _shownTotalWin) {
            _totalWinLabel->runAction(CountTextBMFontToUint64Num::create(kWinCountSeconds, _shownTotalWin, value)
                                          ->setFormat(_settings.dollarTotalWin ? CountTextBMFontToUint64Num::FORMAT_DOLLAR
                                                                               : CountTextBMFontToUint64Num::FORMAT_PLAIN));
        } else {
            _totalWinLabel->setString(money(value));
        }
    }
    // Recorded even without a label, as the starting point of the next count.
    _shownTotalWin = value;
}

// Counts the win up from 0 on the same label and leaves _shownTotalWin as it is.
void UICellSlotMachine::performWinMoney(uint64_t win) {
    if (_totalWinLabel == nullptr || win == 0) {
        return;
    }
    _totalWinLabel->stopAllActions();
    _totalWinLabel->runAction(CountTextBMFontToUint64Num::create(kWinCountSeconds, 0, win)
                                  ->setFormat(CountTextBMFontToUint64Num::FORMAT_DOLLAR));
}

void UICellSlotMachine::setTotalBet(int value) {
    _totalBet = value;
    // A negative bet shows as 0; cast directly to the unsigned type it would become a huge number.
    setLabel(_totalBetLabel, money(static_cast<uint64_t>(std::max(0, value))));
}

// Changes the bet together with what depends on it: its index in the list, both labels and the
// jackpot mark. Negative bets become 0.
void UICellSlotMachine::setCurrentBet(int bet) {
    _curBet = std::max(0, bet);
    _curBetIndex = getBetIndexByBetValue(_curBet);
    setLabel(_currentBetLabel, money(static_cast<uint64_t>(_curBet)));
    // The total is formed in 64 bits and capped, so a large line bet cannot overflow the int that
    // setTotalBet takes.
    setTotalBet(static_cast<int>(std::min<uint64_t>(totalBet64(_curBet, kLines), INT32_MAX)));
    // The minimum itself qualifies: with a JackpotMinBet of 100, a bet of 100 lights the mark and
    // 99 does not.
    const bool on = _curBet >= _row.JackpotMinBet;
    widgets::show(_jackpotOn, on);
    widgets::show(_jackpotOff, !on);
}

void UICellSlotMachine::setSelectBet(int) {
    // Writes the amounts into the drop-down and refreshes the lock and jackpot marks. onTouchBet
    // calls it on each toggle, so locks follow what the player may use by then.
    for (std::size_t j = 0; j < _betList.size(); ++j) {
        Widget* level = seek(_betDropDown, numbered(_settings.widgets.betLevel, static_cast<int>(j) + 1));
        if (level == nullptr) {
            continue;
        }
        const int bet = _betList[j];
        if (auto* button = dynamic_cast<engine::ui::Button*>(seek(level, "btn_betlevel"))) {
            button->setTitleText(std::to_string(bet));
        }
        widgets::show(seek(level, "img_lock"), !isBetUsable(bet));
        widgets::show(seek(level, "img_jpmark"), bet >= _row.JackpotMinBet);
    }
}

void UICellSlotMachine::setMaxLineAndBet() {
    // Takes the last usable level as the highest, which relies on the list being in ascending
    // order: 10, 20, 50 gives 50.
    const std::vector<int> usable = _fixedBet ? UISlotUtils::getUsableFixedBetLevel(_machineId)
                                              : Player::getInstance()->getUsableBetLevel();
    // Without a usable bet the smallest one: a spin never goes out with bet 0.
    const int bet = !usable.empty() ? usable.back() : (!_betList.empty() ? _betList.front() : 0);
    setCurrentBet(bet);
}

void UICellSlotMachine::outOfCoinKeepPlayingCB() {
    int bet = 0;
    int lines = kLines;
    // Looks for a bet from the list that can still be spun. The line count is fixed on this
    // machine, so only the bet is taken over.
    if (UISlotUtils::getSpinnableBetAndLine(bet, lines, _betList, false) && bet > 0) {
        setCurrentBet(bet);
    }
}

// ---------------------------------------------------------------- state

void UICellSlotMachine::setAutoSpinCount(int count, bool infinite) {
    // The previous values are kept for the hook at the end, which gets both the old and the new
    // state.
    const int oldCount = _autoCount;
    const bool oldInfinite = _unlimitedAuto;
    _autoCount = std::max(0, count);
    setLabel(_autoCountLabel, oldInfinite ? "~" : std::to_string(_autoCount));
    widgets::show(_autoButton, _autoCount == 0 && !infinite);
    widgets::show(_autoCountBox, _autoCount > 0 || infinite);
    _unlimitedAuto = infinite;
    _autoSpinStatus = isAutoSpining() ? AUTOSPIN_ON : AUTOSPIN_OFF;
    onAutoSpinCountChanged(oldCount, oldInfinite, _autoCount, infinite);
}

void UICellSlotMachine::setSlotButtonStatus(int status) {
    // The three states with their own button layout go through the matching method, so status and
    // widgets cannot drift apart. Other values, such as SLOTBTN_RESULT, are just stored and leave
    // the buttons alone.
    switch (status) {
        case SLOTBTN_IDLE:
            setAllButtonEnable();
            break;
        case SLOTBTN_WAIT_REPLY:
            setAllButtonDisable();
            break;
        case SLOTBTN_SPINNING:
            setAllButtonDisableAndStopEnable();
            break;
        default:
            _slotButtonStatus = status;
            break;
    }
}

// Idle: the spin button is back in place of the stop button and the controls react again.
void UICellSlotMachine::setAllButtonEnable() {
    _slotButtonStatus = SLOTBTN_IDLE;
    widgets::show(_spinButton, true);
    widgets::setActive(_spinButton, true);
    widgets::setActive(_stopButton, false);
    widgets::show(_stopButton, false);
    for (Widget* control : {_autoButton, _maxBetButton, _betButton, _payTableButton}) {
        widgets::setActive(control, true);
    }
    onButtonsChanged(SLOTBTN_IDLE);
}

// Between request and reply: the spin button stays in sight but does not react, and there is no
// stop button yet, as the cells have no result to stop on. The pay table can still be opened.
void UICellSlotMachine::setAllButtonDisable() {
    _slotButtonStatus = SLOTBTN_WAIT_REPLY;
    widgets::show(_spinButton, true);
    widgets::setActive(_spinButton, false);
    widgets::setActive(_stopButton, false);
    widgets::show(_stopButton, false);
    for (Widget* control : {_autoButton, _maxBetButton, _betButton}) {
        widgets::setActive(control, false);
    }
    widgets::setActive(_payTableButton, true);
    onButtonsChanged(SLOTBTN_WAIT_REPLY);
}

// With the reply at hand the stop button takes the place of the spin button. Bet and auto controls
// stay locked until the round is over.
void UICellSlotMachine::setAllButtonDisableAndStopEnable() {
    _slotButtonStatus = SLOTBTN_SPINNING;
    widgets::setActive(_spinButton, false);
    widgets::show(_spinButton, false);
    widgets::show(_stopButton, true);
    widgets::setActive(_stopButton, true);
    for (Widget* control : {_autoButton, _maxBetButton, _betButton}) {
        widgets::setActive(control, false);
    }
    widgets::setActive(_payTableButton, true);
    onButtonsChanged(SLOTBTN_SPINNING);
}

bool UICellSlotMachine::isTagRunning(int tag) const { return _mainNode && _mainNode->getActionByTag(tag) != nullptr; }

// True while a reply waits, a win is being shown or a win window is open. The stopping of the
// cells counts only on machines whose settings say so.
bool UICellSlotMachine::isPerformSpinResult() const {
    for (int tag : {TAG_HOLD, TAG_SINGLE_LINES, TAG_UNUSED_3, TAG_REPLY, TAG_RESULT, TAG_UNUSED_6}) {
        if (isTagRunning(tag)) {
            return true;
        }
    }
    return (_settings.stopIsPresenting && isTagRunning(TAG_STOP)) || isPerformUIOpened();
}

bool UICellSlotMachine::isPerformUIOpened() const {
    const UIController* ui = UIController::getInstance();
    for (EUITAG tag : {EUITAG_BIGWIN, EUITAG_JACKPOT, EUITAG_LEVEL_UP, _settings.bonusGameTag}) {
        UIBasicUnit* unit = tag != EUITAG_DUMMY ? ui->findUnit(tag) : nullptr;
        // The controller can answer with a shared placeholder instead of the real window, and that
        // one must not count as open.
        if (unit != nullptr && unit != ui->getPlaceholder() && unit->isOpen()) {
            return true;
        }
    }
    return false;
}

void UICellSlotMachine::stopPerformSpinResult() {
    if (!_mainNode) {
        return;
    }
    // Ends the win show and returns the cells, lamps, lines and labels to rest. It is also called
    // when nothing is running. TAG_STOP is not in the list, so cells on their way to a stop still
    // get there.
    for (int tag : {TAG_HOLD, TAG_SINGLE_LINES, TAG_RESULT, TAG_UNUSED_6}) {
        _mainNode->stopActionByTag(tag);
    }
    // A reply still waiting for the minimum spin time must stop the cells it has set spinning.
    if (!isScrolling()) {
        _mainNode->stopActionByTag(TAG_REPLY);
    }
    stopPlayAllPayLine();
    clearPayLineSymbol();
    lightOffAllPayLine();
    setReelCoverGray(false);
    // Also sets the remembered total to 0, so the next win counts up from zero.
    setTotalWin(0);
    onResultStopped();
    widgets::show(_overallHolder, false);
}

void UICellSlotMachine::resetAllReelPosition() {
    for (UIReelBase* cell : getBaseReels()) {
        // A cell in motion is left alone, since moving its symbols now would make the spin jump.
        if (!cell->isScrolling()) {
            cell->resetSymbolPosition();
        }
    }
}

void UICellSlotMachine::clearRcv() {
    // With the flag down, cells that still come to rest do not present the result being discarded.
    _resultPending = false;
    clearLastResult();
}

void UICellSlotMachine::showAutoPanel(bool show) { widgets::show(_autoPanel, show); }

void UICellSlotMachine::showBetDropDown(bool show) { widgets::show(_betDropDown, show); }

void UICellSlotMachine::hidePanels() {
    showAutoPanel(false);
    showBetDropDown(false);
}

// ---------------------------------------------------------------- touch handlers

void UICellSlotMachine::onTouchSpin() {
    hidePanels();
    // While a reply waits or the cells are stopping, a touch on spin means "stop now": the cells
    // halt at once, their reports bring up the result, and no new spin is requested.
    if (isTagRunning(TAG_REPLY) || isTagRunning(TAG_STOP)) {
        _mainNode->stopActionByTag(TAG_REPLY);
        stopScrollSuddenly();
        return;
    }
    stopPerformSpinResult();
    playEffect(_row.SpinSoundID);
    requestSpin();
}

void UICellSlotMachine::onTouchStopSpin() {
    hidePanels();
    // Switched off after the first touch, so a second one cannot interfere while the cells come to
    // rest.
    if (_stopButton != nullptr && _stopButton->isEnabled()) {
        widgets::setActive(_stopButton, false);
    }
    // During an auto run the button ends the run and nothing more; the round under way finishes at
    // its own pace. Between two rounds no cell will report a stop any more, so the buttons have to
    // be enabled here.
    if (isAutoSpining()) {
        setAutoSpinCount(0, false);
        if (!isTagRunning(TAG_STOP) && !isTagRunning(TAG_REPLY) && !isScrolling()) {
            setAllButtonEnable();
        }
        return;
    }
    if (isTagRunning(TAG_REPLY) || isTagRunning(TAG_STOP)) {
        _mainNode->stopActionByTag(TAG_REPLY);
        stopScrollSuddenly();
    }
}

void UICellSlotMachine::onTouchAutoSpin() {
    showBetDropDown(false);
    stopPerformSpinResult();
    // Toggles the panel. The same handler serves the panel's background, where the toggle closes
    // it. Either way a running auto run ends.
    showAutoPanel(_autoPanel != nullptr && !_autoPanel->isVisible());
    setAutoSpinCount(0, false);
}

void UICellSlotMachine::onTouchSetAutoSpinCount(int tag) {
    if (tag < 0 || tag > 2) {
        return;
    }
    // The count is set before the request because requestSpin puts it back to 0 when the bet is
    // refused. The spin requested here is the first of the run, so a count of 10 gives ten spins
    // in total.
    setAutoSpinCount(s_autoCountValue[tag], false);
    stopPerformSpinResult();
    playEffect(_row.SpinSoundID);
    requestSpin();
    showAutoPanel(false);
}

void UICellSlotMachine::onTouchAutoSpinInfinite() {
    // Set ahead of the call because setAutoSpinCount picks the label text from the flag's previous
    // value; otherwise the box would read "0" instead of "~".
    _unlimitedAuto = true;
    setAutoSpinCount(0, true);
    stopPerformSpinResult();
    playEffect(_row.SpinSoundID);
    requestSpin();
    showAutoPanel(false);
}

void UICellSlotMachine::onTouchAutoSpinSetting() {
    if (UIBasicUnit* settings = windowUnit(EUITAG_AUTO_SPIN_SETTING)) {
        settings->openUI();
    }
}

void UICellSlotMachine::onTouchMaxBet() {
    hidePanels();
    stopPerformSpinResult();
    // The bet is raised before the request, which takes its stake from _curBet.
    setMaxLineAndBet();
    playEffect(_row.SpinSoundID);
    requestSpin();
}

void UICellSlotMachine::onTouchBet() {
    showAutoPanel(false);
    // Toggles the drop-down; a touch on its background comes here too and closes it.
    showBetDropDown(_betDropDown != nullptr && !_betDropDown->isVisible());
    setSelectBet(0);
    stopPerformSpinResult();
}

void UICellSlotMachine::onTouchSelectBet(int index) {
    showAutoPanel(false);
    if (index < 0 || index >= static_cast<int>(_betList.size())) {
        return;
    }
    const int bet = _betList[static_cast<std::size_t>(index)];
    // A bet over the machine's limit is ignored without a word, while a locked one gets a message.
    // In both cases the list stays open for another choice and the bet is unchanged.
    if (UISlotUtils::isBetLimit(_machineId, bet)) {
        return;
    }
    if (!isBetUsable(bet)) {
        showLockedBetToast(bet);
        return;
    }
    showBetDropDown(false);
    setCurrentBet(bet);
}

void UICellSlotMachine::onTouchPaytable() {
    hidePanels();
    stopPerformSpinResult();
    if (UIBasicUnit* payTable = windowUnit(_settings.payTableTag)) {
        payTable->openUI();
    }
}
