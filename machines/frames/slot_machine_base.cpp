/*
 * Runs the part of a slot machine's window that machines share: its table row, the staggered stop
 * of the reels, the expectation backgrounds, the bets and the server's spin reply. readMachineRow
 * has to come first, because findExpectBackgrounds sizes its records by the reel count found there
 * and the chance checks need the symbol ids. takeSpinReply then stores a parsed reply in _last,
 * which the reel callbacks, backgrounds and hit tests work from. A failed reply goes through
 * abandonSpin, which empties _last and brings the machine back to rest. Reels are numbered from 1,
 * so a reel's own vector entry is at reel - 1.
 */
#include "machines/frames/slot_machine_base.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/audio/audio_manager.h"
#include "core/net/error_codes.h"
#include "core/net/request_builders.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/tables/other_records.h"
#include "core/tables/string_table.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/scene/sprite.h"
#include "engine/ui/ui_helper.h"
#include "engine/ui/widget.h"
#include "slot/ui_reel.h"
#include "slot/ui_slot_utils.h"
#include "slot/win_show.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/ui_short_message.h"
#include "ui/framework/widget_helpers.h"
#include "ui/fx/custom_particle_system.h"
#include "ui/fx/custom_sp_anim.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::Sequence;
using engine::ui::Widget;

// Opaque grey for the reels without an expectation background in the final result.
const engine::Color4B UISlotMachineBase::PAYLINEBG_DARKCOLOR(100, 100, 100, 255);
// White at alpha 80 of 255, about 31 percent, for the reels that do have one.
const engine::Color4B UISlotMachineBase::PAYLINEBG_DARKCOLOR_WITHEXPECTBG(255, 255, 255, 80);

namespace {

const engine::Color4B kWhite(255, 255, 255, 255);

// The pattern is used as a printf format, so it must hold exactly one int conversion: "bg_%d" with
// 3 gives "bg_3". A result longer than 63 characters is cut.
std::string numbered(const std::string& pattern, int n) {
    char name[64];
    std::snprintf(name, sizeof(name), pattern.c_str(), n);
    return name;
}

// A cell's x is its reel number, counted from 1 as the callers count.
bool onReel(const std::vector<engine::Vec2>& cells, int reel) {
    for (const engine::Vec2& cell : cells) {
        if (static_cast<int>(cell.x) == reel) {
            return true;
        }
    }
    return false;
}

}  // namespace

UISlotMachineBase::UISlotMachineBase() {
    _layerKind = UILAYER_SLOT_MACHINE;
    _enterActionType = UIENTER_FADE;
    _exitActionType = UIEXIT_FADE;
    _last.clear();
}

UISlotMachineBase::~UISlotMachineBase() = default;

// Only keeps the id; the tables are not read until readMachineRow.
bool UISlotMachineBase::init(int machineId) {
    _machineId = machineId;
    return true;
}

// ---------------------------------------------------------------- the machine's row

const SlotMachineData* UISlotMachineBase::machineRow() const {
    return ExternalTable<SlotMachineData>::getRecordByID(_machineId);
}

