// The reply handlers of the lobby calls, the click events and the item bag.
#include <string>

#include "core/net/error_codes.h"
#include "core/net/player_replies.h"
#include "core/net/reply_reader.h"
#include "core/net/response_handlers.h"
#include "core/player/player.h"
#include "core/util/global_time.h"
#include "engine/network/http_response.h"

using engine::network::HttpClient;
using engine::network::HttpResponse;

namespace {

constexpr int kTopBarTag = 1;
constexpr int kLobbyButtonBarTag = 4;
constexpr int kBagTag = 514;
// Every screen that can show a click event's reward hears of its reply, in this order.
constexpr int kClickEventScreens[] = {609, 604, 608, 31, 30, 3, 502};

// The error table shows its notice as a side effect, so run this once per reply. It gets no
// response, so a 1503 re-sends nothing here.
bool accepted(const Reply& reply) { return reply.ok() && handleERR_CODE(reply.code()); }

}  // namespace

void ResponseJackpotNotice(HttpClient*, HttpResponse* response) {
    if (accepted(Reply(response))) {
        dispatchReplyTo(kTopBarTag, response);
    }
}

// Passed on unchecked: the button bar also receives refused and unreadable replies.
void ResponseLobbyBonus(HttpClient*, HttpResponse* response) { dispatchReplyTo(kLobbyButtonBarTag, response); }

void ResponseClickEvent(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    if (!reply.ok()) {
        return;
    }
    // The screens hear of the reply before its code is checked and before the new coin total is
    // stored, so they also get refused ones.
    for (int uiTag : kClickEventScreens) {
        dispatchReplyTo(uiTag, response);
    }
    if (!handleERR_CODE(reply.code())) {
        return;
    }
    readPlayerTotals(reply.document(), PlayerTotalNames{"money"});
    Player::getInstance()->setClickEventRewarded(reply.integer("clickID"));
}

void ResponseBagData(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    // The list's presence decides here, not the code. Without it the old bag stays and the bag
    // screen hears nothing.
    const rapidjson::Value* list = reply.object("bag_list");
    if (list == nullptr) {
        return;
    }
    Player* player = Player::getInstance();
    player->clearBagData();
    // Counts stored entries from 1, so a skipped entry leaves no gap in the positions.
    unsigned position = 0;
    walkReplyList(*list, [&](const char*, const rapidjson::Value& entry) {
        if (!entry.IsObject()) {
            return ReplyWalk::Skip;
        }
        static const char* const kNames[] = {"ID",      "ItemId",    "Number",   "Stack",   "Year",     "Month",
                                             "Day",     "Hour",      "Minute",   "Second",  "EndYear",  "EndMonth",
                                             "EndDay",  "EndHour",   "EndMinute", "EndSecond"};
        // Slots 0 to 3 describe the item, 4 to 9 the begin time and 10 to 15 the end time, in the
        // order of kNames.
        int values[16] = {};
        for (int i = 0; i < 16; ++i) {
            if (!readInt(entry, kNames[i], values[i])) {
                // One missing or non-integer member ends the walk. Entries already added stay, and
                // the screen is still told.
                return ReplyWalk::Stop;
            }
        }
        BagData data;
        data.position = static_cast<int>(++position);
        data.ID = values[0];
        data.ItemId = values[1];
        data.Number = values[2];
        data.Stack = values[3];
        for (int i = 0; i < 2; ++i) {
            GlobalTime& time = i == 0 ? data.begin : data.end;
            // For the end time i is 1, so v starts at slot 10, "EndYear".
            const int* v = values + 4 + i * 6;
            time = MakeGlobalTime(v[0], v[1], v[2], v[3], v[4]);
            time.second = static_cast<float>(v[5]);
        }
        player->addBagData(position, data);
        return ReplyWalk::Next;
    });
    dispatchReplyTo(kBagTag, response);
}

void ResponseUseItem(HttpClient*, HttpResponse* response) {
    if (accepted(Reply(response))) {
        dispatchReplyTo(kBagTag, response);
    }
}
