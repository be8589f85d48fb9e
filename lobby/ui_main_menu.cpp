/*
 * Runs the top bar: coins, level, experience, VIP card, purchase buttons, and the notices and
 * gifts shown with it. createUI() looks the widgets up once, and UpdatePerSecond() then polls the
 * player and passes the values to setters that act only on a change. Jackpot replies fill two
 * containers, one played inside a machine and one scrolled elsewhere, with _type choosing between
 * them. After entry a touch mask stays up until the entry sequence has queued its pop-ups and the
 * controller's stored queue is empty.
 */
#include "lobby/ui_main_menu.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "casino/build_settings.h"
#include "core/audio/audio_manager.h"
#include "core/feedback/feedback_manager.h"
#include "core/net/form_encoding.h"
#include "core/net/message_center.h"
#include "core/net/request_builders.h"
#include "core/platform/platform_proxy.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/tables/string_table.h"
#include "core/util/game_utils.h"
#include "core/util/global_time.h"
#include "core/util/money.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/timeline.h"
#include "engine/ui/ui_helper.h"
#include "lobby/ui_pop_banner.h"
#include "ui/framework/photo_manager.h"
#include "ui/framework/profile_protocol.h"
#include "ui/framework/ui_common.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/widget_helpers.h"
#include "ui/fx/custom_actions.h"
#include "ui/fx/reward_text.h"
#include "ui/tutorial/ui_tutorial_controller.h"
#include "core/leaders/leaders_manager.h"

using namespace engine;

namespace {

constexpr const char* kExpParticle = "Particle/mainmenu_exp_bar.plist";
constexpr const char* kVipCardFrame = "UIVIP_vipcard_Lv%02d_2.png";
constexpr int kFirstPurchaseFlag = 403;
// Length of one deal window, one hour, counted in the same seconds as serverNow().
constexpr int64_t kDealSeconds = 3600;
constexpr float kCoinCountSeconds = 1.0f;
constexpr float kExpCountSeconds = 2.0f;
constexpr float kLvDetailSeconds = 0.3f;
// The two resting heights of the level panel; touchLv() slides it between them.
constexpr float kLvDetailOpenY = 150.0f;
constexpr float kLvDetailClosedY = 400.0f;
constexpr float kMultipleCloseDelay = 5.0f;
constexpr float kEntryPause = 0.5f;
// Requested as width and height of the profile picture and also used as the divisor when a picture
// is scaled to its holder, so both uses must change together.
constexpr int kPhotoSize = 160;
constexpr int kLvDetailRows = 6;
constexpr int kTopLayerZ = 100;
constexpr int kLvPanelEffect = 12;
constexpr int kClickSoundShop = 0;
constexpr int kClickSoundVipCard = 4;
constexpr float kVipCardPressedTilt = -7.0f;
// Action tags of the count-ups, so a new count replaces the running one.
constexpr int kCoinCountTag = 0x1101;
// Shared by the bar and its percentage label. That works because tags are looked up per node.
constexpr int kExpCountTag = 0x1102;
constexpr int kMultipleCloseTag = 0x1103;

// Jackpot notices and the marquee.
constexpr int kJackpotNoticeReply = 41;
// Above this number of requests in the message centre the periodic jackpot poll is skipped.
constexpr std::size_t kBusyQueue = 10;
constexpr const char* kMarqueeFile = "GUI/UIMainMenu/UIMainMenu_Marquee.ExportJson";
constexpr float kMarqueeStartX = 1334.0f;
// Units per second. Dividing distances by it turns them into action durations, so entries of
// different length move equally fast.
constexpr float kMarqueeSpeed = 160.0f;
constexpr float kMarqueeGap = 180.0f;
constexpr float kNoticeRowWidth = 870.0f;
constexpr float kNoticeRowLeft = 200.0f;
constexpr float kNoticeRowY = 709.0f;
constexpr float kMarqueeRowY = 25.0f;
constexpr float kRowSpacing = 15.0f;
const Color4B kWhite(255, 255, 255, 255);

// Falling gifts.
constexpr int kGiftEffect = 18;
constexpr float kGiftSeconds = 10.0f;
constexpr int kGiftActionTag = 0x1104;
// Upper end of the gift draw. The thresholds in kActGiftValues are therefore parts of ten
// thousand: 100 means one percent.
constexpr int kMaxDraw = 10000;

// Opening pop-ups.
constexpr int kTutorialDoneFlag = 400;
constexpr int kFacebookBonusFlag = 401;
constexpr int kWelcomeBonusFlag = 402;
constexpr int kGuestLogin = 1;
constexpr int kFacebookLogin = 2;

// Strings.
constexpr int kNextLevelString = 408;
constexpr int kMissingExpString = 419;
constexpr int kLevelUpBonusString = 409;
constexpr int kMaxBetString = 410;
constexpr int kLobbyBonusString = 411;
constexpr int kVipPointString = 412;
constexpr int kNewMachineString = 413;
constexpr int kFacebookMoneyString = 415;
constexpr int kLobbyMegaBonusString = 416;

using widgets::show;

// A tag without a controller is ignored.
void openUnit(EUITAG tag) {
    if (UIBasicUnit* unit = UIController::getInstance()->getController(tag)) {
        unit->openUI();
    }
}

// Only looks the timeline up, without starting it. Callers test the result for null.
ui::ActionObject* timeline(const char* name) {
    return ui::ActionManagerEx::getInstance()->getActionByName(UIMainMenu::kLayoutFile, name);
}

// Both the stored deal end and the countdown are measured with this clock. Mixing in the device
// clock would make the stored value incomparable.
int64_t serverNow() { return ConvertGlobalTimeToTimeT(Player::getInstance()->_gameTime); }

// The deal's end as stored: the decimal text of a 64-bit time value (0 when unreadable).
int64_t readDealEnd() {
    std::string text;
    Player::getInstance()->loadAccountData(AccountKey::FirstBuyPopBannerTime, text);
    // An empty text parses as 0, which lies before the current time, so updateUI() treats it as an
    // expired deal and opens a new window.
    return std::strtoll(text.c_str(), nullptr, 10);
}

void saveDealEnd(int64_t end) {
    Player::getInstance()->saveAccountData(AccountKey::FirstBuyPopBannerTime, std::to_string(end));
}

}  // namespace

using widgets::onRelease;
using widgets::seek;

UIMainMenu* UIMainMenu::create() { return createWith<UIMainMenu>(); }

