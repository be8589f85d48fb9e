#include "ui/fx/loop_scroll_in_bound.h"

#include <cmath>

#include "engine/scene/node.h"

LoopScrollInBound* LoopScrollInBound::create(float duration, int distance, const engine::Rect& bound) {
    LoopScrollInBound* action = new LoopScrollInBound();
    if (action->initWithDuration(duration, distance, bound)) {
        action->autorelease();
        return action;
    }
    delete action;
    return nullptr;
}

bool LoopScrollInBound::initWithDuration(float duration, int distance, const engine::Rect& bound) {
    if (!ActionInterval::initWithDuration(duration)) {
        return false;
    }
    _bound = bound;
    _distance = distance;
    return true;
}

void LoopScrollInBound::setEaseAcceleratorIn(float startSpeed, float endSpeed) {
    // Speeds given as magnitudes for a downward scroll would otherwise run it upwards first.
    const float sign = _distance < 0 ? -1.0f : 1.0f;
    _startSpeed = sign * std::fabs(startSpeed);
    _endSpeed = sign * std::fabs(endSpeed);
    _acceleration = _distance == 0 ? 0.0f
                                   : (_endSpeed * _endSpeed - _startSpeed * _startSpeed) /
                                         (2.0f * static_cast<float>(_distance));
}

void LoopScrollInBound::setOnUpdateCB(const UpdateCallback& callback) {
    if (!callback) {
        _onUpdateCB = nullptr;
        return;
    }
    _onUpdateCB = [callback](LoopScrollInBound* action, bool inLastRound, bool wrapped) {
        callback(action, inLastRound ? 1.0f : 0.0f, wrapped);
    };
}

LoopScrollInBound* LoopScrollInBound::clone() const { return create(duration_, _distance, _bound); }

void LoopScrollInBound::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    _startPosition = target->getPosition();
    _previousFolds = 0;
}

void LoopScrollInBound::update(float t) {
    if (!target_) {
        return;
    }
    const float height = _bound.size.height;
    const float bottom = _bound.origin.y;
    const float top = bottom + height;
    const float distance = static_cast<float>(_distance);

    float travelled;
    if (_acceleration == 0.0f) {
        travelled = distance * t;
    } else {
        const double a = _acceleration;
        const double elapsed = static_cast<double>(t) * duration_;
        travelled =
            t == 1.0f ? distance : static_cast<float>(_startSpeed * elapsed + 0.5 * a * elapsed * elapsed);
    }

    bool wrapped = false;
    float y;
    if (height > 0.0f) {
        y = _startPosition.y + std::fmod(travelled, height);
        if (y > top) {
            y -= height;
        } else if (y < bottom) {
            y += height;
        }
        // Whole bands folded out of the travel so far. A wrap is a change of it in the scroll's
        // direction: judged from the position actually set, so that rounding can neither hide a
        // wrap at the edge nor report one that did not happen.
        const long folds = std::lround((_startPosition.y + travelled - y) / height);
        wrapped = (distance > 0.0f && folds > _previousFolds) || (distance < 0.0f && folds < _previousFolds);
        _previousFolds = folds;
    } else {
        y = _startPosition.y + travelled;
    }
    target_->setPosition(engine::Vec2(0.0f, y));

    if (_onUpdateCB) {
        // Measured along the scroll's own direction, so a downward scroll is in its last round only
        // for its last band height too.
        const float remaining = distance < 0.0f ? travelled - distance : distance - travelled;
        _onUpdateCB(this, remaining <= height, wrapped);
    }
}
