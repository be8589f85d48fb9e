/*
 * Decides whether a table-driven banner is shown and carries out a touch on it. wireBanner
 * attaches a handler that runs the row's action and then its reward claim, through virtual steps
 * an owner can replace. The claim leaves its id and touch point in the owner, where
 * onClickEventReply later picks them up to match the reply and place the coin burst.
 */
#include "lobby/banner_actions.h"

#include <ctime>

#include "casino/build_settings.h"
#include "core/net/form_encoding.h"
#include "core/net/reply_reader.h"
#include "core/net/request_builders.h"
#include "core/platform/platform_proxy.h"
#include "core/player/player.h"
#include "engine/base/log.h"
#include "engine/platform/application.h"
#include "engine/ui/widget.h"
#include "lobby/ui_pop_banner.h"
#include "ui/framework/ui_basic_unit.h"
#include "ui/framework/ui_coin_explode.h"
#include "ui/framework/ui_controller.h"

namespace {

// The calendar fields through the platform's local-time conversion without daylight saving; a
// result that cannot be had counts as 0.
long long localTimeOf(int year, int month, int day, int hour, int minute, int second) {
    // std::tm counts years from 1900 and months from 0: 5 March 2024 becomes 124, 2, 5.
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = 0;
    const std::time_t value = std::mktime(&fields);
    // mktime reports failure as -1. As an end date the resulting 0 lies before any present time,
    // which hides the banner.
    return value < 0 ? 0 : static_cast<long long>(value);
}

// "https://host[:port]/..." -> host, empty for anything else.
std::string httpsHost(const std::string& url) {
    const std::string scheme = "https://";
    if (url.compare(0, scheme.size(), scheme) != 0) {
        return {};
    }
    // The host stops at a port, path, query or fragment, whichever comes first; with none of them
    // it is the rest of the text.
    const std::size_t end = url.find_first_of(":/?#", scheme.size());
    return url.substr(scheme.size(), end == std::string::npos ? std::string::npos : end - scheme.size());
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

// Both limits are inclusive and have no seconds of their own. A window from 10:00 to 18:30 opens
// at 10:00:00, still holds at 18:30:00 and is over at 18:30:01.
bool isInDateWindow(const BannerRow& row, const GlobalTime& now) {
    const long long current = localTimeOf(now.year, now.month, now.day, now.hour, now.minute,
                                          static_cast<int>(now.second));
    const long long end = localTimeOf(row.end[0], row.end[1], row.end[2], row.end[3], row.end[4], 0);
    if (current > end) {
        return false;
    }
    std::tm fields{};
    fields.tm_year = row.start[0] - 1900;
    fields.tm_mon = row.start[1] - 1;
    fields.tm_mday = row.start[2];
    fields.tm_hour = row.start[3];
    fields.tm_min = row.start[4];
    fields.tm_isdst = 0;
    const std::time_t start = std::mktime(&fields);
    return start < 0 || current >= static_cast<long long>(start);
}

bool isBannerShown(const BannerRow& row, const GlobalTime& now) {
    // A row with click event 7 and `always` 0 disappears once event 7 is no longer enabled. With
    // `always` nonzero, or without a click event, the date window alone decides.
    if (row.clickEvent != 0 && row.always == 0 && !Player::getInstance()->isClickEventEnable(row.clickEvent)) {
        return false;
    }
    return isInDateWindow(row, now);
}

std::string bannerWebAddress(const std::string& url, int parameter, const std::string& auth,
                             const std::string& gameWebHost) {
    // The match is case-sensitive and at the very start, so a leading blank or another scheme
    // gives the empty address, which doAction logs instead of opening.
    if (!startsWith(url, "http://") && !startsWith(url, "https://")) {
        return {};
    }
    const std::string host = httpsHost(url);
    // The address goes out unchanged unless all four conditions for adding the token hold. The
    // host comparison is exact, so a difference in letter case also leaves it unchanged.
    if (parameter != 1 || host.empty() || host != gameWebHost || auth.empty()) {
        return url;
    }
    // A query has to stand before the fragment, so the fragment is cut off here and put back at
    // the end: "/a#top" becomes "/a?auth=T#top".
    const std::size_t fragment = url.find('#');
    std::string address = url.substr(0, fragment);
    // "/a" gets "?", "/a?x=1" gets "&", and an address already ending in "?" or "&" gets nothing,
    // which avoids a doubled separator.
    address += address.find('?') == std::string::npos ? "?" : (address.back() == '?' || address.back() == '&' ? "" : "&");
    address += "auth=" + formValue(auth);
    if (fragment != std::string::npos) {
        address += url.substr(fragment);
    }
    return address;
}

// Where the parameter is an id it must be above 0; the other actions work with any value. A row
// refused here gets no handler from wireBanner, so touching its widget sends no claim either.
bool BannerOwner::hasAction(const BannerRow& row) {
    switch (row.action) {
        case BANNER_OPEN_SCREEN:
        case BANNER_ENTER_MACHINE:
        case BANNER_OPEN_OFFER:
            return row.parameter > 0;
        case BANNER_OPEN_WEB:
        case BANNER_FACEBOOK_LOGIN:
        case BANNER_OPEN_STORE:
            return true;
        default:
            return false;
    }
}

void BannerOwner::wireBanner(engine::ui::Widget* widget, const BannerRow& row) {
    if (widget == nullptr || !hasAction(row)) {
        return;
    }
    // The row is captured by copy, so the caller's table may change or go away. The owner is
    // captured as a bare pointer and must outlive the widget's listener.
    widget->addTouchEventListener([this, row](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        if (type != engine::ui::Widget::TouchEventType::ENDED) {
            return;
        }
        auto* touched = static_cast<engine::ui::Widget*>(sender);
        onBannerTouched(row, touched->getTouchEndPosition());
    });
}

void BannerOwner::onBannerTouched(const BannerRow& row, const engine::Vec2& worldPoint) {
    // The claim follows even when the action did nothing, for example when the unit was not found
    // or the address was empty.
    doAction(row);
    claim(row, worldPoint);
}

void BannerOwner::doAction(const BannerRow& row) {
    switch (row.action) {
        case BANNER_OPEN_SCREEN:
            // Parameter 12 opens the unit with tag 512. A tag without a controller is passed over
            // silently.
            if (UIBasicUnit* unit = UIController::getInstance()->getController(static_cast<EUITAG>(row.parameter + 500))) {
                unit->openUI();
            }
            break;
        case BANNER_ENTER_MACHINE:
            enterMachine(row.parameter);
            break;
        case BANNER_OPEN_WEB: {
            const std::string address = bannerWebAddress(row.url, row.parameter, Player::getInstance()->getAuth(),
                                                         casino::build_settings::kGameWebHost);
            engine::Application* app = engine::Application::getInstance();
            if (address.empty()) {
                engine::log("Banner %d: not a web address, nothing opened", row.id);
            } else if (app != nullptr) {
                app->openURL(address);
            }
            break;
        }
        case BANNER_OPEN_OFFER:
            openOffer(row.parameter);
            break;
        case BANNER_FACEBOOK_LOGIN:
            PlatformProxy::getInstance()->facebookLogin();
            if (UIBasicUnit* loading = UIController::getInstance()->getController(EUITAG_LOADING)) {
                loading->openUI();
            }
            break;
        case BANNER_OPEN_STORE:
            PlatformProxy::getInstance()->openStore();
            break;
        default:
            break;
    }
}

void BannerOwner::enterMachine(int machineId) {
    RequestResourceVersion();
    RequestSlotSelect(Player::getInstance()->getAuth(), machineId);
}

void BannerOwner::openOffer(int offerId) { UIPopBanner::openPopBannerByID(offerId, false); }

void BannerOwner::claim(const BannerRow& row, const engine::Vec2& worldPoint) {
    // Without a reward, or with one no longer enabled, nothing is sent and a claim already waiting
    // is left as it is.
    if (row.clickEvent == 0 || !Player::getInstance()->isClickEventEnable(row.clickEvent)) {
        return;
    }
    RequestClickEvent(row.clickEvent);
    // Kept because the reply comes after the touch has ended. There is room for one claim: a newer
    // one replaces the point and the id.
    _claimPoint = worldPoint;
    _claimPending = true;
    _claimId = row.clickEvent;
}

bool BannerOwner::onClickEventReply(const std::string& body) {
    // Without a waiting claim the reply belongs to someone else, so it is left alone.
    if (!_claimPending) {
        return false;
    }
    // The first reply after a claim answers it, whatever it says; only a paid claim bursts.
    _claimPending = false;
    Reply reply(body);
    // After a claim of 7, only code 1 with clickID 7 pays. Code 1 with clickID 9 returns false,
    // and the claim no longer waits.
    if (!reply.ok() || reply.code() != 1 || reply.integer("clickID") != _claimId) {
        return false;
    }
    playCoinBurst(_claimPoint);
    return true;
}

void BannerOwner::playCoinBurst(const engine::Vec2& worldPoint) {
    // The cast gives null both for a missing controller and for one of another type. The burst is
    // then skipped, while onClickEventReply still returns true.
    if (auto* burst = dynamic_cast<UICoinExplode*>(UIController::getInstance()->getController(EUITAG_COIN_EXPLODE))) {
        burst->openUI(worldPoint);
    }
}
