/*
 * Keeps a row of pages in one wide container and shows a page by sliding that container left by
 * the page's offset. Calls and touches both end in startTurn, which sets up a turn that step
 * advances each tick through setOffset until comeToRest tells the listeners. currentPage_ is the
 * target of the latest turn and pageAtRest_ the page of the last rest; changes to the page list
 * must keep both indexes in step and then call placePages. Listeners may drop the view or start
 * other calls, so state is settled and references are held around callbacks.
 */
#include "engine/ui/page_view.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/tween.h"
#include "engine/base/log.h"

namespace engine {
namespace ui {

namespace {

// One key for the scheduled step lets a new turn reuse a running schedule and lets whatever stops
// a turn find it.
const char* const kStepKey = "PageView.step";

// Places a page by the corner of its box whatever its anchor: a 320 by 480 page with a centred
// anchor and left 320 goes to (480, 240). The absolute scale keeps the box size positive for a
// mirrored page.
void placeBox(Widget* page, float left, float bottom) {
    const Size& size = page->getContentSize();
    Size box(size.width * std::fabs(page->getScaleX()), size.height * std::fabs(page->getScaleY()));
    Vec2 anchor = page->isIgnoreAnchorPointForPosition() ? Vec2::zero() : page->getAnchorPoint();
    page->setPosition(Vec2(left + anchor.x * box.width, bottom + anchor.y * box.height));
}

}  // namespace

PageView::PageView() = default;
PageView::~PageView() = default;

PageView* PageView::create() { return createWith<PageView>(); }

bool PageView::init() {
    Layout::init();
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void PageView::initRenderer() {
    Layout::initRenderer();
    container_ = Layout::create();
    // With a zero anchor the container's x is exactly minus the scroll offset, which offset()
    // relies on.
    container_->setAnchorPoint(Vec2::zero());
    // The call names Layout because this class's own addChild would take the container, itself a
    // widget, for a page.
    Layout::addChild(container_.get(), 0);
}

// ---- pages ----

void PageView::addPage(Widget* page) { insertPage(page, static_cast<int>(pages_.size())); }

void PageView::insertPage(Widget* page, int index) {
    if (!page) {
        return;
    }
    if (page->getParent()) {
        log("PageView: the page already has a parent; ignored");
        return;
    }
    // Pages can leave the container without passing through this class, so those are dropped first
    // and the index is clamped against pages still in place.
    pages_.erase(
        std::remove_if(pages_.begin(), pages_.end(),
                       [this](const RefPtr<Widget>& p) { return p->getParent() != container_.get(); }),
        pages_.end());
    auto at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(pages_.size())));
    pages_.insert(pages_.begin() + static_cast<std::ptrdiff_t>(at), RefPtr<Widget>(page));
    container_->addChild(page, page->getLocalZOrder());
    // An insertion at or before an index moves that page one along: with page 1 current, inserting
    // at 1 makes it page 2. The first page needs no shift, since both indexes already stand at 0.
    if (pages_.size() > 1) {
        // The page shown stays in view.
        auto inserted = static_cast<ssize_t>(at);
        currentPage_ += inserted <= currentPage_ ? 1 : 0;
        pageAtRest_ += inserted <= pageAtRest_ ? 1 : 0;
    }
    placePages();
}

void PageView::removePage(Widget* page) {
    auto it = std::find_if(pages_.begin(), pages_.end(),
                           [page](const RefPtr<Widget>& p) { return p.get() == page; });
    if (it != pages_.end()) {
        removePageAtIndex(it - pages_.begin());
    }
}

void PageView::removePageAtIndex(ssize_t index) {
    if (index < 0 || index >= static_cast<ssize_t>(pages_.size())) {
        return;
    }
    // This reference keeps the page alive between its erasure from the list and its removal from
    // the container.
    RefPtr<Widget> page = pages_[static_cast<std::size_t>(index)];
    pages_.erase(pages_.begin() + index);
    if (page->getParent() == container_.get()) {
        container_->removeChild(page.get(), true);
    }
    // Steps an index down when a page before it went or when it now points past the end. With
    // three pages and page 2 current, removing page 0 or page 2 gives 1; removing page 1 while it
    // is current leaves 1, now the page that followed. The floor of 0 covers removal of the last
    // remaining page.
    auto follow = [&](ssize_t& page) {
        if (index < page || page >= static_cast<ssize_t>(pages_.size())) {
            page = std::max<ssize_t>(0, page - 1);
        }
    };
    follow(currentPage_);
    follow(pageAtRest_);
    placePages();
}

void PageView::removeAllPages() {
    std::vector<RefPtr<Widget>> pages;
    // The list is emptied before the pages leave the container, so code run by their removal finds
    // no pages here.
    pages.swap(pages_);
    for (RefPtr<Widget>& page : pages) {
        if (page->getParent() == container_.get()) {
            container_->removeChild(page.get(), true);
        }
    }
    currentPage_ = 0;
    pageAtRest_ = 0;
    placePages();
}

void PageView::addWidgetToPage(Widget* widget, ssize_t pageIndex, bool forceCreate) {
    if (!widget || pageIndex < 0) {
        return;
    }
    if (Widget* page = getPage(pageIndex)) {
        page->addChild(widget);
    } else if (forceCreate) {
        Layout* page = Layout::create();
        page->addChild(widget);
        // The new page goes at the end whatever the index asked for: index 7 with two pages makes
        // page 2.
        addPage(page);
    }
}

// Skips pages that have left the container since the last layout without changing the list, so
// positions in the result count just the pages still in place.
std::vector<Widget*> PageView::getPages() const {
    std::vector<Widget*> out;
    for (const RefPtr<Widget>& page : pages_) {
        if (page->getParent() == container_.get()) {
            out.push_back(page.get());
        }
    }
    return out;
}

Widget* PageView::getPage(ssize_t index) const {
    std::vector<Widget*> pages = getPages();
    return index >= 0 && index < static_cast<ssize_t>(pages.size()) ? pages[static_cast<std::size_t>(index)]
                                                                    : nullptr;
}

void PageView::addChild(Node* child) { addChild(child, child ? child->getLocalZOrder() : 0); }

void PageView::addChild(Node* child, int localZOrder) {
    if (auto* page = dynamic_cast<Widget*>(child)) {
        // insertPage reads the z order from the page, so it is stored there first. A widget that
        // already has a parent will be refused, and so keeps the order it has.
        if (!page->getParent()) {
            page->setLocalZOrder(localZOrder);
        }
        addPage(page);
        return;
    }
    Layout::addChild(child, localZOrder);
}

void PageView::addChild(Node* child, int localZOrder, int tag) {
    if (child) {
        child->setTag(tag);
    }
    addChild(child, localZOrder);
}

void PageView::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) {
        child->setName(name);
    }
    addChild(child, localZOrder);
}

