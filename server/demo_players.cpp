/*
 * Serves a fixed set of demo players: JSON lists of friends or recommendations, and the avatar
 * pictures those lists link to. Both lists come from listReply, and serveAvatar resolves the file
 * names it put in the avatar links. Pictures are generated on request as single-colour PNGs.
 */
#include "server/demo_players.h"

#include <cstdlib>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <stb/stb_image_write.h>

namespace localserver {

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Listed like any other picture, but serveAvatar answers it with a 404.
constexpr const char* kNotFoundPicture = "20002.png";
// Listed as a PNG, but answered with an HTML page and no error status.
constexpr const char* kNotAPicture = "20003.png";

// Callback for stb's PNG writer; context must be the std::string that collects the bytes.
void appendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// {"ERR_CODE":1,"totalPages":1,"currentpage":1,"<list>":{"0":{...},...}}
std::string listReply(const std::string& rootUrl, const char* list, bool friends) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("ERR_CODE");
    writer.Int(1);
    if (friends) {
        writer.Key("totalPages");
        writer.Int(1);
        writer.Key("currentpage");
        writer.Int(1);
    }
    writer.Key(list);
    writer.StartObject();
    int index = 0;
    for (const DemoAvatar& player : demoPlayers()) {
        // Players are keyed "0", "1" and so on inside an object, not held in a JSON array.
        writer.Key(std::to_string(index++).c_str());
        writer.StartObject();
        writer.Key(friends ? "playerID" : "rid");
        writer.Int(player.id);
        writer.Key("name");
        writer.String(player.name.c_str());
        if (friends) {
            writer.Key("level");
            writer.Int(player.level);
            writer.Key("free_coin");
            writer.Bool(true);
        }
        writer.Key("coin");
        writer.Uint64(player.coin);
        writer.Key("avatar");
        writer.String((rootUrl + "avatars/" + player.picture).c_str());
        writer.EndObject();
    }
    writer.EndObject();
    writer.EndObject();
    return buffer.GetString();
}

}  // namespace

// Built on first use and kept for the whole run, so the returned reference stays valid.
const std::vector<DemoAvatar>& demoPlayers() {
    static const std::vector<DemoAvatar> players = {
        {20001, "Ann", 18, 1250000, "20001.png"},
        {20002, "Ben", 7, 320000, kNotFoundPicture},
        {20003, "Cleo", 25, 4800000, kNotAPicture},
        {20004, "Dan", 11, 760000, "20004.png"},
    };
    return players;
}

std::string avatarPng(int playerId, int size) {
    std::string pixels(static_cast<std::size_t>(size * size * 3), '\0');
    // The colour depends only on the id, so a player looks the same on every request. Keeping the
    // low byte of each product, id 20001 gives 213, 129, 225.
    const auto r = static_cast<char>((playerId * 53) & 0xFF);
    const auto g = static_cast<char>((playerId * 97) & 0xFF);
    const auto b = static_cast<char>((playerId * 193) & 0xFF);
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
    }
    std::string png;
    stbi_write_png_to_func(appendBytes, &png, size, size, 3, pixels.data(), size * 3);
    return png;
}

// status is written only for a 404 and contentType only when there is a body, so the caller must
// set the success status beforehand.
std::string serveAvatar(const std::string& file, std::string& contentType, int& status) {
    for (const DemoAvatar& player : demoPlayers()) {
        if (player.picture != file) {
            continue;
        }
        if (file == kNotFoundPicture) {
            break;
        }
        if (file == kNotAPicture) {
            contentType = "text/html";
            return "<html><body>No picture here</body></html>";
        }
        contentType = "image/png";
        return avatarPng(player.id);
    }
    // Any other player's picture is "<id>.png".
    const std::size_t dot = file.find(".png");
    // The not-found name is excluded again because it would otherwise pass as an ordinary id. The
    // rest demands digits followed by one final ".png": "123.png" passes, while ".png", "a1.png"
    // and "12.png.png" do not.
    if (file != kNotFoundPicture && dot != std::string::npos && dot > 0 && dot + 4 == file.size() &&
        file.find_first_not_of("0123456789") == dot) {
        contentType = "image/png";
        return avatarPng(std::atoi(file.c_str()));
    }
    status = 404;
    return std::string();
}

std::string demoFriendsReply(const std::string& rootUrl) { return listReply(rootUrl, "friendData", true); }

std::string demoRecommendReply(const std::string& rootUrl) {
    return listReply(rootUrl, "recommendFriendData", false);
}

}  // namespace localserver
