/*
 * Runs the bar at the bottom of the lobby: the timed coin bonus, its countdown and the shortcut
 * buttons to other windows. Pressing the ready button only sends a request; the reply in
 * onDispatchResponse stores the new coins, date and count in the Player and then starts the coin
 * animation. Which of the two button groups is visible follows from the time left in the Player,
 * checked by refreshCountdown once a second. _collectRunning suspends that check while the coin
 * flies, and the animation's callback must clear it again.
 */
#include "lobby/ui_lobby_buttons.h"

#include <cinttypes>
#include <cstdio>

#include "core/audio/audio_manager.h"
#include "core/leaders/leaders_manager.h"
#include "core/net/error_codes.h"
#include "core/net/message_parser.h"
#include "core/net/player_replies.h"
#include "core/net/reply_reader.h"
#include "core/net/request_builders.h"
#include "core/player/player.h"
#include "core/tables/string_table.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/base/log.h"
#include "engine/ui/button.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/timeline.h"
#include "lobby/ui_pop_banner.h"
#include "ui/framework/ui_coin_explode.h"
#include "ui/framework/ui_common.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/widget_helpers.h"

using namespace engine;
using widgets::onRelease;
using widgets::seek;
using widgets::show;

namespace {

constexpr int kCollectEffect = 15;
constexpr int kTournamentBanner = 36;
constexpr int kVipBoostTitleString = 661;
constexpr int kVipBoostTextString = 662;
constexpr int kLobbyBonusReply = 42;
constexpr float kFirstEntryDelay = 2.5f;
constexpr float kLaterEntryDelay = 0.7f;
constexpr float kOutAnimationDelay = 10.0f;
constexpr float kCoinRise = 200.0f;
constexpr float kCoinRiseSeconds = 1.0f;
constexpr float kCollectHoldSeconds = 2.0f;
constexpr float kCoinRestSeconds = 9.0f;
constexpr float kLightFadeSeconds = 1.0f;
constexpr float kLightHiddenSeconds = 10.0f;
// Five collections fill the bar: a count of 3 gives 60 percent, a count of 5 gives 100.
constexpr int kBarPercentPerTime = 20;

bool shown(Node* node) { return node != nullptr && node->isVisible(); }

void openUnit(EUITAG tag) {
    if (UIBasicUnit* unit = UIController::getInstance()->getController(tag)) {
        unit->openUI();
    }
}

ui::ActionObject* timeline(const char* name) {
    return ui::ActionManagerEx::getInstance()->getActionByName(UILobbyButtons::kLayoutFile, name);
}

// Sets a timeline to its first frame without starting it. Like play, it accepts null, so a
// timeline missing from the layout is simply not shown.
void rewind(ui::ActionObject* action) {
    if (action != nullptr) {
        action->updateToFrameByTime(0);
    }
}

void play(ui::ActionObject* action) {
    if (action != nullptr) {
        action->play();
    }
}

void setFrames(ui::Button* button, const char* normal, const char* pressed) {
    if (button != nullptr) {
        button->loadTextures(normal, pressed, "", ui::Widget::TextureResType::PLIST);
    }
}

}  // namespace

UILobbyButtons* UILobbyButtons::create() { return createWith<UILobbyButtons>(); }

UILobbyButtons::UILobbyButtons() {
    _layerKind = UILAYER_FREE;
    _enterActionType = UIENTER_NONE;  // its own timelines
    _exitActionType = UIEXIT_HIDE;
}

UILobbyButtons::~UILobbyButtons() = default;

// Hours are not folded into days, while minutes and seconds are padded to two digits: 3725 gives
// 1:02:05 and 90000 gives 25:00:00. A time already past shows as 0:00:00. The buffer holds even
// the largest 64-bit count, whose hours take 16 digits.
std::string UILobbyButtons::formatCountdown(int64_t seconds) {
    if (seconds < 0) {
        seconds = 0;
    }
    char text[48];
    std::snprintf(text, sizeof(text), "%" PRId64 ":%.2d:%.2d", seconds / 3600, static_cast<int>(seconds / 60 % 60),
                  static_cast<int>(seconds % 60));
    return text;
}

