/*
 * Runs the banners that sell nothing, from plain pictures to those that open a page, a screen or
 * the store. Their createUI loads the layout first and gives up with false if that fails, since
 * the later lookups need _root. The reward banners share one path: createUI stores the row's
 * click-event id, a touch claims it and calls the subclass's goOut, and the reply comes back later
 * through onDispatchResponse.
 */
#include "lobby/pop_banners/ui_pop_notice_banners.h"

#include <cstdlib>

#include "casino/build_settings.h"
#include "core/platform/platform_proxy.h"
#include "core/player/player.h"
#include "core/tables/string_table.h"
#include "engine/base/log.h"
#include "engine/platform/application.h"
#include "engine/ui/text.h"
#include "engine/ui/timeline.h"
#include "lobby/banner_actions.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/ui_custom_web_view.h"
#include "ui/framework/widget_helpers.h"

using namespace engine;
using widgets::onRelease;
using widgets::seek;

namespace {

constexpr int kClickEventReply = 46;
constexpr int kOutClick = 4;
constexpr int kCollectClick = 14;

// A layout without the named text is skipped, so a missing label costs only that label and not the
// whole window.
void setOutlined(Node* root, const char* name, int stringId, bool outline = true) {
    if (auto* text = seek<ui::Text>(root, name)) {
        text->setString(safeGetStringData(stringId));
        if (outline) {
            text->enableOutline(Color4B(0, 0, 0, 255), 3);
        }
    }
}

// An empty address means the page must not open. The banner number serves only the log line.
void openInBrowser(const std::string& address, int popID) {
    Application* app = Application::getInstance();
    if (address.empty()) {
        log("Banner %d: not a web address, nothing opened", popID);
    } else if (app != nullptr) {
        app->openURL(address);
    }
}

}  // namespace

// ---- pictures ----

UIPopAllSlot* UIPopAllSlot::create() { return createWith<UIPopAllSlot>(); }
UIPopAllSlot::UIPopAllSlot() : UIPopNoticeBanner("GUI/UIPopBanner/UIPopBanner_AllSlot.ExportJson", {}) {}

UIPopWaterMargin* UIPopWaterMargin::create() { return createWith<UIPopWaterMargin>(); }
UIPopWaterMargin::UIPopWaterMargin()
    : UIPopNoticeBanner("GUI/UIPopBanner/UIPopBanner_WaterMargin.ExportJson", {}) {}

// ---- page or screen ----

UIPopBestGame* UIPopBestGame::create() { return createWith<UIPopBestGame>(); }
UIPopBestGame::UIPopBestGame()
    : UIPopNoticeBanner("GUI/UIPopBanner/UIPopBanner_BestGame.ExportJson", {"frame_bling", "btn_collect", "crown"}) {}

bool UIPopBestGame::createUI() {
    if (!loadBanner()) {
        return false;
    }
    ui::Widget* button = seek(_root, "btn_collect");
    onRelease(button, kCollectClick, [this] { onTouchButton(); });
    // The window layer gets the same handler as the button, so both ways of touching lead to
    // onTouchButton.
    bindWindowLayer(seek(_root, "layout_touchlistener"), button, kCollectClick, [this] { onTouchButton(); });
    return true;
}

// The banner closes even when it has no row to act on. The row is read after closeUI(), so closing
// must not destroy this object at once.
void UIPopBestGame::onTouchButton() {
    closeUI();
    const PopBannerData* r = row();
    if (r == nullptr) {
        return;
    }
    UIController* ui = UIController::getInstance();
    // A page wins over a screen: ButtonTag counts only when the URL is empty. Screen tags are
    // stored less 500, so a ButtonTag of 3 opens unit 503, and 0 or less opens nothing.
    if (!r->URL.empty()) {
        if (auto* web = dynamic_cast<UICustomWebView*>(ui->getController(EUITAG_CUSTOM_WEBVIEW))) {
            web->openWithURL(r->URL);
        }
    } else if (r->ButtonTag > 0) {
        if (UIBasicUnit* screen = ui->getController(static_cast<EUITAG>(r->ButtonTag + 500))) {
            screen->openUI();
        }
    }
}

// ---- Facebook bonus texts ----

UIPopFBBonus* UIPopFBBonus::create() { return createWith<UIPopFBBonus>(); }
UIPopFBBonus::UIPopFBBonus() : UIPopNoticeBanner("GUI/UIPopBanner/UIPopBanner_FBBonus.ExportJson", {"FB_Gift"}) {}

bool UIPopFBBonus::createUI() {
    if (!loadBanner()) {
        return false;
    }
    // The layer only keeps touches off what lies under the window.
    if (ui::Widget* layer = seek(_root, "layout_touchlistener")) {
        layer->setTouchEnabled(true);
        layer->setSwallowTouches(true);
    }
    setOutlined(_root, "CopyWriter01", 36);
    setOutlined(_root, "CopyWriter03", 851);
    setOutlined(_root, "CopyWriter04", 852);
    setOutlined(_root, "CopyWriter05", 853);
    return true;
}

