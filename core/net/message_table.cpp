/*
 * Builds the static list of server calls and lets a screen swap in the handler for its call's
 * reply. The rows are made once by small helper functions, and callers then share the same
 * writable array, so a handler installed later is seen by whoever holds a pointer to its row. The
 * tag identifies a call, not the path: "iapshop/googleplay" and "sync/version" each stand under
 * two tags with different handlers. A null handler marks the end of the list, so no row before the
 * last may have one.
 */
#include "core/net/message_center.h"
#include "core/net/response_handlers.h"

namespace {

// Fills one row from its arguments. The type keeps its default, POST, and the url stays empty
// because the base URL is joined on later. The two flags are neighbouring bools, so swapping them
// compiles without complaint: "friends/sendcoin" with true, false may open the overlay, while
// false, true would drop a second gift sent while the first is queued.
MessageHandler call(EMessageTag tag, const char* path, MessageResponseHandler handler, bool wait,
                    bool dedupe) {
    MessageHandler entry;
    entry.tag = tag;
    // Only the pointer is kept, so the text must live as long as the table, as a string literal
    // does. It has no leading slash because the base URL ends in one: "api/v1/" and "slot/spin"
    // join as "api/v1/slot/spin".
    entry.path = path;
    // Must not be null, or walks would stop at this row and miss those after it. A call with no
    // screen handler yet gets ResponseErrorCodeOnly instead.
    entry.handler = handler;
    entry.wait = wait;
    entry.dedupe = dedupe;
    return entry;
}

// Makes the closing row: its defaults already give it the tag EMSGTAG_NONE, an empty path and the
// null handler that stops a walk.
MessageHandler end() {
    MessageHandler entry;
    // Replaces the default POST, so the closing row does not look like a call that can be sent.
    // The loop below tests the handler, not this type.
    entry.type = engine::network::HttpRequest::Type::UNKNOWN;
    return entry;
}

}  // namespace

