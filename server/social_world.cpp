// The social calls of the local game server and the rest of the account's demo world: friends
// (one with a free coin still to send), a friend request, recommendations, a friend's and a
// game's coin gift, Facebook invitations, invite codes, the bag drawn from the sample Item table,
// click events from the sample ClickEvent table, and purchase notices.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "server/local_game_server.h"
#include "server/server_json.h"
#include "server/slot_service.h"

namespace localserver {

namespace {

constexpr int kOk = 1;
constexpr int kRefused = 1402;
// No player has the id (string 31608); 1604 would read as the accepted-friend toast.
constexpr int kUnknownPlayer = 1608;
constexpr int kExpressTooLong = 1609;
// Compared with std::string::size, so it counts bytes, and text with multi-byte characters reaches
// it sooner.
constexpr std::size_t kMaxExpress = 100;
constexpr int kLeaderPlayers = 10;
// With ten players the leader ids run from 20001 to 20010.
constexpr int kFirstLeaderPlayer = 20001;
// A world player whose biggest win is past 32 bits, and a machine id without a SlotMachine row.
constexpr int kBigWinner = 506;
constexpr int kNoMachine = 9999;
// The three invite-code refusals are tested in the order 1703, 1702, 1701: a code already entered
// wins over the other two.
constexpr int kUnknownCode = 1701;
constexpr int kOwnCode = 1702;
constexpr int kCodeEntered = 1703;
constexpr int kEventClaimed = 1706;
constexpr int kFirstGiftEvent = 18;
constexpr int kLastGiftEvent = 27;
constexpr int kPageSize = 50;
constexpr int kGameGiftInfo = 528;
constexpr uint64_t kInviteReward = 1000;
// Caps the invitations that earn coins in a day, not the invitations themselves.
constexpr int kDailyInvitesPaid = 50;
constexpr int kFreeSpinGiftInfo = 529;
constexpr int kRewardGiftMachine = 5;
constexpr int kRewardGiftSpins = 10;
constexpr int kRewardBoardRow = 1;
constexpr int kOtherRewardText = 1262;
constexpr uint64_t kEventReward = 50000;
// Keys into the account's counters. The daily one goes back to 0 when the UTC day changes; the
// total one only grows here.
constexpr int kDailyInviteCounter = 1;
constexpr int kTotalInviteCounter = 400;
constexpr int kBagDays = 7;
constexpr int kStackedItem = 5;
constexpr int kStackedCount = 1000;
// This and kCoinItem are kinds, compared with column 4 of an ItemIndex row, while kStackedItem is
// an item id.
constexpr int kMachineItem = 1;
constexpr int kCoinItem = 99;
// What a chest holds: pairs of item id and count.
constexpr std::pair<int, int> kChestContents[] = {{1, 1}, {5, 2}};

// The row of the sample table whose first column is `id`; empty when there is none.
std::vector<long long> rowOf(const std::string& contentRoot, const char* table, long long id) {
    for (std::vector<long long>& row : sampleTableRows(contentRoot, table)) {
        if (!row.empty() && row[0] == id) {
            // row is a reference, so returning it without std::move would copy the vector.
            return std::move(row);
        }
    }
    return {};
}

// Reading past the end gives 0, so the empty row that rowOf returns for an unknown id can be read
// like any other.
long long column(const std::vector<long long>& row, std::size_t i) { return i < row.size() ? row[i] : 0; }

// Runs once per account, from answerSocial. Gifts, bag entries and purchase notices all draw their
// ids from the same nextId, so an id is not repeated between those lists. The notices are left
// alone, which keeps one that was added before the first social call.
void seedWorld(DemoWorld& world, const std::string& contentRoot) {
    world.seeded = true;
    world.friends = {{501, "Ruby", 24, 1250000, true}, {502, "Jade", 18, 830000, false}, {503, "Amber", 9, 120000, false}};
    world.requests = {{504, "Coral", 15, 410000, false}};
    world.recommendations = {{505, "Pearl", 7, 90000, false}, {506, "Opal", 31, 2600000, false},
                             {507, "Onyx", 3, 25000, false}};
    // Braced lists are evaluated left to right, so the friend's gift gets the lower id. Collecting
    // the two adds 5000 and 20000 coins.
    world.gifts = {{world.nextId++, 0, 1, 5000, 501, "Ruby", 0}, {world.nextId++, 1, 1, 20000, 0, "", kGameGiftInfo}};
    world.invitedNames = {"Ann Lee", "Bo Chen"};
    for (const std::vector<long long>& row : sampleTableRows(contentRoot, "Item")) {
        world.bag.push_back(DemoBagItem{world.nextId++, static_cast<int>(row[0]), 1, 0});
    }
    // Item 5 is added again as a stack of 1000, next to the single piece it gets if the Item table
    // lists it.
    world.bag.push_back(DemoBagItem{world.nextId++, kStackedItem, kStackedCount, 1});
}

// World players' pictures, drawn by the server like the demo players' ones.
std::string worldAvatar(const std::string& root, int id) { return root + "avatars/" + std::to_string(id) + ".png"; }

// Writes members into an object the caller has already opened and will close, so the caller can
// add more of its own, as the friend list does with "free_coin".
void playerMembers(Writer& w, const DemoPlayer& player, const char* idName, const std::string& root) {
    w.Key(idName);
    w.Int(player.id);
    w.Key("name");
    w.String(player.name.c_str());
    w.Key("level");
    w.Int(player.level);
    w.Key("coin");
    w.Uint64(player.coin);
    w.Key("avatar");
    w.String(worldAvatar(root, player.id).c_str());
}

// One page of a list: "totalPages", "currentpage" and the page's entries by place.
template <typename T, typename Write>
std::string page(const std::vector<T>& list, int pageNumber, const char* listName, Write write) {
    // Rounds up and gives at least one page: an empty list has 1 page, 50 entries have 1 and 51
    // have 2.
    const int pages = std::max<int>(1, static_cast<int>((list.size() + kPageSize - 1) / kPageSize));
    // Only the lower end is clamped. A page past the last one is echoed as asked, with an empty
    // list.
    pageNumber = std::max(1, pageNumber);
    Reply reply(kOk);
    reply.add("totalPages", pages).add("currentpage", pageNumber);
    Writer& w = reply.writer();
    w.Key(listName);
    w.StartObject();
    for (std::size_t i = static_cast<std::size_t>(pageNumber - 1) * kPageSize;
         i < list.size() && i < static_cast<std::size_t>(pageNumber) * kPageSize; ++i) {
        // The key is the place in the whole list, not on the page, so page 2 starts at "50".
        w.Key(std::to_string(i).c_str());
        w.StartObject();
        write(w, list[i]);
        w.EndObject();
    }
    w.EndObject();
    return reply.str();
}

// Unlike the paged lists, this sends all players at once, names the id "rid" and leaves out the
// level.
std::string recommendations(const std::vector<DemoPlayer>& players, const std::string& root) {
    Reply reply(kOk);
    Writer& w = reply.writer();
    w.Key("recommendFriendData");
    w.StartObject();
    for (std::size_t i = 0; i < players.size(); ++i) {
        w.Key(std::to_string(i).c_str());
        w.StartObject();
        w.Key("rid");
        w.Int(players[i].id);
        w.Key("name");
        w.String(players[i].name.c_str());
        w.Key("avatar");
        w.String(worldAvatar(root, players[i].id).c_str());
        w.Key("coin");
        w.Uint64(players[i].coin);
        w.EndObject();
    }
    w.EndObject();
    return reply.str();
}

std::string withPlayerID(int playerID) { return Reply(kOk).add("playerID", playerID).str(); }

}  // namespace

// One history entry of a profile.
void historyEntry(Writer& w, int n, int y, int m, int d, int slot, uint64_t coin) {
    w.Key(std::to_string(n).c_str());
    w.StartObject();
    // Only the first pair spells out its type; that is enough for the compiler to deduce the
    // element type of the braced list.
    for (const auto& [name, value] : {std::pair<const char*, int>{"y", y}, {"m", m}, {"d", d}, {"slot", slot}}) {
        w.Key(name);
        w.Int(value);
    }
    w.Key("coin");
    w.Uint64(coin);
    w.EndObject();
}

// The records and history are computed from the player's coins and level, so they stay the same
// between calls until one of those changes.
std::string profileReply(const DemoPlayer& player, const std::string& avatar, const std::string& express, int vip,
                         uint64_t exp) {
    Reply reply(kOk);
    Writer& w = reply.writer();
    w.Key("profile");
    w.StartObject();
    w.Key("id");
    w.Int(player.id);
    // The pairs hold pointers so the three strings are not copied; each string outlives the loop.
    for (const auto& [name, value] : {std::pair<const char*, const std::string*>{"avatar", &avatar},
                                      {"express", &express},
                                      {"name", &player.name}}) {
        w.Key(name);
        w.String(value->c_str());
    }
    for (const auto& [name, value] : {std::pair<const char*, int>{"sinceY", 2015}, {"sinceM", 3}, {"sinceD", 7},
                                      {"vip", vip}, {"level", player.level}}) {
        w.Key(name);
        w.Int(value);
    }
    w.Key("coin");
    w.Uint64(player.coin);
    w.Key("exp");
    w.Uint64(exp);
    w.EndObject();
    // Ruby with 1250000 coins gets 1250000 / 4 + 1000 = 313500 as biggest win and 940500 as total
    // win. The fixed 3000000000 is above INT_MAX, and its triple is above the unsigned 32-bit
    // range too, so these members are written as 64-bit.
    const uint64_t biggest = player.id == kBigWinner ? 3000000000ULL : player.coin / 4 + 1000;
    w.Key("slotRecords");
    w.StartObject();
    w.Key("totalWin");
    w.Uint64(biggest * 3);
    w.Key("biggestWin");
    w.Uint64(biggest);
    w.Key("winningSpins");
    w.Int(40 + player.level);
    w.Key("totalSpins");
    // Stays above the winning spins at every level from 0 up: level 24 gives 64 wins in 172 spins.
    w.Int(100 + 3 * player.level);
    w.EndObject();
    w.Key("jackpotHistory");
    w.StartObject();
    historyEntry(w, 0, 2016, 11, 2, 1, biggest);
    w.EndObject();
    w.Key("bigWinHistory");
    w.StartObject();
    historyEntry(w, 0, 2016, 10, 30, 4, biggest / 2);
    // This entry names a machine that cannot be looked up, so every profile has one history line
    // of that sort.
    historyEntry(w, 1, 2016, 9, 12, kNoMachine, biggest / 5);
    w.EndObject();
    return reply.str();
}

// Looks for the id among the real accounts first, then in the calling account's own lists, then in
// the leader range. The world lists belong to one account, so a demo friend it has deleted is
// unknown to it afterwards.
std::string LocalGameServer::profile(const std::string& idText, const Account& account) const {
    char* end = nullptr;
    const long id = std::strtol(idText.c_str(), &end, 10);
    // strtol stops at the first character that is not a digit, so "12a" leaves end on the "a" and
    // is refused. The INT_MAX limit matters because the id is narrowed to int further down.
    if (idText.empty() || *end != '\0' || id <= 0 || id > INT_MAX) {
        return Reply(kUnknownPlayer).str();
    }
    for (const Account& other : _accounts) {
        if (other.id == id) {
            // An account without a name is shown as "Guest" here; its stored name stays empty.
            const DemoPlayer player{other.id, other.name.empty() ? "Guest" : other.name, other.level, other.coin,
                                    false};
            return profileReply(player, "", other.express, other.vip, other.exp);
        }
    }
    const DemoWorld& world = account.world;
    for (const auto* list : {&world.friends, &world.requests, &world.recommendations}) {
        for (const DemoPlayer& p : *list) {
            if (p.id == id) {
                return profileReply(p, worldAvatar(rootUrl(), p.id), "Spinning every day!", 2, 1000);
            }
        }
    }
    if (id >= kFirstLeaderPlayer && id < kFirstLeaderPlayer + kLeaderPlayers) {
        // Place 0 to 9 sets the figures: 20001 is level 10 with 2000000 coins, 20010 is level 19
        // with 1100000.
        const int place = static_cast<int>(id - kFirstLeaderPlayer);
        const DemoPlayer leader{static_cast<int>(id), "Player " + std::to_string(id), 10 + place,
                                100000ULL * static_cast<uint64_t>(20 - place), false};
        return profileReply(leader, "", "", 3, 0);
    }
    return Reply(kUnknownPlayer).str();
}

// Answers the call whose path matches, and returns an empty string when none does. It takes no
// lock itself, and SlotService, which it calls, expects the server's lock to be held. Branches
// that change the account save the state before they return.
std::string LocalGameServer::answerSocial(const std::string& path, const std::map<std::string, std::string>& form,
                                          Account& account) {
    DemoWorld& world = account.world;
    // Seeding happens on the account's first call here, whatever its path, and is saved at once so
    // the ids handed out are kept.
    if (!world.seeded) {
        seedWorld(world, _options.contentRoot);
        saveState();
    }
    const std::string root = rootUrl();
    if (path == "member/profile") {
        return profile(formText(form, "id"), account);
    }
    if (path == "member/express") {
        const std::string express = formText(form, "express");
        // Checked before the text is stored, so a refused call leaves the old one in place.
        if (express.size() > kMaxExpress) {
            return Reply(kExpressTooLong).str();
        }
        account.express = express;
        saveState();
        return Reply(kOk).add("express", express).str();
    }
    if (path == "friends") {
        return page(world.friends, formInt(form, "page"), "friendData", [&root](Writer& w, const DemoPlayer& p) {
            playerMembers(w, p, "playerID", root);
            w.Key("free_coin");
            w.Bool(p.freeCoin);
        });
    }
    if (path == "friends/getrequest") {
        return page(world.requests, formInt(form, "page"), "requestData",
                    [&root](Writer& w, const DemoPlayer& p) { playerMembers(w, p, "playerID", root); });
    }
    if (path == "friends/sendcoin") {
        Reply reply(kOk);
        Writer& w = reply.writer();
        w.Key("playerList");
        w.StartObject();
        int place = 0;
        // Every id gets its own result within one successful reply. In a fresh world the ids 501,
        // 501, 502 give 1, 1402, 1402: the first send clears Ruby's flag, and Jade never had one.
        for (int id : formNumbers(form, "playerID")) {
            auto it = std::find_if(world.friends.begin(), world.friends.end(),
                                   [id](const DemoPlayer& p) { return p.id == id; });
            const bool sent = it != world.friends.end() && it->freeCoin;
            if (sent) {
                it->freeCoin = false;
            }
            w.Key(std::to_string(place++).c_str());
            w.StartObject();
            w.Key("playerID");
            w.Int(id);
            w.Key("ERR_CODE");
            w.Int(sent ? kOk : kRefused);
            w.EndObject();
        }
        w.EndObject();
        saveState();
        return reply.str();
    }
    if (path == "friends/search") {
        const int id = formInt(form, "searchID");
        // The demo players are searched before the real accounts, so a demo player wins if an id
        // is in both.
        for (const auto* list : {&world.friends, &world.requests, &world.recommendations}) {
            for (const DemoPlayer& p : *list) {
                if (p.id == id) {
                    return Reply(kOk)
                        .add("playerID", p.id)
                        .add("name", p.name)
                        .add("avatar", worldAvatar(root, p.id))
                        .str();
                }
            }
        }
        for (const Account& other : _accounts) {
            // Players cannot find themselves: their own id ends in the unknown-player reply.
            if (other.id == id && other.id != account.id) {
                return Reply(kOk).add("playerID", other.id).add("name", other.name).add("avatar", std::string()).str();
            }
        }
        return Reply(kUnknownPlayer).str();
    }
    if (path == "friends/sendrequest") {
        const int id = formInt(form, "playerID");
        // Nothing is stored and the id is not looked up: any positive id except the account's own
        // is accepted.
        return id > 0 && id != account.id ? Reply(kOk).str() : Reply(kUnknownPlayer).str();
    }
    if (path == "friends/delete" || path == "friends/reject" || path == "friends/accept" ||
        path == "friends/add_recommend") {
        // The four calls differ in the form field that holds the id and in the list it is looked
        // up in; finding, removing and replying are shared.
        const char* idName = path == "friends/reject" ? "rejectID" : path == "friends/accept" ? "acceptID" : "playerID";
        const int id = formInt(form, idName);
        // Each arm is an lvalue of the same type, so list refers to the account's own vector and
        // the erase below changes the world, not a copy.
        std::vector<DemoPlayer>& list = path == "friends/delete"          ? world.friends
                                        : path == "friends/add_recommend" ? world.recommendations
                                                                          : world.requests;
        auto it = std::find_if(list.begin(), list.end(), [id](const DemoPlayer& p) { return p.id == id; });
        if (it == list.end()) {
            return Reply(kUnknownPlayer).str();
        }
        // Copied first because erase invalidates the iterator, and an accepted player is still
        // needed afterwards.
        const DemoPlayer player = *it;
        list.erase(it);
        // Only accepting moves the player to another list; the other three calls just drop the
        // entry.
        if (path == "friends/accept") {
            world.friends.push_back(player);
        }
        saveState();
        return withPlayerID(id);
    }
    if (path == "friends/get_recommend") {
        return recommendations(world.recommendations, root);
    }
    if (path == "friends/refresh_recommend") {
        // A fresh look: the same players, the last one first.
        if (world.recommendations.size() > 1) {
            // Rotating through reverse iterators moves the last player to the front: 505, 506, 507
            // becomes 507, 505, 506. Saving the order lets the next refresh carry on from it. The
            // size check keeps rbegin() + 1 inside the list.
            std::rotate(world.recommendations.rbegin(), world.recommendations.rbegin() + 1,
                        world.recommendations.rend());
            saveState();
        }
        return recommendations(world.recommendations, root);
    }
    if (path == "friends/fbinvite") {
        // A JSON array of names; each one not invited before counts, at most 50 paid a UTC day.
        rapidjson::Document names;
        names.Parse(formText(form, "inviteNames").c_str());
        if (names.HasParseError() || !names.IsArray()) {
            return Reply(kRefused).str();
        }
        std::tm now = utcNow();
        // Whole days since the epoch, so the daily count restarts at midnight UTC.
        const int day = static_cast<int>(timegm(&now) / 86400);
        if (world.inviteDay != day) {
            world.inviteDay = day;
            account.counters[kDailyInviteCounter] = 0;
        }
        int invited = 0;
        int paid = 0;
        for (const rapidjson::Value& name : names.GetArray()) {
            if (!name.IsString()) {
                continue;
            }
            const std::string text(name.GetString(), name.GetStringLength());
            // Names are added to the list as the loop runs, so a name given twice in the same call
            // counts once.
            if (text.empty() ||
                std::find(world.invitedNames.begin(), world.invitedNames.end(), text) != world.invitedNames.end()) {
                continue;
            }
            world.invitedNames.push_back(text);
            ++invited;
            // The stored count is only raised after the loop, so the ones paid in this call are
            // added in. With 48 already paid today, five new names give invited 5 and paid 2,
            // which is 2000 coins.
            if (account.counters[kDailyInviteCounter] + paid < kDailyInvitesPaid) {
                ++paid;
            }
        }
        if (invited == 0) {
            return Reply(kRefused).str();
        }
        // The total takes every new name, the daily counter only the paid ones, so the daily one
        // never goes past 50.
        account.counters[kTotalInviteCounter] += invited;
        account.counters[kDailyInviteCounter] += paid;
        account.coin += kInviteReward * static_cast<uint64_t>(paid);
        saveState();
        return Reply(kOk)
            .add("totalInvite", account.counters[kTotalInviteCounter])
            .add("dailyInvite", account.counters[kDailyInviteCounter])
            .add("coin", account.coin)
            .add("successInvite", invited)
            .str();
    }
    if (path == "friends/getfbinvite") {
        Reply reply(kOk);
        Writer& w = reply.writer();
        w.Key("invitedFBFriendData");
        w.StartObject();
        for (std::size_t i = 0; i < world.invitedNames.size(); ++i) {
            w.Key(std::to_string(i).c_str());
            w.String(world.invitedNames[i].c_str());
        }
        w.EndObject();
        return reply.str();
    }
    if (path == "member/gift") {
        // Every gift is dated with the day of the call.
        const std::tm today = utcNow();
        return page(world.gifts, formInt(form, "page"), "giftData", [&today](Writer& w, const DemoGift& g) {
            intMembers(w, {
                {"playerID", g.playerID}, {"uniqueID", g.uniqueID}, {"giftType", g.giftType},
                {"awardType", g.awardType}, {"award", static_cast<int>(g.award)}, {"rankID", g.rankID},
                {"rewardStringID", g.rewardStringID}, {"ranking", g.ranking}, {"infoID", g.infoID}});
            w.Key("name");
            w.String(g.name.c_str());
            w.Key("avatar");
            w.String("");
            intMembers(w, {
                {"year", today.tm_year + 1900}, {"mon", today.tm_mon + 1}, {"day", today.tm_mday}, {"slotID", g.slotID}});
        });
    }
    if (path == "member/collect_gift") {
        // Exactly the listed gifts, one by one or all at once: the client lists what it collects.
        const std::vector<int> ids = formNumbers(form, "uniqueID");
        std::vector<int> collected;
        for (auto it = world.gifts.begin(); it != world.gifts.end();) {
            if (std::find(ids.begin(), ids.end(), it->uniqueID) != ids.end()) {
                // Award type 2 is free spins on the gift's machine, type 4 is removed without
                // changing the account, and the rest are coins.
                if (it->awardType == 2) {
                    _slots->oweFreeSpins(account, it->slotID, static_cast<int>(std::max<int64_t>(0, it->award)));
                } else if (it->awardType != 4) {
                    // A negative award is raised to 0 before the cast, because as an unsigned
                    // number it would wrap to a huge sum.
                    account.coin += static_cast<uint64_t>(std::max<int64_t>(0, it->award));
                }
                collected.push_back(it->uniqueID);
                // erase returns the next element, so the iterator is advanced only in the other
                // branch.
                it = world.gifts.erase(it);
            } else {
                ++it;
            }
        }
        // Ids that match nothing are skipped silently; the call is refused only when not one gift
        // was found.
        if (collected.empty()) {
            return Reply(kRefused).str();
        }
        saveState();
        Reply reply(kOk);
        reply.add("coin", account.coin);
        Writer& w = reply.writer();
        w.Key("giftData");
        w.StartObject();
        for (std::size_t i = 0; i < collected.size(); ++i) {
            w.Key(std::to_string(i).c_str());
            w.StartObject();
            w.Key("uniqueID");
            w.Int(collected[i]);
            w.EndObject();
        }
        w.EndObject();
        return reply.str();
    }
    if (path == "member/myinvite") {
        int count = 0;
        for (const Account& other : _accounts) {
            // Without the test for an empty code, an account that has no code would count everyone
            // who has not entered one.
            count += other.id != account.id && !account.inviteCode.empty() &&
                             other.world.enteredCode == account.inviteCode
                         ? 1
                         : 0;
        }
        // The count is about others who used this account's code, while "isInviteDone" tells
        // whether this account has entered someone else's.
        return Reply(kOk).add("alreadyInviteCount", count).add("isInviteDone", world.enteredCode.empty() ? 0 : 1).str();
    }
    if (path == "member/add_invite") {
        const std::string code = formText(form, "inviteCode");
        // Tested first, since one code may be entered per account and a second is refused even if
        // it is valid.
        if (!world.enteredCode.empty()) {
            return Reply(kCodeEntered).str();
        }
        if (code == account.inviteCode) {
            return Reply(kOwnCode).str();
        }
        // An empty code is ruled out before the search, as it would match an account that has no
        // code.
        const bool known = !code.empty() && std::any_of(_accounts.begin(), _accounts.end(), [&code](const Account& a) {
            return a.inviteCode == code;
        });
        if (!known) {
            return Reply(kUnknownCode).str();
        }
        world.enteredCode = code;
        saveState();
        return Reply(kOk).str();
    }
    if (path == "item/bagList") {
        std::tm begin = utcNow();
        // The period is worked out from the moment of the call and not stored, so each listing
        // shows a full seven days left. Adding seconds and converting back carries over month
        // ends: 28 January gives 4 February.
        std::time_t endSeconds = timegm(&begin) + kBagDays * 86400;
        std::tm end{};
        gmtime_r(&endSeconds, &end);
        Reply reply(kOk);
        Writer& w = reply.writer();
        w.Key("bag_list");
        w.StartObject();
        for (const DemoBagItem& item : world.bag) {
            // Keyed by the entry's own id, the one "item/use" expects as "miid", and not by its
            // place in the bag.
            w.Key(std::to_string(item.id).c_str());
            w.StartObject();
            intMembers(w, {
                {"ID", item.id},           {"ItemId", item.itemId},          {"Number", item.number},
                {"Stack", item.stack},     {"Year", begin.tm_year + 1900},   {"Month", begin.tm_mon + 1},
                {"Day", begin.tm_mday},    {"Hour", begin.tm_hour},          {"Minute", begin.tm_min},
                {"Second", begin.tm_sec},  {"EndYear", end.tm_year + 1900},  {"EndMonth", end.tm_mon + 1},
                {"EndDay", end.tm_mday},   {"EndHour", end.tm_hour},         {"EndMinute", end.tm_min},
                {"EndSecond", end.tm_sec}});
            w.EndObject();
        }
        w.EndObject();
        return reply.str();
    }
    if (path == "item/use") {
        const int id = formInt(form, "miid");
        auto it = std::find_if(world.bag.begin(), world.bag.end(), [id](const DemoBagItem& i) { return i.id == id; });
        if (it == world.bag.end()) {
            return Reply(kRefused).str();
        }
        // Kept in a variable because the entry may be erased before the work is done.
        const int itemId = it->itemId;
        const std::vector<long long> item = rowOf(_options.contentRoot, "Item", itemId);
        // Column 1 of the Item row leads to the ItemIndex row, whose column 4 is the kind;
        // ItemProps is looked up by the item id itself. If a row is missing the kind reads as 0:
        // the item is used up and the reply carries just its ids.
        const std::vector<long long> index = rowOf(_options.contentRoot, "ItemIndex", column(item, 1));
        const std::vector<long long> props = rowOf(_options.contentRoot, "ItemProps", itemId);
        const long long kind = column(index, 4);
        Reply reply(kOk);
        reply.add("itemID", itemId).add("miid", id);
        if (kind == kMachineItem) {
            // Free spins played for real at the item's bet; a machine the tables lack owes nothing.
            _slots->oweFreeSpins(account, static_cast<int>(column(props, 1)),
                                 static_cast<int>(column(props, 4)), static_cast<int>(column(props, 3)));
        } else if (kind == kCoinItem) {
            const auto coins = static_cast<uint64_t>(std::max<long long>(0, column(props, 3)));
            account.coin += coins;
            reply.add("Coin", coins);
        }
        // One piece is used per call: the stack of 1000 drops to 999 and keeps its entry. This has
        // to come before the chest contents are added, because push_back may invalidate the
        // iterator.
        if (--it->number <= 0) {
            world.bag.erase(it);
        }
        // Kinds 2 and 3 are chests. What they hold is listed in the reply and also put in the bag
        // as new entries with ids of their own: one piece of item 1, and two of item 5 marked as a
        // stack.
        if (kind == 2 || kind == 3) {
            Writer& w = reply.writer();
            w.Key("item_list");
            w.StartObject();
            int n = 0;
            for (const auto& [content, count] : kChestContents) {
                w.Key(std::to_string(n++).c_str());
                w.StartObject();
                intMembers(w, {{"item_id", content}, {"item_num", count}});
                w.EndObject();
                world.bag.push_back(DemoBagItem{world.nextId++, content, count, count > 1 ? 1 : 0});
            }
            w.EndObject();
        }
        saveState();
        return reply.str();
    }
    if (path == "event/receive") {
        const int clickID = formInt(form, "clickID");
        for (const std::vector<long long>& row : sampleTableRows(_options.contentRoot, "ClickEvent")) {
            // The columns are the event id, its coins and its flag; a row too short to hold all
            // three is passed over.
            if (row.size() < 3 || row[0] != clickID) {
                continue;
            }
            const int flag = static_cast<int>(row[2]);
            // The claim is remembered by the flag number from the table, so events that share a
            // flag can be claimed only once between them.
            if (account.flags[flag] != 0) {
                return Reply(kEventClaimed).str();
            }
            // The falling gifts pay only in their hours, whatever the client drew.
            if (clickID >= kFirstGiftEvent && clickID <= kLastGiftEvent) {
                // The hour comes from serverNow, not from utcNow, which the daily invitations use.
                const int hour = serverNow().tm_hour;
                const bool morning = hour == 11 || hour == 14;
                const bool evening = hour == 20 || hour == 23;
                // Ids 18 to 21 and 26 pay in the hours starting at 11 and 14, ids 22 to 25 and 27
                // in those starting at 20 and 23. At 14:30 event 20 pays and event 23 is refused.
                // A refusal comes before the flag is set, so the gift can still be claimed later.
                const bool morningGift = clickID <= 21 || clickID == 26;
                if (morningGift ? !morning : !evening) {
                    return Reply(kRefused).str();
                }
            }
            account.flags[flag] = 1;
            // A row without a positive amount pays the default of 50000.
            account.coin += row[1] > 0 ? static_cast<uint64_t>(row[1]) : kEventReward;
            saveState();
            return Reply(kOk).add("money", account.coin).add("clickID", clickID).str();
        }
        return Reply(kRefused).str();
    }
    if (path == "thirdparty/list") {
        const std::tm now = utcNow();
        Reply reply(kOk);
        Writer& w = reply.writer();
        w.Key("paymentData");
        w.StartObject();
        // Listing leaves the notices in place; they go only when "thirdparty/read" names them. The
        // times shown are those of the call.
        for (const ServerNotice& notice : world.notices) {
            w.Key(std::to_string(notice.uniqueID).c_str());
            w.StartObject();
            intMembers(w, {
                {"uniqueID", notice.uniqueID}, {"paymentType", notice.paymentType}, {"year", now.tm_year + 1900},
                {"mon", now.tm_mon + 1},       {"day", now.tm_mday},                {"hr", now.tm_hour},
                {"min", now.tm_min},           {"sec", now.tm_sec}});
            w.Key("money");
            w.Uint64(notice.money);
            w.EndObject();
        }
        w.EndObject();
        return reply.str();
    }
    if (path == "thirdparty/read") {
        const std::vector<int> ids = formNumbers(form, "uniqueID");
        // Ids that match no notice are ignored and the reply is still a success, so repeating the
        // call does no harm.
        world.notices.erase(std::remove_if(world.notices.begin(), world.notices.end(),
                                           [&ids](const ServerNotice& n) {
                                               return std::find(ids.begin(), ids.end(), n.uniqueID) != ids.end();
                                           }),
                            world.notices.end());
        saveState();
        return Reply(kOk).str();
    }
    // No path matched. The empty string tells the caller that this was not a social call, since
    // each branch above returns a reply.
    return std::string();
}

// Takes the server's mutex itself, so it must not be called by code that already holds it. False
// means that no account has the id, and then nothing is changed or saved.
bool LocalGameServer::addPurchaseNotice(int accountId, int paymentType, uint64_t money) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (Account& account : _accounts) {
        if (account.id == accountId) {
            account.world.notices.push_back(ServerNotice{account.world.nextId++, paymentType, money});
            // A coin purchase on a card page pays at once; the notice only tells the player.
            account.coin += money;
            saveState();
            return true;
        }
    }
    return false;
}

