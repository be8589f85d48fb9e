#pragma once

#include <cstdint>
#include <string>

// The amount in decimal with "," every three digits from the right ("1,234,567").
std::string GetMoneyFormat(unsigned long long amount);

// The text without its ","s, read as its leading integer (0 when there is none). Read in 64 bits,
// since coin amounts pass 2,147,483,647; saturates beyond the 64-bit range.
int64_t GetNumFormat(const std::string& text);

// Removes every occurrence of `part` from `text` (including ones that a removal joins together) and
// returns how many it removed; 0 for an empty part.
int str_erase(std::string& text, const std::string& part);

// Whether a balance of `coins` covers `cost`; a negative cost never does. The bet form takes the
// product of bet and lines in 64 bits.
bool canAfford(unsigned long long coins, long long cost);
bool canAfford(unsigned long long coins, int bet, int lines);
// The same for the player's coins.
bool isMoneyEnough(int bet, int lines);
bool isMoneyEnough(int amount);

// The price from its first decimal digit on (a localized store price without its currency sign);
// empty when it holds no digit.
std::string removePrefixOfPrice(const std::string& price);

// The platform number sent to the server as "platform".
int GetPlatform();
