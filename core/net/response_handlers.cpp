/*
 * Handles the replies for the version check, support mail and leader boards. Version and mail
 * replies are read through Reply and acted on here, while feedback data and leader boards go to
 * their managers as tag text and body, with no check of the error code on the way.
 */
#include "core/net/response_handlers.h"

#include "core/feedback/feedback_manager.h"
#include "core/leaders/leaders_manager.h"
#include "core/net/error_codes.h"
#include "core/net/message_center.h"
#include "core/net/message_parser.h"
#include "core/net/net_ui.h"
#include "core/net/reply_reader.h"
#include "core/net/request_builders.h"
#include "core/net/screen_links.h"
#include "core/player/player.h"
#include "engine/network/http_response.h"

using engine::network::HttpClient;
using engine::network::HttpResponse;

namespace {

// The mail-result window and its hint types.
constexpr int kFeedbackMailHintTag = 38;
// These three are hint types for the window; the two below them are reply codes and are never
// passed to it.
constexpr int kMailSent = 0;
constexpr int kMailFailed = 1;
constexpr int kMailLimit = 2;
constexpr int kMailDailyLimit = 2200;
constexpr int kMailBoxFull = 2201;

}  // namespace

// The synchronisation and machine handlers are in login_responses.cpp; the social ones in
// social_responses.cpp, the shop's in shop_responses.cpp, the lobby's, events' and bag's in
// lobby_responses.cpp.

void ResponseErrorCodeOnly(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    // Without this test an unreadable reply would reach the error table as code 0.
    if (reply.ok()) {
        handleERR_CODE(reply.code());
    }
}

void ResponseVersion(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    // An unreadable reply and a refused code end alike, and the stored versions keep their values.
    if (!reply.ok() || !handleERR_CODE(reply.code())) {
        NetUI::get()->checkVersionRefused();
        return;
    }
    const rapidjson::Document& document = reply.document();
    // Runs before the model is updated, so the check must get the required version from this
    // argument.
    NetUI::get()->checkVersionAndNextState(intInDocument(document, "VersionCode"));
    Player* player = Player::getInstance();
    player->_latestVersionCode = intInDocument(document, "LatestVersionCode");
    player->_blockVersionCode = intInDocument(document, "BlockVersionCode");
}

void ResponseFeedbackData(HttpClient*, HttpResponse* response) {
    FeedbackManager::getInstance()->onDispatchResponse(replyTagText(response), replyBody(response));
}

void ResponseSendFeedbackMail(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    if (!reply.ok()) {
        return;
    }
    // Opened before the code is examined, since each outcome below sets a hint type on it.
    NetUI::get()->openUnit(kFeedbackMailHintTag);
    const int code = reply.code();
    // The code is judged here, not by handleERR_CODE, so failures show in the hint window.
    if (code == 1) {
        ScreenLinks::get()->sendFeedbackMailSuccess();
        Player* player = Player::getInstance();
        // Counts the mail locally: 2 sent today becomes 3.
        player->setGameCounter(FeedbackManager::kSentTodayCounter,
                               player->getGameCounter(FeedbackManager::kSentTodayCounter) + 1);
        ScreenLinks::get()->setFeedbackMailHintType(kMailSent);
        RequestFeedbackData();
    } else {
        // Codes 2200 and 2201 share the limit hint; any other code but 1 is a plain failure.
        ScreenLinks::get()->setFeedbackMailHintType(code == kMailDailyLimit || code == kMailBoxFull ? kMailLimit
                                                                                                     : kMailFailed);
    }
}

void ResponsePlayerReadMail(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    if (reply.ok() && handleERR_CODE(reply.code())) {
        ScreenLinks::get()->setFeedbackRedball(FeedbackManager::getInstance()->isMailUnread());
    }
}

void ResponseGetRankReward(HttpClient*, HttpResponse* response) {
    LeadersManager::getInstance()->onDispatchRankRewardResponse(replyTagText(response), replyBody(response));
}

void ResponseGetLeadersRank(HttpClient*, HttpResponse* response) {
    LeadersManager::getInstance()->onDispatchLeadersRankResponse(replyTagText(response), replyBody(response));
}

void ResponseGetLeadersTable(HttpClient*, HttpResponse* response) {
    LeadersManager::getInstance()->onDispatchLeadersTableResponse(replyTagText(response), replyBody(response));
}

