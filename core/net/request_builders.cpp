/*
 * Turns each game-server call into a form body and puts it on the message centre's queue. A
 * builder starts from an empty body, from the platform alone or from platform and token, appends
 * the call's own fields, and ends in queueCall, which looks up the call by its tag and sends it
 * with that entry's flags. Nothing is returned: the answer arrives later at the handler registered
 * for the tag. The player model supplies the token at the moment the body is built, so it must
 * hold the current one before a call that relies on it.
 */
#include "core/net/request_builders.h"

#include "core/net/form_encoding.h"
#include "core/net/message_center.h"
#include "core/player/player.h"
#include "core/util/money.h"

using engine::network::HttpRequest;

namespace {

// The tag picks both the table entry, with its wait and dedupe flags, and the request object. A
// new call therefore needs its entry registered under its tag before its builder is used.
void queueCall(EMessageTag tag, const FormBody& body) {
    MessageCenter* queue = MessageCenter::getInstance();
    const MessageHandler* entry = queue->getHandler(tag);
    HttpRequest* request = queue->getHttpRequestByTag(tag);
    // With no entry or no request the call is dropped silently; the builders return nothing, so
    // their callers cannot tell.
    if (entry == nullptr || request == nullptr) {
        return;
    }
    // The body must be set before sendRequest takes the request. Its length is passed along, so
    // the data need not end in a NUL.
    request->setRequestData(body.str().data(), body.str().size());
    queue->sendRequest(request, entry->wait, entry->dedupe);
}

FormBody platformOnly() {
    FormBody body;
    // This field goes first in every body built on this one. Calls that need no token, or take it
    // from their caller, start here.
    body.add("platform", GetPlatform());
    return body;
}

// "platform=%d&auth=%s" with the player model's token: the start of most bodies.
FormBody withAuth() {
    // Extends the platform body so that the order stays platform, then auth. The token is read
    // now, so a body built before a login reply is stored carries the earlier token.
    FormBody body = platformOnly();
    body.add("auth", Player::getInstance()->getAuth());
    return body;
}

// For calls whose tag says it all: the body ends after auth.
void queueWithAuth(EMessageTag tag) { queueCall(tag, withAuth()); }

// Adds one integer field after auth. RequestUseItem(7) ends its body with miid=7.
void queueWithAuth(EMessageTag tag, const char* name, int value) {
    queueCall(tag, withAuth().add(name, value));
}

// Shared by the friend, friend-request and gift lists. Both numbers go out as given, with no check
// or default here.
void queuePage(EMessageTag tag, int page, int perpage) {
    queueCall(tag, withAuth().add("page", page).add("perpage", perpage));
}

// Shared by the first purchase call and its resend, so both describe a purchase with the same
// fields. A field added here reaches both.
FormBody purchaseBody(const GooglePurchaseRequestData& purchase) {
    FormBody body = withAuth();
    body.add("payment", purchase.payment)
        .add("product_id", purchase.productID)
        .add("currency", purchase.currency)
        .add("price", purchase.price)
        .add("original_json", purchase.purchaseJson)
        .add("signature", purchase.signature);
    return body;
}

#ifdef CASINO_DEVELOPER_TOOLS
// {"1":{"1":3,"2":5},"2":{"1":4,"2":4}}: reels and rows counted from 1.
std::string reelsText(const std::vector<std::vector<int>>& reels) {
    // The separators go before each entry but the first, so no comma trails. No reels gives {},
    // and a reel without rows keeps its number with an empty object, so the reels after it keep
    // theirs.
    std::string text = "{";
    for (std::size_t i = 0; i < reels.size(); ++i) {
        if (i > 0) {
            text += ',';
        }
        text += "\"" + std::to_string(i + 1) + "\":{";
        for (std::size_t j = 0; j < reels[i].size(); ++j) {
            if (j > 0) {
                text += ',';
            }
            text += "\"" + std::to_string(j + 1) + "\":" + std::to_string(reels[i][j]);
        }
        text += '}';
    }
    text += '}';
    return text;
}
#endif

}  // namespace

