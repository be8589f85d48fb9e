#pragma once

#include <string>

#include "core/util/global_time.h"
#include "engine/base/types.h"

namespace engine {
namespace ui {
class Widget;
}
}  // namespace engine

// The scheme every table-driven banner follows: an action code with its parameter, an optional
// one-time reward claim (a click event), and a date window. The lobby's carousel uses it as it
// stands; other banner owners override the steps that differ.
struct BannerRow {
    int id = 0;
    int start[5] = {0, 0, 0, 0, 0};  // year, month, day, hour, minute
    int end[5] = {0, 0, 0, 0, 0};
    int action = 0;
    int parameter = 0;
    int picture = 0;
    std::string url;
    int always = 0;      // nonzero: shown on after its reward was claimed
    int clickEvent = 0;  // 0: no reward
};

enum EBannerAction : int {
    BANNER_OPEN_SCREEN = 1,  // the unit of tag parameter + 500
    BANNER_ENTER_MACHINE = 2,
    BANNER_OPEN_WEB = 3,     // parameter 1: with the login token
    BANNER_OPEN_OFFER = 4,   // the pop-up offer of id parameter
    BANNER_FACEBOOK_LOGIN = 5,
    BANNER_OPEN_STORE = 6,
};

// Whether a banner row is shown now (claim rule, then the date window against the server clock).
bool isBannerShown(const BannerRow& row, const GlobalTime& now);
// The date window alone: calendar fields compared through one local-time conversion, so no zone
// enters; an end that cannot be converted hides, a start that cannot be converted shows.
bool isInDateWindow(const BannerRow& row, const GlobalTime& now);

// The address action 3 opens, empty when it must not open (only http and https do). The token goes
// only to an https address on the game's own web host, percent-encoded, after "?" or "&".
std::string bannerWebAddress(const std::string& url, int parameter, const std::string& auth,
                             const std::string& gameWebHost);

class BannerOwner {
public:
    virtual ~BannerOwner() = default;

    // Whether the row's action gets a touch handler at all.
    static bool hasAction(const BannerRow& row);
    // Attaches the row's handler to a banner widget (acting on the touch's end only).
    void wireBanner(engine::ui::Widget* widget, const BannerRow& row);
    // The action, then the claim, of one touch that ended at `worldPoint`.
    void onBannerTouched(const BannerRow& row, const engine::Vec2& worldPoint);
    // A click-event reply: true (and the burst played) when it pays the claim this owner sent.
    bool onClickEventReply(const std::string& body);

    bool isClaimPending() const { return _claimPending; }
    const engine::Vec2& getClaimPoint() const { return _claimPoint; }

protected:
    virtual void doAction(const BannerRow& row);
    // Action 2 as the lobby has it: the resource version, then the selection.
    virtual void enterMachine(int machineId);
    // Action 4: the pop-up offer of that id.
    virtual void openOffer(int offerId);
    virtual void claim(const BannerRow& row, const engine::Vec2& worldPoint);
    virtual void playCoinBurst(const engine::Vec2& worldPoint);

    engine::Vec2 _claimPoint;
    bool _claimPending = false;
    int _claimId = 0;
};
