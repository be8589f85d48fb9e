/*
 * Builds the coin shop from its layout, keeps its product rows in step with the player's product
 * list, and turns a purchase tap into an order request. The list held by Player is read afresh in
 * each method, and `_rows` and `_selected` refer to it by index, so indexes are checked against
 * its current size before use. Opening requests the products and remembers the VIP level; the
 * per-second tick then redraws prices, rows and the event countdown, and asks for products again
 * when the level moves. Selecting a row also plays the VIP card preview, which runs as a tagged
 * action on `_root`, so createUI must bind the card widgets before it preselects anything.
 */
#include "lobby/ui_iap_shop.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "casino/build_settings.h"
#include "core/audio/audio_manager.h"
#include "core/net/error_codes.h"
#include "core/net/reply_reader.h"
#include "core/platform/platform_proxy.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/tables/string_table.h"
#include "core/util/global_time.h"
#include "core/util/money.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/base/log.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"
#include "engine/ui/timeline.h"
#include "lobby/banner_actions.h"
#include "lobby/ui_lobby_buttons.h"
#include "ui/framework/ui_common.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/ui_custom_web_view.h"
#include "ui/framework/ui_short_message.h"
#include "ui/framework/widget_helpers.h"

using namespace engine;
using widgets::onRelease;
using widgets::seek;
using widgets::show;

namespace {

constexpr int kOpenEffect = 14;
constexpr int kSelectEffect = 4;
// These click ids go to onRelease as the button's sound, while the two effect ids above are played
// directly through AudioManager.
constexpr int kExitClick = 5;
constexpr int kBuyClick = 14;
constexpr int kPromoCodeReply = 43;
// From here to kWebPaymentTab the numbers are string table ids, read through safeGetStringData.
constexpr int kProductsTab = 201;
constexpr int kPromoTab = 202;
constexpr int kPromoDone = 203;
constexpr int kCodePlaceholder = 206;
constexpr int kCodeInfo = 207;
constexpr int kVipTipText = 208;
constexpr int kVipPointsText = 406;
// Base id of the level names: the level is added to it, so level 3 reads string 130.
constexpr int kVipLevelNames = 127;
constexpr int kWebPaymentTab = 1052;
// Height of the tip beside the first row; each further row lowers it by kVipTipRowStep, so row
// index 2 puts it at 410 - 2 * 66 = 278.
constexpr float kVipTipTop = 410.0f;
constexpr float kVipTipRowStep = 66.0f;
constexpr const char* kParticleFiles[] = {"Particle/buynow_button01.plist", "Particle/buynow_button02.plist"};

// Widgets found by name can be absent from the layout, so the null check sits here and callers
// pass their lookups straight in.
void setText(ui::Text* text, const std::string& value) {
    if (text != nullptr) {
        text->setString(value);
    }
}

void setFrame(ui::ImageView* image, const std::string& frame) {
    if (image != nullptr) {
        image->loadTexture(frame, ui::Widget::TextureResType::PLIST);
    }
}

ui::ActionObject* timeline(const char* name) {
    return ui::ActionManagerEx::getInstance()->getActionByName(UIIAPShop::kLayoutFile, name);
}

// Stops and rewinds to the first frame without playing; the caller decides when the timeline
// starts again.
void restart(ui::ActionObject* action) {
    if (action != nullptr) {
        action->stop();
        action->updateToFrameByTime(0);
    }
}

// A negative value is raised to 0 before the cast, because as an unsigned number it would turn
// into a huge percentage.
std::string percentText(int value) {
    return GetMoneyFormat(static_cast<unsigned long long>(std::max(value, 0))) + "%";
}

// The points a VIP level needs; false without a row for it.
bool vipPointsNeeded(int level, int64_t& points) {
    // Without a row `points` keeps its old value, so callers initialise it before the call.
    const VipData* row = ExternalTable<VipData>::getRecordByID(level);
    if (row == nullptr) {
        return false;
    }
    points = row->VipPoint;
    return true;
}

// Uses the same `_gameTime` that the event window is tested against, so the countdown and the
// window check agree whatever the device clock says.
int64_t serverNow() { return ConvertGlobalTimeToTimeT(Player::getInstance()->_gameTime); }

}  // namespace