UIMainMenu::UIMainMenu() {
    _layerKind = UILAYER_FREE;
    _enterActionType = UIENTER_NONE;  // its own entry sequence
    _exitActionType = UIEXIT_HIDE;
    // The settings were applied before the top bar existed (at start and after a restart).
    Player* player = Player::getInstance();
    // The key is checked first so that an account without the setting keeps the member's default.
    if (player->checkHasData(AccountKey::JackpotAlerm)) {
        bool on = true;
        player->loadAccountData(AccountKey::JackpotAlerm, on);
        _jackpotAlert = on;
    }
}

UIMainMenu::~UIMainMenu() = default;

void UIMainMenu::destroyUI() {}

bool UIMainMenu::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        log("Fail to load %s", kLayoutFile);
        return false;
    }
    // The root itself takes no touches; the buttons and panels inside it enable their own.
    _root->setTouchEnabled(false);
    setUIZOrder(kZOrder);
    ui::Widget* group = seek<ui::Widget>(_root, "Group");

    _touchMaskPanel = seek<ui::Widget>(group, "touchMaskPanel");
    if (_touchMaskPanel != nullptr) {
        // Blocks the bar from the start. checkTouchMask() lifts it when the entry is over.
        _touchMaskPanel->setTouchEnabled(true);
    }
    _buyCoins = seek<ui::Widget>(group, "buy_coins");
    _buyCoinsDeal = seek<ui::Widget>(group, "buy_coins_2");
    _firstBuyButton = seek<ui::Widget>(_buyCoinsDeal, "Button_03");
    _onSaleButton = seek<ui::Widget>(_buyCoinsDeal, "Button_04");
    _remainTime = seek<ui::TextBMFont>(_buyCoinsDeal, "remainTimeBMFont");

    ui::Widget* lv = seek<ui::Widget>(group, "lv");
    _expBar = seek<ui::LoadingBar>(lv, "UIMainMenu_exp");
    if (_expBar != nullptr) {
        _expBar->setPercent(0);
    }
    _particleMask = seek<ui::Layout>(lv, "particle_mask");
    if (_particleMask != nullptr) {
        if (ParticleSystemQuad* particle = ParticleSystemQuad::create(kExpParticle)) {
            particle->setPosition(Vec2(50, _particleMask->getContentSize().height / 2));
            _particleMask->addChild(particle);
        }
    }
    _levelText = seek<ui::TextBMFont>(lv, "lvBMFont");
    _expPercentText = seek<ui::TextBMFont>(lv, "expPercentBMFont");

    _photo = seek<ui::Widget>(group, "UIMainMenu_photo");
    _photoFrame = seek<ui::Widget>(group, "UIMainMenu_photoFrame");
    _lobbyButton = seek<ui::Widget>(group, "UIMainMenu_lobby");
    _feedbackButton = seek<ui::Widget>(group, "UIMainMenu_feedback");
    _redball = seek<ui::Widget>(_feedbackButton, "img_redball");
    show(_feedbackButton, false);  // the support mail opens from the settings
    show(_redball, false);

    ui::Widget* detailPanel = seek<ui::Widget>(group, "LvDetailPanel");
    if (auto* clip = dynamic_cast<ui::Layout*>(detailPanel)) {
        // The detail panel rests outside its frame when closed, and clipping is what hides it
        // there.
        clip->setClippingEnabled(true);
    }
    _lvDetail = seek<ui::Widget>(detailPanel, "LvDetail");

    ui::Widget* money = seek<ui::Widget>(group, "money");
    _coinIcon = seek<ui::Widget>(money, "UIMainMenu_coin");
    _coinText = seek<ui::TextBMFont>(money, "moneyBMFont");
    // The card is an image view because setVipCard() swaps its texture.
    _vipCard = seek<ui::ImageView>(seek<ui::Widget>(group, "vipcrad"), "vip");
    _noticeText = seek<ui::Text>(seek<ui::Widget>(group, "Notice"), "content");
    _multipleBadge = seek<ui::Widget>(group, "slot_multiple");
    _multipleText = seek<ui::TextBMFont>(_multipleBadge, "Bmp_digital");
    show(_multipleBadge, false);
    _lobbyMarquee = seek<ui::Widget>(group, "Lobby_Marquee");
    show(_lobbyMarquee, false);
    _vipRoomBadge = seek<ui::Widget>(group, "VipRoom");
    show(_vipRoomBadge, false);
    // This is the row used inside a machine. The lobby's entries are loaded one by one and get
    // their outline in pushMarquee().
    if (Node* marquee = seek<ui::Widget>(group, "Marquee")) {
        for (const char* name : {"machine_name", "reward_kind", "player_name"}) {
            if (auto* text = seek<ui::Text>(marquee, name)) {
                text->enableOutline(Color4B(255, 255, 255, 255), 1);
            }
        }
    }
    bindButtons();

    _noticeEnter = timeline("NoticeEnter");
    _rewardNoticeEnter = timeline("RewardNoticeEnter");
    _enterAnimation = timeline("EnterAnimation");
    _coinLight = timeline("coin_light");
    _marqueeEnter = timeline("MargueeEnter");
    _marqueeExit = timeline("MargueeExit");
    _vipRoomAnimation = timeline("VIPRoom");
    // These timelines are put on their first frame, so their widgets wait in the starting pose
    // until the first play().
    for (ui::ActionObject* held : {_noticeEnter, _rewardNoticeEnter, _marqueeEnter}) {
        if (held != nullptr) {
            held->updateToFrameByTime(0);
        }
    }
    for (const char* looping : {"coin_light", "btn_reflect_light", "btn_reflect_light_0"}) {
        if (ui::ActionObject* action = timeline(looping)) {
            action->play();
        }
    }
    UICommon::fixUIPosition(_root, FIXUI_TOP);

    Player* player = Player::getInstance();
    // Fills the bar while the shown values are still unset. The polling in UpdatePerSecond() then
    // finds equal values and starts no second count.
    setCoin(player->getCoin());
    setLevel(player->getLevel());
    setExp(getLvExpPercent());
    setVipCard(player->getVipLv());
    setBuyCoinVisible(true, false);
    setProfileAndLobbyVisible(true, false);
    // Called directly because setType() returns early when the type is unchanged, which would
    // leave the starting look unapplied.
    applyLook(_type);
    // Both flags are reset together: the mask is armed, and checkAndOpenPopUI() may run once for
    // this build of the bar.
    _touchMaskActive = true;
    _popUIOpened = false;
    RequestJackpotNotice();
    _visibleSize = Director::getInstance()->getVisibleSize();

    // Catches a touch anywhere while the level panel is open, to close it.
    _touchCatcher = ui::Layout::create();
    _touchCatcher->setContentSize(Size(kDesignWidth, kDesignHeight));
    _touchCatcher->setAnchorPoint(Vec2(0, 0));
    // Kept off while the panel is closed, since this layer covers the whole design area and would
    // take touches meant for the screen below.
    _touchCatcher->setTouchEnabled(false);
    _touchCatcher->addClickEventListener([this](Ref*) { touchLv(); });
    _mainNode->addChild(_touchCatcher, kTopLayerZ);

    // One image serves all gifts. Its tag holds the row in kActGiftValues, and -1 means that no
    // gift is on offer.
    _giftImage = ui::ImageView::create();
    _giftImage->setAnchorPoint(Vec2(0, 0));
    _giftImage->setTouchEnabled(true);
    _giftImage->setVisible(false);
    _giftImage->setTag(-1);
    _giftImage->addClickEventListener([this](Ref*) { touchActGift(); });
    _mainNode->addChild(_giftImage, kTopLayerZ);
    return true;
}

