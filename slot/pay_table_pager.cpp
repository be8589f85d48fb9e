/*
 * Looks up a pay table's pages and buttons once, in bind(), then shows one page at a time and
 * keeps the arrows in step with it. Clicks on the arrows, and on the chains when they are set to
 * turn pages, reach turnRight() or turnLeft(), which move _currentPage through showPage() and then
 * adjust the arrows. Widgets that were not found stay null and are skipped. bind() has to run
 * before the other calls have anything to work on, since it fills the page list and the button
 * pointers.
 */
#include "slot/pay_table_pager.h"

#include <cstdio>

#include "engine/ui/ui_helper.h"
#include "engine/ui/widget.h"

using engine::ui::Widget;

namespace {

Widget* seek(Widget* root, const std::string& name) {
    return root != nullptr && !name.empty() ? engine::ui::Helper::seekWidgetByName(root, name) : nullptr;
}

// Below the button layer only: a back button may carry the layer's own name.
Widget* seekBelow(Widget* layer, const std::string& name) {
    if (layer == nullptr) {
        return nullptr;
    }
    // The search starts at each child in turn, which keeps the layer itself out of it; the first
    // match in child order wins.
    for (engine::Node* child : layer->getChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(child)) {
            if (Widget* found = seek(widget, name)) {
                return found;
            }
        }
    }
    return nullptr;
}

void setShown(Widget* widget, bool visible) {
    if (widget != nullptr) {
        widget->setVisible(visible);
    }
}

}  // namespace

void PayTablePager::bind(Widget* root, int pageCount, std::function<void()> onBack, const PayTablePagerNames& names) {
    Widget* buttons = seek(root, names.buttons);
    if (buttons != nullptr) {
        buttons->setLocalZOrder(kButtonsZOrder);
    }
    _back = seekBelow(buttons, names.back);
    _left = seekBelow(buttons, names.left);
    _right = seekBelow(buttons, names.right);
    _rightChain = seekBelow(buttons, names.rightChain);
    _leftChain = seekBelow(buttons, names.leftChain);
    if (_back != nullptr) {
        _back->setClickSoundID(kBackClickSound);
        _back->addClickEventListener([onBack](engine::Ref*) {
            if (onBack) {
                onBack();
            }
        });
    }
    if (_right != nullptr) {
        // The arrow and chain listeners hold this pager by raw pointer, so it must not move or be
        // destroyed while they can still be clicked.
        _right->addClickEventListener([this](engine::Ref*) { turnRight(); });
    }
    if (_left != nullptr) {
        _left->addClickEventListener([this](engine::Ref*) { turnLeft(); });
    }
    if (names.chainsTurn && _rightChain != nullptr) {
        _rightChain->setTouchEnabled(true);
        _rightChain->addClickEventListener([this](engine::Ref*) { turnRight(); });
    }
    if (names.chainsTurn && _leftChain != nullptr) {
        _leftChain->setTouchEnabled(true);
        _leftChain->addClickEventListener([this](engine::Ref*) { turnLeft(); });
    }
    // A page that is not found keeps its null slot, so numbers stay aligned: with the default
    // format page 3 is "Page_03" and sits at _pages[2]. A zero or negative count gives an empty
    // list.
    _pages.assign(static_cast<std::size_t>(pageCount > 0 ? pageCount : 0), nullptr);
    for (int page = 1; page <= pageCount; ++page) {
        char name[64];
        std::snprintf(name, sizeof name, names.pageFormat.c_str(), page);
        _pages[static_cast<std::size_t>(page - 1)] = seek(root, name);
    }
    showPage(1);
    setLeftButtonVisible(false);
}

void PayTablePager::reset() {
    showPage(1);
    setLeftButtonVisible(false);
    setRightButtonVisible(true);
}

Widget* PayTablePager::page(int number) const {
    return number >= 1 && number <= pageCount() ? _pages[static_cast<std::size_t>(number - 1)] : nullptr;
}

void PayTablePager::showPage(int page) {
    for (int index = 1; index <= pageCount(); ++index) {
        setShown(_pages[static_cast<std::size_t>(index - 1)], index == page);
    }
    _currentPage = page;
}

void PayTablePager::turnRight() {
    // With 3 pages, turning from 2 shows 3 and hides the right arrow, and a further call stops
    // here. An empty list stops here too, as _currentPage is 1 and the count 0.
    if (_currentPage < 1 || _currentPage >= pageCount()) {
        return;
    }
    showPage(_currentPage + 1);
    setLeftButtonVisible(true);
    if (_currentPage == pageCount()) {
        setRightButtonVisible(false);
    }
}

void PayTablePager::turnLeft() {
    if (_currentPage < 2 || _currentPage > pageCount()) {
        return;
    }
    showPage(_currentPage - 1);
    // After a step left there is a page to the right again, so the arrow hidden on the last page
    // comes back.
    setRightButtonVisible(true);
    if (_currentPage == 1) {
        setLeftButtonVisible(false);
    }
}

void PayTablePager::setLeftButtonVisible(bool visible) {
    setShown(_left, visible);
    setShown(_leftChain, visible);
}

void PayTablePager::setRightButtonVisible(bool visible) {
    setShown(_right, visible);
    setShown(_rightChain, visible);
}

void PayTablePager::setButtonTouchEnable(bool enable) {
    for (Widget* button : {_back, _left, _right}) {
        if (button != nullptr) {
            button->setTouchEnabled(enable);
        }
    }
    setShown(_rightChain, enable);
    setShown(_leftChain, enable);
}
