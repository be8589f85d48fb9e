/*
 * Checks which listeners the event dispatcher calls, in what order, and what happens when
 * listeners or nodes change while an event is on its way. The fixture's helpers build nodes whose
 * listeners append a string for each phase to one shared list. A test sends touches, keys or
 * custom events, then takes the list and compares it with the expected calls. Taking it also
 * empties it, so a comparison covers what happened since the previous one. Some tests let a frame
 * pass first, because listeners and nodes stay alive in the autorelease pool until then.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/events/event.h"
#include "engine/events/event_dispatcher.h"
#include "engine/events/event_listener.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/testing/engine_test.h"

using namespace engine;
using Code = EventTouch::EventCode;
using Calls = std::vector<std::string>;

namespace {

class EventDispatcherTest : public engine::testing::EngineTest {
protected:
    static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    // Records every phase as "<name>.<phase>"; claims the touch when `claim` says so.
    EventListenerTouchOneByOne* touchListener(const std::string& name, bool claim = false,
                                              bool swallow = false) {
        // The callbacks capture the name by value because they run long after this call has
        // returned. They also hold the fixture pointer, so they must not be called once the
        // fixture is gone.
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        listener->onTouchBegan = [this, name, claim](Touch*, Event*) {
            calls_.push_back(name + ".began");
            // This result decides whether the listener goes on to hear the touch's later phases.
            return claim;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { calls_.push_back(name + ".moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { calls_.push_back(name + ".ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { calls_.push_back(name + ".cancelled"); };
        return listener;
    }

    // A node under `parent` (none: detached) with a recording touch listener named like the node.
    Node* listeningNode(const std::string& name, Node* parent, int z = 0, bool claim = false,
                        EventListenerTouchOneByOne** listener = nullptr) {
        Node* node = Node::create();
        node->setName(name);
        if (parent) {
            parent->addChild(node, z);
        }
        // Swallowing stays off for listeners made here; a test that needs it sets it on the
        // listener it gets back.
        EventListenerTouchOneByOne* made = touchListener(name, claim);
        dispatcher()->addEventListenerWithSceneGraphPriority(made, node);
        if (listener) {
            *listener = made;
        }
        return node;
    }

    // The listeners in these tests do not look at where the touch lands, so most calls can leave
    // the point at its default.
    static void touch(Code code, int id = 0, const Vec2& point = Vec2()) {
        dispatcher()->dispatchTouch(code, id, point);
    }

    // Swapping with an empty list hands over the calls and clears the record in one step.
    Calls take() {
        Calls out;
        out.swap(calls_);
        return out;
    }

    Calls calls_;
};

// The order is the reverse of drawing. Children with z of 0 or more come before their parent and
// those below 0 after it, so a's branch reads a2, a2x, a, a1. Among siblings the higher z goes
// first, and on a tie the one added later, which puts b ahead of a. Two listeners on one node keep
// the order in which they were registered.
TEST_F(EventDispatcherTest, SceneGraphListenersAreAskedFrontMostFirst) {
    Node* a = listeningNode("a", scene(), 0);
    listeningNode("a1", a, -1);
    Node* a2 = listeningNode("a2", a, 0);
    listeningNode("a2x", a2, -1);
    Node* b = listeningNode("b", scene(), 0);
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("b-second"), b);
    Node* c = listeningNode("c", scene(), -5);
    listeningNode("d", scene(), 2);

    touch(Code::BEGAN);
    EXPECT_EQ(take(), (Calls{"d.began", "b.began", "b-second.began", "a2.began", "a2x.began", "a.began",
                             "a1.began", "c.began"}));

    // The tree changes without telling the dispatcher; the next touch sees the new order.
    c->setLocalZOrder(10);
    // The roots now stand at c 10, a 3, d 2 and b 0; a's whole branch moves with it.
    a->setLocalZOrder(3);
    touch(Code::BEGAN);
    EXPECT_EQ(take(), (Calls{"c.began", "a2.began", "a2x.began", "a.began", "a1.began", "d.began", "b.began",
                             "b-second.began"}));
}

// Negative priorities run before the scene graph and positive ones after it, from low to high. The
// two listeners at -1 show that a tie keeps registration order, even with others registered in
// between.
TEST_F(EventDispatcherTest, FixedPrioritiesGoAroundTheSceneGraph) {
    dispatcher()->addEventListenerWithFixedPriority(touchListener("p3"), 3);
    dispatcher()->addEventListenerWithFixedPriority(touchListener("m1"), -1);
    listeningNode("node", scene());
    dispatcher()->addEventListenerWithFixedPriority(touchListener("p1"), 1);
    dispatcher()->addEventListenerWithFixedPriority(touchListener("m5"), -5);
    dispatcher()->addEventListenerWithFixedPriority(touchListener("m1-later"), -1);
    {
        LogCapture quiet;  // priority 0 belongs to the scene graph: refused
        dispatcher()->addEventListenerWithFixedPriority(touchListener("zero"), 0);
    }

    touch(Code::BEGAN);
    EXPECT_EQ(take(),
              (Calls{"m5.began", "m1.began", "m1-later.began", "node.began", "p1.began", "p3.began"}));
}

TEST_F(EventDispatcherTest, SwallowingClaimerHidesTheTouchFromLaterListeners) {
    struct Case {
        const char* label;
        bool frontClaims;
        bool frontSwallows;
        Calls expected;
    };
    // Swallowing needs both flags: a listener that declines the touch lets it pass even with
    // swallowing set.
    const Case cases[] = {
        {"claims", true, false, {"front.began", "back.began", "front.ended", "back.ended"}},
        {"claims and swallows", true, true, {"front.began", "front.ended"}},
        {"declines, swallow set", false, true, {"front.began", "back.began", "back.ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The back node claims whatever reaches it, so a missing back.began can only come from the
        // front listener.
        Node* back = listeningNode("back", scene(), 0, true);
        Node* front = Node::create();
        scene()->addChild(front, 1);
        dispatcher()->addEventListenerWithSceneGraphPriority(
            touchListener("front", c.frontClaims, c.frontSwallows), front);
        touch(Code::BEGAN);
        touch(Code::ENDED);
        EXPECT_EQ(take(), c.expected);
        // Taking both nodes out removes their listeners from play, so the next case is not
        // answered by leftovers.
        back->removeFromParent();
        front->removeFromParent();
    }
}

TEST_F(EventDispatcherTest, OnlyClaimersFollowATouchUntilItEnds) {
    listeningNode("back", scene(), 0, true);
    listeningNode("middle", scene(), 1, false);
    listeningNode("front", scene(), 2, true);

    touch(Code::BEGAN);
    touch(Code::MOVED);
    touch(Code::ENDED);
    EXPECT_EQ(take(), (Calls{"front.began", "middle.began", "back.began", "front.moved", "back.moved",
                             "front.ended", "back.ended"}));
    // The touch is forgotten once its end has been delivered, which is why the stray move and
    // cancel below reach nobody.
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);

    touch(Code::MOVED);
    touch(Code::CANCELLED);
    EXPECT_TRUE(take().empty());

    touch(Code::BEGAN);
    touch(Code::CANCELLED);
    EXPECT_EQ(take(),
              (Calls{"front.began", "middle.began", "back.began", "front.cancelled", "back.cancelled"}));
}

// Two fingers are down at once. Listener one claims id 1 and declines id 2, while two claims both,
// so claims have to be kept per touch and not per listener.
TEST_F(EventDispatcherTest, TouchIdsAreFollowedSeparately) {
    struct Seen {
        int id;
        Vec2 start, previous, location, delta;
    };
    std::vector<Seen> moves;
    auto* one = EventListenerTouchOneByOne::create();
    one->onTouchBegan = [this](Touch* t, Event*) {
        calls_.push_back("one.began");
        return t->getId() == 1;
    };
    // Moves are copied out as values here because the Touch changes with the next event; they do
    // not appear in the shared call list.
    one->onTouchMoved = [&moves](Touch* t, Event*) {
        moves.push_back(
            {t->getId(), t->getStartLocation(), t->getPreviousLocation(), t->getLocation(), t->getDelta()});
    };
    one->onTouchCancelled = [this](Touch*, Event*) { calls_.push_back("one.cancelled"); };
    dispatcher()->addEventListenerWithFixedPriority(one, -1);
    Node* two = Node::create();
    scene()->addChild(two);
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("two", true), two);

    touch(Code::BEGAN, 1, Vec2(10, 10));  // one claims id 1, two claims it too
    touch(Code::BEGAN, 2, Vec2(100, 100));
    touch(Code::MOVED, 1, Vec2(15, 20));
    touch(Code::MOVED, 1, Vec2(18, 20));
    touch(Code::ENDED, 2, Vec2(100, 100));
    // A fatal check, since the lines below index both entries.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].start, Vec2(10, 10));
    EXPECT_EQ(moves[0].previous, Vec2(10, 10));
    EXPECT_EQ(moves[0].location, Vec2(15, 20));
    EXPECT_EQ(moves[1].start, Vec2(10, 10));
    EXPECT_EQ(moves[1].previous, Vec2(15, 20));
    // From (15, 20) to (18, 20): the delta is measured from the previous point, not from the start
    // at (10, 10).
    EXPECT_EQ(moves[1].delta, Vec2(3, 0));
    EXPECT_EQ(take(), (Calls{"one.began", "two.began", "one.began", "two.began", "two.moved", "two.moved",
                             "two.ended"}));
    // Id 2 has ended and id 1 is still down, which sets up the reuse of id 1 below.
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 1u);

    // A new touch under an id that never ended: the old one is cancelled first.
    touch(Code::BEGAN, 1, Vec2(50, 50));
    EXPECT_EQ(take(), (Calls{"one.cancelled", "two.cancelled", "one.began", "two.began"}));
}

TEST_F(EventDispatcherTest, ListenersOfNodesOutsideTheRunningSceneAreSkipped) {
    // No parent holds this node, so the RefPtr keeps it alive here and across the removals further
    // down.
    RefPtr<Node> node = listeningNode("node", nullptr);
    Scene* other = Scene::create();
    // This node does have a scene, but one that is not running, which counts the same as having
    // none.
    listeningNode("elsewhere", other);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](EventKeyboard::KeyCode, Event*) { calls_.push_back("key"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(keys, node.get());

    touch(Code::BEGAN);
    engine::testing::pressBackKey();
    EXPECT_TRUE(take().empty());
    // Skipped listeners stay registered: two for touches and one for keys.
    EXPECT_EQ(dispatcher()->getListenerCount(), 3u);

    scene()->addChild(node.get());
    touch(Code::BEGAN);
    engine::testing::pressBackKey();
    EXPECT_EQ(take(), (Calls{"node.began", "key"}));

    // Without cleanup the listeners survive the removal, so adding the node again is enough to
    // make them heard.
    node->removeFromParentAndCleanup(false);
    touch(Code::BEGAN);
    EXPECT_TRUE(take().empty());
    scene()->addChild(node.get());
    touch(Code::BEGAN);
    EXPECT_EQ(take(), (Calls{"node.began"}));

    // A claimer whose node leaves the scene mid-touch hears nothing more of it.
    Node* claimer = listeningNode("claimer", scene(), 1, true);
    touch(Code::BEGAN);
    claimer->removeFromParentAndCleanup(false);
    touch(Code::MOVED);
    touch(Code::ENDED);
    // The claimer does not swallow, so node is asked too; it declines, and with the claimer out of
    // the scene no one is left for the move and the end.
    EXPECT_EQ(take(), (Calls{"claimer.began", "node.began"}));
}

// Front is asked first, so it can remove others before their turn. It takes middle away during
// began, so middle is not asked although it was registered when the touch started. It then removes
// back during moved, so back hears began and nothing after it.
TEST_F(EventDispatcherTest, RemovalDuringADispatchTakesEffectAtOnce) {
    EventListenerTouchOneByOne* back = nullptr;
    listeningNode("back", scene(), 0, true, &back);
    Node* middle = listeningNode("middle", scene(), 1, true);
    EventListenerTouchOneByOne* front = nullptr;
    listeningNode("front", scene(), 2, true, &front);
    front->onTouchBegan = [this, middle](Touch*, Event*) {
        calls_.push_back("front.began");
        middle->removeFromParent();  // the node goes, and its listener with it
        return true;
    };
    // This replaces the recording callback, so it has to log its own call.
    front->onTouchMoved = [this, &back](Touch*, Event*) {
        calls_.push_back("front.moved");
        dispatcher()->removeEventListener(back);
    };
    engine::testing::stepFrames(1);  // the pool lets go: removing a node from the tree destroys it

    touch(Code::BEGAN);
    touch(Code::MOVED);
    touch(Code::ENDED);
    EXPECT_EQ(take(), (Calls{"front.began", "back.began", "front.moved", "front.ended"}));
    // Front's listener is the one left; the other two went with the node and by the direct
    // removal.
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
}

// A popup closing itself on the touch that hits it must not let that touch through to the screen behind.
TEST_F(EventDispatcherTest, SwallowerRemovingItselfStillSwallowsButGetsNothingMore) {
    EventListenerTouchOneByOne* front = nullptr;
    listeningNode("front", scene(), 1, true, &front);
    listeningNode("back", scene(), 0, true);
    front->onTouchBegan = [this, front](Touch*, Event*) {
        calls_.push_back("front.began");
        // The listener is removed from inside its own callback, yet the claim returned next still
        // has to count, or the touch would go on to back.
        dispatcher()->removeEventListener(front);
        return true;
    };
    front->setSwallowTouches(true);
    touch(Code::BEGAN);
    touch(Code::ENDED);
    EXPECT_EQ(take(), (Calls{"front.began"}));
    // Front is gone and back was not asked, so the touch has no claimer left to follow it.
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
}

TEST_F(EventDispatcherTest, ListenersAddedDuringADispatchHearTheNextEvent) {
    EventListenerTouchOneByOne* front = nullptr;
    listeningNode("front", scene(), 1, false, &front);
    // Limits the additions to the first touch; the second one then shows the late listener without
    // another ping.
    bool added = false;
    front->onTouchBegan = [this, &added](Touch*, Event*) {
        calls_.push_back("front.began");
        if (!added) {
            added = true;
            listeningNode("late", scene(), 0);
            dispatcher()->addCustomEventListener("ping", [this](EventCustom*) { calls_.push_back("ping"); });
            // An event sent from inside a callback is already the next one.
            dispatcher()->dispatchCustomEvent("ping");
        }
        return false;
    };
    touch(Code::BEGAN);
    // The late listener is missing because the touch was already being delivered when it was
    // added, while ping is a separate event and arrives in the middle of that touch.
    EXPECT_EQ(take(), (Calls{"front.began", "ping"}));
    touch(Code::BEGAN);
    EXPECT_EQ(take(), (Calls{"front.began", "late.began"}));
}

TEST_F(EventDispatcherTest, BackKeyReleaseReachesKeyboardListenersInOrder) {
    using Key = EventKeyboard::KeyCode;
    // Makes a listener that logs press and release and notes whether the key matched KEY_ESCAPE.
    // Back key events are expected to match it, as they match KEY_BACK in the check below.
    auto record = [this](const std::string& name) {
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyPressed = [this, name](Key key, Event*) {
            calls_.push_back(name + (key == Key::KEY_ESCAPE ? ".pressed-escape" : ".pressed-other"));
        };
        listener->onKeyReleased = [this, name](Key key, Event*) {
            calls_.push_back(name + (key == Key::KEY_ESCAPE ? ".released-escape" : ".released-other"));
        };
        return listener;
    };
    Layer* back = Layer::create();
    Layer* front = Layer::create();
    scene()->addChild(back, 0);
    scene()->addChild(front, 1);
    dispatcher()->addEventListenerWithSceneGraphPriority(record("back"), back);
    dispatcher()->addEventListenerWithFixedPriority(record("after"), 1);
    // With no press handler set, this listener is passed over for the press: the expected list
    // starts with back, although front stands before it.
    auto* releaseOnly = EventListenerKeyboard::create();
    releaseOnly->onKeyReleased = [this](Key, Event* event) {
        calls_.push_back("front.released");
        EXPECT_EQ(static_cast<EventKeyboard*>(event)->getKeyCode(), Key::KEY_BACK);
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(releaseOnly, front);

    engine::testing::pressBackKey();
    EXPECT_EQ(take(), (Calls{"back.pressed-escape", "after.pressed-escape", "front.released",
                             "back.released-escape", "after.released-escape"}));

    releaseOnly->onKeyReleased = [this](Key, Event* event) {
        calls_.push_back("front.released");
        // Stopping here ends delivery for back, the next node, and also for the fixed-priority
        // listener that follows the scene graph.
        event->stopPropagation();
    };
    // Sends the release alone, so no press entries appear in the list.
    dispatcher()->dispatchKey(Key::KEY_BACK, false);
    EXPECT_EQ(take(), (Calls{"front.released"}));
}

TEST_F(EventDispatcherTest, CustomEventsGoByNameInPriorityThenRegistrationOrder) {
    int coins = 7;
    // Builds a handler that logs its own name and checks that the sender's pointer arrives
    // unchanged, along with the event's name.
    auto record = [this, &coins](const std::string& name) {
        return [this, name, &coins](EventCustom* event) {
            calls_.push_back(name);
            EXPECT_EQ(event->getUserData(), &coins);
            EXPECT_EQ(event->getEventName(), "coins");
        };
    };
    dispatcher()->addCustomEventListener("coins", record("first"));
    auto* early = EventListenerCustom::create("coins", record("early"));
    // Registered second but called first, because -2 comes ahead of the priority
    // addCustomEventListener uses.
    dispatcher()->addEventListenerWithFixedPriority(early, -2);
    dispatcher()->addCustomEventListener("coins", record("second"));
    dispatcher()->addCustomEventListener("gems", [this](EventCustom*) { calls_.push_back("gems"); });

    dispatcher()->dispatchCustomEvent("coins", &coins);
    EXPECT_EQ(take(), (Calls{"early", "first", "second"}));

    // Removal goes by event name, so it also takes early, which was added with an explicit
    // priority, and leaves gems alone.
    dispatcher()->removeCustomEventListeners("coins");
    dispatcher()->dispatchCustomEvent("coins", &coins);
    dispatcher()->dispatchCustomEvent("gems");
    // A name without listeners is allowed and does nothing.
    dispatcher()->dispatchCustomEvent("nobody");
    EXPECT_EQ(take(), (Calls{"gems"}));
    EXPECT_FALSE(early->isRegistered());
}

TEST_F(EventDispatcherTest, RemovingListenersForATargetReachesDescendantsOnlyWhenRecursive) {
    Node* parent = listeningNode("parent", scene(), 0);
    Node* child = listeningNode("child", parent, 0);
    listeningNode("grandchild", child, 0);
    listeningNode("sibling", scene(), -1);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](EventKeyboard::KeyCode, Event*) { calls_.push_back("parent.key"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(keys, parent);

    // Takes both of the parent's listeners, touch and key, and leaves those of its descendants.
    dispatcher()->removeEventListenersForTarget(parent);
    touch(Code::BEGAN);
    engine::testing::pressBackKey();
    EXPECT_EQ(take(), (Calls{"grandchild.began", "child.began", "sibling.began"}));

    // The parent itself has no listeners left by now, but the recursive form still walks down to
    // child and grandchild.
    dispatcher()->removeEventListenersForTarget(parent, true);
    touch(Code::BEGAN);
    EXPECT_EQ(take(), (Calls{"sibling.began"}));
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
}

// Releasing one listener can destroy a node that owns another listener of the same removal.
TEST_F(EventDispatcherTest, RemovalSurvivesListenersOwningOtherListenersNodes) {
    RefPtr<Node> popup = listeningNode("popup", nullptr);
    auto* owner = touchListener("owner");
    // Capturing the RefPtr by value makes the listener a co-owner of the popup for as long as this
    // callback exists.
    owner->onTouchEnded = [popup](Touch*, Event*) { popup->setVisible(false); };
    dispatcher()->addEventListenerWithFixedPriority(owner, -1);
    // Gives up the test's own reference; the pool's goes with the next frame.
    popup.reset();
    engine::testing::stepFrames(1);  // the owner's callback now holds the popup's only reference

    // Both listeners fall under this one removal. Destroying owner frees its callback, which
    // destroys the popup, and the popup's own listener is part of the same batch, so the batch
    // must cope with entries vanishing while it is worked through.
    dispatcher()->removeEventListenersForType(EventListener::Type::TOUCH_ONE_BY_ONE);
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
}

TEST_F(EventDispatcherTest, DisabledDispatcherOrListenerDeliversNothing) {
    EventListenerTouchOneByOne* listener = nullptr;
    listeningNode("node", scene(), 0, true, &listener);

    touch(Code::BEGAN);
    dispatcher()->setEnabled(false);
    // The end is not delivered, but it still closes the touch; otherwise the move sent after
    // enabling would reach the listener.
    touch(Code::ENDED);
    touch(Code::BEGAN);
    dispatcher()->setEnabled(true);
    // The touch that ended while disabled is forgotten, and the one begun then was never seen.
    touch(Code::MOVED);
    touch(Code::ENDED);
    EXPECT_EQ(take(), (Calls{"node.began"}));
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);

    // The same switch on a single listener: the dispatcher is enabled again at this point, so the
    // silence comes from the listener's own flag.
    listener->setEnabled(false);
    touch(Code::BEGAN);
    EXPECT_TRUE(take().empty());
}

}  // namespace
