/*
 * Plays the shooting bonus game, in which the server decides each shot. setStep leads from the
 * start page through shooting and the result to the end. A touch or the auto play clock calls
 * shootAt, which marks the game as waiting and sends a request; onDispatchResponse checks the
 * reply and hands it to responsePokeResult, which updates the count, total and animations and may
 * schedule the result. The player's balance is handed over only at STEP_END.
 */
#include "machines/ocean/ui_slot_ocean_bonus_game.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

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
#include "slot/ui_slot_utils.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/ui_short_message.h"
#include "ui/framework/widget_helpers.h"
#include "ui/fx/custom_actions.h"
#include "ui/fx/custom_sp_anim.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::Sequence;
using engine::Vec2;
using engine::ui::TextBMFont;
using engine::ui::Widget;
using Touch = Widget::TouchEventType;
using widgets::seek;

namespace {

// The widget's real type picks the setter; null or another kind of widget fails both casts and is
// left unchanged.
void setText(Widget* widget, const std::string& text) {
    if (auto* bmf = dynamic_cast<TextBMFont*>(widget)) {
        bmf->setString(text);
    } else if (auto* plain = dynamic_cast<engine::ui::Text*>(widget)) {
        plain->setString(text);
    }
}

// The widget is passed on to the action so that a handler can read where the touch ended. Only
// ENDED counts, so a press dragged away and cancelled does nothing.
void onEnded(Widget* widget, std::function<void(Widget*)> action) {
    if (widget == nullptr) {
        return;
    }
    widget->setTouchEnabled(true);
    widget->addTouchEventListener([widget, action = std::move(action)](engine::Ref*, Touch type) {
        if (type == Touch::ENDED) {
            action(widget);
        }
    });
}

CustomSpAnim* addSkeleton(const char* file, Widget* holder) {
    CustomSpAnim* anim = CustomSpAnim::createWithFile(file);
    if (anim != nullptr && holder != nullptr) {
        holder->addChild(anim);
    }
    return anim;
}

}  // namespace

UISlotOceanBonusGame* UISlotOceanBonusGame::create() { return engine::createWith<UISlotOceanBonusGame>(); }

UISlotOceanBonusGame::UISlotOceanBonusGame() {
    _layerKind = UILAYER_BONUS_GAME;
    _enterActionType = UIENTER_NONE;
    _exitActionType = UIEXIT_HIDE;
}

UISlotOceanBonusGame::~UISlotOceanBonusGame() = default;

// Unlike openUI below, this also sets auto play; openUI leaves that flag as it was.
void UISlotOceanBonusGame::setGameInfo(int gameId, int bet, bool autoPlay) {
    _gameId = gameId;
    _bet = bet;
    _autoPlay = autoPlay;
}

// The number of shots is stored before the base opens the window, so that it is in place when
// setData chooses between it and the table's PickCount.
bool UISlotOceanBonusGame::openUI(int gameId, int bet, int shotsToRestore) {
    _gameId = gameId;
    _bet = bet;
    _shotsToRestore = shotsToRestore;
    return UIBasicUnit::openUI();
}

// A negative bet counts as 0, because the cast would turn -1 into a huge unsigned factor. A total
// of 120 at a bet of 5 gives 600.
uint64_t UISlotOceanBonusGame::resultProduct(uint64_t total, int bet) {
    return total * static_cast<uint64_t>(bet < 0 ? 0 : bet);
}

// Pages are numbered from 1 but stored from 0: 1 gives _pages[0], while 0 or 4 gives null.
Widget* UISlotOceanBonusGame::getPage(int page) const {
    return page >= 1 && page <= 3 ? _pages[page - 1] : nullptr;
}

// ---------------------------------------------------------------- layout

