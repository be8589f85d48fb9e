/*
 * Places children along a moving pen in one pass, then shifts them all into the box. The pen
 * starts at (0, 0) and runs into negative coordinates, because the box's final size is known only
 * after the pass. The scroll view runs that pass on its inner container, pads content smaller than
 * the view and then sets the scroll position. Setting a direction only stores it, so
 * typesetChildren has to be called afterwards for it to show.
 */
#include "ui/framework/ui_typesetting.h"

#include <algorithm>
#include <vector>

using namespace engine;

namespace {

void shiftChildren(const std::vector<Node*>& children, const Vec2& by) {
    for (Node* child : children) {
        child->setPosition(child->getPosition() + by);
    }
}

}  // namespace

UITypesettingLayout* UITypesettingLayout::create() { return createWith<UITypesettingLayout>(); }

void UITypesettingLayout::typesetChildren() {
    // A snapshot: moving a child may lay the layout out again.
    const std::vector<Node*> children = getChildren();
    Vec2 pen;
    float lineSize = 0.0f;  // the tallest child of the row, or the widest of the column
    for (Node* child : children) {
        const Size size = child->getContentSize();
        const Vec2 anchor = child->getAnchorPoint();
        // A hidden child stays at the bare pen, with no anchor correction, and does not advance
        // it; the final shift still moves it with the rest.
        child->setPosition(pen);
        if (!child->isVisible()) {
            continue;
        }
        if (_direction == ROWS) {
            // In a layout 100 wide, children of 40, 40 and 30 put the third on a new row, as 80 +
            // 30 passes 100. A first child that is too wide leaves no empty row above it, since
            // lineSize is still 0.
            if (pen.x + size.width > getContentSize().width) {
                pen = Vec2(0.0f, pen.y - lineSize);
                lineSize = size.height;
                child->setPosition(pen);
            } else {
                lineSize = std::max(lineSize, size.height);
            }
            const Vec2 placed = child->getPosition();
            pen.x += size.width;
            // Turns the corner on the pen into the anchor position: a 40 x 20 child anchored at
            // its centre, with the pen at (0, 0), goes to (20, -10).
            child->setPosition(
                Vec2(placed.x + size.width * anchor.x, placed.y - size.height * (1.0f - anchor.y)));
        } else if (_direction == COLUMNS) {
            // pen.y is zero or negative here, so subtracting it adds the depth already used: 30 -
            // (-80) = 110 wraps in a box 100 high.
            if (size.height - pen.y > getContentSize().height) {
                pen = Vec2(pen.x - lineSize, 0.0f);
                lineSize = size.width;
                child->setPosition(pen);
            } else {
                lineSize = std::max(lineSize, size.width);
            }
            const Vec2 placed = child->getPosition();
            pen.y -= size.height;
            child->setPosition(
                Vec2(placed.x - size.width * (1.0f - anchor.x), placed.y - size.height * (1.0f - anchor.y)));
        }
    }
    if (isIgnoreContentAdaptWithSize()) {
        if (_direction == ROWS) {
            // The last row has not been taken off pen.y yet, so its height is added: a pen at -20
            // and a last row of 20 give 40.
            setContentSize(Size(getContentSize().width, lineSize - pen.y));
        } else if (_direction == COLUMNS) {
            setContentSize(Size(lineSize - pen.x, getContentSize().height));
        }
    }
    // Must be read after the resize above, or the shift would use the old size. With the anchor at
    // 0 and a height of 40, a child at y -10 ends at 30.
    const Size box = getContentSize();
    const Vec2 anchor = getAnchorPoint();
    if (_direction == ROWS) {
        shiftChildren(children, Vec2(0.0f, box.height * (1.0f - anchor.y)));
    } else if (_direction == COLUMNS) {
        shiftChildren(children, Vec2(box.width * (1.0f - anchor.x), box.height * (1.0f - anchor.y)));
    }
}

ui::Widget* UITypesettingLayout::createCloneInstance() { return create(); }

void UITypesettingLayout::copySpecialProperties(ui::Widget* model) {
    Layout::copySpecialProperties(model);
    if (auto* layout = dynamic_cast<UITypesettingLayout*>(model)) {
        _direction = layout->_direction;
    }
}

UITypesettingScrollView* UITypesettingScrollView::create() { return createWith<UITypesettingScrollView>(); }

ui::Layout* UITypesettingScrollView::createInnerContainer() {
    // Keeps a typed pointer to the container handed to the base class. setDirection and
    // typesetChildren use it without a null check, so this has to run before them.
    _typesettingLayout = UITypesettingLayout::create();
    return _typesettingLayout;
}

void UITypesettingScrollView::setDirection(Direction direction) {
    ScrollView::setDirection(direction);
    if (direction == Direction::VERTICAL) {
        _typesettingLayout->setDirection(UITypesettingLayout::ROWS);
    } else if (direction == Direction::HORIZONTAL) {
        _typesettingLayout->setDirection(UITypesettingLayout::COLUMNS);
    }
}

void UITypesettingScrollView::typesetChildren() {
    UITypesettingLayout* inner = _typesettingLayout;
    // Both are taken before the flow, which may resize the container.
    const Size oldSize = inner->getContentSize();
    const Vec2 oldPosition = getInnerContainerPosition();
    inner->typesetChildren();

    const Size view = getContentSize();
    const Size content = inner->getContentSize();
    // With a view 300 high and content of 200, the children move up by 100 and the container grows
    // to 300, which keeps them at the top.
    if (content.height < view.height) {
        shiftChildren(inner->getChildren(), Vec2(0.0f, view.height - content.height));
        inner->setContentSize(Size(content.width, view.height));
    } else if (content.width < view.width) {
        shiftChildren(inner->getChildren(), Vec2(view.width - content.width, 0.0f));
        inner->setContentSize(Size(view.width, content.height));
    }

    Vec2 position = oldPosition;
    if (_keepScrollOffset) {
        const Size newSize = inner->getContentSize();
        // Keeps position plus size constant, which holds the top and right edges still: a height
        // going from 500 to 600 at y -200 gives 500 - 600 - 200 = -300, and the top stays at 300.
        position = Vec2(oldSize.width - newSize.width + oldPosition.x,
                        oldSize.height - newSize.height + oldPosition.y);
    }
    // Also refreshes which edges the content reaches.
    setInnerContainerPosition(position);
}

ui::Widget* UITypesettingScrollView::createCloneInstance() { return create(); }

void UITypesettingScrollView::copySpecialProperties(ui::Widget* model) {
    ScrollView::copySpecialProperties(model);
    if (auto* view = dynamic_cast<UITypesettingScrollView*>(model)) {
        _keepScrollOffset = view->_keepScrollOffset;
        // Copied between the inner layouts themselves, as getTypesettingLayout lets a caller set
        // the flow apart from the scroll direction.
        _typesettingLayout->setDirection(view->_typesettingLayout->getDirection());
    }
}
