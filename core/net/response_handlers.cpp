#include "core/net/response_handlers.h"

#include "core/net/error_codes.h"
#include "core/net/message_center.h"
#include "core/net/message_parser.h"
#include "core/net/net_ui.h"
#include "core/player/player.h"
#include "engine/network/http_response.h"

using engine::network::HttpClient;
using engine::network::HttpResponse;

namespace {

// The reply as the queue parsed it on accepting it, or parsed here when a handler runs on its own.
class ReplyReader {
public:
    explicit ReplyReader(HttpResponse* response) {
        if (MessageCenter::hasInstance()) {
            _parser = MessageCenter::getInstance()->getAcceptedReply(response);
        }
        if (_parser == nullptr && response != nullptr &&
            _own.insertMessageByDocument(response->responseData())) {
            _parser = &_own;
        }
    }
    // Null when the reply is not a JSON object.
    messageParser* get() const { return _parser; }

private:
    messageParser _own;
    messageParser* _parser = nullptr;
};

void applyErrorTable(HttpResponse* response) {
    ReplyReader reply(response);
    if (reply.get() != nullptr) {
        handleERR_CODE(reply.get()->getERR_CODE());
    }
}

}  // namespace

// The synchronisation and machine handlers are in login_responses.cpp.

void ResponseErrorCodeOnly(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseVersion(HttpClient*, HttpResponse* response) {
    ReplyReader reply(response);
    if (reply.get() == nullptr || !handleERR_CODE(reply.get()->getERR_CODE())) {
        return;
    }
    const rapidjson::Document& document = reply.get()->getDocument();
    NetUI::get()->checkVersionAndNextState(intInDocument(document, "VersionCode"));
    Player* player = Player::getInstance();
    player->_latestVersionCode = intInDocument(document, "LatestVersionCode");
    player->_blockVersionCode = intInDocument(document, "BlockVersionCode");
}

void ResponseFriendData(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseSendFriendCoin(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseSearchFriend(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseAddFriend(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseDeleteFriend(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseInviteFBFriend(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseInviteFBFriendData(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseFriendRequestData(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseRejectFriendRequest(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseAcceptFriendRequest(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseRecommendFriendData(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseRefreshRecommendFriendData(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseAddRecommendFriend(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseGiftData(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseCollectGift(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseMyInviteCode(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseInputInviteCode(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseQueryProfile(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseUpdateProfileExpress(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseJackpotNotice(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseLobbyBonus(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponsePromoCode(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseClickEvent(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseGetIAPProducts(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseGetPopBannerProducts(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseGetOrder(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseGooglePurchase(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseGooglePurchaseResend(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseIOSPurchase(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseFeedbackData(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseSendFeedbackMail(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponsePlayerReadMail(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseGetRankReward(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseGetLeadersRank(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseGetLeadersTable(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponsePurchaseNotice(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseReadPurchaseNotice(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseBagData(HttpClient*, HttpResponse* response) { applyErrorTable(response); }

void ResponseUseItem(HttpClient*, HttpResponse* response) { applyErrorTable(response); }
