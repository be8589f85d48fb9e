#pragma once

#include <string>
#include <vector>

#include "social/social_common.h"
#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class Button;
class Layout;
class Widget;
}  // namespace ui
}  // namespace engine

// The friends screen (UI tag 504), for Facebook players: ranked friends with their daily free
// coin, incoming requests to accept or reject, and recommended players to add. The lists live in
// the player model; rows are built one per frame per list and then refreshed continuously, one per
// frame, so changes in the model show without a rebuild. A row and its buttons carry the entry's
// index, looked up again at the touch.
class UIFriends : public UIBasicUnit {
public:
    static constexpr const char* kLayoutFile = "GUI/UIFriends/UIFriends.ExportJson";
    static constexpr const char* kFriendRowFile = "GUI/UIFriends/Friends_friendwindow.ExportJson";
    static constexpr const char* kRequestRowFile = "GUI/UIFriends/Requests_friendwindow.ExportJson";
    static constexpr const char* kAddMeRowFile = "GUI/UIFriends/Addme_friendwindow.ExportJson";
    static constexpr float kRefreshLockSeconds = 10.0f;

    static UIFriends* create();
    UIFriends();
    ~UIFriends() override;

    bool isOpenUIEnable() override;
    bool createUI() override;
    void destroyUI() override;
    void updateUI() override;
    void notifyCloseUI() override;
    void Update(float dt) override;
    void UpdatePerSecond(float dt) override;
    void onDispatchResponse(const std::string& command, const std::string& body) override;

    void updateFriend();
    void updateRequest();
    void updateRecommandFriend();
    void updateRequestRedDot();
    void setSentMessageDisappear();

    void onTouchPageButton(int page);
    void onTouchExitButton();
    void onTouchInviteButton();
    void onTouchAddFriendButton();
    void onTouchSendFreeCoinButton(int tag);
    void onTouchFriendPhoto(int tag);
    void onTouchAcceptButton(int tag);
    void onTouchRejectButton(int tag);
    void onTouchRequestPhoto(int tag);
    void onTouchAddMeButton(int tag);
    void onTouchAddMePhoto(int tag);
    void onTouchRefreshButton();

    engine::ui::Widget* getRoot() const { return _root; }
    engine::ui::Widget* getFriendCom(int index);
    engine::ui::Widget* getRequestCom(int index);
    engine::ui::Widget* getAddMeCom(int index);
    size_t friendRowCount() const { return _friendRows.size(); }
    size_t requestRowCount() const { return _requestRows.size(); }
    size_t addMeRowCount() const { return _addMeRows.size(); }

private:
    struct Row {
        engine::ui::Widget* widget = nullptr;  // owned by the page's view
        social::PhotoSlot photo;
    };
    enum List { FRIENDS = 0, REQUESTS = 1, ADD_ME = 2 };

    Row* rowAt(List list, int index);
    void updateFriendCom(int index, Row& row);
    void updateRequestCom(int index, Row& row);
    void updateAddMeCom(int index, Row& row);
    // Drops the rows past `count`.
    void trimRows(std::vector<Row>& rows, size_t count);
    void showEmptyStates();

    engine::ui::Widget* _root = nullptr;
    std::vector<engine::ui::Button*> _tabs;
    std::vector<engine::ui::Layout*> _pages;
    engine::ui::Widget* _noFriends = nullptr;
    engine::ui::Widget* _friendsPage = nullptr;
    engine::ui::Widget* _noRequests = nullptr;
    engine::ui::Widget* _redDot = nullptr;
    engine::ui::Widget* _refresh = nullptr;
    UITypesettingScrollView* _views[3] = {};
    std::vector<Row> _friendRows;
    std::vector<Row> _requestRows;
    std::vector<Row> _addMeRows;
    int _friendCursor = 0;
    int _addMeCursor = 0;
    int _requestCursor = 0;
};
