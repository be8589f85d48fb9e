// The reply handlers of the social calls: friends, friend requests, recommendations, Facebook
// invitations, gifts, invite codes and profiles.
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "core/net/error_codes.h"
#include "core/net/net_ui.h"
#include "core/net/player_replies.h"
#include "core/net/reply_reader.h"
#include "core/net/request_builders.h"
#include "core/net/response_handlers.h"
#include "core/net/screen_links.h"
#include "core/player/player.h"
#include "core/tables/string_table.h"
#include "engine/network/http_response.h"

using engine::network::HttpClient;
using engine::network::HttpResponse;

namespace {

// Must equal the number of entries the server puts on a full page; otherwise the positions of
// neighbouring pages would overlap or leave gaps.
constexpr int kPageSize = 50;
// Tags of the units that the replies below are dispatched to or whose open state is checked.
constexpr int kFriendsTag = 504;
constexpr int kAddFriendTag = 505;
constexpr int kInviteTag = 506;
constexpr int kGiftBoxTag = 508;
constexpr int kProfileTag = 509;
constexpr int kInviteCodeTag = 510;
// String table ids of the two toasts.
constexpr int kFriendRequestSentString = 374;
constexpr int kFriendDeletedString = 22;
// Indexes into the player's game counters, set from an invitation reply.
constexpr int kDailyInviteCounter = 1;
constexpr int kTotalInviteCounter = 400;

// The order matters: handleERR_CODE is called only for a reply that could be read, since the code
// of an unreadable one means nothing.
bool accepted(const Reply& reply) { return reply.ok() && handleERR_CODE(reply.code()); }

// The n-th entry (from 1) of a page; 0 for a position the unsigned list positions cannot hold.
unsigned pagePosition(int currentPage, int n) {
    // Entry 3 of page 2 gets (2 - 1) * 50 + 3 = 53. The 64-bit arithmetic keeps a huge page number
    // from overflowing before the range check, and page 0 gives 0 or less for its first 50
    // entries, which becomes 0.
    const int64_t position = (static_cast<int64_t>(currentPage) - 1) * kPageSize + n;
    return position < 1 || position > INT_MAX ? 0u : static_cast<unsigned>(position);
}

// A page reply: "totalPages", "currentpage" and the list, all required; the entries in order, each
// read by `read` with its place in the page, until one stops the walk. False when the reply holds
// no such page.
template <typename SetTotal, typename Read>
bool readPage(const Reply& reply, const char* listName, SetTotal setTotal, Read read) {
    int totalPages = 0;
    int currentPage = 0;
    if (!reply.ok() || !readInt(reply.document(), "totalPages", totalPages)) {
        return false;
    }
    // Runs before the page number and the list are checked, so the total is updated even when the
    // function then returns false.
    setTotal(totalPages);
    const rapidjson::Value* list = reply.list(listName);
    if (!readInt(reply.document(), "currentpage", currentPage) || list == nullptr) {
        return false;
    }
    // Counts every entry handed to `read`, starting at 1, whether or not the entry is then stored.
    // The walk's own result is dropped, so a page cut short by a bad entry still returns true.
    int n = 0;
    walkReplyList(*list, [&](const char*, const rapidjson::Value& entry) {
        return read(entry, pagePosition(currentPage, ++n));
    });
    return true;
}

}  // namespace

// ---- friends and requests ----

void ResponseFriendData(HttpClient*, HttpResponse* response) {
    // Adds one page of friends to the player at their places in the whole list, so pages may
    // arrive in any order without taking each other's positions. An entry with an unreadable
    // member ends the page, and the friends before it stay added.
    Reply reply(response);
    Player* player = Player::getInstance();
    readPage(
        reply, "friendData", [player](int pages) { player->setFriendDataTotalPages(pages); },
        [player](const rapidjson::Value& entry, unsigned position) {
            FriendData data;
            if (!readInt(entry, "playerID", data.playerID) || !readText(entry, "name", data.name) ||
                !readInt(entry, "level", data.level) || !readU64(entry, "coin", data.coin) ||
                !readBool(entry, "free_coin", data.freeCoin) || !readText(entry, "avatar", data.avatar)) {
                return ReplyWalk::Stop;
            }
            // Position 0 marks a place outside the valid range; such a friend is left out, but the
            // walk goes on.
            if (position != 0) {
                data.position = static_cast<int>(position);
                player->addFriendData(position, data);
            }
            return ReplyWalk::Next;
        });
}