void UIMainMenu::bindButtons() {
    ui::Widget* group = seek<ui::Widget>(_root, "Group");
    onRelease(seek<ui::Widget>(seek<ui::Widget>(group, "buy_coins"), "UIMainMenu_button_1"), kClickSoundShop,
              [] { openUnit(EUITAG_IAP_SHOP); });
    onRelease(seek<ui::Widget>(_buyCoinsDeal, "Button_02"), kClickSoundShop,
              [] { openUnit(EUITAG_IAP_SHOP); });
    onRelease(_firstBuyButton, 0, [] {
        UIPopBanner::openPopBannerByType(PopBannerData::OPEN_TYPE_DEAL);
        UIController::getInstance()->openStoredUI();
    });
    onRelease(_onSaleButton, 0, [] { UIPopBanner::openPopBannerByType(PopBannerData::OPEN_TYPE_ON_SALE); });
    onRelease(seek<ui::Widget>(seek<ui::Widget>(group, "lv"), "lv_touchPanel"), 0, [this] { touchLv(); });
    onRelease(_photoFrame, 0, [] {
        // The cast filters out a controller that does not implement the profile protocol; the tap
        // then does nothing.
        if (auto* profile =
                dynamic_cast<ProfileProtocol*>(UIController::getInstance()->getController(EUITAG_PROFILE))) {
            profile->openUIByType(0, 0);
        }
    });
    onRelease(_lobbyButton, 0, [] { UIController::getInstance()->goPrevious(); });
    ui::Widget* bag = seek<ui::Widget>(group, "UIMainMenu_bag");
    show(bag, true);
    onRelease(bag, 0, [] { openUnit(EUITAG_BAG); });
    onRelease(seek<ui::Widget>(group, "UIMainMenu_setup"), 0, [] { openUnit(EUITAG_GAME_SETTING); });
    onRelease(_feedbackButton, 0, [] { openUnit(EUITAG_FEEDBACK); });
    if (_vipCard != nullptr) {
        onRelease(_vipCard, kClickSoundVipCard, [] { openUnit(EUITAG_VIP); });
        // Tilts the card while it is held. A move keeps the tilt, and both a release and a
        // cancelled touch straighten it.
        _vipCard->addTouchEventListener([](Ref* sender, ui::Widget::TouchEventType type) {
            auto* card = static_cast<ui::Widget*>(sender);
            if (type == ui::Widget::TouchEventType::BEGAN) {
                card->setRotation(kVipCardPressedTilt);
            } else if (type != ui::Widget::TouchEventType::MOVED) {
                card->setRotation(0.0f);
            }
        });
    }
}

// Picks the purchase button: the first-purchase deal wins over the sale, and with neither of them
// the plain button set in createUI() stays.
void UIMainMenu::updateUI() {
    Player* player = Player::getInstance();
    if (player->_loginType == 2) {
        facebookPictureRequest();
    }
    if (UIPopBanner::haveFirstBuyPopBanner()) {
        _firstBuyCountingDown = true;
        const int64_t now = serverNow();
        if (player->checkHasData(AccountKey::FirstBuyPopBannerTime)) {
            _dealEndTime = readDealEnd();
            // The end is stored with the account, so the hour continues across sessions. Once it
            // is reached a new one begins: with end and now both at 10000, the new end is 13600.
            if (now >= _dealEndTime) {
                _dealEndTime = now + kDealSeconds;
                saveDealEnd(_dealEndTime);
            }
        } else {
            _dealEndTime = now + kDealSeconds;
            saveDealEnd(_dealEndTime);
        }
        setBuyCoinVisible(false, true);
        setDealBtnTimerVisible(true);
        // Writes the time at once; otherwise the label would keep its old text until the next
        // second.
        countingDownDealTime();
    } else if (UIPopBanner::haveOnSalePopBanner()) {
        setBuyCoinVisible(false, true);
        setDealBtnTimerVisible(false);
        _onSale = true;
    }
    setFeedbackRedball(FeedbackManager::getInstance()->isMailUnread());
    UIPopBanner::getPopBannerList();
}

void UIMainMenu::countingDownDealTime() {
    const int64_t now = serverNow();
    // Two things end the deal: its time is over, or the purchase flag is set. checkOnSale() then
    // chooses between the sale button and the plain one.
    if (_dealEndTime < now || Player::getInstance()->getGameFlag(kFirstPurchaseFlag)) {
        checkOnSale();
        if (_remainTime != nullptr) {
            _remainTime->setString("00:00:00");
        }
        _remainDealSeconds = 0;
        // Clearing this hands the button over to the sale check in UpdatePerSecond().
        _firstBuyCountingDown = false;
        return;
    }
    const int64_t left = _dealEndTime - now;
    // The member is an int, so a far-off end is clamped instead of wrapping.
    _remainDealSeconds = left > INT32_MAX ? INT32_MAX : static_cast<int>(left);
    if (_remainTime != nullptr) {
        char text[48];
        // Hours are not reduced by days. 3599 seconds left read as "00:59:59", and 90000 as
        // "25:00:00".
        std::snprintf(text, sizeof(text), "%02" PRId64 ":%02d:%02d", left / 3600,
                      static_cast<int>(left / 60 % 60), static_cast<int>(left % 60));
        _remainTime->setString(text);
    }
}

