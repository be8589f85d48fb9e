/*
 * Runs a slot machine that keeps three fever counters per bet and whose replies can start a fever
 * game of free spins. A reply passes through afterSpinReply, which settles the fever state and the
 * games still waiting, then beforeReelsStop, which may put a decoy on one reel, and then
 * performSpinResult, which queues windows and plays the lines. After a decoy the result is
 * presented twice: jokechange turns the reel to its real symbol, and the second pass pays out.
 * These steps talk through _last, _waiting, _fever and the tease fields, so their order matters.
 */
#include "machines/diamond/ui_slot_diamond.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/audio/audio_manager.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/tables/slot_records.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/timeline.h"
#include "engine/ui/ui_helper.h"
#include "engine/ui/widget.h"
#include "machines/diamond/ui_slot_diamond_windows.h"
#include "slot/ui_reel.h"
#include "slot/win_presentations.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/ui_tag.h"
#include "ui/framework/widget_helpers.h"
#include "ui/fx/custom_actions.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::FiniteTimeAction;
using engine::Sequence;
using engine::Vec2;
using engine::ui::Helper;
using engine::ui::Widget;

namespace {

// Both arrays go by fever type minus one, like _panels and kFeverSymbols, so an entry moved in one
// has to move in all of them.
constexpr const char* kPanels[UISlotDiamond::kFeverTypes] = {"slot_menu_blue", "slot_menu_purple", "slot_menu_red"};
constexpr const char* kIcons[UISlotDiamond::kFeverTypes] = {"diamond_sym_st_p5.png", "diamond_sym_st_k.png",
                                                             "diamond_sym_st_nine.png"};

Widget* seek(engine::Node* root, const std::string& name) {
    return root != nullptr ? Helper::seekWidgetByName(root, name) : nullptr;
}

std::string numbered(const char* format, int n) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, n);
    return buffer;
}

// Five counts fill the bar at 20 percent each, capped at 99: 3 gives 60, 5 gives 99 and a negative
// count 0.
int percentOf(int count) { return std::min(99, std::max(0, count) * 20); }

}  // namespace

LineMachineSettings UISlotDiamond::diamondSettings() {
    LineMachineSettings s;
    s.machineId = kMachineId;
    s.resourceFolder = kFolder;
    s.mainLayout = kLayout;
    s.payLineLayout = "UISlot_DL_Machine0012_Diamond/UISlot_DL_Machine0012_DiamondMachine_Payline.ExportJson";
    s.payTableTag = EUITAG_DIAMOND_PAYTABLE;
    s.busyWindows = {EUITAG_DIAMOND_FEVER_GAME_START};
    s.reelView = engine::Size(140, 140);
    s.rows = 1;
    s.cellSize = engine::Size(140, 140);
    s.spinSeconds = 0.15f;
    s.spinStyle = spinStyle_Infinite_1;
    s.reelsInHolders = true;
    s.columnStops = true;
    // Only the scatter is weighed, and a reel without a chance stops at once.
    s.anticipateBonus = false;
    s.nextReelDelay = 0.0f;
    // The shared kLineAnimTime matches the waits performSpinResult puts after showing the lines;
    // changing one length alone would let the steps drift apart.
    s.allLinesTime = kLineAnimTime;
    s.singleLineTime = kLineAnimTime;
    s.symbolWinAllLines = kLineAnimTime;
    s.symbolWinSingleLine = kLineAnimTime;
    s.overallFillSeconds = kLineAnimTime;
    s.payLineTimeline = "Animation_payline%02d";
    s.lineNumberImage = "img_paline%d";
    s.stopOnSpinHandler = true;
    s.resultCheckEveryFrame = false;
    s.betListOpener = "btn_bar_totalbet";
    s.coinBurst = false;
    // afterSpinReply treats tag 10 as the reply to a fever spin, so the two places have to agree.
    s.replyTags = {9, 10};
    s.particleFolder = "UISlot_DL_Machine0012_Diamond/Particle/";
    LineMachineWidgetNames& n = s.names;
    n.reelFrame = "layout_slot_symbol_dummy";
    n.foreground = "layout_slot_symbol_dummy";
    n.reelHolder = "symbol_dummy_%02d";
    n.labelArea = "layout_slot_menu";
    n.autoBox = "btn_bar_auto_disable";
    n.autoCount = "bmf_auto_amount";
    n.autoButton = "btn_bar_auto";
    n.maxBetButton = "btn_bar_maxbet";
    n.linesButton = "";
    n.payTableButton = "btn_bar_psytable";
    n.closeListener = "";
    n.autoEntry = "autoNum_%d";
    n.firstAutoEntry = 0;
    n.win = "Totalwin_number";
    n.totalBet = {"Totalbet_number", "bmf_totalbet"};
    n.curBet = "";
    n.curLines = "";
    n.jpLabel = "JP_number";
    n.jpCheck = "jp_check";
    n.jpUncheck = "jp_uncheck";
    return s;
}

