#pragma once

#include <cstdint>
#include <string>

#include "core/net/reply_reader.h"

// What the login and synchronisation replies write into the player model; the handlers of the
// screens that follow them run these first.
// Identity and progression of the two login replies.
void readLoginPlayer(const Reply& reply);
// The player's sync reply: name, coins, level, experience and VIP.
void readSyncPlayer(const Reply& reply);
// The server's clock into the player's game time; false (the clock untouched) when a field is out
// of its range.
bool readServerTime(const Reply& reply);