// ---- the reward banners ----

UIPopRewardBanner::UIPopRewardBanner(const char* layoutFile, std::vector<std::string> timelines)
    : UIPopNoticeBanner(layoutFile, std::move(timelines)) {}

// Without a row the id becomes 0. The id is fixed when the window is built, so touches do not read
// the row for it again.
void UIPopRewardBanner::readClickEvent() {
    const PopBannerData* r = row();
    _reward.setId(r != nullptr ? r->ClickEventID : 0);
}

// The claim goes first because goOut may send the game to the background. Its outcome is not
// looked at, so a second touch still opens the page when there is nothing left to claim.
void UIPopRewardBanner::onTouchButton() {
    _reward.claim(_reward.id());
    goOut();
}

// The command arrives as text, and atoi turns anything that is not a number into 0, so such
// messages are ignored. _burstAt comes from a layout lookup and can reach onReply as null.
void UIPopRewardBanner::onDispatchResponse(const std::string& command, const std::string& body) {
    if (std::atoi(command.c_str()) == kClickEventReply) {
        _reward.onReply(body, *this, _burstAt);
    }
}

UIPopFBLike* UIPopFBLike::create() { return createWith<UIPopFBLike>(); }
UIPopFBLike::UIPopFBLike()
    : UIPopRewardBanner("GUI/UIPopBanner/UIPopBanner_FBLike.ExportJson", {"like_us", "BG"}) {}

bool UIPopFBLike::createUI() {
    if (!loadBanner()) {
        return false;
    }
    // There is no separate button here, so the window layer itself carries the handler.
    onRelease(seek(_root, "layout_touchlistener"), kOutClick, [this] { onTouchButton(); });
    setOutlined(_root, "CopyWriter01", 857);
    setOutlined(_root, "CopyWriter01_1", 858);
    setOutlined(_root, "Window_Txt", 856, false);
    _burstAt = seek(_root, "Coin");
    readClickEvent();
    return true;
}

// Unlike the questionnaire, this page gets no login token; the player's auth is not read here. A
// missing row is treated like a row without a URL.
void UIPopFBLike::goOut() {
    const PopBannerData* r = row();
    openInBrowser(bannerWebAddress(r != nullptr ? r->URL : std::string(), 0, std::string(),
                                   casino::build_settings::kGameWebHost),
                  _popID);
}

UIPopQuestionnaire* UIPopQuestionnaire::create() { return createWith<UIPopQuestionnaire>(); }
UIPopQuestionnaire::UIPopQuestionnaire()
    : UIPopRewardBanner("GUI/UIPopBanner/UIPopBanner_Questionnaire.ExportJson", {"air"}) {}

bool UIPopQuestionnaire::createUI() {
    if (!loadBanner()) {
        return false;
    }
    ui::Widget* button = seek(_root, "btn_claim");
    onRelease(button, kOutClick, [this] { onTouchButton(); });
    bindWindowLayer(seek(_root, "layout_touchlistener"), button, kOutClick, [this] { onTouchButton(); });
    _burstAt = button;
    readClickEvent();
    return true;
}

// Being static, this depends only on its arguments and the build's host setting, so the address
// can be worked out without a window.
std::string UIPopQuestionnaire::questionnaireAddress(const std::string& url, const std::string& auth) {
    // The token goes only to an https page of the game's own web host, encoded.
    return bannerWebAddress(url, 1, auth, casino::build_settings::kGameWebHost);
}

void UIPopQuestionnaire::goOut() {
    const PopBannerData* r = row();
    openInBrowser(questionnaireAddress(r != nullptr ? r->URL : std::string(), Player::getInstance()->getAuth()),
                  _popID);
}

UIPopRateUs* UIPopRateUs::create() { return createWith<UIPopRateUs>(); }
UIPopRateUs::UIPopRateUs() : UIPopRewardBanner("GUI/UIPopBanner/UIPopBanner_RateUs.ExportJson", {"btn_go"}) {}

bool UIPopRateUs::createUI() {
    if (!loadBanner()) {
        return false;
    }
    ui::Widget* button = seek(_root, "btn_go");
    onRelease(button, kOutClick, [this] { onTouchButton(); });
    bindWindowLayer(seek(_root, "layout_touchlistener"), button, kOutClick, [this] { onTouchButton(); });
    setOutlined(_root, "CopyWriter04", 859);
    _burstAt = button;
    readClickEvent();
    return true;
}

// The claim has already been made when this runs, and nothing here waits to learn whether the
// player leaves a rating.
void UIPopRateUs::goOut() { PlatformProxy::getInstance()->openStore(); }
