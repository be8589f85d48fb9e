/*
 * Ties the tag of each social screen to a function that creates the screen, so the unit factory
 * can build them from a tag without knowing their classes. The create() calls sit inside the
 * lambdas, so a screen is made when its maker runs, not by the registration code itself.
 */
#include "social/social_units.h"

#include "social/ui_add_friend.h"
#include "social/ui_connect_fb.h"
#include "social/ui_feedback.h"
#include "social/ui_friends.h"
#include "social/ui_gift.h"
#include "social/ui_invite.h"
#include "social/ui_invite_code.h"
#include "social/ui_leaders.h"
#include "social/ui_profile.h"
#include "ui/framework/ui_unit_factory.h"

// Each tag is entered once. A new screen needs its header above and an entry here under a tag of
// its own.
void registerSocialUnits() {
    // The tag parameter stays unnamed because a maker serves a single class. The written-out
    // return type converts the pointer to UIBasicUnit*, which gives the lambdas one common
    // signature.
    registerUnitMaker(EUITAG_PROFILE, [](EUITAG) -> UIBasicUnit* { return UIProfile::create(); });
    registerUnitMaker(EUITAG_FRIENDS, [](EUITAG) -> UIBasicUnit* { return UIFriends::create(); });
    registerUnitMaker(EUITAG_ADD_FRIEND, [](EUITAG) -> UIBasicUnit* { return UIAddFriend::create(); });
    registerUnitMaker(EUITAG_SEND_GIFT, [](EUITAG) -> UIBasicUnit* { return UISendGift::create(); });
    // social::requireFacebook() looks this tag up to open the offer.
    registerUnitMaker(EUITAG_CONNECT_FB_BENEFIT, [](EUITAG) -> UIBasicUnit* { return UIConnectFBBenefit::create(); });
    registerUnitMaker(EUITAG_GIFT, [](EUITAG) -> UIBasicUnit* { return UIGift::create(); });
    registerUnitMaker(EUITAG_INVITE, [](EUITAG) -> UIBasicUnit* { return UIInvite::create(); });
    registerUnitMaker(EUITAG_INVITE_CODE, [](EUITAG) -> UIBasicUnit* { return UIInviteCode::create(); });
    registerUnitMaker(EUITAG_CB_GUEST_PURCHASE, [](EUITAG) -> UIBasicUnit* { return UICBGuestPurchase::create(); });
    // Leader boards and support mail.
    registerUnitMaker(EUITAG_LEADER, [](EUITAG) -> UIBasicUnit* { return UILeader::create(); });
    registerUnitMaker(EUITAG_LEADERS_RULES, [](EUITAG) -> UIBasicUnit* { return UILeadersRules::create(); });
    registerUnitMaker(EUITAG_LEADERS_REWARD, [](EUITAG) -> UIBasicUnit* { return UILeadersReward::create(); });
    registerUnitMaker(EUITAG_FEEDBACK, [](EUITAG) -> UIBasicUnit* { return UIFeedback::create(); });
    registerUnitMaker(EUITAG_FEEDBACK_RESPONSE_MAIL,
                      [](EUITAG) -> UIBasicUnit* { return UIFeedbackResponseMail::create(); });
    registerUnitMaker(EUITAG_FEEDBACK_MAIL_HINT, [](EUITAG) -> UIBasicUnit* { return UIFeedbackMailHint::create(); });
}
