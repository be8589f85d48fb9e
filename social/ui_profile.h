#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/edit_box.h"
#include "social/social_common.h"
#include "ui/framework/profile_protocol.h"
#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class Button;
class EditBox;
class ImageView;
class Layout;
class ListView;
class LoadingBar;
class Text;
class Widget;
}  // namespace ui
}  // namespace engine

// The member/profile reply, as the profile window shows it.
struct QueryProfileResponse_profile {
    int id = 0;
    std::string avatar;
    std::string express;
    std::string name;
    std::string since;  // "2015-03-07"
    int vip = 0;
    uint64_t coin = 0;
    int level = 0;
    uint64_t exp = 0;
};

struct QueryProfileResponse_slotRecords {
    uint64_t totalWin = 0;
    uint64_t biggestWin = 0;
    int winningSpins = 0;
    int totalSpins = 0;
};

struct QueryProfileResponse_history {
    std::string date;  // "[2016-11-02]"
    std::string slotName;
    uint64_t coin = 0;
};

struct QueryProfileResponse {
    QueryProfileResponse_profile profile;
    QueryProfileResponse_slotRecords slotRecords;
    std::vector<QueryProfileResponse_history> jackpotHistory;
    std::vector<QueryProfileResponse_history> bigWinHistory;
};

// A player's profile (UI tag 509): photo, name, message, id and date joined, coins, level and VIP
// card, machine records and the jackpot and big-win histories. The own profile edits its message
// and links to the shop and the VIP screen; a friend's offers unfriending. openUIByType only asks
// the server: the window opens when a complete reply arrives.
class UIProfile : public UIBasicUnit, public ProfileProtocol, public engine::ui::EditBoxDelegate {
public:
    static constexpr const char* kLayoutFile = "GUI/UIProfile/UIProfile.ExportJson";
    enum ProfileType : int { PROFILE_OWN = 0, PROFILE_OTHER = 1 };
    static constexpr int kNoMachineString = 21;

    static UIProfile* create();
    UIProfile();
    ~UIProfile() override;

    // The whole reply, or false at its first missing or mistyped piece.
    static bool parseProfile(const std::string& body, QueryProfileResponse& out);

    void openUIByType(int kind, int playerId) override;
    void onDispatchResponse(const std::string& command, const std::string& body) override;
    bool createUI() override;
    void destroyUI() override;
    void notifyOpenUI() override;
    void updateUI() override;
    void notifyCloseUI() override;
    void editBoxReturn(engine::ui::EditBox* editBox) override;

    void refreshUIByData(const QueryProfileResponse& data);

    void onTouchExitButton();
    void onTouchTabButton(int page);
    void onTouchVipCard();
    void onTouchBuyNowButton();
    void onTouchDeleteFriendButton();

    int getProfileType() const { return _type; }
    int getPlayerId() const { return _playerId; }
    engine::ui::Widget* getRoot() const { return _root; }
    engine::ui::EditBox* getExpressBox() const { return _express; }

private:
    engine::ui::Widget* _root = nullptr;
    int _type = PROFILE_OWN;
    int _playerId = 0;
    std::vector<engine::ui::Button*> _tabs;
    std::vector<engine::ui::Layout*> _pages;
    social::PhotoSlot _photo;
    engine::ui::EditBox* _express = nullptr;
    engine::ui::Widget* _editMark = nullptr;
    engine::ui::Text* _name = nullptr;
    engine::ui::Text* _idKey = nullptr;
    engine::ui::Text* _idValue = nullptr;
    engine::ui::Text* _since = nullptr;
    engine::ui::ImageView* _vipCard = nullptr;
    engine::ui::Text* _coins = nullptr;
    engine::ui::Text* _level = nullptr;
    engine::ui::Text* _levelExp = nullptr;
    engine::ui::LoadingBar* _levelBar = nullptr;
    engine::ui::Widget* _barHead = nullptr;
    engine::ui::Widget* _buyNow = nullptr;
    engine::ui::Widget* _unfriend = nullptr;
    engine::ui::Text* _totalWin = nullptr;
    engine::ui::Text* _biggestWin = nullptr;
    engine::ui::Text* _winningSpins = nullptr;
    engine::ui::Text* _totalSpins = nullptr;
    engine::ui::ListView* _jackpotList = nullptr;
    engine::ui::ListView* _bigWinList = nullptr;
    engine::ui::Widget* _recordTemplate = nullptr;
};