// Copies the row and derives from it the line limits, bet list, special symbols and reel sizes.
// The id ranges in the row include both ends.
void UISlotMachineBase::readMachineRow() {
    const SlotMachineData* row = machineRow();
    // Without a row for this id a default one stands in, so the code below needs no null checks.
    _row = row != nullptr ? *row : SlotMachineData();
    _firstPayLineId = _row.PayLineIDStart;
    _lastPayLineId = _row.PayLineIDEnd;
    _maxLines = std::max(1, _row.PayLineIDEnd - _row.PayLineIDStart + 1);
    // With AllLines set the minimum equals the maximum, so the line count cannot be lowered.
    _minLines = _row.AllLines == 1 ? _maxLines : 1;
    _fixedBet = _row.FixedBetIDStart > 0;

    _betList.clear();
    if (_fixedBet) {
        for (int id = _row.FixedBetIDStart; id <= _row.FixedBetIDEnd; ++id) {
            if (const FixedBetData* bet = ExternalTable<FixedBetData>::getRecordByID(id)) {
                _betList.push_back(bet->Bet);
            }
        }
    } else {
        _betList = Player::getInstance()->getBetLevel();
    }
    // The surplus goes from the front, so the last kMaxBets entries stay: with a limit of 10, a
    // list of 12 loses its first two.
    while (_betList.size() > static_cast<std::size_t>(kMaxBets)) {
        _betList.erase(_betList.begin());
    }

    // When several symbols share a special type, the one with the highest id is kept.
    for (int id = _row.SymbolIDStart; id <= _row.SymbolIDEnd; ++id) {
        const SymbolInfoData* symbol = ExternalTable<SymbolInfoData>::getRecordByID(id);
        if (symbol == nullptr) {
            continue;
        }
        if (symbol->Type == SymbolInfoData::Scatter) {
            _scatterId = id;
        } else if (symbol->Type == SymbolInfoData::Bonus) {
            _bonusId = id;
        } else if (symbol->Type == SymbolInfoData::Wild) {
            _wildId = id;
        }
    }
    // 0 when the machine has no such symbol; chanceOnReel stops on the missing id before it would
    // use this.
    _scatterMinCombo = _scatterId > 0 ? UISlotUtils::getMinHitCombo(_machineId, _scatterId) : 0;
    _bonusMinCombo = _bonusId > 0 ? UISlotUtils::getMinHitCombo(_machineId, _bonusId) : 0;

    _reelCount = std::max(0, _row.ReelIDEnd - _row.ReelIDStart + 1);
    _reelRows.clear();
    for (int id = _row.ReelIDStart; id <= _row.ReelIDEnd; ++id) {
        const ReelData* reel = ExternalTable<ReelData>::getRecordByID(id);
        // A missing reel still gets an entry, with 0 rows, so that positions in _reelRows keep
        // matching the reels.
        _reelRows.push_back(reel != nullptr ? reel->RowCount : 0);
    }
}

// ---------------------------------------------------------------- reels

bool UISlotMachineBase::isScrolling() const {
    for (UIReelBase* reel : _baseReels) {
        if (reel->isScrolling()) {
            return true;
        }
    }
    return false;
}

// An unlimited run counts as auto play even when no counted spins are left.
bool UISlotMachineBase::isAutoSpining() const { return _unlimitedAuto || _autoCount > 0; }

// Asks whether the symbol can still hit as of this reel. count is zeroed first, so a machine
// without the symbol answers false and 0.
bool UISlotMachineBase::chanceOnReel(int reel, bool scatter, int& count) const {
    count = 0;
    const int symbol = scatter ? _scatterId : _bonusId;
    if (symbol <= 0) {
        return false;
    }
    return UISlotUtils::haveChanceHitSpecialSymbolOnSingleReelStop(
        _machineId, _last.columns, symbol, scatter ? _scatterMinCombo : _bonusMinCombo,
        scatter ? SymbolInfoData::Scatter : SymbolInfoData::Bonus, reel, count);
}

// Called when reel r has come to rest; it schedules the stop of the reel after it, so the reels
// stop one by one. As r counts from 1 and the vector from 0, _baseReels[r] is already the next
// reel: r = 2 gives the third. After the last reel there is no next one and the call returns.
void UISlotMachineBase::onEnterEndCB(int r) {
    const int columns = static_cast<int>(_last.columns.size());
    if (r < 1 || r > columns || !isOpen() || r >= static_cast<int>(_baseReels.size())) {
        return;
    }
    UIReelBase* next = _baseReels[static_cast<std::size_t>(r)];
    // Only a reel still spinning freely gets a stop; one in another state is left as it is.
    if (next->spinState != UIReelBase::Endless && next->spinState != UIReelBase::Expect) {
        return;
    }
    int scatterCount = 0;
    int bonusCount = 0;
    const bool scatterChance = chanceOnReel(r, true, scatterCount);
    const bool bonusChance = anticipatesBonus() && chanceOnReel(r, false, bonusCount);
    // The next reel is drawn out when one more symbol would complete the smallest combination:
    // with a minimum of 3, a count of 2 is enough.
    const bool anticipate = (scatterChance && scatterCount >= _scatterMinCombo - 1) ||
                            (bonusChance && bonusCount >= _bonusMinCombo - 1);
    engine::Action* stop = nullptr;
    if (anticipate) {
        // The long stop: one more round, then the expectation spin for EXPECT_WAIT_TIME, and only
        // then the real stop.
        stop = Sequence::create(DelayTime::create(UIReel::st4_secPerRound),
                                CallFunc::create([next] { next->beginInfiniteExpect(); }),
                                DelayTime::create(EXPECT_WAIT_TIME),
                                CallFunc::create([next] { next->stopInfinite(); }));
    } else {
        stop = Sequence::create(DelayTime::create(nextReelDelay()),
                                CallFunc::create([next] { next->stopInfinite(); }));
    }
    // The tag lets the pending stop be found on the reel and cancelled before it fires.
    stop->setTag(kReelStopActionTag);
    next->runAction(stop);
}