bool UISlotOceanBonusGame::createUI() {
    // Only a missing root makes creation fail. Pages, labels and skeletons that are not found stay
    // null and are tested where they are used.
    _root = loadLayoutUnderMainNode(kLayout);
    if (_root == nullptr) {
        return false;
    }
    _particles = seek(_root, "layout_particle_dummy");
    const char* const pages[3] = {"page01", "page02", "page03"};
    for (int i = 0; i < 3; ++i) {
        _pages[i] = seek(_root, pages[i]);
    }
    onEnded(seek(_pages[0], "btn_start"), [this](Widget*) { touchStartButton(); });
    setText(seek(_pages[0], "lbl_txt"), safeGetStringData(kStartString));

    _totalLabel = seek<TextBMFont>(seek(_pages[1], "img_frame_2"), "BMf_totalWin");
    widgets::show(seek(_pages[1], "img_gun"), false);
    widgets::show(seek(_pages[1], "btn_start"), false);
    _gun = addSkeleton(kGun, seek(_pages[1], "layout_dummy_gun"));
    playGun(GUN_IDLE);
    _shark = addSkeleton(kShark, seek(_pages[1], "layout_dummy_shark"));
    playShark(SHARK_IDLE);
    // Both areas share one handler. Area 1, the gun, shoots at a random point; area 2, the shark,
    // shoots where the touch ended.
    onEnded(seek(_pages[1], "layout_listener_gun"), [this](Widget* w) { onTouchGun(1, w->getTouchEndPosition()); });
    onEnded(seek(_pages[1], "layout_listener_shark"),
            [this](Widget* w) { onTouchGun(2, w->getTouchEndPosition()); });
    _shotsLabel = seek<TextBMFont>(seek(_pages[1], "img_frame"), "BMf_ammo_left");

    onEnded(seek(_pages[2], "btn_back"), [this](Widget*) { touchEndButton(); });
    Widget* text = seek(_pages[2], "text");
    setText(seek(text, "content"), safeGetStringData(kResultString));
    _resultValue = seek(text, "type_01");
    _resultSum = seek(text, "type_02");
    return true;
}

// Only the pointers are dropped, as the widgets belong to the layout tree. Every member that
// points into it must be cleared here.
void UISlotOceanBonusGame::destroyUI() {
    _root = _particles = nullptr;
    _pages[0] = _pages[1] = _pages[2] = nullptr;
    _totalLabel = _shotsLabel = nullptr;
    _resultValue = _resultSum = nullptr;
    _gun = _shark = nullptr;
}

// ---------------------------------------------------------------- opening and closing

void UISlotOceanBonusGame::notifyOpenUI() {
    if (const SlotMachineData* row = ExternalTable<SlotMachineData>::getRecordByID(kMachineRow)) {
        AudioManager::getInstance()->playBGMusic(row->FeatureMusicID, true);
    }
}

void UISlotOceanBonusGame::notifyCloseUI() {
    // The machine that opened the game answers, a room variant included.
    auto* machine = dynamic_cast<UILineSlotMachine*>(UIController::getInstance()->getCurrentSlotMachine());
    // While free spins remain, the current music goes on; the machine's normal music returns only
    // when none are left.
    if (machine != nullptr && machine->getFreeSpinCount() > 0) {
        return;
    }
    if (const SlotMachineData* row = ExternalTable<SlotMachineData>::getRecordByID(kMachineRow)) {
        AudioManager::getInstance()->playBGMusic(row->MusicID, true);
    }
}

void UISlotOceanBonusGame::setData() {
    if (_mainNode) {
        _mainNode->stopAllActions();
    }
    _step = STEP_START;
    _previousTotal = _total = 0;
    _seconds = 0;
    _waiting = false;
    // Balance and balance count are taken as a pair. If the game ends without an answered shot,
    // STEP_END hands back exactly this pair.
    _coins = Player::getInstance()->getCoin();
    _coinBalances = Player::getInstance()->getCoinBalanceCount();
    playShark(SHARK_IDLE);
    for (int i = 0; i < 3; ++i) {
        if (_pages[i] != nullptr) {
            // A sequence left from an earlier game could still call setStep, for example auto
            // play's delayed STEP_END, and close the new one. Opacity is restored because a fade
            // may have been cut short.
            _pages[i]->stopAllActions();
            _pages[i]->setVisible(i == 0);
            _pages[i]->setOpacity(255);
        }
    }
    if (_pages[2] != nullptr) {
        _pages[2]->setTouchEnabled(false);
    }
    // A restored count is used once and then zeroed, so the next opening starts from the table
    // again unless openUI supplies another. Without a table row the count is 0, and STEP_GAME then
    // goes straight to the result.
    if (_shotsToRestore != 0) {
        _shotsLeft = _shotsToRestore;
        _shotsToRestore = 0;
    } else {
        const PokeGameData* row = ExternalTable<PokeGameData>::getRecordByID(_gameId);
        _shotsLeft = row != nullptr ? row->PickCount : 0;
    }
    if (_shotsLabel != nullptr) {
        _shotsLabel->setString(std::to_string(_shotsLeft));
    }
    if (_totalLabel != nullptr) {
        _totalLabel->stopAllActions();
        _totalLabel->setString("0");
    }
    setText(_resultValue, "0");
    setText(_resultSum, "0 * 0 = 0");
    if (_particles != nullptr) {
        _particles->removeAllChildren();
    }
}