// Repeated each second while a sale is on, so the plain button returns soon after the sale ends.
void UIMainMenu::checkOnSale() {
    if (UIPopBanner::haveOnSalePopBanner()) {
        setBuyCoinVisible(false, true);
        setDealBtnTimerVisible(false);
        _onSale = true;
    } else {
        setBuyCoinVisible(true, false);
        _onSale = false;
    }
}

void UIMainMenu::UpdatePerSecond(float dt) {
    checkTouchMask();
    // A running deal hides the sale from this check; the sale gets its turn after the countdown
    // has cleared its flag.
    if (_firstBuyCountingDown) {
        countingDownDealTime();
    } else if (_onSale) {
        checkOnSale();
    }
    // Fires before the time is reduced, so a notice's first second is counted in the same tick.
    // With a three-second animation the remaining times are 2, 1 and 0, and the next notice starts
    // three ticks after the first.
    if (!_notices.empty() && _noticeTimeLeft <= 0.0f) {
        fireNotice();
    }
    if (_noticeTimeLeft > 0.0f) {
        _noticeTimeLeft -= dt;
    }
    if (_jackpotNoticeTimeLeft > 0.0f) {
        _jackpotNoticeTimeLeft -= dt;
    }
    if (_type == MAINMENU_SLOT_MACHINE || _type == MAINMENU_SLOT_MACHINE_OTHER) {
        UIController* ui = UIController::getInstance();
        UIBasicUnit* machine = ui->getCurrentSlotMachine();
        // A jackpot row waits until the previous one has finished, no pop-up is open or stored,
        // and the machine is not playing an action.
        if (!_pendingNotices.empty() && _jackpotNoticeTimeLeft <= 0.0f && ui->isStoreUIEmpty() &&
            ui->isUIStackEmpty() && machine != nullptr && !machine->IsPlayingAction()) {
            playJackpotNotice();
        }
    } else if (!_marqueeMap.empty() && !_marqueeRunning) {
        openMarquee();
        pushMarquee();
    }
    Player* player = Player::getInstance();
    // The values are polled, so code that changes the player does not have to notify the bar.
    // Unchanged values cost one comparison each.
    setCoin(player->getCoin());
    setLevel(player->getLevel());
    setExp(getLvExpPercent());
    setVipCard(player->getVipLv());
}

void UIMainMenu::checkTouchMask() {
    if (!_touchMaskActive || !_popUIOpened) {
        return;
    }
    // All three must be over: the entry timeline, the delayed pop-up sequence and the stored
    // pop-ups. Releasing earlier would let taps reach the buttons in between.
    if (isEnterAnimationPlaying() ||
        (_root != nullptr && _root->getActionByTag(kEntrySequenceTag) != nullptr) ||
        !UIController::getInstance()->isStoreUIEmpty()) {
        return;
    }
    if (_touchMaskPanel != nullptr) {
        _touchMaskPanel->setTouchEnabled(false);
    }
    // Lifted once for good; only createUI() arms the mask again.
    _touchMaskActive = false;
}

bool UIMainMenu::isEnterAnimationPlaying() const {
    return _enterAnimation != nullptr && _enterAnimation->isPlaying();
}

void UIMainMenu::playEnterUIAction() {
    float length = 0.0f;
    if (_enterAnimation != nullptr) {
        _enterAnimation->play();
        length = _enterAnimation->getTotalTime();
    }
    if (_root == nullptr) {
        return;
    }
    // Entering again during the wait restarts it instead of leaving two sequences on the root.
    _root->stopActionByTag(kEntrySequenceTag);
    // Waits for the timeline and half a second more. Without a timeline the length is 0 and only
    // the half second remains.
    Action* entry = Sequence::create(DelayTime::create(length + kEntryPause),
                                     CallFunc::create([this] { checkAndOpenPopUI(); }));
    entry->setTag(kEntrySequenceTag);
    _root->runAction(entry);
}

void UIMainMenu::checkAndOpenPopUI() {
    // The entry sequence runs on each entry, but the opening pop-ups are queued once per build of
    // the bar.
    if (_popUIOpened) {
        return;
    }
    Player* player = Player::getInstance();
    if (!player->getGameFlag(kWelcomeBonusFlag)) {
        queuePopUp(EUITAG_WELCOME_BONUS);
    }
    if (player->_loginType == kFacebookLogin && !player->getGameFlag(kFacebookBonusFlag)) {
        queuePopUp(EUITAG_FB_LOGIN_BONUS);
    }
    UITutorialController* tutorial = UITutorialController::getInstance();
    // A running tutorial takes the place of the prompt for guests.
    if (tutorial->isTutorialing()) {
        tutorial->openTutorial();
    } else if (player->_loginType == kGuestLogin) {
        queuePopUp(EUITAG_CONNECT_FB_BENEFIT);
    }
    // The banner list is kept from players who have not yet finished both the welcome bonus and
    // the tutorial.
    if (player->getGameFlag(kWelcomeBonusFlag) && player->getGameFlag(kTutorialDoneFlag)) {
        UIPopBanner::openPopBannerByType(PopBannerData::OPEN_TYPE_LIST);
    }
    LeadersManager::getInstance()->openUILeadersReward();
    // Comes after all queueing, since openUILater() above only stores its units.
    UIController::getInstance()->openStoredUI();
    // Set last: checkTouchMask() reads it as the sign that the queue has been filled, so an empty
    // queue now means that nothing is left to show.
    _popUIOpened = true;
}

void UIMainMenu::queuePopUp(int tag) {
    UIController* controller = UIController::getInstance();
    UIBasicUnit* unit = controller->getController(static_cast<EUITAG>(tag));
    // Neither the queue nor the touch mask may wait on the placeholder.
    if (unit != nullptr && unit != controller->getPlaceholder()) {
        unit->openUILater();
    }
}

void UIMainMenu::UpdateThirtySecond(float) {
    // The poll is optional traffic. With more than ten requests present it is left out and tried
    // again at the next call.
    if (MessageCenter::getInstance()->getRequestCount() <= kBusyQueue) {
        RequestJackpotNotice();
    }
}

// ---- jackpot notices ----

void UIMainMenu::onDispatchResponse(const std::string& command, const std::string& body) {
    // A command that is not a number parses as 0 and is ignored like other replies.
    if (std::atoi(command.c_str()) == kJackpotNoticeReply) {
        readJackpotNotices(body, _marqueeMap, _pendingNotices);
    }
}