// Plays the anticipation sound at most once per reel and spin; clearLastResult rearms it. The
// audio manager is called directly, not through playEffect, because the returned value is kept in
// _anticipationSound.
void UISlotMachineBase::onEnterMiddleExpectCB(int r) {
    if (r < 1 || r > static_cast<int>(_last.columns.size()) || !isOpen() ||
        r > static_cast<int>(_anticipationSoundPlayed.size())) {
        return;
    }
    if (!_anticipationSoundPlayed[static_cast<std::size_t>(r - 1)]) {
        _anticipationSoundPlayed[static_cast<std::size_t>(r - 1)] = true;
        _anticipationSound = AudioManager::getInstance()->playEffectWithFileID(kAnticipationEffect);
    }
}

// Forgets the last reply and rearms the once-per-reel sounds of both kinds.
void UISlotMachineBase::clearLastResult() {
    std::fill(_expectSoundPlayed.begin(), _expectSoundPlayed.end(), false);
    std::fill(_anticipationSoundPlayed.begin(), _anticipationSoundPlayed.end(), false);
    _last.clear();
}

void UISlotMachineBase::colorAllSymbol(const engine::Color4B& color) {
    for (UIReelBase* reel : _baseReels) {
        reel->colorAllSymbol(color);
    }
}

// ---------------------------------------------------------------- the result

bool UISlotMachineBase::isHitBonus() const {
    // A bonus game can be announced in three places of the reply; an id above 0 in one of them is
    // enough.
    return _last.bonus.bonus_gameID > 0 || _last.bonusWild.bonus_gameID > 0 || _last.overall.bonus_gameID > 0;
}

// A win can come without a pay line, from the overall prize or the jackpot.
bool UISlotMachineBase::isHit() const {
    return !_last.payLines.empty() || _last.overall.overall > 0 || isHitJackpot();
}

// The big win show gives way to a jackpot, bonus or scatter hit in the same spin.
bool UISlotMachineBase::isShowBigWin() const {
    return isHitBigWin() && !isHitJackpot() && !isHitBonus() && !isHitScatter();
}

uint64_t UISlotMachineBase::winCoin() const {
    // kSpinUnset64 marks a field the reply did not fill; passed on as a number it would look like
    // an enormous win.
    return _last.win.win_coin == kSpinUnset64 ? 0 : _last.win.win_coin;
}

// ---------------------------------------------------------------- expectation backgrounds

void UISlotMachineBase::findExpectBackgrounds(Widget* parent, const ExpectImageNames& names) {
    auto seek = [parent](const std::string& name) {
        return parent != nullptr ? engine::ui::Helper::seekWidgetByName(parent, name.c_str()) : nullptr;
    };
    _expect.assign(static_cast<std::size_t>(_reelCount), ExpectRecord());
    for (int reel = 1; reel <= _reelCount; ++reel) {
        ExpectRecord& record = _expect[static_cast<std::size_t>(reel - 1)];
        record.scatter = seek(numbered(names.scatter, reel));
        record.bonus = seek(numbered(names.bonus, reel));
        record.hybrid = seek(numbered(names.hybrid, reel));
    }
    _expectSoundPlayed.assign(static_cast<std::size_t>(_reelCount), false);
    _anticipationSoundPlayed.assign(static_cast<std::size_t>(_reelCount), false);
}

int UISlotMachineBase::getExpectKind(int reel) const {
    return reel >= 1 && reel <= static_cast<int>(_expect.size())
               ? _expect[static_cast<std::size_t>(reel - 1)].kind
               : 0;
}

// Refreshes the backgrounds while reels are still coming to rest, from what the stopped ones
// allow. Nothing changes once the button is in the stopping state.
void UISlotMachineBase::refineAllReelExpectBGByChance(int reel) {
    if (_slotButtonStatus == SLOTBTN_STOPPING) {
        return;
    }
    int count = 0;
    const bool scatter = chanceOnReel(reel, true, count);
    const bool bonus = anticipatesBonus() && chanceOnReel(reel, false, count);
    refineGivenReelExpectBGByHit(scatter, bonus, reel, false);
}

