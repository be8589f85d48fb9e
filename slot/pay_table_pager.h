#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace ui {
class Widget;
}
}  // namespace engine

// The widget names a pay table's pages and buttons go by.
struct PayTablePagerNames {
    // "%02d" is the page number, from 1.
    std::string pageFormat = "Page_%02d";
    std::string buttons = "Button";
    std::string back = "btn_back_to_game";
    std::string left = "btn_left";
    std::string right = "btn_right";
    // The chains go with the arrows: the first with the right one, the second with the left one.
    std::string rightChain = "img_chain_01";
    std::string leftChain = "img_chain_02";
    // The chains are a second button of their side, turning the page as the arrow does.
    bool chainsTurn = false;
};

// The page turning every pay table shares: one page shown at a time, the left and right arrows
// (each with its chain) shown only where there is a page to turn to, and the back button that
// closes the table. The button layer is raised over the pages.
class PayTablePager {
public:
    static constexpr int kBackClickSound = 5;
    static constexpr int kButtonsZOrder = 50;

    // Finds the pages and buttons under `root`; missing ones are left out. `onBack` runs on a
    // touch of the back button.
    void bind(engine::ui::Widget* root, int pageCount, std::function<void()> onBack,
              const PayTablePagerNames& names = PayTablePagerNames());
    // Page 1 only, the left arrow hidden and the right one shown.
    void reset();
    void turnRight();
    void turnLeft();

    void setLeftButtonVisible(bool visible);
    void setRightButtonVisible(bool visible);
    void setButtonTouchEnable(bool enable);

    int currentPage() const { return _currentPage; }
    int pageCount() const { return static_cast<int>(_pages.size()); }
    // Page `number` from 1; null when it is missing.
    engine::ui::Widget* page(int number) const;

private:
    void showPage(int page);

    int _currentPage = 1;
    std::vector<engine::ui::Widget*> _pages;
    engine::ui::Widget* _back = nullptr;
    engine::ui::Widget* _left = nullptr;
    engine::ui::Widget* _right = nullptr;
    engine::ui::Widget* _rightChain = nullptr;
    engine::ui::Widget* _leftChain = nullptr;
};
