/*
 * Keeps a vector of item references beside the scroll view's inner container and computes every
 * item's position from that vector. An item counts as present while its parent is the inner
 * container; lookups skip or refuse detached entries, and changes erase them. Insertions and
 * removals update the vector and the container together, then call refreshView, which sizes the
 * container and places the items. The child overrides send widgets down the same paths, so generic
 * node code and the item methods share one order. Touches are traced from the touched widget up to
 * its item to set the selected index.
 */
#include "engine/ui/list_view.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

namespace engine {
namespace ui {

namespace {

// The absolute scale keeps a mirrored item's space positive: a width of 100 at scale -0.5 takes
// 50.
Size footprint(const Node* node) {
    const Size& size = node->getContentSize();
    return Size(size.width * std::fabs(node->getScaleX()), size.height * std::fabs(node->getScaleY()));
}

// Moves the item so that its box's bottom-left corner is at (left, bottom).
void placeBox(Widget* item, float left, float bottom) {
    Size size = footprint(item);
    // A position refers to the anchor point, or to the bottom-left corner when the anchor is
    // ignored. A 100 by 40 box with anchor (0.5, 0.5) placed at left 0, bottom 60 gets position
    // (50, 80).
    Vec2 anchor = item->isIgnoreAnchorPointForPosition() ? Vec2::zero() : item->getAnchorPoint();
    Vec2 position(left + anchor.x * size.width, bottom + anchor.y * size.height);
    if (item->getPosition() != position) {
        item->setPosition(position);
    }
}

}  // namespace

ListView::ListView() = default;
ListView::~ListView() = default;

ListView* ListView::create() { return createWith<ListView>(); }

bool ListView::init() {
    ScrollView::init();
    setDirection(Direction::VERTICAL);
    return true;
}

// ---- items ----

void ListView::setItemModel(Widget* model) { itemModel_ = model; }

void ListView::pushBackDefaultItem() { insertDefaultItem(static_cast<ssize_t>(items_.size())); }

void ListView::insertDefaultItem(ssize_t index) {
    if (!itemModel_) {
        log("ListView: no item model for a default item");
        return;
    }
    insertItem(itemModel_->clone(), index);
}

void ListView::pushBackCustomItem(Widget* item) { insertItem(item, static_cast<ssize_t>(items_.size())); }

void ListView::insertCustomItem(Widget* item, ssize_t index) { insertItem(item, index); }

// Every insertion ends up here. Refusing an item that has a parent also keeps an item already in
// the list from being entered twice.
void ListView::insertItem(Widget* item, ssize_t index) {
    if (!item) {
        return;
    }
    if (item->getParent()) {
        log("ListView: the item already has a parent; ignored");
        return;
    }
    // Detached entries go first so that the index counts present items. With three entries, one of
    // them detached, an append asks for index 3 and is clamped to 2, the new end.
    dropDetachedItems();
    ssize_t at = std::clamp<ssize_t>(index, 0, static_cast<ssize_t>(items_.size()));
    items_.insert(items_.begin() + at, RefPtr<Widget>(item));
    // The call must name ScrollView: this class's own addChild would lead back to insertItem and
    // recurse without end.
    ScrollView::addChild(item, item->getLocalZOrder());
    refreshView();
}

void ListView::removeLastItem() {
    dropDetachedItems();
    if (!items_.empty()) {
        removeItem(static_cast<ssize_t>(items_.size()) - 1);
    }
}

void ListView::removeItem(ssize_t index) {
    dropDetachedItems();
    if (index < 0 || index >= static_cast<ssize_t>(items_.size())) {
        return;
    }
    // This reference keeps the item alive after the vector gives up its own, until the container
    // has let it go.
    RefPtr<Widget> item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    // With three items and index 2 selected, a removal leaves two, so the index is out of range
    // and becomes -1.
    if (curSelectedIndex_ >= static_cast<ssize_t>(items_.size())) {
        curSelectedIndex_ = -1;
    }
    ScrollView::removeChild(item.get(), true);
    refreshView();
}

void ListView::removeAllItems() {
    std::vector<RefPtr<Widget>> items;
    // The swap empties the list before the first child is removed, while the local vector still
    // holds the items. Nodes in the inner container that are not items stay, unlike in
    // removeAllChildrenWithCleanup.
    items.swap(items_);
    curSelectedIndex_ = -1;
    for (RefPtr<Widget>& item : items) {
        if (item->getParent() == getInnerContainer()) {
            ScrollView::removeChild(item.get(), true);
        }
    }
    refreshView();
}

Widget* ListView::getItem(ssize_t index) const {
    if (index < 0 || index >= static_cast<ssize_t>(items_.size())) {
        return nullptr;
    }
    Widget* item = items_[static_cast<std::size_t>(index)].get();
    return item->getParent() == getInnerContainer() ? item : nullptr;
}

std::vector<Widget*> ListView::getItems() const {
    std::vector<Widget*> out;
    out.reserve(items_.size());
    for (const RefPtr<Widget>& item : items_) {
        if (item->getParent() == getInnerContainer()) {
            out.push_back(item.get());
        }
    }
    return out;
}

std::size_t ListView::getItemCount() const {
    const Layout* inner = getInnerContainer();
    return static_cast<std::size_t>(
        std::count_if(items_.begin(), items_.end(),
                      [inner](const RefPtr<Widget>& item) { return item->getParent() == inner; }));
}

// Detached entries are not counted: for A, a detached B, then C, the index of C is 1, its place
// once B is dropped.
ssize_t ListView::getIndex(const Widget* item) const {
    ssize_t index = 0;
    for (const RefPtr<Widget>& candidate : items_) {
        if (candidate->getParent() != getInnerContainer()) {
            continue;
        }
        if (candidate.get() == item) {
            return index;
        }
        ++index;
    }
    return -1;
}

void ListView::dropDetachedItems() {
    Layout* inner = getInnerContainer();
    items_.erase(std::remove_if(items_.begin(), items_.end(),
                                [inner](const RefPtr<Widget>& item) { return item->getParent() != inner; }),
                 items_.end());
}

// ---- placement ----

void ListView::setDirection(Direction direction) {
    // The base call comes first because the refresh reads the direction back through getDirection.
    ScrollView::setDirection(direction);
    refreshView();
}

void ListView::setGravity(Gravity gravity) {
    gravity_ = gravity;
    refreshView();
}

void ListView::setItemsMargin(float margin) {
    itemsMargin_ = margin;
    refreshView();
}

void ListView::onSizeChanged() {
    ScrollView::onSizeChanged();
    refreshView();
}

void ListView::refreshView() {
    // The flag turns away nested calls, since resizing the container or moving items could lead
    // back here while a pass is running.
    if (refreshing_ || !getInnerContainer()) {
        return;
    }
    refreshing_ = true;
    dropDetachedItems();
    const Size& view = getContentSize();
    bool horizontal = getDirection() == Direction::HORIZONTAL;
    float length = 0.0f;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Size box = footprint(items_[i].get());
        // Margins lie only between items: three items 40 high with a margin of 10 need 140.
        length += (horizontal ? box.width : box.height) + (i > 0 ? itemsMargin_ : 0.0f);
    }
    setInnerContainerSize(horizontal ? Size(length, view.height) : Size(view.width, length));
    // The size is read back because the container can be longer than requested. In a view 200
    // high, those three items start from the top at 200 and get bottoms of 160, 110 and 60.
    const Size& inner = getInnerContainerSize();

