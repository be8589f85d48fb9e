/*
 * Runs a one-row line machine whose bonus is a fever game, played as free spins on top of
 * auto-spin. Fixed settings go to the shared line machine, which calls back here to build the
 * scene, send a spin and react to the reply. The fever state in _fever is shared by these steps:
 * it decides who sends a spin, when free spins end and what the counter shows. performSpinResult
 * then turns the stored reply in _last into queued windows and a timed action sequence. The
 * fever's count of spins left and the auto-spin count are kept separately, so code that grants
 * spins must set both.
 */
#include "machines/fruit/ui_slot_fruit.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/audio/audio_manager.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/tables/slot_records.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/base/log.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/timeline.h"
#include "engine/ui/ui_helper.h"
#include "engine/ui/widget.h"
#include "machines/fruit/ui_slot_fruit_windows.h"
#include "slot/symbol_description.h"
#include "slot/ui_reel.h"
#include "slot/win_presentations.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/ui_tag.h"
#include "ui/framework/widget_helpers.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::FiniteTimeAction;
using engine::Sequence;
using engine::Vec2;
using engine::ui::Helper;
using engine::ui::Widget;

namespace {

// A null root gives null, so a lookup inside a layout that was not found needs no check of its
// own.
Widget* seek(engine::Node* root, const char* name) {
    return root != nullptr ? Helper::seekWidgetByName(root, name) : nullptr;
}

}  // namespace

// Runs before the base class is constructed, so it must work from constants and never read a
// member of the machine.
LineMachineSettings UISlotFruit::fruitSettings() {
    LineMachineSettings s;
    s.machineId = kMachineId;
    s.resourceFolder = kFolder;
    s.mainLayout = kLayout;
    s.fixPosition = false;
    s.payLineLayout = "UISlot_DL_Machine0007_FruitMachine/UISlot_FruitMachine_Payline.ExportJson";
    s.payTableTag = EUITAG_FRUIT_PAYTABLE;
    s.busyWindows = {EUITAG_FRUIT_FEVER_GAME_START};
    s.reelView = engine::Size(154, 154);
    s.rows = 1;
    s.cellSize = engine::Size(154, 154);
    s.spinSeconds = 0.15f;
    s.spinStyle = spinStyle_Infinite_1;
    s.reelsInHolders = true;
    s.columnStops = true;
    // Only the scatter is weighed, and a reel without a chance stops at once.
    s.anticipateBonus = false;
    s.nextReelDelay = 0.0f;
    s.allLinesTime = kLineAnimTime;
    s.singleLineTime = kLineAnimTime;
    s.symbolWinAllLines = kLineAnimTime;
    s.symbolWinSingleLine = kLineAnimTime;
    s.showsOverall = true;
    s.overallFillSeconds = kLineAnimTime;
    s.fiveOfAKindSize = engine::Size(140, 140);
    s.payLineTimeline = "Animation_payline%02d";
    s.stopOnSpinHandler = true;
    s.resultCheckEveryFrame = false;
    s.listenerAreas = true;
    s.pressedTextDrops = {{"layout_bet_listener", "bmf_currentbet_num", kPressedTextDrop},
                          {"layout_line_listener", "bmf_currentlne_num", kPressedTextDrop}};
    s.groupedBetTexts = true;
    s.coinBurst = false;
    // Of these two tags, 10 is the one afterSpinReply treats as the answer to a fever spin.
    s.replyTags = {9, 10};
    LineMachineWidgetNames& n = s.names;
    // The labels lie in the background and the controls: found anywhere in the slot area.
    n.labelArea = "layout_slot";
    n.win = "bmf_totalwin_score";
    n.totalBet = {"bmf_totalbet_score"};
    n.curBet = "bmf_currentbet_num";
    n.curLines = "bmf_currentlne_num";
    n.linesButton = "btn_line";
    return s;
}

UISlotFruit::UISlotFruit() : UILineSlotMachine(fruitSettings()) {}

UISlotFruit* UISlotFruit::create(int machineId) { return engine::createWith<UISlotFruit>(machineId); }

