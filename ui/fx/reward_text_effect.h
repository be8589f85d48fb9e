#pragma once

#include <cstdint>

#include "engine/base/types.h"

namespace engine {
class Node;
namespace ui {
class TextBMFont;
}  // namespace ui
}  // namespace engine

// "+amount" in the jackpot font, floating up from `position` in `parent` and fading, then gone
// (0.2 s wait, 0.2 s in, 0.6 s held, 0.5 s out while rising 200 over 1.3 s, 1.3 s more, removed).
// Returns the text, owned by `parent`; null for a null parent.
engine::ui::TextBMFont* playRewardTextBMFontEffect(engine::Node* parent, const engine::Vec2& position,
                                                   uint64_t amount);