bool UILobbyButtons::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        log("Fail to load %s", kLayoutFile);
        return false;
    }
    _root->setTouchEnabled(false);
    setUIZOrder(kZOrder);
    ui::Widget* down = seek<ui::Widget>(_root, "down");

    _readyGroup = seek<ui::Widget>(down, "BounsButton");
    bindBonusButtons(_readyGroup, true);
    ui::Widget* clip = seek<ui::Widget>(_readyGroup, "clip");
    _coin = seek<ui::Widget>(clip, "money");
    if (_coin != nullptr) {
        // The resting place is taken from the layout before the coin ever moves.
        // playCollectBonusAnimation starts from it and puts the coin back there.
        _coinPosition = _coin->getPosition();
    }
    _coinLight1 = seek<ui::Widget>(clip, "UIlobby_coin_light_01");
    _coinLight2 = seek<ui::Widget>(clip, "UIlobby_coin_light_02");

    _cooldownGroup = seek<ui::Widget>(down, "BounsButton_Cooldown");
    bindBonusButtons(_cooldownGroup, false);
    _countdown = seek<ui::TextBMFont>(_cooldownGroup, "BitmapLabel");
    _timesBar = seek<ui::LoadingBar>(seek<ui::Widget>(down, "BonusCount"), "TimesBar");

    _infoWindowLow = seek<ui::Widget>(down, "LOBBY_BONUS_window_0");
    _infoWindowHigh = seek<ui::Widget>(down, "LOBBY_BONUS_window");
    // Touching either info window closes it. The low one is for players with a VipLv of 1 or less
    // and carries a button to the shop; the high one is for those above and gets its texts from
    // the string table.
    for (ui::Widget* window : {_infoWindowLow, _infoWindowHigh}) {
        onRelease(window, 0, [this] { hideInfoWindows(); });
    }
    onRelease(seek<ui::Widget>(_infoWindowLow, "Btn_getitnow"), 0, [] { openUnit(EUITAG_IAP_SHOP); });
    if (auto* title = seek<ui::Text>(_infoWindowHigh, "title")) {
        title->setString(safeGetStringData(kVipBoostTitleString));
    }
    if (auto* text = seek<ui::Text>(_infoWindowHigh, "text_1")) {
        text->setString(safeGetStringData(kVipBoostTextString));
    }
    _vipBoostMark = seek<ui::Widget>(down, "bonus_titlettxt");
    bindShortcuts(down);
    UICommon::fixUIPosition(down, FIXUI_BOTTOM);

    _enterAnimation = timeline("EnterAnimation");
    _enterAnimation2 = timeline("EnterAnimation2");
    _coinLightAnimation = timeline("coin_light");
    _outAnimation = timeline("OutAnimation");
    return true;
}

// The two halves of a bonus button look pressed together.
void UILobbyButtons::bindBonusButtons(ui::Widget* group, bool ready) {
    // The same binding serves both groups, and ready selects which pair of members is filled.
    // updateButtonState needs these pointers later to exchange the pictures.
    auto* up = seek<ui::Button>(group, "BounsButton_up");
    auto* down = seek<ui::Button>(group, "BounsButton_down");
    (ready ? _readyUp : _cooldownUp) = up;
    (ready ? _readyDown : _cooldownDown) = down;
    // Runs once for each half, with the other half as its partner. Releasing a ready half asks the
    // server for the bonus; releasing a cooldown half toggles the info window. The two lambdas
    // have different types, so they are wrapped in std::function to let the conditional choose
    // between them.
    for (auto [button, other] : {std::pair<ui::Button*, ui::Button*>{up, down}, {down, up}}) {
        onRelease(button, 0, ready ? std::function<void()>([] { RequestLobbyBonus(); })
                                   : std::function<void()>([this] { touchCooldown(); }));
        if (button == nullptr) {
            continue;
        }
        // The partner is lit while the finger is down or moving, and any other event, such as
        // release or cancel, puts it out. The partner is copied into the lambda by an
        // init-capture, because the loop variable is gone when the event arrives.
        button->addTouchEventListener([other = other](Ref*, ui::Widget::TouchEventType type) {
            if (other != nullptr) {
                other->setHighlighted(type == ui::Widget::TouchEventType::BEGAN ||
                                      type == ui::Widget::TouchEventType::MOVED);
            }
        });
    }
}

