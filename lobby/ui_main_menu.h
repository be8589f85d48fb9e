#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/base/types.h"
#include "lobby/jackpot_notices.h"
#include "ui/framework/main_menu_protocol.h"
#include "ui/framework/ui_basic_unit.h"

namespace engine {
class Node;
namespace ui {
class ActionObject;
class ImageView;
class Layout;
class LoadingBar;
class Text;
class TextBMFont;
class Widget;
}  // namespace ui
}  // namespace engine

// The top bar (UI tag 1): coins, level and experience, VIP card and photo over the lobby, the VIP
// rooms and every machine, with the shop, deal, bag, settings, profile and lobby buttons, short
// notices, the free-spin multiple badge and the level-detail panel. It sits in the free list at
// z 29 and is opened once when the main scene is entered.
class UIMainMenu : public UIBasicUnit, public MainMenuProtocol {
public:
    static constexpr const char* kLayoutFile = "GUI/UIMainMenu/UIMainMenu.ExportJson";
    static constexpr int kZOrder = 29;
    // The entry sequence's action on the layout root: while it runs the opening pop-ups wait.
    static constexpr int kEntrySequenceTag = 0;

    static UIMainMenu* create();
    UIMainMenu();
    ~UIMainMenu() override;

    // ---- unit hooks ----
    void destroyUI() override;
    void notifyCloseUI() override {}
    void updateUI() override;
    bool createUI() override;
    void UpdatePerSecond(float dt) override;
    void UpdateThirtySecond(float dt) override;
    void playEnterUIAction() override;
    // The recent-wins reply (tag 41, accepted replies only).
    void onDispatchResponse(const std::string& command, const std::string& body) override;

    // ---- what the layers below call ----
    void setType(eMainMenuType type) override;
    void setMultiple(int multiple) override;
    void addNotice(const std::string& text) override;
    void CallDelayCloseMultiple() override;
    void setFeedbackRedball(bool show) override;
    engine::Vec2 getCoinWorldPosition() const override;
    void facebookPictureRequest() override;
    void setJackpotAlert(bool on) override { _jackpotAlert = on; }
    void RandomActGitf() override;

    // ---- falling gifts ----
    struct ActGiftValue {
        int coins;
        int clickEvent;
        int picture;
        int thresholds[3];  // by VIP band: level <= 1, 2-4, >= 5
    };
    static const ActGiftValue kActGiftValues[10];
    // The row a draw of 1-10000 releases at that server hour and VIP level (rows already claimed
    // pass the draw down), or -1.
    static int pickActGiftRow(int hour, int vipLevel, int draw);
    void PlayGiftAction(int picture, int row);
    void touchActGift();
    engine::ui::ImageView* getGiftImage() const { return _giftImage; }

    // ---- jackpot notices ----
    const JackpotNoticeMap& getMarqueeMap() const { return _marqueeMap; }
    const std::vector<jackpotNoticeData>& getPendingNotices() const { return _pendingNotices; }
    bool isMarqueeRunning() const { return _marqueeRunning; }
    engine::ui::Widget* getLobbyMarquee() const { return _lobbyMarquee; }

    // ---- what the lobby and the offer windows read ----
    eMainMenuType getType() const { return _type; }
    bool isJackpotAlert() const { return _jackpotAlert; }
    // Seconds left of the first-purchase deal, as the countdown last saw them.
    int getRemainDealSeconds() const { return _remainDealSeconds; }
    bool isEnterAnimationPlaying() const;
    // Whether the opening pop-ups of this login were queued already.
    bool isPopUIOpened() const { return _popUIOpened; }
    bool isTouchMaskActive() const { return _touchMaskActive; }
    bool isLvDetailOpen() const { return _lvDetailOpen; }
    int64_t getDealEndTime() const { return _dealEndTime; }
    // The picture address the last photo request asked for.
    const std::string& getPhotoURL() const { return _photoURL; }
    engine::ui::Widget* getRoot() const { return _root; }
    engine::ui::Layout* getTouchCatcher() const { return _touchCatcher; }

    // ---- shown values: each does nothing when the value is the one shown ----
    void setCoin(uint64_t coins);
    void setLevel(int level);
    void setExp(float percent);
    void setVipCard(int level);

