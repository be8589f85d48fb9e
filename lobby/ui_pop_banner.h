#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/net/request_builders.h"
#include "core/tables/other_records.h"
#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class Text;
class Widget;
}  // namespace ui
}  // namespace engine

struct PopBannerProduct;

// The base of the pop-up offer windows (UI tags 600 + the row's banner kind), and the choice of
// which rows of the "PopBanner" table are live. The rest of the game opens offers only through
// the static operations here.
class UIPopBanner : public UIBasicUnit {
public:
    // A transparent layer over the window that passes its touch to `button`: began highlights,
    // moving follows whether the touch is still on the layer, the end runs `action`, cancel
    // clears (the bonus windows share it). Without a button the layer still runs the action.
    static void bindWindowLayer(engine::ui::Widget* layer, engine::ui::Widget* button, int clickSound,
                                std::function<void()> action);
    // The row the window shows; set before it opens.
    virtual void setPopID(int id) { _popID = id; }
    int getPopID() const { return _popID; }

    // Whether the row may be shown now: audience, VIP rule, date window, limit, click event.
    static bool isPopBannerEnableByID(int id);
    // The first live row of a kind, in id order; its id is kept (0 when none).
    static bool haveFirstBuyPopBanner();
    static bool haveOnSalePopBanner();
    static bool haveSpecialPopBanner();
    // Rebuilds the list of live rows with the list flag, in id order.
    static void getPopBannerList();
    // Opens the row's window now, or queues it with `later`. False when the row is not live, its
    // window does not exist yet, or the window refuses to open.
    static bool openPopBannerByID(int id, bool later);
    static bool openPopBannerByType(PopBannerData::EOpenType type);
#ifdef CASINO_DEVELOPER_TOOLS
    // Queues one window of every banner kind, the first row of each, without the live test (the
    // developer dashboard; developer builds only).
    static void openAllPopBanner();
#endif

    static const std::vector<int>& popBannerList() { return _popBannerList; }
    static int firstBuyPopBannerID() { return _firstBuyPopBannerID; }
    static int onSalePopBannerID() { return _onSalePopBannerID; }
    static int specialPopBannerID() { return _SpecialPopBannerID; }

    // The price texts of an offer: the sale price "$<price> <currency>" with the price from its
    // first digit on, ten times that ("$%d" for TWD, else two decimals), and the price itself in
    // the same form. An unpriced product shows its placeholders.
    static std::string salePriceText(const PopBannerProduct& product);
    static std::string tenfoldPriceText(const PopBannerProduct& product);
    static std::string plainPriceText(const PopBannerProduct& product);
    // The order of an offer product shown by the window of `popID`: one unit, priced as the coin
    // shop prices its products.
    static OrderRequestData orderOf(const PopBannerProduct& product, int popID);
    // "1:2:5" below a day, else "1 DAYS, 1 HOURS".
    static std::string formatDaysCountdown(int64_t seconds);

protected:
    UIPopBanner() {
        _layerKind = UILAYER_POPUP;
        _enterActionType = UIENTER_POP;
        _exitActionType = UIEXIT_HIDE;
    }

    // The row of the pop id; null while there is none.
    const PopBannerData* row() const;
    // Whether the row's date window holds the server clock now (start optional, end required).
    bool isInRowWindow() const;
    // Seconds from now to the row's end, 0 when past.
    int64_t secondsToRowEnd() const;
    // Whether the counted limit of the row has been reached (counter c20 at c21).
    bool isLimitReached() const;
    // The limit text: kind 2 the purchases left, kind 3 the limit; other kinds leave it.
    void showLimit(engine::ui::Text* text) const;

    // "btn_exit" under `root` closes the window.
    void bindExitButton(engine::ui::Widget* root);

    int _popID = 0;

private:
    // Kept for the whole run: a restart does not reset them; the finders overwrite them.
    static std::vector<int> _popBannerList;
    static int _firstBuyPopBannerID;
    static int _onSalePopBannerID;
    static int _SpecialPopBannerID;
};

// A banner made of one layout with its exit button, and timelines that play while it shows.
class UIPopLayoutBanner : public UIPopBanner {
public:
    void destroyUI() override;
    void playEnterUIAction() override;
    void notifyCloseUI() override;

    engine::ui::Widget* getRoot() const { return _root; }

protected:
    UIPopLayoutBanner(const char* layoutFile, std::vector<std::string> timelines);
    // Loads the layout with its exit button; false without it.
    bool loadBanner();

    const char* _layoutFile;
    std::vector<std::string> _timelines;
    engine::ui::Widget* _root = nullptr;
};
