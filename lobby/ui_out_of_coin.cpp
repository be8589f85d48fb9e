/*
 * Fills and runs a pop-up that offers one coin product and routes the player onward. createUI
 * loads the layout, looks up its widgets and binds three buttons; updateUI then writes the
 * greeting, coin amount and price from the player's current data, so it needs the widgets createUI
 * stored. Each button handler closes this window first, then either has sent an order or opens
 * another screen. The buy handler repeats updateUI's size test on the product list before it reads
 * from it.
 */
#include "lobby/ui_out_of_coin.h"

#include <vector>

#include "core/net/request_builders.h"
#include "core/platform/platform_proxy.h"
#include "core/player/player.h"
#include "core/tables/string_table.h"
#include "core/util/global_time.h"
#include "engine/base/log.h"
#include "engine/ui/text.h"
#include "engine/ui/timeline.h"
#include "lobby/ui_iap_shop.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/widget_helpers.h"

using namespace engine;
using widgets::onRelease;
using widgets::seek;

namespace {

constexpr int kGreeting = 101;
constexpr int kOfferLine = 102;
constexpr int kOfferLine2 = 103;
constexpr int kOfferLine3 = 28;
constexpr int kMoreOffers = 676;
constexpr int kBuyClick = 14;
constexpr int kExitClick = 5;
// Zero-based positions in the list from getIAPProduct. Reading them is allowed only when the list
// holds more than kEventOf entries, that is at least three.
constexpr std::size_t kOffered = 1;
constexpr std::size_t kEventOf = 2;
constexpr const char* kUnderline = "__________________";

void setText(ui::Text* text, const std::string& value) {
    if (text != nullptr) {
        text->setString(value);
    }
}

// Opens the screen of the tag; nothing while that screen does not exist yet.
void openUnit(EUITAG tag) {
    UIController* ui = UIController::getInstance();
    UIBasicUnit* unit = ui->getController(tag);
    if (unit != nullptr && unit != ui->getPlaceholder()) {
        unit->openUI();
    }
}

}  // namespace

UIOutOfCoin* UIOutOfCoin::create() { return createWith<UIOutOfCoin>(); }

UIOutOfCoin::UIOutOfCoin() {
    _layerKind = UILAYER_POPUP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_HIDE;
}

bool UIOutOfCoin::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        log("Fail to load %s", kLayoutFile);
        return false;
    }
    _root->setTouchEnabled(false);
    getMainNode()->setCascadeOpacityEnabled(true);
    _greeting = seek<ui::Text>(_root, "text01");
    _text02 = seek<ui::Text>(_root, "text02");
    _coins = seek<ui::Text>(_root, "bmf_1");
    _price = seek<ui::Text>(_root, "bmf_2");
    setText(_text02, safeGetStringData(kOfferLine));
    setText(seek<ui::Text>(_root, "text03"), safeGetStringData(kOfferLine2));
    setText(seek<ui::Text>(_root, "text04"), safeGetStringData(kOfferLine3));

    auto* more = seek<ui::Text>(_root, "txt_04");
    setText(more, safeGetStringData(kMoreOffers));
    // The lambda captures this, so the window object has to outlive the widgets that hold its
    // handlers.
    onRelease(more, 0, [this] { onTouchMoreButton(); });
    if (auto* underline = seek<ui::Text>(_root, "underline")) {
        underline->setString(kUnderline);
        underline->setVisible(true);
        const float width = underline->getContentSize().width;
        // The label's text is set before this point because its width decides the scale: a label
        // 180 wide over an underline 120 wide gives 180 / 120 = 1.5. The width test keeps an empty
        // underline from causing a division by zero.
        if (more != nullptr && width > 0.0f) {
            underline->setScaleX(more->getContentSize().width / width);
        }
    }
    onRelease(seek(_root, "Btn_claim"), kBuyClick, [this] { onTouchBuyNowButton(); });
    onRelease(seek(seek(_root, "layout_window_bg"), "Button_1"), kExitClick, [this] { onTouchExitButton(); });
    for (const char* name : {"bling", "btn"}) {
        ui::ActionManagerEx::getInstance()->playActionByName(kLayoutFile, name);
    }
    return true;
}

// Clearing the pointer after removal makes a repeated call do nothing.
void UIOutOfCoin::destroyUI() {
    if (_root != nullptr) {
        _root->removeFromParent();
        _root = nullptr;
    }
}

void UIOutOfCoin::updateUI() {
    // Runs before the product list is read below, so the price text uses whatever the list holds
    // after this call.
    PlatformProxy::getInstance()->updateProductPrice(EProductType::Shop);
    Player* player = Player::getInstance();
    setText(_greeting, composeStringData(safeGetStringData(kGreeting), player->getName()));
    const std::vector<IAPProduct>& products = player->getIAPProduct();
    // One test covers both positions read below. With two products or fewer the coin and price
    // texts keep what they had, while the greeting is already updated.
    if (products.size() <= kEventOf) {
        return;
    }
    const IAPProduct& offered = products[kOffered];
    const IAPProduct& event = products[kEventOf];
    // The event product lends only its time window; the coins and the price both come from the
    // offered product. Inside the window its EveCoins are shown, outside it BoCoins.
    const bool eventActive = IsTimeInWindow(player->_gameTime, event.begin, event.end);
    setText(_coins, std::to_string(eventActive ? offered.EveCoins : offered.BoCoins));
    setText(_price, offered.price + offered.currency);
}

// The window closes whether or not an order was sent; with a list too short to fill the offer, no
// request goes out.
void UIOutOfCoin::onTouchBuyNowButton() {
    const std::vector<IAPProduct>& products = Player::getInstance()->getIAPProduct();
    if (products.size() > kEventOf) {
        // The coin shop's order of the same product: one unit, priced as the shop prices it.
        RequestGetOrder(UIIAPShop::orderOf(products[kOffered]));
    }
    closeUI();
}

void UIOutOfCoin::onTouchMoreButton() {
    closeUI();
    openUnit(EUITAG_IAP_SHOP);
}

void UIOutOfCoin::onTouchExitButton() {
    closeUI();
    openUnit(EUITAG_INVITE);
}
