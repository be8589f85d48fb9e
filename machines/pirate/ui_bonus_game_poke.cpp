#include "machines/pirate/ui_bonus_game_poke.h"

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
#include "engine/ui/timeline.h"
#include "engine/ui/ui_helper.h"
#include "engine/ui/widget.h"
#include "slot/ui_slot_utils.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/ui_short_message.h"
#include "ui/framework/widget_helpers.h"
#include "ui/fx/custom_actions.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::FadeIn;
using engine::FadeOut;
using engine::Sequence;
using engine::Vec2;
using engine::ui::Helper;
using engine::ui::TextBMFont;
using engine::ui::Widget;
using Touch = Widget::TouchEventType;
using widgets::seek;

namespace {

constexpr int kPickTag = 34;
const char* const kLoops[] = {"pic_boat", "pic_tree", "pic_cave_light", "pic_shark"};
const char* const kPickParticles[] = {"Particle/piarte_bonusgame_fx01.plist",
                                      "Particle/piarte_bonusgame_fx02.plist"};
const engine::Color3B kRevealGrey(128, 128, 128);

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

std::string twoDigits(const char* prefix, int value) {
    char name[48];
    std::snprintf(name, sizeof(name), "%s%02d", prefix, value);
    return name;
}

}  // namespace

UIBonusGamePoke* UIBonusGamePoke::create() { return engine::createWith<UIBonusGamePoke>(); }

UIBonusGamePoke::UIBonusGamePoke() { _layerKind = UILAYER_BONUS_GAME; }

UIBonusGamePoke::~UIBonusGamePoke() = default;

void UIBonusGamePoke::setGameInfo(int gameId, int bet, bool autoPlayOn) {
    pokeGameId = gameId;
    pokeBet = bet;
    autoPlay = autoPlayOn;
}

bool UIBonusGamePoke::openUI(int gameId, int bet, int picks) {
    pokeGameId = gameId;
    pokeBet = bet;
    picksOverride = picks;
    return UIBasicUnit::openUI();
}

// ---------------------------------------------------------------- layout

bool UIBonusGamePoke::createUI() {
    _startPanel = loadLayoutUnderMainNode(kStartLayout);
    _gamePanel = loadLayoutUnderMainNode(kGameLayout);
    _resultPanel = loadLayoutUnderMainNode(kResultLayout);
    if (_startPanel == nullptr || _gamePanel == nullptr || _resultPanel == nullptr) {
        return false;
    }
    _startPanel->setVisible(true);
    _startPanel->setTouchEnabled(true);
    onRelease(seek(_startPanel, "Button"), [this] { touchStartButton(); });
    setText(seek(_startPanel, "Text"), safeGetStringData(kStartString));

    Widget* scene = seek(_gamePanel, "Panel_bonus_scene");
    _picksLeftLabel = seek<TextBMFont>(scene, "BMf_picksLeft");
    _totalLabel = seek<TextBMFont>(scene, "BMf_totalWin");
    _pointPanel = seek(_gamePanel, "panel_btn_point");
    _particles = seek(_gamePanel, "layout_particle_dummy");

    _resultPanel->setVisible(false);
    _resultPanel->setTouchEnabled(false);
    onRelease(seek(_resultPanel, "Button"), [this] { touchEndButton(); });
    Widget* text = seek(_resultPanel, "text");
    setText(seek(text, "content"), safeGetStringData(kResultString));
    _resultValue = seek(text, "type_01");
    _resultSum = seek(text, "type_02");
    return true;
}

// The widgets go with the main node: nothing of them may be used after.
void UIBonusGamePoke::destroyUI() {
    pointButtons.clear();
    pointGlows.clear();
    valueLabels.clear();
    _startPanel = _gamePanel = _resultPanel = _pointPanel = _particles = nullptr;
    _picksLeftLabel = _totalLabel = nullptr;
    _resultValue = _resultSum = nullptr;
}

// ---------------------------------------------------------------- opening and closing

void UIBonusGamePoke::notifyOpenUI() {
    if (const SlotMachineData* row = ExternalTable<SlotMachineData>::getRecordByID(kMachineId)) {
        AudioManager::getInstance()->playBGMusic(row->FeatureMusicID, true);
    }
}

void UIBonusGamePoke::notifyCloseUI() {
    // The machine that opened the game answers, a VIP room's Pirate included.
    auto* machine = dynamic_cast<UILineSlotMachine*>(UIController::getInstance()->getCurrentSlotMachine());
    if (machine != nullptr && machine->getFreeSpinCount() > 0) {
        return;
    }
    if (const SlotMachineData* row = ExternalTable<SlotMachineData>::getRecordByID(kMachineId)) {
        AudioManager::getInstance()->playBGMusic(row->MusicID, true);
    }
}

