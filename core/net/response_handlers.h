/*
 * Lists the functions through which a server reply reaches the game. They share one signature, so
 * any of them can be installed for a call, and they return nothing: results show up in the player
 * model, the managers and the screens. Some read the reply themselves through Reply, while others
 * pass its tag text and body to a manager. A handler may also queue a further request, as the one
 * for sent feedback mail does.
 */
#pragma once

#include <string>

namespace engine {
namespace network {
// Forward declarations are enough because the handlers take pointers; a source file that uses a
// response includes the engine header itself.
class HttpClient;
class HttpResponse;
}  // namespace network
}  // namespace engine

// One reply handler per game-server call, run by the request queue once a reply with status 200 has
// been accepted; the three spin calls share ResponseSlotSpin. Each reads the reply's "ERR_CODE"
// through the error-code table. The version check also hands the required app version to the game
// flow. The handlers of the replies that drive the login scene are in ui/scenes/login_replies.h.

// A call's reply with nothing more to do than the error-code table; the stand-in handler of a call
// whose screen installs its own.
void ResponseErrorCodeOnly(engine::network::HttpClient* client, engine::network::HttpResponse* response);

// Answers the binding call, which sends the mail address with "auth"; the check that sends
// "check_auth" is a separate call with its own tag.
void ResponseGuestBindingGoogleMail(engine::network::HttpClient* client,
                                    engine::network::HttpResponse* response);
void ResponseGuestConnectFacebook(engine::network::HttpClient* client,
                                  engine::network::HttpResponse* response);
void ResponseTutorialDone(engine::network::HttpClient* client, engine::network::HttpResponse* response);
// Its request is the one that names the machine by slotID; the spin request carries just the bet
// and line count.
void ResponseSlotSelect(engine::network::HttpClient* client, engine::network::HttpResponse* response);
// Tags 9, 10 and 11.
void ResponseSlotSpin(engine::network::HttpClient* client, engine::network::HttpResponse* response);
// RequestSyncPlayerData and RequestFirstSyncPlayerData send the same body under two tags, so check
// which tag a change here is meant for.
void ResponseSyncPlayerData(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponseSyncSlotMachineState(engine::network::HttpClient* client,
                                  engine::network::HttpResponse* response);
// Flags, counters and timers are three calls with three replies. No order among them is set by
// their requests, which are queued separately.
void ResponseSyncGameFlag(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponseSyncGameCounter(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponseSyncGameTimer(engine::network::HttpClient* client, engine::network::HttpResponse* response);
// Has a handler of its own, though its request sends the same single gameid field as the fever and
// dragon spins.
void ResponseMaTsaiSpin(engine::network::HttpClient* client, engine::network::HttpResponse* response);
#ifdef CASINO_DEVELOPER_TOOLS
// The reel assignment of the slot debugger (developer builds only).
void ResponseCheatCodes(engine::network::HttpClient* client, engine::network::HttpResponse* response);
#endif
// The request asks for a page and a page size, so a reply need not hold the whole friend list.
void ResponseFriendData(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponseSendFriendCoin(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponseSearchFriend(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponseAddFriend(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponseDeleteFriend(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponseInviteFBFriend(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponseInviteFBFriendData(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponseFriendRequestData(engine::network::HttpClient* client, engine::network::HttpResponse* response);
// The request sends the player as "rejectID"; its counterpart below sends "acceptID".
void ResponseRejectFriendRequest(engine::network::HttpClient* client,
                                 engine::network::HttpResponse* response);
void ResponseAcceptFriendRequest(engine::network::HttpClient* client,
                                 engine::network::HttpResponse* response);
void ResponseRecommendFriendData(engine::network::HttpClient* client,
                                 engine::network::HttpResponse* response);
// The refresh call sends the same fields as the one above, and its separate tag is what allows a
// separate handler.
void ResponseRefreshRecommendFriendData(engine::network::HttpClient* client,
                                        engine::network::HttpResponse* response);
void ResponseAddRecommendFriend(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponsePokeResult(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponseGiftData(engine::network::HttpClient* client, engine::network::HttpResponse* response);
// The request can carry several gift IDs, so one reply can answer for more than one gift.
void ResponseCollectGift(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponseMyInviteCode(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponseInputInviteCode(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponseQueryProfile(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponseUpdateProfileExpress(engine::network::HttpClient* client,
                                  engine::network::HttpResponse* response);
void ResponseJackpotNotice(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponseLobbyBonus(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponsePromoCode(engine::network::HttpClient* client, engine::network::HttpResponse* response);
// An unreadable or refused reply goes to checkVersionRefused and changes no stored version.
// Otherwise the required version is checked first, and then the latest and blocked versions are
// written to the player model.
void ResponseVersion(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponseResourceVersion(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponseClickEvent(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponseGetIAPProducts(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponseGetPopBannerProducts(engine::network::HttpClient* client,
                                  engine::network::HttpResponse* response);
void ResponseGetOrder(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponseGooglePurchase(engine::network::HttpClient* client, engine::network::HttpResponse* response);
// The resend call carries the same purchase fields as the first one, so the two handlers answer
// for the same kind of data.
void ResponseGooglePurchaseResend(engine::network::HttpClient* client,
                                  engine::network::HttpResponse* response);
void ResponseIOSPurchase(engine::network::HttpClient* client, engine::network::HttpResponse* response);
// Passes the reply on to FeedbackManager without looking at the code, so that check is left to the
// manager.
void ResponseFeedbackData(engine::network::HttpClient* client, engine::network::HttpResponse* response);
// Opens the hint window for any readable reply, then sets its type from the code. On code 1 it
// also raises the local count of mails sent today and queues RequestFeedbackData, so a success
// leads to a second reply, handled by ResponseFeedbackData.
void ResponseSendFeedbackMail(engine::network::HttpClient* client, engine::network::HttpResponse* response);
// Sets the red mark from the manager's own unread state, not from the reply, and does so just when
// the code is accepted.
void ResponsePlayerReadMail(engine::network::HttpClient* client, engine::network::HttpResponse* response);
// This and the next two hand their replies to LeadersManager, each through a method of its own, so
// installing one in place of another would send a reply to the wrong reader.
void ResponseGetRankReward(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponseGetLeadersRank(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponseGetLeadersTable(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponsePurchaseNotice(engine::network::HttpClient* client, engine::network::HttpResponse* response);
// The request can list several notice IDs, so the reply may concern more than one.
void ResponseReadPurchaseNotice(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponseBagData(engine::network::HttpClient* client, engine::network::HttpResponse* response);
void ResponseUseItem(engine::network::HttpClient* client, engine::network::HttpResponse* response);

// The billing token of the last order reply, kept in memory for the App Store's purchase call.
const std::string& storedBillingAuth();