// The callback holds a plain pointer to this machine, so the control must not outlive it.
std::unique_ptr<SpinControl> UISlotFruit::makeSpinControl() {
    return std::make_unique<SpinListenerArea>([this](const SpinControlLook& look) { drawSpinPictures(look); },
                                              "layout_spin_listener",
                                              std::vector<std::string>{"btn_spin", "btn_stop"});
}

// Exactly one picture is shown for a look. The gray captions pick the same picture as their normal
// ones; whether it looks and acts disabled comes from look.enabled, which also goes to the
// listener area.
void UISlotFruit::drawSpinPictures(const SpinControlLook& look) {
    // The spin picture stands for spin looks, the stop picture for stop looks.
    const bool stop = look.caption == ESpinCaption::Stop || look.caption == ESpinCaption::StopGray;
    widgets::show(_spinPicture, !stop);
    widgets::show(_stopPicture, stop);
    widgets::setActive(_spinPicture, look.enabled);
    widgets::setActive(_stopPicture, look.enabled);
    widgets::setActive(_spinArea, look.enabled);
}

// Ids without a table row are skipped, so a position in this list is not the id minus the first
// id: with rows for 1 and 3 but none for 2, symbol 3 sits at index 1. Code that needs a position
// must look it up, as createUI does.
std::vector<SymbolSpec> UISlotFruit::buildSymbolSpecs() {
    std::vector<SymbolSpec> specs;
    for (int id = _row.SymbolIDStart; id <= _row.SymbolIDEnd; ++id) {
        const SymbolInfoData* symbol = ExternalTable<SymbolInfoData>::getRecordByID(id);
        if (symbol == nullptr) {
            continue;
        }
        SymbolSpec spec =
            makeSymbolSpec(*symbol, SymbolFile_SpriteFrame, kFolder, ESymbolSizeSource::Cell, engine::Size(154, 154));
        spec.maskSkeletonFile = symbol->Mask;
        // Set after makeSymbolSpec so that any blur it filled in is dropped.
        spec.blurType = 0;
        spec.blurImage.clear();
        specs.push_back(spec);
    }
    return specs;
}

// ---------------------------------------------------------------- building

bool UISlotFruit::createUI() {
    if (!UILineSlotMachine::createUI()) {
        return false;
    }
    // The fever-only symbol never shows in the random fill of normal play.
    _normalExclusion.clear();
    // The reels exclude by position in the spec list, not by symbol id, hence the lookup over the
    // ids that have rows. A negative index means the symbol is not among them, and nothing is
    // excluded.
    const std::vector<int> ids = symbolIdsWithRows(_row.SymbolIDStart, _row.SymbolIDEnd);
    const int feverOnly = symbolSpecIndex(ids, kFeverOnlySymbol);
    if (feverOnly >= 0) {
        _normalExclusion.push_back(feverOnly);
    }
    // Each reel gets its own copy of the list; a later change to _normalExclusion does not reach
    // the reels by itself.
    for (UIReel* reel : _reels) {
        reel->excludedSpecs = _normalExclusion;
    }
    return true;
}