// The reply has one result per friend instead of a single code, so a gift may succeed for one and
// fail for another.
void ResponseSendFriendCoin(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    const rapidjson::Value* list = reply.list("playerList");
    if (list == nullptr) {
        return;
    }
    walkReplyList(*list, [](const char*, const rapidjson::Value& entry) {
        int playerID = 0;
        int code = 0;
        if (!readInt(entry, "playerID", playerID) || !readInt(entry, "ERR_CODE", code)) {
            return ReplyWalk::Stop;
        }
        // Only a delivered gift switches off the free coin for that friend; with another code the
        // friend's state is left alone.
        if (code == 1) {
            Player::getInstance()->setSendFreeCoinEnable(playerID, false);
        }
        return ReplyWalk::Next;
    });
}

// Passes the player found straight to the add-friend screen and stores nothing. A refused code
// ends in handleERR_CODE and the screen is not called.
void ResponseSearchFriend(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    if (accepted(reply)) {
        ScreenLinks::get()->updateFriendInfo(reply.text("name"), reply.text("avatar"), reply.integer("playerID"));
    }
}

// A sent request changes no list of the player; the toast confirms it and the add-friend unit gets
// the reply.
void ResponseAddFriend(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    if (!accepted(reply)) {
        return;
    }
    netui::showToast(safeGetStringData(kFriendRequestSentString));
    dispatchReplyTo(kAddFriendTag, response);
}

void ResponseDeleteFriend(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    if (!accepted(reply)) {
        return;
    }
    // The friend is removed and the list refreshed before the friends unit hears of the reply, so
    // a unit that reads the player's list then finds it without that friend.
    Player* player = Player::getInstance();
    player->deleteFriendData(reply.integer("playerID"));
    player->refreshFriendData();
    dispatchReplyTo(kFriendsTag, response);
    netui::showToast(safeGetStringData(kFriendDeletedString));
}

// Same paging as the friend list, but the entries go to the player's request list and carry
// neither a free coin flag nor a stored position.
void ResponseFriendRequestData(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    Player* player = Player::getInstance();
    readPage(
        reply, "requestData", [player](int pages) { player->setRequestDataTotalPages(pages); },
        [player](const rapidjson::Value& entry, unsigned position) {
            FriendRequestData data;
            if (!readInt(entry, "playerID", data.playerID) || !readText(entry, "name", data.name) ||
                !readInt(entry, "level", data.level) || !readU64(entry, "coin", data.coin) ||
                !readText(entry, "avatar", data.avatar)) {
                return ReplyWalk::Stop;
            }
            if (position != 0) {
                player->addRequestData(position, data);
            }
            return ReplyWalk::Next;
        });
}

void ResponseRejectFriendRequest(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    if (!accepted(reply)) {
        return;
    }
    // The id comes from the reply, not from the request that was sent, so the server decides which
    // entry goes. The removal precedes the dispatch, as the friends unit may read the list.
    Player::getInstance()->deleteRequestData(reply.integer("playerID"));
    dispatchReplyTo(kFriendsTag, response);
}

void ResponseAcceptFriendRequest(HttpClient* client, HttpResponse* response) {
    // An accepted request leaves the request list just as a rejected one does, so the same steps
    // serve. The new friend is not added to the friend list here.
    ResponseRejectFriendRequest(client, response);
}

// ---- recommendations ----

void ResponseRecommendFriendData(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    const rapidjson::Value* list = reply.list("recommendFriendData");
    if (list == nullptr) {
        return;
    }
    unsigned position = 0;
    walkReplyList(*list, [&position](const char*, const rapidjson::Value& entry) {
        if (!entry.IsObject()) {
            return ReplyWalk::Stop;
        }
        // Counted before the members are read, so a skipped entry still uses up its place: if the
        // second of three has no "rid", the others are stored at 1 and 3.
        ++position;
        RecommendFriendData data;
        if (!readInt(entry, "rid", data.rid)) {
            return ReplyWalk::Skip;
        }
        // A missing name ends the walk, while a missing id, avatar or coin passes over just this
        // entry. Entries already added stay in either case.
        if (!readText(entry, "name", data.name)) {
            return ReplyWalk::Stop;
        }
        if (!readText(entry, "avatar", data.avatar) || !readU64(entry, "coin", data.coin)) {
            return ReplyWalk::Skip;
        }
        Player::getInstance()->addRecommendFriendData(position, data);
        return ReplyWalk::Next;
    });
}

