/*
 * Decides which rows of the banner table may be shown, opens or queues their windows, and supplies
 * the texts, orders and touch handling those windows share. A row passes through one liveness
 * test, which the finders, the list builder and openPopBannerByID all use. The finders leave their
 * result in static ids that openPopBannerByType reads right after calling them; the list opening
 * instead relies on an earlier getPopBannerList call. A window learns its row through setPopID and
 * looks the record up again on each use, so the instance helpers accept a missing row. The last
 * class adds one layout and its timelines on top.
 */
#include "lobby/ui_pop_banner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>

#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/tables/string_table.h"
#include "core/util/global_time.h"
#include "core/util/money.h"
#include "engine/base/log.h"
#include "engine/ui/text.h"
#include "engine/ui/timeline.h"
#include "engine/ui/widget.h"
#include "lobby/ui_iap_shop.h"
#include "ui/framework/widget_helpers.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/ui_short_message.h"

std::vector<int> UIPopBanner::_popBannerList;
// Each id is as old as the last call of its finder, so call the matching have function before
// relying on it.
int UIPopBanner::_firstBuyPopBannerID = 0;
int UIPopBanner::_onSalePopBannerID = 0;
int UIPopBanner::_SpecialPopBannerID = 0;

namespace {

constexpr int kFirstPurchaseFlag = 403;
constexpr int kSpecialKind = 11;
constexpr int kOutOfCoinToast = 88;

enum Audience : int { AUDIENCE_GUESTS = 0, AUDIENCE_FACEBOOK = 1 };
enum VipRule : int { VIP_RULE_NOT_AT_ONE = 1, VIP_RULE_ONLY_AT_ONE = 2, VIP_RULE_BEFORE_FIRST_PURCHASE = 4 };
enum LimitKind : int { LIMIT_ONCE = 1, LIMIT_COUNTED_REMAINING = 2, LIMIT_COUNTED_TOTAL = 3 };

const ExternalTable<PopBannerData>::RecordMap& rows() {
    return ExternalTable<PopBannerData>::getInstance()->_records;
}

// The banner window of a row's kind; null while that kind's class does not exist (the tag holds
// the placeholder), so nothing opens or queues for it.
UIPopBanner* bannerOfKind(int kind) {
    return dynamic_cast<UIPopBanner*>(
        UIController::getInstance()->getController(static_cast<EUITAG>(EUITAG_POP_BANNER_BASE + kind)));
}

// Login type 1 passes the guest rule and 2 the Facebook rule. An audience value without a case
// here admits everyone.
bool passesAudience(const PopBannerData& row, int loginType) {
    switch (row.Audience) {
        case AUDIENCE_GUESTS:
            return loginType == 1;
        case AUDIENCE_FACEBOOK:
            return loginType == 2;
        default:
            return true;
    }
}

// Level 0 passes both level rules: it differs from 1, and it is not above 1. Level 2 passes only
// the first of them. The third rule ignores the level and looks at the first-purchase flag, and a
// value without a case admits everyone.
bool passesVipRule(const PopBannerData& row, const Player& player) {
    switch (row.VipRule) {
        case VIP_RULE_NOT_AT_ONE:
            return player.getVipLv() != 1;
        case VIP_RULE_ONLY_AT_ONE:
            return player.getVipLv() <= 1;
        case VIP_RULE_BEFORE_FIRST_PURCHASE:
            return !player.getGameFlag(kFirstPurchaseFlag);
        default:
            return true;
    }
}

// LimitIndex names a flag for the once kind but a counter for the counted kinds. Both counted
// kinds use the same test and differ only in the text showLimit writes. With a LimitCount of 3, a
// counter of 2 still passes and 3 does not.
bool passesLimit(const PopBannerData& row, const Player& player) {
    switch (row.LimitType) {
        case LIMIT_ONCE:
            return !player.getGameFlag(static_cast<unsigned>(row.LimitIndex));
        case LIMIT_COUNTED_REMAINING:
        case LIMIT_COUNTED_TOTAL:
            return player.getGameCounter(static_cast<unsigned>(row.LimitIndex)) < row.LimitCount;
        default:
            return true;
    }
}

// The cheap kind test runs before the full liveness test. 0 is returned for "none", so a row with
// id 0 could not be told apart from no result.
int findFirstLive(const std::function<bool(const PopBannerData&)>& ofKind) {
    for (const auto& [id, row] : rows()) {
        if (ofKind(row) && UIPopBanner::isPopBannerEnableByID(id)) {
            return id;
        }
    }
    return 0;
}

// The three kinds can overlap: this one and the next look at the limit type, the special one at
// the dialog tag. A special row with a once limit therefore counts as first-buy too, and more than
// one finder can return the same id.
bool isFirstBuyRow(const PopBannerData& row) { return row.LimitType == LIMIT_ONCE; }
bool isOnSaleRow(const PopBannerData& row) {
    return row.LimitType == LIMIT_COUNTED_REMAINING || row.LimitType == LIMIT_COUNTED_TOTAL;
}
bool isSpecialRow(const PopBannerData& row) { return row.DialogTag == kSpecialKind; }

void queueUnit(EUITAG tag) {
    UIController* ui = UIController::getInstance();
    UIBasicUnit* unit = ui->getController(tag);
    if (unit != nullptr && unit != ui->getPlaceholder()) {
        unit->openUILater();
    }
}

}  // namespace