    float cursor = horizontal ? 0.0f : inner.height;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Widget* item = items_[i].get();
        Size box = footprint(item);
        float margin = i > 0 ? itemsMargin_ : 0.0f;
        if (horizontal) {
            cursor += margin;
            float bottom = inner.height - box.height;  // TOP
            if (gravity_ == Gravity::BOTTOM) {
                bottom = 0.0f;
            } else if (gravity_ == Gravity::CENTER_VERTICAL) {
                bottom = (inner.height - box.height) / 2.0f;
            }
            placeBox(item, cursor, bottom);
            cursor += box.width;
        } else {
            cursor -= margin;
            float left = 0.0f;  // LEFT
            if (gravity_ == Gravity::RIGHT) {
                left = inner.width - box.width;
            } else if (gravity_ == Gravity::CENTER_HORIZONTAL) {
                left = (inner.width - box.width) / 2.0f;
            }
            placeBox(item, left, cursor - box.height);
            cursor -= box.height;
        }
    }
    refreshing_ = false;
}

// ---- children ----

void ListView::addChild(Node* child) { addChild(child, child ? child->getLocalZOrder() : 0); }

void ListView::addChild(Node* child, int localZOrder) {
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        // The z order is set only on a widget without a parent, because insertItem refuses the
        // others and they should stay unchanged. It does not affect the place in the list.
        if (!widget->getParent()) {
            widget->setLocalZOrder(localZOrder);
        }
        pushBackCustomItem(widget);
        return;
    }
    ScrollView::addChild(child, localZOrder);
}

