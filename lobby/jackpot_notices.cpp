/*
 * Turns a recent-wins reply into the marquee map and a list of the wins that are new since the
 * last reply. The marquee passed in is both the previous state and the result, so the caller must
 * keep it from one call to the next. New results are gathered in locals and handed over only after
 * the walk.
 */
#include "lobby/jackpot_notices.h"

#include <rapidjson/document.h>

#include "core/net/reply_reader.h"
#include "core/util/global_time.h"

namespace {

bool readNotice(const rapidjson::Value& entry, jackpotNoticeData& notice, int64_t& key) {
    GlobalTime date;
    int second = 0;
    int playerID = 0;
    // "win" as unsigned 64-bit: the biggest wins are the ones worth telling.
    if (!readInt(entry, "slotMachineID", notice.machineID) || !readInt(entry, "rewardID", notice.rewardID) ||
        !readU64(entry, "win", notice.win) || !readText(entry, "avatar", notice.avatar) ||
        !readText(entry, "playerName", notice.playerName) || !readInt(entry, "year", date.year) ||
        !readInt(entry, "mon", date.month) || !readInt(entry, "day", date.day) ||
        !readInt(entry, "hour", date.hour) || !readInt(entry, "min", date.minute) ||
        !readInt(entry, "sec", second)) {
        return false;
    }
    // The player id alone is optional and falls back to 0; any other field that cannot be read
    // rejects the entry.
    notice.playerID = readInt(entry, "playerID", playerID) ? playerID : 0;
    date.second = static_cast<float>(second);
    // The key comes from the date alone, so wins dated to the same second share one.
    key = ConvertGlobalTimeToTimeT(date);
    return true;
}

}  // namespace

bool readJackpotNotices(const std::string& body, JackpotNoticeMap& marquee,
                        std::vector<jackpotNoticeData>& pending) {
    rapidjson::Document reply;
    reply.Parse(body.data(), body.size());
    int code = 0;
    if (reply.HasParseError() || !reply.IsObject() || !readInt(reply, "ERR_CODE", code) || code != 1) {
        return false;
    }
    auto list = reply.FindMember("notice");
    if (list == reply.MemberEnd() || !list->value.IsObject()) {
        return false;
    }
    pending.clear();
    JackpotNoticeMap latest;
    std::vector<jackpotNoticeData> fresh;
    for (auto it = list->value.MemberBegin(); it != list->value.MemberEnd(); ++it) {
        if (!it->value.IsObject()) {
            return false;
        }
        jackpotNoticeData notice;
        int64_t key = 0;
        if (!readNotice(it->value, notice, key)) {
            break;
        }
        // Compared with the previous map: if it held 100 and 200 and the reply has 200 and 300,
        // only 300 is new. Two new wins with one key both become pending, while the map keeps the
        // later.
        if (marquee.find(key) == marquee.end()) {
            fresh.push_back(notice);
        }
        latest[key] = notice;
    }
    if (!fresh.empty()) {
        pending = std::move(fresh);
    }
    // Replaced rather than merged, so wins the reply no longer lists leave the marquee.
    marquee = std::move(latest);
    return true;
}
