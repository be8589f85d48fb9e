#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace localserver {

// The demo account's friends, as every account sees them, with profile pictures the server draws
// itself: most answer a small PNG, one answers 404 and one a body that is no picture.
struct DemoAvatar {
    int id = 0;
    std::string name;
    int level = 1;
    uint64_t coin = 0;
    std::string picture;  // the path below "avatars/"
};

const std::vector<DemoAvatar>& demoPlayers();

// GET avatars/<file>: the picture, its content type and status.
std::string serveAvatar(const std::string& file, std::string& contentType, int& status);

// The replies of "friends" and "friends/get_recommend", the pictures under `rootUrl`.
std::string demoFriendsReply(const std::string& rootUrl);
std::string demoRecommendReply(const std::string& rootUrl);

// The picture of a demo player: a `size` square PNG in a colour of its own.
std::string avatarPng(int playerId, int size = 16);

}  // namespace localserver
