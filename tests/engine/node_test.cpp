/*
 * Checks the engine's scene nodes through their public calls: child order, path lookup, timers and
 * actions, enter and exit, coordinate conversion, cascading colour and opacity, and reference
 * counting. The tests build small trees and compare what the nodes report. The fixture supplies
 * the running scene and stepFrames moves engine time, so timers and actions advance only while
 * their node hangs below that scene. A raw node pointer stays good while a parent or a retain
 * holds the node; stepping a frame lets go of nodes that have neither.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/actions_interval.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/testing/engine_test.h"

using namespace engine;
using engine::testing::stepFrames;

namespace {

class NodeTest : public engine::testing::EngineTest {};

// The parent's reference keeps the new node alive, so the returned raw pointer is good for as long
// as the parent holds it. Returning the node lets calls nest, the inner one making the parent for
// the outer one.
Node* named(const std::string& name, Node* parent, int z = 0) {
    Node* n = Node::create();
    n->setName(name);
    parent->addChild(n, z);
    return n;
}

std::vector<std::string> namesOf(const std::vector<Node*>& nodes) {
    std::vector<std::string> out;
    for (Node* n : nodes) {
        out.push_back(n->getName());
    }
    return out;
}

TEST_F(NodeTest, ChildrenAreOrderedByZThenArrival) {
    Node* root = Node::create();
    named("a", root, 0);
    named("b", root, -1);
    named("c", root, 0);
    Node* d = named("d", root, 2);
    EXPECT_EQ(namesOf(root->getChildren()), (std::vector<std::string>{"b", "a", "c", "d"}));
    // Reordering to an equal z puts the child after its peers: it arrives again.
    d->setLocalZOrder(0);
    EXPECT_EQ(namesOf(root->getChildren()), (std::vector<std::string>{"b", "a", "c", "d"}));
    // a already has z 0. Setting the same value again is no new arrival, so a must not drop behind
    // c and d.
    root->getChildByName("a")->setLocalZOrder(0);
    EXPECT_EQ(namesOf(root->getChildren()), (std::vector<std::string>{"b", "a", "c", "d"}));
    // This is a real change, from -1 to 0, so b goes behind the three nodes that already share
    // that z.
    root->getChildByName("b")->setLocalZOrder(0);
    EXPECT_EQ(namesOf(root->getChildren()), (std::vector<std::string>{"a", "c", "d", "b"}));
}

TEST_F(NodeTest, NamePathsFindChildrenAtTheirLevels) {
    Node* root = Node::create();
    scene()->addChild(root);
    Node* panel = named("panel", root);
    Node* button = named("button", panel);
    // The three nodes named button get different tags, so a list of tags shows both which ones a
    // path found and in what order.
    button->setTag(1);
    Node* other = named("other", root);
    Node* deepButton = named("button", named("inner", other));
    deepButton->setTag(2);
    Node* sibling = named("button", root);
    sibling->setTag(3);

    struct PathCase {
        const char* path;
        std::vector<int> tags;
    };
    // A plain name matches direct children only, so "button" finds tag 3 alone. A leading "//"
    // searches all levels, depth first in child order, which is why the root's own button comes
    // last in {1, 2, 3}. "*" stands for one level of any name. Inside a path "//" does not search,
    // so "panel//button" finds nothing.
    const std::vector<PathCase> cases = {
        {"button", {3}},
        {"panel/button", {1}},
        {"//button", {1, 2, 3}},
        {"other/*/button", {2}},
        {"//inner/button", {2}},
        {"missing", {}},
        {"panel//button", {}},
    };
    for (const PathCase& c : cases) {
        std::vector<int> tags;
        root->enumerateChildren(c.path, [&](Node* n) {
            tags.push_back(n->getTag());
            return false;
        });
        EXPECT_EQ(tags, c.tags) << c.path;
    }
    std::vector<int> fromChild;
    // ".." climbs to the parent first, so a search can start at one child and reach its sibling.
    panel->enumerateChildren("../other", [&](Node* n) {
        fromChild.push_back(n == other ? 1 : 0);
        return false;
    });
    EXPECT_EQ(fromChild, std::vector<int>{1});

    int visits = 0;
    root->enumerateChildren("//button", [&](Node*) { return ++visits == 1; });
    EXPECT_EQ(visits, 1) << "returning true stops the walk";
}

TEST_F(NodeTest, TimersAndActionsWaitUntilTheNodeRunsAndResumeWhenItEnters) {
    Node* node = Node::create();
    // The node has no parent for the first ten frames and again between removals, so the test
    // needs its own reference to keep it alive. The release at the end balances it.
    node->retain();
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    stepFrames(10);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(node->getPositionX(), 0.0f);

    scene()->addChild(node);
    EXPECT_TRUE(node->isRunning());
    stepFrames(2);  // the move's first step is t = 0, the second 1/60 s in
    EXPECT_EQ(ticks, 2);
    // The move covers 60 units in one second, so one frame of 1/60 s is worth 1 unit.
    EXPECT_NEAR(node->getPositionX(), 1.0f, 1e-3);

    // Removed without cleanup: everything pauses and is kept.
    node->removeFromParentAndCleanup(false);
    EXPECT_FALSE(node->isRunning());
    stepFrames(5);
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(node->isScheduled("tick"));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    Node* newParent = Node::create();
    scene()->addChild(newParent);
    newParent->addChild(node);
    stepFrames(1);
    EXPECT_EQ(ticks, 3);
    // The paused move carries on from where it stood: one more frame takes x from 1 to 2. The five
    // frames spent outside the scene do not count towards it.
    EXPECT_NEAR(node->getPositionX(), 2.0f, 1e-3);

    // Removed with cleanup: gone for good.
    node->removeFromParentAndCleanup(true);
    EXPECT_FALSE(node->isScheduled("tick"));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // Entering the scene again must not bring back what the cleanup dropped, so ticks stays at 3.
    scene()->addChild(node);
    stepFrames(3);
    EXPECT_EQ(ticks, 3);
    node->release();
}

