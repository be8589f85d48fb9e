#include "engine/ui/scroll_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/testing/engine_test.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/list_view.h"
#include "engine/ui/page_view.h"

using namespace engine;
using namespace engine::testing;
using ui::Button;
using ui::Layout;
using ui::ListView;
using ui::PageView;
using ui::ScrollView;
using ui::Widget;
using ScrollEvent = ui::ScrollView::EventType;
using TouchType = ui::Widget::TouchEventType;

namespace {

constexpr float kEps = 0.01f;

// A touch that moves in equal steps, one frame apart, and is released where it stopped.
void drag(const Vec2& from, const Vec2& to, int steps = 4) {
    touchBegin(from);
    for (int i = 1; i <= steps; ++i) {
        touchMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        stepFrames(1);
    }
    touchEnd(to);
}

int countOf(const std::vector<ScrollEvent>& events, ScrollEvent type) {
    return static_cast<int>(std::count(events.begin(), events.end(), type));
}

Widget* box(const Size& size, const Vec2& anchor = Vec2::zero()) {
    Widget* widget = Widget::create();
    widget->setAnchorPoint(anchor);
    widget->setContentSize(size);
    return widget;
}

// A vertical view of 300 x 400 at (100, 200) in the world over content 1000 high.
class ScrollViewTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        view_ = ScrollView::create();
        view_->setContentSize(Size(300, 400));
        view_->setPosition(Vec2(100, 200));
        view_->setInnerContainerSize(Size(300, 1000));
        view_->addEventListener([this](Ref*, ScrollEvent type) { events_.push_back(type); });
        scene()->addChild(view_);
    }

    float innerY() const { return view_->getInnerContainerPosition().y; }
    // A point of the view's box in the world.
    Vec2 at(float x, float y) const { return view_->convertToWorldSpace(Vec2(x, y)); }

    ScrollView* view_ = nullptr;
    std::vector<ScrollEvent> events_;
};

TEST_F(ScrollViewTest, StartsAtTheTopAndTheInnerContainerNeverShrinksBelowTheView) {
    EXPECT_EQ(view_->getInnerContainerPosition(), Vec2(0, -600));
    view_->setInnerContainerSize(Size(100, 100));
    EXPECT_EQ(view_->getInnerContainerSize(), Size(300, 400));
    EXPECT_EQ(view_->getInnerContainerPosition(), Vec2(0, 0));

    // Growing keeps the content's distance from the top of the view.
    view_->setInnerContainerSize(Size(300, 1000));
    view_->jumpToPercentVertical(50);
    ASSERT_NEAR(innerY(), -300, kEps);
    view_->setInnerContainerSize(Size(300, 1200));
    EXPECT_NEAR(innerY(), -500, kEps);

    // Children go to the inner container and are found through the view.
    Widget* child = box(Size(10, 10));
    child->setName("row");
    view_->addChild(child);
    EXPECT_EQ(child->getParent(), view_->getInnerContainer());
    EXPECT_EQ(view_->getChildByName("row"), child);
    EXPECT_EQ(view_->getChildrenCount(), 1u);
    view_->removeAllChildren();
    EXPECT_EQ(view_->getChildrenCount(), 0u);
    EXPECT_EQ(view_->getInnerContainer()->getParent(), view_);
}

TEST_F(ScrollViewTest, DragMovesTheContentAndBouncesBackInsideItsBounds) {
    view_->setBounceEnabled(true);
    view_->setInertiaScrollEnabled(false);

    // Up by 200: the content follows the finger exactly.
    drag(at(150, 100), at(150, 300));
    EXPECT_NEAR(innerY(), -400, kEps);
    EXPECT_FALSE(view_->isScrolling());

    // Down by 300: 200 to the top edge, then the 100 beyond it count half.
    events_.clear();
    touchBegin(at(150, 350));
    for (int y = 300; y >= 50; y -= 50) {
        touchMove(at(150, static_cast<float>(y)));
        stepFrames(1);
    }
    EXPECT_NEAR(innerY(), -650, kEps);
    EXPECT_EQ(countOf(events_, ScrollEvent::SCROLL_TO_TOP), 1);
    touchEnd(at(150, 50));
    EXPECT_EQ(countOf(events_, ScrollEvent::BOUNCE_TOP), 1);

    // The bounce takes frames and ends on the edge.
    stepFrames(1);
    EXPECT_LT(innerY(), -600);
    EXPECT_TRUE(view_->isAutoScrolling());
    advanceSeconds(view_->getBounceTime());
    EXPECT_NEAR(innerY(), -600, kEps);
    EXPECT_FALSE(view_->isScrolling());
    EXPECT_EQ(countOf(events_, ScrollEvent::AUTOSCROLL_ENDED), 1);
    EXPECT_EQ(countOf(events_, ScrollEvent::SCROLL_TO_TOP), 1);
}