// The platform and token are the caller's, so this works while the player model has no token yet.
void RequestGuestLogin(int platform, const std::string& auth) {
    FormBody body;
    queueCall(EMSGTAG_GUEST_LOGIN, body.add("platform", platform).add("auth", auth));
}

void RequestFacebookLogin(const std::string& token, int platform) {
    FormBody body;
    queueCall(EMSGTAG_FACEBOOK_LOGIN, body.add("token", token).add("platform", platform));
}

// The token travels as "check_auth" here, while the binding call below sends its own as "auth".
// The two names must not be swapped.
void RequestCheckGoogleMailBind(const std::string& googleMail, const std::string& auth) {
    queueCall(EMSGTAG_CHECK_GOOGLE_MAIL_BIND,
              platformOnly().add("googleMail", googleMail).add("check_auth", auth));
}

void RequestGuestBindingGoogleMail(const std::string& googleMail, const std::string& auth) {
    queueCall(EMSGTAG_GUEST_BINDING_GOOGLE_MAIL,
              platformOnly().add("googleMail", googleMail).add("auth", auth));
}

// Sends two credentials: the Facebook token as "token" and the guest's as "auth".
void RequestGuestConnectFacebook(const std::string& token, const std::string& auth) {
    queueCall(EMSGTAG_GUEST_CONNECT_FACEBOOK, platformOnly().add("token", token).add("auth", auth));
}

void RequestNewGuest(const std::string& rand, const std::string& time, const std::string& hash) {
    queueCall(EMSGTAG_NEW_GUEST, platformOnly().add("rand", rand).add("time", time).add("hash", hash));
}

void RequestTutorialDone() { queueWithAuth(EMSGTAG_TUTORIAL_DONE); }

// Takes the token from its caller, unlike the other machine calls, which read it from the player
// model.
void RequestSlotSelect(const std::string& auth, int slotID) {
    queueCall(EMSGTAG_SLOT_SELECT, platformOnly().add("auth", auth).add("slotID", slotID));
}

// No machine ID is sent with a spin; RequestSlotSelect is the call that carries slotID.
void RequestSlotSpin(int bet, int lineCount) {
    queueCall(EMSGTAG_SLOT_SPIN, withAuth().add("bet", bet).add("lineCount", lineCount));
}

// The feature spins name a game by gameid and send neither bet nor line count.
void RequestSlotFeverGameSpin(int gameid) { queueWithAuth(EMSGTAG_SLOT_FEVER_GAME_SPIN, "gameid", gameid); }

void RequestSlotDragonGameSpin(int gameid) { queueWithAuth(EMSGTAG_SLOT_DRAGON_GAME_SPIN, "gameid", gameid); }

void RequestMaTsaiSpin(int gameid) { queueWithAuth(EMSGTAG_MATSAI_SPIN, "gameid", gameid); }

#ifdef CASINO_DEVELOPER_TOOLS
// Carries the same bet and lineCount fields as a normal spin, plus the wanted reels as one JSON
// text.
void RequestCheatCodes(int bet, int lineCount, const std::vector<std::vector<int>>& reels) {
    queueCall(EMSGTAG_CHEAT_CODES,
              withAuth().add("bet", bet).add("lineCount", lineCount).add("reels", reelsText(reels)));
}
#endif

void RequestPokeResult(int poke_order, int gameid) {
    queueCall(EMSGTAG_POKE_RESULT, withAuth().add("poke_order", poke_order).add("gameid", gameid));
}

void RequestSyncPlayerData() { queueWithAuth(EMSGTAG_SYNC_PLAYER_DATA); }

// The same body as RequestSyncPlayerData under another tag, so the two can have different handlers
// and flags.
void RequestFirstSyncPlayerData() { queueWithAuth(EMSGTAG_FIRST_SYNC_PLAYER_DATA); }

// Sends no token, so the clock can be asked for before a login.
void RequestSyncServerTime() { queueCall(EMSGTAG_SYNC_SERVER_TIME, platformOnly()); }