void UISlotFruit::buildScene() {
    _spinArea = layoutWidget("layout_spin_listener");
    _spinPicture = layoutWidget("btn_spin");
    _stopPicture = layoutWidget("btn_stop");
    // The pictures are only drawn; touches belong to the listener areas, and a touchable picture
    // could take them first.
    for (const char* name : {"btn_spin", "btn_stop", "btn_auto", "btn_maxbet", "btn_bet", "btn_line", "btn_paytable"}) {
        if (Widget* picture = layoutWidget(name)) {
            picture->setTouchEnabled(false);
        }
    }
    for (const char* name : {"layout_auto_listener", "layout_bet_listener", "layout_line_listener",
                             "layout_paytable_listener"}) {
        if (Widget* area = layoutWidget(name)) {
            area->setClickSoundID(kControlClickSound);
        }
    }
    for (const char* name : {"layout_auto_listener", "layout_maxbet_listener", "layout_bet_listener",
                             "layout_line_listener"}) {
        widgets::show(layoutWidget(name), true);
    }
    for (const char* name : {"bmf_currentbet_num", "bmf_currentlne_num", "bmf_autocount"}) {
        if (Widget* label = layoutWidget(name)) {
            label->setRotationX3D(kNumberTilt);
        }
    }
    // Stays hidden until onceOverAll shows it for a result with an overall win.
    _overallLayout = layoutWidget("layout_overall");
    widgets::show(_overallLayout, false);
    _winText = dynamic_cast<engine::ui::TextBMFont*>(layoutWidget("bmf_totalwin_score"));
    // Lets the children follow the list's opacity, so fading the layout fades its entries too.
    if (Widget* lines = layoutWidget("layout_dropdown_lines")) {
        lines->setCascadeOpacityEnabled(true);
    }
    for (const char* name : {"Animation_light", "Animation_lightbulb"}) {
        if (engine::ui::ActionObject* line =
                engine::ui::ActionManagerEx::getInstance()->getActionByName(kLayout, name)) {
            // Rewinds to the first frame, so the lights start from the same state whenever the
            // scene is built.
            line->updateToFrameByTime(0.0f);
            line->play();
        }
    }
}

// ---------------------------------------------------------------- opening and closing

void UISlotFruit::updateUI() {
    UILineSlotMachine::updateUI();
    setSlotButtonStatus(SLOTBTN_IDLE);
    setFreeSpinStatus(FREESPIN_OFF);
    setWin(0);
    resumeFeverGame();
}

// Clears any fever state first, so every early return leaves the machine in normal play. A game is
// taken up again only if the player's record names this machine and a game id above 0.
void UISlotFruit::resumeFeverGame() {
    _fever.end();
    _fever.prepareReels(_reels, _normalExclusion);
    const LostBonusGame last = Player::getInstance()->_lostBonus;
    if (last.slotID != _machineId || last.gameID <= 0) {
        return;
    }
    if (!startFever(last.gameID, last.remainCount)) {
        return;
    }
    writeSpinsLeft(last.remainCount);
    showFreeSpinCount(true);
    setAutoCount(last.remainCount);
    setAutoSpinStatus(AUTOSPIN_ON);
    setFreeSpinStatus(FREESPIN_ON);
    setSlotButtonStatus(SLOTBTN_IDLE);
}

// Clears the fever state and its counter so that neither is left over for the next opening.
void UISlotFruit::onClosed() {
    _fever.end();
    writeSpinsLeft(0);
    showFreeSpinCount(false);
}

void UISlotFruit::openPayTable() {
    if (auto* table = dynamic_cast<UISlotFruitPayTable*>(windowUnit(EUITAG_FRUIT_PAYTABLE))) {
        table->openUI(_machineId);
    }
}

// ---------------------------------------------------------------- fever games

void UISlotFruit::writeSpinsLeft(int spins) {
    setFreeSpinCount(spins);
    _fever.setSpinsLeft(spins);
}

bool UISlotFruit::startFever(int gameId, int spins) {
    if (!_fever.start(gameId, spins, _row, _reels)) {
        engine::log("Fruit: fever game %d has no FeverGame row; not started", gameId);
        return false;
    }
    return true;
}

// Prepares the window without opening it; the caller chooses between opening at once and queueing.
// Null means the window is missing or of another type.
UISlotFruitFeverGameStart* UISlotFruit::feverWindow(int mode, uint64_t amount, bool setGame) const {
    auto* window = dynamic_cast<UISlotFruitFeverGameStart*>(windowUnit(EUITAG_FRUIT_FEVER_GAME_START));
    if (window == nullptr) {
        return nullptr;
    }
    // Each occasion writes only its own settings: a fruit overall keeps the last game id.
    window->_winAmount = amount;
    window->_delay = kFeverWindowDelay;
    window->_mode = mode;
    if (setGame) {
        window->_feverGameId = _fever.gameId();
    }
    return window;
}