    void setProfileAndLobbyVisible(bool profile, bool lobby);
    void setBuyCoinVisible(bool plain, bool deal);
    void setDealBtnTimerVisible(bool timer);

    // Opens or closes the level-detail panel.
    void touchLv();
    void setLvDetail();
    // The name of the machine that the next level unlocks; empty when none.
    std::string getNewMachine() const;

private:
    void bindButtons();
    void applyLook(eMainMenuType type);
    void countingDownDealTime();
    void checkOnSale();
    void fireNotice();
    void checkTouchMask();
    // Queues the pop-ups of the top bar's opening, once, and opens the queue.
    void checkAndOpenPopUI();
    void openMarquee();
    void closeMarquee();
    void pushMarquee();
    void playJackpotNotice();
    // Queues the unit of a tag for the opening pop-ups; a tag without a unit of its own is left out.
    void queuePopUp(int tag);

    // Shown values; "unset" at creation, so the first refresh counts up from there.
    uint64_t _shownCoins = 0;
    int _shownLevel = -1;
    float _shownExpPercent = -1.0f;
    int _shownVipLevel = -1;

    engine::ui::Widget* _root = nullptr;
    engine::ui::Widget* _touchMaskPanel = nullptr;
    engine::ui::Widget* _buyCoins = nullptr;
    engine::ui::Widget* _buyCoinsDeal = nullptr;
    engine::ui::Widget* _firstBuyButton = nullptr;
    engine::ui::Widget* _onSaleButton = nullptr;
    engine::ui::TextBMFont* _remainTime = nullptr;
    engine::ui::LoadingBar* _expBar = nullptr;
    engine::ui::Layout* _particleMask = nullptr;
    engine::ui::TextBMFont* _levelText = nullptr;
    engine::ui::TextBMFont* _expPercentText = nullptr;
    engine::ui::Widget* _photo = nullptr;
    engine::ui::Widget* _photoFrame = nullptr;
    engine::ui::Widget* _lobbyButton = nullptr;
    engine::ui::Widget* _feedbackButton = nullptr;
    engine::ui::Widget* _redball = nullptr;
    engine::ui::Widget* _lvDetail = nullptr;
    engine::ui::Widget* _coinIcon = nullptr;
    engine::ui::TextBMFont* _coinText = nullptr;
    engine::ui::ImageView* _vipCard = nullptr;
    engine::ui::Text* _noticeText = nullptr;
    engine::ui::Widget* _multipleBadge = nullptr;
    engine::ui::TextBMFont* _multipleText = nullptr;
    engine::ui::Widget* _lobbyMarquee = nullptr;
    engine::ui::Widget* _vipRoomBadge = nullptr;
    engine::ui::Layout* _touchCatcher = nullptr;

    int64_t _dealEndTime = 0;
    bool _lvDetailOpen = false;
    eMainMenuType _type = MAINMENU_LOBBY;

    engine::ui::ActionObject* _noticeEnter = nullptr;
    engine::ui::ActionObject* _rewardNoticeEnter = nullptr;
    engine::ui::ActionObject* _enterAnimation = nullptr;
    engine::ui::ActionObject* _coinLight = nullptr;
    engine::ui::ActionObject* _marqueeEnter = nullptr;
    engine::ui::ActionObject* _marqueeExit = nullptr;
    engine::ui::ActionObject* _vipRoomAnimation = nullptr;

    bool _touchMaskActive = true;
    bool _popUIOpened = false;
    bool _firstBuyCountingDown = false;
    bool _onSale = false;
    int _remainDealSeconds = 0;

    // Shared with the jackpot notices and falling gifts.
    engine::ui::ImageView* _giftImage = nullptr;
    engine::Size _visibleSize;
    std::deque<std::string> _notices;
    float _noticeTimeLeft = 0.0f;
    float _jackpotNoticeTimeLeft = 0.0f;
    bool _jackpotAlert = true;
    int _marqueeIndex = 0;
    bool _marqueeRunning = false;
    JackpotNoticeMap _marqueeMap;
    std::vector<jackpotNoticeData> _pendingNotices;

    std::string _photoURL;
};