void PageView::removeChild(Node* child, bool cleanup) {
    // The container holds the pages and is dereferenced throughout, so a request to remove it is
    // ignored.
    if (child == container_.get()) {
        return;
    }
    auto it = std::find_if(pages_.begin(), pages_.end(),
                           [child](const RefPtr<Widget>& p) { return p.get() == child; });
    if (it != pages_.end()) {
        removePageAtIndex(it - pages_.begin());
        return;
    }
    Layout::removeChild(child, cleanup);
}

void PageView::removeAllChildrenWithCleanup(bool cleanup) {
    removeAllPages();
    // Works on a copy, because removing a child changes the list being walked.
    std::vector<Node*> children = Layout::getChildren();
    for (Node* child : children) {
        if (child != container_.get()) {
            Layout::removeChild(child, cleanup);
        }
    }
}

// ---- geometry ----

void PageView::onSizeChanged() {
    Layout::onSizeChanged();
    // A resize before initRenderer has made the container has nothing to lay out.
    if (container_) {
        placePages();
    }
}

// Brings sizes and positions into line with the page list and the view size. Three pages in a 320
// wide view make a 960 wide container with pages at 0, 320 and 640; an empty list still leaves it
// one view wide.
void PageView::placePages() {
    const Size& view = getContentSize();
    pages_.erase(
        std::remove_if(pages_.begin(), pages_.end(),
                       [this](const RefPtr<Widget>& p) { return p->getParent() != container_.get(); }),
        pages_.end());
    container_->setContentSize(
        Size(view.width * static_cast<float>(std::max<std::size_t>(1, pages_.size())), view.height));
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        Widget* page = pages_[i].get();
        if (page->getContentSize() != view) {
            page->setContentSize(view);
        }
        placeBox(page, view.width * static_cast<float>(i), 0.0f);
    }
    // During a turn the container's position belongs to step, and snapping it here would make the
    // pages jump.
    if (!turning_) {
        container_->setPosition(Vec2(-view.width * static_cast<float>(currentPage_), 0.0f));
    }
}

// The offset at which the last page fills the view: 640 for three pages of 320, and 0 for one page
// or none. The count is made signed first, since an unsigned 0 minus 1 would wrap round.
float PageView::maxOffset() const {
    return pageWidth() *
           static_cast<float>(std::max<std::ptrdiff_t>(0, static_cast<std::ptrdiff_t>(pages_.size()) - 1));
}

// Drags and turns move the pages through here, which is where SCROLLING is sent. An offset that
// clamping leaves unchanged sends nothing, as when a drag pulls against the first page.
void PageView::setOffset(float offset) {
    offset = std::max(0.0f, std::min(offset, maxOffset()));
    if (offset == this->offset()) {
        return;
    }
    RefPtr<PageView> keepAlive(this);
    container_->setPosition(Vec2(-offset, 0.0f));
    dispatchScroll(ScrollView::EventType::SCROLLING);
}

