/*
 * Runs a pick-an-object bonus game in three panels: start, game and result. initData resets
 * everything and builds the prize deck and the objects from a table row, then setStep moves the
 * game from start through picking and result to closing. A touch or the auto-play tick ends up in
 * sendPokeRequest, which allows one request at a time; the reply supplies the gift, the running
 * total and the coins. The prizes come from the server, and the local deck only tracks what is
 * left to show. The coins of the last reply reach the player when the result is collected, not at
 * the pick.
 */
#include "machines/frames/pick_bonus_game.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/audio/audio_manager.h"
#include "core/net/request_builders.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/tables/slot_records.h"
#include "core/tables/string_table.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/widget.h"
#include "machines/frames/line_slot_machine.h"
#include "machines/frames/touch_slot_machine.h"
#include "slot/ui_slot_utils.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/ui_short_message.h"
#include "ui/framework/widget_helpers.h"
#include "ui/fx/custom_actions.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::FadeIn;
using engine::Sequence;
using engine::Vec2;
using engine::ui::TextBMFont;
using engine::ui::Widget;
using widgets::seek;

namespace {

constexpr int kPickTag = 34;

// Layouts use either label type for the same role, so both are tried. A null widget or one of
// another type is silently ignored, which lets callers pass the result of a failed search.
void setText(Widget* widget, const std::string& text) {
    if (auto* bmf = dynamic_cast<TextBMFont*>(widget)) {
        bmf->setString(text);
    } else if (auto* plain = dynamic_cast<engine::ui::Text*>(widget)) {
        plain->setString(text);
    }
}

void onRelease(Widget* button, std::function<void()> action) {
    if (button != nullptr) {
        widgets::onRelease(button, button->getClickSoundID(), std::move(action));
    }
}

// The machine that opened the game answers, a VIP room's included.
bool openMachineInFreeSpins() {
    // The two machine families are asked through separate casts. With no machine open both casts
    // give null and the answer is false.
    UIBasicUnit* machine = UIController::getInstance()->getCurrentSlotMachine();
    if (auto* line = dynamic_cast<UILineSlotMachine*>(machine)) {
        return line->getFreeSpinCount() > 0;
    }
    if (auto* touch = dynamic_cast<UITouchSlotMachine*>(machine)) {
        return touch->getFreeSpinCount() > 0;
    }
    return false;
}

}  // namespace

UIPickBonusGame::UIPickBonusGame(const PickGameLook& look) : _look(look) { _layerKind = UILAYER_BONUS_GAME; }

UIPickBonusGame::~UIPickBonusGame() = default;

// Auto play is set here only; openUI leaves it as it was.
void UIPickBonusGame::setGameInfo(int gameId, int bet, bool autoPlayOn) {
    pokeGameId = gameId;
    pokeBet = bet;
    autoPlay = autoPlayOn;
}

// The values are stored before the base class opens the window, so whatever the opening runs
// already sees them. A `picks` of 0 means the table row's own count.
bool UIPickBonusGame::openUI(int gameId, int bet, int picks) {
    pokeGameId = gameId;
    pokeBet = bet;
    picksGiven = picks;
    return UIBasicUnit::openUI();
}

// An index out of range counts as not picked, so callers that need a real object must check the
// range themselves, as sendPokeRequest does.
bool UIPickBonusGame::isPicked(int index) const {
    return index >= 0 && index < static_cast<int>(picked.size()) && picked[static_cast<std::size_t>(index)];
}

// ---------------------------------------------------------------- rules

std::vector<int> UIPickBonusGame::shuffle(int n) {
    // The list holds the numbers 1 to n, not 0 to n - 1; zero or a negative n gives an empty list.
    std::vector<int> order(static_cast<std::size_t>(std::max(0, n)));
    for (int i = 0; i < n; ++i) {
        order[static_cast<std::size_t>(i)] = i + 1;
    }
    for (int k = n - 1; k >= 1; --k) {
        const int other = 1 + static_cast<int>(engine::random::generator()() % static_cast<unsigned>(k));
        std::swap(order[static_cast<std::size_t>(k)], order[static_cast<std::size_t>(other)]);
    }
    return order;
}