UIIAPShop* UIIAPShop::create() { return createWith<UIIAPShop>(); }

UIIAPShop::UIIAPShop() {
    _layerKind = UILAYER_FULL_SCREEN_TOP;
    _enterActionType = UIENTER_NONE;  // its own timelines
    _exitActionType = UIEXIT_HIDE;
}

// Gives back the reference createUI took on each particle system. Slots stay null when the effect
// node or the particle was not created, hence the check.
UIIAPShop::~UIIAPShop() {
    for (ParticleSystem*& particle : _particles) {
        if (particle != nullptr) {
            particle->release();
            particle = nullptr;
        }
    }
}

int UIIAPShop::leadingPrice(const std::string& text) {
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        // A price beyond the int range stays at its top rather than wrapping.
        value = std::min<int64_t>(value * 10 + (c - '0'), INT_MAX);
    }
    return static_cast<int>(value);
}

// Pure conversion with no player or screen state, so an order depends only on the product passed
// in. The currency travels in its own field because the price is reduced to a plain integer.
OrderRequestData UIIAPShop::orderOf(const IAPProduct& product) {
    OrderRequestData order;
    order.payment = 1;
    order.productType = static_cast<int>(EProductType::Shop);
    order.tableID = product.ID;
    order.popBannerID = 0;
    order.productID = product.productID;
    order.currency = product.currency;
    order.price = leadingPrice(product.price);
    return order;
}

