#pragma once

#include <cstdint>

#include "engine/base/types.h"

namespace engine {
class Node;
}

// The "+amount" text that rises and fades where a reward was touched (the falling gift, a bag
// item, a gift): added to `parent` at z 100, removing itself when done.
void playRewardTextBMFontEffect(engine::Node* parent, const engine::Vec2& worldPosition, uint64_t amount);