// ---- turning ----

void PageView::dispatchScroll(ScrollView::EventType type) {
    if (scrollCallback_) {
        // Calls a copy, so a listener may replace or clear the stored callback while it runs.
        ScrollView::ccScrollViewCallback callback = scrollCallback_;
        callback(this, type);
    }
}

void PageView::scrollToPage(ssize_t index) { scrollToPage(index, turnTime_); }

void PageView::scrollToPage(ssize_t index, float time) {
    if (index < 0 || index >= static_cast<ssize_t>(pages_.size())) {
        return;
    }
    startTurn(index, time);
}

// Jumps without telling the listeners: the container is moved directly, past setOffset, and both
// indexes change together, so no TURNING follows.
void PageView::setCurrentPageIndex(ssize_t index) {
    if (index < 0 || index >= static_cast<ssize_t>(pages_.size())) {
        return;
    }
    turning_ = false;
    if (isScheduled(kStepKey)) {
        unschedule(kStepKey);
    }
    currentPage_ = index;
    pageAtRest_ = index;
    container_->setPosition(Vec2(-pageWidth() * static_cast<float>(index), 0.0f));
}

// Starts from wherever the pages stand, so it can take over from a drag or from another turn. A
// step already scheduled carries on with the new values.
void PageView::startTurn(ssize_t index, float time) {
    currentPage_ = index;
    turnFrom_ = offset();
    turnTo_ = pageWidth() * static_cast<float>(index);
    turnDuration_ = time;
    turnElapsed_ = 0.0f;
    turning_ = true;
    // A turn without duration finishes in this call, but through step, so listeners still hear of
    // it.
    if (time <= 0.0f) {
        step(0.0f);
        return;
    }
    if (!isScheduled(kStepKey)) {
        schedule([this](float dt) { step(dt); }, kStepKey);
    }
}

void PageView::step(float dt) {
    RefPtr<PageView> keepAlive(this);
    if (!turning_) {
        if (isScheduled(kStepKey)) {
            unschedule(kStepKey);
        }
        return;
    }
    turnElapsed_ += dt;
    float t = turnDuration_ > 0.0f ? std::min(1.0f, turnElapsed_ / turnDuration_) : 1.0f;
    // The last step uses the exact target, so rounding in the easing can't leave the pages
    // slightly off.
    setOffset(t >= 1.0f ? turnTo_ : turnFrom_ + (turnTo_ - turnFrom_) * tween::cubicOut(t));
    // A SCROLLING listener may have called setCurrentPageIndex, which ends the turn; then there is
    // no rest to report.
    if (turning_ && t >= 1.0f) {
        comeToRest();
    }
}

// The turn is over before the first listener runs, so isScrolling() is already false for it.
// AUTOSCROLL_ENDED comes first, even on a return to the same page. Going from page 0 towards 2 and
// back to 0 before resting sends no TURNING.
void PageView::comeToRest() {
    turning_ = false;
    if (isScheduled(kStepKey)) {
        unschedule(kStepKey);
    }
    dispatchScroll(ScrollView::EventType::AUTOSCROLL_ENDED);
    if (currentPage_ != pageAtRest_) {
        pageAtRest_ = currentPage_;
        if (pageCallback_) {
            ccPageViewCallback callback = pageCallback_;
            callback(this, EventType::TURNING);
        }
    }
}

void PageView::cleanup() {
    // With the flags down, isScrolling() is false and a later move is ignored until a new press.
    turning_ = false;
    dragActive_ = false;
    dragScrolling_ = false;
    Layout::cleanup();
}

// ---- touches ----

void PageView::handlePress(Touch* touch) {
    // A press freezes a running turn where it is, while currentPage_ stays at that turn's target.
    // handleRelease therefore measures from the target: a turn from page 0 to 1 caught at offset
    // 100 of 320 is 0.69 short of page 1 and, at half a page's threshold, goes back to 0.
    turning_ = false;
    if (isScheduled(kStepKey)) {
        unschedule(kStepKey);
    }
    dragActive_ = true;
    dragScrolling_ = false;
    dragBegan_ = touch->getLocation();
    dragLast_ = dragBegan_;
}

void PageView::handleMove(Touch* touch) {
    if (!dragActive_) {
        return;
    }
    Vec2 point = touch->getLocation();
    if (!dragScrolling_) {
        // dragLast_ is still the press point until the threshold is passed, so the first move that
        // counts carries the whole distance: 12 units with a threshold of 10 moves the pages by
        // 12, not 2.
        if (std::fabs(point.x - dragBegan_.x) <= dragThreshold_) {
            return;
        }
        dragScrolling_ = true;
    }
    // Both points are converted to the view's space so that the pages keep up with the finger when
    // the view is scaled. A finger moving right lowers the offset and brings in earlier pages.
    float dx = convertToNodeSpace(point).x - convertToNodeSpace(dragLast_).x;
    dragLast_ = point;
    setOffset(offset() - dx);
}

