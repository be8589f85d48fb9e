/*
 * Holds a stencil node and decides whether a world point shows through it. The stencil is
 * retained, and while it has no parent this node passes its own enter, exit and cleanup calls on
 * to it; a stencil with a parent is left out of that. For a point test, stencilHit walks the
 * stencil's tree with this node's world transform, and isWorldPointVisible combines the result
 * with the inversion flag.
 */
#include "engine/scene/clipping_node.h"

namespace engine {

namespace {

bool insideLocalBox(const AffineTransform& nodeToWorld, const Size& size, const Vec2& worldPoint) {
    // A zero determinant, as from a scale of 0, has no inverse, so the point cannot be brought
    // into local space.
    if (nodeToWorld.a * nodeToWorld.d - nodeToWorld.b * nodeToWorld.c == 0.0f) {
        return false;  // flattened to nothing
    }
    Vec2 local = nodeToWorld.inverse().apply(worldPoint);
    return Rect(0.0f, 0.0f, size.width, size.height).containsPoint(local);
}

}  // namespace

ClippingNode* ClippingNode::create() { return createWith<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) {
    // Autoreleased: the caller must retain the node or add it to a parent to keep it.
    auto* node = new ClippingNode();
    node->init(stencil);
    node->autorelease();
    return node;
}

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* stencil) {
    setStencil(stencil);
    alphaThreshold_ = 1.0f;
    inverted_ = false;
    return true;
}

ClippingNode::~ClippingNode() {
    if (stencil_) {
        if (ownsStencilLifecycle() && stencil_->isRunning()) {
            stencil_->onExitTransitionDidStart();
            stencil_->onExit();
        }
        stencil_->release();
    }
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_) {
        return;
    }
    // Retained before the old stencil is released, because the old one may hold the last reference
    // to the new one.
    if (stencil) {
        stencil->retain();
    }
    if (stencil_) {
        if (ownsStencilLifecycle() && stencil_->isRunning()) {
            stencil_->onExitTransitionDidStart();
            stencil_->onExit();
        }
        stencil_->release();
    }
    stencil_ = stencil;
    // A node already running has had its onEnter, so a new stencil must be entered here.
    // ownsStencilLifecycle also covers a null stencil.
    if (isRunning() && ownsStencilLifecycle() && !stencil_->isRunning()) {
        stencil_->onEnter();
        stencil_->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (ownsStencilLifecycle() && !stencil_->isRunning()) {
        stencil_->onEnter();
    }
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (ownsStencilLifecycle()) {
        stencil_->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onExitTransitionDidStart() {
    // On the way out the stencil goes before the node, the reverse of entering.
    if (ownsStencilLifecycle()) {
        stencil_->onExitTransitionDidStart();
    }
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (ownsStencilLifecycle() && stencil_->isRunning()) {
        stencil_->onExit();
    }
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (ownsStencilLifecycle()) {
        stencil_->cleanup();
    }
    Node::cleanup();
}

int ClippingNode::stencilHit(Node* node, const AffineTransform& parentToWorld, const Vec2& worldPoint,
                             bool isRoot) {
    if (!isRoot && !node->isVisible()) {
        return -1;
    }
    AffineTransform toWorld = parentToWorld.concat(node->getNodeToParentTransform());
    int result = -1;
    const Size& size = node->getContentSize();
    if (size.width > 0.0f && size.height > 0.0f) {
        if (insideLocalBox(toWorld, size, worldPoint)) {
            return 1;
        }
        // Missed this box, but children may reach outside it, so the search goes on.
        result = 0;
    }
    for (Node* child : node->getChildren()) {
        int hit = stencilHit(child, toWorld, worldPoint, false);
        if (hit == 1) {
            return 1;
        }
        if (hit == 0) {
            result = 0;
        }
    }
    return result;
}

bool ClippingNode::isWorldPointVisible(const Vec2& worldPoint) const {
    if (!stencil_) {
        return true;
    }
    // A hit of 1 shows the content, or hides it when inverted; 0 does the opposite. A result of -1
    // shows it in both cases.
    int hit = stencilHit(stencil_, getNodeToWorldTransform(), worldPoint, true);
    if (hit < 0) {
        return true;
    }
    return (hit == 1) != inverted_;
}

}  // namespace engine