TEST_F(ScrollViewTest, WithoutBounceTheDragStopsAtTheEdge) {
    view_->setInertiaScrollEnabled(false);
    drag(at(150, 300), at(150, 50));
    EXPECT_NEAR(innerY(), -600, kEps);
    drag(at(150, 50), at(150, 390));
    drag(at(150, 50), at(150, 390));
    EXPECT_NEAR(innerY(), 0, kEps);
    EXPECT_EQ(countOf(events_, ScrollEvent::SCROLL_TO_BOTTOM), 1);
    EXPECT_EQ(countOf(events_, ScrollEvent::BOUNCE_BOTTOM), 0);
}

TEST_F(ScrollViewTest, InertiaCarriesAFlickOnOverFramesUntilTheEdge) {
    // 200 up in four frames: 2400 a second at release, enough to glide to the bottom.
    drag(at(150, 50), at(150, 250));
    float released = innerY();
    EXPECT_NEAR(released, -400, kEps);
    stepFrames(1);
    float afterOneFrame = innerY();
    EXPECT_GT(afterOneFrame, released);
    EXPECT_LT(afterOneFrame, 0);
    advanceSeconds(3.0f);
    EXPECT_NEAR(innerY(), 0, kEps);
    EXPECT_FALSE(view_->isScrolling());
    EXPECT_EQ(countOf(events_, ScrollEvent::SCROLL_TO_BOTTOM), 1);
    EXPECT_EQ(countOf(events_, ScrollEvent::AUTOSCROLL_ENDED), 1);

    // A finger that rests before letting go leaves nothing to carry on.
    touchBegin(at(150, 300));
    touchMove(at(150, 200));
    stepFrames(12);
    touchEnd(at(150, 200));
    float rested = innerY();
    stepFrames(10);
    EXPECT_EQ(innerY(), rested);
}

TEST_F(ScrollViewTest, TapOnAButtonInsideClicksAndADragFromItScrollsInstead) {
    view_->setInertiaScrollEnabled(false);
    Button* button = Button::create();
    button->setContentSize(Size(100, 60));
    button->setPosition(Vec2(150, 930));  // near the top of the content: in view
    view_->addChild(button);
    std::vector<TouchType> touches;
    int clicks = 0;
    button->addTouchEventListener([&](Ref*, TouchType type) { touches.push_back(type); });
    button->addClickEventListener([&](Ref*) { ++clicks; });

    tapNode(button);
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(innerY(), -600, kEps);

    // Within the threshold the touch is still the button's.
    Vec2 start = worldCenterOf(button);
    touchBegin(start);
    touchMove(start + Vec2(0, view_->getDragThreshold() - 2));
    EXPECT_TRUE(button->isHighlighted());
    touchEnd(start);
    EXPECT_EQ(clicks, 2);
    EXPECT_NEAR(innerY(), -600, kEps);

    // Past it the view scrolls, the button loses its highlight for good and its release cancels.
    touches.clear();
    touchBegin(start);
    touchMove(start + Vec2(0, 40));
    EXPECT_FALSE(button->isHighlighted());
    touchMove(start);  // back over the button
    EXPECT_FALSE(button->isHighlighted());
    touchMove(start + Vec2(0, 80));
    touchEnd(start + Vec2(0, 80));
    EXPECT_EQ(clicks, 2);
    ASSERT_FALSE(touches.empty());
    EXPECT_EQ(touches.front(), TouchType::BEGAN);
    EXPECT_EQ(touches.back(), TouchType::CANCELED);
    EXPECT_NEAR(innerY(), -520, kEps);

    // A release that itself goes past the threshold, still on the button, is a drag too.
    view_->jumpToTop();
    touches.clear();
    touchBegin(start);
    touchEnd(start + Vec2(0, 20));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(touches.back(), TouchType::CANCELED);
    EXPECT_NEAR(innerY(), -580, kEps);

    // A view that takes no touches leaves its children their taps and does not scroll.
    view_->jumpToTop();
    view_->setTouchEnabled(false);
    drag(worldCenterOf(button), worldCenterOf(button) + Vec2(0, 60));
    EXPECT_NEAR(innerY(), -600, kEps);
    EXPECT_EQ(clicks, 2);  // released off the button
    tapNode(button);
    EXPECT_EQ(clicks, 3);
}