// Only a missing layout makes this fail. The order matters further down: tabs and pages are stored
// before the first page is focused, and the VIP card widgets are bound before a product is
// preselected, since selecting one starts the card preview.
bool UIIAPShop::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        log("Fail to load %s", kLayoutFile);
        return false;
    }
    onRelease(seek(_root, "ExitButton"), kExitClick, [this] { closeUI(); });

    auto* page1 = seek<ui::Layout>(_root, "Page_1");
    for (int i = 0; i < kRows; ++i) {
        // Layout names count from 1 while rows and products count from 0.
        bindRow(i, seek(page1, "Probuct_" + std::to_string(i + 1)));
    }
    ui::Widget* buy = seek(page1, "buynow");
    onRelease(buy, kBuyClick, [this] { onTouchBuyNowButton(); });
    if (ui::Widget* fx = seek(buy, "buynow_button_fx")) {
        for (std::size_t i = 0; i < _particles.size(); ++i) {
            if ((_particles[i] = ParticleSystemQuad::create(kParticleFiles[i])) != nullptr) {
                // The shop holds its own reference besides the parent node's, so the pointers used
                // on open and close do not depend on the node tree. The destructor releases it.
                _particles[i]->retain();
                fx->addChild(_particles[i]);
            }
        }
    }
    _event = seek(page1, "bonus");
    _eventTime = seek<ui::Text>(_event, "time");

    ui::Widget* tabs = seek(_root, "Button");
    auto* tab1 = seek<ui::Button>(tabs, "Button_1");
    auto* tab2 = seek<ui::Button>(tabs, "Button_2");
    auto* tab3 = seek<ui::Button>(tabs, "Button_3");
    const std::pair<ui::Button*, int> titles[] = {{tab1, kProductsTab}, {tab2, kPromoTab}, {tab3, kWebPaymentTab}};
    for (const auto& [tab, title] : titles) {
        if (tab != nullptr) {
            tab->setTitleText(safeGetStringData(title));
        }
    }
    auto* page2 = seek<ui::Layout>(_root, "Page_2");
    auto* page3 = seek<ui::Layout>(_root, "Page_3");
    // The two lists run in parallel: a tab's position is the index of the page it shows.
    _tabs = {tab1, tab2};
    _pages = {page1, page2};
    // The promo code and web payment pages stay built but out of reach.
    for (Node* hidden : std::initializer_list<Node*>{tab2, page2, tab3, page3}) {
        show(hidden, false);
    }
    // Styling and touch binding dereference each tab, so a layout lacking one of them skips both
    // steps. onTouchPageButton applies the same condition.
    if (std::none_of(_tabs.begin(), _tabs.end(), [](ui::Button* tab) { return tab == nullptr; })) {
        UICommon::initTabStyle(_tabs);
        for (ui::Button* tab : _tabs) {
            // The tag is read when the tab is touched, not when the handler is bound, so it
            // follows whatever tag the tab carries by then.
            onRelease(tab, tab->getClickSoundID(), [this, tab] { onTouchPageButton(tab->getTag()); });
        }
    }
    onTouchPageButton(0);

    onRelease(seek(page2, "Button"), 0, [this] { onTouchSendCodeButton(); });
    auto* field = seek<ui::TextField>(page2, "TextField");
    // The text field from the layout is swapped for an edit box, and from here on the code is
    // read, cleared and focused through `_codeBox`.
    if ((_codeBox = UICommon::replaceTextfieldWithEditBox(field)) != nullptr) {
        _codeBox->setText("");
        _codeBox->setPlaceHolder(safeGetStringData(kCodePlaceholder));
    }
    onRelease(seek(page2, "EnterCode"), 0, [this] { onAttachIME(); });
    setText(seek<ui::Text>(page2, "Text_info"), safeGetStringData(kCodeInfo));

    ui::Widget* cards = seek(page3, "ScrollView");
    for (const auto& [name, tag] : {std::pair<const char*, int>{"Button_01", 4}, {"Button_02", 3}}) {
        if (ui::Widget* button = seek(cards, name)) {
            // The tag chooses the path in paymentPageAddress, which knows just 4 and 3; a new
            // button needs a case there too.
            button->setTag(tag);
            // The init capture makes a copy of the structured binding, which C++17 does not let a
            // lambda capture by name.
            onRelease(button, 0, [this, tag = tag] { onTouchMycard(tag); });
        }
    }

    _vipTip = seek(_root, "VipPointTips_Hint");
    _vipTipText = seek<ui::Text>(_vipTip, "Label_200");
    show(_vipTip, false);
    ui::Widget* vip = seek(_root, "VIPlv");
    _vipCardPoints = seek<ui::Text>(vip, "99");
    _vipCardBar = seek<ui::LoadingBar>(vip, "ProgressBar");
    _card1 = seek<ui::ImageView>(vip, "card_1");
    _card2 = seek<ui::ImageView>(vip, "card_2");
    _vipCardMax = seek(vip, "txt_max");
    _banner = seek<ui::ImageView>(_root, "Txt_obdoublereturn");
    show(_banner, false);

    for (const char* name : {"page1_coin_kira", "page1_button_kira", "Animation0"}) {
        if (ui::ActionObject* action = timeline(name)) {
            action->play();
        }
    }
    // These two are kept because they are stopped on close and restarted after the opening
    // timeline, unlike the ones merely started above.
    _animation1 = timeline("Animation1");
    _animation2 = timeline("Animation2");

    // The most bought product is preselected; with several, the last of them.
    const std::vector<IAPProduct>& products = Player::getInstance()->getIAPProduct();
    // Bounded by both sizes: the server's list may be shorter or longer than the six rows of the
    // layout.
    for (std::size_t i = 0; i < products.size() && i < _rows.size(); ++i) {
        if (products[i].Hot == 2) {
            selectProductByIndex(static_cast<int>(i));
        }
    }
    // Selecting redraws only on a change, so this call sets the unselected look when no product
    // was marked.
    showSelection();
    return true;
}

// Connects one layout row to its slot. Missing children stay null, and the drawing code tolerates
// that for each of them.
void UIIAPShop::bindRow(int index, ui::Widget* row) {
    Row& r = _rows[static_cast<std::size_t>(index)];
    r.select = seek<ui::Button>(row, "Select");
    r.glow = seek(row, "Choose_light");
    r.frame = seek<ui::ImageView>(row, "Choose");
    r.price = seek<ui::Text>(row, "Price");
    r.vipPoints = seek<ui::Text>(row, "VIPPoint");
    r.moneySum = seek<ui::Text>(row, "MoneySum");
    r.originMoney = seek<ui::Text>(row, "OriginMoney");
    r.currency = seek<ui::Text>(row, "Languages");
    r.bonus = seek<ui::Text>(row, "Bouns1");
    r.eventBonus = seek<ui::Text>(row, "Bouns2");
    r.plusSign = seek<ui::Text>(row, "PlusSign");
    r.tag = seek<ui::ImageView>(row, "Tag");
    setText(r.plusSign, "+");
    setText(seek<ui::Text>(row, "PlusSign2"), "+");
    setText(seek<ui::Text>(row, "EuqalSign"), "=");
    for (ui::Widget* touch : {static_cast<ui::Widget*>(r.select), static_cast<ui::Widget*>(r.frame)}) {
        if (touch != nullptr) {
            // The tag carries the row index, so the select button and the frame lead to the same
            // product through one handler.
            touch->setTag(index);
            onRelease(touch, 0, [this, touch] { onTouchProductButton(touch->getTag()); });
        }
    }
}