void UIBonusGamePoke::setData() {
    _mainNode->stopAllActions();
    pokeStep = POKE_STEP_START;
    picksLeft = 0;
    previousTotal = total = 0;
    playerCoin = Player::getInstance()->getCoin();
    playerCoinBalances = Player::getInstance()->getCoinBalanceCount();
    autoTicks = 0;
    waitingReply = false;
    revealing = false;
    pickedIndex = -1;
    for (Widget* panel : {_startPanel, _gamePanel, _resultPanel}) {
        panel->stopAllActions();
    }
    _startPanel->setVisible(true);
    _startPanel->setOpacity(255);
    _gamePanel->setOpacity(255);
    _gamePanel->setVisible(false);
    _gamePanel->setTouchEnabled(false);

    const PokeGameData* row = ExternalTable<PokeGameData>::getRecordByID(pokeGameId);
    if (row == nullptr) {
        engine::log("UIBonusGamePoke: no PokeGame row %d, the game closes", pokeGameId);
        // After the opening has finished, so the controller's bookkeeping of it stays whole.
        _mainNode->runAction(CallFunc::create([this] { closeUI(); }));
        return;
    }
    picksLeft = picksOverride != 0 ? picksOverride : row->PickCount;
    picksOverride = 0;
    if (_picksLeftLabel != nullptr) {
        _picksLeftLabel->stopAllActions();
        _picksLeftLabel->setString(std::to_string(picksLeft));
    }
    if (_totalLabel != nullptr) {
        _totalLabel->stopAllActions();
        _totalLabel->setString("0");
    }

    deck.clear();
    const std::pair<int, int> pairs[] = {{row->Prize1, row->Count1},
                                         {row->Prize2, row->Count2},
                                         {row->Prize3, row->Count3},
                                         {row->Prize4, row->Count4},
                                         {row->Prize5, row->Count5}};
    for (const auto& [prize, count] : pairs) {
        for (int i = 0; i < count; ++i) {
            deck.push_back(prize);
        }
    }
    const int n = static_cast<int>(deck.size());
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        order[static_cast<std::size_t>(i)] = i + 1;
    }
    for (int k = n - 1; k >= 1; --k) {
        const int other = 1 + static_cast<int>(engine::random::generator()() % static_cast<unsigned>(k));
        std::swap(order[static_cast<std::size_t>(k)], order[static_cast<std::size_t>(other)]);
    }

    pointButtons.clear();
    pointGlows.clear();
    if (_pointPanel != nullptr) {
        for (engine::Node* child : _pointPanel->getChildren()) {
            child->stopAllActions();
            child->setVisible(false);
        }
    }
    for (int value : order) {
        // Only the points the layout has take part; the two-digit names end at 99.
        Widget* point = value <= kMaxPoints ? seek(_pointPanel, twoDigits("btn_point_", value)) : nullptr;
        if (point == nullptr) {
            continue;
        }
        const int index = static_cast<int>(pointButtons.size());
        point->setVisible(true);
        point->setTouchEnabled(true);
        point->setTag(0);
        point->setOpacity(255);
        point->setColor(engine::Color3B(255, 255, 255));
        point->setClickSoundID(0);
        point->addTouchEventListener([this, point, index](engine::Ref*, Touch type) {
            if (type == Touch::ENDED) {
                touchTreasurePoint(point, index);
            }
        });
        pointButtons.push_back(point);
        Widget* glow = seek(_pointPanel, twoDigits("btn_point_glow_", value));
        if (glow != nullptr) {
            glow->setVisible(true);
            glow->setOpacity(0);
            glow->runAction(engine::RepeatForever::create(
                Sequence::create(FadeIn::create(0.7f), DelayTime::create(0.3f), FadeOut::create(0.7f))));
        }
        pointGlows.push_back(glow);
    }

    for (TextBMFont* label : valueLabels) {
        label->removeFromParent();
    }
    valueLabels.clear();
    _resultPanel->setOpacity(255);
    _resultPanel->setVisible(false);
    _resultPanel->setTouchEnabled(false);
    setText(_resultValue, "0");
    setText(_resultSum, "0 * 0 = 0");
    if (_particles != nullptr) {
        _particles->removeAllChildren();
    }
    for (const char* loop : kLoops) {
        if (engine::ui::ActionObject* timeline =
                engine::ui::ActionManagerEx::getInstance()->getActionByName(kGameLayout, loop)) {
            timeline->setLoop(true);
            timeline->play();
        }
    }
}

// ---------------------------------------------------------------- steps