namespace {

// The picture of a player in a notice row: a sprite the photo manager fills, scaled to the holder.
void fillHeadPic(ui::Widget* holder, const jackpotNoticeData& notice) {
    if (holder == nullptr) {
        return;
    }
    // The holder is used again for the next notice, so the previous picture is removed first.
    holder->removeAllChildren();
    Sprite* picture = Sprite::create();
    picture->setAnchorPoint(Vec2(0, 0));
    // Assumes a picture 160 high: a holder of 80 gives a scale of 0.5.
    picture->setScale(holder->getContentSize().height / kPhotoSize);
    holder->addChild(picture);
    PhotoManager::getInstance()->setSpriteFrameByID(picture, notice.playerID, notice.avatar);
}

// A missing widget counts as zero width, so the row closes up instead of failing.
float widthOf(const ui::Widget* widget) { return widget != nullptr ? widget->getContentSize().width : 0.0f; }

void place(ui::Widget* widget, float x, float y) {
    if (widget != nullptr) {
        widget->setPosition(Vec2(x, y));
    }
}

// Accepts both kinds of text widget, so the rows may use either. Anything else, including null, is
// left alone.
void setLabel(ui::Widget* widget, const std::string& text) {
    if (auto* label = dynamic_cast<ui::Text*>(widget)) {
        label->setString(text);
    } else if (auto* font = dynamic_cast<ui::TextBMFont*>(widget)) {
        font->setString(text);
    }
}

}  // namespace

void UIMainMenu::playJackpotNotice() {
    if (!_jackpotAlert) {
        // With the alert switched off the backlog is dropped too, otherwise old wins would appear
        // when it is switched on again.
        _pendingNotices.clear();
        return;
    }
    // A copy, because pop_back() destroys the element it came from.
    const jackpotNoticeData notice = _pendingNotices.back();
    _pendingNotices.pop_back();
    const SlotMachineData* machine = ExternalTable<SlotMachineData>::getRecordByID(notice.machineID);
    // The notice is already off the list, so an unknown machine skips it and the next second tries
    // another.
    if (machine == nullptr) {
        return;
    }
    Node* row = seek<ui::Widget>(seek<ui::Widget>(_root, "Group"), "Marquee");
    ui::Widget* name = seek<ui::Widget>(row, "machine_name");
    ui::Widget* kind = seek<ui::Widget>(row, "reward_kind");
    ui::Widget* score = seek<ui::Widget>(row, "reward_score");
    ui::Widget* head = seek<ui::Widget>(row, "head_pic");
    ui::Widget* player = seek<ui::Widget>(row, "player_name");
    setLabel(name, safeGetStringData(machine->NameStringID));
    setLabel(kind, safeGetStringData(notice.rewardID));
    setLabel(score, GetMoneyFormat(notice.win));
    setLabel(player, notice.playerName);
    fillHeadPic(head, notice);
    // Widths must be read after the labels are set, since they follow the text.
    const float total = widthOf(name) + widthOf(kind) + widthOf(score) + widthOf(head) + widthOf(player);
    // Name and kind are placed by their right edges, the rest by their left. With widths 100, 80,
    // 120, 50 and 90 the total is 440 and nameX = 215 + 200 + 100 = 515; kind then goes to 610,
    // score to 625, head to 760 and player to 825.
    const float nameX = (kNoticeRowWidth - total) * 0.5f + kNoticeRowLeft + widthOf(name);
    place(name, nameX, kNoticeRowY);
    const float kindX = nameX + kRowSpacing + widthOf(kind);
    place(kind, kindX, kNoticeRowY);
    const float scoreX = kindX + kRowSpacing;
    place(score, scoreX, kNoticeRowY);
    const float headX = scoreX + kRowSpacing + widthOf(score);
    if (head != nullptr) {
        head->setPositionX(headX);
    }
    place(player, headX + kRowSpacing + widthOf(head), kNoticeRowY);
    if (_rewardNoticeEnter != nullptr) {
        _rewardNoticeEnter->play();
        // UpdatePerSecond() holds the next notice back until this has run down.
        _jackpotNoticeTimeLeft = _rewardNoticeEnter->getTotalTime();
    }
}

// Sends one entry across and schedules its own next call, so the chain runs until the map is found
// empty.
void UIMainMenu::pushMarquee() {
    if (_marqueeMap.empty()) {
        _marqueeRunning = false;
        closeMarquee();
        return;
    }
    _marqueeRunning = true;
    // Returns to the first entry after the last. It also catches an index left behind when a reply
    // has made the map shorter.
    if (_marqueeIndex < 0 || static_cast<std::size_t>(_marqueeIndex) >= _marqueeMap.size()) {
        _marqueeIndex = 0;
    }
    auto entry = _marqueeMap.begin();
    // Map iterators only step one at a time, hence the walk from the beginning.
    std::advance(entry, _marqueeIndex);
    const jackpotNoticeData& notice = entry->second;
    ui::Widget* item = _lobbyMarquee != nullptr ? ui::GUIReader::getInstance()->widgetFromJsonFile(kMarqueeFile) : nullptr;
    if (item == nullptr) {
        ++_marqueeIndex;
        return;
    }
    item->setTouchEnabled(false);
    _lobbyMarquee->addChild(item);
    ui::Widget* name = seek<ui::Widget>(item, "machine_name");
    ui::Widget* kind = seek<ui::Widget>(item, "reward_kind");
    ui::Widget* score = seek<ui::Widget>(item, "reward_score");
    ui::Widget* head = seek<ui::Widget>(item, "head_pic");
    ui::Widget* player = seek<ui::Widget>(item, "player_name");
    if (const SlotMachineData* machine = ExternalTable<SlotMachineData>::getRecordByID(notice.machineID)) {
        setLabel(name, safeGetStringData(machine->NameStringID));
    }
    setLabel(kind, safeGetStringData(notice.rewardID));
    setLabel(score, "$" + GetMoneyFormat(notice.win));
    setLabel(player, notice.playerName);
    for (ui::Widget* outlined : {name, kind, player}) {
        if (auto* text = dynamic_cast<ui::Text*>(outlined)) {
            text->enableOutline(kWhite, 1);
        }
    }
    fillHeadPic(head, notice);
    // The same edge rule as in playJackpotNotice(), but counted from the item's own left side
    // because the whole item moves.
    const float nameX = widthOf(name) + 2.0f;
    place(name, nameX, kMarqueeRowY);
    const float kindX = nameX + kRowSpacing + widthOf(kind);
    place(kind, kindX, kMarqueeRowY);
    const float scoreX = kindX + kRowSpacing;
    place(score, scoreX, kMarqueeRowY);
    const float headX = scoreX + kRowSpacing + widthOf(score);
    if (head != nullptr) {
        // The item was just loaded, so the lift of 8 starts from the layout's height and does not
        // add up over entries.
        place(head, headX, head->getPositionY() + 8.0f);
    }
    const float playerX = headX + kRowSpacing + widthOf(head);
    place(player, playerX, kMarqueeRowY);
    // The full length of the entry, needed both for the distance it travels and for the moment its
    // successor starts.
    const float w = playerX + widthOf(player);
    item->setPosition(Vec2(kMarqueeStartX, 0));
    // For w = 500 the move takes 1834 / 160, about 11.5 seconds, and the next entry is pushed
    // after 680 / 160 = 4.25 seconds. By then this one has moved 680 units, so its right end is
    // 180 ahead of the newcomer. The move outlasts that delay for any width, so the item removes
    // itself only after the next push.
    item->runAction(Sequence::create(
        {Spawn::create({MoveTo::create((w + kMarqueeStartX) / kMarqueeSpeed, Vec2(-w, 0)),
                        Sequence::create({DelayTime::create((w + kMarqueeGap) / kMarqueeSpeed),
                                          CallFunc::create([this] { pushMarquee(); })})}),
         RemoveSelf::create()}));
    ++_marqueeIndex;
}