std::vector<int> UIPickBonusGame::prizeList(int gameId) {
    std::vector<int> prizes;
    const PokeGameData* row = ExternalTable<PokeGameData>::getRecordByID(gameId);
    if (row == nullptr) {
        return prizes;
    }
    const std::pair<int, int> pairs[] = {{row->Prize1, row->Count1},
                                         {row->Prize2, row->Count2},
                                         {row->Prize3, row->Count3},
                                         {row->Prize4, row->Count4},
                                         {row->Prize5, row->Count5}};
    // Each prize is repeated by its count: 100 with count 3 and 250 with count 2 give {100, 100,
    // 100, 250, 250}. A count of zero or below adds nothing.
    for (const auto& [prize, count] : pairs) {
        for (int i = 0; i < count; ++i) {
            prizes.push_back(prize);
        }
    }
    return prizes;
}

// Removes a single copy, so equal prizes stay in the deck. A prize that is not there costs the
// last entry instead, which keeps the deck shrinking by one per reply: {100, 100, 250} without 100
// is {100, 250}, and without 500 it is {100, 100}.
void UIPickBonusGame::erasePokeScore(std::vector<int>& prizes, int prize) {
    if (prizes.empty()) {
        return;
    }
    auto match = std::find(prizes.begin(), prizes.end(), prize);
    prizes.erase(match != prizes.end() ? match : prizes.end() - 1);
}

// Hands out the prizes still in the deck from the back. Since each reply has erased its gift,
// these are the ones not won. On an empty deck `prize` keeps its old value, so the caller must
// look at the return value.
bool UIPickBonusGame::takeLastPrize(int& prize) {
    if (deck.empty()) {
        return false;
    }
    prize = deck.back();
    deck.pop_back();
    return true;
}

// ---------------------------------------------------------------- layout

bool UIPickBonusGame::createUI() {
    // Two kinds of layout are supported: one file holding all three panels as named pages, or a
    // file per panel. After this branch the rest of the class sees no difference.
    if (_look.pages[0] != nullptr) {
        Widget* layout = loadLayoutUnderMainNode(_look.gameLayout);
        _startPanel = seek(layout, _look.pages[0]);
        _gamePanel = seek(layout, _look.pages[1]);
        _resultPanel = seek(layout, _look.pages[2]);
    } else {
        _startPanel = loadLayoutUnderMainNode(_look.startLayout);
        _gamePanel = loadLayoutUnderMainNode(_look.gameLayout);
        _resultPanel = loadLayoutUnderMainNode(_look.resultLayout);
    }
    if (_startPanel == nullptr || _gamePanel == nullptr || _resultPanel == nullptr) {
        return false;
    }
    // Only the panel in front takes touches. The hidden ones are switched off here and switched on
    // again when their fade-in has ended.
    _startPanel->setVisible(true);
    _startPanel->setTouchEnabled(true);
    onRelease(seek(_startPanel, _look.buttonName), [this] { touchStartGame(); });
    _resultPanel->setVisible(false);
    _resultPanel->setTouchEnabled(false);
    onRelease(seek(_resultPanel, _look.buttonName), [this] { touchBackToGame(); });
    // The result texts may sit in a group of their own; without a group name they are searched in
    // the whole panel.
    Widget* text = _look.resultTexts != nullptr ? seek(_resultPanel, _look.resultTexts) : _resultPanel;
    setText(seek(text, "content"), safeGetStringData(_look.resultText));
    _resultValue = seek(text, _look.resultValueName);
    _resultSum = seek(text, _look.resultSumName);
    // Runs last, when the panels and result labels are already set.
    onLayoutsLoaded();
    return true;
}

