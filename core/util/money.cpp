/*
 * Formats and reads coin amounts, and decides whether a balance covers a cost. The isMoneyEnough
 * forms fetch the player's coins and hand them to canAfford, whose bet form forwards its product
 * to the plain cost form, so the comparison and its sign rule sit in one place.
 */
#include "core/util/money.h"

#include <cctype>
#include <cstdint>

#include "core/player/player.h"

std::string GetMoneyFormat(unsigned long long amount) {
    std::string text = std::to_string(amount);
    // The position is signed because a text under three characters gives a negative start. Working
    // from the right keeps the remaining positions valid: "1234567" gets commas at 4, then at 1.
    for (std::ptrdiff_t pos = static_cast<std::ptrdiff_t>(text.size()) - 3; pos > 0; pos -= 3) {
        text.insert(static_cast<std::size_t>(pos), 1, ',');
    }
    return text;
}

int64_t GetNumFormat(const std::string& text) {
    std::string digits = text;
    str_erase(digits, ",");
    std::size_t i = 0;
    while (i < digits.size() && std::isspace(static_cast<unsigned char>(digits[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) {
        negative = digits[i] == '-';
        ++i;
    }
    // Accumulated negatively so that INT64_MIN fits.
    int64_t value = 0;
    for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i) {
        const int digit = digits[i] - '0';
        // Division truncates toward zero, so the limit depends on the digit: at
        // -922337203685477580 a next digit 8 still fits and lands on INT64_MIN, while 9 saturates.
        if (value < (INT64_MIN + digit) / 10) {
            return negative ? INT64_MIN : INT64_MAX;
        }
        value = value * 10 - digit;
    }
    if (negative) {
        return value;
    }
    // INT64_MIN has no positive counterpart in 64 bits, so negating it would overflow.
    return value == INT64_MIN ? INT64_MAX : -value;
}

// Taking "ab" out of "aabb" removes two: the first erase leaves "ab", which the stepped-back
// search finds.
int str_erase(std::string& text, const std::string& part) {
    if (part.empty()) {
        return 0;
    }
    int removed = 0;
    std::size_t from = 0;
    for (std::size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, from)) {
        text.erase(pos, part.size());
        ++removed;
        // A removal can join a new occurrence that starts up to part.size() - 1 before it.
        from = pos >= part.size() - 1 ? pos - (part.size() - 1) : 0;
    }
    return removed;
}

bool canAfford(unsigned long long coins, long long cost) {
    return cost >= 0 && coins >= static_cast<unsigned long long>(cost);
}

bool canAfford(unsigned long long coins, int bet, int lines) {
    return canAfford(coins, static_cast<long long>(bet) * static_cast<long long>(lines));
}

bool isMoneyEnough(int bet, int lines) { return canAfford(Player::getInstance()->getCoin(), bet, lines); }

bool isMoneyEnough(int amount) { return canAfford(Player::getInstance()->getCoin(), amount); }

std::string removePrefixOfPrice(const std::string& price) {
    for (std::size_t i = 0; i < price.size(); ++i) {
        if (price[i] >= '0' && price[i] <= '9') {
            return price.substr(i);
        }
    }
    return std::string();
}

int GetPlatform() { return 2; }
