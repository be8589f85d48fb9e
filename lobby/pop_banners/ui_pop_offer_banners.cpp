/*
 * Runs the banners that sell something, plus one promotion that only opens another screen. On
 * opening, the selling windows request product data; updateUI then copies the row's products into
 * _products and writes their prices. An order is made from that same copy, so nothing can be
 * bought before updateUI has run. The per-second updates refresh clocks and limits and close a
 * window whose offer is used up. Where a window has particles, createUI makes them, opening
 * restarts them, closing stops them and the destructor releases them.
 */
#include "lobby/pop_banners/ui_pop_offer_banners.h"

#include <cstdio>

#include "core/net/request_builders.h"
#include "core/platform/platform_proxy.h"
#include "core/player/player.h"
#include "core/tables/string_table.h"
#include "core/util/money.h"
#include "engine/base/log.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/clipping_node.h"
#include "engine/scene/sprite.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "engine/ui/timeline.h"
#include "lobby/ui_main_menu.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/widget_helpers.h"

using namespace engine;
using widgets::onRelease;
using widgets::seek;
using widgets::show;

namespace {

constexpr int kFirstPurchaseFlag = 403;
constexpr int kBuyClick = 14;
constexpr int kScreenClick = 4;
constexpr int kExpiresIn = 860;
constexpr int kFirstBuyTitle = 861;
constexpr int kVipPoints = 870;
constexpr int kProductTitle = 863;
constexpr int kEventEnded = 864;
constexpr int kParticleZ = 10;
constexpr float kArrowAlphaThreshold = 0.05f;
// addParticles walks _particles and uses the same index here, so this list needs at least as many
// entries as that array.
constexpr const char* kParticleFiles[] = {"Particle/buynow_button01.plist", "Particle/buynow_button02.plist"};

// Null is accepted, so callers can pass a failed lookup or cast straight in; a layout without the
// text just goes without it.
void setText(ui::Text* text, const std::string& value) {
    if (text != nullptr) {
        text->setString(value);
    }
}

void setOutlined(ui::Text* text, const std::string& value) {
    if (text != nullptr) {
        text->setString(value);
        text->enableOutline(Color4B(0, 0, 0, 255), 3);
    }
}

std::string money(uint64_t coins) { return GetMoneyFormat(coins); }

bool firstPurchaseMade() { return Player::getInstance()->getGameFlag(kFirstPurchaseFlag); }

}  // namespace

// ---- the family's shared part ----

UIPopOfferBanner::~UIPopOfferBanner() {
    // Gives back the reference taken by retain() in addParticles. Holding it keeps these pointers
    // valid even if the node tree lets go of the particles first.
    for (ParticleSystem*& particle : _particles) {
        if (particle != nullptr) {
            particle->release();
            particle = nullptr;
        }
    }
}

// The particle systems are stopped but kept, so the next opening only has to reset them.
void UIPopOfferBanner::notifyCloseUI() {
    UIPopLayoutBanner::notifyCloseUI();
    for (ParticleSystem* particle : _particles) {
        if (particle != nullptr) {
            particle->stopSystem();
        }
    }
}

