// The reply handlers of the synchronisation and machine calls, and what the login replies write into
// the player model; the handlers that drive the login scene are in ui/scenes/login_replies.cpp.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/download/download_manager.h"
#include "core/net/error_codes.h"
#include "core/net/message_center.h"
#include "core/net/message_parser.h"
#include "core/net/net_ui.h"
#include "core/net/player_replies.h"
#include "core/net/response_handlers.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/tables/string_table.h"
#include "engine/base/log.h"
#include "engine/network/http_request.h"
#include "engine/network/http_response.h"

using engine::network::HttpClient;
using engine::network::HttpResponse;

namespace {

constexpr int kOk = 1;
constexpr int kTryAgain = 1503;
constexpr int kAuthRefused = 1400;
constexpr int kFacebookHasPlayer = 1408;
constexpr int kDialogTitleString = 1;
constexpr int kConnectRefusedString = 12;
constexpr int kConnectFailedString = 11;
constexpr int kResourceUpdateTitleString = 10;
constexpr int kResourceUpdateString = 99;
constexpr int kLobbyTag = 3;
constexpr int kVipRoomTag = 43;
constexpr int kVipTag = 503;
// Diamond machine fever symbols, in the order of FeverData's counters.
constexpr int kFeverSymbols[] = {152, 150, 146};

// Accepts null, so the result of a member lookup can be tested directly.
bool isInt(const rapidjson::Value* value) { return value != nullptr && value->IsInt(); }

void dispatchTo(int uiTag, HttpResponse* response) {
    NetUI::get()->dispatchReply(uiTag, replyTagText(response), replyBody(response));
}

void dispatchToMachine(HttpResponse* response) {
    NetUI::get()->dispatchReplyToMachine(replyTagText(response), replyBody(response));
}

void dispatchToBonusGame(HttpResponse* response) {
    NetUI::get()->dispatchReplyToBonusGame(replyTagText(response), replyBody(response));
}

// The flag and counter lists: "index": int members, stored one by one up to the first that is not.
template <typename Store>
void readIndexedInts(HttpResponse* response, const char* listName, Store store) {
    Reply reply(response);
    const rapidjson::Value* list = reply.object(listName);
    if (list == nullptr) {
        return;
    }
    // With {"0":1,"1":"a","2":1} only index 0 is stored. What was stored before the break stays,
    // and indexes not reached keep their old values.
    for (const auto& entry : list->GetObject()) {
        unsigned index = 0;
        if (!entry.value.IsInt() || !readIndex(entry.name.GetString(), index)) {
            break;
        }
        store(index, entry.value.GetInt());
    }
}

// A date the clock can run from: every field within its range.
bool isCalendarTime(const GlobalTime& t) {
    // February stands at 29 here and is cut to 28 outside leap years: 2000 is a leap year, 1900 is
    // not.
    static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
    // The month test must come before the day test, because && stops there and keeps kDays[month -
    // 1] inside the table. A second of 60 is refused.
    return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= (t.month == 2 && !leap ? 28 : kDays[t.month - 1]) && t.hour >= 0 && t.hour <= 23 &&
           t.minute >= 0 && t.minute <= 59 && t.second >= 0.0f && t.second < 60.0f;
}

}  // namespace

// Each total stands alone: a null name, a missing member or a value out of range leaves the
// player's old value, so a reply can update just the totals it carries.
void readPlayerTotals(const rapidjson::Value& reply, const PlayerTotalNames& names) {
    Player* player = Player::getInstance();
    uint64_t amount = 0;
    int value = 0;
    // Leaves its result in the shared value, which the setter must use before the next read. The
    // limit refuses 65536, which the cast to uint16_t would turn into 0.
    auto level = [&](const char* name) {
        return name != nullptr && readInt(reply, name, value) && value >= 0 && value <= UINT16_MAX;
    };
    if (names.coin != nullptr && readU64(reply, names.coin, amount)) {
        player->setCoin(amount);
    }
    if (level(names.level)) {
        player->setLevel(static_cast<uint16_t>(value));
    }
    if (names.exp != nullptr && readU64(reply, names.exp, amount)) {
        player->setExp(amount);
    }
    if (level(names.vipLevel)) {
        player->setVipLv(static_cast<uint16_t>(value));
    }
    // The sign test matters because the cast would turn -1 into 4294967295.
    if (names.vipPoint != nullptr && readInt(reply, names.vipPoint, value) && value >= 0) {
        player->setVipPoint(static_cast<uint32_t>(value));
    }
}