// The widgets go with the main node: nothing of them may be used after.
void UIPickBonusGame::destroyUI() {
    // Called before the pointers are cleared, so the hook still finds them set.
    onLayoutsDropped();
    picked.clear();
    _startPanel = _gamePanel = _resultPanel = _particles = nullptr;
    _picksLeftLabel = _totalLabel = nullptr;
    _resultValue = _resultSum = nullptr;
}

// ---------------------------------------------------------------- opening and closing

void UIPickBonusGame::notifyOpenUI() {
    if (const SlotMachineData* row = ExternalTable<SlotMachineData>::getRecordByID(_look.machineId)) {
        AudioManager::getInstance()->playBGMusic(row->FeatureMusicID, true);
    }
}

void UIPickBonusGame::notifyCloseUI() {
    // While free spins remain the music is left alone; the machine's normal music returns only
    // outside them.
    if (openMachineInFreeSpins()) {
        return;
    }
    if (const SlotMachineData* row = ExternalTable<SlotMachineData>::getRecordByID(_look.machineId)) {
        AudioManager::getInstance()->playBGMusic(row->MusicID, true);
    }
}

void UIPickBonusGame::initData() {
    // A reveal or a step change still waiting on the main node would otherwise fire in the middle
    // of the new game.
    _mainNode->stopAllActions();
    // Set directly, because setStep would ignore a repeated step and has no panel work for the
    // start.
    pokeStep = POKE_STEP_START;
    picksLeft = 0;
    previousTotal = total = 0;
    // Until a reply arrives no coins are known, so a game that ends without a pick leaves the
    // player's coins as they are.
    coinsFromServer = false;
    autoTicks = 0;
    waitingReply = false;
    revealing = false;
    pickedIndex = -1;
    // A previous game may have been closed halfway through a fade, so actions are stopped and
    // opacity and visibility are put back by hand.
    for (Widget* panel : {_startPanel, _gamePanel, _resultPanel}) {
        panel->stopAllActions();
    }
    _startPanel->setVisible(true);
    _startPanel->setOpacity(255);
    _startPanel->setTouchEnabled(true);
    _gamePanel->setOpacity(255);
    _gamePanel->setVisible(false);
    _gamePanel->setTouchEnabled(false);
    _resultPanel->setOpacity(255);
    _resultPanel->setVisible(false);
    _resultPanel->setTouchEnabled(false);
    setText(_resultValue, "0");
    setText(_resultSum, "0 * 0 = 0");
    if (_particles != nullptr) {
        _particles->removeAllChildren();
    }
    if (_totalLabel != nullptr) {
        _totalLabel->stopAllActions();
        _totalLabel->setString("0");
    }
    resetAllObject();
    // Stays empty on the early returns below; setStep reads that as nothing to pick and goes from
    // start straight to the result.
    picked.clear();

    const PokeGameData* row = ExternalTable<PokeGameData>::getRecordByID(pokeGameId);
    if (row == nullptr) {
        picksGiven = 0;
        deck.clear();
        if (_picksLeftLabel != nullptr) {
            _picksLeftLabel->setString("0");
        }
        if (_look.closeWithoutRow) {
            engine::log("%s: no PokeGame row %d, the game closes", _look.logName, pokeGameId);
            // After the opening has finished, so the controller's bookkeeping of it stays whole.
            _mainNode->runAction(CallFunc::create([this] { closeUI(); }));
        } else {
            // Nothing to pick: starting goes straight to the result.
            engine::log("%s: no PokeGame row %d", _look.logName, pokeGameId);
        }
        return;
    }
    // The count handed to openUI wins over the row's, and is used once: it is cleared right after,
    // so the next game falls back to the table unless it is given again.
    picksLeft = picksGiven != 0 ? picksGiven : row->PickCount;
    picksGiven = 0;
    if (_picksLeftLabel != nullptr) {
        _picksLeftLabel->stopAllActions();
        _picksLeftLabel->setString(std::to_string(picksLeft));
    }

    deck = prizeList(pokeGameId);
    const int count = static_cast<int>(deck.size());
    // More prizes than the layout has objects stops the setup only for games that supply an error
    // text.
    if (_look.countErrorLog != nullptr && count > _look.maxObjects) {
        engine::log("%s", _look.countErrorLog);
        return;
    }
    // With `shuffleAll` the order is drawn over every object place and then cut to the prize
    // count: 8 prizes on 12 places keep the first 8 of 12 shuffled numbers. Otherwise just 1 to 8
    // are shuffled.
    std::vector<int> order = shuffle(_look.shuffleAll ? _look.maxObjects : count);
    order.resize(static_cast<std::size_t>(std::min(count, static_cast<int>(order.size()))));
    // Sized by what the game reports as laid out, not by the number of prizes, so each flag
    // belongs to a real object.
    picked.assign(static_cast<std::size_t>(std::max(0, layOutObjects(order))), false);
    onGameLaidOut();
}