// ---- falling gifts ----

const UIMainMenu::ActGiftValue UIMainMenu::kActGiftValues[10] = {
    {388888, 18, 1, {100, 350, 760}}, {588888, 19, 2, {0, 150, 360}}, {888888, 20, 3, {0, 50, 160}},
    {1288888, 21, 4, {0, 0, 60}},     {1688888, 26, 5, {0, 0, 10}},   {388888, 22, 1, {100, 350, 760}},
    {588888, 23, 2, {0, 150, 360}},   {888888, 24, 3, {0, 50, 160}},  {1288888, 25, 4, {0, 0, 60}},
    {1688888, 27, 5, {0, 0, 10}},
};

// Returns a row of kActGiftValues, or -1 for no gift. Hours 11 and 14 use rows 0 to 4, hours 20
// and 23 rows 5 to 9. At hour 20 with VIP level 3 and a draw of 120, row 6 wins: its threshold of
// 150 is the first one reached from the bottom, since row 7 has only 50.
int UIMainMenu::pickActGiftRow(int hour, int vipLevel, int draw) {
    int first = 0;
    if (hour == 11 || hour == 14) {
        first = 0;
    } else if (hour == 20 || hour == 23) {
        first = 5;
    } else {
        return -1;
    }
    // Levels up to 1, from 2 to 4, and above 4 each read their own threshold column.
    const int band = vipLevel <= 1 ? 0 : (vipLevel <= 4 ? 1 : 2);
    // The first row of a group has its largest threshold in each column, so a higher draw cannot
    // match any row.
    if (draw > kActGiftValues[first].thresholds[band]) {
        return -1;
    }
    Player* player = Player::getInstance();
    // Goes from the rarest gift to the commonest. If the event of a matching row is not enabled,
    // the next commoner row gets its chance. A threshold of 0 never matches, because draws start
    // at 1.
    for (int row = first + 4; row >= first; --row) {
        if (kActGiftValues[row].thresholds[band] >= draw && player->isClickEventEnable(kActGiftValues[row].clickEvent)) {
            return row;
        }
    }
    return -1;
}

void UIMainMenu::RandomActGitf() {
    // One gift at a time: a visible image means that the last one is still crossing the screen.
    if (_giftImage == nullptr || _giftImage->isVisible()) {
        return;
    }
    Player* player = Player::getInstance();
    const int hour = player->_gameTime.hour;
    // Leaves before a random number is drawn outside the gift hours.
    if (hour != 11 && hour != 14 && hour != 20 && hour != 23) {
        return;
    }
    const int row = pickActGiftRow(hour, player->getVipLv(), random::randomInt(1, kMaxDraw));
    if (row >= 0) {
        PlayGiftAction(kActGiftValues[row].picture, row);
    }
}

void UIMainMenu::PlayGiftAction(int picture, int row) {
    if (_giftImage == nullptr) {
        return;
    }
    char frame[40];
    // The name has room for one digit after the zeros; the table's pictures run from 1 to 5.
    std::snprintf(frame, sizeof(frame), "UIGift_item_000%d.png", picture);
    _giftImage->loadTexture(frame, ui::Widget::TextureResType::PLIST);
    const Size size = _giftImage->getContentSize();
    const Size& v = _visibleSize;
    // Keeps the path away from the edges. The bounds stay in order only if the visible area is at
    // least 1000 wide and 600 high.
    const int x = random::randomInt(500, static_cast<int>(v.width) - 500);
    const int y = random::randomInt(300, static_cast<int>(v.height) - 300);
    Vec2 from;
    Vec2 to;
    // Pictures 1 and 2 fall, 3 and 4 cross from right to left, and 5 rises. The image is anchored
    // at its lower-left corner, so ending one image size beyond the edge takes it fully out of
    // view.
    switch (picture) {
        case 1:
        case 2:
            from = Vec2(x, v.height);
            to = Vec2(x, -size.height);
            break;
        case 3:
        case 4:
            from = Vec2(v.width, y);
            to = Vec2(-size.width, y);
            break;
        case 5:
            from = Vec2(x, 0);
            to = Vec2(x, v.height + size.height);
            break;
        default:
            _giftImage->setVisible(false);
            return;
    }
    AudioManager::getInstance()->playEffectWithFileID(kGiftEffect, false);
    _giftImage->stopActionByTag(kGiftActionTag);
    _giftImage->setPosition(from);
    _giftImage->setVisible(true);
    _giftImage->setTag(row);
    // Hiding at the end also marks the image as free for the next RandomActGitf().
    Action* fall = Sequence::create({MoveTo::create(kGiftSeconds, to), Hide::create()});
    fall->setTag(kGiftActionTag);
    _giftImage->runAction(fall);
}

void UIMainMenu::touchActGift() {
    if (_giftImage == nullptr || !_giftImage->isVisible()) {
        return;
    }
    const int row = _giftImage->getTag();
    // The tag indexes a table of ten rows, so -1 and anything beyond the end stop here.
    if (row < 0 || row > 9) {
        return;
    }
    RequestClickEvent(kActGiftValues[row].clickEvent);
    // The amount is used for the flying text only; the balance is not changed here. The position
    // is read while the gift is still where it was touched.
    playRewardTextBMFontEffect(_mainNode.get(), _giftImage->getWorldPosition(), kActGiftValues[row].coins);
    _giftImage->stopActionByTag(kGiftActionTag);
    // Hidden and untagged at once, so a second tap on the same gift finds nothing to claim.
    _giftImage->setVisible(false);
    _giftImage->setTag(-1);
}