UISlotDiamond::UISlotDiamond() : UILineSlotMachine(diamondSettings()) {}

UISlotDiamond* UISlotDiamond::create(int machineId) { return engine::createWith<UISlotDiamond>(machineId); }

std::unique_ptr<SpinControl> UISlotDiamond::makeSpinControl() {
    return std::make_unique<SpinAndStopButtons>("btn_bar_spin", "btn_bar_stop");
}

// ---------------------------------------------------------------- building

void UISlotDiamond::buildScene() {
    Widget* menu = layoutWidget("layout_slot_menu");
    for (int t = 0; t < kFeverTypes; ++t) {
        FeverPanel& p = _panels[t];
        p.panel = seek(menu, kPanels[t]);
        p.number = dynamic_cast<engine::ui::TextBMFont*>(seek(p.panel, "number"));
        if (p.number != nullptr) {
            // Stands only until runFeverBar writes the count out of five.
            p.number->setString("0/1");
        }
        p.bar = dynamic_cast<engine::ui::LoadingBar*>(seek(p.panel, "Slot_menu_amount"));
        if (p.bar != nullptr) {
            p.bar->setPercent(0);
        }
        p.symbol = seek(p.panel, "Slot_menu_symbol");
        p.lvup = seek(p.panel, "fevergame_lvup01");
        if (p.lvup != nullptr) {
            const float y = p.lvup->getContentSize().height / 2;
            for (int k = 1; k <= 3; ++k) {
                addPlacedParticle(p.lvup, {numbered("fevergame_lvup%02d.plist", k), Vec2(200, y)}, Vec2(0, 0), false);
            }
        }
    }
    widgets::show(layoutWidget("layout_slot_payline_on"), true);
    for (int n = 1; n <= 8; ++n) {
        widgets::show(layoutWidget(numbered("img_paline%d", n).c_str()), false);
    }
    Widget* flying = layoutWidget("layout_FeverCG");
    for (int t = 0; t < kFeverTypes; ++t) {
        engine::ui::ImageView* icon = engine::ui::ImageView::create(kIcons[t], engine::ui::TextureResType::PLIST);
        icon->setAnchorPoint(Vec2(0, 0));
        icon->setVisible(false);
        if (flying != nullptr) {
            flying->addChild(icon, 10);
        }
        _panels[t].icon = icon;
    }
    // Reel positions are converted once into layout_FeverCG's space, the icons' parent, so
    // setFeverPng can use them as they are. A missing holder still adds (0, 0), which keeps the
    // vector index equal to the reel number minus one.
    Widget* reels = seek(_reelFrame, "layout_reels");
    for (int reel = 1; reel <= _reelCount && reel <= 9; ++reel) {
        Widget* holder = seek(reels, numbered("symbol_dummy_%02d", reel));
        Vec2 at;
        if (holder != nullptr && holder->getParent() != nullptr && flying != nullptr) {
            at = flying->convertToNodeSpace(holder->getParent()->convertToWorldSpace(holder->getPosition()));
        }
        _holderPositions.push_back(at);
    }
    _winText = dynamic_cast<engine::ui::TextBMFont*>(seek(menu, "Totalwin_number"));
    _autoAmount = dynamic_cast<engine::ui::TextBMFont*>(layoutWidget("bmf_auto_amount"));
    // The bet list has no catcher of its own: a touch on it closes the lists.
    if (Widget* bets = layoutWidget("layout_dropdown_bet")) {
        bets->setTouchEnabled(true);
        bets->addTouchEventListener([this](engine::Ref*, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::ENDED) {
                closeDropDownList(true);
            }
        });
    }
    for (const char* name : {"light_idle", "light_title_loop"}) {
        if (engine::ui::ActionObject* line =
                engine::ui::ActionManagerEx::getInstance()->getActionByName(kLayout, name)) {
            line->updateToFrameByTime(0.0f);
            line->play();
        }
    }
    loadFeverMap();
}

