#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/player/player_records.h"
#include "lobby/ui_pop_banner.h"

namespace engine {
class ParticleSystem;
namespace ui {
class Text;
class Widget;
}  // namespace ui
}  // namespace engine

// The banners that sell pop-up offer products through the store, and the one that advertises a
// screen. Each copies its products and prices when it opens; the products reply that the opening
// asks for redraws nothing, so what shows is what the player model held at the opening.
class UIPopOfferBanner : public UIPopLayoutBanner {
public:
    ~UIPopOfferBanner() override;
    void notifyCloseUI() override;

    const std::vector<PopBannerProduct>& getProducts() const { return _products; }

protected:
    using UIPopLayoutBanner::UIPopLayoutBanner;

    // The particles of the buy buttons, at the centre of `button`, over the banner.
    void addParticles(engine::ui::Widget* button);
    void restartParticles();
    // Prices from the store, then the products of the row's columns 15 on.
    void copyProducts(int count);
    void buy(std::size_t slot);

    std::array<engine::ParticleSystem*, 2> _particles{};
    std::vector<PopBannerProduct> _products;
};

// The first-purchase offer (tag 605): coin amount, sale and ten-fold price, the top bar's deal
// countdown; it refuses to open, and closes, once the first purchase is made (flag 403).
class UIPopFirstBuy : public UIPopOfferBanner {
public:
    static UIPopFirstBuy* create();
    UIPopFirstBuy();
    bool createUI() override;
    void notifyOpenUI() override;
    void updateUI() override;
    void UpdatePerSecond(float dt) override;
    bool isOpenUIEnable() override;
    void onTouchButton() { buy(0); }

protected:
    UIPopFirstBuy(const char* layoutFile, std::vector<std::string> timelines, const char* clock, const char* label);
    // The countdown widgets as each design names them.
    const char* _clockName;
    const char* _labelName;
    engine::ui::Widget* _button = nullptr;
    engine::ui::Widget* _banner = nullptr;
    engine::ui::Text* _clock = nullptr;
    engine::ui::Widget* _expiresIn = nullptr;
    engine::ui::Widget* _label = nullptr;
    engine::ui::Widget* _eventEnd = nullptr;
};

// The first-purchase offer in its second design (tag 610): prices only.
class UIPopFirstBuyDrink : public UIPopFirstBuy {
public:
    static UIPopFirstBuyDrink* create();
    UIPopFirstBuyDrink();
    bool createUI() override;
    void updateUI() override;

};

// The special offer (tag 611): one product with a purchase limit.
class UIPopMoonFestival : public UIPopOfferBanner {
public:
    static UIPopMoonFestival* create();
    UIPopMoonFestival();
    bool createUI() override;
    void notifyOpenUI() override;
    void updateUI() override;
    void UpdatePerSecond(float dt) override;
    void onTouchButton() { buy(0); }

private:
    engine::ui::Text* _limit = nullptr;
};

// Three products at once with a purchase limit and the row's countdown (tag 607).
class UIPopOmamori : public UIPopOfferBanner {
public:
    static UIPopOmamori* create();
    UIPopOmamori();
    bool createUI() override;
    void notifyOpenUI() override;
    void updateUI() override;
    void UpdatePerSecond(float dt) override;
    void onTouchButton(int slot);

private:
    engine::ui::Text* _limit = nullptr;
    engine::ui::Text* _countdown = nullptr;
    engine::ui::Widget* _eventEnd = nullptr;
};

// The promotion whose button opens the row's screen (tag 606).
class UIPopOBDoubleReturn : public UIPopOfferBanner {
public:
    static UIPopOBDoubleReturn* create();
    UIPopOBDoubleReturn();
    bool createUI() override;
    void updateUI() override {}
    void onTouchButton();

};