// ---- looks ----

void UIMainMenu::setType(eMainMenuType type) {
    // Setting the same look again must not replay its animations.
    if (type == _type) {
        return;
    }
    _type = type;
    applyLook(type);
}

void UIMainMenu::applyLook(eMainMenuType type) {
    switch (type) {
        case MAINMENU_LOBBY:
            setProfileAndLobbyVisible(true, false);
            show(_vipRoomBadge, false);
            break;
        case MAINMENU_VIP_ROOM:
            setProfileAndLobbyVisible(false, true);
            show(_vipRoomBadge, true);
            if (_vipRoomAnimation != nullptr) {
                _vipRoomAnimation->play();
            }
            break;
        default:  // in a machine
            setProfileAndLobbyVisible(false, true);
            show(_vipRoomBadge, false);
            // The chain is hidden, not stopped: _marqueeRunning stays true and entries keep
            // following each other, so coming back only has to show the group again.
            if (_marqueeRunning) {
                closeMarquee();
            }
            return;
    }
    if (_marqueeRunning) {
        openMarquee();
    }
}

void UIMainMenu::openMarquee() {
    if (_marqueeEnter != nullptr) {
        _marqueeEnter->play();
    }
    show(_lobbyMarquee, true);
}

void UIMainMenu::closeMarquee() {
    if (_lobbyMarquee == nullptr) {
        return;
    }
    float length = 0.0f;
    if (_marqueeExit != nullptr) {
        _marqueeExit->play();
        length = _marqueeExit->getTotalTime();
    }
    // The group stays visible for the length of the exit timeline, which would otherwise be cut
    // off. Without one it is hidden after a zero delay.
    _lobbyMarquee->runAction(Sequence::create(DelayTime::create(length), Hide::create()));
}

void UIMainMenu::setProfileAndLobbyVisible(bool profile, bool lobby) {
    show(_photo, profile);
    show(_photoFrame, profile);
    show(_lobbyButton, lobby);
}

void UIMainMenu::setBuyCoinVisible(bool plain, bool deal) {
    show(_buyCoins, plain);
    show(_buyCoinsDeal, deal);
}

// The deal button with its clock and the sale button exclude each other within the same group.
void UIMainMenu::setDealBtnTimerVisible(bool timer) {
    show(_firstBuyButton, timer);
    show(_remainTime, timer);
    show(_onSaleButton, !timer);
}

void UIMainMenu::setMultiple(int multiple) {
    // A multiple of 1 or less changes nothing for the player, so the badge is hidden; the delayed
    // close uses this by passing 0.
    if (multiple > 1) {
        if (_multipleText != nullptr) {
            char text[24];
            std::snprintf(text, sizeof(text), "X %d", multiple);
            _multipleText->setString(text);
        }
        show(_multipleBadge, true);
    } else {
        show(_multipleBadge, false);
    }
}

void UIMainMenu::CallDelayCloseMultiple() {
    if (_root == nullptr) {
        return;
    }
    // A repeated call starts the five seconds anew, so an older timer cannot close the badge
    // early.
    _root->stopActionByTag(kMultipleCloseTag);
    Action* close = Sequence::create(DelayTime::create(kMultipleCloseDelay),
                                     CallFunc::create([this] { setMultiple(0); }));
    close->setTag(kMultipleCloseTag);
    _root->runAction(close);
}

void UIMainMenu::setFeedbackRedball(bool visible) { show(_redball, visible); }

Vec2 UIMainMenu::getCoinWorldPosition() const {
    // Without the icon the origin is returned, so callers need no check of their own.
    return _coinIcon != nullptr ? _coinIcon->getWorldPosition() : Vec2(0, 0);
}

void UIMainMenu::facebookPictureRequest() {
    const std::string facebookID = PlatformProxy::getInstance()->getFacebookID();
    if (facebookID.empty() || _photo == nullptr) {
        return;
    }
    char url[512];
    // The id is encoded before it goes into the address, and the buffer bounds the result to 511
    // characters.
    std::snprintf(url, sizeof(url), casino::build_settings::kProfilePictureUrl, formValue(facebookID).c_str(),
                  kPhotoSize, kPhotoSize);
    _photoURL = url;
    _photo->removeAllChildren();
    Sprite* picture = Sprite::create();
    picture->setAnchorPoint(Vec2(0, 0));
    picture->setScale(_photo->getContentSize().height / kPhotoSize);
    _photo->addChild(picture);
    // Kept under the player's own id: Facebook ids do not fit the manager's int keys.
    PhotoManager::getInstance()->setSpriteFrameByID(picture, std::atoi(Player::getInstance()->getID().c_str()),
                                                    _photoURL);
}

// ---- shown values ----

void UIMainMenu::setCoin(uint64_t coins) {
    // Polled each second, so the equal case is the usual one and must leave a running count alone.
    if (coins == _shownCoins) {
        return;
    }
    if (_coinText != nullptr) {
        _coinText->stopActionByTag(kCoinCountTag);
        // Counts from the last target, not from the number on display. If 1000 is counting to 1500
        // and 1800 arrives, the old count stops and the new one runs from 1500 to 1800.
        auto* count = CountTextBMFontToUint64Num::create(kCoinCountSeconds, _shownCoins, coins);
        count->setFormat(CountTextBMFontToUint64Num::FORMAT_DOLLAR);
        count->setTag(kCoinCountTag);
        _coinText->runAction(count);
    }
    // Stored even without a label, so the comparison above still works.
    _shownCoins = coins;
}

void UIMainMenu::setLevel(int level) {
    if (level == _shownLevel) {
        return;
    }
    _shownLevel = level;
    if (_levelText != nullptr) {
        char text[24];
        std::snprintf(text, sizeof(text), "Lv.%d", level);
        _levelText->setString(text);
    }
}