// Clearing `_root` makes a second call do nothing and makes updateVIPCard return before it touches
// the removed tree.
void UIIAPShop::destroyUI() {
    if (_root != nullptr) {
        _root->removeFromParent();
        _root = nullptr;
    }
}

void UIIAPShop::notifyOpenUI() {
    AudioManager::getInstance()->playEffectWithFileID(kOpenEffect);
    for (ParticleSystem* particle : _particles) {
        if (particle != nullptr) {
            particle->resetSystem();
        }
    }
    RequestGetIAPProducts();
    // Baseline for UpdatePerSecond: a later level that differs from this one triggers a new
    // product request.
    _seenVipLevel = Player::getInstance()->getVipLv();
    updateIAPBanner();
}

// Puts the screen back to its starting state for the next opening: first page, empty code box, no
// tip, particles and timelines stopped. The product selection is left as it is.
void UIIAPShop::notifyCloseUI() {
    for (ParticleSystem* particle : _particles) {
        if (particle != nullptr) {
            particle->stopSystem();
        }
    }
    if (_codeBox != nullptr) {
        _codeBox->setText("");
    }
    show(_vipTip, false);
    for (ui::ActionObject* action : {_animation1, _animation2}) {
        if (action != nullptr) {
            action->stop();
        }
    }
    onTouchPageButton(0);
}

// All three timelines are rewound first, so the screen does not open on frames left from an
// earlier visit. The two background ones start from the callback, once the opening timeline has
// finished; without that timeline they stay at their first frame.
void UIIAPShop::playEnterUIAction() {
    ui::ActionObject* open = timeline("page1_open");
    restart(open);
    restart(_animation1);
    restart(_animation2);
    if (open == nullptr) {
        return;
    }
    open->play(CallFunc::create([this] {
        for (ui::ActionObject* action : {_animation1, _animation2}) {
            if (action != nullptr) {
                action->play();
            }
        }
    }));
}

// The remembered level is updated along with the request, so one level change sends one request
// rather than one each second. The tip is hidden because it named a level relative to the old one.
void UIIAPShop::UpdatePerSecond(float) {
    const int level = Player::getInstance()->getVipLv();
    if (level != _seenVipLevel) {
        // A purchase moved the VIP level: the products of the new level.
        RequestGetIAPProducts();
        _seenVipLevel = level;
        show(_vipTip, false);
    }
    updateUI();
}

void UIIAPShop::updateUI() {
    // Called ahead of the drawing loop because drawRow prints the price text held in each product.
    PlatformProxy::getInstance()->updateProductPrice(EProductType::Shop);
    Player* player = Player::getInstance();
    const std::vector<IAPProduct>& products = player->getIAPProduct();
    const bool maxVip = player->isMaxVipLv();
    for (std::size_t i = 0; i < products.size() && i < _rows.size(); ++i) {
        drawRow(_rows[i], products[i], maxVip);
    }
    updateEvent();
}

void UIIAPShop::drawRow(Row& row, const IAPProduct& product, bool maxVip) {
    setText(row.price, product.price);
    setText(row.currency, product.currency);
    // Negative points are shown as 0, since the formatter takes an unsigned number.
    setText(row.vipPoints, "+" + GetMoneyFormat(static_cast<unsigned long long>(std::max(product.VIPPoints, 0))) +
                               " " + safeGetStringData(kVipPointsText));
    // A player at the top VIP level has nothing left to gain, so the points are hidden.
    show(row.vipPoints, !maxVip);
    // During the event the total switches to the event amount, and the event percentage and its
    // plus sign appear with it; these three must change together for the row's sum to read
    // correctly.
    setText(row.moneySum, GetMoneyFormat(_eventActive ? product.EveCoins : product.BoCoins));
    setText(row.originMoney, GetMoneyFormat(product.Coins));
    setText(row.bonus, percentText(product.BonusPer));
    setText(row.eventBonus, percentText(product.EventPer));
    show(row.eventBonus, _eventActive);
    show(row.plusSign, _eventActive);
    // Marker 0 is a plain row, 1 and 2 share the highlighted frame and differ in the tag picture.
    // Another value leaves the tag and frame as they were last drawn.
    switch (product.Hot) {
    case 0:
        show(row.tag, false);
        setFrame(row.frame, "UIIAPShop_chose01.png");
        break;
    case 1:
    case 2:
        show(row.tag, true);
        setFrame(row.tag, product.Hot == 1 ? "UIIAPShop_Best.png" : "UIIAPShop_Most.png");
        setFrame(row.frame, "UIIAPShop_chose02.png");
        break;
    default:
        break;
    }
}

