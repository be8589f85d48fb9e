// "slot/assign": a spin whose columns the client names, for the developer builds' slot debugger.
#include <rapidjson/document.h>

#include <cstdlib>

#include "server/local_game_server.h"
#include "server/slot_service.h"

namespace localserver {

namespace {

constexpr const char* kRefusedReply = "{\"ERR_CODE\":1402}";

std::string formField(const std::map<std::string, std::string>& form, const char* name) {
    auto it = form.find(name);
    return it == form.end() ? std::string() : it->second;
}

// The reels' objects in their order, each its rows' values in theirs; false when the text is not
// an object of objects of ints.
bool readReels(const std::string& text, SpinColumns& columns) {
    rapidjson::Document reels;
    reels.Parse(text.c_str(), text.size());
    if (reels.HasParseError() || !reels.IsObject()) {
        return false;
    }
    for (const auto& reel : reels.GetObject()) {
        if (!reel.value.IsObject()) {
            return false;
        }
        std::vector<int> column;
        for (const auto& row : reel.value.GetObject()) {
            if (!row.value.IsInt()) {
                return false;
            }
            column.push_back(row.value.GetInt());
        }
        columns.push_back(column);
    }
    return true;
}

}  // namespace

std::string LocalGameServer::answerAssign(const std::map<std::string, std::string>& form, Account& account) {
    if (!_options.developerTools) {
        return kRefusedReply;
    }
    const std::string reply = _slots->assign(account, std::atoi(formField(form, "bet").c_str()),
                                             std::atoi(formField(form, "lineCount").c_str()),
                                             formField(form, "reels"));
    saveState();
    return reply;
}

std::string SlotService::assign(Account& account, int bet, int lines, const std::string& reels) {
    const SlotTables::Machine* machine = _tables.machine(session(account.id).machineId);
    SpinColumns columns;
    if (machine == nullptr || !readReels(reels, columns)) {
        return kRefusedReply;
    }
    // One column per reel of the machine (as the client counts them: reels with a row), each of
    // that reel's rows, each a symbol of the machine.
    std::size_t reel = 0;
    for (int reelId = machine->reelStart; reelId <= machine->reelEnd; ++reelId) {
        auto rows = _tables.reelRows.find(reelId);
        if (rows == _tables.reelRows.end()) {
            continue;
        }
        if (reel >= columns.size() || columns[reel].size() != static_cast<std::size_t>(rows->second)) {
            return kRefusedReply;
        }
        for (int symbol : columns[reel]) {
            if (symbol < machine->symbolStart || symbol > machine->symbolEnd) {
                return kRefusedReply;
            }
        }
        ++reel;
    }
    if (reel != columns.size() || columns.empty()) {
        return kRefusedReply;
    }
    return spin(account, bet, lines, &columns);
}

}  // namespace localserver
