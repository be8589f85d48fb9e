#pragma once

#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"

// A layout that flows its children one after another, each by its content size and with its
// top-left (rows) or top-right (columns) corner on the pen:
//   1: rows from the left that wrap downwards when a child would pass the layout's width;
//   2: columns from the top that wrap leftwards when a child would pass the layout's height.
// Hidden children keep their place in the order but take no room. While the layout ignores its
// content size it takes the size of what it holds. The flow starts at the top-left corner (rows)
// or the top-right corner (columns) of the layout's box.
class UITypesettingLayout : public engine::ui::Layout {
public:
    enum EDirection : int { ROWS = 1, COLUMNS = 2 };

    static UITypesettingLayout* create();

    void setDirection(int direction) { _direction = direction; }
    int getDirection() const { return _direction; }
    // Lays the children out now, in child order.
    void typesetChildren();

    std::string getDescription() const override { return "UITypesettingLayout"; }

protected:
    engine::ui::Widget* createCloneInstance() override;
    void copySpecialProperties(engine::ui::Widget* model) override;

private:
    int _direction = COLUMNS;
};

// A scroll view whose inner container is a flow layout, flowing as the view scrolls: rows for a
// vertical view, columns for a horizontal one.
class UITypesettingScrollView : public engine::ui::ScrollView {
public:
    static UITypesettingScrollView* create();

    void setDirection(Direction direction) override;
    UITypesettingLayout* getTypesettingLayout() const { return _typesettingLayout; }
    // Flows the children, keeps content shorter (narrower) than the view at its top (right), and
    // with `_keepScrollOffset` moves the container so that what is in view stays in view.
    void typesetChildren();

    std::string getDescription() const override { return "UITypesettingScrollView"; }

    bool _keepScrollOffset = false;

protected:
    engine::ui::Layout* createInnerContainer() override;
    engine::ui::Widget* createCloneInstance() override;
    void copySpecialProperties(engine::ui::Widget* model) override;

private:
    UITypesettingLayout* _typesettingLayout = nullptr;
};