// ---------------------------------------------------------------- steps

void UISlotOceanBonusGame::setStep(int step) {
    // Asking for the current step does nothing. This makes a late scheduled call harmless, such as
    // the delayed STEP_RESULT when auto play has already moved there.
    if (step == _step) {
        return;
    }
    switch (step) {
        case STEP_GAME:
            // With nothing to shoot the shooting page is skipped. The nested call passes the check
            // at the top because _step is STEP_GAME, not STEP_RESULT.
            if (_shotsLeft <= 0) {
                _step = STEP_GAME;
                setStep(STEP_RESULT);
                return;
            }
            _step = STEP_GAME;
            widgets::show(_pages[0], false);
            widgets::show(_pages[1], true);
            break;
        case STEP_RESULT: {
            _step = STEP_RESULT;
            const uint64_t product = resultProduct(_total, _bet);
            setText(_resultValue, std::to_string(product));
            // The longest text is 20 digits, 11 characters for the bet, 20 digits and two
            // separators of 3, which is 57 plus the terminator, so 96 is enough. A total of 120 at
            // a bet of 5 reads "120 * 5 = 600".
            char sum[96];
            std::snprintf(sum, sizeof sum, "%llu * %d = %llu", static_cast<unsigned long long>(_total), _bet,
                          static_cast<unsigned long long>(product));
            setText(_resultSum, sum);
            Widget* page = _pages[2];
            if (page == nullptr) {
                break;
            }
            // The page must be visible for the fade to show, so it starts at opacity 0. It accepts
            // touches after 0.7 + 1.0 = 1.7 s, and in auto play the game ends at 4.7 s.
            page->setVisible(true);
            page->setOpacity(0);
            page->setTouchEnabled(false);
            std::vector<engine::FiniteTimeAction*> steps = {
                DelayTime::create(0.7f), engine::FadeIn::create(1.0f),
                CallFunc::create([page] { page->setTouchEnabled(true); })};
            if (_autoPlay) {
                steps.push_back(DelayTime::create(3.0f));
                steps.push_back(CallFunc::create([this] { setStep(STEP_END); }));
            }
            page->runAction(Sequence::create(steps));
            break;
        }
        case STEP_END: {
            _step = STEP_END;
            Player* player = Player::getInstance();
            // A reply handled since the last shot (a purchase) holds a newer balance.
            player->setEarlierCoin(_coins, _coinBalances);
            // Only the record of this very game is cleared; one that names another unfinished game
            // is kept.
            if (player->_lostBonus.gameID == _gameId) {
                player->setlostbonusgame(0, 0, 0, 0);
            }
            closeUI();
            break;
        }
        default:
            _step = step;
            break;
    }
}

// ---------------------------------------------------------------- touches

bool UISlotOceanBonusGame::refusedInAutoPlay() const {
    // This test has a side effect: in auto play it also shows the message. Callers should
    // therefore ask only when a touch really happened. Auto play itself calls setStep and shootAt
    // directly and does not pass through here.
    if (!_autoPlay) {
        return false;
    }
    if (auto* toast =
            dynamic_cast<UIShortMessage*>(UIController::getInstance()->getController(EUITAG_SHORT_MESSAGE))) {
        // Without the message window the touch is still refused, just silently.
        toast->pushMessage(safeGetStringData(kAutoToastString));
    }
    return true;
}

