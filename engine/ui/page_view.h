#pragma once

#include <sys/types.h>

#include <functional>
#include <vector>

#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"

namespace engine {
namespace ui {

// Pages side by side, one view wide each, turned horizontally. Pages are widgets (panels or plain
// images); each takes the view's size when added or when the view resizes (a widget that follows
// its picture keeps its own) and sits with its box's bottom-left corner at (index x view width, 0)
// of a pages container that moves as the pages turn. Clipping and touch are on from the start.
//
// Turning: scrollToPage moves to a page over getPageTurnTime() seconds (eased out) and
// setCurrentPageIndex jumps there; getCurrentPageIndex is the page being turned to from the start
// of the turn. A drag (on the view or on a page, past getDragThreshold() horizontally) moves the
// pages with the finger, never beyond the first or last page, and takes the highlight from a
// touched page as a scroll view does. On release the view turns to the next page when the pages
// were dragged further than the threshold (half the view's width, or the custom threshold)
// beyond the current page, to the previous one likewise, and otherwise back to the current one.
//
// Events: TURNING when a turn comes to rest on another page than the previous rest. Scroll
// listeners hear SCROLLING for every move of the pages and AUTOSCROLL_ENDED when a turn comes to
// rest; isScrolling() is true while a drag or a turn moves the pages.
class PageView : public Layout {
public:
    enum class EventType { TURNING };
    using ccPageViewCallback = std::function<void(Ref*, EventType)>;

    PageView();
    ~PageView() override;
    static PageView* create();
    bool init() override;

    // ---- pages ----
    void addPage(Widget* page);
    // An index past the end appends.
    void insertPage(Widget* page, int index);
    void removePage(Widget* page);
    void removePageAtIndex(ssize_t index);
    void removeAllPages();
    // Adds the widget to page `pageIndex`; with forceCreate a missing page at the end is made (a
    // panel), otherwise nothing happens.
    void addWidgetToPage(Widget* widget, ssize_t pageIndex, bool forceCreate);
    std::vector<Widget*> getPages() const;
    Widget* getPage(ssize_t index) const;
    std::size_t getPageCount() const { return pages_.size(); }
    Layout* getPagesContainer() const { return container_.get(); }
    // A widget added as a child becomes the last page; other nodes go on the view itself.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    // The pages and any other children go; the pages container stays.
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // ---- turning ----
    // An index outside the pages is ignored.
    void scrollToPage(ssize_t index);
    void scrollToPage(ssize_t index, float time);
    void setCurrentPageIndex(ssize_t index);
    ssize_t getCurrentPageIndex() const { return currentPage_; }
    ssize_t getCurPageIndex() const { return currentPage_; }
    void setCustomScrollThreshold(float threshold) { customThreshold_ = threshold; }
    float getCustomScrollThreshold() const { return customThreshold_; }
    void setUsingCustomScrollThreshold(bool use) { usingCustomThreshold_ = use; }
    bool isUsingCustomScrollThreshold() const { return usingCustomThreshold_; }
    void setPageTurnTime(float seconds) { turnTime_ = seconds; }
    float getPageTurnTime() const { return turnTime_; }
    void setDragThreshold(float distance) { dragThreshold_ = distance; }
    float getDragThreshold() const { return dragThreshold_; }
    bool isScrolling() const { return dragScrolling_ || turning_; }

    void addEventListener(const ccPageViewCallback& callback) { pageCallback_ = callback; }
    void addEventListener(const ScrollView::ccScrollViewCallback& callback) { scrollCallback_ = callback; }

    // ---- touches ----
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

    void cleanup() override;
    std::string getDescription() const override { return "PageView"; }

protected:
    void initRenderer() override;
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

private:
    float pageWidth() const { return getContentSize().width; }
    float offset() const { return -container_->getPosition().x; }
    void setOffset(float offset);
    float maxOffset() const;
    void placePages();
    void startTurn(ssize_t index, float time);
    void step(float dt);
    void comeToRest();
    void handlePress(Touch* touch);
    void handleMove(Touch* touch);
    void handleRelease(Touch* touch);
    void dispatchScroll(ScrollView::EventType type);

    RefPtr<Layout> container_;
    std::vector<RefPtr<Widget>> pages_;
    ssize_t currentPage_ = 0;
    ssize_t pageAtRest_ = 0;
    float customThreshold_ = 0.0f;
    bool usingCustomThreshold_ = false;
    float turnTime_ = 0.3f;
    float dragThreshold_ = 10.0f;
    ccPageViewCallback pageCallback_;
    ScrollView::ccScrollViewCallback scrollCallback_;

    bool dragActive_ = false;
    bool dragScrolling_ = false;
    Vec2 dragBegan_;
    Vec2 dragLast_;

    bool turning_ = false;
    float turnFrom_ = 0.0f;
    float turnTo_ = 0.0f;
    float turnDuration_ = 0.0f;
    float turnElapsed_ = 0.0f;
};

}  // namespace ui
}  // namespace engine