TEST_F(ScrollViewTest, JumpsAndScrollsReachTheirPlaces) {
    // Both ways over 600 x 1000: the content moves between (-300, -600) and (0, 0).
    view_->setDirection(ScrollView::Direction::BOTH);
    view_->setInnerContainerSize(Size(600, 1000));
    struct Case {
        const char* name;
        std::function<void(ScrollView*)> jump;
        std::function<void(ScrollView*, float)> scroll;
        Vec2 expected;
    };
    const Case cases[] = {
        {"top", [](ScrollView* v) { v->jumpToTop(); },
         [](ScrollView* v, float t) { v->scrollToTop(t, true); }, Vec2(-150, -600)},
        {"bottom", [](ScrollView* v) { v->jumpToBottom(); },
         [](ScrollView* v, float t) { v->scrollToBottom(t, true); }, Vec2(-150, 0)},
        {"left", [](ScrollView* v) { v->jumpToLeft(); },
         [](ScrollView* v, float t) { v->scrollToLeft(t, false); }, Vec2(0, -300)},
        {"right", [](ScrollView* v) { v->jumpToRight(); },
         [](ScrollView* v, float t) { v->scrollToRight(t, false); }, Vec2(-300, -300)},
        {"bottom right", [](ScrollView* v) { v->jumpToBottomRight(); },
         [](ScrollView* v, float t) { v->scrollToBottomRight(t, true); }, Vec2(-300, 0)},
        {"25% down", [](ScrollView* v) { v->jumpToPercentVertical(25); },
         [](ScrollView* v, float t) { v->scrollToPercentVertical(25, t, true); }, Vec2(-150, -450)},
        {"10% across", [](ScrollView* v) { v->jumpToPercentHorizontal(10); },
         [](ScrollView* v, float t) { v->scrollToPercentHorizontal(10, t, false); }, Vec2(-30, -300)},
        {"both", [](ScrollView* v) { v->jumpToPercentBothDirection(Vec2(50, 100)); },
         [](ScrollView* v, float t) { v->scrollToPercentBothDirection(Vec2(50, 100), t, true); },
         Vec2(-150, 0)},
        {"clamped", [](ScrollView* v) { v->jumpToPercentVertical(150); },
         [](ScrollView* v, float t) { v->scrollToPercentVertical(-20, t, true); }, Vec2(-150, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec2 middle(-150, -300);
        view_->setInnerContainerPosition(middle);
        events_.clear();
        c.jump(view_);
        EXPECT_TRUE(view_->getInnerContainerPosition().fuzzyEquals(c.expected, kEps));
        EXPECT_TRUE(events_.empty());  // jumps are silent

        view_->setInnerContainerPosition(middle);
        // "clamped" scrolls the other way: to the top.
        Vec2 target = std::string(c.name) == "clamped" ? Vec2(-150, -600) : c.expected;
        c.scroll(view_, 0.5f);
        stepFrames(15);
        Vec2 half = view_->getInnerContainerPosition();
        EXPECT_FALSE(half.fuzzyEquals(target, kEps));
        EXPECT_TRUE(view_->isAutoScrolling());
        advanceSeconds(0.3f);
        EXPECT_TRUE(view_->getInnerContainerPosition().fuzzyEquals(target, kEps));
        EXPECT_FALSE(view_->isAutoScrolling());
        EXPECT_EQ(countOf(events_, ScrollEvent::AUTOSCROLL_ENDED), 1);
    }
}

// A view whose content is a layout of its own, as a flow-layout scroll view makes it.
class FlowLayout : public Layout {
public:
    static FlowLayout* create() { return createWith<FlowLayout>(); }
};

class FlowScrollView : public ScrollView {
public:
    static FlowScrollView* create() { return createWith<FlowScrollView>(); }

    using ScrollView::setInnerContainer;

protected:
    Layout* createInnerContainer() override { return FlowLayout::create(); }
};

TEST_F(ScrollViewTest, SubclassesBringTheirOwnInnerContainer) {
    FlowScrollView* flow = FlowScrollView::create();
    flow->setContentSize(Size(200, 100));
    flow->setInnerContainerSize(Size(200, 300));
    Widget* child = box(Size(10, 10));
    flow->addChild(child);
    ASSERT_NE(dynamic_cast<FlowLayout*>(flow->getInnerContainer()), nullptr);
    EXPECT_EQ(child->getParent(), flow->getInnerContainer());
    EXPECT_EQ(flow->getInnerContainerPosition(), Vec2(0, -200));

    // A container put in place later takes over the children, size and position.
    RefPtr<Layout> old(flow->getInnerContainer());
    Layout* replacement = Layout::create();
    flow->setInnerContainer(replacement);
    EXPECT_EQ(flow->getInnerContainer(), replacement);
    EXPECT_EQ(child->getParent(), replacement);
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(flow->getInnerContainerSize(), Size(200, 300));
    EXPECT_EQ(flow->getInnerContainerPosition(), Vec2(0, -200));
}

TEST_F(ScrollViewTest, CloneCopiesTheOptionsAndTheContent) {
    view_->setBounceEnabled(true);
    view_->setDirection(ScrollView::Direction::BOTH);
    view_->setInnerContainerSize(Size(500, 1000));
    Widget* child = box(Size(10, 10));
    child->setName("row");
    view_->addChild(child);
    view_->jumpToPercentVertical(50);

    auto* copy = dynamic_cast<ScrollView*>(view_->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDirection(), ScrollView::Direction::BOTH);
    EXPECT_TRUE(copy->isBounceEnabled());
    EXPECT_TRUE(copy->isClippingEnabled());
    EXPECT_EQ(copy->getContentSize(), Size(300, 400));
    EXPECT_EQ(copy->getInnerContainerSize(), Size(500, 1000));
    EXPECT_EQ(copy->getInnerContainerPosition(), Vec2(0, -300));
    ASSERT_EQ(copy->getChildrenCount(), 1u);
    EXPECT_NE(copy->getChildByName("row"), child);
    EXPECT_EQ(copy->getChildByName("row")->getParent(), copy->getInnerContainer());
}

// ---- ListView ----

class ListViewTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        list_ = ListView::create();
        list_->setContentSize(Size(200, 300));
        list_->setItemsMargin(10);
        scene()->addChild(list_);
    }

    // The item's box in the inner container.
    static Rect boxOf(const Widget* item) { return item->getBoundingBox(); }

    ListView* list_ = nullptr;
};