void ListView::addChild(Node* child, int localZOrder, int tag) {
    if (child) {
        child->setTag(tag);
    }
    addChild(child, localZOrder);
}

void ListView::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) {
        child->setName(name);
    }
    addChild(child, localZOrder);
}

void ListView::removeChild(Node* child, bool cleanup) {
    auto it = std::find_if(items_.begin(), items_.end(),
                           [child](const RefPtr<Widget>& item) { return item.get() == child; });
    if (it != items_.end()) {
        removeItem(it - items_.begin());
        return;
    }
    ScrollView::removeChild(child, cleanup);
}

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    items_.clear();
    curSelectedIndex_ = -1;
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    refreshView();
}

// ---- selection ----

ssize_t ListView::itemIndexContaining(const Widget* widget) const {
    const Layout* inner = getInnerContainer();
    const Node* node = widget;
    // Climbs to the ancestor directly inside the inner container, so a button within a row yields
    // the row's index. A null widget, one outside the container, or one under a plain node gives
    // -1.
    while (node && node->getParent() != inner) {
        node = node->getParent();
    }
    return node ? getIndex(dynamic_cast<const Widget*>(node)) : -1;
}

void ListView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    // The callback may release the last outside reference to this list, so one is held until the
    // method returns.
    RefPtr<ListView> keepAlive(this);
    ScrollView::interceptTouchEvent(event, sender, touch);
    if (!listViewCallback_) {
        return;
    }
    if (event == TouchEventType::BEGAN) {
        ssize_t index = itemIndexContaining(sender);
        if (index >= 0) {
            curSelectedIndex_ = index;
            // A copy is called because the callback may itself set another listener, which would
            // destroy the function while it runs.
            ccListViewCallback callback = listViewCallback_;
            callback(this, EventType::ON_SELECTED_ITEM_START);
        }
    } else if (event == TouchEventType::ENDED && sender->isHighlighted() && curSelectedIndex_ >= 0) {
        // A drag took the highlight away: no selection.
        ccListViewCallback callback = listViewCallback_;
        callback(this, EventType::ON_SELECTED_ITEM_END);
    }
}

// ---- clone ----

Widget* ListView::createCloneInstance() { return ListView::create(); }

void ListView::copySpecialProperties(Widget* model) {
    ScrollView::copySpecialProperties(model);
    auto* list = dynamic_cast<ListView*>(model);
    if (!list) {
        return;
    }
    // The item model is shared with the source list, not cloned. The items themselves are copied
    // in copyClonedWidgetChildren.
    itemModel_ = list->itemModel_;
    gravity_ = list->gravity_;
    itemsMargin_ = list->itemsMargin_;
    listViewCallback_ = list->listViewCallback_;
    refreshView();
}

void ListView::copyClonedWidgetChildren(Widget* model) {
    auto* list = dynamic_cast<ListView*>(model);
    if (!list) {
        ScrollView::copyClonedWidgetChildren(model);
        return;
    }
    // Clones are appended in list order through the normal insertion path, so the new list has its
    // own entries and layout. Nodes that are not items are not copied.
    for (Widget* item : list->getItems()) {
        pushBackCustomItem(item->clone());
    }
}

}  // namespace ui
}  // namespace engine