void readSyncPlayer(const Reply& reply) {
    Player::getInstance()->setName(reply.text("NAME"));
    readPlayerTotals(reply.document(), PlayerTotalNames{"COIN", "LEVEL", "EXP", "VIP", "VIP_POINT"});
}

// A login reply holds the synchronisation fields plus the ID and the invite code, so a field added
// to readSyncPlayer is read at login as well.
void readLoginPlayer(const Reply& reply) {
    Player::getInstance()->setID(std::to_string(reply.integer("ID")));
    readSyncPlayer(reply);
    Player::getInstance()->setInviteCode(reply.text("invite_code"));
}

bool readServerTime(const Reply& reply) {
    GlobalTime time;
    time.year = reply.integer("year");
    time.month = reply.integer("mon");
    time.day = reply.integer("day");
    time.hour = reply.integer("hour");
    time.minute = reply.integer("min");
    time.second = static_cast<float>(reply.integer("sec"));
    time.weekday = 0;
    // The time is built in a local and checked as a whole, so a refused reply leaves the running
    // game clock untouched.
    if (!isCalendarTime(time)) {
        engine::log("server time %d-%d-%d %d:%d:%.0f out of range, reply refused", time.year, time.month, time.day,
                    time.hour, time.minute, static_cast<double>(time.second));
        return false;
    }
    Player::getInstance()->_gameTime = time;
    return true;
}

// ---- login ----

void ResponseGuestBindingGoogleMail(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    if (reply.ok()) {
        // The result is not needed: the call is made for the notice it may show.
        handleERR_CODE(reply.code());
    }
}

// Codes are judged here because the shared error table stays silent on 1408 and has other texts
// for 1400. Each readable reply ends in a restart, at once or from the dialog, and the player
// model is changed before that restart.
void ResponseGuestConnectFacebook(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    if (!reply.ok()) {
        return;
    }
    const int code = reply.code();
    if (code == kOk) {
        engine::log("Connect Facebook Success");
        Player::getInstance()->guestConnectFBSuccess(reply.text("auth"));
        netui::restartGame();
    } else if (code == kFacebookHasPlayer) {
        engine::log("Login Facebook before");
        Player::getInstance()->guestConnectFBBefore();
        netui::restartGame();
    } else {
        if (code == kAuthRefused) {
            netui::closeRequestOverlay();
        }
        netui::showMessage(
            safeGetStringData(kDialogTitleString),
            safeGetStringData(code == kAuthRefused ? kConnectRefusedString : kConnectFailedString),
            netui::restartGame);
    }
}

// A null handler marks the end of the message table, so a call whose reply needs no work still
// needs a function.
void ResponseTutorialDone(HttpClient*, HttpResponse*) {}

// ---- synchronisation ----

void ResponseSyncPlayerData(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    if (!reply.ok() || !handleERR_CODE(reply.code())) {
        return;
    }
    readSyncPlayer(reply);
    // Refreshed after the totals are written, so the VIP screen can show the new ones.
    NetUI::get()->refreshOpenUnit(kVipTag);
}

