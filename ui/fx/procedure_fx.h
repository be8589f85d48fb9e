#pragma once

#include <string>
#include <vector>

#include "engine/base/types.h"

namespace engine {
class Node;
class ParticleSystemQuad;
}  // namespace engine

// Particles that travel a path, and fireworks. Each returns the particle it made (removed
// automatically when it finishes), or null when it made none.
namespace ProcedureFx {

// The colour of a firework; each has its rocket and three burst particle files.
enum FireworkParticleType : int {
    FIREWORK_RED = 0,
    FIREWORK_RED_B = 1,
    FIREWORK_GREEN = 2,
    FIREWORK_GREEN_B = 3,
    FIREWORK_YELLOW = 4,
    FIREWORK_YELLOW_B = 5,
    FIREWORK_VIOLET = 6,
    FIREWORK_TYPE_COUNT = 7,
};

// "Particle/retangle.plist" from the rectangle's origin up, right, down, left and up again, each
// side taking secondsPerSide.
engine::ParticleSystemQuad* moveParticleAlongRect(const engine::Rect& rect, engine::Node* parent, int z,
                                                  float secondsPerSide);
// The given file from the origin up, right, down and left at constant speed: the shorter side
// takes `seconds`, the longer one proportionally more; repeated for ever when asked. On a
// rectangle with a side of no length the other sides take `seconds` and the empty ones none.
engine::ParticleSystemQuad* moveParticleAlongRectByName(const engine::Rect& rect, engine::Node* parent, int z,
                                                        const std::string& plistFile, bool repeat,
                                                        float seconds);
// "Particle/retangle.plist" from the first point through the others, the whole path taking
// `seconds` shared in proportion to the segments' lengths (evenly when the path has no length).
// Needs two points at least.
engine::ParticleSystemQuad* moveParticleAlongSegment(const std::vector<engine::Vec2>& points,
                                                     engine::Node* parent, int z, float seconds);
// A rocket flying from `from` to `to` in `seconds` (easing out vertically), then three bursts at
// `to`, added to the parent at z 1. The bursts are made by an action of the parent, so they come
// only while it runs. A type outside 0-6 does nothing. Returns the rocket.
engine::ParticleSystemQuad* FireworkParticle(engine::Node* parent, const engine::Vec2& from,
                                             const engine::Vec2& to, float seconds,
                                             FireworkParticleType type);

// The particle files of a firework type: rocket first, then the three bursts in order; empty for a
// type outside 0-6.
std::vector<std::string> fireworkFiles(FireworkParticleType type);

}  // namespace ProcedureFx
