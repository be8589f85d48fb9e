#pragma once

#include <vector>

#include "core/tables/other_records.h"
#include "ui/framework/ui_basic_unit.h"

// The base of the pop-up offer windows (UI tags 600 + the row's banner kind), and the choice of
// which rows of the "PopBanner" table are live. The rest of the game opens offers only through
// the static operations here.
class UIPopBanner : public UIBasicUnit {
public:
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

protected:
    UIPopBanner() {
        _layerKind = UILAYER_POPUP;
        _enterActionType = UIENTER_POP;
        _exitActionType = UIEXIT_HIDE;
    }

    int _popID = 0;

private:
    // Kept for the whole run: a restart does not reset them; the finders overwrite them.
    static std::vector<int> _popBannerList;
    static int _firstBuyPopBannerID;
    static int _onSalePopBannerID;
    static int _SpecialPopBannerID;
};