// Tag, path under the API base URL, reply handler, wait, dedupe; every call is a POST. The login
// scene installs the handlers of the calls left here with the error-code table only.
MessageHandler* messageTable() {
    // Built on the first call, so code that runs during start-up gets a complete table whatever
    // the order of static initialisation. It is not rebuilt afterwards, so pointers to rows stay
    // valid and changes to them last. The number of rows depends on CASINO_DEVELOPER_TOOLS, so
    // walk to the closing row and do not rely on a fixed count.
    static MessageHandler table[] = {
        call(EMSGTAG_GUEST_LOGIN, "login/guest", &ResponseErrorCodeOnly, false, false),
        call(EMSGTAG_FACEBOOK_LOGIN, "login/facebook", &ResponseErrorCodeOnly, false, false),
        call(EMSGTAG_CHECK_GOOGLE_MAIL_BIND, "login/checkGmail", &ResponseErrorCodeOnly, false, false),
        call(EMSGTAG_GUEST_BINDING_GOOGLE_MAIL, "login/binding_gmail", &ResponseGuestBindingGoogleMail, false,
             false),
        call(EMSGTAG_GUEST_CONNECT_FACEBOOK, "login/binding_fb", &ResponseGuestConnectFacebook, false, false),
        call(EMSGTAG_NEW_GUEST, "login/newguest", &ResponseErrorCodeOnly, false, false),
        call(EMSGTAG_TUTORIAL_DONE, "login/tutorial", &ResponseTutorialDone, false, false),
        call(EMSGTAG_SLOT_SELECT, "slot/select", &ResponseSlotSelect, true, true),
        call(EMSGTAG_SLOT_SPIN, "slot/spin", &ResponseSlotSpin, false, false),
        call(EMSGTAG_SLOT_FEVER_GAME_SPIN, "slot/fevergame", &ResponseSlotSpin, false, false),
        call(EMSGTAG_SLOT_DRAGON_GAME_SPIN, "slot/dragongame", &ResponseSlotSpin, false, false),
        call(EMSGTAG_SYNC_PLAYER_DATA, "sync/player", &ResponseSyncPlayerData, false, true),
        call(EMSGTAG_FIRST_SYNC_PLAYER_DATA, "sync/player", &ResponseErrorCodeOnly, false, false),
        call(EMSGTAG_SYNC_SERVER_TIME, "sync/time", &ResponseErrorCodeOnly, false, true),
        call(EMSGTAG_SYNC_SLOT_MACHINE_STATE, "sync/machine", &ResponseSyncSlotMachineState, false, false),
        call(EMSGTAG_SYNC_GAME_FLAG, "sync/flag", &ResponseSyncGameFlag, false, true),
        call(EMSGTAG_SYNC_GAME_COUNTER, "sync/counter", &ResponseSyncGameCounter, false, true),
        call(EMSGTAG_SYNC_GAME_TIMER, "sync/timer", &ResponseSyncGameTimer, false, true),
        call(EMSGTAG_MATSAI_SPIN, "slot/matsaigame", &ResponseMaTsaiSpin, false, false),
#ifdef CASINO_DEVELOPER_TOOLS
        call(EMSGTAG_CHEAT_CODES, "slot/assign", &ResponseCheatCodes, false, false),
#endif
        call(EMSGTAG_FRIEND_DATA, "friends", &ResponseFriendData, false, false),
        call(EMSGTAG_SEND_FRIEND_COIN, "friends/sendcoin", &ResponseSendFriendCoin, true, false),
        call(EMSGTAG_SEARCH_FRIEND, "friends/search", &ResponseSearchFriend, true, false),
        call(EMSGTAG_ADD_FRIEND, "friends/sendrequest", &ResponseAddFriend, false, false),
        call(EMSGTAG_DELETE_FRIEND, "friends/delete", &ResponseDeleteFriend, true, false),
        call(EMSGTAG_INVITE_FB_FRIEND, "friends/fbinvite", &ResponseInviteFBFriend, true, false),
        call(EMSGTAG_INVITE_FB_FRIEND_DATA, "friends/getfbinvite", &ResponseInviteFBFriendData, false, false),
        call(EMSGTAG_FRIEND_REQUEST_DATA, "friends/getrequest", &ResponseFriendRequestData, false, false),
        call(EMSGTAG_REJECT_FRIEND_REQUEST, "friends/reject", &ResponseRejectFriendRequest, false, false),
        call(EMSGTAG_ACCEPT_FRIEND_REQUEST, "friends/accept", &ResponseAcceptFriendRequest, false, false),
        call(EMSGTAG_RECOMMEND_FRIEND_DATA, "friends/get_recommend", &ResponseRecommendFriendData, false,
             false),
        call(EMSGTAG_REFRESH_RECOMMEND_FRIEND_DATA, "friends/refresh_recommend",
             &ResponseRefreshRecommendFriendData, true, false),
        call(EMSGTAG_ADD_RECOMMEND_FRIEND, "friends/add_recommend", &ResponseAddRecommendFriend, true, false),
        call(EMSGTAG_POKE_RESULT, "slot/pokegame", &ResponsePokeResult, false, false),
        call(EMSGTAG_GIFT_DATA, "member/gift", &ResponseGiftData, false, false),
        call(EMSGTAG_COLLECT_GIFT, "member/collect_gift", &ResponseCollectGift, true, false),
        call(EMSGTAG_MY_INVITE_CODE, "member/myinvite", &ResponseMyInviteCode, false, false),
        call(EMSGTAG_INPUT_INVITE_CODE, "member/add_invite", &ResponseInputInviteCode, false, false),
        call(EMSGTAG_QUERY_PROFILE, "member/profile", &ResponseQueryProfile, true, false),
        call(EMSGTAG_UPDATE_PROFILE_EXPRESS, "member/express", &ResponseUpdateProfileExpress, false, false),
        call(EMSGTAG_JACKPOT_NOTICE, "lobby/win_notice", &ResponseJackpotNotice, false, true),
        call(EMSGTAG_LOBBY_BONUS, "lobby/bonus", &ResponseLobbyBonus, false, false),
        call(EMSGTAG_PROMO_CODE, "iapshop/serial", &ResponsePromoCode, true, false),
        call(EMSGTAG_VERSION, "sync/version", &ResponseVersion, true, false),
        call(EMSGTAG_RESOURCE_VERSION, "sync/version", &ResponseResourceVersion, true, false),
        call(EMSGTAG_CLICK_EVENT, "event/receive", &ResponseClickEvent, true, false),
        call(EMSGTAG_GET_IAP_PRODUCTS, "iapshop/products", &ResponseGetIAPProducts, true, false),
        call(EMSGTAG_GET_POP_BANNER_PRODUCTS, "iapshop/popbanner_pro", &ResponseGetPopBannerProducts, true,
             false),
        call(EMSGTAG_GET_ORDER, "iapshop/order", &ResponseGetOrder, true, false),
        call(EMSGTAG_GOOGLE_PURCHASE, "iapshop/googleplay", &ResponseGooglePurchase, true, false),
        call(EMSGTAG_GOOGLE_PURCHASE_RESEND, "iapshop/googleplay", &ResponseGooglePurchaseResend, true,
             false),
        call(EMSGTAG_IOS_PURCHASE, "iapshop/appstore", &ResponseIOSPurchase, true, false),
        call(EMSGTAG_FEEDBACK_DATA, "feedback/data", &ResponseFeedbackData, true, false),
        call(EMSGTAG_SEND_FEEDBACK_MAIL, "feedback/send", &ResponseSendFeedbackMail, true, false),
        call(EMSGTAG_PLAYER_READ_MAIL, "feedback/read", &ResponsePlayerReadMail, true, false),
        call(EMSGTAG_GET_RANK_REWARD, "leaders/ranking_reward", &ResponseGetRankReward, false, false),
        call(EMSGTAG_GET_LEADERS_RANK, "leaders/get_ranking", &ResponseGetLeadersRank, false, false),
        call(EMSGTAG_GET_LEADERS_TABLE, "leaders/get_leader", &ResponseGetLeadersTable, false, false),
        call(EMSGTAG_PURCHASE_NOTICE, "thirdparty/list", &ResponsePurchaseNotice, false, false),
        call(EMSGTAG_READ_PURCHASE_NOTICE, "thirdparty/read", &ResponseReadPurchaseNotice, true, false),
        call(EMSGTAG_BAG_DATA, "item/bagList", &ResponseBagData, false, false),
        call(EMSGTAG_USE_ITEM, "item/use", &ResponseUseItem, false, false),
        end(),
    };
    return table;
}

void setMessageResponseHandler(EMessageTag tag, MessageResponseHandler handler) {
    // A null stored in a row would turn it into an end mark. Stored for EMSGTAG_GUEST_LOGIN, the
    // first row, it would make each later walk stop at once, and no handler could be installed any
    // more.
    if (handler == nullptr) {
        return;
    }
    // A tag without a row, such as EMSGTAG_CHEAT_CODES in a build without the developer tools,
    // reaches the end and changes nothing, and the caller is not told.
    for (MessageHandler* entry = messageTable(); entry->handler != nullptr; ++entry) {
        if (entry->tag == tag) {
            // Overwrites the row in place: the last handler installed wins and the earlier one is
            // not kept.
            entry->handler = handler;
        }
    }
}
