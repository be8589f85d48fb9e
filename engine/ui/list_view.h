#pragma once

#include <sys/types.h>

#include <functional>
#include <vector>

#include "engine/ui/scroll_view.h"

namespace engine {
namespace ui {

// A scroll view whose widget children are items laid out one after another: from the top down
// (vertical, the default) or from the left (horizontal), each item's box (at its scale) followed
// by the items margin. The inner container becomes as long as the items (never shorter than the
// view) and as wide as the view across. Every change of the items lays them out again at once;
// refreshView (or forceDoLayout, requestDoLayout) does it after an item changed its own size.
//
// Gravity places the items across: LEFT, RIGHT or CENTER_HORIZONTAL in a vertical list (others
// mean LEFT), TOP, BOTTOM or CENTER_VERTICAL in a horizontal one (others mean TOP).
//
// Items are kept in their list order (getItems, getIndex), which is also their order on screen.
// addChild of a widget appends it as an item; other nodes go into the inner container unplaced.
// An item removed from its parent directly is dropped from the list at the next change.
//
// Selection: a touch that a touch-enabled item (or a widget inside one) takes reports
// ON_SELECTED_ITEM_START with getCurSelectedIndex() set; its release on the widget reports
// ON_SELECTED_ITEM_END, unless it became a drag.
class ListView : public ScrollView {
public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
    enum class EventType { ON_SELECTED_ITEM_START, ON_SELECTED_ITEM_END };
    using ccListViewCallback = std::function<void(Ref*, EventType)>;

    ListView();
    ~ListView() override;
    static ListView* create();
    bool init() override;

    // ---- items ----
    // The model pushBackDefaultItem and insertDefaultItem clone; the list keeps a reference.
    void setItemModel(Widget* model);
    Widget* getItemModel() const { return itemModel_.get(); }
    void pushBackDefaultItem();
    void insertDefaultItem(ssize_t index);
    void pushBackCustomItem(Widget* item);
    // An index past the end appends; a negative one inserts at the front.
    void insertCustomItem(Widget* item, ssize_t index);
    void removeLastItem();
    void removeItem(ssize_t index);
    void removeAllItems();
    // Null outside the list.
    Widget* getItem(ssize_t index) const;
    std::vector<Widget*> getItems() const;
    std::size_t getItemCount() const;
    // -1 when the widget is not an item.
    ssize_t getIndex(const Widget* item) const;

    // ---- placement ----
    void setDirection(Direction direction) override;
    void setGravity(Gravity gravity);
    Gravity getGravity() const { return gravity_; }
    void setItemsMargin(float margin);
    float getItemsMargin() const { return itemsMargin_; }
    void refreshView();
    void forceDoLayout() { refreshView(); }
    void requestDoLayout() { refreshView(); }
    void requestRefreshView() { refreshView(); }

    // ---- children ----
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // ---- selection ----
    ssize_t getCurSelectedIndex() const { return curSelectedIndex_; }
    void addEventListener(const ccListViewCallback& callback) { listViewCallback_ = callback; }
    using ScrollView::addEventListener;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

    std::string getDescription() const override { return "ListView"; }

protected:
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

private:
    void insertItem(Widget* item, ssize_t index);
    void dropDetachedItems();
    ssize_t itemIndexContaining(const Widget* widget) const;

    std::vector<RefPtr<Widget>> items_;
    RefPtr<Widget> itemModel_;
    Gravity gravity_ = Gravity::CENTER_VERTICAL;
    float itemsMargin_ = 0.0f;
    bool refreshing_ = false;
    ssize_t curSelectedIndex_ = -1;
    ccListViewCallback listViewCallback_;
};

}  // namespace ui
}  // namespace engine