Widget* UISlotDiamond::getFeverPanel(int type) const {
    return type >= 1 && type <= kFeverTypes ? _panels[type - 1].panel : nullptr;
}

engine::ui::LoadingBar* UISlotDiamond::getFeverBar(int type) const {
    return type >= 1 && type <= kFeverTypes ? _panels[type - 1].bar : nullptr;
}

engine::ui::ImageView* UISlotDiamond::getFeverIcon(int type) const {
    return type >= 1 && type <= kFeverTypes ? _panels[type - 1].icon : nullptr;
}

Vec2 UISlotDiamond::getHolderPosition(int reel) const {
    return reel >= 0 && reel < static_cast<int>(_holderPositions.size())
               ? _holderPositions[static_cast<std::size_t>(reel)]
               : Vec2(0, 0);
}

// ---------------------------------------------------------------- opening

void UISlotDiamond::updateUI() {
    // The map has to be loaded before onCurBetChanged, because setFeverNum ignores a bet that has
    // no entry. Resuming comes last, once the counters stand.
    UILineSlotMachine::updateUI();
    loadFeverMap();
    onCurBetChanged();
    resumeFeverGame();
}

// Rebuilds a fever game that was cut short from the player's lost bonus list. The list is copied
// whole into _waiting and its first entry taken out again, as that is the one to play: lost games
// A, B, C resume A and leave B and C waiting.
void UISlotDiamond::resumeFeverGame() {
    _fever.end();
    _feverSpinNumber = 0;
    _waiting.clear();
    _fever.prepareReels(_reels, {});
    const std::vector<LostBonusGame>& lost = Player::getInstance()->getlostBonusAry();
    for (const LostBonusGame& entry : lost) {
        Bonus_Point point;
        point.gameID = entry.gameID;
        point.lottery_num = entry.remainCount;
        _waiting.push_back(point);
    }
    if (lost.empty()) {
        return;
    }
    const LostBonusGame first = lost.front();
    _waiting.erase(_waiting.begin());
    if (first.slotID != _machineId || first.gameID <= 0) {
        return;
    }
    if (!_fever.start(first.gameID, first.remainCount, _row, _reels)) {
        engine::log("Diamond: fever game %d has no FeverGame row; not resumed", first.gameID);
        return;
    }
    // The remaining spins are played as auto spins, hence the same number in both counts.
    setFreeSpinCount(first.remainCount);
    setAutoCount(first.remainCount);
    setAutoSpinStatus(AUTOSPIN_ON);
    setFreeSpinStatus(FREESPIN_ON);
    setSlotButtonStatus(SLOTBTN_IDLE);
    auto* window = dynamic_cast<UISlotDiamondFeverGameStart*>(windowUnit(EUITAG_DIAMOND_FEVER_GAME_START));
    if (window == nullptr) {
        return;
    }
    window->clearSettings();
    window->_kindTime[DIAMOND_FEVER_START] = 2.0f;
    window->setUIKind(DIAMOND_FEVER_START);
    window->_feverGameId = first.gameID;
    window->_feverSpinNumber = ++_feverSpinNumber;
    window->_kindTime[DIAMOND_FEVER_COUNT] = 1.0f;
    window->setUIKind(DIAMOND_FEVER_COUNT);
    window->openUI();
}

void UISlotDiamond::onClosed() {
    setFreeSpinCount(0);
    if (auto* window = dynamic_cast<UISlotDiamondFeverGameStart*>(
            UIController::getInstance()->findUnit(EUITAG_DIAMOND_FEVER_GAME_START))) {
        if (window->isOpen()) {
            window->closeUI();
        }
    }
}