// Sets the background of every reel the reply covers: reels 1 to count are checked for the
// symbols, those beyond it get none. In the final pass the winning cells decide and the symbols
// are tinted as well; before that, the mere presence of a symbol in the column is enough.
void UISlotMachineBase::refineGivenReelExpectBGByHit(bool scatterOn, bool bonusOn, int count, bool final) {
    const int columns = static_cast<int>(_last.columns.size());
    if (count < 1 || count > columns) {
        return;
    }
    const int firstSymbol = _row.SymbolIDStart;
    for (int k = 1; k <= static_cast<int>(_baseReels.size()) && k <= columns; ++k) {
        int kind = EXPECT_NONE;
        if ((scatterOn || bonusOn) && k <= count) {
            bool scatterHere = false;
            bool bonusHere = false;
            if (final) {
                scatterHere = onReel(_last.freeSpin.cells, k);
                bonusHere = onReel(_last.bonus.cells, k) || onReel(_last.bonusWild.cells, k);
            } else {
                for (int index : _last.columns[static_cast<std::size_t>(k - 1)]) {
                    // Columns hold positions counted from the machine's first symbol, not table
                    // ids: with SymbolIDStart 101, entry 9 is symbol 110.
                    scatterHere = scatterHere || index + firstSymbol == _scatterId;
                    bonusHere = bonusHere || index + firstSymbol == _bonusId;
                }
            }
            // A reel with both symbols gets the sum, which performExpectBG compares with
            // EXPECT_HYBRID, so the enum values have to add up to it.
            kind =
                (scatterHere && scatterOn ? EXPECT_SCATTER : 0) + (bonusHere && bonusOn ? EXPECT_BONUS : 0);
        }
        performExpectBG(k, kind);
        if (final) {
            _baseReels[static_cast<std::size_t>(k - 1)]->colorAllSymbol(
                kind == EXPECT_NONE ? PAYLINEBG_DARKCOLOR : PAYLINEBG_DARKCOLOR_WITHEXPECTBG);
        }
    }
}

void UISlotMachineBase::performExpectBG(int reel, int kind) {
    if (reel < 1 || reel > static_cast<int>(_expect.size())) {
        return;
    }
    ExpectRecord& record = _expect[static_cast<std::size_t>(reel - 1)];
    record.kind = kind;
    // Hidden first, then shown: a machine may show one picture for several types.
    Widget* shown = kind == EXPECT_SCATTER ? record.scatter
                    : kind == EXPECT_BONUS ? record.bonus
                    : kind == EXPECT_HYBRID ? record.hybrid
                                            : nullptr;
    for (Widget* picture : {record.scatter, record.bonus, record.hybrid}) {
        // A picture shared by several kinds must not be hidden through its other entry once it is
        // the chosen one.
        if (picture != shown) {
            widgets::show(picture, false);
        }
    }
    widgets::show(shown, true);
    if (kind == EXPECT_NONE) {
        stopExpectParticles(reel);
        return;
    }
    // Backgrounds are refreshed several times in a spin, but the sound plays only the first time;
    // the flag lasts until clearLastResult.
    if (!_expectSoundPlayed[static_cast<std::size_t>(reel - 1)]) {
        _expectSoundPlayed[static_cast<std::size_t>(reel - 1)] = true;
        playEffect(kExpectBackgroundEffect);
    }
    performExpectParticles(reel, kind);
}

// Removes the backgrounds and gives the symbols back their plain colour. The sound flags are left
// alone, so calling this mid-spin does not make the sounds play again.
void UISlotMachineBase::stopPerformExpectBG() {
    for (int reel = 1; reel <= static_cast<int>(_expect.size()); ++reel) {
        ExpectRecord& record = _expect[static_cast<std::size_t>(reel - 1)];
        record.kind = EXPECT_NONE;
        widgets::show(record.scatter, false);
        widgets::show(record.bonus, false);
        widgets::show(record.hybrid, false);
        stopExpectParticles(reel);
    }
    colorAllSymbol(kWhite);
}

// ---------------------------------------------------------------- bets

