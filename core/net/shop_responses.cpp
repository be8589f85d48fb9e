// The reply handlers of the shop: products, orders, purchases, promotion codes and purchase notices.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "core/net/error_codes.h"
#include "core/net/player_replies.h"
#include "core/net/reply_reader.h"
#include "core/net/request_builders.h"
#include "core/net/response_handlers.h"
#include "core/net/screen_links.h"
#include "core/platform/platform_proxy.h"
#include "core/player/player.h"
#include "core/util/global_time.h"
#include "engine/base/log.h"
#include "engine/network/http_request.h"
#include "engine/network/http_response.h"

using engine::network::HttpClient;
using engine::network::HttpResponse;

namespace {

// Tag of the unit that gets promotion code replies through dispatchReplyTo.
constexpr int kCoinShopTag = 501;
// The one refused code that still leads to a consume in purchaseReply.
constexpr int kAlreadyDelivered = 2018;

// Kept for the App Store's purchase call; a secret of the order, so never logged.
std::string s_billingAuth;

// Looks for "auth" or "token" anywhere in the lower-cased name: "billingAuth" becomes
// "billingauth" and matches, "product_id" does not. A longer word that contains one of them, such
// as "author", matches too.
bool isSecretName(const char* name) {
    std::string lower(name);
    for (char& c : lower) {
        // std::tolower is undefined for negative values, which a plain char may hold for a
        // non-ASCII byte, hence the cast to unsigned char first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower.find("auth") != std::string::npos || lower.find("token") != std::string::npos;
}

// The body as the log shows it: members that carry a token or an authorisation read "***".
std::string loggableBody(const Reply& reply, const HttpResponse* response) {
    if (!reply.ok()) {
        return replyBody(response);
    }
    // The masking changes a copy with its own allocator, because purchaseReply goes on reading the
    // reply after it has been logged.
    rapidjson::Document copy;
    copy.CopyFrom(reply.document(), copy.GetAllocator());
    for (auto& member : copy.GetObject()) {
        if (isSecretName(member.name.GetString())) {
            member.value.SetString("***", copy.GetAllocator());
        }
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    copy.Accept(writer);
    return buffer.GetString();
}

// "Begin…"/"End…" year, month, day, hour and minute of a product; false when one is missing.
bool readSaleTime(const rapidjson::Value& entry, const char* prefix, GlobalTime& time) {
    // Prefix and part make up the member name, so "Begin" and "Year" read "BeginYear". The parts
    // are passed on by index, so their order must stay that of the MakeGlobalTime arguments below.
    static const char* const kParts[] = {"Year", "Month", "Day", "Hour", "Minute"};
    int parts[5] = {};
    for (int i = 0; i < 5; ++i) {
        if (!readInt(entry, (std::string(prefix) + kParts[i]).c_str(), parts[i])) {
            return false;
        }
    }
    // Written only after all five parts were read, so a false return leaves the caller's time as
    // it was.
    time = MakeGlobalTime(parts[0], parts[1], parts[2], parts[3], parts[4]);
    return true;
}

// A product list: entries read by `read` up to the first incomplete one. False, with nothing kept,
// when the list is missing or one of its entries is not an object.
template <typename Product, typename Read>
bool readProducts(const Reply& reply, std::vector<Product>& products, Read read) {
    const rapidjson::Value* list = reply.list("products");
    if (list == nullptr) {
        return false;
    }
    // Tells two kinds of stop apart after the walk. An entry that is no object fails the whole
    // list, while one that `read` refuses merely ends it: if the third of three products lacks a
    // member, the first two are in the vector and the result is true.
    bool notObject = false;
    walkReplyList(*list, [&](const char*, const rapidjson::Value& entry) {
        if (!entry.IsObject()) {
            notObject = true;
            return ReplyWalk::Stop;
        }
        Product product;
        if (!read(entry, product)) {
            return ReplyWalk::Stop;
        }
        // Comes after `read` has succeeded, so a product filled only in part is not stored.
        products.push_back(product);
        return ReplyWalk::Next;
    });
    return !notObject;
}

// The flags, counters and timers that a purchase changed.
void readPurchaseProgress(const Reply& reply) {
    Player* player = Player::getInstance();
    // The three sections are independent and each may be absent. A member's name is the index it
    // sets, so "12" addresses timer 12; a timer whose name or value cannot be read is passed over
    // and the others still apply.
    if (const rapidjson::Value* timers = reply.object("timer")) {
        for (const auto& member : timers->GetObject()) {
            unsigned index = 0;
            GlobalTime time;
            if (readIndex(member.name.GetString(), index) && readTimer(member.value, time)) {
                player->setGameTimer(index, time);
            }
        }
    }
    if (const rapidjson::Value* flags = reply.object("flag")) {
        for (const auto& member : flags->GetObject()) {
            unsigned index = 0;
            // A flag that is no integer is skipped and the loop goes on. Zero clears the flag, and
            // other integers set it.
            if (member.value.IsInt() && readIndex(member.name.GetString(), index)) {
                player->setGameFlag(index, member.value.GetInt() != 0);
            }
        }
    }
    if (const rapidjson::Value* counters = reply.object("counter")) {
        for (const auto& member : counters->GetObject()) {
            // A bad value ends the counters only: the purchase is credited and must still be consumed.
            if (!member.value.IsInt()) {
                // Counters set before the bad one keep their new values, and purchaseReply
                // continues with the level check and the consume.
                break;
            }
            unsigned index = 0;
            if (readIndex(member.name.GetString(), index)) {
                player->setGameCounter(index, member.value.GetInt());
            }
        }
    }
}

// A purchase's check by the server, first delivery or again: credited on code 1, and consumed at
// the store then and on 2018 (delivered before), so the store stops delivering it. A 2018 may be
// the answer to a check sent again whose first reply was lost: the credit it names has not been
// shown, so the player's totals come from the server.
void purchaseReply(HttpResponse* response) {
    Reply reply(response);
    engine::log("response_json: %s", loggableBody(reply, response).c_str());
    if (!reply.ok()) {
        return;
    }
    const int code = reply.code();
    // Read ahead of the code check because the credited path and the already delivered path both
    // pass it to consumeProduct.
    const std::string productID = reply.text("product_id");
    if (!handleERR_CODE(code)) {
        if (code == kAlreadyDelivered) {
            PlatformProxy::getInstance()->consumeProduct(productID);
            RequestSyncPlayerData();
        }
        return;
    }
    Player* player = Player::getInstance();
    // Must be taken before readPlayerTotals stores the new level; read afterwards, it would equal
    // the new one and the level-up window would not open.
    const int oldLevel = player->getVipLv();
    readPlayerTotals(reply.document(), PlayerTotalNames{"money", nullptr, nullptr, "viplv", "vippoint"});
    readPurchaseProgress(reply);
    if (player->getVipLv() != oldLevel) {
        ScreenLinks::get()->openUIWithVIPLv(oldLevel, player->getVipLv());
    }
    // Comes last on purpose of order: the store stops delivering a consumed purchase, so the
    // totals and the progress are stored first.
    PlatformProxy::getInstance()->consumeProduct(productID);
}

}  // namespace

// Returns a reference to the stored text itself, so the next accepted order changes what a holder
// of the reference sees. It is empty until an order has been accepted.
const std::string& storedBillingAuth() { return s_billingAuth; }

// Nothing is checked or stored here; the coin shop unit receives the response as it came.
void ResponsePromoCode(HttpClient*, HttpResponse* response) { dispatchReplyTo(kCoinShopTag, response); }

// Replaces the player's shop products and then starts the payment set-up for them. When the list
// is missing or holds an entry that is no object, the earlier products stay and no set-up is
// started.
void ResponseGetIAPProducts(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    std::vector<IAPProduct> products;
    // The && chain stops at the first member that cannot be read, which makes every member listed
    // here required, both sale times included. One incomplete product therefore also drops the
    // products after it.
    const bool read = readProducts(reply, products, [](const rapidjson::Value& entry, IAPProduct& product) {
        return readInt(entry, "ID", product.ID) && readInt(entry, "VIPLV", product.VIPLV) &&
               readU64(entry, "Coins", product.Coins) && readInt(entry, "BonusPer", product.BonusPer) &&
               readU64(entry, "BoCoins", product.BoCoins) && readInt(entry, "EventPer", product.EventPer) &&
               readU64(entry, "EveCoins", product.EveCoins) && readInt(entry, "VIPPoints", product.VIPPoints) &&
               readInt(entry, "Hot", product.Hot) && readText(entry, "GoodsID", product.productID) &&
               readSaleTime(entry, "Begin", product.begin) && readSaleTime(entry, "End", product.end);
    });
    if (!read) {
        return;
    }
    // The products are stored before initPayment is called, so that the set-up runs with the new
    // list already in the player.
    Player::getInstance()->setIAPProduct(products);
    PlatformProxy::getInstance()->initPayment(EProductType::Shop);
}

// Works as the shop list does, but for the banner products, which carry no sale times and have
// their own product type in initPayment.
void ResponseGetPopBannerProducts(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    std::vector<PopBannerProduct> products;
    const bool read =
        readProducts(reply, products, [](const rapidjson::Value& entry, PopBannerProduct& product) {
            if (!readInt(entry, "ID", product.ID) || !readInt(entry, "OnSaleBuy", product.OnSaleBuy) ||
                !readU64(entry, "OriginalCoin", product.OriginalCoin) ||
                !readU64(entry, "OnSaleCoin", product.OnSaleCoin) ||
                !readInt(entry, "RaisePercent", product.RaisePercent) || !readInt(entry, "GetVIP", product.GetVIP) ||
                !readText(entry, "GoodsID", product.productID)) {
                return false;
            }
            // The result is ignored because this amount is optional: a product without it is still
            // accepted.
            readU64(entry, "SecondSaleCoin", product.SecondSaleCoin);
            return true;
        });
    if (!read) {
        return;
    }
    Player::getInstance()->setPopBannerProduct(products);
    PlatformProxy::getInstance()->initPayment(EProductType::PopBanner);
}

// Second step of a purchase: the server's order supplies the product and the authorisation, and
// the platform's buy call is made with both. A refused or unreadable reply starts no purchase and
// leaves the authorisation of the previous order in place.
void ResponseGetOrder(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    if (!reply.ok() || !handleERR_CODE(reply.code())) {
        return;
    }
    // Stored before the buy call, so storedBillingAuth already returns this order's value if it is
    // asked during that call.
    s_billingAuth = reply.text("billingAuth");
    PlatformProxy::getInstance()->buyGameProduct(reply.text("product_id"), s_billingAuth);
}

// The three purchase handlers share purchaseReply, so a first check, a check sent again and an App
// Store check are credited and consumed by the same rules.
void ResponseGooglePurchase(HttpClient*, HttpResponse* response) { purchaseReply(response); }

void ResponseGooglePurchaseResend(HttpClient*, HttpResponse* response) { purchaseReply(response); }

void ResponseIOSPurchase(HttpClient*, HttpResponse* response) { purchaseReply(response); }

// Reads the notices into a new list and replaces the player's with it. An entry with an unreadable
// member ends the reading but keeps the notices before it; an entry that is no object leaves the
// player's old list untouched.
void ResponsePurchaseNotice(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    const rapidjson::Value* list = reply.list("paymentData");
    if (list == nullptr) {
        return;
    }
    std::vector<PaymentNoticeData> notices;
    bool notObject = false;
    walkReplyList(*list, [&](const char*, const rapidjson::Value& entry) {
        if (!entry.IsObject()) {
            notObject = true;
            return ReplyWalk::Stop;
        }
        PaymentNoticeData notice;
        int time[6] = {};
        static const char* const kTime[] = {"year", "mon", "day", "hr", "min", "sec"};
        if (!readInt(entry, "uniqueID", notice.uniqueID) || !readInt(entry, "paymentType", notice.paymentType) ||
            !readU64(entry, "money", notice.money)) {
            return ReplyWalk::Stop;
        }
        for (int i = 0; i < 6; ++i) {
            if (!readInt(entry, kTime[i], time[i])) {
                return ReplyWalk::Stop;
            }
        }
        // MakeGlobalTime is given only the five parts down to the minute, so the seconds are set
        // separately afterwards.
        notice.time = MakeGlobalTime(time[0], time[1], time[2], time[3], time[4]);
        notice.time.second = static_cast<float>(time[5]);
        notices.push_back(notice);
        return ReplyWalk::Next;
    });
    if (!notObject) {
        Player::getInstance()->setPaymentNotice(notices);
    }
}

namespace {

// The ids a read request named: its "uniqueID" field, "[1,2]" percent-encoded.
std::vector<int> readNoticeIDs(const HttpResponse* response) {
    const engine::network::HttpRequest* request = response != nullptr ? response->getHttpRequest() : nullptr;
    std::vector<int> ids;
    if (request == nullptr) {
        return ids;
    }
    // Built from pointer and size because request data need not end in a null character.
    const std::string body(request->getRequestData(), request->getRequestDataSize());
    const std::string name = "uniqueID=";
    std::size_t at = 0;
    // A match counts only at the start of the body or right after '&'. In
    // "myuniqueID=5&uniqueID=7" the first match follows 'y', so the search moves past it and finds
    // the second.
    while ((at = body.find(name, at)) != std::string::npos && at != 0 && body[at - 1] != '&') {
        at += name.size();
    }
    if (at == std::string::npos) {
        return ids;
    }
    std::string value;
    for (std::size_t i = at + name.size(); i < body.size() && body[i] != '&'; ++i) {
        // An escape needs two more characters after the '%'; without them the '%' is taken as it
        // stands. "%5B1%2C2%5D" becomes "[1,2]".
        if (body[i] == '%' && i + 2 < body.size()) {
            value += static_cast<char>(std::strtol(body.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            value += body[i];
        }
    }
    // -1 means that no digit of a number has been seen yet, which keeps the id 0 distinct from
    // having none. For "[1,2]" the ',' stores 1 and the ']' stores 2.
    long long number = -1;
    for (char c : value) {
        if (c >= '0' && c <= '9') {
            number = (number < 0 ? 0 : number) * 10 + (c - '0');
            // Checked after each digit, so the long long itself cannot overflow. One id too large
            // for an int discards the whole list, and then no notice is removed.
            if (number > INT_MAX) {
                return {};
            }
        } else if (number >= 0) {
            ids.push_back(static_cast<int>(number));
            number = -1;
        }
    }
    // Stores a number that runs to the end of the value, as in "7", where no other character
    // follows to close it.
    if (number >= 0) {
        ids.push_back(static_cast<int>(number));
    }
    return ids;
}

}  // namespace

void ResponseReadPurchaseNotice(HttpClient*, HttpResponse* response) {
    // Only an accepted read removes notices, and only those the request named: one that came in
    // after the window took its list stays to be shown.
    Reply reply(response);
    if (!reply.ok() || reply.code() != 1) {
        return;
    }
    const std::vector<int> read = readNoticeIDs(response);
    std::vector<PaymentNoticeData> left;
    // Builds the list of notices to keep and stores it whole, in the old order. If no ids could be
    // read from the request, every notice is kept.
    for (const PaymentNoticeData& notice : Player::getInstance()->getPaymentNotice()) {
        if (std::find(read.begin(), read.end(), notice.uniqueID) == read.end()) {
            left.push_back(notice);
        }
    }
    Player::getInstance()->setPaymentNotice(left);
}
