#pragma once

#include <string>
#include <vector>

#include "social/social_common.h"
#include "ui/framework/screen_protocols.h"
#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class CheckBox;
class LoadingBar;
class TextField;
class Widget;
}  // namespace ui
}  // namespace engine

// One Facebook friend not invited yet.
struct InvitableFriendData {
    std::string name;
    std::string pic;
    bool selected = false;
    int index = 0;  // in the platform's friend list
};

// The Facebook invitation screen (UI tag 506), for Facebook players: the friends not invited yet,
// at most 50 ticked, the day's reward, the countdown to the end of the server day and the
// milestones of total invitations. One friend is scanned and one row built per frame.
class UIInvite : public UIBasicUnit, public InviteScreenProtocol {
public:
    static constexpr const char* kLayoutFile = "GUI/UIFriends/UIFriends_invite.ExportJson";
    static constexpr const char* kRowFile = "GUI/UIFriends/Invite_friendwindow.ExportJson";
    static constexpr int kMaxSelected = 50;
    static constexpr int kLastScanned = 500;

    static UIInvite* create();
    UIInvite();
    ~UIInvite() override;

    bool isOpenUIEnable() override;
    bool createUI() override;
    void destroyUI() override;
    void notifyOpenUI() override;
    void updateUI() override;
    void Update(float dt) override;
    void UpdatePerSecond(float dt) override;
    void onDispatchResponse(const std::string& command, const std::string& body) override;
    void successInviteFriend() override;

    engine::ui::Widget* getFriendCom(int index);
    void updateFriendCom(int index, engine::ui::Widget* row);
    void updateInvitedCount();
    void setFilter(const std::string& text);

    void onTouchExitButton();
    void onTouchInviteButton();
    void onTouchSelectAllButton();
    void onTouchInviteComButton(int tag);
    void onTypeSearchName();
    void onAttachIME();
    void scrollEvent(bool toBottom);

    engine::ui::Widget* getRoot() const { return _root; }
    const std::vector<InvitableFriendData>& entries() const { return _entries; }
    size_t rowCount() const { return _rows.size(); }
    int rowLimit() const { return _rowLimit; }
    int scanCursor() const { return _scanCursor; }
    const std::vector<std::string>& keptNames() const { return _keptNames; }

private:
    void recount();
    void fetchPicture(int index, const std::string& url);

    engine::ui::Widget* _root = nullptr;
    engine::ui::CheckBox* _selectAll = nullptr;
    engine::ui::TextField* _search = nullptr;
    engine::ui::LoadingBar* _bar = nullptr;
    UITypesettingScrollView* _view = nullptr;
    std::vector<engine::ui::Widget*> _rows;  // owned by the view
    std::vector<InvitableFriendData> _entries;
    std::vector<std::string> _keptNames;
    std::string _filterText;
    int _rowsBuilt = 0;
    int _rowLimit = kMaxSelected;
    int _scanCursor = 0;
    int _friendCount = 0;
    int _selected = 0;
    bool _filterActive = false;
    bool _recount = true;
    bool _tieSelectAll = false;
};
