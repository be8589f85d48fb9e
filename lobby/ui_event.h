#pragma once

#include <string>
#include <vector>

#include "core/tables/other_records.h"
#include "lobby/banner_actions.h"
#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class Button;
class Layout;
class Widget;
}  // namespace ui
}  // namespace engine

// The events screen (UI tag 502): up to four tabbed pages built from the "Event" table, each a
// list of event banners or one event with its picture, texts and button. A banner runs its row's
// action and claims the row's one-time reward. Pages are rebuilt at every opening.
class UIEvent : public UIBasicUnit, public BannerOwner {
public:
    static constexpr const char* kLayoutFile = "GUI/UIEvent/UIEvent.ExportJson";
    static constexpr const char* kListPageFile = "GUI/UIEvent/UIEventPage1.ExportJson";
    static constexpr const char* kEventPageFile = "GUI/UIEvent/UIEventPage2.ExportJson";
    static constexpr int kPages = 4;
    static constexpr int kNoEventText = 678;
    // The labels of a single event's four texts.
    static constexpr int kLabelTexts[4] = {302, 303, 304, 305};

    static UIEvent* create();
    UIEvent();

    bool createUI() override;
    void destroyUI() override;
    bool isOpenUIEnable() override;
    void notifyOpenUI() override { _opening = true; }
    void notifyCloseUI() override {}
    void updateUI() override;
    void onDispatchResponse(const std::string& command, const std::string& body) override;
    void Update(float) override {}

    // Whether a row is shown now: its one-time reward, its audience, its date window.
    static bool isEventOpening(const EventData& row);
    static BannerRow bannerOf(const EventData& row);
    void initPages();

    void onTouchExitButton() { closeUI(); }
    void onTouchPageButton(int page);
    void onTouchBannerButton(engine::ui::Widget* banner);

    engine::ui::Widget* getRoot() const { return _root; }
    engine::ui::Button* getTab(int page) const;
    engine::ui::Layout* getPage(int page) const;

protected:
    // Leaves this screen for the lobby's way into a machine.
    void enterMachine(int machineId) override;
    void doAction(const BannerRow& row) override;
    void playCoinBurst(const engine::Vec2& worldPoint) override;

private:
    void fillListPage(engine::ui::Layout* page, int pageNumber);
    void fillEventPage(engine::ui::Layout* page, const EventData* row);
    void stackTexts(engine::ui::Widget* view, const EventData& row);

    engine::ui::Widget* _root = nullptr;
    std::vector<engine::ui::Button*> _tabs;
    std::vector<engine::ui::Layout*> _pages;
    // A rebuild only at an opening: the controller also refreshes the screen when a window that a
    // banner opened over it closes.
    bool _opening = false;
};
