/*
 * Turns the server's JSON replies into typed spin data and answers the machines' questions about
 * bets, pays and symbols from the tables. A spin reply is taken from the message center if it was
 * already parsed there, otherwise parsed here, then read block by block; the first missing or
 * mistyped required value rejects it. Pay lines from several blocks gather in one list, and the
 * best five-of-a-kind is tracked across them. The reel columns are turned from symbol ids into
 * spec indexes last, and only then is the top bar touched. The remaining functions read table rows
 * and the player's state, reporting absent rows as 0, false or an empty list.
 */
#include "slot/ui_slot_utils.h"

#include <algorithm>
#include <cstdlib>

#include "core/net/message_center.h"
#include "core/net/message_parser.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/tables/string_table.h"
#include "core/util/money.h"
#include "slot/symbol_description.h"
#include "ui/framework/main_menu_protocol.h"
#include "ui/framework/pop_banner_links.h"
#include "ui/framework/ui_basic_unit.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/ui_short_message.h"

using rapidjson::Value;

// Run this before a SpinResult is used again: parsing appends to the columns, pay lines, cells and
// points, and it writes fiveOfAKindSymbol only when it finds a candidate, so old data would mix
// with the new spin. The error code becomes -1, distinct from the 1 of an accepted reply.
void SpinResult::clear() {
    errorCode = -1;
    columns.clear();
    overall = SpinResponse_Overall();
    payLines.clear();
    jp = SpinResponse_JP();
    win = SpinResponse_Win();
    freeSpin = SpinResponse_FreeSpin();
    freeSpin.coin_sum = 0;
    bonus = SpinResponse_Bonus();
    bonusWild = SpinResponse_Bonuswild();
    profile = SpinResponse_Profile();
    levelUp = SpinResponse_LevelUp();
    stickyColumns.clear();
    feverNum = SpinResponse_FeverNum();
}

