#pragma once

#include <string>
#include <vector>

#include "social/social_common.h"
#include "ui/framework/screen_protocols.h"
#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class CheckBox;
class EditBox;
class Text;
class Widget;
}  // namespace ui
}  // namespace engine
struct FriendData;

// Finding a player by id and sending a friend request (UI tag 505), opened from the friends
// screen. It shows the own id with a copy button; a found player replaces the search panel by the
// result panel. Any reply passed here (the request was sent) closes it; it reopens on the search.
class UIAddFriend : public UIBasicUnit, public AddFriendScreenProtocol {
public:
    static constexpr const char* kLayoutFile = "GUI/UIFriends/UIFriends_AddFriend.ExportJson";

    static UIAddFriend* create();
    UIAddFriend();

    // The id a typed text searches: its leading digits; 0 when there are none or they pass int.
    static int searchIdOf(const std::string& text);

    bool createUI() override;
    void destroyUI() override {}
    void updateUI() override;
    void notifyCloseUI() override;
    void onDispatchResponse(const std::string& command, const std::string& body) override;
    void updateFriendInfo(const std::string& name, const std::string& avatar, int playerID) override;

    void onTouchExitButton();
    void onTouchSearchButton();
    void onTouchCopyButton();
    void onTouchAddFriendButton();
    void onAttachIME();

    int getFoundId() const { return _foundId; }
    engine::ui::Widget* getRoot() const { return _root; }
    engine::ui::EditBox* getEditBox() const { return _editBox; }

private:
    void clearSearch();

    engine::ui::Widget* _root = nullptr;
    engine::ui::Widget* _searchPanel = nullptr;
    engine::ui::Widget* _resultPanel = nullptr;
    engine::ui::EditBox* _editBox = nullptr;
    engine::ui::Text* _friendName = nullptr;
    engine::Node* _photoHolder = nullptr;
    int _foundId = 0;
};

// Sending the free coin to many friends at once (UI tag 26), for Facebook players. Each opening
// takes a new copy of the friend list; a row per friend who may still get the coin, ticked.
class UISendGift : public UIBasicUnit {
public:
    static constexpr const char* kLayoutFile = "GUI/UIGift/UIGift_SendGift.ExportJson";
    static constexpr const char* kRowFile = "GUI/UIGift/UIGift_SendGiftWindow.ExportJson";

    static UISendGift* create();
    UISendGift();
    ~UISendGift() override;

    bool isOpenUIEnable() override;
    bool createUI() override;
    void destroyUI() override {}
    void updateUI() override;
    void Update(float dt) override;

    engine::ui::Widget* getGiftCom(int index);
    void updateFriendCom(int index, engine::ui::Widget* row);

    void onTouchExitButton();
    void onTouchSelectAllButton();
    void onTouchSendCoinButton();

    engine::ui::Widget* getRoot() const { return _root; }
    UITypesettingScrollView* getRowView() const { return _rows; }

private:
    engine::ui::Widget* _root = nullptr;
    engine::ui::CheckBox* _selectAll = nullptr;
    UITypesettingScrollView* _rows = nullptr;
    std::vector<FriendData> _snapshot;
    int _cursor = 0;
};
