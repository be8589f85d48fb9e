/*
 * Arranges child widgets inside a panel, in a row, a column or relative to the panel and each
 * other, and manages the panel's background picture and clipping test. Adding or removing a child,
 * changing the type and resizing lead to forceDoLayout, which skips absolute layouts and nested
 * calls and otherwise runs doLinear or doRelative. Both work on scaled boxes with a bottom-left
 * origin and leave the conversion to anchor-based positions to placeBox. Margins, gravity and
 * alignment come from the layout parameter attached to each child.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/image_view.h"

namespace engine {
namespace ui {

namespace {

using Gravity = LinearLayoutParameter::LinearGravity;
using Align = RelativeLayoutParameter::RelativeAlign;

// A child's footprint at its scale (rotation is not laid out).
Size footprint(const Node* child) {
    const Size& size = child->getContentSize();
    // A negative scale mirrors the child but still takes up room: width 50 at scale -2 counts as
    // 100.
    return Size(size.width * std::fabs(child->getScaleX()), size.height * std::fabs(child->getScaleY()));
}

// Moves the child so that its box's bottom-left corner is at (left, bottom).
void placeBox(Widget* child, float left, float bottom) {
    Size size = footprint(child);
    const Vec2& anchor = child->isIgnoreAnchorPointForPosition() ? Vec2::zero() : child->getAnchorPoint();
    // A position refers to the anchor, so the anchor's share of the box is added. A 100x40 box
    // with anchor (0.5, 0.5) placed at (10, 20) gets position (60, 40).
    child->setPosition(Vec2(left + anchor.x * size.width, bottom + anchor.y * size.height));
}

// The inverse of placeBox: position (60, 40) with a centred anchor and a 100x40 box gives back the
// corner (10, 20). Relative layout uses it to read where a sibling stands.
Rect boxOf(const Widget* child) {
    Size size = footprint(child);
    const Vec2& anchor = child->isIgnoreAnchorPointForPosition() ? Vec2::zero() : child->getAnchorPoint();
    const Vec2& position = child->getPosition();
    return Rect(position.x - anchor.x * size.width, position.y - anchor.y * size.height, size.width,
                size.height);
}

Margin marginOf(const Widget* child) {
    const LayoutParameter* parameter = child->getLayoutParameter();
    return parameter ? parameter->getMargin() : Margin();
}

template <class P>
P* parameterOf(const Widget* child) {
    // Null both for a child without a parameter and for one carrying another kind, so callers fall
    // back to their defaults in either case.
    return dynamic_cast<P*>(child->getLayoutParameter());
}

template <class P>
P* autoreleased(P* parameter) {
    parameter->autorelease();
    return parameter;
}

}  // namespace

// ---- layout parameters ----

LayoutParameter* LayoutParameter::create() { return autoreleased(new LayoutParameter()); }

// The virtual createCloneInstance picks the concrete type and the virtual copyProperties fills it
// in. A new parameter type has to override both, or its clones lose their type or fields.
LayoutParameter* LayoutParameter::clone() {
    LayoutParameter* copy = createCloneInstance();
    copy->copyProperties(this);
    return copy;
}

LayoutParameter* LayoutParameter::createCloneInstance() { return create(); }

void LayoutParameter::copyProperties(LayoutParameter* model) { margin_ = model->margin_; }

LinearLayoutParameter* LinearLayoutParameter::create() { return autoreleased(new LinearLayoutParameter()); }

LayoutParameter* LinearLayoutParameter::createCloneInstance() { return create(); }

void LinearLayoutParameter::copyProperties(LayoutParameter* model) {
    LayoutParameter::copyProperties(model);
    // A model of another kind still gives its margin through the base call; only the gravity is
    // skipped.
    if (auto* linear = dynamic_cast<LinearLayoutParameter*>(model)) {
        gravity_ = linear->gravity_;
    }
}

RelativeLayoutParameter* RelativeLayoutParameter::create() {
    return autoreleased(new RelativeLayoutParameter());
}

LayoutParameter* RelativeLayoutParameter::createCloneInstance() { return create(); }

void RelativeLayoutParameter::copyProperties(LayoutParameter* model) {
    LayoutParameter::copyProperties(model);
    if (auto* relative = dynamic_cast<RelativeLayoutParameter*>(model)) {
        align_ = relative->align_;
        relativeToWidgetName_ = relative->relativeToWidgetName_;
        relativeName_ = relative->relativeName_;
    }
}

// ---- Layout ----

Layout::Layout() = default;
Layout::~Layout() = default;

Layout* Layout::create() { return createWith<Layout>(); }

bool Layout::init() {
    Widget::init();
    // A panel keeps the size it is given instead of taking one from a renderer.
    ignoreContentAdaptWithSize(false);
    setContentSize(Size::zero());
    setAnchorPoint(Vec2::zero());
    return true;
}

void Layout::addChild(Node* child) { addChild(child, child ? child->getLocalZOrder() : 0); }

void Layout::addChild(Node* child, int localZOrder) {
    Widget::addChild(child, localZOrder);
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        // Sizes and positions that depend on the parent are settled first, because the layout
        // below reads the child's box.
        widget->updateSizeAndPosition(getContentSize());
    }
    forceDoLayout();
}

void Layout::addChild(Node* child, int localZOrder, int tag) {
    if (child) {
        child->setTag(tag);
    }
    addChild(child, localZOrder);
}

void Layout::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) {
        // The name is set before adding, since adding runs the layout at once and doRelative may
        // look siblings up by this name.
        child->setName(name);
    }
    addChild(child, localZOrder);
}

void Layout::removeChild(Node* child, bool cleanup) {
    Widget::removeChild(child, cleanup);
    // The remaining children move up to close the gap in a row or column.
    forceDoLayout();
}

void Layout::setLayoutType(Type type) {
    layoutType_ = type;
    forceDoLayout();
}

void Layout::forceDoLayout() {
    // Placing or resizing children can call back into this method; the flag turns such nested
    // calls into no-ops, so a layout does not restart itself midway.
    if (layoutType_ == Type::ABSOLUTE || layingOut_) {
        return;
    }
    layingOut_ = true;
    doLayout();
    layingOut_ = false;
}

void Layout::onChildSizeChanged(Widget* child) {
    // Only direct children count, as a deeper widget takes no part in this layout's arrangement.
    if (child && child->getParent() == this) {
        forceDoLayout();
    }
}

void Layout::doLayout() {
    switch (layoutType_) {
        case Type::VERTICAL:
        case Type::HORIZONTAL:
            doLinear(layoutType_ == Type::VERTICAL);
            break;
        case Type::RELATIVE:
            doRelative();
            break;
        case Type::ABSOLUTE:
            break;
    }
}

void Layout::doLinear(bool vertical) {
    // Children follow each other along the main axis (down from the top, or right from the left)
    // and sit on the cross axis by their gravity: left and bottom are the cross axis' low end.
    const Size& size = getContentSize();
    const float crossSize = vertical ? size.width : size.height;
    const Gravity centred = vertical ? Gravity::CENTER_HORIZONTAL : Gravity::CENTER_VERTICAL;
    const float step = vertical ? -1.0f : 1.0f;
    // The y axis points up, so a column starts at the full height and steps down, while a row
    // starts at 0 and steps right.
    float cursor = vertical ? size.height : 0.0f;
    for (Node* node : getChildren()) {
        auto* child = dynamic_cast<Widget*>(node);
        if (!child) {
            // Plain nodes take no room and keep their position. There is no visibility test, so a
            // hidden widget still takes its place.
            continue;
        }
        const Size box = footprint(child);
        const Margin margin = marginOf(child);
        auto* linear = parameterOf<LinearLayoutParameter>(child);
        const Gravity gravity = linear ? linear->getGravity() : Gravity::NONE;

        const float boxCross = vertical ? box.width : box.height;
        const float lowMargin = vertical ? margin.left : margin.bottom;
        const float highMargin = vertical ? margin.right : margin.top;
        // Without a gravity of its axis a child goes left in a column and to the top in a row.
        const bool low = vertical ? gravity != Gravity::RIGHT : gravity == Gravity::BOTTOM;
        // The high end is measured back from the far edge: in a row 100 high, a box 20 high with
        // top margin 5 gets its bottom at 75.
        float cross = low ? lowMargin : crossSize - highMargin - boxCross;
        if (gravity == centred) {
            // Margins shift a centred child by their full difference: a 40 wide box in a column
            // 100 wide with left 8 and right 2 goes to 30 + 8 - 2 = 36.
            cross = (crossSize - boxCross) / 2.0f + lowMargin - highMargin;
        }

        const float boxMain = vertical ? box.height : box.width;
        // The cursor passes the near margin, the box and the far margin in turn. In a column 200
        // high, a 30 high child with top 10 and bottom 5 moves it from 200 to 190, gets its bottom
        // edge at 160 and leaves it at 155. Neighbouring margins add up, and nothing stops the
        // cursor at the panel's edge.
        cursor += step * (vertical ? margin.top : margin.left);
        // placeBox wants the low corner; going down, the cursor is at the box's top edge, so the
        // height comes off.
        const float start = vertical ? cursor - boxMain : cursor;
        cursor += step * (boxMain + (vertical ? margin.bottom : margin.right));
        if (vertical) {
            placeBox(child, cross, start);
        } else {
            placeBox(child, start, cross);
        }
    }
}

// Places children in passes, because a child aligned to a sibling needs that sibling's final box.
// The pending list holds those still to be placed, while siblings holds every widget child, as one
// without an alignment can still serve as a reference.
void Layout::doRelative() {
    const Size& size = getContentSize();
    std::vector<Widget*> pending;
    std::vector<Widget*> siblings;
    for (Node* node : getChildren()) {
        if (auto* child = dynamic_cast<Widget*>(node)) {
            siblings.push_back(child);
            auto* relative = parameterOf<RelativeLayoutParameter>(child);
            if (relative && relative->getAlign() != Align::NONE) {
                pending.push_back(child);
            }
        }
    }
    auto findSibling = [&](const std::string& name) -> Widget* {
        // Without this, an empty reference would match the first sibling whose own relative name
        // is empty.
        if (name.empty()) {
            return nullptr;
        }
        // Relative names take precedence over node names across all siblings, hence two loops.
        // Among duplicates the first in child order wins.
        for (Widget* sibling : siblings) {
            auto* relative = parameterOf<RelativeLayoutParameter>(sibling);
            if (relative && relative->getRelativeName() == name) {
                return sibling;
            }
        }
        for (Widget* sibling : siblings) {
            if (sibling->getName() == name) {
                return sibling;
            }
        }
        return nullptr;
    };
    auto isPending = [&](Widget* w) { return std::find(pending.begin(), pending.end(), w) != pending.end(); };

    // Each pass places the children whose sibling is placed; a cycle or a missing sibling ends it.
    while (!pending.empty()) {
        bool progressed = false;
        // The index moves on only when a child has to wait; erasing an entry brings the next one
        // to the same index.
        for (std::size_t i = 0; i < pending.size();) {
            Widget* child = pending[i];
            auto* relative = parameterOf<RelativeLayoutParameter>(child);
            Align align = relative->getAlign();
            Margin m = relative->getMargin();
            Size box = footprint(child);
            // Relies on the order of the enum: the sibling alignments must start at
            // LOCATION_ABOVE_LEFTALIGN, with the parent alignments before it.
            bool toSibling = align >= Align::LOCATION_ABOVE_LEFTALIGN;
            Widget* other = toSibling ? findSibling(relative->getRelativeToWidgetName()) : nullptr;
            if (toSibling && (!other || other == child)) {
                pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
                // Dropping the child counts as progress, because others waiting for it can now be
                // placed against the box it already has.
                progressed = true;
                continue;  // nothing to place it against: it stays where it is
            }
            // If C refers to B and B to A, with C first in the list and A not pending, the first
            // pass skips C and places B, and the second places C.
            if (other && isPending(other)) {
                ++i;
                continue;
            }
            float left = 0.0f;
            float bottom = 0.0f;
            // Centred alignments leave out the margins along the centred axis.
            float centerX = (size.width - box.width) / 2.0f;
            float centerY = (size.height - box.height) / 2.0f;
            // In a panel 200 high, a 30 high box with top margin 10 gets its bottom edge at 160.
            float topAligned = size.height - box.height - m.top;
            float rightAligned = size.width - box.width - m.right;
            // Read only now that the sibling is no longer pending, so the box is its final one for
            // this run.
            Rect o = other ? boxOf(other) : Rect();
            switch (align) {
                case Align::PARENT_TOP_LEFT:
                    left = m.left, bottom = topAligned;
                    break;
                case Align::PARENT_TOP_CENTER_HORIZONTAL:
                    left = centerX, bottom = topAligned;
                    break;
                case Align::PARENT_TOP_RIGHT:
                    left = rightAligned, bottom = topAligned;
                    break;
                case Align::PARENT_LEFT_CENTER_VERTICAL:
                    left = m.left, bottom = centerY;
                    break;
                case Align::CENTER_IN_PARENT:
                    left = centerX, bottom = centerY;
                    break;
                case Align::PARENT_RIGHT_CENTER_VERTICAL:
                    left = rightAligned, bottom = centerY;
                    break;
                case Align::PARENT_LEFT_BOTTOM:
                    left = m.left, bottom = m.bottom;
                    break;
                case Align::PARENT_BOTTOM_CENTER_HORIZONTAL:
                    left = centerX, bottom = m.bottom;
                    break;
                case Align::PARENT_RIGHT_BOTTOM:
                    left = rightAligned, bottom = m.bottom;
                    break;
                case Align::LOCATION_ABOVE_LEFTALIGN:
                    // In the sibling cases the gap is the child's margin on the side facing the
                    // sibling: bottom when above, top when below, right when to the left and left
                    // when to the right. Against a sibling box at (10, 20) sized 100x40, left
                    // margin 5 and bottom margin 3 give (15, 63).
                    left = o.getMinX() + m.left, bottom = o.getMaxY() + m.bottom;
                    break;
                case Align::LOCATION_ABOVE_CENTER:
                    left = o.getMidX() - box.width / 2.0f, bottom = o.getMaxY() + m.bottom;
                    break;
                case Align::LOCATION_ABOVE_RIGHTALIGN:
                    left = o.getMaxX() - box.width - m.right, bottom = o.getMaxY() + m.bottom;
                    break;
                case Align::LOCATION_LEFT_OF_TOPALIGN:
                    left = o.getMinX() - box.width - m.right, bottom = o.getMaxY() - box.height - m.top;
                    break;
                case Align::LOCATION_LEFT_OF_CENTER:
                    left = o.getMinX() - box.width - m.right, bottom = o.getMidY() - box.height / 2.0f;
                    break;
                case Align::LOCATION_LEFT_OF_BOTTOMALIGN:
                    left = o.getMinX() - box.width - m.right, bottom = o.getMinY() + m.bottom;
                    break;
                case Align::LOCATION_RIGHT_OF_TOPALIGN:
                    left = o.getMaxX() + m.left, bottom = o.getMaxY() - box.height - m.top;
                    break;
                case Align::LOCATION_RIGHT_OF_CENTER:
                    left = o.getMaxX() + m.left, bottom = o.getMidY() - box.height / 2.0f;
                    break;
                case Align::LOCATION_RIGHT_OF_BOTTOMALIGN:
                    left = o.getMaxX() + m.left, bottom = o.getMinY() + m.bottom;
                    break;
                case Align::LOCATION_BELOW_LEFTALIGN:
                    // The child's own height comes off too, since its top edge has to end below
                    // the sibling: from a bottom edge at 20, a 30 high box with top margin 3 goes
                    // to -13.
                    left = o.getMinX() + m.left, bottom = o.getMinY() - box.height - m.top;
                    break;
                case Align::LOCATION_BELOW_CENTER:
                    left = o.getMidX() - box.width / 2.0f, bottom = o.getMinY() - box.height - m.top;
                    break;
                case Align::LOCATION_BELOW_RIGHTALIGN:
                    left = o.getMaxX() - box.width - m.right, bottom = o.getMinY() - box.height - m.top;
                    break;
                case Align::NONE:
                    break;
            }
            placeBox(child, left, bottom);
            // Once off the list, the child can serve as a reference for those further along in
            // this same pass.
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
            progressed = true;
        }
        if (!progressed) {
            // The rest wait on each other, as when two children name one another, and another pass
            // would change nothing. They keep their current positions.
            break;
        }
    }
}

void Layout::onSizeChanged() {
    // Percent children resize first; the layout then runs once for all of them.
    bool wasLayingOut = layingOut_;
    layingOut_ = true;
    Widget::onSizeChanged();
    // Puts the earlier value back rather than false: if the resize came from within a running
    // layout, the flag must stay up and the call below then does nothing.
    layingOut_ = wasLayingOut;
    updateBackGroundImageSize();
    forceDoLayout();
}

bool Layout::clipsOutPoint(const Vec2& worldPoint) const {
    if (!clippingEnabled_) {
        return false;
    }
    if (clippingType_ == ClippingType::SCISSOR) {
        // Scissor clipping goes by the world bounding box, while the other kind asks the layout's
        // own hit test.
        return !getWorldBoundingBox().containsPoint(worldPoint);
    }
    return !hitTest(worldPoint);
}

// ---- background image ----

void Layout::setBackGroundImage(const std::string& name, TextureResType type) {
    if (name.empty()) {
        removeBackGroundImage();
        return;
    }
    // The renderer is made on the first picture, slipped in at order -1, and picks up the stretch
    // setting and insets stored so far. Later pictures reuse it.
    if (!backGroundImage_) {
        backGroundImage_ = addRenderer<Scale9Sprite>(-1);
        backGroundImage_->setScale9Enabled(backGroundScale9_);
        backGroundImage_->setCapInsets(backGroundCapInsets_);
    }
    backGroundImageFile_ = name;
    backGroundImageType_ = type;
    backGroundImage_->loadImage(name, type);
    // Undoes the hiding done by removeBackGroundImage.
    backGroundImage_->setVisible(true);
    updateBackGroundImageSize();
}

void Layout::removeBackGroundImage() {
    backGroundImageFile_.clear();
    backGroundImageType_ = TextureResType::LOCAL;
    if (backGroundImage_) {
        // The renderer is emptied and hidden but kept, so the pointer stays valid for the next
        // picture.
        backGroundImage_->clearImage();
        backGroundImage_->setVisible(false);
    }
}

void Layout::setBackGroundImageScale9Enabled(bool enabled) {
    backGroundScale9_ = enabled;
    if (backGroundImage_) {
        backGroundImage_->setScale9Enabled(enabled);
        updateBackGroundImageSize();
    }
}

void Layout::setBackGroundImageCapInsets(const Rect& capInsets) {
    backGroundCapInsets_ = capInsets;
    if (backGroundImage_) {
        backGroundImage_->setCapInsets(capInsets);
    }
}

void Layout::setBackGroundImageColor(const Color3B& color) {
    // The colour is passed straight to the renderer and not stored in the layout, so a picture has
    // to be set before this call has an effect. Opacity below works the same way.
    if (backGroundImage_) {
        backGroundImage_->setColor(color);
    }
}

void Layout::setBackGroundImageOpacity(uint8_t opacity) {
    if (backGroundImage_) {
        backGroundImage_->setOpacity(opacity);
    }
}

Size Layout::getBackGroundImageTextureSize() const {
    return backGroundImage_ && hasBackGroundImage() ? backGroundImage_->getOriginalSize() : Size();
}

void Layout::updateBackGroundImageSize() {
    if (!backGroundImage_) {
        return;
    }
    const Size& size = getContentSize();
    backGroundImage_->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
    // A nine-slice background fills the panel; otherwise any earlier stretched size is forgotten
    // and the picture sits centred at its natural size.
    if (backGroundScale9_) {
        backGroundImage_->setPreferredSize(size);
    } else {
        backGroundImage_->resetPreferredSize();
    }
}

// ---- clone ----

Widget* Layout::createCloneInstance() { return Layout::create(); }

void Layout::copySpecialProperties(Widget* model) {
    auto* layout = dynamic_cast<Layout*>(model);
    if (!layout) {
        return;
    }
    // Stretching and insets go first so that the renderer created for the picture starts out with
    // them.
    setBackGroundImageScale9Enabled(layout->backGroundScale9_);
    setBackGroundImageCapInsets(layout->backGroundCapInsets_);
    if (layout->hasBackGroundImage()) {
        setBackGroundImage(layout->backGroundImageFile_, layout->backGroundImageType_);
    }
    colorType_ = layout->colorType_;
    backGroundColor_ = layout->backGroundColor_;
    gradientStart_ = layout->gradientStart_;
    gradientEnd_ = layout->gradientEnd_;
    backGroundColorOpacity_ = layout->backGroundColorOpacity_;
    colorVector_ = layout->colorVector_;
    clippingEnabled_ = layout->clippingEnabled_;
    clippingType_ = layout->clippingType_;
    // Assigned directly rather than through setLayoutType, so copying the properties does not
    // itself start a layout.
    layoutType_ = layout->layoutType_;
}

}  // namespace ui
}  // namespace engine