// ---------------------------------------------------------------- steps

void UIPickBonusGame::setStep(int step) {
    // Makes repeated requests for the same step harmless, for example the delayed one from
    // pokeDone when auto play has already opened the result.
    if (step == pokeStep) {
        return;
    }
    switch (step) {
        case POKE_STEP_GAME:
            // Nothing left to pick, or nothing in play to pick from.
            if (picksLeft == 0 || picked.empty()) {
                setStep(POKE_STEP_RESULT);
                return;
            }
            pokeStep = POKE_STEP_GAME;
            _gamePanel->stopAllActions();
            _gamePanel->setVisible(true);
            _gamePanel->setOpacity(0);
            // Touches come on only after the fade, and the start panel stays visible beneath for
            // the same second, so there is no empty moment between them.
            _gamePanel->runAction(Sequence::create(
                FadeIn::create(1.0f), CallFunc::create([this] { _gamePanel->setTouchEnabled(true); })));
            _startPanel->runAction(Sequence::create(DelayTime::create(1.0f), engine::Hide::create()));
            onGameStarted();
            break;
        case POKE_STEP_RESULT: {
            pokeStep = POKE_STEP_RESULT;
            // In 64 bits: a large total times the bet does not fit 32.
            const int bet = std::max(0, pokeBet);
            const unsigned long long sum = static_cast<unsigned long long>(total);
            const unsigned long long product = sum * static_cast<unsigned long long>(bet);
            char calculation[96];
            std::snprintf(calculation, sizeof(calculation), "%llu * %d = %llu", sum, bet, product);
            // A total of 250 at bet 20 shows 5000, with "250 * 20 = 5000" as the calculation. A
            // negative bet counts as 0.
            setText(_resultValue, std::to_string(product));
            setText(_resultSum, calculation);
            _resultPanel->stopAllActions();
            _resultPanel->setVisible(true);
            _resultPanel->setOpacity(0);
            std::vector<engine::FiniteTimeAction*> steps = {
                DelayTime::create(0.7f), FadeIn::create(1.0f),
                CallFunc::create([this] { _resultPanel->setTouchEnabled(true); })};
            // Auto play collects the result by itself after the wait, as the player's touches only
            // bring up a message.
            if (autoPlay) {
                steps.push_back(DelayTime::create(_look.resultAutoWait));
                steps.push_back(CallFunc::create([this] { setStep(POKE_STEP_END); }));
            }
            _resultPanel->runAction(Sequence::create(steps));
            _gamePanel->setTouchEnabled(false);
            std::vector<engine::FiniteTimeAction*> hide = {DelayTime::create(_look.gameHideDelay)};
            if (_look.gameFadeOut > 0.0f) {
                hide.push_back(engine::FadeOut::create(_look.gameFadeOut));
            }
            hide.push_back(engine::Hide::create());
            _gamePanel->runAction(Sequence::create(hide));
            break;
        }
        case POKE_STEP_END: {
            pokeStep = POKE_STEP_END;
            Player* player = Player::getInstance();
            // Only a pick reply knows the coins; a reply handled since (a purchase) holds newer.
            if (coinsFromServer) {
                player->setEarlierCoin(playerCoin, playerCoinBalances);
            }
            // Collected: the server holds it no longer.
            if (player->_lostBonus.gameID == pokeGameId) {
                player->setlostbonusgame(0, 0, 0, 0);
            }
            closeUI();
            break;
        }
        // Other steps are only recorded; no panel changes.
        default:
            pokeStep = static_cast<eBonusGamePokeStep>(step);
            break;
    }
}