// The first product's begin and end stand for the whole list. An empty list means no event, which
// also keeps front() below from being reached, because `_eventActive` can be true only with a
// product present.
void UIIAPShop::updateEvent() {
    const std::vector<IAPProduct>& products = Player::getInstance()->getIAPProduct();
    _eventActive = false;
    if (!products.empty()) {
        const GlobalTime& now = Player::getInstance()->_gameTime;
        _eventActive = IsTimeInWindow(now, products.front().begin, products.front().end);
    }
    show(_eventTime, _eventActive);
    if (_eventActive && _eventTime != nullptr) {
        _eventTime->setString(
            UILobbyButtons::formatCountdown(ConvertGlobalTimeToTimeT(products.front().end) - serverNow()));
    }
}

void UIIAPShop::updateIAPBanner() {
    // Hidden up front, so when no row's dates match, the picture of an earlier visit does not
    // remain.
    show(_banner, false);
    if (_banner == nullptr) {
        return;
    }
    const GlobalTime& now = Player::getInstance()->_gameTime;
    for (const auto& [id, row] : ExternalTable<IAPBannerData>::getInstance()->_records) {
        const GlobalTime begin = MakeGlobalTime(row.StartYear, row.StartMonth, row.StartDay, row.StartHour,
                                                row.StartMinute);
        const GlobalTime end = MakeGlobalTime(row.EndYear, row.EndMonth, row.EndDay, row.EndHour, row.EndMinute);
        // The first row whose window contains the current time wins, so with overlapping windows
        // the table's iteration order decides.
        if (IsTimeInWindow(now, begin, end)) {
            char frame[32];
            // Pads the number to four digits: 7 gives "IapBanner0007.png".
            std::snprintf(frame, sizeof(frame), "IapBanner%.4d.png", row.PictureNumber);
            setFrame(_banner, frame);
            show(_banner, true);
            return;
        }
    }
}

void UIIAPShop::selectProductByIndex(int index) {
    // Tapping the selected product again returns here, so its card preview is not restarted from
    // the beginning.
    if (index == _selected) {
        return;
    }
    _selected = index;
    showSelection();
    updateVIPCard();
}

// Draws all rows from `_selected`, so the previously selected row is reset in the same pass. The
// starting value kNoSelection lies past the last row and matches none.
void UIIAPShop::showSelection() {
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        const bool selected = static_cast<int>(i) == _selected;
        if (_rows[i].select != nullptr) {
            _rows[i].select->setBright(!selected);
        }
        show(_rows[i].glow, selected);
    }
}