// Returns 0 when the game has started, 1 when the item or its fever game has no row, 2 when
// auto-spin runs outside free spins and 3 while the reels spin. All checks come before the first
// change, so a refused item leaves the machine as it was.
int UISlotFruit::startItemFeverGame(int itemId) {
    const ItemPropsData* row = ExternalTable<ItemPropsData>::getRecordByID(itemId);
    if (row == nullptr) {
        return 1;
    }
    // Fever spins keep auto-spin on as well, so auto-spin counts as a refusal only while free
    // spins are off.
    if (_freeSpinStatus == FREESPIN_OFF && isAutoSpining()) {
        return 2;
    }
    if (_slotButtonStatus == SLOTBTN_SPINNING) {
        return 3;
    }
    const FeverGameData* game = ExternalTable<FeverGameData>::getRecordByID(row->Param1);
    if (game == nullptr) {
        engine::log("Fruit: item %d names fever game %d, which has no FeverGame row", itemId, row->Param1);
        return 1;
    }
    _itemProps = *row;
    closeDropDownList(true);
    // The result can be ignored because the fever row was already found above.
    startFever(row->Param1, game->SpinCount);
    setCurBet(row->Param2);
    showFreeSpinCount(true);
    writeSpinsLeft(game->SpinCount);
    setAutoCount(game->SpinCount);
    setAutoSpinStatus(AUTOSPIN_ON);
    setFreeSpinStatus(FREESPIN_ON);
    setSlotButtonStatus(SLOTBTN_IDLE);
    return 0;
}

bool UISlotFruit::openFeverGameUI() {
    UISlotFruitFeverGameStart* window = feverWindow(UISlotFruitFeverGameStart::MODE_FEVER_START, 0, true);
    if (window == nullptr) {
        return false;
    }
    window->openUI();
    return true;
}

// True means the fever game has sent the spin itself. Otherwise the reels are prepared with the
// normal exclusion before an ordinary spin, and false leaves the sending to the caller.
bool UISlotFruit::sendOwnSpin() {
    if (!_fever.isOn()) {
        _fever.prepareReels(_reels, _normalExclusion);
        return false;
    }
    _fever.sendSpin();
    return true;
}

void UISlotFruit::onDispatchResponse(const std::string& command, const std::string& body) {
    // Stored before the base handles the reply, because afterSpinReply reads it. A command that is
    // not a number becomes 0, which is not the fever tag.
    _replyTag = std::atoi(command.c_str());
    UILineSlotMachine::onDispatchResponse(command, body);
}

// Acts only on a fever reply during a fever game, and goes on only when takeReply returns true for
// the reported number. Free spins then end and the machine's own music returns; a music id of 0
// leaves the current music playing.
void UISlotFruit::afterSpinReply() {
    if (_replyTag != 10 || !_fever.isOn()) {
        return;
    }
    if (!_fever.takeReply(_last.bonus.fever_num)) {
        return;
    }
    setFreeSpinStatus(FREESPIN_OFF);
    if (_row.MusicID != 0) {
        AudioManager::getInstance()->playBGMusic(_row.MusicID, true);
    }
}

// ---------------------------------------------------------------- the result

bool UISlotFruit::isHitBonus() const {
    return _last.bonus.bonus_gameID > 0 || _last.bonusWild.bonus_gameID > 0 || _last.overall.bonus_gameID > 0;
}

bool UISlotFruit::isFruitOverAll() const {
    return _last.overall.overall > 0 && _last.overall.gamesymbol_id == kFruitOverall;
}

// A fruit overall has its own window showing the win, so the big-win window gives way to it.
bool UISlotFruit::isShowBigWin() const { return UILineSlotMachine::isShowBigWin() && !isFruitOverAll(); }

// Shows the current count, then stores one less for the next result. With 3 left the panel reads 3
// and 2 is stored; a stored 0 hides the panel and ends free spins.
void UISlotFruit::showFreeSpinPanel() {
    const int left = _fever.spinsLeft();
    if (left > 0) {
        setFreeSpinCount(left);
        showFreeSpinCount(true);
        setAutoSpinStatus(AUTOSPIN_ON);
        setFreeSpinStatus(FREESPIN_ON);
        _fever.setSpinsLeft(left - 1);
    } else {
        showFreeSpinCount(false);
        setFreeSpinStatus(FREESPIN_OFF);
    }
}