void UISlotDiamond::openPayTable() {
    if (auto* table = dynamic_cast<UISlotDiamondPayTable*>(windowUnit(EUITAG_DIAMOND_PAYTABLE))) {
        table->openUI(_machineId);
    }
}

// ---------------------------------------------------------------- fever counters

int& UISlotDiamond::countOf(FeverData& data, int type) {
    // Any type other than 1 or 2 lands on num150, so callers have to keep the type within 1 to 3.
    // The result is a reference into data: writing to it changes the stored counter.
    return type == 1 ? data.num152 : type == 2 ? data.num146 : data.num150;
}

void UISlotDiamond::loadFeverMap() {
    const std::map<int, FeverData>& stored = Player::getInstance()->getDiamondFeverNum();
    _feverMap.clear();
    // Each bet on offer gets an entry, with default counters where the player has none stored, so
    // later lookups of these bets succeed.
    for (int bet : _betList) {
        auto it = stored.find(bet);
        _feverMap[bet] = it != stored.end() ? it->second : FeverData();
    }
}

void UISlotDiamond::onCurBetChanged() { setFeverNum(getCurBet(), 0, 0); }

void UISlotDiamond::onAutoCountShown() { widgets::show(_autoAmount, !_fever.isOn()); }

// Writes the new count at once and lets the bar run after it: from 2 to 3 the label reads 3/5
// while the bar goes from 40 to 60 percent. The type indexes _panels unchecked and must be 1 to 3.
void UISlotDiamond::runFeverBar(int type, int from, int to) {
    FeverPanel& p = _panels[type - 1];
    if (p.number != nullptr) {
        p.number->setString(numbered("%d/5", to));
    }
    if (p.bar == nullptr) {
        return;
    }
    // An earlier fill still running would pull the bar towards its old end.
    p.bar->stopAllActions();
    LoagingBarIncrease* fill = LoagingBarIncrease::create(kFeverBarSeconds, percentOf(from), percentOf(to));
    fill->_clippingLayout = dynamic_cast<engine::ui::Layout*>(p.lvup);
    p.bar->runAction(fill);
}

void UISlotDiamond::setFeverNum(int bet, int type, int num) {
    auto it = _feverMap.find(bet);
    if (it == _feverMap.end()) {
        return;
    }
    if (type == 0) {
        // The bet's three counters shown afresh, every bar filling from empty.
        for (int t = 1; t <= kFeverTypes; ++t) {
            runFeverBar(t, 0, countOf(it->second, t));
        }
        return;
    }
    if (type < 1 || type > kFeverTypes) {
        return;
    }
    int& count = countOf(it->second, type);
    // An unchanged value does nothing, so applying the same reply twice does not restart the bar.
    if (num == count) {
        return;
    }
    // Needs the old count as its start, so it comes before the assignment, which writes through
    // the reference into _feverMap.
    runFeverBar(type, count, num);
    count = num;
}

void UISlotDiamond::updateFeverNum(int bet, const SpinResponse_FeverNum& nums) {
    for (int t = 1; t <= kFeverTypes; ++t) {
        // A value of -1 leaves the counter alone, while 0 is a real value and empties the bar.
        if (nums.num[t - 1] != -1) {
            setFeverNum(bet, t, nums.num[t - 1]);
        }
    }
}

// Compares the reply with the stored counters, so it has to run before updateFeverNum overwrites
// them. A flag is set for a positive value that differs from the stored one: 2 to 3 sets it, while
// 3 to 3, 3 to 0 and -1 do not. An unknown bet sets none.
void UISlotDiamond::chkFeverNumIn(int bet, const SpinResponse_FeverNum& nums, bool& rose1, bool& rose2,
                                  bool& rose3) {
    bool* rose[kFeverTypes] = {&rose1, &rose2, &rose3};
    int risen = 0;
    auto it = _feverMap.find(bet);
    for (int t = 1; t <= kFeverTypes; ++t) {
        const int n = nums.num[t - 1];
        *rose[t - 1] = it != _feverMap.end() && n != -1 && n > 0 && n != countOf(it->second, t);
        risen += *rose[t - 1] ? 1 : 0;
    }
    _feverDelay = kFeverDelayPerRise * static_cast<float>(risen);
}