void PageView::handleRelease(Touch* touch) {
    if (!dragActive_) {
        return;
    }
    RefPtr<PageView> keepAlive(this);
    handleMove(touch);
    dragActive_ = false;
    dragScrolling_ = false;
    float width = pageWidth();
    // Without pages the clamp below would have an upper bound of -1, under its lower one, and a
    // zero width would be a divisor.
    if (pages_.empty() || width <= 0.0f) {
        return;
    }
    float threshold = usingCustomThreshold_ && customThreshold_ > 0.0f ? customThreshold_ : width / 2.0f;
    // Pages dragged past the current one, in page widths; past the threshold a page turns.
    float moved = (offset() - width * static_cast<float>(currentPage_)) / width;
    float over = threshold / width;
    ssize_t target = currentPage_;
    // With width 320 and a threshold of 160, over is 0.5. From page 0, offset 200 gives moved
    // 0.625 and one page on; offset 500 gives 1.5625, and the ceiling of 1.0625 makes it two.
    if (moved > over) {
        target += static_cast<ssize_t>(std::ceil(moved - over));
    } else if (moved < -over) {
        target -= static_cast<ssize_t>(std::ceil(-moved - over));
    }
    target = std::clamp<ssize_t>(target, 0, static_cast<ssize_t>(pages_.size()) - 1);
    if (offset() == width * static_cast<float>(target) && target == currentPage_) {
        return;  // a tap: nothing moved
    }
    startTurn(target, turnTime_);
}

bool PageView::onTouchBegan(Touch* touch, Event* event) {
    bool claimed = Layout::onTouchBegan(touch, event);
    if (claimed) {
        handlePress(touch);
    }
    return claimed;
}

void PageView::onTouchMoved(Touch* touch, Event* event) {
    RefPtr<PageView> keepAlive(this);
    Layout::onTouchMoved(touch, event);
    handleMove(touch);
}

void PageView::onTouchEnded(Touch* touch, Event* event) {
    RefPtr<PageView> keepAlive(this);
    Layout::onTouchEnded(touch, event);
    handleRelease(touch);
}

// A cancelled touch settles like a released one, so the pages don't stay halfway.
void PageView::onTouchCancelled(Touch* touch, Event* event) {
    RefPtr<PageView> keepAlive(this);
    Layout::onTouchCancelled(touch, event);
    handleRelease(touch);
}

void PageView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    RefPtr<PageView> keepAlive(this);
    if (isTouchEnabled()) {
        switch (event) {
            case TouchEventType::BEGAN:
                handlePress(touch);
                break;
            case TouchEventType::MOVED:
                handleMove(touch);
                if (dragScrolling_) {
                    sender->setHighlighted(false);
                }
                break;
            case TouchEventType::ENDED:
            case TouchEventType::CANCELED:
                // The highlight is checked between these two calls because handleMove may just
                // have passed the threshold and handleRelease clears dragScrolling_. The move
                // inside handleRelease then adds nothing, as dragLast_ is already at this point.
                handleMove(touch);
                if (dragScrolling_) {
                    sender->setHighlighted(false);
                }
                handleRelease(touch);
                break;
        }
    }
    Layout::interceptTouchEvent(event, sender, touch);
}

// ---- clone ----

Widget* PageView::createCloneInstance() { return PageView::create(); }

// Settings and listeners are copied here; drag and turn state stays with the model.
void PageView::copySpecialProperties(Widget* model) {
    Layout::copySpecialProperties(model);
    auto* view = dynamic_cast<PageView*>(model);
    if (!view) {
        return;
    }
    customThreshold_ = view->customThreshold_;
    usingCustomThreshold_ = view->usingCustomThreshold_;
    turnTime_ = view->turnTime_;
    dragThreshold_ = view->dragThreshold_;
    pageCallback_ = view->pageCallback_;
    scrollCallback_ = view->scrollCallback_;
}

void PageView::copyClonedWidgetChildren(Widget* model) {
    auto* view = dynamic_cast<PageView*>(model);
    if (!view) {
        Layout::copyClonedWidgetChildren(model);
        return;
    }
    for (Widget* page : view->getPages()) {
        addPage(page->clone());
    }
    // An empty model gives index -1, which setCurrentPageIndex ignores.
    setCurrentPageIndex(std::min<ssize_t>(view->currentPage_, static_cast<ssize_t>(pages_.size()) - 1));
}

}  // namespace ui
}  // namespace engine
