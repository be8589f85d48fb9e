/*
 * Builds particle effects that move under engine actions, on a parent node the caller supplies.
 * The path functions and the rocket get their particle from makeParticle, then run an action on it
 * that follows the route. FireworkParticle takes its files from fireworkFiles and splits the work:
 * the rocket moves by its own action, while the bursts wait in an action of the parent.
 */
#include "ui/fx/procedure_fx.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/actions_ease.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/node.h"

using engine::FiniteTimeAction;
using engine::MoveBy;
using engine::MoveTo;
using engine::ParticleSystemQuad;
using engine::Vec2;

namespace ProcedureFx {

namespace {

constexpr const char* kRectangleParticle = "Particle/retangle.plist";

// The parent is checked before anything is created, so no particle is made without a node to hold
// it. The position is in the parent's coordinates.
ParticleSystemQuad* makeParticle(const std::string& plistFile, engine::Node* parent, int z, const Vec2& at) {
    if (!parent) {
        return nullptr;
    }
    ParticleSystemQuad* particle = ParticleSystemQuad::create(plistFile);
    if (!particle) {
        return nullptr;
    }
    particle->setAutoRemoveOnFinish(true);
    particle->setPosition(at);
    parent->addChild(particle, z);
    return particle;
}

}  // namespace

std::vector<std::string> fireworkFiles(FireworkParticleType type) {
    // Rows are indexed by the enum's value, so their order must follow FireworkParticleType, and
    // column 0 must stay the rocket. Type 2, for instance, gives g_4_1, then g_1, g_2 and g_3.
    static const char* const kFiles[FIREWORK_TYPE_COUNT][4] = {
        {"Particle/r_4_1.plist", "Particle/r_1.plist", "Particle/r_2.plist", "Particle/r_3.plist"},
        {"Particle/r_4_1.plist", "Particle/r_b_1.plist", "Particle/r_b_2.plist", "Particle/r_b_3.plist"},
        {"Particle/g_4_1.plist", "Particle/g_1.plist", "Particle/g_2.plist", "Particle/g_3.plist"},
        {"Particle/g_4_1.plist", "Particle/g_b_1.plist", "Particle/g_b_2.plist", "Particle/g_b_3.plist"},
        {"Particle/y_4_1.plist", "Particle/y_1.plist", "Particle/y_2.plist", "Particle/y_3.plist"},
        {"Particle/y_4_1.plist", "Particle/y_b_1.plist", "Particle/y_b_2.plist", "Particle/y_b_3.plist"},
        {"Particle/v_4_1.plist", "Particle/v_1.plist", "Particle/v_2.plist", "Particle/v_3.plist"},
    };
    if (type < 0 || type >= FIREWORK_TYPE_COUNT) {
        return {};
    }
    return std::vector<std::string>(kFiles[type], kFiles[type] + 4);
}

ParticleSystemQuad* moveParticleAlongRect(const engine::Rect& rect, engine::Node* parent, int z,
                                          float secondsPerSide) {
    ParticleSystemQuad* particle = makeParticle(kRectangleParticle, parent, z, rect.origin);
    if (!particle) {
        return nullptr;
    }
    const float w = rect.size.width;
    const float h = rect.size.height;
    // The fifth move repeats the first side, so the particle stops h away from where it began;
    // with secondsPerSide 2 the trip takes 10 seconds.
    particle->runAction(engine::Sequence::create({
        MoveBy::create(secondsPerSide, Vec2(0, h)),
        MoveBy::create(secondsPerSide, Vec2(w, 0)),
        MoveBy::create(secondsPerSide, Vec2(0, -h)),
        MoveBy::create(secondsPerSide, Vec2(-w, 0)),
        MoveBy::create(secondsPerSide, Vec2(0, h)),
    }));
    return particle;
}

ParticleSystemQuad* moveParticleAlongRectByName(const engine::Rect& rect, engine::Node* parent, int z,
                                                const std::string& plistFile, bool repeat, float seconds) {
    ParticleSystemQuad* particle = makeParticle(plistFile, parent, z, rect.origin);
    if (!particle) {
        return nullptr;
    }
    const float w = rect.size.width;
    const float h = rect.size.height;
    const float shorter = std::min(std::fabs(w), std::fabs(h));
    // The sides share the shorter one's speed: for a width of 300, a height of 100 and 2 seconds,
    // each height takes 2 and each width 2 * 300 / 100 = 6, 16 for the loop.
    auto sideTime = [&](float side) {
        if (shorter > 0.0f) {
            return seconds * std::fabs(side) / shorter;
        }
        // No speed follows from an empty side: the other sides take the time, a point all of them.
        return side != 0.0f || (w == 0.0f && h == 0.0f) ? seconds : 0.0f;
    };
    // The four offsets add up to zero, so a repeated loop starts from the origin each time without
    // the position being reset.
    engine::Sequence* loop = engine::Sequence::create({
        MoveBy::create(sideTime(h), Vec2(0, h)),
        MoveBy::create(sideTime(w), Vec2(w, 0)),
        MoveBy::create(sideTime(h), Vec2(0, -h)),
        MoveBy::create(sideTime(w), Vec2(-w, 0)),
    });
    if (repeat) {
        particle->runAction(engine::RepeatForever::create(loop));
    } else {
        particle->runAction(loop);
    }
    return particle;
}

ParticleSystemQuad* moveParticleAlongSegment(const std::vector<Vec2>& points, engine::Node* parent, int z,
                                             float seconds) {
    if (points.size() < 2) {
        return nullptr;
    }
    ParticleSystemQuad* particle = makeParticle(kRectangleParticle, parent, z, points.front());
    if (!particle) {
        return nullptr;
    }
    float total = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        total += points[i].distance(points[i - 1]);
    }
    const float segments = static_cast<float>(points.size() - 1);
    std::vector<FiniteTimeAction*> moves;
    moves.reserve(points.size() - 1);
    for (std::size_t i = 1; i < points.size(); ++i) {
        // For (0,0), (30,0), (30,10) and 4 seconds the total is 40 and the shares are 0.75 and
        // 0.25, so the moves take 3 and 1 seconds. The even split avoids dividing by a zero total.
        const float share = total > 0.0f ? points[i].distance(points[i - 1]) / total : 1.0f / segments;
        moves.push_back(MoveTo::create(seconds * share, points[i]));
    }
    particle->runAction(engine::Sequence::create(moves));
    return particle;
}