void ResponseRefreshRecommendFriendData(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    const rapidjson::Value* list = reply.list("recommendFriendData");
    if (list == nullptr) {
        return;
    }
    unsigned position = 0;
    // The walk's result decides whether the friends unit is told. Recommendations added before a
    // stop remain in the player even if it is not.
    const bool complete = walkReplyList(*list, [&position](const char*, const rapidjson::Value& entry) {
        if (!entry.IsObject()) {
            return ReplyWalk::Stop;
        }
        ++position;
        RecommendFriendData data;
        if (!readInt(entry, "rid", data.rid) || !readText(entry, "name", data.name) ||
            !readU64(entry, "coin", data.coin) || !readText(entry, "avatar", data.avatar)) {
            // Unlike in the handler above, a missing name skips the entry here too; only an entry
            // that is no object stops the walk.
            return ReplyWalk::Skip;
        }
        Player::getInstance()->addRecommendFriendData(position, data);
        return ReplyWalk::Next;
    });
    if (complete) {
        dispatchReplyTo(kFriendsTag, response);
    }
}

void ResponseAddRecommendFriend(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    if (!accepted(reply)) {
        return;
    }
    // Once a recommended player has been added, the recommendation is taken off the list before
    // the friends unit is told.
    Player::getInstance()->deleteRecommendFriendData(reply.integer("playerID"));
    dispatchReplyTo(kFriendsTag, response);
}

// ---- Facebook invitations ----

void ResponseInviteFBFriend(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    if (!accepted(reply)) {
        return;
    }
    Player* player = Player::getInstance();
    // Shared by both counters, and used only right after a successful read. Each counter is
    // optional, and one absent from the reply keeps its old value.
    int count = 0;
    if (readInt(reply.document(), "totalInvite", count)) {
        player->setGameCounter(kTotalInviteCounter, count);
    }
    if (readInt(reply.document(), "dailyInvite", count)) {
        player->setGameCounter(kDailyInviteCounter, count);
    }
    readPlayerTotals(reply.document(), PlayerTotalNames{"coin"});
    // This reply does not update the list of invited friends, so that list is requested afresh;
    // the request is sent after the counters and the coins have been stored.
    RequestInviteFBFriendData();
}

void ResponseInviteFBFriendData(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    const rapidjson::Value* list = reply.list("invitedFBFriendData");
    if (list == nullptr) {
        return;
    }
    // Names are gathered here first and then replace the player's list in one step, so names from
    // an earlier reply do not linger.
    std::vector<std::string> names;
    const bool complete = walkReplyList(*list, [&names](const char*, const rapidjson::Value& value) {
        if (!value.IsString()) {
            return ReplyWalk::Stop;
        }
        // Built with the explicit length, so a name that contains a null character is not cut
        // short there.
        names.emplace_back(value.GetString(), value.GetStringLength());
        return ReplyWalk::Next;
    });
    // Stored even when the walk was cut short, in which case the list holds the names read up to
    // that point; only the dispatch depends on the walk's result.
    Player::getInstance()->setInvitedFBFriends(names);
    if (complete) {
        dispatchReplyTo(kInviteTag, response);
    }
}

// ---- gifts ----