// Previews the points the selected product would bring. With thresholds of 100, 300 and 600 for
// levels 2, 3 and 4, a level 2 player with 250 points choosing a 200-point product reaches 450, so
// the target is level 3. The bar first fills level 2 from 100 to 300, then runs within level 3
// from 300 to 450: 60 steps of 0.05 seconds, 3 seconds in all. Only the display moves; the
// player's own points are untouched.
void UIIAPShop::updateVIPCard() {
    const std::vector<IAPProduct>& products = Player::getInstance()->getIAPProduct();
    if (_root == nullptr || _selected < 0 || static_cast<std::size_t>(_selected) >= products.size()) {
        return;
    }
    const Player* player = Player::getInstance();
    const int level = player->getVipLv();
    // Signed 64-bit throughout: points past a threshold and large totals neither wrap nor overflow.
    const int64_t points = static_cast<int64_t>(player->getVipPoint()) +
                           static_cast<int64_t>(products[static_cast<std::size_t>(_selected)].VIPPoints);
    int target = level;
    // Takes the last level whose threshold is reached and stops at the first one out of reach,
    // which requires thresholds to rise in the table's iteration order.
    for (const auto& [id, row] : ExternalTable<VipData>::getInstance()->_records) {
        if (points < row.VipPoint) {
            break;
        }
        target = id;
    }
    std::vector<FiniteTimeAction*> steps;
    // Level and points are copied into each callback because it runs long after this method has
    // returned; `steps` is captured by reference since it is used only while the list is built.
    auto step = [this, &steps](int cardLevel, int64_t cardPoints) {
        steps.push_back(CallFunc::create([this, cardLevel, cardPoints] { setVIPCard(cardLevel, cardPoints); }));
        steps.push_back(DelayTime::create(kVipCardStepSeconds));
    };
    for (int l = level; l < target; ++l) {
        int64_t from = 0;
        int64_t to = 0;
        // A level without its own row or a following one has no range to fill, so its part of the
        // animation is left out.
        if (!vipPointsNeeded(l, from) || !vipPointsNeeded(l + 1, to)) {
            continue;
        }
        for (int j = 1; j <= kVipCardSteps; ++j) {
            // Straight-line interpolation in whole numbers: from 100 to 300, step 1 gives (29 *
            // 100 + 300) / 30 = 106 and step 30 lands exactly on 300.
            step(l, ((kVipCardSteps - j) * from + j * to) / kVipCardSteps);
        }
    }
    int64_t base = 0;
    if (vipPointsNeeded(target, base)) {
        for (int k = 1; k <= kVipCardSteps; ++k) {
            // The same interpolation from the target's threshold to the final points, ending
            // exactly on `points` at step 30.
            step(target, (k * points + (kVipCardSteps - k) * base) / kVipCardSteps);
        }
    }
    // The running preview must stop before a new one starts, or both would write to the same card
    // in turn. It comes ahead of the empty check, so an old preview ends even when there is
    // nothing new to play.
    _root->stopActionByTag(kVipCardActionTag);
    if (steps.empty()) {
        return;
    }
    Action* sequence = Sequence::create(steps);
    sequence->setTag(kVipCardActionTag);
    _root->runAction(sequence);
}

// Draws one state of the card. Whether a row exists for the next level decides between the
// progress view and the full one, so the top level follows from the table and is not a constant
// here.
void UIIAPShop::setVIPCard(int level, int64_t points) {
    char text[64];
    int64_t needed = 0;
    if (vipPointsNeeded(level + 1, needed)) {
        std::snprintf(text, sizeof(text), "%" PRId64 "/%" PRId64, points, needed);
        setText(_vipCardPoints, text);
        show(_vipCardPoints, true);
        // A level that needs nothing is full at once rather than a division by zero.
        const int64_t percent = needed <= 0 ? 100 : std::min<int64_t>(100, std::max<int64_t>(points, 0) * 100 / needed);
        if (_vipCardBar != nullptr) {
            _vipCardBar->setPercent(static_cast<float>(percent));
        }
        // Level numbers are padded to two digits: at level 3 the cards are
        // "SharedFrame_vip_s03.png" and "SharedFrame_vip_s04.png".
        std::snprintf(text, sizeof(text), "SharedFrame_vip_s%.2d.png", level);
        setFrame(_card1, text);
        std::snprintf(text, sizeof(text), "SharedFrame_vip_s%.2d.png", level + 1);
        setFrame(_card2, text);
        show(_vipCardMax, false);
        return;
    }
    // No next level: the points text gives way to the max label, the bar is full and both cards
    // show the same level.
    show(_vipCardPoints, false);
    if (_vipCardBar != nullptr) {
        _vipCardBar->setPercent(100);
    }
    std::snprintf(text, sizeof(text), "SharedFrame_vip_s%.2d.png", level);
    setFrame(_card1, text);
    setFrame(_card2, text);
    show(_vipCardMax, true);
}