// All conditions have to hold at the current game time, so a result is valid only for the moment
// of the call. An id without a record is simply not live.
bool UIPopBanner::isPopBannerEnableByID(int id) {
    const PopBannerData* row = ExternalTable<PopBannerData>::getRecordByID(id);
    if (row == nullptr) {
        return false;
    }
    const Player& player = *Player::getInstance();
    if (!passesAudience(*row, player._loginType) || !passesVipRule(*row, player)) {
        return false;
    }
    const GlobalTime start =
        MakeGlobalTime(row->StartYear, row->StartMonth, row->StartDay, row->StartHour, row->StartMinute);
    const GlobalTime end =
        MakeGlobalTime(row->EndYear, row->EndMonth, row->EndDay, row->EndHour, row->EndMinute);
    if (!IsTimeInWindow(player._gameTime, start, end)) {
        return false;
    }
    if (!passesLimit(*row, player)) {
        return false;
    }
    // A click event id of zero or below means the row depends on none; otherwise the player's
    // state for that event decides.
    return row->ClickEventID <= 0 || player.isClickEventEnable(row->ClickEventID);
}

bool UIPopBanner::haveFirstBuyPopBanner() {
    _firstBuyPopBannerID = findFirstLive(isFirstBuyRow);
    return _firstBuyPopBannerID != 0;
}

bool UIPopBanner::haveOnSalePopBanner() {
    _onSalePopBannerID = findFirstLive(isOnSaleRow);
    return _onSalePopBannerID != 0;
}

bool UIPopBanner::haveSpecialPopBanner() {
    _SpecialPopBannerID = findFirstLive(isSpecialRow);
    return _SpecialPopBannerID != 0;
}

// The list is a snapshot. Rows may expire or hit their limit afterwards, which is why opening from
// it tests each id again.
void UIPopBanner::getPopBannerList() {
    _popBannerList.clear();
    for (const auto& [id, row] : rows()) {
        if (row.AutoList != 0 && isPopBannerEnableByID(id)) {
            _popBannerList.push_back(id);
        }
    }
}

bool UIPopBanner::openPopBannerByID(int id, bool later) {
    if (!isPopBannerEnableByID(id)) {
        return false;
    }
    // The liveness test above returns false for a missing record, so the lookup can be
    // dereferenced here without a null check.
    UIPopBanner* banner = bannerOfKind(ExternalTable<PopBannerData>::getRecordByID(id)->DialogTag);
    if (banner == nullptr) {
        return false;
    }
    // The id goes in before opening, because the window finds its content through it.
    banner->setPopID(id);
    if (later) {
        return banner->openUILater();
    }
    return banner->openUI();
}

