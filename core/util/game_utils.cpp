/*
 * Provides independent helpers for random picks, text, node trees, running counters and
 * experience. The shorter overloads of GetRandomObj and getLvExpPercent only gather the missing
 * arguments, a weight sum or the player's state, and call the longer ones. The two GetEaseCount
 * overloads are separate implementations, so a change to one does not reach the other.
 */
#include "core/util/game_utils.h"

#include <climits>
#include <cstdint>

#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "engine/base/random.h"
#include "engine/scene/node.h"

std::string getNewGusetRand() {
    std::string token;
    token.reserve(32);
    for (int i = 0; i < 32; ++i) {
        const int n = engine::random::randomInt(0, 35);
        // Values 0 to 9 become digits, 10 becomes "a" and 35 becomes "z".
        token += static_cast<char>(n < 10 ? '0' + n : 'a' + (n - 10));
    }
    return token;
}

RandomData GetRandomObj(const std::vector<RandomData>& list, int total) {
    if (list.empty() || total < 1) {
        return RandomData();
    }
    long long left = engine::random::randomInt(1, total);
    for (const RandomData& entry : list) {
        // With weights 2, 3 and 5, a draw of 4 passes the first entry, leaves 2 and stops at the
        // second. `left` stays at least 1, so an entry of weight 0 is never picked. With a total
        // of 100 for these weights, draws 11 to 100 return the zero entry.
        if (entry.Weight >= left) {
            return entry;
        }
        left -= entry.Weight;
    }
    return RandomData();
}

RandomData GetRandomObj(const std::vector<RandomData>& list) {
    long long total = 0;
    for (const RandomData& entry : list) {
        total += entry.Weight;
    }
    // A sum beyond int cannot be drawn from; such weights are no real table.
    if (total > INT32_MAX) {
        return RandomData();
    }
    return GetRandomObj(list, static_cast<int>(total));
}

void splitString(const std::string& text, char separator, std::vector<std::string>& out) {
    std::size_t pos = text.find(separator);
    // A single value such as "5" adds nothing, so the caller must handle it; "5," adds "5" and an
    // empty piece.
    if (pos == std::string::npos) {
        return;
    }
    std::size_t start = 0;
    for (; pos != std::string::npos; pos = text.find(separator, start)) {
        out.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
    out.push_back(text.substr(start));
}

engine::Node* getChildByNodePath(engine::Node* root, const std::string& path) {
    if (root == nullptr) {
        return nullptr;
    }
    engine::Node* found = nullptr;
    root->enumerateChildren(path, [&found](engine::Node* node) {
        found = node;
        // Returning false lets the enumeration continue, so a later match overwrites an earlier
        // one.
        return false;
    });
    return found;
}

// The null check covers both the first call and the recursive ones; the recursion goes as deep as
// the node tree.
void setTraversalCascadeOpacityEnabled(engine::Node* node, bool on) {
    if (node == nullptr) {
        return;
    }
    node->setCascadeOpacityEnabled(on);
    for (engine::Node* child : node->getChildren()) {
        setTraversalCascadeOpacityEnabled(child, on);
    }
}

void setTraversalCascadeColorEnabled(engine::Node* node, bool on) {
    if (node == nullptr) {
        return;
    }
    node->setCascadeColorEnabled(on);
    for (engine::Node* child : node->getChildren()) {
        setTraversalCascadeColorEnabled(child, on);
    }
}

int GetEaseCount(int current, int target, int divisor, int minStep) {
    // Counting only runs upward: a current value above the target jumps straight to it.
    if (current >= target) {
        return target;
    }
    if (divisor == 0) {
        return current;
    }
    // In 64 bits: the distance of two ints can exceed int.
    const long long step = (static_cast<long long>(target) - current) / divisor;
    // From 0 to 100 with divisor 10 and minStep 1, the steps are 10, then 9, and so on; once less
    // than 10 is left the share is 0 and the target is returned. A minStep of 0 would leave the
    // number stuck there, since a step of 0 passes this test.
    if (step < minStep) {
        return target;
    }
    const long long next = current + step;  // a negative divisor steps away from the target
    // A positive divisor cannot carry `next` past the target, so only the lower end needs a clamp.
    return next < INT_MIN ? INT_MIN : static_cast<int>(next);
}

int64_t GetEaseCount(int64_t current, int64_t target, int divisor, int minStep) {
    if (current >= target) {
        return target;
    }
    if (divisor == 0) {
        return current;
    }
    // The distance always fits unsigned 64 bits; a negative divisor steps away, below any minimum.
    const uint64_t distance = static_cast<uint64_t>(target) - static_cast<uint64_t>(current);
    if (divisor < 0) {
        return target;
    }
    const uint64_t step = distance / static_cast<uint64_t>(divisor);
    // The sign is tested first because a negative minStep cast to unsigned would be huge and end
    // every run at once.
    if (minStep > 0 && step < static_cast<uint64_t>(minStep)) {
        return target;
    }
    // The sum is formed unsigned, where wrapping is defined; it lies between current and target,
    // so it fits the signed result.
    return static_cast<int64_t>(static_cast<uint64_t>(current) + step);
}

float getLvExpPercent(int level, unsigned long long exp) {
    const LevelUpData* row = ExternalTable<LevelUpData>::getRecordByID(level);
    if (row == nullptr || row->Exp == 0) {
        return 0.0f;
    }
    // The result is not capped: experience 150 on a row of 100 gives 150.
    return static_cast<float>(static_cast<double>(exp) / static_cast<double>(row->Exp) * 100.0);
}

float getLvExpPercent() {
    const Player* player = Player::getInstance();
    return getLvExpPercent(player->getLevel(), player->getExp());
}

// NUL is refused because a std::string can hold one in the middle, where a C file call would end
// the path early.
bool isPlainFolderName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}