// Call this once per window: a second call would overwrite pointers that still hold a reference.
void UIPopOfferBanner::addParticles(ui::Widget* button) {
    if (button == nullptr || _root == nullptr) {
        return;
    }
    const Size size = button->getContentSize();
    // The particles hang on _root while the button may sit deeper in the layout, so its centre
    // goes through world space. For a 200x80 button the point (100, 40) is converted.
    const Vec2 centre = _root->convertToNodeSpace(button->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    for (std::size_t i = 0; i < _particles.size(); ++i) {
        // A particle file that does not load leaves null in its place, which is why the other
        // loops test each pointer.
        if ((_particles[i] = ParticleSystemQuad::create(kParticleFiles[i])) != nullptr) {
            _particles[i]->retain();
            _particles[i]->setPosition(centre);
            _root->addChild(_particles[i], kParticleZ);
        }
    }
}

void UIPopOfferBanner::restartParticles() {
    for (ParticleSystem* particle : _particles) {
        if (particle != nullptr) {
            particle->resetSystem();
        }
    }
}

// Leaves exactly count entries, at most three, in _products even when there is no row, in which
// case the ids are 0. The updateUI methods rely on this when they use front() or an index without
// a check.
void UIPopOfferBanner::copyProducts(int count) {
    // The price update comes before the copying, because the entries are values and would not pick
    // up a later change.
    PlatformProxy::getInstance()->updateProductPrice(EProductType::PopBanner);
    const PopBannerData* r = row();
    const int ids[] = {r != nullptr ? r->ProductID : 0, r != nullptr ? r->Param16 : 0, r != nullptr ? r->Col17 : 0};
    _products.clear();
    for (int i = 0; i < count && i < 3; ++i) {
        _products.push_back(Player::getInstance()->getPopBannerProductByID(ids[i]));
    }
}

void UIPopOfferBanner::buy(std::size_t slot) {
    // This also covers a touch before the first updateUI, when the list is still empty and no
    // order may go out.
    if (slot >= _products.size()) {
        return;
    }
    // Only the order goes out; the coins come with the server's purchase reply.
    RequestGetOrder(orderOf(_products[slot], _popID));
}

// ---- first purchase ----

UIPopFirstBuy* UIPopFirstBuy::create() { return createWith<UIPopFirstBuy>(); }

UIPopFirstBuy::UIPopFirstBuy()
    : UIPopFirstBuy("GUI/UIPopBanner/UIPopBanner_FirstBuy.ExportJson",
                    {"button", "coinsLight", "arrow_ligjt", "Frame_bling"}, "bmf_time", "Label_ExpiresIn") {}

// The clock and label widgets have different names in the two first-purchase layouts, so they are
// passed in and looked up later in createUI.
UIPopFirstBuy::UIPopFirstBuy(const char* layoutFile, std::vector<std::string> timelines, const char* clock,
                             const char* label)
    : UIPopOfferBanner(layoutFile, std::move(timelines)), _clockName(clock), _labelName(label) {}

bool UIPopFirstBuy::createUI() {
    if (!loadBanner()) {
        return false;
    }
    _banner = seek(_root, "layout_banner");
    _button = seek(_banner, "btn_buynow");
    onRelease(_button, kBuyClick, [this] { onTouchButton(); });
    bindWindowLayer(seek(_root, "layout_touchlistener"), _button, kBuyClick, [this] { onTouchButton(); });
    addParticles(_button);

    // The arrow lights shine only inside the arrow's shape.
    if (auto* mask = seek<ui::ImageView>(_banner, "img_mask_arrow")) {
        // The stencil is drawn from the mask picture's own frame; without a frame an empty sprite
        // stands in, so the clip can still be built.
        SpriteFrame* frame = mask->getImageRenderer() != nullptr ? mask->getImageRenderer()->getSpriteFrame() : nullptr;
        Sprite* stencil = frame != nullptr ? Sprite::createWithSpriteFrame(frame) : Sprite::create();
        stencil->setPosition(mask->getPosition());
        ClippingNode* clip = ClippingNode::create(stencil);
        // Stencil pixels with an alpha of 0.05 or less let no light through, which keeps the
        // picture's transparent border out of the shape.
        clip->setAlphaThreshold(kArrowAlphaThreshold);
        for (const char* name : {"img_arrowlight1", "img_arrowlight2", "img_arrowlight3"}) {
            if (ui::Widget* light = seek(_banner, name)) {
                // Leaving the parent may drop the last reference to the light, so it is held until
                // the clip has taken it over.
                light->retain();
                light->removeFromParent();
                clip->addChild(light);
                light->release();
            }
        }
        // The clip takes the mask's z order, so the lights are drawn at the same depth as before.
        // The mask goes last, after its frame, position and order have been read.
        _banner->addChild(clip, mask->getLocalZOrder());
        mask->removeFromParent();
    }

    setOutlined(seek<ui::Text>(_banner, "type02"), safeGetStringData(kFirstBuyTitle));
    _clock = seek<ui::Text>(_root, _clockName);
    _expiresIn = seek(_root, "ExpiresIn01");
    _label = seek(_root, _labelName);
    _eventEnd = seek(_root, "lab_event_end");
    // _label and _eventEnd are kept as plain widgets because the per-second update only shows or
    // hides them; writing needs the cast to a text.
    setText(dynamic_cast<ui::Text*>(_label), safeGetStringData(kExpiresIn));
    setOutlined(dynamic_cast<ui::Text*>(_eventEnd), safeGetStringData(kEventEnded));
    return true;
}

// The same flag closes an open window in UpdatePerSecond, so the offer can neither open nor stay
// up after a first purchase.
bool UIPopFirstBuy::isOpenUIEnable() { return !firstPurchaseMade(); }

void UIPopFirstBuy::notifyOpenUI() {
    restartParticles();
    RequestGetPopBannerProducts();
}

void UIPopFirstBuy::updateUI() {
    copyProducts(1);
    const PopBannerProduct& product = _products.front();
    setText(seek<ui::Text>(_banner, "type05"), money(product.OnSaleCoin));
    setText(seek<ui::Text>(_banner, "type07"), salePriceText(product));
    setText(seek<ui::Text>(_banner, "type08"), tenfoldPriceText(product));
}

// While the row's window runs, the remaining time comes from the top bar. Without a top bar it
// counts as 0, and the clock and both labels are hidden. Outside the row's window the ended text
// is shown and the clock hidden.
void UIPopFirstBuy::UpdatePerSecond(float) {
    if (isInRowWindow()) {
        show(_eventEnd, false);
        const auto* topBar = dynamic_cast<UIMainMenu*>(UIController::getInstance()->findUnit(EUITAG_MAINMENU));
        const int seconds = topBar != nullptr ? topBar->getRemainDealSeconds() : 0;
        const bool running = seconds > 0;
        // The casts give the three pointers one type, which the braced list needs.
        for (Node* node : {static_cast<Node*>(_clock), static_cast<Node*>(_expiresIn), static_cast<Node*>(_label)}) {
            show(node, running);
        }
        if (running) {
            char text[32];
            // 3725 seconds read 01:02:05. Hours are not wrapped into days, so 90000 seconds read
            // 25:00:00.
            std::snprintf(text, sizeof(text), "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
            setText(_clock, text);
        }
    } else {
        show(_eventEnd, true);
        show(_clock, false);
        show(_expiresIn, true);
        show(_label, true);
    }
    // Checked in both branches, so a purchase completed while the window is open closes it within
    // about a second.
    if (firstPurchaseMade()) {
        closeUI();
    }
}

UIPopFirstBuyDrink* UIPopFirstBuyDrink::create() { return createWith<UIPopFirstBuyDrink>(); }

UIPopFirstBuyDrink::UIPopFirstBuyDrink()
    : UIPopFirstBuy("GUI/UIPopBanner/UIPopBanner_FirstBuyDrink.ExportJson", {"button", "Frame_bling"}, "bmf_clock",
                    "lab_time") {}

// Repeats the parent's steps instead of calling them, because this layout has no arrow lights or
// title to set up. A change to the shared wiring in UIPopFirstBuy::createUI must be made here too,
// and the members set here are those the parent's per-second update works on.
bool UIPopFirstBuyDrink::createUI() {
    if (!loadBanner()) {
        return false;
    }
    _banner = seek(_root, "layout_banner");
    _button = seek(_banner, "btn_buynow");
    onRelease(_button, kBuyClick, [this] { onTouchButton(); });
    bindWindowLayer(seek(_root, "layout_touchlistener"), _button, kBuyClick, [this] { onTouchButton(); });
    addParticles(_button);
    _clock = seek<ui::Text>(_root, _clockName);
    _expiresIn = seek(_root, "ExpiresIn01");
    _label = seek(_root, _labelName);
    _eventEnd = seek(_root, "lab_event_end");
    setText(dynamic_cast<ui::Text*>(_label), safeGetStringData(kExpiresIn));
    setOutlined(dynamic_cast<ui::Text*>(_eventEnd), safeGetStringData(kEventEnded));
    return true;
}

void UIPopFirstBuyDrink::updateUI() {
    copyProducts(1);
    ui::Widget* window = seek(_banner, "Window");
    setText(seek<ui::Text>(window, "txt_04"), salePriceText(_products.front()));
    setText(seek<ui::Text>(window, "txt_price"), tenfoldPriceText(_products.front()));
}

// ---- the special offer ----

UIPopMoonFestival* UIPopMoonFestival::create() { return createWith<UIPopMoonFestival>(); }

UIPopMoonFestival::UIPopMoonFestival()
    : UIPopOfferBanner("GUI/UIPopBanner/UIPopBanner_MoonFestival.ExportJson", {"btn", "coin_light"}) {}

bool UIPopMoonFestival::createUI() {
    if (!loadBanner()) {
        return false;
    }
    ui::Widget* button = seek(_root, "btn_get");
    onRelease(button, kBuyClick, [this] { onTouchButton(); });
    bindWindowLayer(seek(_root, "layout_touchlistener"), button, kBuyClick, [this] { onTouchButton(); });
    addParticles(button);
    _limit = seek<ui::Text>(_root, "lab_buyLimit");
    if (_limit != nullptr) {
        _limit->enableOutline(Color4B(0, 0, 0, 255), 3);
    }
    // Written once while building, so the limit is right before the first per-second update.
    showLimit(_limit);
    setText(seek<ui::Text>(_root, "ExpiresIn04"), safeGetStringData(kExpiresIn));
    setOutlined(seek<ui::Text>(_root, "lab_event_end"), safeGetStringData(kEventEnded));
    return true;
}

void UIPopMoonFestival::notifyOpenUI() {
    restartParticles();
    RequestGetPopBannerProducts();
}

void UIPopMoonFestival::updateUI() {
    copyProducts(1);
    setText(seek<ui::Text>(_root, "bmp_money"), plainPriceText(_products.front()));
}

void UIPopMoonFestival::UpdatePerSecond(float) {
    showLimit(_limit);
    // Closing hangs on the limit alone; unlike the first-purchase windows, this one does not look
    // at the purchase flag.
    if (isLimitReached()) {
        closeUI();
    }
}

// ---- three products ----

UIPopOmamori* UIPopOmamori::create() { return createWith<UIPopOmamori>(); }

UIPopOmamori::UIPopOmamori() : UIPopOfferBanner("GUI/UIPopBanner/UIPopBanner_Omamori.ExportJson", {"Omamori", "kira"}) {}

bool UIPopOmamori::createUI() {
    if (!loadBanner()) {
        return false;
    }
    ui::Widget* cells = seek(_root, "Omamori_CopyWriter");
    _limit = seek<ui::Text>(_root, "CopyWriter");
    if (_limit != nullptr) {
        _limit->enableOutline(Color4B(0, 0, 0, 255), 3);
    }
    showLimit(_limit);
    char name[16];
    for (int i = 1; i <= 3; ++i) {
        // Widget names carry the product's number, 1 to 3: for the second product these are "02_4"
        // and "02_Button".
        std::snprintf(name, sizeof(name), "0%d_4", i);
        setText(seek<ui::Text>(cells, name), safeGetStringData(kProductTitle));
        std::snprintf(name, sizeof(name), "0%d_Button", i);
        if (ui::Widget* button = seek(_root, name)) {
            // The tag is the index into _products, so "02_Button" gets tag 1 and buys the second
            // product, whose id copyProducts took from Param16.
            button->setTag(i - 1);
            onRelease(button, kBuyClick, [this, button] { onTouchButton(button->getTag()); });
        }
    }
    setText(seek<ui::Text>(_root, "Label_ExpiresIn"), safeGetStringData(kExpiresIn));
    _countdown = seek<ui::Text>(_root, "BitmapLabel_ExpiresIn");
    _eventEnd = seek(_root, "lab_event_end");
    setOutlined(dynamic_cast<ui::Text*>(_eventEnd), safeGetStringData(kEventEnded));
    return true;
}

void UIPopOmamori::notifyOpenUI() { RequestGetPopBannerProducts(); }

void UIPopOmamori::updateUI() {
    copyProducts(3);
    const bool maxVip = Player::getInstance()->isMaxVipLv();
    char name[16];
    // The name buffer is shared by all calls, which works because the lookup is over before the
    // next name is written.
    auto cell = [&](int i, const char* suffix) {
        std::snprintf(name, sizeof(name), "0%d_%s", i, suffix);
        return seek<ui::Text>(_root, name);
    };
    for (int i = 1; i <= 3; ++i) {
        // Widget names count from 1 and the list from 0. The index stays in range because
        // copyProducts(3) has just filled three entries.
        const PopBannerProduct& p = _products[static_cast<std::size_t>(i - 1)];
        setText(cell(i, "1"), money(p.OriginalCoin));
        setText(cell(i, "2"), money(p.OnSaleCoin));
        setText(cell(i, "8"), money(p.SecondSaleCoin));
        setText(cell(i, "3"), std::to_string(p.RaisePercent) + "%");
        setText(cell(i, "5"), p.price + " " + p.currency);
        ui::Text* vip = cell(i, "7");
        setText(vip, composeStringData(safeGetStringData(kVipPoints), std::to_string(p.GetVIP)));
        // A player at the highest VIP level is not shown the points, though the text is still
        // filled in.
        show(vip, !maxVip);
    }
}

void UIPopOmamori::UpdatePerSecond(float) {
    showLimit(_limit);
    // Read once, so the ended text and the countdown are never both visible after an update.
    const bool inside = isInRowWindow();
    show(_eventEnd, !inside);
    show(_countdown, inside);
    if (inside) {
        setText(_countdown, formatDaysCountdown(secondsToRowEnd()));
    }
    if (isLimitReached()) {
        closeUI();
    }
}

void UIPopOmamori::onTouchButton(int slot) {
    // Tags are signed, so a negative one is dropped before the cast; the upper bound is checked by
    // buy().
    if (slot >= 0) {
        buy(static_cast<std::size_t>(slot));
    }
}

// ---- the double-return promotion ----

UIPopOBDoubleReturn* UIPopOBDoubleReturn::create() { return createWith<UIPopOBDoubleReturn>(); }

UIPopOBDoubleReturn::UIPopOBDoubleReturn()
    : UIPopOfferBanner("GUI/UIPopBanner/UIPopBanner_OBDoubleReturn.ExportJson", {"button", "Frame_bling"}) {}

bool UIPopOBDoubleReturn::createUI() {
    if (!loadBanner()) {
        return false;
    }
    ui::Widget* button = seek(_root, "Btn_getnow");
    onRelease(button, kScreenClick, [this] { onTouchButton(); });
    bindWindowLayer(seek(_root, "layout_touchlistener"), button, kScreenClick, [this] { onTouchButton(); });
    return true;
}

// Opens the row's screen under the tag ButtonTag + 500, so 20 leads to unit 520. Unlike
// UIPopBestGame it ignores the row's URL and does not close its own window, and without a positive
// tag the touch does nothing.
void UIPopOBDoubleReturn::onTouchButton() {
    const PopBannerData* r = row();
    if (r == nullptr || r->ButtonTag <= 0) {
        return;
    }
    if (UIBasicUnit* screen = UIController::getInstance()->getController(static_cast<EUITAG>(r->ButtonTag + 500))) {
        screen->openUI();
    }
}