TEST_F(ListViewTest, ItemsStackFromTheTopWithTheirMarginAndTheContainerGrows) {
    // Anchors differ on purpose: boxes, not positions, are stacked.
    list_->pushBackCustomItem(box(Size(200, 100)));
    list_->pushBackCustomItem(box(Size(120, 50), Vec2::anchorMiddle()));
    list_->pushBackCustomItem(box(Size(200, 80), Vec2(1, 1)));
    // 100 + 50 + 80 + 2 margins is shorter than the view: the view's height.
    EXPECT_EQ(list_->getInnerContainerSize(), Size(200, 300));
    EXPECT_EQ(boxOf(list_->getItem(0)), Rect(0, 200, 200, 100));
    EXPECT_EQ(boxOf(list_->getItem(1)), Rect(0, 140, 120, 50));
    EXPECT_EQ(boxOf(list_->getItem(2)), Rect(0, 50, 200, 80));

    list_->pushBackCustomItem(box(Size(200, 100)));
    EXPECT_EQ(list_->getInnerContainerSize(), Size(200, 360));
    EXPECT_EQ(boxOf(list_->getItem(0)), Rect(0, 260, 200, 100));
    EXPECT_EQ(boxOf(list_->getItem(3)), Rect(0, 0, 200, 100));
    // The top of the content stays in view.
    EXPECT_EQ(list_->getInnerContainerPosition(), Vec2(0, -60));

    list_->setGravity(ListView::Gravity::CENTER_HORIZONTAL);
    EXPECT_EQ(boxOf(list_->getItem(1)), Rect(40, 200, 120, 50));
    list_->setGravity(ListView::Gravity::RIGHT);
    EXPECT_EQ(boxOf(list_->getItem(1)), Rect(80, 200, 120, 50));

    // An item that changes its size is placed again on refresh.
    list_->getItem(0)->setContentSize(Size(200, 40));
    list_->refreshView();
    EXPECT_EQ(list_->getInnerContainerSize(), Size(200, 300));
    EXPECT_EQ(boxOf(list_->getItem(1)), Rect(80, 200, 120, 50));
}