void UISlotOceanBonusGame::touchStartButton() {
    if (refusedInAutoPlay()) {
        return;
    }
    setStep(STEP_GAME);
    if (isOpen()) {
        AudioManager::getInstance()->playEffectWithFileID(kStartEffect);
    }
}

void UISlotOceanBonusGame::touchEndButton() {
    if (!refusedInAutoPlay()) {
        setStep(STEP_END);
    }
}

void UISlotOceanBonusGame::onTouchGun(int area, const Vec2& where) {
    // The order decides when the message appears: a touch during a pending shot is ignored
    // quietly, because _waiting is tested before the auto play check.
    if (_waiting || refusedInAutoPlay() || _shotsLeft <= 0 || _step != STEP_GAME) {
        return;
    }
    shootAt(area == 2 ? where : randomAim());
}

Vec2 UISlotOceanBonusGame::randomAim() const {
    std::uniform_int_distribution<int> x(kAimMinX, kAimMaxX);
    std::uniform_int_distribution<int> y(kAimMinY, kAimMaxY);
    // The coordinates are drawn in separate statements because C++ doesn't fix the order in which
    // arguments are evaluated. Both limits of each range can be drawn.
    const int ax = x(engine::random::generator());
    const int ay = y(engine::random::generator());
    return Vec2(static_cast<float>(ax), static_cast<float>(ay));
}

void UISlotOceanBonusGame::shootAt(const Vec2& where) {
    _shotAt = where;
    // Set before the request goes out, so neither a touch nor the clock can send a second shot
    // until the reply clears it. The point is kept for the hit particles, which appear only with
    // the reply.
    _waiting = true;
    requestPokeResult();
}

// The count sent still includes the current shot, since it is lowered only when the reply arrives:
// the first of 5 shots sends 5.
void UISlotOceanBonusGame::requestPokeResult() { RequestPokeResult(_shotsLeft, _gameId); }

void UISlotOceanBonusGame::UpdatePerSecond(float) {
    if (!_autoPlay || !isOpen()) {
        return;
    }
    // Counts ticks, not shots. The third tick leaves the start page and resets the count, and two
    // ticks later the first shot goes out. Afterwards the count stays at 2 or more, so _waiting
    // alone holds back the next shot until the reply.
    ++_seconds;
    if (_step == STEP_START) {
        if (_seconds >= 3) {
            _seconds = 0;
            setStep(STEP_GAME);
        }
    } else if (_step == STEP_GAME && _seconds >= 2) {
        if (_shotsLeft <= 0) {
            setStep(STEP_RESULT);
        } else if (!_waiting) {
            shootAt(randomAim());
        }
    }
}

// ---------------------------------------------------------------- replies

void UISlotOceanBonusGame::onDispatchResponse(const std::string& command, const std::string& body) {
    // The reply must carry this game's tag and answer a pending shot of an open window. atoi turns
    // text without a leading number into 0.
    if (std::atoi(command.c_str()) != kShotReplyTag || !isOpen() || !_waiting) {
        return;
    }
    int code = 0;
    int action = 0;
    int gift = 0;
    int bet = 0;
    uint64_t totalGift = 0;
    uint64_t coins = 0;
    if (!UISlotUtils::parsePokeResultResponse(body, code, action, gift, bet, totalGift, coins)) {
        // The server keeps the game unfinished: the next entry to the machine brings it back.
        engine::log("UISlotOceanBonusGame: shot reply refused or unreadable (%d), the game closes", code);
        _waiting = false;
        // Closing directly bypasses STEP_END, so the player's balance and the lost bonus record
        // are not touched here.
        closeUI();
        return;
    }
    responsePokeResult(action, gift, bet, totalGift, coins);
}