// ---------------------------------------------------------------- touches

bool UIPickBonusGame::showAutoToast() const {
    if (!autoPlay) {
        return false;
    }
    // The message is optional, the answer is not: even with no message window the touch is
    // swallowed while auto play is on.
    if (auto* toast =
            dynamic_cast<UIShortMessage*>(UIController::getInstance()->getController(EUITAG_SHORT_MESSAGE))) {
        toast->pushMessage(safeGetStringData(kAutoToastString));
    }
    return true;
}

void UIPickBonusGame::touchStartGame() {
    if (!showAutoToast()) {
        setStep(POKE_STEP_GAME);
    }
}

void UIPickBonusGame::touchBackToGame() {
    if (!showAutoToast()) {
        setStep(POKE_STEP_END);
    }
}

void UIPickBonusGame::touchBonusGameObject(int index, const Vec2& where) {
    if (showAutoToast()) {
        return;
    }
    touchPoint = where;
    sendPokeRequest(index);
}

// The single gate for touches and auto play. It refuses a pick outside the game step, with no
// picks left, during an open request or the final reveal, and on an object already picked.
void UIPickBonusGame::sendPokeRequest(int index) {
    if (!isOpen() || pokeStep != POKE_STEP_GAME || picksLeft <= 0 || waitingReply || revealing ||
        index < 0 || index >= getObjectCount() || isPicked(index)) {
        return;
    }
    waitingReply = true;
    // The request does not say which object was chosen, so the index is kept here until the
    // reply's gift can be shown on it. One request at a time keeps the two matched.
    pickedIndex = index;
    RequestPokeResult(picksLeft, pokeGameId);
}

// ---------------------------------------------------------------- replies

void UIPickBonusGame::onDispatchResponse(const std::string& command, const std::string& body) {
    // A reply that arrives when none is awaited, such as after initData has reset the game, is
    // dropped.
    if (std::atoi(command.c_str()) != kPickTag || !isOpen() || !waitingReply) {
        return;
    }
    int code = 0;
    int action = 0;
    int gift = 0;
    int bet = 0;
    uint64_t totalGift = 0;
    uint64_t coins = 0;
    if (!UISlotUtils::parsePokeResultResponse(body, code, action, gift, bet, totalGift, coins)) {
        // The server keeps the game unfinished: the next entry to the machine restores it.
        engine::log("%s: pick reply refused or unreadable (%d), the game closes", _look.logName, code);
        waitingReply = false;
        closeUI();
        return;
    }
    recvPokeResponse(action, gift, bet, totalGift, coins);
}

bool UIPickBonusGame::anyUnpicked() const {
    return std::find(picked.begin(), picked.end(), false) != picked.end();
}

