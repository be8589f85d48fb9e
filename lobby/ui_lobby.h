#pragma once

#include <string>
#include <vector>

#include "engine/base/types.h"
#include "lobby/banner_actions.h"
#include "lobby/lobby_posters.h"
#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class ActionObject;
class ImageView;
class PageView;
class Widget;
}  // namespace ui
}  // namespace engine
class UILobbySlotCom;
class UITypesettingScrollView;

// The home screen under the top bar (tag 3): a scrolling row of machine posters, one per lobby
// row, over a parallax background, with a carousel of up to five banners above it. It keeps the
// machines' states fresh (five machines every 10 s, one poster a second) and, when nothing is in
// the way, opens waiting purchase notices, rank rewards and, after every third return from a
// machine, the pop-up offers. Cached for the whole run.
class UILobby : public UIBasicUnit, public BannerOwner {
public:
    static UILobby* create();
    UILobby();
    ~UILobby() override;

    void destroyUI() override {}
    void notifyCloseUI() override {}
    void updateUI() override;
    void onDispatchResponse(const std::string& command, const std::string& body) override;
    bool createUI() override;
    void Update(float dt) override;
    void UpdatePerSecond(float dt) override;
    void UpdateTenSecond(float dt) override;
    void playEnterUIAction() override;
    // A machine's download state changed: the first downloadable row of that machine is rebuilt.
    virtual void UpdataIcon(int machineId);

    void enterTutorial();
    void closeTutorial();

    UILobbySlotCom* getPoster(int rowId) const;
    UITypesettingScrollView* getPosterView() const { return _slotScrollView; }
    engine::ui::PageView* getBannerView() const { return _bannerView; }
    const std::vector<engine::ui::ImageView*>& getPageDots() const { return _pageDots; }
    bool isSlotSelectPending() const { return _slotSelectPending; }
    float getCarouselTimer() const { return _carouselTimer; }
    // Another screen's banner into a machine, through the same gate as the carousel's.
    void enterMachineByBanner(int machineId) { enterMachine(machineId); }

    static constexpr const char* kLayoutFile = "GUI/UILobby/UIlobby.ExportJson";
    static constexpr const char* kBackgroundFile = "GUI/UILobby/UIlobby_Background.ExportJson";
    static constexpr const char* kBannerFile = "GUI/UILobby/UIlobby_fixbanner.ExportJson";
    static constexpr float kCarouselTurn = 5.0f;
    static constexpr int kMaxBanners = 5;
    static constexpr int kLobbyMusic = 2;
    static constexpr const char* kLongPressKey = "UILobby::AskDeleteSlot";

protected:
    void enterMachine(int machineId) override;

private:
    void createSlotCom(int rowId);
    void updateSlotCom(int rowId);
    void setSlotList();
    void updateFixBanner();
    void onTouchSlotPoster(UILobbySlotCom* poster, int phase);
    void AskDeleteSlot(float dt);
    void selectMachine(int machineId);
    // Lobby rows in descending id (the order of creation and refresh).
    const std::vector<int>& rowsDescending();

    // The poster being pressed.
    int _pressedMachineId = 0;
    int _pressedNeedDownload = 0;
    bool _longPressFired = false;
    engine::ui::Widget* _root = nullptr;
    engine::ui::Widget* _background = nullptr;
    std::vector<engine::RefPtr<engine::ui::ActionObject>> _parallax;
    std::vector<float> _parallaxElapsed;
    UITypesettingScrollView* _slotScrollView = nullptr;
    engine::RefPtr<engine::ui::ActionObject> _enterAnimation;
    engine::RefPtr<engine::ui::ActionObject> _enterAnimation2;
    engine::Vec2 _scrollViewPosition;
    int _postersHandled = 0;
    int _refreshIndex = 0;
    bool _firstEntry = true;
    bool _slotSelectPending = false;
    float _carouselTimer = 0.0f;
    engine::ui::PageView* _bannerView = nullptr;
    std::vector<engine::ui::ImageView*> _pageDots;
    ssize_t _dottedPage = -1;  // the page the dots show; -1 until they show one
    posters::MachineSync _machineSync;
    bool _tutorial = false;
    std::vector<int> _rows;
};