int UISlotMachineBase::getCurBet() const {
    // An index outside the list, as with an empty one, gives a bet of 0.
    return _curBetIndex >= 0 && _curBetIndex < static_cast<int>(_betList.size())
               ? _betList[static_cast<std::size_t>(_curBetIndex)]
               : 0;
}

// A value not in the list falls back to the first bet, so a result of 0 does not prove that the
// value was found.
int UISlotMachineBase::getBetIndexByBetValue(int value) const {
    for (std::size_t i = 0; i < _betList.size(); ++i) {
        if (_betList[i] == value) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

bool UISlotMachineBase::isBetUsable(int bet) const {
    return _fixedBet ? UISlotUtils::isFixedBetUsable(_machineId, bet)
                     : Player::getInstance()->isBetUsable(bet);
}

// Walks the whole list instead of stopping at the first locked bet: usable, locked, usable gives
// 2. With no usable bet the answer is 0, the same as when only the first is usable.
int UISlotMachineBase::maxUsableBetIndex() const {
    int index = 0;
    for (std::size_t i = 0; i < _betList.size(); ++i) {
        if (isBetUsable(_betList[i])) {
            index = static_cast<int>(i);
        }
    }
    return index;
}

// The unlock level comes from the machine's own fixed bets or from the general bet levels,
// matching the choice in isBetUsable.
void UISlotMachineBase::showLockedBetToast(int bet) const {
    if (auto* toast =
            dynamic_cast<UIShortMessage*>(UIController::getInstance()->getController(EUITAG_SHORT_MESSAGE))) {
        const int level = _fixedBet ? UISlotUtils::getFixedBetUnlockLevel(_machineId, bet)
                                    : UISlotUtils::getBetUnlockLevel(bet);
        toast->clearMessage();
        toast->pushMessage(composeStringData(safeGetStringData(kLockedBetString), std::to_string(level)));
    }
}

// Negative inputs count as 0, because cast to unsigned they would become huge. A bet of 3,000,000
// on 1,000 lines is 3,000,000,000, more than a signed 32-bit int can hold.
uint64_t UISlotMachineBase::totalBet64(int64_t bet, int64_t lines) {
    return static_cast<uint64_t>(std::max<int64_t>(0, bet)) * static_cast<uint64_t>(std::max<int64_t>(0, lines));
}

// Holds when the player has set a win limit, no free spins are running and the win reaches that
// multiple of the bet: a total bet of 1,000 with 10 times stops at 10,000.
bool UISlotMachineBase::winStopsAuto(uint64_t totalBet) const {
    const Player* player = Player::getInstance();
    // In 64 bits: a 32-bit product overflows for big bets.
    return player->_stopWinTimes && _freeSpinStatus == FREESPIN_OFF &&
           winCoin() >= totalBet * static_cast<uint64_t>(std::max(0, player->_winTimes));
}

// ---------------------------------------------------------------- the spin reply

bool UISlotMachineBase::takeSpinReply(const std::string& command, const std::string& body) {
    const int tag = std::atoi(command.c_str());
    bool spinReply = isSpinReplyTag(tag);
#ifdef CASINO_DEVELOPER_TOOLS
    if (tag == 20) {
        spinReply = true;
        // An assigned result can arrive with the reels at rest, so they are set spinning first to
        // have something to stop.
        if (!isScrolling()) {
            startAssignedSpin();
        }
    }
#endif
    if (!spinReply) {
        return false;
    }
    SpinResult result;
    if (!UISlotUtils::parseResponse(_machineId, body, result)) {
        abandonSpin(result.errorCode);
        return false;
    }
    // Needed for the sound flags, since _last itself is replaced right after.
    clearLastResult();
    _last = std::move(result);
    Player* player = Player::getInstance();
    _replyBalances = player->getCoinBalanceCount();
    // Here and below, a negative number or kSpinUnset64 means the reply left the field out, and
    // the player's current value stays.
    if (_last.profile.level >= 0) {
        player->setLevel(static_cast<uint16_t>(_last.profile.level));
    }
    if (_last.profile.exp != kSpinUnset64) {
        player->setExp(_last.profile.exp);
    }
    if (_last.profile.vip_level >= 0) {
        player->setVipLv(static_cast<uint16_t>(_last.profile.vip_level));
    }
    if (_last.profile.vip_point >= 0) {
        player->setVipPoint(static_cast<uint32_t>(_last.profile.vip_point));
    }
    if (_last.jp.winnings >= 0) {
        // This is a copy: the jackpot is changed in it and the whole record written back, which
        // keeps its other fields.
        SlotMachineInfo info = player->getSlotMachineInfo(_machineId);
        info.jackpot = static_cast<uint64_t>(_last.jp.winnings);
        player->setSlotMachineInfo(_machineId, info);
    }
    return true;
}

// Ends a spin that got no usable result: auto play stops, the reels or the button come to rest and
// the player's data is requested again.
void UISlotMachineBase::abandonSpin(int errorCode) {
    // Codes 1 and -1 skip the error handler; the clean-up below still runs for them.
    if (errorCode != 1 && errorCode != -1) {
        handleERR_CODE(errorCode);
    }
    clearLastResult();
    stopAutoSpin();
    // Moving reels have to be halted first; with none moving, the button can go idle at once.
    if (isScrolling()) {
        performStopSuddendly();
    } else {
        setSlotButtonStatus(SLOTBTN_IDLE);
    }
    RequestSyncPlayerData();
}

// Counts one second per call while a reply is awaited. With a limit of 10 the toast comes on the
// 11th call, and the count restarts, so it repeats during a long wait.
void UISlotMachineBase::tickWaitToast() {
    if (_slotButtonStatus == SLOTBTN_WAIT_REPLY) {
        if (++_waitSeconds > kWaitToastSeconds) {
            if (auto* toast = dynamic_cast<UIShortMessage*>(
                    UIController::getInstance()->getController(EUITAG_SHORT_MESSAGE))) {
                toast->pushMessage(safeGetStringData(kWaitToastString));
            }
            _waitSeconds = 0;
        }
    } else {
        _waitSeconds = 0;
    }
}

// ---------------------------------------------------------------- helpers

UIBasicUnit* UISlotMachineBase::windowUnit(EUITAG tag) {
    if (tag == EUITAG_DUMMY) {
        return nullptr;
    }
    UIController* ui = UIController::getInstance();
    UIBasicUnit* unit = ui->getController(tag);
    return unit == ui->getPlaceholder() ? nullptr : unit;
}

// Id 0 means no sound, and a machine that is not open stays silent.
void UISlotMachineBase::playEffect(int id) {
    if (id != 0 && isOpen()) {
        AudioManager::getInstance()->playEffectWithFileID(id);
    }
}

// Builds a separate node showing the symbol, animated if it has a skeleton. If the animation
// cannot be created, the still picture is used instead, and the result is null when that fails
// too. The node has no parent yet; adding it is up to the caller.
engine::Node* UISlotMachineBase::makeSymbolCopy(const SymbolSpec& spec, float winSeconds) {
    if (!spec.skeletonFile.empty()) {
        if (CustomSpAnim* anim = CustomSpAnim::createWithFile(spec.skeletonFile, spec.maskSkeletonFile)) {
            // A positive time fits the win animation to that length; otherwise it plays at its own
            // pace.
            if (winSeconds > 0.0f) {
                anim->playAnimationRoundInTime("win", winSeconds);
            } else {
                anim->playAnimation("win", true);
            }
            return anim;
        }
    }
    // The name is either an image file or a frame in a loaded sprite sheet, depending on the file
    // type.
    engine::Sprite* sprite = spec.fileType == SymbolFile_Image
                                 ? engine::Sprite::create(spec.name)
                                 : engine::Sprite::createWithSpriteFrameName(spec.name);
    if (sprite != nullptr) {
        // The lower left corner becomes the origin, so the copy is placed by its corner, not its
        // centre.
        sprite->setAnchorPoint(engine::Vec2(0, 0));
    }
    return sprite;
}

// The shower is attached to the holder but stopped, so the caller has to start it when coins
// should fall. Null comes back without a holder or when the particles cannot be created.
CustomParticleSystemGroup* UISlotMachineBase::makeCoinShower(engine::Node* holder) {
    if (holder == nullptr) {
        return nullptr;
    }
    CustomParticleSystemGroup* coins =
        CustomParticleSystemGroup::create("normalHit.plist", winshow::coinTextures(), 1);
    if (coins != nullptr) {
        coins->setSpeed(5, 2);
        coins->setFrameVariance(12);
        coins->stopSystem();
        holder->addChild(coins);
    }
    return coins;
}