void ResponseGiftData(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    Player* player = Player::getInstance();
    // Needed because readPage returns true even for a page cut short, and the two reasons for
    // stopping lead to different ends after the walk.
    bool notObject = false;
    const bool page = readPage(
        reply, "giftData", [player](int pages) { player->setGiftDataTotalPages(pages); },
        [player, &notObject](const rapidjson::Value& entry, unsigned position) {
            if (!entry.IsObject()) {
                notObject = true;
                return ReplyWalk::Stop;
            }
            GiftData data;
            int award = 0;
            int year = 0;
            int month = 0;
            int day = 0;
            // All of these are required, and the first that cannot be read ends the page. The
            // award and the date go through locals and reach the gift only after the whole chain
            // has succeeded.
            if (!readInt(entry, "playerID", data.playerID) || !readInt(entry, "uniqueID", data.uniqueID) ||
                !readInt(entry, "giftType", data.giftType) || !readInt(entry, "awardType", data.awardType) ||
                !readInt(entry, "award", award) || !readInt(entry, "rankID", data.rankID) ||
                !readInt(entry, "rewardStringID", data.rewardStringID) || !readInt(entry, "ranking", data.ranking) ||
                !readInt(entry, "infoID", data.infoID) || !readText(entry, "name", data.name) ||
                !readText(entry, "avatar", data.avatar) || !readInt(entry, "year", year) ||
                !readInt(entry, "mon", month) || !readInt(entry, "day", day) ||
                !readInt(entry, "slotID", data.slotID)) {
                return ReplyWalk::Stop;
            }
            data.award = award;
            data.date.year = year;
            data.date.month = month;
            data.date.day = day;
            // A gift whose place is out of range is left out without ending the page.
            if (position != 0) {
                player->addGiftData(position, data);
            }
            return ReplyWalk::Next;
        });
    // An incomplete entry still shows the gifts read before it; an entry that is no object shows nothing.
    if (page && !notObject) {
        dispatchReplyTo(kGiftBoxTag, response);
    }
}

// Takes over the balance the server reports and removes the collected gifts. The code is read with
// readInt, so a reply without "ERR_CODE" goes no further and is not passed to handleERR_CODE.
void ResponseCollectGift(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    int code = 0;
    if (!reply.ok() || !readInt(reply.document(), "ERR_CODE", code) || !handleERR_CODE(code)) {
        return;
    }
    uint64_t coin = 0;
    if (!readU64(reply.document(), "coin", coin)) {
        return;
    }
    Player* player = Player::getInstance();
    // Sets the new balance outright instead of adding to the old one, so handling the same reply
    // twice does not count the coins twice. It is stored before the gift list is looked at, so it
    // holds even if that list is missing.
    player->setCoin(coin);
    const rapidjson::Value* list = reply.list("giftData");
    if (list == nullptr) {
        return;
    }
    bool notObject = false;
    walkReplyList(*list, [player, &notObject](const char*, const rapidjson::Value& entry) {
        int uniqueID = 0;
        if (!entry.IsObject()) {
            notObject = true;
            return ReplyWalk::Stop;
        }
        if (!readInt(entry, "uniqueID", uniqueID)) {
            return ReplyWalk::Stop;
        }
        // Gifts are found by their unique id, not by position. Those deleted before a bad entry
        // stay deleted.
        player->deleteGiftData(uniqueID);
        return ReplyWalk::Next;
    });
    // An entry without a readable id ends the walk but still lets the gift box show the deletions
    // made so far; an entry that is no object withholds the dispatch.
    if (!notObject) {
        dispatchReplyTo(kGiftBoxTag, response);
    }
}

// ---- invite codes and profiles ----

void ResponseMyInviteCode(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    // accepted() stands first so that handleERR_CODE sees the code even when the invite-code
    // window is closed; the window state only decides whether the numbers are passed on.
    if (accepted(reply) && NetUI::get()->isUnitOpen(kInviteCodeTag)) {
        ScreenLinks::get()->recvMyInviteCode(reply.integer("alreadyInviteCount"), reply.integer("isInviteDone"));
    }
}

void ResponseInputInviteCode(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    // Same order as above: the code is handled in any case, and an accepted entry is reported only
    // to an open window.
    if (accepted(reply) && NetUI::get()->isUnitOpen(kInviteCodeTag)) {
        ScreenLinks::get()->recvInputInviteCode();
    }
}

// Neither profile handler looks at the code or stores anything; the profile unit receives the
// whole response and has to read it itself.
void ResponseQueryProfile(HttpClient*, HttpResponse* response) { dispatchReplyTo(kProfileTag, response); }

void ResponseUpdateProfileExpress(HttpClient*, HttpResponse* response) { dispatchReplyTo(kProfileTag, response); }
