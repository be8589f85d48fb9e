/*
 * Moves a touch to a new point; the first call sets all three locations, giving zero delta.
 */
#include "engine/events/event.h"

namespace engine {

void Touch::setTouchInfo(int id, const Vec2& location) {
    id_ = id;
    if (!started_) {
        started_ = true;
        startLocation_ = location;
        previousLocation_ = location;
    } else {
        previousLocation_ = location_;
    }
    location_ = location;
}

}  // namespace engine