bool UIPopBanner::openPopBannerByType(PopBannerData::EOpenType type) {
    UIController* ui = UIController::getInstance();
    switch (type) {
        // Queues up to one banner of each kind, first-buy, then on-sale, then special, and leaves
        // starting the queue to the caller. The result is true even when nothing was live.
        case PopBannerData::OPEN_TYPE_DEAL:
            if (haveFirstBuyPopBanner()) {
                openPopBannerByID(_firstBuyPopBannerID, true);
            }
            if (haveOnSalePopBanner()) {
                openPopBannerByID(_onSalePopBannerID, true);
            }
            if (haveSpecialPopBanner()) {
                openPopBannerByID(_SpecialPopBannerID, true);
            }
            return true;
        // Unlike the deal case, this one starts the queue itself through openStoredUI.
        case PopBannerData::OPEN_TYPE_ON_SALE:
            if (haveOnSalePopBanner()) {
                openPopBannerByID(_onSalePopBannerID, true);
            }
            if (haveSpecialPopBanner()) {
                openPopBannerByID(_SpecialPopBannerID, true);
            }
            ui->openStoredUI();
            return true;
        // Uses the list as getPopBannerList last built it; without such a call it is empty and
        // nothing is queued.
        case PopBannerData::OPEN_TYPE_LIST: {
            // A copy: opening a window may rebuild the list.
            const std::vector<int> list = _popBannerList;
            for (int id : list) {
                openPopBannerByID(id, true);
            }
            return true;
        }
        case PopBannerData::OPEN_TYPE_OUT_OF_COIN: {
            // An offer that cannot be shown leaves the caller to open the out-of-coin window.
            if (!haveFirstBuyPopBanner() || !openPopBannerByID(_firstBuyPopBannerID, true)) {
                return false;
            }
            // The invite window joins the queue after the banner and before openStoredUI, so both
            // are stored when the queue starts. It is reached only when the banner was accepted.
            queueUnit(EUITAG_INVITE);
            ui->openStoredUI();
            if (auto* toast = dynamic_cast<UIShortMessage*>(ui->getController(EUITAG_SHORT_MESSAGE))) {
                // Earlier messages are dropped so that the out-of-coin text is not held up behind
                // them.
                toast->clearMessage();
                toast->pushMessage(safeGetStringData(kOutOfCoinToast));
            }
            return true;
        }
        default:
            return true;
    }
}

namespace {

constexpr int kExitClick = 5;
constexpr int kRemainingText = 865;
constexpr int kLimitText = 862;

// The multiplication needs a number, so the text before the first digit is stripped first. TWD is
// handled in whole units: "NT$150" times 10 becomes "$1500 TWD". Other currencies use the given
// format, which must take a double and then a string: "$4.99" in USD times 10 gives "$49.90 USD".
// A price without digits converts to 0.
std::string priceText(const char* format, const PopBannerProduct& product, int times) {
    const std::string stripped = removePrefixOfPrice(product.price);
    char text[96];
    if (product.currency == "TWD") {
        std::snprintf(text, sizeof(text), "$%d %s", std::atoi(stripped.c_str()) * times, product.currency.c_str());
    } else {
        std::snprintf(text, sizeof(text), format, std::atof(stripped.c_str()) * times, product.currency.c_str());
    }
    return text;
}

GlobalTime startOf(const PopBannerData& row) {
    return MakeGlobalTime(row.StartYear, row.StartMonth, row.StartDay, row.StartHour, row.StartMinute);
}
GlobalTime endOf(const PopBannerData& row) {
    return MakeGlobalTime(row.EndYear, row.EndMonth, row.EndDay, row.EndHour, row.EndMinute);
}

}  // namespace

