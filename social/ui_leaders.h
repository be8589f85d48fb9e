#pragma once

#include <string>
#include <vector>

#include "core/leaders/leaders_manager.h"
#include "engine/ui/widget.h"
#include "ui/framework/screen_protocols.h"
#include "ui/framework/ui_basic_unit.h"

namespace engine {
class Sprite;
namespace ui {
class Button;
class ImageView;
class Layout;
class ScrollView;
class Text;
class Widget;
}  // namespace ui
}  // namespace engine

// One row of the leader list past the podium: a round photo that opens the player's profile, then
// rank, info, name, score and reward.
class UILeaderCom : public engine::ui::Widget {
public:
    static constexpr const char* kLayoutFile = "GUI/UILeader/UILeader_th.ExportJson";

    static UILeaderCom* create();
    bool init() override;

    void setData(int playerId, const std::string& avatar, const std::string& rank, const std::string& info,
                 const std::string& name, const std::string& score, const std::string& reward);
    void onTouchProfile();

    int getPlayerId() const { return _playerId; }
    engine::ui::Widget* getRow() const { return _row; }
    std::string getDescription() const override { return "UILeaderCom"; }

private:
    engine::ui::Widget* _row = nullptr;
    engine::ui::Widget* _head = nullptr;
    engine::ui::Text* _texts[5] = {};
    int _playerId = 0;
};

// The leader boards (UI tag 512): four board tabs, today and weekly, the podium of places 1 to 3,
// the further ranks in a list built one row a frame, the player's own rank, the countdown to the
// period's end, an error hint and the rules. Everything shown comes from LeadersManager.
class UILeader : public UIBasicUnit {
public:
    static constexpr const char* kLayoutFile = "GUI/UILeader/UILeaders.ExportJson";
    static constexpr float kRowHeight = 41.0f;
    static constexpr int kPodiumPlaces = 3;

    static UILeader* create();
    UILeader();

    bool createUI() override;
    void destroyUI() override;
    void notifyOpenUI() override;
    void notifyCloseUI() override {}
    void updateUI() override;
    void Update(float dt) override;
    void UpdatePerSecond(float dt) override;

    void onTouchLeaderType(int tab);
    void onTouchToday();
    void onTouchWeekly();
    void onTouchAllTime();
    void onTouchRules();
    void onTouchClose();
    static void onTouchProfile(int playerId);

    int getKind() const { return _kind; }
    int getPeriod() const { return _period; }
    bool isBuilding() const { return _building; }
    float getHeaderHeight() const { return _headerHeight; }
    engine::ui::Widget* getRoot() const { return _root; }
    engine::ui::ScrollView* getRankList() const { return _rankList; }
    std::size_t builtRowCount() const { return _rowWidgets.size(); }

private:
    struct Podium {
        engine::ui::ImageView* reward = nullptr;
        engine::ui::Widget* head = nullptr;
        engine::ui::Text* name = nullptr;
        engine::ui::Text* score = nullptr;
        engine::ui::Text* rewardText = nullptr;
        int playerId = 0;
    };

    void setPeriod(int period);
    void clearLeadersRank();
    bool checkErrorCode();
    void buildOne(int n);
    void setCountdown(const std::string& text);
    void expire();
    void openLoading();
    void closeLoading();

    engine::ui::Widget* _root = nullptr;
    std::vector<engine::ui::Button*> _tabs;
    engine::ui::Button* _periodButtons[3] = {};
    engine::ui::ScrollView* _rankList = nullptr;
    Podium _podium[kPodiumPlaces];
    engine::ui::Text* _titles[5] = {};
    engine::ui::Widget* _rankPlayer = nullptr;
    engine::ui::Widget* _ownHead = nullptr;
    engine::ui::Text* _ownTexts[5] = {};
    float _headerHeight = 0.0f;
    int _kind = LEADERS_TYPE_1;
    int _period = LEADERS_TIME_TODAY;
    bool _building = false;
    int _cursor = 0;
    float _offset = 0.0f;
    bool _expiryShown = false;
    bool _loadingOpened = false;
    std::vector<LeadersRankData> _rows;
    std::vector<UILeaderCom*> _rowWidgets;  // owned by the list
    engine::ui::Widget* _info = nullptr;
    engine::Node* _leftTime = nullptr;
    engine::ui::Widget* _rules = nullptr;
    engine::ui::Text* _description = nullptr;
    engine::ui::Text* _hint = nullptr;
};

// The rewards and the rules of one board (UI tag 45).
class UILeadersRules : public UIBasicUnit {
public:
    static constexpr const char* kLayoutFile = "GUI/UILeader/UILeaders_GameRulles.ExportJson";
    static constexpr float kHeightAllowance = 160.0f;

    static UILeadersRules* create();
    UILeadersRules();

    bool createUI() override;
    void destroyUI() override;
    void updateUI() override;

    void setType(int kind, int period);
    void onTouchClose() { closeUI(); }
    engine::ui::Widget* getRoot() const { return _root; }

private:
    engine::ui::Widget* _root = nullptr;
    int _kind = LEADERS_TYPE_1;
    int _period = LEADERS_TIME_TODAY;
};

// Tells the player, one at a time, that a ranking earned a reward (UI tag 46). The manager fills
// it and queues it; the last reward handed over shows first and OK shows the one before.
class UILeadersReward : public UIBasicUnit, public LeadersRewardProtocol {
public:
    static constexpr const char* kLayoutFile = "GUI/UILeader/UILeader_DailyLeader.ExportJson";

    static UILeadersReward* create();
    UILeadersReward();

    bool createUI() override;
    void destroyUI() override;
    void notifyOpenUI() override;
    void updateUI() override;

    void setData(int rank, int rankType, int timeType, int rewardType, int rewardCount, int rewardCoin, int stringID,
                 int picFile, int disable) override;
    void onTouchOK();

    std::size_t waitingCount() const { return _rewards.size(); }
    engine::ui::Widget* getRoot() const { return _root; }

private:
    // False when nothing is left to show: the window closes.
    bool showNext();

    engine::ui::Widget* _root = nullptr;
    std::vector<LeadersRewardRank> _rewards;
    bool _opening = false;
};
