// The shop of the local game server: coin-shop products, pop-up offer products (the ids the sample
// PopBanner rows name), orders, and the check of a store purchase before it is credited.
#include <rapidjson/document.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "server/local_game_server.h"
#include "server/server_json.h"
#include "server/store_standin.h"

namespace localserver {

namespace {

constexpr int kOk = 1;
// Answers an order or a purchase that fails one of its checks.
constexpr int kPurchaseRefused = 2002;
constexpr int kAlreadyDelivered = 2018;
// The index in account.flags that a credited purchase sets and its reply reports.
constexpr int kFirstPurchaseFlag = 403;
// The values of "product_type" in an order; they decide which list the product is looked up in and
// how the purchase is paid.
constexpr int kShop = 1;
constexpr int kPopBanner = 2;
constexpr const char* kPackage = "com.casino.demo";

// bonusPer and eventPer are percentages of `coins`. The product list and the credit of a purchase
// both use paid(), so what is shown and what is paid come from the same figures.
struct ShopProduct {
    int id;
    const char* storeId;
    uint64_t coins;
    int bonusPer;
    int eventPer;
    int vipPoints;
    int hot;

    // The coins paid: the base, its bonus, and the event's bonus while the event runs.
    uint64_t paid(bool event) const {
        // The percentages are added, not compounded, and the division comes last. Product 2 pays
        // 500000 + 20% = 600000, and during the event 500000 + 30% = 650000.
        return coins + coins * static_cast<uint64_t>(bonusPer + (event ? eventPer : 0)) / 100;
    }
};

// The coin-shop list, priced by the server alone: what a purchase pays is read here, never from
// the order or the store.
const ShopProduct kShopProducts[] = {{1, "demo.coins.100k", 100000, 0, 10, 200, 0},
                                     {2, "demo.coins.600k", 500000, 20, 10, 1000, 1},
                                     {3, "demo.coins.3m", 2000000, 50, 20, 5000, 2},
                                     {4, "demo.coins.7m", 4000000, 75, 20, 10000, 0},
                                     {5, "demo.coins.20m", 10000000, 100, 30, 25000, 0},
                                     {6, "demo.coins.60m", 25000000, 140, 40, 60000, 0}};

// The promo code that adds a gift, once per account.
constexpr const char* kPromoCode = "DEMO-GIFT-2026";
constexpr uint64_t kPromoGift = 50000;
constexpr int kPromoGiftInfo = 528;  // the text of the game's own gifts
// An unknown code and one this account has used before get different answers.
constexpr int kPromoUnknown = 2101;
constexpr int kPromoUsed = 2102;

// A pop-up offer product: the coins grow with the id.
uint64_t offerCoins(int id) { return 300000ULL * static_cast<uint64_t>(id); }
// Offer 3 gives 900 points, along with 900000 coins from offerCoins.
int offerVipPoints(int id) { return 300 * id; }
std::string offerStoreId(int id) { return "demo.offer." + std::to_string(id); }

// The product ids that the sample PopBanner rows name (columns 15 to 17).
std::vector<int> offerIds(const std::string& contentRoot) {
    // Collects positive ids, each once and in rising order, however often the rows repeat them.
    std::vector<int> ids;
    for (const std::vector<long long>& row : sampleTableRows(contentRoot, "PopBanner")) {
        for (std::size_t column = 15; column <= 17 && column < row.size(); ++column) {
            const int id = static_cast<int>(row[column]);
            if (id > 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) {
                ids.push_back(id);
            }
        }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The PopBanner row of an offer order, when it names that product; empty otherwise.
std::vector<long long> offerRow(const std::string& contentRoot, int rowId, int productId) {
    for (const std::vector<long long>& row : sampleTableRows(contentRoot, "PopBanner")) {
        // offerOpen reads up to column 21 without a check of its own, so shorter rows are passed
        // over here.
        if (row.size() > 21 && row[0] == rowId) {
            for (std::size_t column = 15; column <= 17; ++column) {
                // An absent form value reads as 0, which must not match a column that holds 0.
                if (productId > 0 && row[column] == productId) {
                    return row;
                }
            }
        }
    }
    return {};
}

constexpr std::size_t kLimitKind = 18;
constexpr std::size_t kLimitIndex = 20;
constexpr std::size_t kLimitCount = 21;

// Whether the row's limit still lets the player buy: a once-only offer until its flag is set, a
// counted one until its counter reaches the limit.
bool offerOpen(const std::vector<long long>& row, Account& account) {
    const int index = static_cast<int>(row[kLimitIndex]);
    switch (row[kLimitKind]) {
        case 1:
            return account.flags[index] == 0;
        case 2:
        case 3:
            // With a limit of 3, a counter at 2 still lets the player buy and a counter at 3 does
            // not.
            return account.counters[index] < row[kLimitCount];
        default:
            // A row of another kind has no limit.
            return true;
    }
}

// The VIP level of the points: the highest sample VIP row whose points they reach.
int vipLevelOf(int points, const std::string& contentRoot, int current) {
    // The rows may come in any order, since the highest level reached is kept. With rows (2, 1000)
    // and (3, 5000), 1200 points give level 2.
    int level = 1;
    for (const std::vector<long long>& row : sampleTableRows(contentRoot, "VIP")) {
        if (row.size() > 1 && points >= row[1] && row[0] > level) {
            level = static_cast<int>(row[0]);
        }
    }
    // The level never falls: an account already above what its points give keeps its level.
    return std::max(level, current);
}

// "Begin…"/"End…" members of a UTC time.
void saleMembers(Writer& w, const char* prefix, int64_t at) {
    const std::time_t time = static_cast<std::time_t>(at);
    std::tm utc{};
    gmtime_r(&time, &utc);
    const char* parts[] = {"Year", "Month", "Day", "Hour", "Minute"};
    const int values[] = {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min};
    for (int i = 0; i < 5; ++i) {
        // The prefix "Begin" gives "BeginYear", "BeginMonth" and so on.
        w.Key((std::string(prefix) + parts[i]).c_str());
        w.Int(values[i]);
    }
}

// A member that is missing or not a string reads as empty text, so callers need to test only for
// that.
std::string textMember(const rapidjson::Value& object, const char* name) {
    auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString()) : std::string();
}

}  // namespace

// A purchase passes through three steps. "iapshop/order" stores an order with a new billingAuth,
// completeStorePurchase puts that into the signed JSON as developerPayload, and
// "iapshop/googleplay" finds the order by it and credits the account. A path that is not the
// shop's gives empty text.
std::string LocalGameServer::answerShop(const std::string& path, const std::map<std::string, std::string>& form,
                                        Account& account) {
    DemoWorld& world = account.world;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    // Both ends count as part of the event. It is judged at the time of this call, so a purchase
    // is paid by when it is delivered, not by when it was ordered.
    const bool event = now >= _shopEventBegin && now <= _shopEventEnd;
    if (path == "iapshop/serial") {
        const std::string code = formText(form, "serialNumber");
        if (code != kPromoCode) {
            return Reply(kPromoUnknown).str();
        }
        if (std::find(world.usedCodes.begin(), world.usedCodes.end(), code) != world.usedCodes.end()) {
            return Reply(kPromoUsed).str();
        }
        // The used code and the gift are added before the one save, so they are saved together. No
        // coins are credited here; they wait in the gift.
        world.usedCodes.push_back(code);
        world.gifts.push_back(DemoGift{world.nextId++, 1, 1, static_cast<int64_t>(kPromoGift), 0, "", kPromoGiftInfo});
        saveState();
        return Reply(kOk).str();
    }
    if (path == "iapshop/products") {
        Reply reply(kOk);
        Writer& w = reply.writer();
        w.Key("products");
        w.StartObject();
        for (const ShopProduct& p : kShopProducts) {
            w.Key(std::to_string(p.id).c_str());
            w.StartObject();
            intMembers(w, {{"ID", p.id}, {"VIPLV", 1}, {"BonusPer", p.bonusPer}});
            w.Key("Coins");
            w.Uint64(p.coins);
            w.Key("BoCoins");
            // Both amounts are sent whether or not the event runs, along with its begin and end.
            w.Uint64(p.paid(false));
            w.Key("EventPer");
            w.Int(p.eventPer);
            w.Key("EveCoins");
            w.Uint64(p.paid(true));
            w.Key("VIPPoints");
            w.Int(p.vipPoints);
            w.Key("Hot");
            w.Int(p.hot);
            w.Key("GoodsID");
            w.String(p.storeId);
            saleMembers(w, "Begin", _shopEventBegin);
            saleMembers(w, "End", _shopEventEnd);
            w.EndObject();
        }
        w.EndObject();
        return reply.str();
    }
    if (path == "iapshop/popbanner_pro") {
        Reply reply(kOk);
        Writer& w = reply.writer();
        w.Key("products");
        w.StartObject();
        for (int id : offerIds(_options.contentRoot)) {
            w.Key(std::to_string(id).c_str());
            w.StartObject();
            w.Key("ID");
            w.Int(id);
            w.Key("OnSaleBuy");
            w.Int(1);
            w.Key("OriginalCoin");
            // For offer 2 the three amounts are 300000, 600000 and 900000. The middle one is what
            // a purchase credits, and it is the 100 percent raise over the first.
            w.Uint64(offerCoins(id) / 2);
            w.Key("OnSaleCoin");
            w.Uint64(offerCoins(id));
            w.Key("SecondSaleCoin");
            w.Uint64(offerCoins(id) + offerCoins(id) / 2);
            w.Key("RaisePercent");
            w.Int(100);
            w.Key("GetVIP");
            w.Int(offerVipPoints(id));
            w.Key("GoodsID");
            w.String(offerStoreId(id).c_str());
            w.EndObject();
        }
        w.EndObject();
        return reply.str();
    }
    if (path == "iapshop/order") {
        const int type = formInt(form, "product_type");
        const int id = formInt(form, "table_id");
        const int popBannerId = type == kPopBanner ? formInt(form, "popbanner_id") : 0;
        std::string storeId;
        if (type == kShop) {
            for (const ShopProduct& p : kShopProducts) {
                // An id that matches no product leaves storeId empty, which is refused below.
                storeId = p.id == id ? p.storeId : storeId;
            }
        } else if (type == kPopBanner) {
            // An offer is sold through its banner row, and only while the row's limit allows.
            const std::vector<long long> row = offerRow(_options.contentRoot, popBannerId, id);
            storeId = !row.empty() && offerOpen(row, account) ? offerStoreId(id) : std::string();
        }
        // An unknown type, an unknown id and a closed offer all arrive here with an empty storeId.
        // It is tested on its own because an absent "product_id" is empty too and would otherwise
        // match.
        if (storeId.empty() || formText(form, "product_id") != storeId) {
            return Reply(kPurchaseRefused).str();
        }
        ServerOrder order;
        order.billingAuth = newToken("b");
        order.productId = storeId;
        order.productType = type;
        order.tableId = id;
        order.popBannerId = popBannerId;
        world.orders.push_back(order);
        // Saved before the reply hands out the billingAuth that the later purchase has to name.
        saveState();
        return Reply(kOk).add("product_id", storeId).add("billingAuth", order.billingAuth).str();
    }
    if (path == "iapshop/googleplay") {
        const std::string data = formText(form, "original_json");
        rapidjson::Document purchase;
        purchase.Parse(data.c_str(), data.size());
        // The signature is checked against the text as received, not the parsed document, because
        // writing the document out again could change its bytes.
        if (purchase.HasParseError() || !purchase.IsObject() || !_store->verify(data, formText(form, "signature"))) {
            return Reply(kPurchaseRefused).str();
        }
        const std::string token = textMember(purchase, "purchaseToken");
        const std::string payload = textMember(purchase, "developerPayload");
        const std::string productId = textMember(purchase, "productId");
        // The product named in the signed text must be the one the form asks for.
        if (token.empty() || productId != formText(form, "product_id")) {
            return Reply(kPurchaseRefused).str();
        }
        // Comes before the search for an open order: a purchase sent again finds its order closed
        // and would otherwise be answered as refused instead of as already delivered.
        if (std::find(world.deliveredTokens.begin(), world.deliveredTokens.end(), token) !=
            world.deliveredTokens.end()) {
            return Reply(kAlreadyDelivered).add("product_id", productId).str();
        }
        // The order has to be this account's own, still open, and match in both billingAuth and
        // product.
        auto order = std::find_if(world.orders.begin(), world.orders.end(), [&](const ServerOrder& o) {
            return o.open && o.billingAuth == payload && o.productId == productId;
        });
        if (order == world.orders.end()) {
            return Reply(kPurchaseRefused).str();
        }
        uint64_t coins = 0;
        int vipPoints = 0;
        if (order->productType == kShop) {
            for (const ShopProduct& p : kShopProducts) {
                if (p.id == order->tableId) {
                    coins = p.paid(event);
                    vipPoints = p.vipPoints;
                }
            }
        } else {
            // An offer pays the same amount during the event as outside it.
            coins = offerCoins(order->tableId);
            vipPoints = offerVipPoints(order->tableId);
        }
        // A counted offer counts the purchase, and the reply carries the count so that its banner
        // closes once the limit is reached.
        int countedIndex = -1;
        for (const std::vector<long long>& row : sampleTableRows(_options.contentRoot, "PopBanner")) {
            if (order->productType == kPopBanner && row.size() > kLimitCount && row[0] == order->popBannerId &&
                (row[kLimitKind] == 2 || row[kLimitKind] == 3)) {
                // countedIndex stays -1 for a purchase without a counter, and the reply then
                // leaves "counter" out.
                countedIndex = static_cast<int>(row[kLimitIndex]);
                ++account.counters[countedIndex];
            }
        }
        // Closing the order, noting the token and crediting the coins all come before the one
        // save, so the saved state holds them together.
        order->open = false;
        world.deliveredTokens.push_back(token);
        account.coin += coins;
        account.vipPoint += vipPoints;
        const int vipBefore = account.vip;
        // Needs the new points, so they are added first; the old level is kept above to tell
        // whether it changed.
        account.vip = vipLevelOf(account.vipPoint, _options.contentRoot, account.vip);
        if (account.vip != vipBefore) {
            account.vipTime = static_cast<int64_t>(std::time(nullptr));
        }
        account.flags[kFirstPurchaseFlag] = 1;
        saveState();
        Reply reply(kOk);
        reply.add("product_id", productId)
            .add("money", account.coin)
            .add("viplv", account.vip)
            .add("vippoint", account.vipPoint);
        Writer& w = reply.writer();
        w.Key("flag");
        w.StartObject();
        w.Key(std::to_string(kFirstPurchaseFlag).c_str());
        w.Int(1);
        w.EndObject();
        // Sent only when the level changed, with the time of the change as UTC members.
        if (account.vip != vipBefore) {
            w.Key("timer");
            w.StartObject();
            w.Key("201");
            w.StartObject();
            std::tm changed{};
            const std::time_t changedAt = static_cast<std::time_t>(account.vipTime);
            gmtime_r(&changedAt, &changed);
            dateMembers(w, changed);
            w.EndObject();
            w.EndObject();
        }
        if (countedIndex >= 0) {
            w.Key("counter");
            w.StartObject();
            w.Key(std::to_string(countedIndex).c_str());
            w.Int(account.counters[countedIndex]);
            w.EndObject();
        }
        return reply.str();
    }
    // The replies above are never empty, since they hold at least ERR_CODE, so empty text clearly
    // means that the path was not handled.
    return std::string();
}

// Plays the store's side of a purchase: finds the order by its billingAuth among all accounts and
// returns the signed purchase, or nothing when no order matches. It credits no coins.
std::optional<LocalGameServer::StorePurchase> LocalGameServer::completeStorePurchase(const std::string& billingAuth) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (Account& account : _accounts) {
        for (ServerOrder& order : account.world.orders) {
            if (billingAuth.empty() || order.billingAuth != billingAuth) {
                continue;
            }
            // The token is made once and kept with the order, so completing the same order again
            // gives the same token and a second delivery can be recognised by it.
            if (order.purchaseToken.empty()) {
                order.purchaseToken = newToken("p");
                saveState();
            }
            rapidjson::StringBuffer buffer;
            Writer w(buffer);
            w.StartObject();
            w.Key("orderId");
            w.String(("GPA." + order.billingAuth).c_str());
            w.Key("packageName");
            w.String(kPackage);
            w.Key("productId");
            w.String(order.productId.c_str());
            w.Key("purchaseState");
            w.Int(0);
            w.Key("developerPayload");
            w.String(order.billingAuth.c_str());
            w.Key("purchaseToken");
            w.String(order.purchaseToken.c_str());
            w.EndObject();
            StorePurchase purchase;
            purchase.productId = order.productId;
            purchase.originalJson = buffer.GetString();
            // Signs exactly the text that is handed over, since "iapshop/googleplay" checks the
            // signature against the text it receives.
            purchase.signature = _store->sign(purchase.originalJson);
            _store->addUnconsumed(StoreStandIn::Unconsumed{purchase.productId, purchase.originalJson});
            return purchase;
        }
    }
    return std::nullopt;
}

// Names the purchase by its product id, not by its token or order, and passes on the store's
// answer.
bool LocalGameServer::consumeStorePurchase(const std::string& productId) {
    std::lock_guard<std::mutex> lock(_mutex);
    return _store->consume(productId);
}

std::vector<LocalGameServer::StorePurchase> LocalGameServer::unconsumedStorePurchases() const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<StorePurchase> purchases;
    for (const StoreStandIn::Unconsumed& kept : _store->unconsumed()) {
        // Signed as it is handed over: the store's key is made anew with each run.
        purchases.push_back(
            StorePurchase{kept.productId, kept.originalJson, _store->sign(kept.originalJson)});
    }
    return purchases;
}

}  // namespace localserver