// All the machine IDs travel in a single field, so one call covers several machines.
void RequestSyncSlotMachineState(const std::vector<int>& machineIDs) {
    queueCall(EMSGTAG_SYNC_SLOT_MACHINE_STATE, withAuth().add("sync_slotID", numberList(machineIDs)));
}

void RequestSyncGameFlag() { queueWithAuth(EMSGTAG_SYNC_GAME_FLAG); }

void RequestSyncGameCounter() { queueWithAuth(EMSGTAG_SYNC_GAME_COUNTER); }

void RequestSyncGameTimer() { queueWithAuth(EMSGTAG_SYNC_GAME_TIMER); }

// The two version calls send the platform alone and so do not depend on a logged-in player.
void RequestVersion() { queueCall(EMSGTAG_VERSION, platformOnly()); }

void RequestResourceVersion() { queueCall(EMSGTAG_RESOURCE_VERSION, platformOnly()); }

void RequestFriendData(int page, int perpage) { queuePage(EMSGTAG_FRIEND_DATA, page, perpage); }

// The field is a list even for a single friend; the calls below that share the name "playerID"
// send a plain number.
void RequestSendFriendCoin(const std::vector<int>& playerIDs) {
    queueCall(EMSGTAG_SEND_FRIEND_COIN, withAuth().add("playerID", numberList(playerIDs)));
}

void RequestSearchFriend(int searchID) { queueWithAuth(EMSGTAG_SEARCH_FRIEND, "searchID", searchID); }

void RequestAddFriend(int playerID) { queueWithAuth(EMSGTAG_ADD_FRIEND, "playerID", playerID); }

void RequestDeleteFriend(int playerID) { queueWithAuth(EMSGTAG_DELETE_FRIEND, "playerID", playerID); }

// Names are text, so they go through quotedList instead of numberList.
void RequestInviteFBFriend(const std::vector<std::string>& names) {
    queueCall(EMSGTAG_INVITE_FB_FRIEND, withAuth().add("inviteNames", quotedList(names)));
}

void RequestInviteFBFriendData() { queueWithAuth(EMSGTAG_INVITE_FB_FRIEND_DATA); }

void RequestFriendRequestData(int page, int perpage) {
    queuePage(EMSGTAG_FRIEND_REQUEST_DATA, page, perpage);
}

// Rejecting and accepting name the same kind of player ID differently, "rejectID" and "acceptID";
// the field has to match the tag.
void RequestRejectFriendRequest(int playerID) {
    queueWithAuth(EMSGTAG_REJECT_FRIEND_REQUEST, "rejectID", playerID);
}

void RequestAcceptFriendRequest(int playerID) {
    queueWithAuth(EMSGTAG_ACCEPT_FRIEND_REQUEST, "acceptID", playerID);
}

void RequestRecommendFriendData(int, int) { queueWithAuth(EMSGTAG_RECOMMEND_FRIEND_DATA); }

// Its body equals that of RequestRecommendFriendData; the tag is what tells the server call apart.
void RequestRefreshRecommendFriendData() { queueWithAuth(EMSGTAG_REFRESH_RECOMMEND_FRIEND_DATA); }

void RequestAddRecommendFriend(int playerID) {
    queueWithAuth(EMSGTAG_ADD_RECOMMEND_FRIEND, "playerID", playerID);
}

void RequestGiftData(int page, int perpage) { queuePage(EMSGTAG_GIFT_DATA, page, perpage); }

// The flag goes out as 1 or 0, and the ID list is sent in both cases. Collecting gifts 5 and 8
// with onekey false sends onekey=0 and both IDs.
void RequestCollectGift(const std::vector<int>& uniqueIDs, bool onekey) {
    queueCall(EMSGTAG_COLLECT_GIFT,
              withAuth().add("onekey", onekey ? 1 : 0).add("uniqueID", numberList(uniqueIDs)));
}

void RequestMyInviteCode() { queueWithAuth(EMSGTAG_MY_INVITE_CODE); }