void ResponseSyncSlotMachineState(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    // No code is checked: a reply without "machine_info" changes nothing.
    const rapidjson::Value* list = reply.object("machine_info");
    if (list == nullptr) {
        return;
    }
    Player* player = Player::getInstance();
    for (const auto& entry : list->GetObject()) {
        const rapidjson::Value& machine = entry.value;
        const rapidjson::Value* id = memberOf(machine, "id");
        const rapidjson::Value* jackpot = memberOf(machine, "jp");
        const rapidjson::Value* freeSpins = memberOf(machine, "free_spin");
        const rapidjson::Value* enabled = memberOf(machine, "isJPEnable");
        // These four members are required, and the first entry that lacks one ends the loop, with
        // earlier machines already stored. The jackpot is read as 64 bits because it may exceed an
        // int.
        if (!isInt(id) || jackpot == nullptr || !jackpot->IsInt64() || !isInt(freeSpins) || !isInt(enabled)) {
            break;
        }
        const rapidjson::Value* activity = memberOf(machine, "isActivity");
        SlotMachineInfo info;
        info.jackpot = static_cast<uint64_t>(jackpot->GetInt64());
        info.freeSpins = freeSpins->GetInt();
        info.jackpotEnable = enabled->GetInt() == 1;
        // Optional: a missing "isActivity" counts as off, and so does any value other than 1.
        info.activity = isInt(activity) && activity->GetInt() == 1;
        player->setSlotMachineInfo(id->GetInt(), info);
    }
}

void ResponseSyncGameFlag(HttpClient*, HttpResponse* response) {
    // Any integer but 0 sets the flag.
    readIndexedInts(response, "game_flag",
                    [](unsigned index, int value) { Player::getInstance()->setGameFlag(index, value != 0); });
}

void ResponseSyncGameCounter(HttpClient*, HttpResponse* response) {
    readIndexedInts(response, "game_counter",
                    [](unsigned index, int value) { Player::getInstance()->setGameCounter(index, value); });
}

void ResponseSyncGameTimer(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    const rapidjson::Value* list = reply.object("game_timer");
    if (list == nullptr) {
        return;
    }
    for (const auto& entry : list->GetObject()) {
        unsigned index = 0;
        GlobalTime time;
        // Unlike the flag and counter lists, a bad entry is only skipped here and later timers are
        // still read.
        if (readIndex(entry.name.GetString(), index) && readTimer(entry.value, time)) {
            Player::getInstance()->setGameTimer(index, time);
        }
    }
}

// ---- machines ----

void ResponseSlotSelect(HttpClient*, HttpResponse* response) {
    // The lobby and the VIP room hear of every selection, refused ones too.
    dispatchTo(kLobbyTag, response);
    dispatchTo(kVipRoomTag, response);
    Reply reply(response);
    if (!reply.ok() || !handleERR_CODE(reply.code())) {
        return;
    }
    const int slotID = reply.integer("slot_id");
    // The machine is entered before the saved state is read, so a reply with missing or broken
    // lists still opens it.
    NetUI::get()->enterSlotMachine(slotID);

    Reply lists(response);
    Player* player = Player::getInstance();
    const rapidjson::Value* sticky = lists.object("sticky_position");
    // The lists below form a chain: without "sticky_position" neither "BonusPoint" nor "bonus" is
    // read, and the player's earlier values stay.
    if (sticky == nullptr) {
        return;
    }
    // Collected locally first, so a malformed reel or row leaves the player's old positions whole.
    std::vector<SlotSelectData> positions;
    for (const auto& reel : sticky->GetObject()) {
        if (!reel.value.IsObject()) {
            return;
        }
        // Outer names are x, inner names y: {"2":{"1":150}} puts symbol 150 at (2, 1). A name that
        // is not a number counts as 0.
        const float x = static_cast<float>(std::atof(reel.name.GetString()));
        for (const auto& row : reel.value.GetObject()) {
            if (!row.value.IsInt()) {
                return;
            }
            SlotSelectData data;
            data.position = engine::Vec2(x, static_cast<float>(std::atof(row.name.GetString())));
            data.symbolID = row.value.GetInt();
            positions.push_back(data);
        }
    }
    player->setSlotSelectData(positions);

    if (const rapidjson::Value* points = lists.object("BonusPoint")) {
        // Grouped by bet: three entries with bet 100 and symbols 152, 150 and 146 fill one record.
        // If a symbol repeats for a bet, the later number wins.
        std::map<int, FeverData> fever;
        for (const auto& entry : points->GetObject()) {
            // Missing and non-integer members read as 0, so an absent bet is treated like a bet of
            // 0.
            auto intOf = [&entry](const char* name) {
                const rapidjson::Value* value = memberOf(entry.value, name);
                return isInt(value) ? value->GetInt() : 0;
            };
            const int bet = intOf("bet");
            if (bet == 0) {
                // An entry without a bet names no counter; the unfinished games below are still read.
                continue;
            }
            const int symbol = intOf("SymbolinfoID");
            const int num = intOf("num");
            FeverData& counters = fever[bet];
            if (symbol == kFeverSymbols[0]) {
                counters.num152 = num;
            } else if (symbol == kFeverSymbols[1]) {
                counters.num150 = num;
            } else if (symbol == kFeverSymbols[2]) {
                counters.num146 = num;
            }
        }
        player->setDiamondFeverNum(fever);
    }

    // Runs before the "bonus" check, so unfinished games from an earlier selection are gone even
    // if this reply has none.
    player->clearlostBonusAry();
    const rapidjson::Value* bonus = lists.object("bonus");
    if (bonus == nullptr) {
        return;
    }
    // One all-zero call precedes the entries, and each entry without an open bonus adds another.
    // Two entries with only the second open give zeros, zeros, then the real game.
    player->setlostbonusgame(0, 0, 0, 0);
    const SlotMachineData* machine = ExternalTable<SlotMachineData>::getRecordByID(slotID);
    // The machine's table row decides which bet is read. Without a row the plain "bet" is used.
    const char* betName = machine != nullptr && machine->BonusBetKind == 2 ? "total_bet" : "bet";
    for (const auto& entry : bonus->GetObject()) {
        const rapidjson::Value* hasBonus = memberOf(entry.value, "hasBonus");
        if (!isInt(hasBonus)) {
            return;
        }
        if (hasBonus->GetInt() != 1) {
            player->setlostbonusgame(0, 0, 0, 0);
            continue;
        }
        const rapidjson::Value* gameID = memberOf(entry.value, "game_id");
        const rapidjson::Value* bet = memberOf(entry.value, betName);
        const rapidjson::Value* remain = memberOf(entry.value, "remain_count");
        // A malformed entry ends the reading, but games recorded from earlier entries remain.
        if (!isInt(gameID) || !isInt(bet) || !isInt(remain)) {
            return;
        }
        // The remaining count comes before the bet. Both are int, so a swap would compile
        // unnoticed.
        player->setlostbonusgame(slotID, gameID->GetInt(), remain->GetInt(), bet->GetInt());
    }
}