// Finds the reel an icon takes off from, counted from 0, and returns false if there is none. Types
// 1 and 3 need a line whose same is at least 2; type 2 is content with less.
bool UISlotDiamond::ChksetFeverPng(int type, int& reel, bool rose1, bool rose2, bool rose3) {
    const bool rose[kFeverTypes] = {rose1, rose2, rose3};
    if (type < 1 || type > kFeverTypes || !rose[type - 1]) {
        return false;
    }
    const int symbol = kFeverSymbols[type - 1];
    for (const SpinResponse_PayLine& line : _last.payLines) {
        if (line.symbolID != symbol || (type != 2 && line.same <= 1)) {
            continue;
        }
        std::vector<int> reels;
        // Only the first cells, as many as same says, are considered, and their x counts from 1.
        // With same 2 and x values 1, 0, 3, the 0 is dropped and the 3 never looked at, leaving
        // reel 0.
        for (std::size_t k = 0; k < line.cells.size() && static_cast<int>(k) < line.same; ++k) {
            if (line.cells[k].x > 0) {
                reels.push_back(static_cast<int>(line.cells[k].x) - 1);
            }
        }
        if (reels.empty()) {
            return false;
        }
        reel = reels[static_cast<std::size_t>(engine::random::randomInt(0, static_cast<int>(reels.size()) - 1))];
        return reel >= 0 && reel < static_cast<int>(_holderPositions.size());
    }
    return false;
}

void UISlotDiamond::setFeverPng(bool rose1, bool rose2, bool rose3) {
    for (int t = 1; t <= kFeverTypes; ++t) {
        int reel = -1;
        FeverPanel& p = _panels[t - 1];
        if (p.icon == nullptr || !ChksetFeverPng(t, reel, rose1, rose2, rose3)) {
            continue;
        }
        engine::ui::ImageView* icon = p.icon;
        const Vec2 home = _holderPositions[static_cast<std::size_t>(reel)];
        // Stops the last flight first, since its closing callback would hide the icon in the
        // middle of the new one.
        icon->stopAllActions();
        icon->setPosition(home);
        icon->setVisible(true);
        icon->setScale(1.5f);
        Vec2 target = home;
        if (p.symbol != nullptr && p.symbol->getParent() != nullptr && icon->getParent() != nullptr) {
            target = icon->getParent()->convertToNodeSpace(
                p.symbol->getParent()->convertToWorldSpace(p.symbol->getPosition()));
        }
        icon->runAction(Sequence::create(
            engine::Spawn::create(engine::JumpBy::create(kIconFlight, target - home, 200, 1),
                                  engine::ScaleTo::create(kIconFlight, 0.7f)),
            CallFunc::create([icon, home] {
                icon->setVisible(false);
                icon->setScale(1.0f);
                icon->setPosition(home);
            })));
    }
}

// The launch and a wait share one tagged action, so isOwnResultShowing stays true for
// kFeverDelayPerRise after the icons leave.
void UISlotDiamond::MoveFeverNumCG(bool rose1, bool rose2, bool rose3) {
    engine::Action* flight = Sequence::create(CallFunc::create([this, rose1, rose2, rose3] {
                                                  setFeverPng(rose1, rose2, rose3);
                                              }),
                                              DelayTime::create(kFeverDelayPerRise));
    flight->setTag(TAG_FEVER_ICONS);
    _mainNode->runAction(flight);
}

bool UISlotDiamond::isOwnResultShowing() const {
    return _mainNode && _mainNode->getActionByTag(TAG_FEVER_ICONS) != nullptr;
}

void UISlotDiamond::resetScene() {
    if (_mainNode) {
        _mainNode->stopActionByTag(TAG_FEVER_ICONS);
    }
}

// ---------------------------------------------------------------- the spin road

bool UISlotDiamond::sendOwnSpin() {
    if (!_fever.isOn()) {
        _fever.prepareReels(_reels, {});
        return false;
    }
    _fever.sendSpin();
    return true;
}

void UISlotDiamond::onDispatchResponse(const std::string& command, const std::string& body) {
    // Has to be kept before the base handles the body, because afterSpinReply tells fever replies
    // by this tag.
    _replyTag = std::atoi(command.c_str());
    UILineSlotMachine::onDispatchResponse(command, body);
}