// The price stays text and is never converted, so its decimals appear as they came: "NT$150" with
// TWD gives "$150 TWD", and "$4.99" with USD gives "$4.99 USD".
std::string UIPopBanner::salePriceText(const PopBannerProduct& product) {
    // An unpriced product keeps its placeholder, which has no digit to strip to.
    const std::string stripped = removePrefixOfPrice(product.price);
    return "$" + (stripped.empty() ? product.price : stripped) + " " + product.currency;
}

std::string UIPopBanner::tenfoldPriceText(const PopBannerProduct& product) {
    return priceText("$%.2f %s", product, 10);
}

std::string UIPopBanner::plainPriceText(const PopBannerProduct& product) {
    return priceText("$%.2f %s", product, 1);
}

// The banner id is a parameter because this is static and has no window to ask. The order carries
// two product identifiers, the table's ID and the productID, along with a price that leadingPrice
// derives from the price text.
OrderRequestData UIPopBanner::orderOf(const PopBannerProduct& product, int popID) {
    OrderRequestData order;
    order.payment = 1;
    order.productType = static_cast<int>(EProductType::PopBanner);
    order.tableID = product.ID;
    order.popBannerID = popID;
    order.productID = product.productID;
    order.currency = product.currency;
    order.price = UIIAPShop::leadingPrice(product.price);
    return order;
}

// Negative input counts as 0 and gives "0:0:0". 86399 seconds is the last value in clock form,
// "23:59:59". From 86400 on, minutes and seconds are dropped: 200000 has 2 full days, and 55 hours
// modulo 24 leaves 7, so it reads "2 DAYS, 7 HOURS".
std::string UIPopBanner::formatDaysCountdown(int64_t seconds) {
    const long long a = static_cast<long long>(std::max<int64_t>(seconds, 0));
    char text[64];
    if (a < 86400) {
        std::snprintf(text, sizeof(text), "%lld:%lld:%lld", a / 3600 % 24, a / 60 % 60, a % 60);
    } else {
        std::snprintf(text, sizeof(text), "%lld DAYS, %lld HOURS", a / 86400, a / 3600 % 24);
    }
    return text;
}

const PopBannerData* UIPopBanner::row() const { return ExternalTable<PopBannerData>::getRecordByID(_popID); }

bool UIPopBanner::isInRowWindow() const {
    const PopBannerData* r = row();
    return r != nullptr && IsTimeInWindow(Player::getInstance()->_gameTime, startOf(*r), endOf(*r));
}

int64_t UIPopBanner::secondsToRowEnd() const {
    const PopBannerData* r = row();
    if (r == nullptr) {
        return 0;
    }
    // Both times are converted to seconds before subtracting, since a GlobalTime is made of
    // calendar parts.
    return std::max<int64_t>(0, ConvertGlobalTimeToTimeT(endOf(*r)) -
                                    ConvertGlobalTimeToTimeT(Player::getInstance()->_gameTime));
}

// For the counted kinds this is the exact opposite of passesLimit. It stays false for a missing
// row and for the once kind, even when that row's flag is already set.
bool UIPopBanner::isLimitReached() const {
    const PopBannerData* r = row();
    return r != nullptr && (r->LimitType == LIMIT_COUNTED_REMAINING || r->LimitType == LIMIT_COUNTED_TOTAL) &&
           Player::getInstance()->getGameCounter(static_cast<unsigned>(r->LimitIndex)) >= r->LimitCount;
}

void UIPopBanner::showLimit(engine::ui::Text* text) const {
    const PopBannerData* r = row();
    if (text == nullptr || r == nullptr) {
        return;
    }
    if (r->LimitType == LIMIT_COUNTED_REMAINING) {
        const int left = r->LimitCount - Player::getInstance()->getGameCounter(static_cast<unsigned>(r->LimitIndex));
        // The counter can stand above the limit, so the difference is held at 0: limit 3 and
        // counter 4 would otherwise show -1.
        text->setString(composeStringData(safeGetStringData(kRemainingText), std::to_string(std::max(left, 0))));
    } else if (r->LimitType == LIMIT_COUNTED_TOTAL) {
        text->setString(composeStringData(safeGetStringData(kLimitText), std::to_string(r->LimitCount)));
    }
}