void ResponseSlotSpin(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    if (!reply.ok()) {
        return;
    }
    const int code = reply.code();
    // The response has to go along here, because the re-send copies its body from the request
    // attached to it.
    if (code == kTryAgain) {
        // The re-sent spin's reply reaches the machine; this one never does.
        handleERR_CODE(code, response);
        return;
    }
    // Any other code ends the run of 1503 answers, so the next spin gets the full budget. The
    // machine also receives refused spins, which have not gone through the error table here.
    MessageCenter::getInstance()->resetSpinResends();
    dispatchToMachine(response);
}

void ResponseMaTsaiSpin(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    if (!reply.ok() || !handleERR_CODE(reply.code())) {
        return;
    }
    // Only accepted results arrive here. A refused one ends above with at most its notice.
    dispatchToBonusGame(response);
}

// A refused or unreadable pick reaches the bonus game too, after the error table: the game waits
// for this reply and would otherwise never end.
void ResponsePokeResult(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    if (reply.ok()) {
        handleERR_CODE(reply.code());
    }
    dispatchToBonusGame(response);
}

#ifdef CASINO_DEVELOPER_TOOLS
void ResponseCheatCodes(HttpClient*, HttpResponse* response) { dispatchToMachine(response); }
#endif

// ---- versions ----

void ResponseResourceVersion(HttpClient*, HttpResponse* response) {
    Reply reply(response);
    if (!reply.ok() || !handleERR_CODE(reply.code())) {
        return;
    }
    const std::string version = reply.text("ResourceVersionCode");
    // Tested for difference, not for order, so an older version on the server also asks for the
    // restart.
    if (version == "none" || version == DownloadManager::getInstance()->getResourcesVersion()) {
        return;
    }
    netui::closeRequestOverlay();
    netui::showMessage(safeGetStringData(kResourceUpdateTitleString),
                       safeGetStringData(kResourceUpdateString), netui::restartGame);
}