// Windows are queued in a fixed order: jackpot, five of a kind, big win, fever start, level-up,
// fruit overall. The queue opens at once when nothing was hit, otherwise after the first showing
// of the win.
void UISlotFruit::performSpinResult() {
    if (isAutoSpining()) {
        // The finished spin is taken off before a new fever game adds its own: with 5 left and a
        // game of 10 spins, the count goes to 4 and then to 14.
        setAutoCount(_autoCount - 1);
    }
    stopPerformSpinResult();
    UIController* ui = UIController::getInstance();
    // Windows may already be waiting from elsewhere; comparing with this size later tells whether
    // this result added one.
    const std::size_t before = ui->getStoredQueue().size();
    // Taken before a fever start can switch auto-spin on. The level-up below asks again, since by
    // then the answer may have changed.
    const bool autoSpin = isAutoSpining();
    if (isHitJackpot()) {
        queueJackpot(_last.jp.winnings);
    }
    if (!isHitJackpot() && !isHitBonus() && isHitFiveOfAKind()) {
        queueFiveOfAKind(kFolder, _last.win.fiveOfAKindSymbol, engine::Size(140, 140), autoSpin);
    }
    if (isShowBigWin()) {
        queueBigWin(winCoin(), _last.win.win_level, _winText, autoSpin);
    } else {
        setWin(winCoin());
    }
    if (isHitBonus() && windowUnit(EUITAG_FRUIT_FEVER_GAME_START) != nullptr) {
        const int gameId = _last.bonus.bonus_gameID;
        const FeverGameData* game = ExternalTable<FeverGameData>::getRecordByID(gameId);
        // The game must start before feverWindow is called, which copies the running game's id
        // into the window.
        if (game != nullptr && startFever(gameId, game->SpinCount)) {
            if (UISlotFruitFeverGameStart* window =
                    feverWindow(UISlotFruitFeverGameStart::MODE_FEVER_START, 0, true)) {
                window->openUILater();
            }
            writeSpinsLeft(game->SpinCount);
            setAutoCount(_autoCount + game->SpinCount);
            setAutoSpinStatus(AUTOSPIN_ON);
            setFreeSpinStatus(FREESPIN_ON);
        } else {
            engine::log("Fruit: fever game %d has no FeverGame row; shown as a normal result", gameId);
        }
    }
    // Comes after the fever start, so a newly won game of 10 spins shows 10 at once and stores 9.
    showFreeSpinPanel();
    if (isLevelUp()) {
        queueLevelUp(_last.levelUp.award_money, _last.levelUp.award_fbmoney, _last.levelUp.award_vip_point,
                     isAutoSpining(), _replyBalances);
    }
    if (!isAutoSpining()) {
        stopAutoSpin();
    }
    const bool overall = _last.overall.overall > 0;
    if (isHit() && overall && isFruitOverAll()) {
        if (UISlotFruitFeverGameStart* window =
                feverWindow(UISlotFruitFeverGameStart::MODE_FRUIT_OVERALL, winCoin(), false)) {
            // The window plays the fever music: outside a fever game the machine's comes back after it.
            if (!_fever.isOn()) {
                // Captures the music id by value and not the machine, so the callback does not
                // depend on the machine still existing.
                window->setCloseCallback([music = _row.MusicID] {
                    if (music != 0) {
                        AudioManager::getInstance()->playBGMusic(music, true);
                    }
                });
            }
            window->openUILater();
        }
    }
    // Must follow the last queueing above, or a window added later would not hold the button in
    // its result state.
    const bool pending = ui->getStoredQueue().size() > before;
    setSlotButtonStatus(pending ? SLOTBTN_RESULT : SLOTBTN_IDLE);
    if (!isHit()) {
        if (pending) {
            ui->openStoredUI();
        }
        return;
    }
    std::vector<FiniteTimeAction*> steps;
    if (overall) {
        // Copied because the step runs later, when _last may already hold another result; the pay
        // lines below are copied for the same reason.
        const SpinResponse_Overall record = _last.overall;
        steps.push_back(CallFunc::create([this, record] {
            onceOverAll(record);
            repeatAllSymbol();
        }));
        steps.push_back(DelayTime::create(kLineAnimTime));
        if (pending) {
            steps.push_back(CallFunc::create([] { UIController::getInstance()->openStoredUI(); }));
        }
    } else {
        const std::vector<SpinResponse_PayLine> lines = _last.payLines;
        steps.push_back(CallFunc::create([this, lines] {
            setPayLineBG(true);
            onceAllPayLines(lines);
        }));
        steps.push_back(DelayTime::create(kLineAnimTime));
        if (pending) {
            steps.push_back(CallFunc::create([] { UIController::getInstance()->openStoredUI(); }));
        }
        // Cycling through single lines starts only after all lines have been shown together and
        // any waiting windows were told to open.
        steps.push_back(CallFunc::create([this, lines] { repeatSinglePayLines(lines); }));
    }
    engine::Action* sequence = Sequence::create(steps);
    // The tag lets this sequence be found on the main node and stopped before its remaining steps
    // run.
    sequence->setTag(TAG_RESULT);
    _mainNode->runAction(sequence);
}

