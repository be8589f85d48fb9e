#pragma once

#include "engine/scene/node.h"

namespace engine {

// Shows its children only where the stencil is (or, inverted, only where it is not). Headless,
// nothing is drawn: the node keeps its stencil, threshold and inversion, and touch hit tests of
// widgets below it ask isWorldPointVisible().
//
// The stencil is held, not a child: it is placed in this node's space by its own position, anchor,
// scale and rotation (whatever parent it may have elsewhere), and a parentless stencil enters and
// exits with this node so that its actions run. Its shape is the union of the boxes of the stencil
// and its visible descendants that have a size. The stencil's own visibility does not matter (a
// hidden layout node can serve). No stencil, or a stencil without any area, clips nothing.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init() override;
    bool init(Node* stencil);
    ~ClippingNode() override;

    Node* getStencil() const { return stencil_; }
    void setStencil(Node* stencil);
    bool hasContent() const { return getChildrenCount() > 0; }

    // Pixels of the stencil with alpha above the threshold count; 1 (the default) takes them all.
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    bool isInverted() const { return inverted_; }
    void setInverted(bool inverted) { inverted_ = inverted; }

    // Whether this node lets its content show at a world point.
    bool isWorldPointVisible(const Vec2& worldPoint) const;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

private:
    bool ownsStencilLifecycle() const { return stencil_ && !stencil_->getParent(); }
    // 1 inside, 0 outside, -1 when the subtree has no area.
    static int stencilHit(Node* node, const AffineTransform& parentToWorld, const Vec2& worldPoint,
                          bool isRoot);

    Node* stencil_ = nullptr;
    float alphaThreshold_ = 1.0f;
    bool inverted_ = false;
};

}  // namespace engine