TEST_F(ListViewTest, HorizontalListsRunFromTheLeft) {
    list_->setDirection(ScrollView::Direction::HORIZONTAL);
    list_->setGravity(ListView::Gravity::BOTTOM);
    for (int i = 0; i < 3; ++i) {
        list_->pushBackCustomItem(box(Size(90, 50)));
    }
    EXPECT_EQ(list_->getInnerContainerSize(), Size(290, 300));
    EXPECT_EQ(boxOf(list_->getItem(2)), Rect(200, 0, 90, 50));
}

TEST_F(ListViewTest, InsertRemoveAndIndicesKeepTheListInOrder) {
    Widget* a = box(Size(200, 100));
    Widget* b = box(Size(200, 100));
    Widget* c = box(Size(200, 100));
    list_->pushBackCustomItem(a);
    list_->pushBackCustomItem(c);
    list_->insertCustomItem(b, 1);
    ASSERT_EQ(list_->getItems(), (std::vector<Widget*>{a, b, c}));
    EXPECT_EQ(list_->getIndex(b), 1);
    EXPECT_EQ(list_->getIndex(list_), -1);
    EXPECT_EQ(list_->getItem(3), nullptr);
    EXPECT_EQ(boxOf(c).getMinY(), 0.0f);  // 320 high: c is last

    list_->removeItem(0);
    EXPECT_EQ(list_->getItems(), (std::vector<Widget*>{b, c}));
    EXPECT_EQ(boxOf(b), Rect(0, 200, 200, 100));
    EXPECT_EQ(list_->getInnerContainerSize(), Size(200, 300));

    list_->removeLastItem();
    EXPECT_EQ(list_->getItems(), (std::vector<Widget*>{b}));
    list_->removeItem(7);  // outside: nothing
    EXPECT_EQ(list_->getItemCount(), 1u);

    // An item taken away directly drops out of the list.
    list_->pushBackCustomItem(box(Size(200, 30)));
    b->removeFromParent();
    ASSERT_EQ(list_->getItems().size(), 1u);
    EXPECT_EQ(list_->getIndex(b), -1);

    // Default items are copies of the model.
    Widget* model = box(Size(200, 70));
    model->setName("row");
    list_->setItemModel(model);
    list_->pushBackDefaultItem();
    list_->pushBackDefaultItem();
    ASSERT_EQ(list_->getItemCount(), 3u);
    EXPECT_EQ(list_->getItem(2)->getName(), "row");
    EXPECT_NE(list_->getItem(1), list_->getItem(2));
    EXPECT_EQ(boxOf(list_->getItem(2)), Rect(0, 300 - 30 - 70 - 70 - 20, 200, 70));

    list_->removeAllItems();
    EXPECT_EQ(list_->getItemCount(), 0u);
    EXPECT_EQ(list_->getInnerContainer()->getChildrenCount(), 0u);
    EXPECT_EQ(list_->getInnerContainerSize(), Size(200, 300));
}

// ---- PageView ----

// Three pages 400 x 300 at (100, 200) in the world; the middle one is a touch-enabled image.
class PageViewTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        pages_ = PageView::create();
        pages_->setContentSize(Size(400, 300));
        pages_->setPosition(Vec2(100, 200));
        pages_->removeBackGroundImage();
        pages_->addEventListener(
            [this](Ref*, PageView::EventType) { turns_.push_back(pages_->getCurrentPageIndex()); });
        pages_->addEventListener([this](Ref*, ScrollEvent type) {
            if (type == ScrollEvent::SCROLLING) {
                ++scrolling_;
            }
        });
        scene()->addChild(pages_);
        pages_->addPage(Layout::create());
        image_ = ui::ImageView::create();
        image_->setTouchEnabled(true);
        image_->setAnchorPoint(Vec2::zero());
        image_->addClickEventListener([this](Ref*) { ++clicks_; });
        pages_->addPage(image_);
        pages_->addPage(Layout::create());
    }

    float offset() const { return -pages_->getPagesContainer()->getPosition().x; }
    Vec2 at(float x, float y) const { return pages_->convertToWorldSpace(Vec2(x, y)); }

    PageView* pages_ = nullptr;
    ui::ImageView* image_ = nullptr;
    std::vector<ssize_t> turns_;
    int scrolling_ = 0;
    int clicks_ = 0;
};