TEST_F(NodeTest, EnterAndExitReachTheWholeSubtree) {
    std::vector<std::string> events;
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOnEnterCallback([&] { events.push_back("enter parent"); });
    child->setOnEnterCallback([&] { events.push_back("enter child"); });
    parent->setOnExitCallback([&] { events.push_back("exit parent"); });
    child->setOnExitCallback([&] { events.push_back("exit child"); });
    scene()->addChild(parent);
    EXPECT_TRUE(child->isRunning());
    parent->removeFromParent();
    EXPECT_FALSE(child->isRunning());
    // Both passes go from parent to child, so a parent's exit callback runs before its child's.
    EXPECT_EQ(events, (std::vector<std::string>{"enter parent", "enter child", "exit parent", "exit child"}));
}

TEST_F(NodeTest, WorldConversionFollowsPositionAnchorScaleAndRotation) {
    Node* parent = Node::create();
    parent->setContentSize(Size(200, 100));
    parent->setAnchorPoint(Vec2(0.5f, 0.5f));
    parent->setPosition(300, 200);
    parent->setScale(2.0f);
    scene()->addChild(parent);
    Node* child = Node::create();
    child->setPosition(10, 20);
    parent->addChild(child);

    // parent's origin (bottom-left) lies at 300 - 200, 200 - 100 once scaled.
    EXPECT_TRUE(parent->convertToWorldSpace(Vec2(0, 0)).fuzzyEquals(Vec2(100, 100), 1e-3));
    // The child's (10, 20) is doubled by the parent's scale to (20, 40) and added to the parent's
    // origin at (100, 100), which gives (120, 140).
    EXPECT_TRUE(child->convertToWorldSpace(Vec2(0, 0)).fuzzyEquals(Vec2(120, 140), 1e-3));
    EXPECT_TRUE(child->convertToNodeSpace(Vec2(120, 140)).fuzzyEquals(Vec2(0, 0), 1e-3));
    EXPECT_TRUE(parent->getBoundingBox() == Rect(100, 100, 400, 200));

    // 90 degrees clockwise about the anchor: the node's +x points down the screen.
    parent->setScale(1.0f);
    parent->setRotation(90.0f);
    // The AR variant measures from the anchor point, not the bottom-left corner. The anchor sits
    // at (300, 200), and 10 along +x turned clockwise becomes 10 down, hence (300, 190).
    Vec2 right = parent->convertToWorldSpaceAR(Vec2(10, 0));
    EXPECT_TRUE(right.fuzzyEquals(Vec2(300, 190), 1e-3));

    // Tilting about the x axis shortens the node on screen.
    parent->setRotation(0.0f);
    parent->setRotationX3D(60.0f);
    // The height of 100 is multiplied by cos 60 = 0.5.
    EXPECT_NEAR(parent->getWorldBoundingBox().size.height, 50.0f, 1e-3);
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhereEnabled) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandChild = Node::create();
    parent->addChild(child);
    child->addChild(grandChild);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);

    // Switching the flag on must pass the existing 128 down at once, without another call to
    // setOpacity.
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getOpacity(), 255) << "own value is unchanged";
    EXPECT_EQ(grandChild->getDisplayedOpacity(), 255) << "the child does not cascade";
    child->setCascadeOpacityEnabled(true);
    child->setOpacity(128);
    // Displayed values multiply: the child shows 128 * 128 / 255, about 64, and hands that on to
    // the grandchild.
    EXPECT_EQ(grandChild->getDisplayedOpacity(), 64);
    // Switching the cascade off again leaves the child with its own 128, no longer dimmed by the
    // parent.
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);

    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(255, 0, 128));
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
    EXPECT_EQ(child->getColor(), Color3B::white());
    parent->addChild(Node::create(), 0, 9);
    EXPECT_EQ(parent->getChildByTag(9)->getDisplayedColor(), Color3B(255, 0, 128)) << "new children too";
}

TEST_F(NodeTest, ChildrenKeepTheirTypeForRunTimeTests) {
    scene()->addChild(Sprite::create(), 0, 10000);
    scene()->addChild(Node::create(), 0, 7);
    EXPECT_NE(scene()->getChildByTag<Sprite*>(10000), nullptr);
    // A node with tag 7 does exist, but it is a plain Node, so the typed lookup must give null and
    // not a wrongly cast pointer.
    EXPECT_EQ(scene()->getChildByTag<Sprite*>(7), nullptr);
}

TEST_F(NodeTest, ObjectsAreFreedWhenTheLastReferenceGoes) {
    // The count is compared with this starting value, so objects that are alive before the test do
    // not matter.
    long before = Ref::liveObjectCount();
    {
        Node* parent = Node::create();
        parent->retain();
        parent->addChild(Node::create());
        stepFrames(1);  // the pool lets go of both
        EXPECT_EQ(Ref::liveObjectCount(), before + 2);
        // The parent holds the last reference to its child, so this one release must free both
        // objects.
        parent->release();
    }
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

}  // namespace
