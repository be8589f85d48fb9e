/*
 * Builds the machine posters that lobby screens show in rows and keeps their jackpots, badges and
 * download bars up to date. The free functions hold no state, so the caller passes in the widgets
 * and, for jackpots, the running target. Only MachineSync remembers something between calls, its
 * place in the machine table. A download begins with startDownload, and stepDownload then polls
 * its percentage until it returns true.
 */
#include "lobby/lobby_posters.h"

#include <iterator>
#include <string>
#include <vector>

#include "core/download/download_manager.h"
#include "core/net/request_builders.h"
#include "core/tables/external_table.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "lobby/lobby_common.h"
#include "ui/framework/ui_typesetting.h"
#include "ui/framework/widget_helpers.h"
#include "ui/fx/custom_actions.h"

using namespace engine;

namespace posters {

namespace {

constexpr int kSyncBatch = 5;
constexpr int kTextNotice = 677;
constexpr int kTextRefused = 690;
constexpr int kTextStarted = 692;

}  // namespace

ui::Widget* loadComponent(ui::Layout* holder, const char* file) {
    ui::Widget* component = ui::GUIReader::getInstance()->widgetFromJsonFile(file);
    if (component == nullptr) {
        return nullptr;
    }
    holder->addChild(component, 1);
    holder->setContentSize(component->getContentSize());
    holder->setAnchorPoint(component->getAnchorPoint());
    component->setTouchEnabled(false);
    holder->setTouchEnabled(false);
    return component;
}

UITypesettingScrollView* replaceScrollView(ui::Widget* root) {
    ui::Widget* model = widgets::seek(root, "Slot_ScrollView");
    if (model == nullptr || model->getParent() == nullptr) {
        return nullptr;
    }
    UITypesettingScrollView* view = UITypesettingScrollView::create();
    // The direction can only be read from a real ScrollView; any other widget in the slot gives a
    // horizontal view.
    auto* scroll = dynamic_cast<ui::ScrollView*>(model);
    view->setDirection(scroll != nullptr ? scroll->getDirection() : ui::ScrollView::Direction::HORIZONTAL);
    view->setContentSize(model->getContentSize());
    view->setAnchorPoint(model->getAnchorPoint());
    view->setPosition(model->getPosition());
    view->getInnerContainer()->ignoreContentAdaptWithSize(true);
    view->getInnerContainer()->setCascadeOpacityEnabled(true);
    view->setTouchEnabled(true);
    view->setInertiaScrollEnabled(true);
    view->setBounceEnabled(true);
    view->setScrollBarEnabled(false);
    // The new view goes in while the model is still attached, because parent and z order are read
    // from the model. Removing the model first would lose its parent and could free it.
    model->getParent()->addChild(view, model->getLocalZOrder());
    model->removeFromParent();
    return view;
}

namespace {

void moveChildren(Node* node, const Vec2& by) {
    for (Node* child : node->getChildren()) {
        child->setPosition(child->getPosition() + by);
    }
}

}  // namespace

// Call this once per poster, since the moves are relative and would add up. A 400x600 poster in
// row 1 with a margin of 20 first becomes 420 wide; layout 1 then sets the content size to
// 231x276, and the children end up 20 to the right and 65 down.
void placePoster(ui::Widget* poster, int rowId, int layout, float firstMargin) {
    Size size = poster->getContentSize();
    if (rowId == 1) {
        size.width += firstMargin;
        poster->setContentSize(size);
        moveChildren(poster, Vec2(firstMargin, 0));
    }
    if (layout == 1) {
        poster->setScale(0.5f);
        poster->setContentSize(Size(size.width * 0.55f, size.height * 0.46f));
        moveChildren(poster, Vec2(0, -65));
    } else {
        poster->setScaleY(1.03f);
        moveChildren(poster, Vec2(0, -15));
    }
}

// With 12 machines the ticks ask for 5, 5 and 2 ids, and the fourth only resets the index. The
// size is read again on each tick, so a table that has shrunk below the index also starts over,
// and an empty table sends no request.
void MachineSync::tick() {
    const auto& machines = ExternalTable<SlotMachineData>::getInstance()->_records;
    const int count = static_cast<int>(machines.size());
    if (_index >= count) {
        _index = 0;
        return;
    }
    std::vector<int> ids;
    auto it = machines.rbegin();
    std::advance(it, _index);
    for (; it != machines.rend() && static_cast<int>(ids.size()) < kSyncBatch; ++it) {
        ids.push_back(it->first);
    }
    _index += static_cast<int>(ids.size());
    RequestSyncSlotMachineState(ids);
}

// With a value of 1000, a target of 950 is left counting to 950, while a target of 800 restarts
// the text at 900. A value below the target restarts the count too. The target is stored even
// without a text, so it follows the last accepted value and not the number on screen.
void countJackpot(ui::TextBMFont* text, uint64_t& target, uint64_t value) {
    if (value == target || (target < value && static_cast<double>(target) > 0.9 * static_cast<double>(value))) {
        return;
    }
    if (text != nullptr) {
        text->stopAllActions();
        const auto from = static_cast<uint64_t>(0.9 * static_cast<double>(value));
        text->runAction(CountTextBMFontToUint64Num::create(kJackpotCountTime, from, value)
                            ->setFormat(CountTextBMFontToUint64Num::FORMAT_DOLLAR));
    }
    target = value;
}

void showFreeSpins(ui::Widget* badge, ui::Text* count, int spins, bool open) {
    widgets::show(badge, spins >= 1 && open);
    if (count != nullptr) {
        count->setString(std::to_string(spins));
    }
}

void showContest(ui::Widget* badge, bool enable) { widgets::show(badge, enable); }

// Only Started leaves a download for stepDownload to follow. The check for present resources comes
// first, so a machine that is already there shows no toast.
DownloadStart startDownload(int downloadId) {
    DownloadManager* manager = DownloadManager::getInstance();
    if (manager->isMachineResourceExist(downloadId)) {
        return DownloadStart::Present;
    }
    if (!manager->startDownloadSlotMachine(downloadId, true)) {
        lobby::toast(kTextRefused);
        return DownloadStart::Refused;
    }
    lobby::toast(kTextStarted);
    return DownloadStart::Started;
}

bool stepDownload(int downloadId, ui::LoadingBar* bar, ui::Text* percentText) {
    const float percent = DownloadManager::getInstance()->getMachineDownloadPercent(downloadId);
    if (bar != nullptr) {
        bar->setPercent(percent);
    }
    if (percentText != nullptr) {
        percentText->setString(std::to_string(static_cast<int>(percent)) + "%");
    }
    // The shown number is cut to a whole percent, so 99.7 reads "99%" and is not yet finished.
    // Stop calling after true: another call at 100 would add the notice again.
    if (percent == 100.0f) {
        lobby::notice(kTextNotice);
        return true;
    }
    return false;
}

}  // namespace posters