void UIPickBonusGame::recvPokeResponse(int action, int gift, int bet, uint64_t totalGift, uint64_t coins) {
    playerCoin = coins;
    // Kept together with the coins as the mark of when they were current; both go to
    // setEarlierCoin at the end.
    playerCoinBalances = Player::getInstance()->getCoinBalanceCount();
    coinsFromServer = true;
    waitingReply = false;
    picksLeft = std::max(0, picksLeft - 1);
    if (_picksLeftLabel != nullptr) {
        _picksLeftLabel->setString(std::to_string(picksLeft));
    }
    // The label counts from the old total to the new one. The new total is the server's running
    // sum, not one added up here.
    previousTotal = total;
    total = totalGift;

    if (pickedIndex >= 0 && pickedIndex < getObjectCount()) {
        picked[static_cast<std::size_t>(pickedIndex)] = true;
        playPokeTreasure(pickedIndex, gift);
    }
    // Done even when no object could be marked, so the deck still matches the gifts received.
    erasePokeScore(deck, gift);
    if (_totalLabel != nullptr) {
        // A count still running from the previous pick is cut off, so two never write to the label
        // at once.
        _totalLabel->stopAllActions();
        _totalLabel->runAction(Sequence::create(DelayTime::create(_look.countDelay),
                                                CountTextBMFontToUint64Num::create(_look.countTime, previousTotal, total)
                                                    ->setFormat(CountTextBMFontToUint64Num::FORMAT_DOLLAR)));
    }

    // The last pick; or nothing left to pick, where waiting for more would never end.
    if (action == 1 || (picksLeft > 0 && !anyUnpicked())) {
        // Only the final reply's bet replaces the one given at opening; it becomes the multiplier
        // in the result.
        if (action == 1) {
            pokeBet = bet;
        }
        // Blocks further picks during the delay before the reveal and the result.
        revealing = true;
        _mainNode->runAction(
            Sequence::create(DelayTime::create(_look.revealDelay), CallFunc::create([this] { pokeDone(); })));
    }
    playTouchParticle();
    if (_look.pickEffect != 0) {
        AudioManager::getInstance()->playEffectWithFileID(_look.pickEffect);
    }
}

void UIPickBonusGame::playTouchParticle() {
    if (_particles == nullptr) {
        return;
    }
    for (const char* file : _look.particles) {
        if (file == nullptr) {
            continue;
        }
        if (engine::ParticleSystemQuad* particle = engine::ParticleSystemQuad::create(file)) {
            // The touch point is in world coordinates and has to be converted to the particle
            // layer's own.
            particle->setPosition(_particles->convertToNodeSpace(touchPoint));
            particle->setAutoRemoveOnFinish(true);
            _particles->addChild(particle);
        }
    }
}

void UIPickBonusGame::pokeDone() {
    playPokeDone();
    // Once, whether or not any object was left to reveal.
    _mainNode->runAction(Sequence::create(DelayTime::create(_look.resultAfterReveal),
                                          CallFunc::create([this] { setStep(POKE_STEP_RESULT); })));
}

// ---------------------------------------------------------------- auto play

void UIPickBonusGame::UpdatePerSecond(float) {
    if (!autoPlay) {
        return;
    }
    // The third tick on the start panel begins the game and resets the counter. The next tick is
    // skipped, so the first pick falls on the second one, after the panel's one-second fade-in;
    // from then on every tick may pick.
    const int before = autoTicks++;
    if (pokeStep == POKE_STEP_START) {
        if (before >= 2) {
            setStep(POKE_STEP_GAME);
            autoTicks = 0;
        }
        return;
    }
    if (pokeStep != POKE_STEP_GAME || autoTicks <= 1) {
        return;
    }
    if (picksLeft == 0) {
        setStep(POKE_STEP_RESULT);
        return;
    }
    // A slow reply just lets ticks pass; the pick is tried again once the reply is in.
    if (waitingReply || revealing) {
        return;
    }
    // Uniform over the objects not yet picked: the same draw as retrying until one is free.
    std::vector<int> free;
    for (int i = 0; i < getObjectCount(); ++i) {
        if (!isPicked(i)) {
            free.push_back(i);
        }
    }
    if (free.empty()) {
        // Picks left and nothing to pick them from: drawing would never end.
        setStep(POKE_STEP_RESULT);
        return;
    }
    const int index =
        free[static_cast<std::size_t>(engine::random::randomInt(0, static_cast<int>(free.size()) - 1))];
    // There is no finger in auto play, so the object supplies the place for the particles.
    touchPoint = objectTouchPoint(index);
    sendPokeRequest(index);
}
