#pragma once

#include <string>
#include <vector>

#include "engine/base/types.h"
#include "engine/ui/widget.h"
#include "lobby/lobby_posters.h"
#include "ui/framework/ui_basic_unit.h"

class UIVIPRoomCom;
class UITypesettingScrollView;

// The VIP room (tag 43): a second lobby of the VIP-room table's machines. A poster whose machine
// needs a higher VIP level shows a fence and leads to the prompt (tag 44); an open one selects its
// machine. Like the lobby it keeps five machines fresh every 10 s and one poster a second, and
// opens the rank rewards and, after enough returns from machines, the pop-up offers. Cached.
class UIVIPRoom : public UIBasicUnit {
public:
    static UIVIPRoom* create();
    UIVIPRoom();
    ~UIVIPRoom() override;

    void destroyUI() override {}
    void notifyCloseUI() override {}
    void notifyOpenUI() override;
    void updateUI() override;
    void onDispatchResponse(const std::string& command, const std::string& body) override;
    bool createUI() override;
    void Update(float dt) override;
    void UpdatePerSecond(float dt) override;
    void UpdateTenSecond(float dt) override;
    void playEnterUIAction() override;

    UIVIPRoomCom* getPoster(int rowId) const;
    UITypesettingScrollView* getPosterView() const { return _slotScrollView; }
    bool isSlotSelectPending() const { return _slotSelectPending; }

    static constexpr const char* kLayoutFile = "GUI/UIVipRoom/UIVipRoom_lobby.ExportJson";
    static constexpr int kMusic = 2;
    static constexpr int kOpenEffect = 6;

private:
    void createSlotCom(int rowId);
    void updateSlotCom(int rowId);
    void setSlotList();
    void onTouchSlotPoster(UIVIPRoomCom* poster, engine::ui::Widget::TouchEventType type);
    // VIP-room rows in descending id (the order of creation and refresh).
    const std::vector<int>& rowsDescending();

    engine::ui::Widget* _root = nullptr;
    UITypesettingScrollView* _slotScrollView = nullptr;
    engine::Vec2 _scrollViewPosition;
    int _postersHandled = 0;
    int _refreshIndex = 0;
    bool _slotSelectPending = false;
    bool _firstEntry = true;
    posters::MachineSync _machineSync;
    std::vector<int> _rows;
};

// The prompt of a fenced VIP-room poster (tag 44): to the coin shop, where buying raises the VIP
// level. The room hands it the required level (the unit's integer parameter) right after opening
// it. It closes itself once the player reaches VIP 3.
class UIVIPRoomEnter : public UIBasicUnit {
public:
    static UIVIPRoomEnter* create();
    UIVIPRoomEnter();

    bool createUI() override;
    void destroyUI() override;
    void Update(float dt) override;
    bool isCloseUIEnable() override;

    static constexpr const char* kLayoutFile = "GUI/UIVipRoom/UIVipRoom_EnterViproom.ExportJson";

private:
    void onTouchEnter();

    engine::ui::Widget* _root = nullptr;
};
