#pragma once

#include <functional>

#include "engine/actions/action.h"
#include "engine/base/types.h"

// Moves its target vertically through a band and wraps it around inside it, so that a column of
// nodes can scroll any distance while staying in place on screen; the reel's scrolls are chains of
// these. The target's x is always set to 0.
//
// On every update the callback learns whether the node has just been carried across the band's
// edge to the other end in the direction of this scroll (wrapped: the position set was folded by
// one more band height than at the previous update) and whether the scroll is within its last band
// height of travel (in last round). Under an ease the eased time drives everything; an ease that
// swings back reports no wrap for the swing.
//
// The motion is constant-speed, or uniformly accelerated after setEaseAcceleratorIn. Speeds take
// the sign of the distance (a downward scroll with speeds given as magnitudes still goes down), and
// the caller gives the matching duration 2 * |distance| / (|start| + |end|). A band of no height
// does not wrap: the node then moves freely by the distance.
class LoopScrollInBound : public engine::ActionInterval {
public:
    // (action, 1.0 when in the last round else 0.0, wrapped).
    using UpdateCallback = std::function<void(LoopScrollInBound*, float, bool)>;

    static LoopScrollInBound* create(float duration, int distance, const engine::Rect& bound);
    bool initWithDuration(float duration, int distance, const engine::Rect& bound);

    void setEaseAcceleratorIn(float startSpeed, float endSpeed);
    void setOnUpdateCB(const UpdateCallback& callback);

    const engine::Rect& getBound() const { return _bound; }
    int getDistance() const { return _distance; }
    float getAcceleration() const { return _acceleration; }

    // Same duration, distance and bound: constant speed, no callback.
    LoopScrollInBound* clone() const override;
    LoopScrollInBound* reverse() const override { return nullptr; }
    // Each action runs once.
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

private:
    engine::Rect _bound;
    int _distance = 0;
    engine::Vec2 _startPosition;
    float _acceleration = 0.0f;
    float _startSpeed = 0.0f;
    float _endSpeed = 0.0f;
    // Band heights folded out of the travel at the previous update.
    long _previousFolds = 0;
    std::function<void(LoopScrollInBound*, bool, bool)> _onUpdateCB;
};