void UISlotFruit::setOverAllVisible(bool visible) { widgets::show(_overallLayout, visible); }

// Shows the layout and starts its timeline first, then fills in the picture, multiplier and
// positions. A missing row or widget ends the filling early, with the layout already visible.
void UISlotFruit::onceOverAll(const SpinResponse_Overall& overall) {
    if (overall.overall <= 0) {
        return;
    }
    if (Widget* anim = layoutWidget("bmf_winmoney_anim")) {
        anim->setVisible(false);
    }
    setOverAllVisible(true);
    if (engine::ui::ActionObject* line =
            engine::ui::ActionManagerEx::getInstance()->getActionByName(kLayout, "Animation_overall")) {
        line->updateToFrameByTime(0.0f);
        line->play();
    }
    const GameSymbolData* row = ExternalTable<GameSymbolData>::getRecordByID(overall.gamesymbol_id);
    if (row == nullptr) {
        return;
    }
    const int id = overall.gamesymbol_id;
    // The frame number counts from 1 at the first overall id: that id gives 01, the next 02. An id
    // outside the range keeps the picture loaded before.
    if (id >= kFirstArtFontOverall && id <= kFruitOverall) {
        if (auto* picture = dynamic_cast<engine::ui::ImageView*>(seek(_overallLayout, "overall"))) {
            char frame[64];
            std::snprintf(frame, sizeof frame, "UISolt_FruitMachine_artfont%02d.png", id - kFirstArtFontOverall + 1);
            picture->loadTexture(frame, engine::ui::TextureResType::PLIST);
        }
    }
    auto* text = dynamic_cast<engine::ui::TextBMFont*>(seek(_overallLayout, "betcount"));
    Widget* bet = seek(_overallLayout, "bet");
    if (text == nullptr) {
        return;
    }
    // The text must be set before its width is read below, since the positions depend on the new
    // number's width.
    text->setString(std::to_string(row->OverallMultiple));
    if (bet == nullptr) {
        return;
    }
    const float textWidth = text->getContentSize().width;
    const float imageWidth = bet->getContentSize().width;
    float textX = 0.0f;
    float imageX = 0.0f;
    // Both layouts move the number left and the bet image right by half of any extra text width.
    // With a text of 80 and an image of 100, language 1 gives 30 and 10, the others -20 and 20.
    if (Player::getInstance()->_language == 1) {
        textX = 150.0f - (textWidth + imageWidth + 60.0f) / 2.0f;
        imageX = textX + textWidth - 100.0f;
    } else {
        textX = 70.0f - (textWidth + imageWidth) / 2.0f;
        imageX = textX + textWidth - 40.0f;
    }
    text->setPositionX(textX);
    bet->setPositionX(imageX);
}