// Adds one gift each of award types 2, 3 and 4, so that every branch of "member/collect_gift" can
// be reached. It locks the mutex like addPurchaseNotice, and an unknown id adds nothing.
void LocalGameServer::addRewardGifts(int accountId) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (Account& account : _accounts) {
        if (account.id != accountId) {
            continue;
        }
        DemoWorld& world = account.world;
        DemoGift spins{world.nextId++, 1, 2, kRewardGiftSpins, 0, "", kFreeSpinGiftInfo};
        // Collecting this gift owes the account 10 free spins on machine 5; the machine is needed
        // only for award type 2.
        spins.slotID = kRewardGiftMachine;
        // Type 3 carries a board row and a ranking for display, but is collected as plain coins,
        // here 150000.
        DemoGift board{world.nextId++, 1, 3, 150000, 0, "", 0};
        board.rankID = kRewardBoardRow;
        board.ranking = 2;
        // Type 4 leaves the coins as they are when collected; its award of 5 is described by the
        // reward text id set below.
        DemoGift other{world.nextId++, 1, 4, 5, 0, "", 0};
        other.rankID = kRewardBoardRow;
        other.ranking = 2;
        other.rewardStringID = kOtherRewardText;
        world.gifts.push_back(spins);
        world.gifts.push_back(board);
        world.gifts.push_back(other);
    }
    saveState();
}

}  // namespace localserver