void UILobbyButtons::bindShortcuts(ui::Widget* down) {
    ui::Widget* gifts = seek<ui::Widget>(down, "btn_2");
    ui::Widget* friends = seek<ui::Widget>(down, "btn_3");
    // Both dots are kept as members because UpdatePerSecond shows them while gifts or friend
    // requests are waiting in the Player.
    _giftsDot = seek<ui::Widget>(gifts, "RedDot");
    _friendsDot = seek<ui::Widget>(friends, "RedDot");
    onRelease(gifts, 0, [] { openUnit(EUITAG_GIFT); });
    onRelease(seek<ui::Widget>(down, "btn_1"), 0, [] { openUnit(EUITAG_EVENT); });
    onRelease(friends, 0, [] { openUnit(EUITAG_FRIENDS); });
    onRelease(seek<ui::Widget>(down, "btn_4"), 0, [] {
        // The ranking is requested before the window opens, so the request is already on its way
        // when the window appears.
        LeadersManager::getInstance()->startRequestLeadersRank();
        openUnit(EUITAG_LEADER);
    });
    onRelease(seek<ui::Widget>(down, "btn_5"), 0, [] { openUnit(EUITAG_BAG); });
    onRelease(seek<ui::Widget>(down, "btn_0"), 0, [] { UIPopBanner::openPopBannerByID(kTournamentBanner, false); });
}

void UILobbyButtons::updateUI() {
    setBonusTimesBar();
    updateButtonState();
    hideInfoWindows();
    show(_vipBoostMark, Player::getInstance()->getVipLv() > 1);
    refreshCountdown();
}

void UILobbyButtons::playEnterUIAction() {
    ui::ActionObject* enter = _firstEntry ? _enterAnimation : _enterAnimation2;
    rewind(enter);
    play(enter);
    rewind(_coinLightAnimation);
    if (_infoWindowLow != nullptr) {
        _infoWindowLow->stopAllActions();
        _infoWindowLow->runAction(Sequence::create(DelayTime::create(_firstEntry ? kFirstEntryDelay : kLaterEntryDelay),
                                                   CallFunc::create([this] { play(_coinLightAnimation); }),
                                                   DelayTime::create(kOutAnimationDelay),
                                                   CallFunc::create([this] { play(_outAnimation); })));
    }
    _firstEntry = false;
}

void UILobbyButtons::UpdatePerSecond(float) {
    // The reply has already stored the new collection date, so a refresh now could switch to the
    // cooldown group and hide the ready group, with the flying coin inside it. The bar and the
    // dots do not touch that group and are updated regardless.
    if (!_collectRunning) {
        refreshCountdown();
    }
    setBonusTimesBar();
    const Player* player = Player::getInstance();
    show(_giftsDot, !player->getGiftData().empty());
    show(_friendsDot, !player->getRequestData().empty());
}

void UILobbyButtons::refreshCountdown() {
    const int64_t left = Player::getInstance()->getNextBonusDeltaTime();
    // Zero and negative times count as ready. With one second left the cooldown group still shows
    // 0:00:01.
    const bool ready = left < 1;
    show(_readyGroup, ready);
    show(_cooldownGroup, !ready);
    if (!ready && _countdown != nullptr) {
        _countdown->setString(formatCountdown(left));
    }
}

void UILobbyButtons::setBonusTimesBar() {
    if (_timesBar != nullptr) {
        _timesBar->setPercent(static_cast<float>(Player::getInstance()->getGameCounter(kBonusTimesCounter) *
                                                 kBarPercentPerTime));
    }
}

// Only the lower halves change their picture between normal and mega bonus. Both groups are set
// together, so the right picture is in place whichever group refreshCountdown shows next.
void UILobbyButtons::updateButtonState() {
    if (Player::getInstance()->isLobbyMegaBonus()) {
        setFrames(_readyDown, "UIlobby_lobbymegabonuscollect.png", "UIlobby_lobbymegabonuscollect_on.png");
        setFrames(_cooldownDown, "UIlobby_lobbymegabonus.png", "UIlobby_lobbymegabonus_on.png");
    } else {
        setFrames(_readyDown, "UIlobby_lobbybonuscollect.png", "UIlobby_lobbybonuscollect_on.png");
        setFrames(_cooldownDown, "UIlobby_lobbybonus.png", "UIlobby_lobbybonus_on.png");
    }
}

void UILobbyButtons::hideInfoWindows() {
    show(_infoWindowLow, false);
    show(_infoWindowHigh, false);
}

// Works as a toggle: an open window of either kind is closed, otherwise the one that fits the
// player's VipLv is opened.
void UILobbyButtons::touchCooldown() {
    if (shown(_infoWindowLow) || shown(_infoWindowHigh)) {
        hideInfoWindows();
        return;
    }
    show(Player::getInstance()->getVipLv() > 1 ? _infoWindowHigh : _infoWindowLow, true);
}

