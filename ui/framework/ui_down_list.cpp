/*
 * Builds a scrolling list of rows and reports the one touched. init makes the frame and the scroll
 * view at a fixed height, addItem appends a row and lays all rows out again, and a row's touch
 * listener calls onTouchItem with the number it captured. Rows are only ever appended, so a
 * captured number keeps naming the same entry of _items.
 */
#include "ui/framework/ui_down_list.h"

#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"

using namespace engine;

namespace {

constexpr const char* kFrameImage = "SharedFrame_Dropdownmenu.png";
constexpr const char* kRowImage = "SharedFrame_black_2.png";
constexpr float kItemFontSize = 25.0f;
constexpr int kItemOutlineWidth = 3;

// A nine-slice sprite-frame picture whose centre pixel stretches.
ui::Scale9Sprite* stretchedFrame(const std::string& name, const Size& size) {
    ui::Scale9Sprite* sprite = ui::Scale9Sprite::create();
    sprite->loadImage(name, ui::TextureResType::PLIST);
    // Read after the picture is loaded, since the cap rectangle is derived from its size: a 40 by
    // 30 picture gets a 1 by 1 rectangle at (20, 15).
    const Size original = sprite->getOriginalSize();
    sprite->setScale9Enabled(true);
    sprite->setCapInsets(Rect(original.width / 2.0f, original.height / 2.0f, 1.0f, 1.0f));
    sprite->setContentSize(size);
    sprite->setAnchorPoint(Vec2::zero());
    return sprite;
}

}  // namespace

UIDownList* UIDownList::create(ui::Text* label, const Size& size) {
    return createWith<UIDownList>(label, size);
}

bool UIDownList::init(ui::Text* label, const Size& size) {
    if (label == nullptr || !Widget::init()) {
        return false;
    }
    _label = label;
    // Only the width comes from the caller; the height is 4 * 50 = 200. The widget's own content
    // size remains the size passed in.
    _listSize = Size(size.width, kVisibleRows * kRowHeight);
    setContentSize(size);
    setAnchorPoint(Vec2::zero());

    _frame = stretchedFrame(kFrameImage, _listSize);
    addChild(_frame);

    _scrollView = ui::ScrollView::create();
    _scrollView->setContentSize(_listSize);
    _scrollView->setBounceEnabled(true);
    addChild(_scrollView);
    return true;
}

void UIDownList::addItem(const std::string& text) {
    // Counted from 1, so row n is _items[n - 1].
    const int row = static_cast<int>(_items.size()) + 1;
    Item item;
    item.text = text;

    item.layout = ui::Layout::create();
    item.layout->setAnchorPoint(Vec2::zero());
    item.layout->setContentSize(Size(_listSize.width, kRowHeight));
    item.layout->setTouchEnabled(true);
    item.layout->addTouchEventListener([this, row](Ref*, TouchEventType type) {
        if (type == TouchEventType::ENDED) {
            onTouchItem(row);
        }
    });

    ui::Text* caption = ui::Text::create();
    caption->setString(text);
    caption->setFontSize(kItemFontSize);
    caption->setTextColor(Color4B(255, 255, 255, 255));
    caption->enableOutline(Color4B(0, 0, 0, 255), kItemOutlineWidth);
    caption->setAnchorPoint(Vec2(0.0f, 0.5f));
    caption->setPosition(Vec2(kTextIndent, kRowHeight / 2.0f));
    item.layout->addChild(caption, 1);

    // Rows 1, 3, 5 and so on get a dark strip. It is added after the caption but at the default z
    // order, below the caption's 1, so the text stays in front.
    if (row % 2 == 1) {
        item.background = stretchedFrame(kRowImage, item.layout->getContentSize());
        item.layout->addChild(item.background);
    }

    _items.push_back(item);
    _scrollView->addChild(item.layout);
    const int rows = static_cast<int>(_items.size());
    // Up to four rows fit in the frame; the fifth makes the inner container 250 high and the list
    // scrolls.
    if (rows > kVisibleRows) {
        _scrollView->setInnerContainerSize(
            Size(_scrollView->getInnerContainerSize().width, rows * kRowHeight));
    }
    const float height = _scrollView->getInnerContainerSize().height;
    // Positions are measured from the bottom, so a taller container shifts the rows already there
    // and all must be placed again. With five rows and a height of 250, row 1 sits at y 200 and
    // row 5 at 0.
    for (int n = 0; n < rows; ++n) {
        _items[n].layout->setPosition(Vec2(0.0f, height - (n + 1) * kRowHeight));
    }
}

ui::Layout* UIDownList::getItemLayout(int row) const {
    return row >= 1 && row <= static_cast<int>(_items.size()) ? _items[row - 1].layout : nullptr;
}

void UIDownList::onTouchItem(int row) {
    if (row < 1 || row > static_cast<int>(_items.size())) {
        return;
    }
    _selectIndex = row;
    _label->setString(_items[row - 1].text);
    // The callback already sees the new index and label. The list hides after it, so showing the
    // list from inside the callback has no lasting effect. Touching the selected row again also
    // calls it.
    if (_selectCallback) {
        _selectCallback(row);
    }
    setVisible(false);
}
