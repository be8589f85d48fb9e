// The leader-board and support-mail calls of the local game server: a reward table of fifteen
// boards, rankings of the demo players with the account among them, a rank reward when told,
// and a mail box with its daily limit and its limit of waiting mails.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "server/local_game_server.h"
#include "server/server_json.h"

namespace localserver {

namespace {

constexpr int kOk = 1;
constexpr int kBoardClosed = 2300;
constexpr int kBoardNotStarted = 2301;
constexpr int kMailDailyLimit = 2200;
constexpr int kMailBoxFull = 2201;
constexpr int kMailsPerDay = 3;
constexpr int kMailsWaiting = 3;
// Index into Account::counters, the map that "sync/counter" sends out, so the day's mail count
// reaches the client too.
constexpr int kMailsTodayCounter = 4;
// The mail status that means answered. A mail with another status counts as waiting, both for the
// limit in "feedback/send" and for answerWaitingMail().
constexpr int kAnswered = 3;
constexpr int kRefused = 1402;

// Ten names for the ten listed ranks. "leaders/get_ranking" indexes them modulo 10, so that figure
// must change along with the list.
const char* const kDemoPlayers[] = {"Ruby", "Jade", "Amber", "Coral", "Pearl", "Opal", "Onyx", "Topaz", "Beryl", "Agate"};
// The machine board names machines of the sample tables, and one that has no row there.
constexpr int kBoardMachines[] = {1, 4, 5, 16, 999};
constexpr int kMachineBoard = 4;
// Measured with utf8Length(), so in characters and not in bytes: 500 letters of two bytes each
// still pass, though they fill 1000 bytes.
constexpr std::size_t kMaxIssueChars = 500;

// Characters of UTF-8 text: every byte that does not continue one starts one.
std::size_t utf8Length(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char byte : text) {
        // The top two bits of a continuing byte are 10, which the mask turns into 0x80. The bytes
        // C3 A9, one accented letter, give 0xC0 and 0x80 and so count once.
        count += (byte & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

// Whole days since 1970-01-01 UTC, so that two times fall on the same day exactly when their
// numbers are equal. timegm() may write to its argument, which is why a copy is passed.
long utcDay(const std::tm& time) {
    std::tm copy = time;
    return static_cast<long>(timegm(&copy) / 86400);
}

// The end of the board's period: the end of the UTC day, or of the UTC week (Monday 00:00).
std::tm periodEnd(int timeType) {
    std::tm now = utcNow();
    std::time_t seconds = timegm(&now);
    // UTC days are all 86400 seconds in Unix time, so the remainder is the time since midnight.
    const std::time_t dayStart = seconds - seconds % 86400;
    std::time_t end = dayStart + 86400;
    if (timeType == 2) {
        // Sunday gives 8 % 7 = 1 and Saturday 2 % 7 = 2. Monday gives 7 % 7 = 0, which the next
        // line turns into 7: a week that began today ends next Monday, not at the midnight already
        // past.
        const int daysToMonday = (8 - now.tm_wday) % 7;  // tm_wday: 0 Sunday
        end = dayStart + 86400 * (daysToMonday == 0 ? 7 : daysToMonday);
    }
    std::tm out{};
    gmtime_r(&end, &out);
    return out;
}

// Writes one reward range, ranks `begin` to `end` inclusive, as a member of the open "RankDetail"
// object. `index` becomes its key, so it must differ within one board.
void rankDetail(Writer& w, int index, int begin, int end, int type, int param, int addCoin, int stringID,
                int picFile) {
    w.Key(std::to_string(index).c_str());
    w.StartObject();
    intMembers(w, {{"begin", begin}, {"end", end},           {"type", type},
                                                   {"param", param}, {"addCoin", addCoin},   {"stringID", stringID},
                                                   {"picFile", picFile}});
    w.EndObject();
}

// Board (type, time) of the reward table: kinds 1, 3 and 4 pay coins (ranks 1 to 3 alone, then
// ranges), kind 2 another reward with a picture and added coins, kind 5 no rewards.
void leaderRow(Writer& w, int type, int time) {
    // Numbers the boards from 1 to 15 without gaps for types 1 to 5 and times 1 to 3: type 2 with
    // time 3 gives 1 * 3 + 3 = 6. A fourth time would collide with the next type's first board.
    const int id = (type - 1) * 3 + time;
    w.Key(std::to_string(id).c_str());
    w.StartObject();
    w.Key("id");
    w.Int(id);
    w.Key("disableReward");
    w.Int(type == 5 ? 1 : 0);
    w.Key("nameStringDataID");
    w.Int(1300 + type);
    w.Key("RankDetail");
    // The object is written for kind 5 too, where it stays empty, so the member is present on each
    // board.
    w.StartObject();
    if (type == 2) {
        rankDetail(w, 0, 1, 3, 2, 5, 100000, 1260, 1);
        rankDetail(w, 1, 4, 20, 2, 1, 0, 1261, 2);
    } else if (type != 5) {
        // Boards of time 2 pay five times as much: rank 1 gets 1,500,000 instead of 300,000.
        const int scale = time == 2 ? 5 : 1;
        rankDetail(w, 0, 1, 1, 1, 300000 * scale, 0, 0, 0);
        rankDetail(w, 1, 2, 2, 1, 200000 * scale, 0, 0, 0);
        rankDetail(w, 2, 3, 3, 1, 100000 * scale, 0, 0, 0);
        rankDetail(w, 3, 4, 10, 1, 50000 * scale, 0, 0, 0);
        rankDetail(w, 4, 11, 50, 1, 10000 * scale, 0, 0, 0);
    }
    w.EndObject();
    w.EndObject();
}

void mailEntry(Writer& w, const ServerMail& mail) {
    w.Key(std::to_string(mail.fid).c_str());
    w.StartObject();
    intMembers(w, {
        {"fid", mail.fid}, {"type", mail.type}, {"status", mail.status}, {"isPlayerRead", mail.read ? 1 : 0}});
    w.Key("issue");
    w.String(mail.issue.c_str());
    w.Key("response");
    w.String(mail.response.c_str());
    // A waiting mail has no answer date, so the date members are left out for it.
    if (mail.status == kAnswered) {
        dateMembers(w, mail.answered);
    }
    w.EndObject();
}

// The demo account's box starts with one answer not yet read and one mail still waiting.
void seedMails(Account& account) {
    if (account.mailsSeeded) {
        return;
    }
    account.mailsSeeded = true;
    ServerMail answered;
    answered.fid = 1;
    answered.type = 1;
    answered.status = kAnswered;
    answered.issue = "My coins did not arrive.";
    answered.response = "They are in your account now. Thank you for writing!";
    answered.answered = utcNow();
    ServerMail waiting;
    waiting.fid = 2;
    waiting.type = 2;
    waiting.issue = "When does the next machine come?";
    account.mails = {answered, waiting};
}

// Counter 4 counts the mails of the current UTC day.
void rollMailDay(Account& account) {
    const long today = utcDay(utcNow());
    if (account.mailDay != today) {
        account.mailDay = today;
        account.counters[kMailsTodayCounter] = 0;
    }
}

}  // namespace

// Runs with the server's lock held by answer(), so nothing in here may lock _mutex again. An empty
// string means that the path is not one of these calls, and answerUnlocked() then tries the next
// group.
std::string LocalGameServer::answerLeadersAndMail(const std::string& path,
                                                  const std::map<std::string, std::string>& form, Account& account) {
    if (path == "leaders/get_leader") {
        Reply reply(kOk);
        Writer& w = reply.writer();
        w.Key("requestData");
        w.StartObject();
        for (int type = 1; type <= 5; ++type) {
            for (int time = 1; time <= 3; ++time) {
                leaderRow(w, type, time);
            }
        }
        w.EndObject();
        return reply.str();
    }
    if (path == "leaders/get_ranking") {
        const int type = formInt(form, "rankType");
        const int time = formInt(form, "timeType");
        // One board has closed and one has not started yet.
        const int code = type == 3 && time == 1 ? kBoardClosed : type == 4 && time == 2 ? kBoardNotStarted : kOk;
        Reply reply(code);
        reply.add("rankType", type).add("timeType", time);
        // A closed board sends back only its type and time. One that has not started adds the date
        // members of periodEnd(), and an open one the player and the ranking as well.
        if (code == kBoardClosed) {
            return reply.str();
        }
        dateMembers(reply.writer(), periodEnd(time));
        if (code == kBoardNotStarted) {
            return reply.str();
        }
        // The account stands seventh on board 1/1 and second on 1/2, both inside the ten listed
        // rows. Elsewhere it is fifteenth, so "playerRank" is given but no row below is its own.
        const int ownRank = type == 1 && time == 1 ? 7 : type == 1 && time == 2 ? 2 : 15;
        // The same formula as the rows' scores, so the two agree: rank 7 has 13 * 100,000 =
        // 1,300,000. Capping the rank at 19 keeps the factor at 1 or more before it becomes
        // unsigned.
        const uint64_t ownScore = 100000ULL * static_cast<uint64_t>(20 - std::min(ownRank, 19));
        reply.add("playerRank", ownRank)
            .add("playerName", account.name.empty() ? std::string("Guest") : account.name)
            .add("playerInfo", type == kMachineBoard ? kBoardMachines[0] : account.level)
            .add("playerScore", ownScore)
            .add("playerAvatar", std::string());
        Writer& w = reply.writer();
        w.Key("requestData");
        w.StartObject();
        // Counts the demo players listed so far, apart from the rank, so the account's row skips
        // none of them. With the account at rank 7, rank 6 is demo 5 (id 20006, "Opal") and rank 8
        // is demo 6 (id 20007, "Onyx").
        int demo = 0;
        for (int rank = 1; rank <= 10; ++rank) {
            const bool own = rank == ownRank;
            w.Key(std::to_string(rank).c_str());
            w.StartObject();
            w.Key("rank");
            w.Int(rank);
            w.Key("id");
            w.Int(own ? account.id : 20001 + demo);
            w.Key("name");
            w.String(own ? (account.name.empty() ? "Guest" : account.name.c_str()) : kDemoPlayers[demo % 10]);
            w.Key("info");
            if (type == kMachineBoard) {
                // Five machines fill ten ranks, so each appears twice; the one without a sample
                // row comes at ranks 5 and 10.
                w.Int(kBoardMachines[(rank - 1) % 5]);
            } else {
                w.Int(own ? account.level : 10 + demo);
            }
            w.Key("score");
            w.Uint64(100000ULL * static_cast<uint64_t>(20 - rank));
            w.Key("avatar");
            w.String(own ? "" : (rootUrl() + "avatars/" + std::to_string(20001 + demo) + ".png").c_str());
            w.EndObject();
            demo += own ? 0 : 1;
        }
        w.EndObject();
        return reply.str();
    }
    if (path == "leaders/ranking_reward") {
        Reply reply(kOk);
        Writer& w = reply.writer();
        w.Key("rankInfo");
        w.StartObject();
        if (account.rankRewardRank > 0) {
            const int rank = account.rankRewardRank;
            // Cleared as it is read, so one giveRankReward() is reported once and the next call
            // gets an empty "rankInfo".
            account.rankRewardRank = 0;
            const int coins = rank == 1 ? 300000 : rank == 2 ? 200000 : rank == 3 ? 100000 : 50000;
            w.Key("0");
            w.StartObject();
            intMembers(w, {
                {"rankType", 1}, {"timeType", 1},    {"rank", rank},    {"rewardType", 1}, {"rewardCount", coins},
                {"rewardCoin", 0}, {"stringID", 0}, {"picFile", 1}, {"disable", 0}});
            w.EndObject();
        }
        w.EndObject();
        return reply.str();
    }
    if (path == "feedback/data") {
        seedMails(account);
        Reply reply(kOk);
        Writer& w = reply.writer();
        w.Key("feedbackData");
        w.StartObject();
        for (const ServerMail& mail : account.mails) {
            mailEntry(w, mail);
        }
        w.EndObject();
        return reply.str();
    }
    if (path == "feedback/send") {
        const int type = formInt(form, "type");
        const std::string issue = formText(form, "issue");
        // Bad input is refused before the box is seeded or the day rolled, so a refused mail
        // changes nothing.
        if (type < 1 || type > 4 || issue.empty() || utf8Length(issue) > kMaxIssueChars) {
            return Reply(kRefused).str();
        }
        // Seeding comes first so that the demo mail still waiting counts towards the limit. On a
        // fresh account two mails are accepted, which makes three waiting, and the third is
        // answered with kMailBoxFull.
        seedMails(account);
        rollMailDay(account);
        const auto waiting = std::count_if(account.mails.begin(), account.mails.end(),
                                           [](const ServerMail& mail) { return mail.status != kAnswered; });
        // The daily limit is tested before the box, so its code wins when both are reached.
        if (account.counters[kMailsTodayCounter] >= kMailsPerDay) {
            return Reply(kMailDailyLimit).str();
        }
        if (waiting >= kMailsWaiting) {
            return Reply(kMailBoxFull).str();
        }
        ServerMail mail;
        // One above the highest id in use keeps the ids unique, which mailEntry() needs for its
        // keys and "feedback/read" for its match. After the two seeded mails the next one is 3.
        for (const ServerMail& other : account.mails) {
            mail.fid = std::max(mail.fid, other.fid);
        }
        ++mail.fid;
        mail.type = type;
        mail.issue = issue;
        account.mails.push_back(mail);
        ++account.counters[kMailsTodayCounter];
        saveState();
        return Reply(kOk).str();
    }
    if (path == "feedback/read") {
        const int fid = formInt(form, "fid");
        for (ServerMail& mail : account.mails) {
            // The flag is only ever raised here, and an unknown id changes no mail but is still
            // answered with kOk.
            mail.read = mail.read || mail.fid == fid;
        }
        return Reply(kOk).str();
    }
    return std::string();
}

// Takes the lock itself, so it must not be called from inside an answer. The rank waits for the
// account's next "leaders/ranking_reward"; a second call before that replaces the first, and a
// rank of 0 or less yields no reward. False means there is no such account.
bool LocalGameServer::giveRankReward(int accountId, int rank) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (Account& account : _accounts) {
        if (account.id == accountId) {
            account.rankRewardRank = rank;
            return true;
        }
    }
    return false;
}

bool LocalGameServer::answerWaitingMail(int accountId, const std::string& response) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (Account& account : _accounts) {
        if (account.id != accountId) {
            continue;
        }
        // An account that never opened its box gets the demo mails now, so there is one to answer.
        seedMails(account);
        // New mails are appended, so the first one waiting is the oldest. Each call answers one
        // mail, and false means that none waits or the account is unknown.
        for (ServerMail& mail : account.mails) {
            if (mail.status != kAnswered) {
                mail.status = kAnswered;
                // The answer is news to the player even if the mail itself was already marked as
                // read.
                mail.read = false;
                mail.response = response;
                mail.answered = utcNow();
                return true;
            }
        }
    }
    return false;
}

}  // namespace localserver
