#include <gtest/gtest.h>

#include "engine/actions/actions_interval.h"
#include "engine/scene/clipping_node.h"
#include "engine/scene/sprite.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/button.h"

using namespace engine;
using namespace engine::testing;

namespace {

class ClippingTest : public EngineTest {};

// A stencil of a given box: a plain node with a size stands in for a sprite.
Node* stencilBox(const Rect& box) {
    Node* stencil = Node::create();
    stencil->setContentSize(box.size);
    stencil->setPosition(box.origin);
    return stencil;
}

TEST_F(ClippingTest, RecordsStencilThresholdAndInversion) {
    Node* stencil = stencilBox(Rect(0, 0, 10, 10));
    ClippingNode* clip = ClippingNode::create(stencil);
    EXPECT_EQ(clip->getStencil(), stencil);
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 1.0f);
    EXPECT_FALSE(clip->isInverted());
    clip->setAlphaThreshold(0.05f);
    clip->setInverted(true);
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.05f);
    EXPECT_TRUE(clip->isInverted());
    EXPECT_FALSE(clip->hasContent());
    clip->setStencil(nullptr);
    EXPECT_EQ(clip->getStencil(), nullptr);
}

TEST_F(ClippingTest, TouchesOnlyReachContentWhereTheStencilShows) {
    ClippingNode* clip = ClippingNode::create(stencilBox(Rect(0, 0, 100, 100)));
    clip->setPosition(Vec2(400, 400));
    scene()->addChild(clip);
    ui::Button* button = ui::Button::create();
    button->setContentSize(Size(200, 100));
    button->setPosition(Vec2(100, 50));  // spans 400..600 in x, half of it outside the stencil
    clip->addChild(button);
    int clicks = 0;
    button->addClickEventListener([&](Ref*) { ++clicks; });

    tapAt(Vec2(450, 450));
    tapAt(Vec2(550, 450));
    EXPECT_EQ(clicks, 1);

    clip->setInverted(true);
    tapAt(Vec2(450, 450));
    tapAt(Vec2(550, 450));
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(clip->isWorldPointVisible(Vec2(550, 450)));

    // The stencil moves with the clipping node, not with any parent of its own.
    clip->setInverted(false);
    clip->setPosition(Vec2(500, 400));
    EXPECT_TRUE(clip->isWorldPointVisible(Vec2(550, 450)));
    EXPECT_FALSE(clip->isWorldPointVisible(Vec2(450, 450)));
}

TEST_F(ClippingTest, StencilShapeIsItsSizedVisibleParts) {
    Node* stencil = Node::create();  // no size of its own
    Node* left = stencilBox(Rect(0, 0, 10, 10));
    Node* right = stencilBox(Rect(50, 0, 10, 10));
    stencil->addChild(left);
    stencil->addChild(right);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setPosition(Vec2(100, 100));

    EXPECT_TRUE(clip->isWorldPointVisible(Vec2(105, 105)));
    EXPECT_TRUE(clip->isWorldPointVisible(Vec2(155, 105)));
    EXPECT_FALSE(clip->isWorldPointVisible(Vec2(130, 105)));
    right->setVisible(false);
    EXPECT_FALSE(clip->isWorldPointVisible(Vec2(155, 105)));
    stencil->setVisible(false);  // the stencil's own flag does not matter
    EXPECT_TRUE(clip->isWorldPointVisible(Vec2(105, 105)));

    // Nothing with an area, or no stencil at all: nothing is clipped.
    left->setVisible(false);
    EXPECT_TRUE(clip->isWorldPointVisible(Vec2(130, 105)));
    clip->setStencil(nullptr);
    EXPECT_TRUE(clip->isWorldPointVisible(Vec2(0, 0)));
}

TEST_F(ClippingTest, ParentlessStencilRunsWithTheClippingNode) {
    RefPtr<Node> stencil(stencilBox(Rect(0, 0, 10, 10)));  // looked at after it is replaced
    ClippingNode* clip = ClippingNode::create(stencil.get());
    stencil->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    EXPECT_FALSE(stencil->isRunning());

    scene()->addChild(clip);
    EXPECT_TRUE(stencil->isRunning());
    advanceSeconds(1.5f);
    EXPECT_TRUE(stencil->getPosition().fuzzyEquals(Vec2(60, 0), 0.01f));

    Node* next = stencilBox(Rect(0, 0, 5, 5));
    clip->setStencil(next);
    EXPECT_FALSE(stencil->isRunning());
    EXPECT_TRUE(next->isRunning());
    clip->removeFromParent();
    EXPECT_FALSE(next->isRunning());
}

}  // namespace