void UIBonusGamePoke::setStep(int step) {
    if (step == pokeStep) {
        return;
    }
    switch (step) {
        case POKE_STEP_GAME:
            if (picksLeft == 0) {
                setStep(POKE_STEP_RESULT);
                return;
            }
            pokeStep = POKE_STEP_GAME;
            _gamePanel->stopAllActions();
            _gamePanel->setVisible(true);
            _gamePanel->setOpacity(0);
            _gamePanel->runAction(Sequence::create(
                FadeIn::create(1.0f), CallFunc::create([this] { _gamePanel->setTouchEnabled(true); })));
            _startPanel->runAction(Sequence::create(DelayTime::create(1.0f), engine::Hide::create()));
            break;
        case POKE_STEP_RESULT: {
            pokeStep = POKE_STEP_RESULT;
            // In 64 bits: a large total times the bet does not fit 32.
            const unsigned long long bet = static_cast<unsigned long long>(std::max(0, pokeBet));
            const unsigned long long sum = static_cast<unsigned long long>(total);
            char calculation[96];
            std::snprintf(calculation, sizeof(calculation), "%llu * %llu = %llu", sum, bet, sum * bet);
            setText(_resultValue, std::to_string(sum * bet));
            setText(_resultSum, calculation);
            _resultPanel->stopAllActions();
            _resultPanel->setVisible(true);
            _resultPanel->setOpacity(0);
            std::vector<engine::FiniteTimeAction*> steps = {
                DelayTime::create(0.7f), FadeIn::create(1.0f),
                CallFunc::create([this] { _resultPanel->setTouchEnabled(true); })};
            if (autoPlay) {
                steps.push_back(DelayTime::create(1.0f));
                steps.push_back(CallFunc::create([this] { setStep(POKE_STEP_END); }));
            }
            _resultPanel->runAction(Sequence::create(steps));
            _gamePanel->runAction(Sequence::create(DelayTime::create(1.7f), engine::Hide::create()));
            break;
        }
        case POKE_STEP_END: {
            pokeStep = POKE_STEP_END;
            Player* player = Player::getInstance();
            // A reply handled since the last pick (a purchase) holds a newer balance.
            player->setEarlierCoin(playerCoin, playerCoinBalances);
            // Collected: the server holds it no longer.
            if (player->_lostBonus.gameID == pokeGameId) {
                player->setlostbonusgame(0, 0, 0, 0);
            }
            closeUI();
            break;
        }
        default:
            pokeStep = static_cast<eBonusGamePokeStep>(step);
            break;
    }
}

// ---------------------------------------------------------------- touches

bool UIBonusGamePoke::showAutoToast() const {
    if (!autoPlay) {
        return false;
    }
    if (auto* toast =
            dynamic_cast<UIShortMessage*>(UIController::getInstance()->getController(EUITAG_SHORT_MESSAGE))) {
        toast->pushMessage(safeGetStringData(kAutoToastString));
    }
    return true;
}

void UIBonusGamePoke::touchStartButton() {
    if (!showAutoToast()) {
        setStep(POKE_STEP_GAME);
    }
}

void UIBonusGamePoke::touchEndButton() {
    if (!showAutoToast()) {
        setStep(POKE_STEP_END);
    }
}

void UIBonusGamePoke::touchTreasurePoint(Widget* sender, int index) {
    if (showAutoToast()) {
        return;
    }
    if (pokeStep == POKE_STEP_GAME && picksLeft > 0 && !waitingReply && !revealing) {
        sendPick(index, sender->getTouchEndPosition());
    }
}

void UIBonusGamePoke::sendPick(int index, const Vec2& where) {
    if (!isOpen()) {
        return;
    }
    touchPoint = where;
    waitingReply = true;
    pickedIndex = index;
    RequestPokeResult(picksLeft, pokeGameId);
}

// ---------------------------------------------------------------- replies

void UIBonusGamePoke::onDispatchResponse(const std::string& command, const std::string& body) {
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
        engine::log("UIBonusGamePoke: pick reply refused or unreadable (%d), the game closes", code);
        waitingReply = false;
        closeUI();
        return;
    }
    responsePokeResult(action, gift, bet, totalGift, coins);
}

Vec2 UIBonusGamePoke::pointInGamePanel(Widget* point) const {
    return _gamePanel->convertToNodeSpace(point->getParent()->convertToWorldSpace(point->getPosition()));
}

TextBMFont* UIBonusGamePoke::addValueLabel(int value, Widget* point, int z) {
    TextBMFont* label = TextBMFont::create(std::to_string(value), kFont);
    if (label == nullptr) {
        return nullptr;
    }
    label->setPosition(pointInGamePanel(point));
    _gamePanel->addChild(label, z);
    valueLabels.push_back(label);
    return label;
}

bool UIBonusGamePoke::anyUnpicked() const {
    for (Widget* point : pointButtons) {
        if (point->getTag() != kPickedTag) {
            return true;
        }
    }
    return false;
}