void UILobbyButtons::onDispatchResponse(const std::string& command, const std::string& body) {
    if (std::atoi(command.c_str()) != kLobbyBonusReply) {
        return;
    }
    GetLobbyBonusMsgParser parser;
    // A body that cannot be parsed changes nothing: no coins, no new date and no animation.
    if (!parser.insertMessageByDocument(body)) {
        return;
    }
    if (!handleERR_CODE(parser.getERR_CODE())) {
        // Refused as not due, perhaps because a collection whose reply was lost went through: the
        // coins, the collection time and the count come from the server.
        RequestSyncPlayerData();
        RequestSyncGameTimer();
        RequestSyncGameCounter();
        return;
    }
    const rapidjson::Document& reply = parser.getDocument();
    Player* player = Player::getInstance();
    readPlayerTotals(reply, PlayerTotalNames{"coin"});
    int64_t reward = 0;
    // A reply without a reward leaves 0 rather than the amount of the collection before, which the
    // coin burst would otherwise show again.
    _lastReward = readInt64(reply, "reward", reward) ? reward : 0;
    // The collection's date only whole: a partial one would make the bonus due again at once.
    static const char* const kDate[] = {"year", "mon", "day", "hour", "min", "sec"};
    int date[6] = {};
    bool whole = true;
    // Reading stops at the first missing part, and the timer then keeps its old value.
    for (int i = 0; i < 6 && whole; ++i) {
        whole = readInt(reply, kDate[i], date[i]);
    }
    if (whole) {
        player->setGameTimer(kBonusTimer, date[0], date[1], date[2], date[3], date[4],
                             static_cast<float>(date[5]), 0);
    }
    int times = 0;
    if (readInt(reply, "times", times)) {
        player->setGameCounter(kBonusTimesCounter, times);
    }
    // Comes last because the animation ends by reading the bonus count and the mega state from the
    // Player, which must hold the new values by then.
    playCollectBonusAnimation();
}

// The coin rises for 1 s, bursts and disappears, and 2 s later the button returns to normal duty.
// After another 9 s, 12 s in all, it is back at its resting place. The lights keep the same
// length: 1 s fading out, 10 s hidden, 1 s fading in.
void UILobbyButtons::playCollectBonusAnimation() {
    _collectRunning = true;
    AudioManager::getInstance()->playEffectWithFileID(kCollectEffect);
    if (_coin == nullptr) {
        // With no coin there is no sequence to clear the flag, so it is cleared here; left set, it
        // would stop the countdown for good.
        _collectRunning = false;
        updateButtonState();
        return;
    }
    // A sequence still running from the previous collection is stopped and the coin set back,
    // since MoveBy is relative and would otherwise start from wherever the coin had got to.
    _coin->stopActionByTag(kCollectActionTag);
    _coin->setPosition(_coinPosition);
    // A negative reward is turned into 0, because the conversion to an unsigned type would make it
    // an enormous amount. The value is captured by copy, so a later reply cannot change the number
    // shown.
    const uint64_t amount = _lastReward > 0 ? static_cast<uint64_t>(_lastReward) : 0;
    Action* collect = Sequence::create(
        MoveBy::create(kCoinRiseSeconds, Vec2(0, kCoinRise)), CallFunc::create([this, amount] {
            if (auto* burst = dynamic_cast<UICoinExplode*>(
                    UIController::getInstance()->getController(EUITAG_COIN_EXPLODE))) {
                burst->openUIWithBigCoin(_coin->getWorldPosition(), amount);
            }
        }),
        Hide::create(), DelayTime::create(kCollectHoldSeconds), CallFunc::create([this] {
            // From here UpdatePerSecond may switch the groups again. The pictures change only now,
            // so they do not jump while the coin is in the air.
            _collectRunning = false;
            setBonusTimesBar();
            updateButtonState();
            if (Player::getInstance()->getVipLv() <= 1) {
                show(_infoWindowLow, true);
            }
        }),
        DelayTime::create(kCoinRestSeconds), FadeTo::create(0, 255), Show::create(), Place::create(_coinPosition));
    // The tag lets the next collection stop this sequence alone and leave other actions on the
    // coin running.
    collect->setTag(kCollectActionTag);
    _coin->runAction(collect);
    for (ui::Widget* light : {_coinLight1, _coinLight2}) {
        if (light != nullptr) {
            light->stopAllActions();
            light->runAction(Sequence::create(FadeOut::create(kLightFadeSeconds), Hide::create(),
                                              DelayTime::create(kLightHiddenSeconds), Show::create(),
                                              FadeIn::create(kLightFadeSeconds)));
        }
    }
}