TEST_F(PageViewTest, PagesTakeTheViewSizeSideBySide) {
    ASSERT_EQ(pages_->getPageCount(), 3u);
    EXPECT_EQ(pages_->getPage(2)->getContentSize(), Size(400, 300));
    EXPECT_EQ(pages_->getPage(2)->getBoundingBox(), Rect(800, 0, 400, 300));
    EXPECT_EQ(image_->getBoundingBox().origin, Vec2(400, 0));

    pages_->removePageAtIndex(0);
    EXPECT_EQ(image_->getBoundingBox().origin, Vec2(0, 0));
    pages_->removeAllPages();
    EXPECT_EQ(pages_->getPageCount(), 0u);
    EXPECT_EQ(pages_->getCurrentPageIndex(), 0);
}

TEST_F(PageViewTest, ScrollToPageTurnsOverFramesAndReportsTheTurnAtRest) {
    pages_->scrollToPage(2);
    EXPECT_EQ(pages_->getCurrentPageIndex(), 2);
    EXPECT_TRUE(pages_->isScrolling());
    stepFrames(6);
    EXPECT_GT(offset(), 0);
    EXPECT_LT(offset(), 800);
    EXPECT_TRUE(turns_.empty());
    advanceSeconds(pages_->getPageTurnTime());
    EXPECT_FLOAT_EQ(offset(), 800);
    EXPECT_FALSE(pages_->isScrolling());
    EXPECT_EQ(turns_, (std::vector<ssize_t>{2}));
    EXPECT_GT(scrolling_, 1);

    // A turn to the page already shown reports nothing; out of range is ignored.
    pages_->scrollToPage(2);
    pages_->scrollToPage(3);
    advanceSeconds(1.0f);
    EXPECT_EQ(turns_.size(), 1u);
    pages_->setCurrentPageIndex(0);
    EXPECT_FLOAT_EQ(offset(), 0);
    EXPECT_EQ(turns_.size(), 1u);
}

TEST_F(PageViewTest, DragPastTheThresholdTurnsAndAShortOneSpringsBack) {
    // 150 of 400 is short of half a page: back to page 0.
    drag(at(300, 150), at(150, 150));
    EXPECT_EQ(pages_->getCurrentPageIndex(), 0);
    advanceSeconds(0.5f);
    EXPECT_FLOAT_EQ(offset(), 0);
    EXPECT_TRUE(turns_.empty());

    // 250 turns to page 1.
    drag(at(350, 150), at(100, 150));
    EXPECT_EQ(pages_->getCurrentPageIndex(), 1);
    EXPECT_TRUE(pages_->isScrolling());
    advanceSeconds(0.5f);
    EXPECT_FLOAT_EQ(offset(), 400);
    EXPECT_EQ(turns_, (std::vector<ssize_t>{1}));

    // This drag begins on page 1's image, which does not click.
    drag(at(350, 150), at(100, 150));
    EXPECT_EQ(clicks_, 0);
    advanceSeconds(0.5f);
    EXPECT_EQ(turns_, (std::vector<ssize_t>{1, 2}));

    // Never past the last page, and a custom threshold applies.
    drag(at(350, 150), at(50, 150));
    advanceSeconds(0.5f);
    EXPECT_EQ(pages_->getCurrentPageIndex(), 2);
    pages_->setCustomScrollThreshold(60);
    pages_->setUsingCustomScrollThreshold(true);
    drag(at(100, 150), at(180, 150));
    advanceSeconds(0.5f);
    EXPECT_EQ(pages_->getCurrentPageIndex(), 1);

    // A tap on the image still clicks it.
    tapAt(at(200, 150));
    EXPECT_EQ(clicks_, 1);
}

}  // namespace