void UIMainMenu::setExp(float percent) {
    if (percent == _shownExpPercent) {
        return;
    }
    // The unset value counts from an empty bar.
    const float from = _shownExpPercent < 0.0f ? 0.0f : _shownExpPercent;
    if (_expBar != nullptr) {
        _expBar->stopActionByTag(kExpCountTag);
        auto* fill =
            LoagingBarIncrease::create(kExpCountSeconds, static_cast<int>(from), static_cast<int>(percent));
        // Gives the fill action the layer that holds the particle, so both can follow the same
        // progress.
        fill->_clippingLayout = _particleMask;
        fill->setTag(kExpCountTag);
        _expBar->runAction(fill);
    }
    if (_expPercentText != nullptr) {
        _expPercentText->stopActionByTag(kExpCountTag);
        auto* count = CountTextBMFontToNum::create(kExpCountSeconds, from, percent);
        count->setFormat(CountTextBMFontToNum::FORMAT_PERCENT_ONE_DECIMAL);
        count->setTag(kExpCountTag);
        _expPercentText->runAction(count);
    }
    _shownExpPercent = percent;
}

void UIMainMenu::setVipCard(int level) {
    if (level == _shownVipLevel) {
        return;
    }
    _shownVipLevel = level;
    if (_vipCard != nullptr) {
        char frame[48];
        // Level 3 selects "UIVIP_vipcard_Lv03_2.png" from the loaded sprite sheets.
        std::snprintf(frame, sizeof(frame), kVipCardFrame, level);
        _vipCard->loadTexture(frame, ui::Widget::TextureResType::PLIST);
    }
}

// ---- notices ----

void UIMainMenu::addNotice(const std::string& text) { _notices.push_back(text); }

// The queue must not be empty; UpdatePerSecond() checks that before the call.
void UIMainMenu::fireNotice() {
    if (_noticeText != nullptr) {
        _noticeText->setString(_notices.front());
    }
    // Removed even when there is no text widget, so the queue still drains.
    _notices.pop_front();
    if (_noticeEnter != nullptr) {
        _noticeEnter->play();
        _noticeTimeLeft = _noticeEnter->getTotalTime();
    }
}

// ---- level detail ----

void UIMainMenu::touchLv() {
    if (_lvDetail == nullptr) {
        return;
    }
    // A second tap during the slide turns the panel round from where it is, instead of leaving two
    // moves on it.
    _lvDetail->stopAllActions();
    const float x = _lvDetail->getPositionX();
    if (_lvDetailOpen) {
        _lvDetail->runAction(MoveTo::create(kLvDetailSeconds, Vec2(x, kLvDetailClosedY)));
        _touchCatcher->setTouchEnabled(false);
    } else {
        _lvDetail->runAction(MoveTo::create(kLvDetailSeconds, Vec2(x, kLvDetailOpenY)));
        _touchCatcher->setTouchEnabled(true);
        // Filled on opening only; the texts do not follow changes while the panel is open.
        setLvDetail();
    }
    AudioManager::getInstance()->playEffectWithFileID(kLvPanelEffect, false);
    _lvDetailOpen = !_lvDetailOpen;
}

void UIMainMenu::setLvDetail() {
    Player* player = Player::getInstance();
    const int level = player->getLevel();
    // Between a spin reply and its level-up the experience can pass the level's: nothing is missing.
    uint64_t missing = 0;
    if (const LevelUpData* row = ExternalTable<LevelUpData>::getRecordByID(level)) {
        // Both values are unsigned, so the comparison has to come first: with 500 needed and 520
        // reached, the subtraction would wrap to a huge number instead of giving 0.
        missing = row->Exp > player->getExp() ? row->Exp - player->getExp() : 0;
    }
    if (auto* text = seek<ui::Text>(_lvDetail, "text_exp")) {
        text->setString(GetMoneyFormat(missing) + safeGetStringData(kMissingExpString));
    }
    if (auto* text = seek<ui::Text>(_lvDetail, "txt_next_level")) {
        text->setString(safeGetStringData(kNextLevelString) + " " + std::to_string(level + 1));
    }
    ui::Text* titles[kLvDetailRows] = {};
    ui::Text* values[kLvDetailRows] = {};
    // Widget names count from 1. All rows are hidden first, because fill() below shows only as
    // many as it needs.
    for (int i = 0; i < kLvDetailRows; ++i) {
        titles[i] = seek<ui::Text>(_lvDetail, "txt_title_" + std::to_string(i + 1));
        values[i] = seek<ui::Text>(_lvDetail, "txt_data_" + std::to_string(i + 1));
        show(titles[i], false);
        show(values[i], false);
    }
    const LevelUpData* next = ExternalTable<LevelUpData>::getRecordByID(level + 1);
    // No row for the next level leaves the whole list hidden.
    if (next == nullptr) {
        return;
    }
    int row = 0;
    // Packs the rows from the top: an empty or zero value takes no place, so with a MaxBet of 0
    // the lobby bonus moves up to the second row. There are seven candidates for six rows, and
    // when all have a value the last one is dropped.
    auto fill = [&](int title, const std::string& value) {
        if (row >= kLvDetailRows || value.empty() || value == "0") {
            return;
        }
        if (titles[row] != nullptr) {
            titles[row]->setString(safeGetStringData(title));
            titles[row]->setVisible(true);
        }
        if (values[row] != nullptr) {
            values[row]->setString(value);
            values[row]->setVisible(true);
        }
        // Counts the row even if one of its widgets is missing, which keeps titles and values
        // paired.
        ++row;
    };
    fill(kLevelUpBonusString, std::to_string(next->Bonus));
    fill(kMaxBetString, std::to_string(next->MaxBet));
    fill(kLobbyBonusString, std::to_string(next->LobbyBonus));
    // At the highest VIP level further points are not offered as a reward.
    if (!player->isMaxVipLv()) {
        fill(kVipPointString, std::to_string(next->VipPoint));
    }
    fill(kNewMachineString, getNewMachine());
    fill(kFacebookMoneyString, std::to_string(next->FacebookBonus));
    fill(kLobbyMegaBonusString, std::to_string(next->LobbyMegaBonus));
}

// Names the first machine in table order that unlocks at exactly the next level. Others with the
// same level are not listed.
std::string UIMainMenu::getNewMachine() const {
    const int nextLevel = Player::getInstance()->getLevel() + 1;
    const auto& posters = ExternalTable<LobbyConfigData>::getInstance()->_records;
    for (const auto& [id, machine] : ExternalTable<SlotMachineData>::getInstance()->_records) {
        if (machine.LevelLocked != 1 || machine.UnlockLevel != nextLevel) {
            continue;
        }
        for (const auto& [posterId, poster] : posters) {
            // A machine counts only if a poster of kind 1 refers to it, so one without a place in
            // the lobby is not announced.
            if (poster.Kind == 1 && poster.SlotMachineID == id) {
                return safeGetStringData(machine.NameStringID);
            }
        }
    }
    // The empty text makes fill() skip the row.
    return {};
}