namespace {

// Values of `action` in the free_spin block. applyTopBarEffects shows the multiplier for 1 and 3
// and closes it for 2; 0 leaves it as it is.
constexpr int kFreeSpinStart = 0;
constexpr int kFreeSpinRunning = 1;
constexpr int kFreeSpinEnd = 2;
constexpr int kFreeSpinAdded = 3;
constexpr const char* kFallingGift = "Falling_gift";

// FindMember needs an object, so callers check the kind first. The pointer leads into the document
// and is valid only as long as that document lives.
const Value* member(const Value& object, const char* name) {
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// A value of another kind counts as missing, so an empty list sent as [] is refused wherever an
// object is required.
const Value* objectMember(const Value& object, const char* name) {
    const Value* value = member(object, name);
    return value != nullptr && value->IsObject() ? value : nullptr;
}

// A number member of the kind `is` tests for, read with `get`; false, nothing written, otherwise.
template <class T>
bool readNumber(const Value& object, const char* name, T& out, bool (Value::*is)() const, T (Value::*get)() const) {
    // The test runs before the getter because RapidJSON asserts on a getter of the wrong kind. As
    // `out` is untouched on failure, a caller can preset a default and ignore the return value.
    const Value* value = member(object, name);
    if (value == nullptr || !(value->*is)()) {
        return false;
    }
    out = (value->*get)();
    return true;
}

// Strict about kind: 5 passes, while 5.0, "5" and 3000000000 do not.
bool readInt(const Value& object, const char* name, int& out) {
    return readNumber(object, name, out, &Value::IsInt, &Value::GetInt);
}

// Takes amounts beyond the int range and refuses negative ones; small numbers pass too, since
// RapidJSON marks an integer with every integer kind it fits.
bool readU64(const Value& object, const char* name, uint64_t& out) {
    return readNumber<uint64_t>(object, name, out, &Value::IsUint64, &Value::GetUint64);
}

bool readI64(const Value& object, const char* name, int64_t& out) {
    return readNumber<int64_t>(object, name, out, &Value::IsInt64, &Value::GetInt64);
}

// A member name read as an int: its leading decimal number, 0 without one.
int keyAsInt(const Value& name) { return static_cast<int>(std::strtol(name.GetString(), nullptr, 10)); }

// An object of reels, each an object of ints, in member order.
bool readColumns(const Value& object, UISlotUtils::Columns& columns) {
    // Keys are ignored and nothing is sorted: {"1":{"1":12,"2":7},"2":{"1":9}} becomes
    // {{12,7},{9}}. A failure leaves the reels read so far in `columns`.
    for (const auto& reel : object.GetObject()) {
        if (!reel.value.IsObject()) {
            return false;
        }
        std::vector<int> column;
        column.reserve(reel.value.MemberCount());
        for (const auto& row : reel.value.GetObject()) {
            if (!row.value.IsInt()) {
                return false;
            }
            column.push_back(row.value.GetInt());
        }
        columns.push_back(std::move(column));
    }
    return true;
}

// "position": an object of objects whose members are cells, x the key and y the value.
bool readCells(const Value& position, UISlotUtils::Cells& cells, UISlotUtils::Cells* blockCells) {
    // Replies send one cell per group.
    cells.reserve(cells.size() + position.MemberCount());
    // The group's own key is not used: {"1":{"2":3}} gives the single point (2, 3). With
    // blockCells the same point also goes into the block's flat list, which gathers the cells of
    // all its lines.
    for (const auto& group : position.GetObject()) {
        if (!group.value.IsObject()) {
            return false;
        }
        for (const auto& cell : group.value.GetObject()) {
            if (!cell.value.IsInt()) {
                return false;
            }
            const engine::Vec2 point(static_cast<float>(keyAsInt(cell.name)),
                                     static_cast<float>(cell.value.GetInt()));
            cells.push_back(point);
            if (blockCells != nullptr) {
                blockCells->push_back(point);
            }
        }
    }
    return true;
}

// How symbolID is sent: as one number, or as an object of numbers from which the first that is not
// 0 is taken.
enum class SymbolForm { Int, FirstNonZero };

// Describes one named group of pay lines, so that readKind can serve them all. `required` concerns
// only absence: a group that is present must be well formed even when optional. `candidate` says
// which lines of five may compete for the best five-of-a-kind.
struct LineKind {
    const char* name;
    bool required;
    bool readMultiple;
    SymbolForm symbol;
    bool keyIsId;  // false: the line id is 0
    enum Candidate { Never, Always, NonZeroId } candidate;
};

bool readKind(int machineId, const Value& object, const LineKind& kind, std::vector<SpinResponse_PayLine>& payLines,
              int& bestPay, int& fiveOfAKindSymbol, UISlotUtils::Cells* blockCells) {
    // An absent optional group is a success that adds nothing. Lines are appended as they are
    // read, so a failure further on leaves the earlier ones in payLines.
    const Value* lines = member(object, kind.name);
    if (lines == nullptr) {
        return !kind.required;
    }
    if (!lines->IsObject()) {
        return false;
    }
    payLines.reserve(payLines.size() + lines->MemberCount());
    for (const auto& entry : lines->GetObject()) {
        const Value& line = entry.value;
        if (!line.IsObject()) {
            return false;
        }
        SpinResponse_PayLine payLine;
        payLine.lineId = kind.keyIsId ? keyAsInt(entry.name) : 0;
        if (!readInt(line, "same", payLine.same)) {
            return false;
        }
        const Value* symbol = member(line, "symbolID");
        if (symbol == nullptr) {
            return false;
        }
        if (kind.symbol == SymbolForm::Int) {
            if (!symbol->IsInt()) {
                return false;
            }
            payLine.symbolID = symbol->GetInt();
        } else {
            if (!symbol->IsObject()) {
                return false;
            }
            // An object without members gives -1 and one holding only zeros gives 0.
            // {"1":0,"2":14,"3":9} gives 14; the loop still goes on to the 9, because one value
            // that is not an int rejects the whole reply.
            payLine.symbolID = symbol->MemberCount() == 0 ? -1 : 0;
            for (const auto& value : symbol->GetObject()) {
                if (!value.value.IsInt()) {
                    return false;
                }
                if (payLine.symbolID == 0 && value.value.GetInt() != 0) {
                    payLine.symbolID = value.value.GetInt();
                }
            }
        }
        if (kind.readMultiple) {
            const Value* multiple = member(line, "multiple");
            // Unlike the other fields, a missing or mistyped multiple is tolerated and the line
            // keeps its default.
            if (multiple != nullptr && multiple->IsInt()) {
                payLine.multiple = multiple->GetInt();
            }
        }
        const Value* position = objectMember(line, "position");
        if (position == nullptr || !readCells(*position, payLine.cells, blockCells)) {
            return false;
        }
        // Decided before payLine is moved into the list; from then on the line is read through
        // back().
        const bool candidate = payLine.same == 5 && (kind.candidate == LineKind::Always ||
                                                     (kind.candidate == LineKind::NonZeroId && payLine.lineId != 0));
        payLines.push_back(std::move(payLine));
        if (candidate) {
            const SpinResponse_PayLine& added = payLines.back();
            const int pay = UISlotUtils::getNormalSymbolOddsByCombo(machineId, added.symbolID, 5);
            // bestPay starts at -1, so even a candidate that pays 0 is recorded. The strict
            // comparison lets the first of equal pays win: with pays of 500, 500 and 800 the first
            // line is taken, the second ignored, and the third replaces it.
            if (pay > bestPay) {
                bestPay = pay;
                fiveOfAKindSymbol = added.symbolID;
            }
        }
    }
    return true;
}

// Groups are read in this order, which is also the order of their lines in payLines. Here
// free_line gets line id 0 and never competes for five-of-a-kind, and the "any" groups compete
// only when their key is not 0.
constexpr LineKind kTopLevelKinds[] = {
    {"left_line", true, true, SymbolForm::Int, true, LineKind::Always},
    {"right_line", true, false, SymbolForm::Int, true, LineKind::Always},
    {"free_line", false, false, SymbolForm::Int, false, LineKind::Never},
    {"any_right_line", false, false, SymbolForm::FirstNonZero, true, LineKind::NonZeroId},
    {"any_left_line", false, false, SymbolForm::FirstNonZero, true, LineKind::NonZeroId},
};

// The same groups inside the free_spin, bonus and bonuswild blocks. In contrast to the top level,
// free_line takes its id from the key and competes, and no multiple is read.
constexpr LineKind kBlockKinds[] = {
    {"left_line", true, false, SymbolForm::Int, true, LineKind::Always},
    {"right_line", true, false, SymbolForm::Int, true, LineKind::Always},
    {"free_line", false, false, SymbolForm::Int, true, LineKind::Always},
};

// Steps 2 to 15 of a reply: everything but the top bar.
bool parseReply(int machineId, const Value& reply, int& errorCode, UISlotUtils::Columns& columns,
                SpinResponse_Overall& overall, std::vector<SpinResponse_PayLine>& payLines, SpinResponse_JP& jp,
                SpinResponse_Win& win, SpinResponse_FreeSpin& freeSpin, SpinResponse_Bonus& bonus,
                SpinResponse_Bonuswild& bonusWild, SpinResponse_Profile& profile, SpinResponse_LevelUp& levelUp,
                UISlotUtils::Columns& stickyColumns, SpinResponse_FeverNum& feverNum) {
    // errorCode is written before it is compared, so after a refusal the caller can still see
    // which code the server sent.
    if (!reply.IsObject() || !readInt(reply, "ERR_CODE", errorCode) || errorCode != 1) {
        return false;
    }
    const Value* reels = objectMember(reply, "reel_symbol");
    // These are still symbol ids; the conversion at the end of this function needs them unchanged.
    if (reels == nullptr || !readColumns(*reels, columns)) {
        return false;
    }

    // Reset here because point_set is optional: a reply without it must not keep the counts of an
    // earlier spin.
    feverNum = SpinResponse_FeverNum();
    if (const Value* points = objectMember(reply, "point_set")) {
        for (const auto& entry : points->GetObject()) {
            int type = 0;
            int num = 0;
            if (!entry.value.IsObject() || !readInt(entry.value, "FeverType", type) ||
                !readInt(entry.value, "num", num)) {
                return false;
            }
            // Types count from 1, so type 2 goes to num[1]. Other types are skipped without
            // rejecting the reply.
            if (type >= 1 && type <= 3) {
                feverNum.num[type - 1] = num;
            }
        }
    }

    const Value* overallBlock = objectMember(reply, "overall");
    if (overallBlock == nullptr || !readInt(*overallBlock, "gamesymbol_id", overall.gamesymbol_id) ||
        !readInt(*overallBlock, "full", overall.full) || !readInt(*overallBlock, "bonus_bet", overall.bonus_bet) ||
        !readInt(*overallBlock, "bonus_gameType", overall.bonus_gameType) ||
        !readInt(*overallBlock, "bonus_gameID", overall.bonus_gameID) ||
        !readInt(*overallBlock, "overall", overall.overall)) {
        return false;
    }
    // Required even when there is nothing to list; an empty object is enough and adds no symbol.
    const Value* fullSymbol = objectMember(*overallBlock, "full_symbol");
    if (fullSymbol == nullptr) {
        return false;
    }
    for (const auto& entry : fullSymbol->GetObject()) {
        if (!entry.value.IsInt()) {
            return false;
        }
        overall.full_symbol.push_back(entry.value.GetInt());
    }

    // One running best is passed to the top-level groups and then to the free_spin, bonus and
    // bonuswild blocks, so fiveOfAKindSymbol ends as the best of the whole reply. Starting it
    // afresh for a block would let a poorer line there replace a richer one.
    int bestPay = -1;
    if (!UISlotUtils::parsePayLine(machineId, reply, payLines, bestPay, win.fiveOfAKindSymbol)) {
        return false;
    }

    const Value* jpBlock = objectMember(reply, "jp");
    if (jpBlock == nullptr || !readInt(*jpBlock, "jackpot", jp.jackpot) || !readI64(*jpBlock, "winnings", jp.winnings)) {
        return false;
    }
    // A jackpot becomes one more pay line, placed after the top-level ones. Its position is flat,
    // with cells directly as members, so {"1":2,"2":2} gives (1, 2) and (2, 2); readCells would
    // expect another level of objects. The fields not set here keep their defaults, and the line
    // does not compete for five-of-a-kind.
    if (jp.jackpot != 0) {
        SpinResponse_PayLine line;
        const Value* position = objectMember(*jpBlock, "position");
        if (!readInt(*jpBlock, "symbol", line.symbolID) || position == nullptr) {
            return false;
        }
        for (const auto& cell : position->GetObject()) {
            if (!cell.value.IsInt()) {
                return false;
            }
            line.cells.emplace_back(static_cast<float>(keyAsInt(cell.name)), static_cast<float>(cell.value.GetInt()));
        }
        payLines.push_back(std::move(line));
    }

    const Value* winBlock = objectMember(reply, "win");
    if (winBlock == nullptr || !readU64(*winBlock, "win_coin", win.win_coin) ||
        !readInt(*winBlock, "win_level", win.win_level)) {
        return false;
    }

    // The block is required on every spin, not only during free spins. Its lines join the common
    // list, and their cells are also collected in freeSpin.cells.
    const Value* free = objectMember(reply, "free_spin");
    if (free == nullptr || !readInt(*free, "action", freeSpin.action) ||
        !readInt(*free, "remain_count", freeSpin.remain_count) || !readInt(*free, "add_count", freeSpin.add_count) ||
        !readInt(*free, "total_count", freeSpin.total_count) || !readU64(*free, "coin_sum", freeSpin.coin_sum) ||
        !UISlotUtils::parsePayLine(machineId, *free, payLines, bestPay, win.fiveOfAKindSymbol, freeSpin.cells)) {
        return false;
    }

    const Value* bonusBlock = objectMember(reply, "bonus");
    if (bonusBlock == nullptr || !readInt(*bonusBlock, "bonus_bet", bonus.bonus_bet) ||
        !readInt(*bonusBlock, "bonus_gameType", bonus.bonus_gameType) ||
        !readInt(*bonusBlock, "bonus_gameID", bonus.bonus_gameID) ||
        !UISlotUtils::parsePayLine(machineId, *bonusBlock, payLines, bestPay, win.fiveOfAKindSymbol, bonus.cells)) {
        return false;
    }
    // Both counters sit at the top level of the reply, not inside the bonus block. They are
    // optional, so the results are ignored and an absent one leaves its field unchanged.
    readInt(reply, "fever_num", bonus.fever_num);
    readInt(reply, "dragon_num", bonus.dragon_num);
    // The list may be absent, but each entry it has must carry all four numbers.
    if (const Value* points = objectMember(*bonusBlock, "bonus_point")) {
        for (const auto& entry : points->GetObject()) {
            Bonus_Point point;
            if (!entry.value.IsObject() || !readInt(entry.value, "gameID", point.gameID) ||
                !readInt(entry.value, "lottery_num", point.lottery_num) ||
                !readInt(entry.value, "remain_count", point.remain_count) ||
                !readInt(entry.value, "current_count", point.current_count)) {
                return false;
            }
            bonus.points.push_back(point);
        }
    }

    const Value* wild = objectMember(reply, "bonuswild");
    if (wild == nullptr || !readInt(*wild, "gamble", bonusWild.gamble) ||
        !readInt(*wild, "bonus_bet", bonusWild.bonus_bet) ||
        !readInt(*wild, "bonus_gameType", bonusWild.bonus_gameType) ||
        !readInt(*wild, "bonus_gameID", bonusWild.bonus_gameID) ||
        !UISlotUtils::parsePayLine(machineId, *wild, payLines, bestPay, win.fiveOfAKindSymbol, bonusWild.cells)) {
        return false;
    }

    const Value* profileBlock = objectMember(reply, "profile");
    // Coins, experience and the level gap are read as unsigned 64-bit values, so a negative amount
    // rejects the reply.
    if (profileBlock == nullptr || !readU64(*profileBlock, "coin", profile.coin) ||
        !readInt(*profileBlock, "level", profile.level) || !readU64(*profileBlock, "exp", profile.exp) ||
        !readU64(*profileBlock, "level_gap", profile.level_gap) ||
        !readInt(*profileBlock, "vip_level", profile.vip_level) ||
        !readInt(*profileBlock, "vip_point", profile.vip_point)) {
        return false;
    }

    const Value* levelBlock = objectMember(reply, "levelup");
    // readInt writes to an int, so the two awards pass through locals and reach levelUp only once
    // all four numbers have been read.
    int awardMoney = 0;
    int awardFacebook = 0;
    if (levelBlock == nullptr || !readInt(*levelBlock, "upgrade", levelUp.upgrade) ||
        !readInt(*levelBlock, "award_money", awardMoney) || !readInt(*levelBlock, "award_fbmoney", awardFacebook) ||
        !readInt(*levelBlock, "award_vip_point", levelUp.award_vip_point)) {
        return false;
    }
    levelUp.award_money = awardMoney;
    levelUp.award_fbmoney = awardFacebook;

    // A spin without sticky symbols must still send an object, which may be empty. These values
    // stay symbol ids, since only `columns` is converted below.
    const Value* sticky = objectMember(reply, "sticky_reel");
    if (sticky == nullptr || !readColumns(*sticky, stickyColumns)) {
        return false;
    }
    // Must run last and once per reply: it overwrites the ids in place, and a second run would
    // take the indexes for ids.
    return UISlotUtils::refineResponseSymbol(machineId, columns);
}

// The top bar's part of a spin: the free-spin badge and the falling-gift draw. Only after a whole
// parse, so a rejected reply shows nothing.
void applyTopBarEffects(int machineId, const SpinResponse_FreeSpin& freeSpin) {
    MainMenuProtocol* topBar = findMainMenu();
    if (topBar == nullptr) {
        return;
    }
    // The bar is known here only by its protocol, so a cross-cast finds the window side that can
    // tell whether it is open. The multiplier needs an open bar; the gift draw below does not.
    auto* unit = dynamic_cast<UIBasicUnit*>(topBar);
    if (unit != nullptr && unit->isOpen()) {
        if (freeSpin.action == kFreeSpinRunning || freeSpin.action == kFreeSpinAdded) {
            if (const SlotMachineData* machine = ExternalTable<SlotMachineData>::getRecordByID(machineId)) {
                topBar->setMultiple(machine->FreeSpinMultiple);
            }
        } else if (freeSpin.action == kFreeSpinEnd) {
            topBar->CallDelayCloseMultiple();
        }
    }
    if (Player::getInstance()->isActOpen(kFallingGift)) {
        topBar->RandomActGitf();
    }
}

}  // namespace

bool UISlotUtils::parseResponse(int machineId, std::string body, int& errorCode, Columns& columns,
                                SpinResponse_Overall& overall, std::vector<SpinResponse_PayLine>& payLines,
                                SpinResponse_JP& jp, SpinResponse_Win& win, SpinResponse_FreeSpin& freeSpin,
                                SpinResponse_Bonus& bonus, SpinResponse_Bonuswild& bonusWild,
                                SpinResponse_Profile& profile, SpinResponse_LevelUp& levelUp, Columns& stickyColumns,
                                SpinResponse_FeverNum& feverNum) {
    // Using a document that is already parsed saves parsing the body again. hasInstance is asked
    // first, so that reading a reply does not create the message center.
    const messageParser* handedOver =
        MessageCenter::hasInstance() ? MessageCenter::getInstance()->getAcceptedReply(body) : nullptr;
    // Declared outside the branch because `reply` may point at it until parseReply returns.
    rapidjson::Document own;
    const Value* reply = nullptr;
    if (handedOver != nullptr) {
        reply = &handedOver->getDocument();
    } else {
        own.Parse(body.data(), body.size());
        if (own.HasParseError()) {
            return false;
        }
        reply = &own;
    }
    // On false the output arguments may be partly filled, so callers must not use them as a
    // result.
    if (!parseReply(machineId, *reply, errorCode, columns, overall, payLines, jp, win, freeSpin, bonus, bonusWild,
                    profile, levelUp, stickyColumns, feverNum)) {
        return false;
    }
    applyTopBarEffects(machineId, freeSpin);
    return true;
}

// Does not clear `result`; the caller does that before using it again.
bool UISlotUtils::parseResponse(int machineId, const std::string& body, SpinResult& result) {
    return parseResponse(machineId, body, result.errorCode, result.columns, result.overall, result.payLines,
                         result.jp, result.win, result.freeSpin, result.bonus, result.bonusWild, result.profile,
                         result.levelUp, result.stickyColumns, result.feverNum);
}

bool UISlotUtils::parsePayLine(int machineId, const Value& reply, std::vector<SpinResponse_PayLine>& payLines,
                               int& bestPay, int& fiveOfAKindSymbol) {
    // Stops at the first bad group. No block list is passed, so cells are stored only in their own
    // lines.
    for (const LineKind& kind : kTopLevelKinds) {
        if (!readKind(machineId, reply, kind, payLines, bestPay, fiveOfAKindSymbol, nullptr)) {
            return false;
        }
    }
    return true;
}

// Appends to `cells` without clearing it, one entry for every cell of every line in the block.
bool UISlotUtils::parsePayLine(int machineId, const Value& block, std::vector<SpinResponse_PayLine>& payLines,
                               int& bestPay, int& fiveOfAKindSymbol, Cells& cells) {
    for (const LineKind& kind : kBlockKinds) {
        if (!readKind(machineId, block, kind, payLines, bestPay, fiveOfAKindSymbol, &cells)) {
            return false;
        }
    }
    return true;
}

bool UISlotUtils::parsePokeResultResponse(std::string body, int& errorCode, int& action, int& gift, int& bet,
                                          uint64_t& totalGift, uint64_t& playerCoin) {
    rapidjson::Document reply;
    reply.Parse(body.data(), body.size());
    // The chain stops at the first failure: outputs further on keep their old values, and
    // errorCode is set even when the server refused.
    return !reply.HasParseError() && reply.IsObject() && readInt(reply, "ERR_CODE", errorCode) && errorCode == 1 &&
           readInt(reply, "action", action) && readInt(reply, "gift", gift) && readInt(reply, "bet", bet) &&
           readU64(reply, "total_gift", totalGift) && readU64(reply, "playerCoin", playerCoin);
}

// ---- rules ----

bool UISlotUtils::checkCoinAndOpenOutOfCoin(const std::function<void()>& /*callback*/, int bet, int lines,
                                            bool /*flag*/) {
    if (isMoneyEnough(bet, lines)) {
        return true;
    }
    // The window is the fallback for when no banner was opened. The result is false either way, so
    // the caller must not spin, whatever the player does in the popup.
    if (!openPopBannersOfType(kOutOfCoinBannerType)) {
        if (UIBasicUnit* window = UIController::getInstance()->getController(EUITAG_OUT_OF_COIN)) {
            window->openUI();
        }
    }
    return false;
}

bool UISlotUtils::isBetLimit(int machineId, int bet) {
    const SlotMachineData* machine = ExternalTable<SlotMachineData>::getRecordByID(machineId);
    // True means the bet is refused. With BetLimit 1000 and BetLimitCoins 50000, a bet of 2000 is
    // refused at 30000 coins and allowed at 50000, and a bet of 1000 is allowed at any balance. A
    // BetLimit of 0 turns the rule off. The max keeps a negative table value from becoming a huge
    // unsigned number in the cast.
    if (machine == nullptr || machine->BetLimit == 0 || bet <= machine->BetLimit ||
        Player::getInstance()->getCoin() >= static_cast<uint64_t>(std::max(machine->BetLimitCoins, 0))) {
        return false;
    }
    const std::string text = composeStringData(safeGetStringData(kBetLimitString), std::to_string(machine->BetLimit),
                                               std::to_string(machine->BetLimitCoins));
    if (auto* toast = dynamic_cast<UIShortMessage*>(UIController::getInstance()->getController(EUITAG_SHORT_MESSAGE))) {
        // Cleared first so that repeated tries do not queue the same text. The bet stays refused
        // even when there is no toast to show it.
        toast->clearMessage();
        toast->pushMessage(text);
    }
    return true;
}

int UISlotUtils::getBetUnlockLevel(int bet) {
    for (const auto& [id, row] : ExternalTable<LevelUpData>::getInstance()->_records) {
        // Takes the first row, in the table's own order, whose MaxBet covers the bet. If levels 1,
        // 2 and 3 come in that order with 100, 200 and 500, a bet of 150 gives 2; a bet above
        // every MaxBet gives 0.
        if (row.MaxBet >= bet) {
            return id;
        }
    }
    return 0;
}

bool UISlotUtils::getSpinnableBetAndLine(int& bet, int& lines, const std::vector<int>& bets, bool fewerLines) {
    if (bets.empty()) {
        return false;
    }
    std::size_t payable = 0;
    // Relies on `bets` rising, as it stops at the first one that cannot be paid. If 10 and 50 can
    // be paid and 100 cannot, payable ends at 2 and the bet becomes bets[1], 50. The incoming bet
    // is not looked at.
    while (payable < bets.size() && isMoneyEnough(bets[payable], lines)) {
        ++payable;
    }
    if (payable > 0) {
        bet = bets[payable - 1];
        return true;
    }
    if (fewerLines) {
        // Even the lowest bet is too much on all lines, so lines are dropped one by one and the
        // largest payable number is kept: from 20 it tries 19, 18 and so on down to 1. When
        // nothing fits, bet and lines are left as they came.
        for (int fewer = lines - 1; fewer >= 1; --fewer) {
            if (isMoneyEnough(bets.front(), fewer)) {
                bet = bets.front();
                lines = fewer;
                return true;
            }
        }
    }
    return false;
}

namespace {

// The machine's fixed-bet rows in ID order: to the first missing ID, or over the gaps.
template <class Visit>
void forFixedBets(int machineId, bool stopAtGap, Visit visit) {
    const SlotMachineData* machine = ExternalTable<SlotMachineData>::getRecordByID(machineId);
    if (machine == nullptr) {
        return;
    }
    // Both ends of the id range are included. The visitor returns false to end the walk early.
    for (int id = machine->FixedBetIDStart; id <= machine->FixedBetIDEnd; ++id) {
        const FixedBetData* row = ExternalTable<FixedBetData>::getRecordByID(id);
        if (row == nullptr) {
            if (stopAtGap) {
                return;
            }
            continue;
        }
        if (!visit(*row)) {
            return;
        }
    }
}

}  // namespace

int UISlotUtils::getFixedBetUnlockLevel(int machineId, int bet) {
    int level = 0;
    // Stops at the first gap: with rows 10, 11 and 13, row 13 is not reached. A result of 0
    // therefore means the bet was not found, unless its row itself holds 0.
    forFixedBets(machineId, true, [&](const FixedBetData& row) {
        if (row.Bet == bet) {
            level = row.UnlockLevel;
            return false;
        }
        return true;
    });
    return level;
}

bool UISlotUtils::isFixedBetUsable(int machineId, int bet) {
    const int level = Player::getInstance()->getLevel();
    bool usable = false;
    forFixedBets(machineId, false, [&](const FixedBetData& row) {
        // Overwritten at each row, but the walk ends at the first true, so the last value is the
        // answer. A locked row does not end the search, and a later row with the same bet can
        // still allow it.
        usable = row.Bet == bet && row.UnlockLevel <= level;
        return !usable;
    });
    return usable;
}

// Bets come in row id order and duplicates are kept; an unknown machine gives an empty list.
std::vector<int> UISlotUtils::getUsableFixedBetLevel(int machineId) {
    const int level = Player::getInstance()->getLevel();
    std::vector<int> bets;
    forFixedBets(machineId, false, [&](const FixedBetData& row) {
        if (row.UnlockLevel <= level) {
            bets.push_back(row.Bet);
        }
        return true;
    });
    return bets;
}

bool UISlotUtils::refineResponseSymbol(int machineId, Columns& columns) {
    const SlotMachineData* machine = ExternalTable<SlotMachineData>::getRecordByID(machineId);
    // Both ends of the symbol range need a row before the list of ids between them is built.
    if (machine == nullptr || ExternalTable<SymbolInfoData>::getRecordByID(machine->SymbolIDStart) == nullptr ||
        ExternalTable<SymbolInfoData>::getRecordByID(machine->SymbolIDEnd) == nullptr) {
        return false;
    }
    // Widened to long long so that extreme table ids cannot overflow the subtraction. Reel ids 11
    // to 15 ask for exactly 5 columns.
    const long long reels = static_cast<long long>(machine->ReelIDEnd) - machine->ReelIDStart + 1;
    if (reels < 0 || static_cast<long long>(columns.size()) != reels) {
        return false;
    }
    const std::vector<int> ids = symbolIdsWithRows(machine->SymbolIDStart, machine->SymbolIDEnd);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ReelData* reel = ExternalTable<ReelData>::getRecordByID(machine->ReelIDStart + static_cast<int>(i));
        // A reel without a row, or with a RowCount that is not positive, counts as having 0 rows,
        // so only an empty column matches it.
        const std::size_t rows = reel != nullptr && reel->RowCount > 0 ? static_cast<std::size_t>(reel->RowCount) : 0;
        if (columns[i].size() != rows) {
            return false;
        }
        for (int& value : columns[i]) {
            // An id without a row has no spec to show.
            const int index = symbolSpecIndex(ids, value);
            if (index < 0) {
                return false;
            }
            // Written in place, so a failure at a later symbol leaves `columns` half converted;
            // the caller must then drop the whole reply.
            value = index;
        }
    }
    return true;
}

