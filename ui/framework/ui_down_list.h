#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/widget.h"

namespace engine {
namespace ui {
class Layout;
class ScrollView;
class Scale9Sprite;
class Text;
}  // namespace ui
}  // namespace engine

// A drop-down list of text rows that belongs to a text label: four rows show at a time over a
// frame, the rest scroll. Touching a row selects it: the label shows the row's text, the owner's
// callback gets the row number (from 1) and the list hides itself. The owner places the list,
// adds it to its layout and shows it.
class UIDownList : public engine::ui::Widget {
public:
    using SelectCallback = std::function<void(int row)>;

    // `size` gives the list's width (its height is always four rows); null for a null label.
    static UIDownList* create(engine::ui::Text* label, const engine::Size& size);
    bool init(engine::ui::Text* label, const engine::Size& size);

    void addItem(const std::string& text);

    void setSelectCallback(SelectCallback callback) { _selectCallback = std::move(callback); }
    // 0 until a row is touched.
    int getSelectIndex() const { return _selectIndex; }
    std::size_t getItemCount() const { return _items.size(); }
    engine::ui::Layout* getItemLayout(int row) const;
    engine::ui::ScrollView* getScrollView() const { return _scrollView; }

    std::string getDescription() const override { return "UIDownList"; }

    static constexpr int kVisibleRows = 4;
    static constexpr float kRowHeight = 50.0f;
    static constexpr float kTextIndent = 15.0f;

private:
    struct Item {
        std::string text;
        engine::ui::Layout* layout = nullptr;
        engine::ui::Scale9Sprite* background = nullptr;  // odd rows only
    };

    void onTouchItem(int row);

    engine::RefPtr<engine::ui::Text> _label;
    engine::Size _listSize;
    engine::ui::Scale9Sprite* _frame = nullptr;
    engine::ui::ScrollView* _scrollView = nullptr;
    std::vector<Item> _items;
    int _selectIndex = 0;
    SelectCallback _selectCallback;
};
