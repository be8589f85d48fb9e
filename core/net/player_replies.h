#pragma once

#include <cstdint>
#include <string>

#include "core/net/reply_reader.h"

// The names under which a reply carries the player's totals; null for a total it does not carry.
struct PlayerTotalNames {
    const char* coin = nullptr;
    const char* level = nullptr;
    const char* exp = nullptr;
    const char* vipLevel = nullptr;
    const char* vipPoint = nullptr;
};
// Every reply that sets the player's totals sets them so: each one the reply carries with its type.
// One that is absent or of another type leaves the player's value as it was, so a reply never
// writes a zero it does not carry.
void readPlayerTotals(const rapidjson::Value& reply, const PlayerTotalNames& names);

// What the login and synchronisation replies write into the player model; the handlers of the
// screens that follow them run these first.
// Identity and progression of the two login replies.
void readLoginPlayer(const Reply& reply);
// The player's sync reply: name, coins, level, experience and VIP.
void readSyncPlayer(const Reply& reply);
// The server's clock into the player's game time; false (the clock untouched) when a field is out
// of its range.
bool readServerTime(const Reply& reply);