namespace {

// The machine's pay rows from column 15 to column 16 in ID order, missing IDs skipped.
template <class Visit>
void forPayRows(const SlotMachineData& machine, Visit visit) {
    for (int id = machine.GameSymbolIDStart; id <= machine.GameSymbolIDEnd; ++id) {
        const GameSymbolData* row = ExternalTable<GameSymbolData>::getRecordByID(id);
        if (row != nullptr && !visit(*row)) {
            return;
        }
    }
}

int payOf(const GameSymbolData& row, int count) {
    // Count 3 reads pays[2], which is Pay3. Counts outside 1 to 5 pay 0 instead of reading past
    // the array.
    const int pays[] = {row.Pay1, row.Pay2, row.Pay3, row.Pay4, row.Pay5};
    return count >= 1 && count <= 5 ? pays[count - 1] : 0;
}

}  // namespace

int UISlotUtils::getNormalSymbolOddsByCombo(int machineId, int symbolId, int count) {
    const SymbolInfoData* symbol = ExternalTable<SymbolInfoData>::getRecordByID(symbolId);
    const SlotMachineData* machine = ExternalTable<SlotMachineData>::getRecordByID(machineId);
    // Symbols of any other type give 0 here, even if they have a pay row.
    if (symbol == nullptr || symbol->Type != SymbolInfoData::Normal || machine == nullptr) {
        return 0;
    }
    int pay = 0;
    forPayRows(*machine, [&](const GameSymbolData& row) {
        // The first matching row decides, even when its pay for this count is 0.
        if (row.RowKind == 1 && row.ComboType == 0 && row.SymbolID == symbolId) {
            pay = payOf(row, count);
            return false;
        }
        return true;
    });
    return pay;
}