// Updates the fever state from the reply before its result is shown. Further points of a reply
// wait their turn: of A, B, C, performSpinResult starts A while B and C go to _waiting.
void UISlotDiamond::afterSpinReply() {
    std::vector<Bonus_Point>& points = _last.bonus.points;
    if (points.size() > 1) {
        _waiting.assign(points.begin() + 1, points.end());
    }
    if (_replyTag != 10 || !_fever.isOn()) {
        return;
    }
    // While takeReply returns false the game goes on and only the spin count changes. The code
    // after this block ends the game.
    if (!_fever.takeReply(_last.bonus.fever_num)) {
        setFreeSpinCount(_fever.spinsLeft());
        return;
    }
    _feverSpinNumber = 0;
    setFreeSpinCount(0);
    updateFeverNum(_last.bonus.bonus_bet, _last.feverNum);
    setFreeSpinStatus(FREESPIN_OFF);
    if (_row.MusicID != 0) {
        AudioManager::getInstance()->playBGMusic(_row.MusicID, true);
    }
    // The next game won with an earlier one starts from this reply's presentation.
    if (!_waiting.empty() && points.empty()) {
        // points refers into _last, so isHitBonus now reports a hit and performSpinResult starts
        // the front game. With B and C waiting, points holds both and C alone stays in _waiting.
        points = _waiting;
        _waiting.erase(_waiting.begin());
    }
}

// Now and then hides part of a plain win: one reel stops on a decoy and jokechange turns it to the
// real symbol afterwards. Only the reel's result is replaced; _last keeps the true columns, from
// which jokechange restores it.
void UISlotDiamond::beforeReelsStop() {
    _tease = false;
    // A reply with a fever_num, a jackpot or an overall win is left as it is, as is a machine
    // without a decoy symbol.
    if (_last.payLines.empty() || _last.bonus.fever_num >= 1 || isHitJackpot() || _last.overall.overall > 0 ||
        static_cast<int>(_symbolSpecs.size()) <= kDecoyIndex || _reels.empty()) {
        return;
    }
    if (engine::random::randomInt(1, 4) != 1) {
        return;
    }
    // One line is enough to call the tease off: one with the symbol of fever type 1 or 2, with
    // that of type 3 at least twice, or with line id 0.
    for (const SpinResponse_PayLine& line : _last.payLines) {
        if (line.symbolID == kFeverSymbols[0] || line.symbolID == kFeverSymbols[1] ||
            (line.symbolID == kFeverSymbols[2] && line.same >= 2) || line.lineId == 0) {
            return;
        }
    }
    const SpinResponse_PayLine& line = _last.payLines[static_cast<std::size_t>(
        engine::random::randomInt(0, static_cast<int>(_last.payLines.size()) - 1))];
    // Kept between 1 and the cells there are: same 0 over three cells gives 1, while a line
    // without cells gives 0 and ends the attempt.
    const int cells = std::min(static_cast<int>(line.cells.size()), std::max(1, line.same));
    if (cells <= 0) {
        return;
    }
    engine::Vec2 cell = line.cells[static_cast<std::size_t>(engine::random::randomInt(0, cells - 1))];
    if (cell.x <= 0) {
        // The loop does not stop at the first hit, so the last usable cell of the three is taken:
        // x values 0, 2, 3 give 3.
        for (int k = 0; k < 3 && k < static_cast<int>(line.cells.size()); ++k) {
            if (line.cells[static_cast<std::size_t>(k)].x > 0) {
                cell = line.cells[static_cast<std::size_t>(k)];
            }
        }
    }
    const int reel = static_cast<int>(cell.x) - 1;
    if (reel < 0 || reel >= static_cast<int>(_reels.size())) {
        return;
    }
    _tease = true;
    _teaseReel = reel;
    _teaseSymbol = line.symbolID;
    _reels[static_cast<std::size_t>(reel)]->setSpinResult(std::vector<int>{kDecoyIndex});
}