void UIPopBanner::bindExitButton(engine::ui::Widget* root) {
    widgets::onRelease(widgets::seek(root, "btn_exit"), kExitClick, [this] { closeUI(); });
}

// The listener is stored on the layer and keeps plain pointers to the layer and the button, so the
// button must exist as long as the layer can receive touches. The action is moved into the
// listener and can run once per completed touch.
void UIPopBanner::bindWindowLayer(engine::ui::Widget* layer, engine::ui::Widget* button, int clickSound,
                                  std::function<void()> action) {
    using Touch = engine::ui::Widget::TouchEventType;
    if (layer == nullptr) {
        return;
    }
    layer->setTouchEnabled(true);
    layer->setClickSoundID(clickSound);
    layer->addTouchEventListener([layer, button, action = std::move(action)](engine::Ref*, Touch type) {
        auto highlight = [button](bool on) {
            if (button != nullptr) {
                button->setHighlighted(on);
            }
        };
        switch (type) {
            case Touch::BEGAN:
                highlight(true);
                break;
            case Touch::MOVED:
                // Follows the finger in both directions: sliding off clears the highlight and
                // sliding back on restores it.
                highlight(layer->hitTest(layer->getTouchMovePosition()));
                break;
            case Touch::ENDED:
                // The highlight is cleared before the action, which may close the window that owns
                // the button.
                highlight(false);
                action();
                break;
            case Touch::CANCELED:
                highlight(false);
                break;
        }
    });
}

#ifdef CASINO_DEVELOPER_TOOLS
void UIPopBanner::openAllPopBanner() {
    std::set<int> seen;
    for (const auto& [id, row] : rows()) {
        // insert reports false in second when the tag is already in the set, so later rows of the
        // same kind are skipped and do not replace the id given to that window.
        if (!seen.insert(row.DialogTag).second) {
            continue;
        }
        if (UIPopBanner* banner = bannerOfKind(row.DialogTag)) {
            banner->setPopID(id);
            banner->openUILater();
        }
    }
    UIController::getInstance()->openStoredUI();
}
#endif

// The layout path is kept as a pointer, not copied, so it must outlive the window; a string
// literal does. The timeline names are owned by the window.
UIPopLayoutBanner::UIPopLayoutBanner(const char* layoutFile, std::vector<std::string> timelines)
    : _layoutFile(layoutFile), _timelines(std::move(timelines)) {}

// Meant to run from a derived window's own creation step. On failure _root is null and no exit
// button is bound, so the derived code must stop before looking up widgets.
bool UIPopLayoutBanner::loadBanner() {
    _root = loadLayoutUnderMainNode(_layoutFile);
    if (_root == nullptr) {
        engine::log("Fail to load %s", _layoutFile);
        return false;
    }
    bindExitButton(_root);
    return true;
}

void UIPopLayoutBanner::destroyUI() {
    if (_root != nullptr) {
        _root->removeFromParent();
        _root = nullptr;
    }
}

// The timelines start after the base class's enter action has been called, and they are found by
// layout path and name together.
void UIPopLayoutBanner::playEnterUIAction() {
    UIPopBanner::playEnterUIAction();
    for (const std::string& name : _timelines) {
        engine::ui::ActionManagerEx::getInstance()->playActionByName(_layoutFile, name);
    }
}

// Stops the same path and name pairs that playEnterUIAction started, so no timeline keeps running
// on a closed window. A subclass that overrides this has to call it to keep that.
void UIPopLayoutBanner::notifyCloseUI() {
    for (const std::string& name : _timelines) {
        engine::ui::ActionManagerEx::getInstance()->stopActionByName(_layoutFile, name);
    }
}
