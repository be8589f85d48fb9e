/*
 * Stops a grid of one-cell reels with timed action sequences run on one node, either column after
 * column or one column from its button. Both walks step through the row-by-row reel list by
 * kColumns, and they skip reels that are not scrolling when the sequence is built. Button touches
 * go out through the callback given to bind, and setReels has to supply the node before a stop can
 * run. Separately, a count armed per spin drops with each reported stop and tells when the spin is
 * over.
 */
#include "machines/frames/column_reels.h"

#include <cstdio>
#include <string>

#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/ui/ui_helper.h"
#include "engine/ui/widget.h"
#include "slot/ui_reel.h"
#include "ui/framework/widget_helpers.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::FiniteTimeAction;
using engine::ui::Widget;

void ColumnReels::bind(Widget* controls, std::function<void(int)> onColumn) {
    for (int column = 0; column < kColumns; ++column) {
        char name[16];
        std::snprintf(name, sizeof name, "Btn_stop_%d", column + 1);
        // A missing panel or button leaves a null slot, so the array always describes the latest
        // bind.
        Widget* button = controls != nullptr ? engine::ui::Helper::seekWidgetByName(controls, name) : nullptr;
        _buttons[column] = button;
        if (button == nullptr) {
            continue;
        }
        button->setTouchEnabled(true);
        button->addTouchEventListener([onColumn, column](engine::Ref*, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::ENDED && onColumn) {
                onColumn(column);
            }
        });
    }
}

void ColumnReels::setReels(engine::Node* runner, std::vector<UIReel*> reels) {
    _runner = runner;
    _reels = std::move(reels);
}

void ColumnReels::stopAllReel() {
    if (_runner == nullptr) {
        return;
    }
    // With six reels all scrolling, reels 0 and 3 stop at 0.25 and 0.40 s, 1 and 4 at 0.65 and
    // 0.80 s, 2 and 5 at 1.05 and 1.20 s. A column with nothing to stop still costs its
    // kColumnWait.
    std::vector<FiniteTimeAction*> steps;
    for (int column = 0; column < kColumns; ++column) {
        steps.push_back(DelayTime::create(kColumnWait));
        for (std::size_t i = static_cast<std::size_t>(column); i < _reels.size(); i += kColumns) {
            UIReel* reel = _reels[i];
            if (!reel->isScrolling()) {
                continue;
            }
            steps.push_back(DelayTime::create(kReelWait));
            steps.push_back(CallFunc::create([reel] { reel->stopInfinite(); }));
        }
    }
    engine::Action* stop = engine::Sequence::create(steps);
    stop->setTag(kStopTag);
    _runner->runAction(stop);
}

bool ColumnReels::stopColumnReelByOrder(int column) {
    if (_runner == nullptr || column < 0 || column >= kColumns) {
        return false;
    }
    std::vector<FiniteTimeAction*> steps;
    for (std::size_t i = static_cast<std::size_t>(column); i < _reels.size(); i += kColumns) {
        UIReel* reel = _reels[i];
        if (!reel->isScrolling()) {
            continue;
        }
        steps.push_back(DelayTime::create(kButtonReelWait));
        steps.push_back(CallFunc::create([reel] { reel->stopInfinite(); }));
    }
    // Nothing was scrolling, so the button keeps its state and no action starts.
    if (steps.empty()) {
        return false;
    }
    setButtonEnabled(column, false);
    engine::Action* stop = engine::Sequence::create(steps);
    stop->setTag(kStopTag);
    _runner->runAction(stop);
    return true;
}

void ColumnReels::updateButtons(int freeSpinStatus, int autoSpinStatus, int buttonStatus) {
    if (freeSpinStatus == 0) {
        return;
    }
    const bool on = autoSpinStatus != 0 && buttonStatus == 2;
    for (int column = 0; column < kColumns; ++column) {
        setButtonEnabled(column, on);
    }
}

void ColumnReels::setButtonEnabled(int column, bool enabled) {
    if (column >= 0 && column < kColumns) {
        widgets::setActive(_buttons[column], enabled);
    }
}

Widget* ColumnReels::button(int column) const {
    return column >= 0 && column < kColumns ? _buttons[column] : nullptr;
}

bool ColumnReels::onReelStopped(int reelId) {
    --_stopReelCount;
    const int index = reelId - 1;
    // Only the last kColumns indices are the bottom row: with six reels, id 5 is index 4, which
    // passes 4 >= 3 and turns off column 1. The test for index >= 0 matters when fewer than three
    // reels are set, as the bound is then negative.
    if (index >= static_cast<int>(_reels.size()) - kColumns && index >= 0) {
        setButtonEnabled(columnOf(index), false);
    }
    return _stopReelCount <= 0;
}