// Second half of a tease, run from performSpinResult's sequence. Clearing _tease lets the next
// presentation pay out, and _secondShow keeps it from taking another auto count.
void UISlotDiamond::jokechange() {
    _tease = false;
    _secondShow = true;
    if (_teaseReel < 0 || _teaseReel >= static_cast<int>(_reels.size())) {
        return;
    }
    UIReel* reel = _reels[static_cast<std::size_t>(_teaseReel)];
    int index = -1;
    if (const SymbolInfoData* symbol = ExternalTable<SymbolInfoData>::getRecordByID(_teaseSymbol)) {
        index = reel->getSymbolSpecIndex(symbol->Image + ".png");
    }
    // The reel's own result stands for the line's symbol where a wild took its place.
    const std::vector<int>& column = _last.columns.size() > static_cast<std::size_t>(_teaseReel)
                                         ? _last.columns[static_cast<std::size_t>(_teaseReel)]
                                         : std::vector<int>();
    if (!column.empty() && reel->isValidSpecIndex(column.front())) {
        index = column.front();
    }
    if (index < 0) {
        return;
    }
    // The result is set before the spin, and the stop is asked for straight away because there is
    // no reply to wait for.
    reel->setSpinResult(std::vector<int>{index});
    reel->spin(0.15f, -1, spinStyle_Infinite_1);
    stopAllReel();
}

// ---------------------------------------------------------------- the result

bool UISlotDiamond::isHitBonus() const {
    // The last test also catches a waiting game that afterSpinReply moved into points.
    return _last.bonus.bonus_gameID > 0 || _last.bonusWild.bonus_gameID > 0 || _last.overall.bonus_gameID > 0 ||
           !_last.bonus.points.empty();
}

// An overall win has its own segment in the fever window, so no big win window is queued beside
// it.
bool UISlotDiamond::isShowBigWin() const { return UILineSlotMachine::isShowBigWin() && _last.overall.overall <= 0; }

void UISlotDiamond::showWin(uint64_t win) {
    setWin(win);
    if (win > 0) {
        UILineSlotMachine::performWinMoney(win);
    }
}

// Adds the spins to the auto count, so auto spins the player still had left carry on afterwards:
// 10 left and 5 won make 15. On a missing row the counts and states stay unchanged, which is why
// the caller asks _fever.isOn() afterwards.
void UISlotDiamond::startFeverGame(int gameId, int spins) {
    if (!_fever.start(gameId, spins, _row, _reels)) {
        engine::log("Diamond: fever game %d has no FeverGame row; shown as a normal result", gameId);
        return;
    }
    setFreeSpinCount(spins);
    setAutoCount(_autoCount + spins);
    setAutoSpinStatus(AUTOSPIN_ON);
    setFreeSpinStatus(FREESPIN_ON);
}

// Fills one window with the segments this result calls for. It reads _fever, so startFeverGame has
// to come first.
void UISlotDiamond::queueFeverWindow(bool start, bool overall) {
    auto* window = dynamic_cast<UISlotDiamondFeverGameStart*>(windowUnit(EUITAG_DIAMOND_FEVER_GAME_START));
    if (window == nullptr) {
        return;
    }
    window->clearSettings();
    if (start) {
        window->_kindTime[DIAMOND_FEVER_START] = 2.0f;
        window->setUIKind(DIAMOND_FEVER_START);
        window->_feverGameId = _fever.gameId();
    }
    if (overall) {
        window->_kindTime[DIAMOND_OVERALL] = 2.0f;
        window->setUIKind(DIAMOND_OVERALL);
        window->_overallId = _last.overall.gamesymbol_id;
        window->_curKind = DIAMOND_OVERALL;
    }
    // Holds for a game just started as well as for one under way, so the number goes up with each
    // presented fever spin.
    if (_fever.isOn()) {
        window->_kindTime[DIAMOND_FEVER_COUNT] = 1.0f;
        window->setUIKind(DIAMOND_FEVER_COUNT);
        window->_feverSpinNumber = ++_feverSpinNumber;
    }
    if (window->_hasSegments) {
        window->openUILater();
    }
}