void RequestInputInviteCode(const std::string& inviteCode) {
    queueCall(EMSGTAG_INPUT_INVITE_CODE, withAuth().add("inviteCode", inviteCode));
}

// The ID is text here, whereas the friend calls take an int.
void RequestQueryProfile(const std::string& id) {
    queueCall(EMSGTAG_QUERY_PROFILE, withAuth().add("id", id));
}

void RequestUpdateProfileExpress(const std::string& express) {
    queueCall(EMSGTAG_UPDATE_PROFILE_EXPRESS, withAuth().add("express", express));
}

void RequestBagData() { queueWithAuth(EMSGTAG_BAG_DATA); }

void RequestUseItem(int miid) { queueWithAuth(EMSGTAG_USE_ITEM, "miid", miid); }

void RequestJackpotNotice() { queueWithAuth(EMSGTAG_JACKPOT_NOTICE); }

void RequestLobbyBonus() { queueWithAuth(EMSGTAG_LOBBY_BONUS); }

void RequestClickEvent(int clickID) { queueWithAuth(EMSGTAG_CLICK_EVENT, "clickID", clickID); }

void RequestPromoCode(const std::string& serialNumber) {
    queueCall(EMSGTAG_PROMO_CODE, withAuth().add("serialNumber", serialNumber));
}

void RequestGetIAPProducts() { queueWithAuth(EMSGTAG_GET_IAP_PRODUCTS); }

void RequestGetPopBannerProducts() { queueWithAuth(EMSGTAG_GET_POP_BANNER_PRODUCTS); }

// Every field is sent, including those the screen left at their defaults: an untouched popBannerID
// goes out as 0, which marks a shop product.
void RequestGetOrder(OrderRequestData order) {
    FormBody body = withAuth();
    body.add("payment", order.payment)
        .add("product_type", order.productType)
        .add("table_id", order.tableID)
        .add("popbanner_id", order.popBannerID)
        .add("product_id", order.productID)
        .add("currency", order.currency)
        .add("price", order.price);
    queueCall(EMSGTAG_GET_ORDER, body);
}

void RequestGooglePurchase(const GooglePurchaseRequestData& purchase) {
    queueCall(EMSGTAG_GOOGLE_PURCHASE, purchaseBody(purchase));
}

// Differs from the first purchase call in its tag alone, which leads the reply to another handler.
void RequestGooglePurchaseResend(const GooglePurchaseRequestData& purchase) {
    queueCall(EMSGTAG_GOOGLE_PURCHASE_RESEND, purchaseBody(purchase));
}

void RequestPurchaseNotice() { queueWithAuth(EMSGTAG_PURCHASE_NOTICE); }

// Several notices can be reported in one call, as with the gift IDs.
void RequestReadPurchaseNotice(const std::vector<int>& uniqueIDs) {
    queueCall(EMSGTAG_READ_PURCHASE_NOTICE, withAuth().add("uniqueID", numberList(uniqueIDs)));
}

// Also queued by ResponseSendFeedbackMail after a mail is accepted, to fetch the mail data again.
void RequestFeedbackData() { queueWithAuth(EMSGTAG_FEEDBACK_DATA); }

// The text is free, so it relies on the form encoding: an "&" in it must not start a new field.
void RequestSendFeedbackMail(int type, const std::string& issue) {
    queueCall(EMSGTAG_SEND_FEEDBACK_MAIL, withAuth().add("type", type).add("issue", issue));
}

void RequestPlayerReadMail(int fid) { queueWithAuth(EMSGTAG_PLAYER_READ_MAIL, "fid", fid); }

void RequestGetRankReward() { queueWithAuth(EMSGTAG_GET_RANK_REWARD); }

// The two numbers together choose the board; both are passed through unchecked.
void RequestGetLeadersRank(int rankType, int timeType) {
    queueCall(EMSGTAG_GET_LEADERS_RANK, withAuth().add("rankType", rankType).add("timeType", timeType));
}

void RequestGetLeadersTable() { queueWithAuth(EMSGTAG_GET_LEADERS_TABLE); }