int UISlotUtils::getMinHitCombo(int machineId, int symbolId) {
    const SlotMachineData* machine = ExternalTable<SlotMachineData>::getRecordByID(machineId);
    if (machine == nullptr) {
        return 0;
    }
    int combo = 0;
    forPayRows(*machine, [&](const GameSymbolData& row) {
        // RowKind and the symbol's type are not tested, so this also answers for symbols that
        // getNormalSymbolOddsByCombo turns down.
        if (row.ComboType != 0 || row.SymbolID != symbolId) {
            return true;
        }
        // The lowest count that pays: pays of 0, 0, 5, 20 and 100 give 3. A row that pays nothing
        // is passed over for the next one, and 0 comes back when no row pays.
        for (int count = 1; count <= 5; ++count) {
            if (payOf(row, count) != 0) {
                combo = count;
                return false;
            }
        }
        return true;
    });
    return combo;
}

bool UISlotUtils::haveChanceHitSpecialSymbolOnSingleReelStop(int machineId, const Columns& columns, int symbolId,
                                                            int minCombo, int /*symbolType*/, int reelNo, int& count) {
    // reelNo counts the reels already stopped, from 1. A minCombo of 0, which getMinHitCombo
    // returns for a symbol that never pays, means there is no chance. `count` is not written on
    // these early exits.
    if (reelNo < 1 || reelNo > static_cast<int>(columns.size()) || minCombo == 0) {
        return false;
    }
    const SlotMachineData* machine = ExternalTable<SlotMachineData>::getRecordByID(machineId);
    if (machine == nullptr) {
        return false;
    }
    std::vector<int> reelsFound;
    const std::vector<int> ids = symbolIdsWithRows(machine->SymbolIDStart, machine->SymbolIDEnd);
    for (int reel = 0; reel < reelNo; ++reel) {
        for (int index : columns[static_cast<std::size_t>(reel)]) {
            // `columns` must already hold spec indexes, as parsing leaves them; each is turned
            // back into an id for the comparison. A reel is noted once per matching symbol, so two
            // on one reel count twice.
            if (symbolIdAt(ids, index) == symbolId) {
                reelsFound.push_back(reel);
            }
        }
    }
    count = static_cast<int>(reelsFound.size());
    bool rulePasses = true;
    if (machine->ExpectLeftRule != 0 && machine->ExpectLeftRuleOff == 0 && machine->ExpectAnyOrder == 0) {
        // Under the left rule the symbols must run from the first reel without a break, one on
        // each. With two reels stopped and minCombo 3, finds on reels {0, 1} pass, {1} fails
        // because the count is 1, and {0, 0} fails because its second entry is not 1.
        rulePasses = count == reelNo || count >= minCombo;
        for (int i = 0; rulePasses && i < count; ++i) {
            rulePasses = reelsFound[static_cast<std::size_t>(i)] == i;
        }
    }
    // Each reel still turning is counted as bringing one more symbol. With five reels, two stopped
    // and one symbol found, 1 + 3 = 4 meets a minCombo of 3, provided the left rule does not
    // forbid it.
    return rulePasses && count + (static_cast<int>(columns.size()) - reelNo) >= minCombo;
}

void UISlotUtils::getStickyCoordByStickyID(int stickyId, const Columns& columns, Cells& cells) {
    // Starts from an empty list, unlike the reply readers above, which append.
    cells.clear();
    for (std::size_t reel = 0; reel < columns.size(); ++reel) {
        for (std::size_t row = 0; row < columns[reel].size(); ++row) {
            if (columns[reel][row] == stickyId) {
                // Reel and row are given from 1. For id 7, the columns {{0,7},{7}} give (1, 2) and
                // (2, 1). Values are compared as stored, so stickyId must be of the same kind,
                // symbol id or spec index, as the columns.
                cells.emplace_back(static_cast<float>(reel + 1), static_cast<float>(row + 1));
            }
        }
    }
}
