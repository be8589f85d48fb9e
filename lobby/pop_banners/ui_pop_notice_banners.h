#pragma once

#include <string>
#include <vector>

#include "lobby/click_reward.h"
#include "lobby/ui_pop_banner.h"

namespace engine {
namespace ui {
class Widget;
}  // namespace ui
}  // namespace engine

// The banners that sell nothing: pictures, a page or screen opener, and three that send the
// player to an outside page for a one-time reward.
class UIPopNoticeBanner : public UIPopLayoutBanner {
public:
    void updateUI() override {}

protected:
    using UIPopLayoutBanner::UIPopLayoutBanner;
};

// A picture with an exit button (tag 601).
class UIPopAllSlot : public UIPopNoticeBanner {
public:
    static UIPopAllSlot* create();
    UIPopAllSlot();
    bool createUI() override { return loadBanner(); }
};

// A picture with an exit button (tag 612).
class UIPopWaterMargin : public UIPopNoticeBanner {
public:
    static UIPopWaterMargin* create();
    UIPopWaterMargin();
    bool createUI() override { return loadBanner(); }
};

// Closes, then opens the row's page in the in-game web view, or else its screen (tag 602).
class UIPopBestGame : public UIPopNoticeBanner {
public:
    static UIPopBestGame* create();
    UIPopBestGame();
    bool createUI() override;
    void onTouchButton();
};

// The Facebook-bonus texts; its layer takes touches and does nothing (tag 603).
class UIPopFBBonus : public UIPopNoticeBanner {
public:
    static UIPopFBBonus* create();
    UIPopFBBonus();
    bool createUI() override;
};

// The banners that claim the row's click event and then send the player out.
class UIPopRewardBanner : public UIPopNoticeBanner {
public:
    void onDispatchResponse(const std::string& command, const std::string& body) override;
    // Claims the reward (unless claimed, or a claim waits), then sends the player out.
    void onTouchButton();

    int getClickEventID() const { return _reward.id(); }
    bool isClaimPending() const { return _reward.isPending(); }

protected:
    UIPopRewardBanner(const char* layoutFile, std::vector<std::string> timelines);
    // Reads the click-event id of the row the layout is built for.
    void readClickEvent();
    virtual void goOut() = 0;

    engine::ui::Widget* _burstAt = nullptr;
    ClickReward _reward;
};

// The game's social page (tag 604): the whole window is the button.
class UIPopFBLike : public UIPopRewardBanner {
public:
    static UIPopFBLike* create();
    UIPopFBLike();
    bool createUI() override;

private:
    void goOut() override;
};

// A questionnaire page, with the login token only on the game's own web host (tag 608).
class UIPopQuestionnaire : public UIPopRewardBanner {
public:
    static UIPopQuestionnaire* create();
    UIPopQuestionnaire();
    bool createUI() override;
    // The address opened for the row's page: empty when it must not open.
    static std::string questionnaireAddress(const std::string& url, const std::string& auth);

private:
    void goOut() override;
};

// The game's page in the store (tag 609).
class UIPopRateUs : public UIPopRewardBanner {
public:
    static UIPopRateUs* create();
    UIPopRateUs();
    bool createUI() override;

private:
    void goOut() override;
};
