#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/net/request_builders.h"
#include "ui/framework/ui_basic_unit.h"

namespace engine {
class ParticleSystem;
namespace ui {
class ActionObject;
class Button;
class EditBox;
class ImageView;
class Layout;
class LoadingBar;
class Text;
class Widget;
}  // namespace ui
}  // namespace engine

struct IAPProduct;

// The coin shop (UI tag 501): the store's products with their markers, the time left of a bonus
// event, the dated advertising picture, the VIP card preview of the selected product, the promo
// code page, and the buy button that starts an order. Credit comes only from the server's
// purchase reply, never from here.
class UIIAPShop : public UIBasicUnit {
public:
    static constexpr const char* kLayoutFile = "GUI/UIIAPShop/UIIAPShop.ExportJson";
    static constexpr int kRows = 6;
    static constexpr int kNoSelection = kRows;
    static constexpr int kVipCardActionTag = 1001;
    static constexpr int kVipCardSteps = 30;
    static constexpr float kVipCardStepSeconds = 0.05f;

    static UIIAPShop* create();
    UIIAPShop();
    ~UIIAPShop() override;

    bool createUI() override;
    void destroyUI() override;
    void notifyOpenUI() override;
    void notifyCloseUI() override;
    void updateUI() override;
    void UpdatePerSecond(float dt) override;
    void playEnterUIAction() override;
    void onDispatchResponse(const std::string& command, const std::string& body) override;

    void selectProductByIndex(int index);
    void updateVIPCard();
    void setVIPCard(int level, int64_t points);
    void updateEvent();
    void updateIAPBanner();
    // Selects the first product that brings the player to `level` and points the tip at it.
    void setHighlightProductWithVIPLevel(int level);

    void onTouchProductButton(int index);
    void onTouchBuyNowButton();
    void onTouchPageButton(int page);
    void onTouchSendCodeButton();
    void onAttachIME();
    // A prepaid-card payment page in the in-game web view: tag 4 and tag 3 name the two pages.
    void onTouchMycard(int tag);
    // The page's address: on the game's own web host, with the login token; empty for another tag.
    static std::string paymentPageAddress(int tag, const std::string& auth);

    // The order of a product: its row, store id and currency, and the leading digits of its price.
    static OrderRequestData orderOf(const IAPProduct& product);
    // The leading decimal digits of a price text; 0 when it starts with anything else.
    static int leadingPrice(const std::string& text);

    int getSelectedIndex() const { return _selected; }
    bool isEventActive() const { return _eventActive; }
    engine::ui::Widget* getRoot() const { return _root; }
    engine::ui::EditBox* getCodeBox() const { return _codeBox; }

private:
    struct Row {
        engine::ui::Button* select = nullptr;
        engine::ui::ImageView* frame = nullptr;
        engine::ui::Widget* glow = nullptr;
        engine::ui::Text* price = nullptr;
        engine::ui::Text* vipPoints = nullptr;
        engine::ui::Text* moneySum = nullptr;
        engine::ui::Text* originMoney = nullptr;
        engine::ui::Text* currency = nullptr;
        engine::ui::Text* bonus = nullptr;
        engine::ui::Text* eventBonus = nullptr;
        engine::ui::Text* plusSign = nullptr;
        engine::ui::ImageView* tag = nullptr;
    };

    void bindRow(int index, engine::ui::Widget* row);
    void drawRow(Row& row, const IAPProduct& product, bool maxVip);
    void showSelection();

    engine::ui::Widget* _root = nullptr;
    std::array<Row, kRows> _rows{};
    engine::ui::Widget* _vipTip = nullptr;
    engine::ui::Text* _vipTipText = nullptr;
    std::vector<engine::ui::Layout*> _pages;
    std::vector<engine::ui::Button*> _tabs;
    engine::ui::Widget* _event = nullptr;
    engine::ui::Text* _eventTime = nullptr;
    engine::ui::Text* _vipCardPoints = nullptr;
    engine::ui::LoadingBar* _vipCardBar = nullptr;
    engine::ui::ImageView* _card1 = nullptr;
    engine::ui::ImageView* _card2 = nullptr;
    engine::ui::Widget* _vipCardMax = nullptr;
    engine::ui::ImageView* _banner = nullptr;
    std::array<engine::ParticleSystem*, 2> _particles{};
    engine::ui::EditBox* _codeBox = nullptr;
    engine::ui::ActionObject* _animation1 = nullptr;
    engine::ui::ActionObject* _animation2 = nullptr;
    bool _eventActive = false;
    int _selected = kNoSelection;
    int _seenVipLevel = 0;
};
