/*
 * Builds pieces of JSON that the server's replies share, and writes files for their owner alone.
 * The JSON helpers add members to an object the caller has already opened and leave it open for
 * more. dateMembers sends its values through intMembers and takes a time in the form utcNow gives.
 * writeOwnerOnlyFile stands apart and takes finished text.
 */
#include "server/server_json.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <utility>

#include "server/local_game_server.h"

namespace localserver {

void addAccount(Reply& reply, const Account& account, const std::string& auth) {
    reply.add("ID", account.id)
        .add("NAME", account.name)
        .add("LEVEL", account.level)
        .add("COIN", account.coin)
        .add("EXP", account.exp)
        .add("VIP", account.vip)
        .add("VIP_POINT", account.vipPoint)
        .add("invite_code", account.inviteCode);
    // Without a token the member is left out altogether rather than sent empty.
    if (!auth.empty()) {
        reply.add("auth", auth);
    }
}

void intMembers(Writer& writer, std::initializer_list<std::pair<const char*, int>> members) {
    for (const auto& [name, value] : members) {
        writer.Key(name);
        writer.Int(value);
    }
}

void emptyObject(Reply& reply, const char* name) {
    reply.writer().Key(name);
    reply.writer().StartObject();
    reply.writer().EndObject();
}

void dateMembers(Writer& writer, const std::tm& time) {
    // std::tm counts years from 1900 and months from 0, so tm_mon 0 is written as 1.
    intMembers(writer, {{"year", time.tm_year + 1900}, {"mon", time.tm_mon + 1},
                                                 {"day", time.tm_mday},         {"hour", time.tm_hour},
                                                 {"min", time.tm_min},          {"sec", time.tm_sec}});
}

std::tm utcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm time{};
    gmtime_r(&now, &time);
    return time;
}

void writeOwnerOnlyFile(const std::string& file, const std::string& text) {
    namespace fs = std::filesystem;
    const std::string temporary = file + ".tmp";
    {
        // The inner block closes the stream, which flushes the text before the file is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            return;
        }
    }
    std::error_code error;
    fs::permissions(temporary, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, error);
    fs::rename(temporary, file, error);
}

}  // namespace localserver
