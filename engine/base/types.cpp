/*
 * Holds the rectangle union and the affine transform arithmetic. Rectangles are rebuilt from their
 * minimum and maximum edges, so the results stay axis-aligned.
 */
#include "engine/base/types.h"

#include <algorithm>

namespace engine {

Rect Rect::unionWithRect(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX());
    float minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX());
    float maxY = std::max(getMaxY(), r.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

// The inner translation passes through this matrix before tx and ty are added: scale 2 with tx 5,
// around an inner tx of 3, gives 2 * 3 + 5 = 11.
AffineTransform AffineTransform::concat(const AffineTransform& in) const {
    AffineTransform r;
    r.a = a * in.a + c * in.b;
    r.b = b * in.a + d * in.b;
    r.c = a * in.c + c * in.d;
    r.d = b * in.c + d * in.d;
    r.tx = a * in.tx + c * in.ty + tx;
    r.ty = b * in.tx + d * in.ty + ty;
    return r;
}

AffineTransform AffineTransform::inverse() const {
    float det = a * d - b * c;
    // A transform that flattens the plane has no inverse; identity is returned rather than
    // dividing by zero.
    if (det == 0.0f) {
        return identity();
    }
    float inv = 1.0f / det;
    AffineTransform r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

// Rotation can make any corner the extreme one, so all four are mapped and their bounding box is
// returned.
Rect AffineTransform::applyToRect(const Rect& rect) const {
    Vec2 p1 = apply({rect.getMinX(), rect.getMinY()});
    Vec2 p2 = apply({rect.getMaxX(), rect.getMinY()});
    Vec2 p3 = apply({rect.getMinX(), rect.getMaxY()});
    Vec2 p4 = apply({rect.getMaxX(), rect.getMaxY()});
    float minX = std::min({p1.x, p2.x, p3.x, p4.x});
    float maxX = std::max({p1.x, p2.x, p3.x, p4.x});
    float minY = std::min({p1.y, p2.y, p3.y, p4.y});
    float maxY = std::max({p1.y, p2.y, p3.y, p4.y});
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