void UISlotOceanBonusGame::playGun(int anim) {
    if (_gun == nullptr) {
        return;
    }
    if (anim == GUN_ATTACK) {
        _gun->setToSetupPose();
        // An attack that is still playing is not restarted. The idle loop queued below follows it,
        // so the gun returns to rest without a callback.
        if (!_gun->isPlayingAnimation("attack", 0)) {
            _gun->setAnimation(0, "attack", false);
        }
        _gun->addAnimation(0, "idle", true);
        if (isOpen()) {
            AudioManager::getInstance()->playEffectWithFileID(kShotEffect);
        }
    } else {
        _gun->setAnimation(0, "idle", true);
    }
}

void UISlotOceanBonusGame::playShark(int anim) {
    if (_shark == nullptr) {
        return;
    }
    if (anim == SHARK_IDLE) {
        // Idle is queued rather than set, so an animation already on the track isn't cut off.
        _shark->addAnimation(0, "idle", true);
        return;
    }
    // The first attack starts from a clean pose with its own entry animation. Later ones use the
    // second entry and keep the pose, as the shark is already in its attack loop.
    if (anim == SHARK_FIRST_ATTACK) {
        _shark->setToSetupPose();
        _shark->setAnimation(0, "attack_in01", false);
    } else {
        _shark->setAnimation(0, "attack_in02", false);
    }
    _shark->addAnimation(0, "attack_loop", true);
    if (isOpen()) {
        AudioManager::getInstance()->playEffectWithFileID(kSharkEffect);
    }
}

void UISlotOceanBonusGame::responsePokeResult(int action, int gift, int bet, uint64_t totalGift, uint64_t coins) {
    (void)gift;
    // The new balance is only remembered here, so the player's coins don't reveal the win before
    // the game ends. The balance count is read at the same moment, to tell at STEP_END whether a
    // newer balance has come in.
    _coins = coins;
    _coinBalances = Player::getInstance()->getCoinBalanceCount();
    _waiting = false;
    --_shotsLeft;
    // The last shot still shows 0; a count below zero would not be written.
    if (_shotsLeft >= 0 && _shotsLabel != nullptr) {
        _shotsLabel->setString(std::to_string(_shotsLeft));
    }
    playGun(GUN_ATTACK);
    _previousTotal = _total;
    _total = totalGift;
    // The choice rests on the total before this shot, not on the number of shots: if the first
    // shot wins nothing, the second plays the first attack again.
    playShark(_previousTotal == 0 ? SHARK_FIRST_ATTACK : SHARK_ATTACK);
    // The next tick of auto play shoots again.
    _seconds = 2;
    if (Widget* page = _pages[1]) {
        TextBMFont* label = _totalLabel;
        // The values are copied because the count starts a second later, when another reply may
        // have changed the members. Going from 100 to 250, the label begins at 100 after 1 s and
        // reaches 250 after 2 s.
        const uint64_t from = _previousTotal;
        const uint64_t to = _total;
        page->runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([label, from, to] {
                                             if (label != nullptr) {
                                                 // An unfinished count would go on writing to the
                                                 // same label beside the new one.
                                                 label->stopAllActions();
                                                 label->runAction(CountTextBMFontToUint64Num::create(1.0f, from, to)
                                                                      ->setFormat(CountTextBMFontToUint64Num::FORMAT_DOLLAR));
                                             }
                                         })));
        // Action 1 ends the game. The bet from the reply replaces the stored one, because
        // STEP_RESULT multiplies the total by it. The result step follows after 1.5 s, and its
        // page waits another 0.7 s before fading in, by which time the count has finished.
        if (action == 1) {
            _bet = bet;
            page->runAction(
                Sequence::create(DelayTime::create(1.5f), CallFunc::create([this] { setStep(STEP_RESULT); })));
        }
    }
    if (_particles != nullptr) {
        for (const char* file : kHitParticles) {
            if (engine::ParticleSystemQuad* hit = engine::ParticleSystemQuad::create(file)) {
                // The shot point is in world coordinates and must be converted to the holder's
                // space before it can place a child. Each effect removes itself when it finishes,
                // so shots don't pile up nodes.
                hit->setPosition(_particles->convertToNodeSpace(_shotAt));
                hit->setAutoRemoveOnFinish(true);
                _particles->addChild(hit);
            }
        }
    }
    if (isOpen()) {
        AudioManager::getInstance()->playEffectWithFileID(kHitEffect);
    }
}