ParticleSystemQuad* FireworkParticle(engine::Node* parent, const Vec2& from, const Vec2& to, float seconds,
                                     FireworkParticleType type) {
    std::vector<std::string> files = fireworkFiles(type);
    // The parent is tested here too, because the bursts' action runs on it even when no rocket
    // could be made.
    if (files.empty() || !parent) {
        return nullptr;
    }
    ParticleSystemQuad* rocket = makeParticle(files[0], parent, 1, from);
    if (rocket) {
        rocket->setDuration(seconds);
        // The two moves run together and add up to the whole offset; easing only the vertical one
        // bends the path.
        rocket->runAction(engine::Spawn::create({
            engine::EaseOut::create(MoveBy::create(seconds, Vec2(0, to.y - from.y)), 5.0f),
            MoveBy::create(seconds, Vec2(to.x - from.x, 0)),
        }));
    }
    std::vector<std::string> bursts(files.begin() + 1, files.end());
    // The callback runs after this function has returned, so it holds its own copies of the target
    // and the file names.
    parent->runAction(engine::Sequence::create({
        engine::DelayTime::create(seconds),
        engine::CallFunc::create([parent, to, bursts]() {
            for (const std::string& file : bursts) {
                ParticleSystemQuad* burst = ParticleSystemQuad::create(file);
                // A burst that cannot be created ends the loop, so the files after it are not
                // tried.
                if (!burst) {
                    break;
                }
                burst->resetSystem();
                burst->setPosition(to);
                burst->setAutoRemoveOnFinish(true);
                parent->addChild(burst, 1);
            }
        }),
    }));
    return rocket;
}

}  // namespace ProcedureFx