void UIIAPShop::setHighlightProductWithVIPLevel(int level) {
    int64_t threshold = 0;
    vipPointsNeeded(level, threshold);
    // Points still missing. With a threshold of 600 and 250 points this is 350, so among products
    // of 100, 200 and 400 points the third is selected. When no product is large enough, neither
    // the selection nor the tip changes.
    const int64_t needed = threshold - static_cast<int64_t>(Player::getInstance()->getVipPoint());
    const std::vector<IAPProduct>& products = Player::getInstance()->getIAPProduct();
    for (std::size_t i = 0; i < products.size(); ++i) {
        if (static_cast<int64_t>(products[i].VIPPoints) < needed) {
            continue;
        }
        selectProductByIndex(static_cast<int>(i));
        if (_vipTip != nullptr) {
            _vipTip->setPositionY(kVipTipTop - kVipTipRowStep * static_cast<float>(i));
            show(_vipTip, true);
        }
        setText(_vipTipText,
                composeStringData(safeGetStringData(kVipTipText), safeGetStringData(kVipLevelNames + level)));
        return;
    }
}

void UIIAPShop::onTouchProductButton(int index) {
    AudioManager::getInstance()->playEffectWithFileID(kSelectEffect);
    selectProductByIndex(index);
}

void UIIAPShop::onTouchBuyNowButton() {
    const std::vector<IAPProduct>& products = Player::getInstance()->getIAPProduct();
    // The list can be replaced by a shorter one after the selection was made, so the index is
    // tested again before an order is built from it.
    if (_selected < 0 || static_cast<std::size_t>(_selected) >= products.size()) {
        return;
    }
    // Only the order goes out here; coins and points come from the server's purchase reply.
    RequestGetOrder(orderOf(products[static_cast<std::size_t>(_selected)]));
}

void UIIAPShop::onTouchPageButton(int page) {
    // Also covers calls made before createUI has filled the lists, or with a layout that lacks a
    // tab.
    if (_tabs.empty() || std::any_of(_tabs.begin(), _tabs.end(), [](ui::Button* tab) { return tab == nullptr; })) {
        return;
    }
    // With a page missing, the tabs can still show the focus, so the call that takes no pages is
    // used.
    if (std::any_of(_pages.begin(), _pages.end(), [](ui::Layout* p) { return p == nullptr; })) {
        UICommon::setFocusPage(page, _tabs);
        return;
    }
    UICommon::setFocusPage(page, _tabs, _pages);
}

void UIIAPShop::onTouchSendCodeButton() {
    if (_codeBox != nullptr) {
        RequestPromoCode(_codeBox->getText());
    }
}

void UIIAPShop::onAttachIME() {
    if (_codeBox != nullptr) {
        _codeBox->openKeyboard();
    }
}

std::string UIIAPShop::paymentPageAddress(int tag, const std::string& auth) {
    const char* path = tag == 4 ? "/store/gash" : (tag == 3 ? "/store/mycar" : nullptr);
    // An empty string for an unknown tag, so no address is assembled from a missing path.
    if (path == nullptr) {
        return std::string();
    }
    // The banner actions' rule: the token only on an https page of the game's own host, encoded.
    const std::string host = casino::build_settings::kGameWebHost;
    return bannerWebAddress("https://" + host + path, 1, auth, host);
}

void UIIAPShop::onTouchMycard(int tag) {
    // The cast gives null when the registered controller is of another type, and the tap then has
    // no effect.
    if (auto* web = dynamic_cast<UICustomWebView*>(UIController::getInstance()->getController(EUITAG_CUSTOM_WEBVIEW))) {
        web->openWithURL(paymentPageAddress(tag, Player::getInstance()->getAuth()));
    }
}

void UIIAPShop::onDispatchResponse(const std::string& command, const std::string& body) {
    // Commands arrive as text and replies to other requests pass through here too. Text that is
    // not a number becomes 0 and is ignored like them.
    if (std::atoi(command.c_str()) != kPromoCodeReply) {
        return;
    }
    Reply reply(body);
    // The reply's own state is tested first, so the error handler sees a code only from a reply
    // that reported ok.
    if (!reply.ok() || !handleERR_CODE(reply.code())) {
        return;
    }
    if (auto* toast = dynamic_cast<UIShortMessage*>(UIController::getInstance()->getController(EUITAG_SHORT_MESSAGE))) {
        toast->pushMessage(safeGetStringData(kPromoDone));
    }
    // The reward arrives as a gift.
    Player::getInstance()->refreshGiftData();
}