// Presents one result, in two passes if the spin was teased: the first shows the reel turning and
// holds back money and windows, the second has _tease cleared and does the rest.
void UISlotDiamond::performSpinResult() {
    const bool teased = _tease;
    // A teased spin takes one auto count: its second presentation takes none.
    if (isAutoSpining() && !_secondShow) {
        setAutoCount(_autoCount - 1);
    }
    _secondShow = false;
    bool rose1 = false;
    bool rose2 = false;
    bool rose3 = false;
    // Copied because the callbacks below run later, when _last may hold another reply.
    const int bonusBet = _last.bonus.bonus_bet;
    const SpinResponse_FeverNum feverNums = _last.feverNum;
    chkFeverNumIn(bonusBet, feverNums, rose1, rose2, rose3);
    stopPerformSpinResult();
    const UIController* ui = UIController::getInstance();
    // Compared again further down to learn whether this result queued a window; others may have
    // been waiting already.
    const std::size_t before = ui->getStoredQueue().size();
    const bool autoSpin = isAutoSpining();
    if (isHitJackpot()) {
        queueJackpot(_last.jp.winnings);
    }
    if (!teased) {
        if (isShowBigWin()) {
            queueBigWin(winCoin(), _last.win.win_level, _winText, autoSpin);
        } else {
            showWin(winCoin());
        }
    }
    bool started = false;
    if (!teased && isHitBonus()) {
        const std::vector<Bonus_Point>& points = _last.bonus.points;
        if (points.empty() || points.front().gameID <= 0) {
            engine::log("Diamond: a fever start without a bonus point; shown as a normal result");
        } else {
            startFeverGame(points.front().gameID, points.front().lottery_num);
            started = _fever.isOn();
        }
    }
    if (!teased) {
        queueFeverWindow(started, _last.overall.overall > 0);
    }
    if (!teased && isLevelUp()) {
        queueLevelUp(_last.levelUp.award_money, _last.levelUp.award_fbmoney, _last.levelUp.award_vip_point,
                     isAutoSpining(), _replyBalances);
    }
    if (!isAutoSpining()) {
        stopAutoSpin();
    }
    const bool pending = ui->getStoredQueue().size() > before;
    setSlotButtonStatus(pending ? SLOTBTN_RESULT : SLOTBTN_IDLE);

    std::vector<FiniteTimeAction*> feverSteps;
    // The flags are captured by value, so updating the counters right after the launch does not
    // disturb the icons.
    if (_feverDelay > 0.0f) {
        feverSteps.push_back(CallFunc::create([this, rose1, rose2, rose3, bonusBet, feverNums] {
            MoveFeverNumCG(rose1, rose2, rose3);
            updateFeverNum(bonusBet, feverNums);
        }));
    } else {
        updateFeverNum(bonusBet, feverNums);
    }
    if (pending) {
        feverSteps.push_back(CallFunc::create([] { UIController::getInstance()->openStoredUI(); }));
    }
    // Without a hit there is no sequence to carry feverSteps, so the counters and windows are
    // dealt with here at once, without icons.
    if (!isHit()) {
        if (_feverDelay > 0.0f) {
            updateFeverNum(bonusBet, feverNums);
        }
        if (pending) {
            UIController::getInstance()->openStoredUI();
        }
        return;
    }
    std::vector<FiniteTimeAction*> steps;
    if (_last.overall.overall > 0) {
        steps.push_back(CallFunc::create([this] { repeatAllSymbol(); }));
        steps.push_back(DelayTime::create(kLineAnimTime));
        steps.insert(steps.end(), feverSteps.begin(), feverSteps.end());
    } else {
        const std::vector<SpinResponse_PayLine> lines = _last.payLines;
        if (teased) {
            steps.push_back(CallFunc::create([this] { jokechange(); }));
            // Holds the lines back while the reel turns to its real symbol.
            steps.push_back(DelayTime::create(kTeaseWait));
        }
        steps.push_back(CallFunc::create([this, lines] { onceAllPayLines(lines); }));
        steps.push_back(DelayTime::create(kLineAnimTime));
        // Icons and windows come after the lines have been shown together once and before the
        // single lines take over.
        steps.insert(steps.end(), feverSteps.begin(), feverSteps.end());
        steps.push_back(CallFunc::create([this, lines] { repeatSinglePayLines(lines); }));
    }
    engine::Action* sequence = Sequence::create(steps);
    sequence->setTag(TAG_RESULT);
    _mainNode->runAction(sequence);
}