void UIBonusGamePoke::responsePokeResult(int action, int gift, int bet, uint64_t totalGift, uint64_t coins) {
    playerCoin = coins;
    playerCoinBalances = Player::getInstance()->getCoinBalanceCount();
    waitingReply = false;
    picksLeft = std::max(0, picksLeft - 1);
    if (_picksLeftLabel != nullptr) {
        _picksLeftLabel->setString(std::to_string(picksLeft));
    }
    previousTotal = total;
    total = totalGift;

    if (pickedIndex >= 0 && pickedIndex < static_cast<int>(pointButtons.size())) {
        Widget* point = pointButtons[static_cast<std::size_t>(pickedIndex)];
        for (Widget* faded : {point, pointGlows[static_cast<std::size_t>(pickedIndex)]}) {
            if (faded != nullptr) {
                faded->stopAllActions();
                faded->setTouchEnabled(false);
                faded->runAction(FadeOut::create(0.5f));
            }
        }
        point->setTag(kPickedTag);
        if (TextBMFont* label = addValueLabel(gift, point, 50)) {
            label->setOpacity(0);
            label->runAction(
                engine::Spawn::create(engine::MoveBy::create(0.7f, Vec2(0, 20)), FadeIn::create(0.7f)));
        }
    }
    if (_totalLabel != nullptr) {
        _totalLabel->stopAllActions();
        _totalLabel->runAction(Sequence::create(DelayTime::create(1.0f),
                                                CountTextBMFontToUint64Num::create(1.0f, previousTotal, total)
                                                    ->setFormat(CountTextBMFontToUint64Num::FORMAT_DOLLAR)));
    }

    if (!deck.empty()) {
        auto match = std::find(deck.begin(), deck.end(), gift);
        deck.erase(match != deck.end() ? match : deck.end() - 1);
    }

    // The last pick; or no point left to pick, where waiting for more would never end.
    if (action == 1 || (picksLeft > 0 && !anyUnpicked())) {
        if (action == 1) {
            pokeBet = bet;
        }
        revealing = true;
        _mainNode->runAction(
            Sequence::create(DelayTime::create(1.5f), CallFunc::create([this] { pokeDone(); })));
    }

    if (_particles != nullptr) {
        for (const char* file : kPickParticles) {
            if (engine::ParticleSystemQuad* particle = engine::ParticleSystemQuad::create(file)) {
                particle->setPosition(_particles->convertToNodeSpace(touchPoint));
                particle->setAutoRemoveOnFinish(true);
                _particles->addChild(particle);
            }
        }
    }
    AudioManager::getInstance()->playEffectWithFileID(kPickEffect);
}

void UIBonusGamePoke::pokeDone() {
    for (Widget* glow : pointGlows) {
        if (glow != nullptr) {
            glow->stopAllActions();
            glow->setTouchEnabled(false);
            glow->runAction(FadeOut::create(0.5f));
        }
    }
    for (Widget* point : pointButtons) {
        if (point->getTag() == kPickedTag) {
            continue;
        }
        point->setTouchEnabled(false);
        point->runAction(engine::TintTo::create(0.7f, kRevealGrey));
        if (deck.empty()) {
            continue;
        }
        const int card = deck.back();
        deck.pop_back();
        if (TextBMFont* label = addValueLabel(card, point, 100)) {
            label->setScale(0.7f);
            label->runAction(Sequence::create(DelayTime::create(0.7f),
                                              engine::Spawn::create(engine::MoveBy::create(0.5f, Vec2(0, 20)),
                                                                    engine::FadeTo::create(0.7f, 200))));
        }
    }
    // As long as the labels take to show, whether or not any point was left.
    _mainNode->runAction(Sequence::create(DelayTime::create(0.7f + 0.7f + 1.0f),
                                          CallFunc::create([this] { setStep(POKE_STEP_RESULT); })));
}

// ---------------------------------------------------------------- auto mode

void UIBonusGamePoke::UpdatePerSecond(float) {
    if (!autoPlay) {
        return;
    }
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
    if (waitingReply || revealing) {
        return;
    }
    // Uniform over the points not yet picked: the same draw as retrying until one is free.
    std::vector<int> free;
    for (std::size_t i = 0; i < pointButtons.size(); ++i) {
        if (pointButtons[i]->getTag() != kPickedTag) {
            free.push_back(static_cast<int>(i));
        }
    }
    if (free.empty()) {
        return;
    }
    const int index =
        free[static_cast<std::size_t>(engine::random::randomInt(0, static_cast<int>(free.size()) - 1))];
    Widget* point = pointButtons[static_cast<std::size_t>(index)];
    sendPick(index, point->getParent()->convertToWorldSpace(point->getPosition()));
}
