/*
 * Drives the request queue against a scripted transport: sending one request at a time, the
 * loading overlay, the resends and retry dialog, fatal replies and the restart after them. A test
 * scripts replies by URL, calls a Request function, and then moves time by ticks of half a second
 * while it checks the total of requests sent. A request stays at the head of the queue until its
 * reply is accepted, and a fatal reply leaves it there. The game state matters throughout: in the
 * login steps, dialogs go to the login scene instead of the message window.
 */
#include "core/net/message_center.h"

#include <rapidjson/document.h>

#include <map>

#include "core/net/error_codes.h"
#include "core/net/request_builders.h"
#include "tests/core/net/form_fields.h"
#include "tests/core/net/net_test_support.h"

using namespace nettest;
using engine::network::HttpClient;
using engine::network::HttpRequest;
using engine::network::HttpResponse;

namespace {

// An array rather than a pointer, so that sizeof gives its length where a response is built by
// hand.
const char kOk[] = "{\"ERR_CODE\":1}";

// The one string member of a JSON object text, or "<bad json>".
std::string jsonMember(const std::string& json, const char* name) {
    // Error reports carry small JSON objects inside form fields. The order of the checks matters:
    // the library allows HasMember only on an object, and the index operator only for a member
    // that exists.
    rapidjson::Document document;
    document.Parse(json.c_str());
    if (document.HasParseError() || !document.IsObject() || !document.HasMember(name) ||
        !document[name].IsString()) {
        return "<bad json>";
    }
    return document[name].GetString();
}

class MessageCenterTest : public NetTest {};
using Reply = engine::network::ScriptedReply;

// ---- queueing ----

TEST_F(MessageCenterTest, DedupedCallsSendOnceOthersOneAfterAnother) {
    // `call` is made twice in a row, and `sent` says how many requests come of it.
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* path;
        std::size_t sent;
    };
    const Case cases[] = {
        {"sync/player (tag 12) is de-duplicated", [] { RequestSyncPlayerData(); }, "sync/player", 1},
        {"slot/spin is not", [] { RequestSlotSpin(500, 25); }, "slot/spin", 2},
    };
    std::size_t before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first send is held so that the second call meets a request still in flight; the
        // second send, if there is one, is answered at once.
        transport->replyTo(url(c.path), Reply::silence());
        transport->replyTo(url(c.path), Reply::answer(kOk));
        c.call();
        c.call();
        // The duplicate is turned away on entering the queue, not when its turn to be sent comes.
        EXPECT_EQ(queue->getRequestCount(), c.sent);
        ASSERT_TRUE(settle(before + 1));
        // The second waits for the first reply.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(transport->requestCount(), before + 1);
        ASSERT_TRUE(transport->release(Reply::answer(kOk)));
        ASSERT_TRUE(settle(before + c.sent));
        EXPECT_EQ(sentTo(c.path).size(), c.sent);
        EXPECT_EQ(queue->getRequestCount(), 0u);
        EXPECT_FALSE(queue->isBusy());
        // The transport counts over the whole test, so each case measures from where the last one
        // ended.
        before = transport->requestCount();
    }
}

// ---- the loading overlay of calls marked to wait ----

TEST_F(MessageCenterTest, OverlayOpensOnlyAfterWaitingPastOneAndAHalfSeconds) {
    struct Case {
        const char* name;
        int calls;
        int ticksEach;        // ticks of 0.5 s before each reply comes
        const char* overlay;  // at each tick of the calls, "-" closed and "O" open
    };
    // With ticks of 0.5 s the third one makes exactly 1.5 s, which isn't enough; the fourth, at 2
    // s, opens the overlay. Three calls of 1 s wait 3 s together and still don't open it, because
    // each starts a new wait.
    const Case cases[] = {
        {"a reply after 1 s", 1, 2, "--"},
        {"a reply after 2 s", 1, 4, "---O"},
        {"three replies of 1 s each", 3, 2, "------"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string seen;
        for (int call = 0; call < c.calls; ++call) {
            transport->replyTo(url("friends/search"), Reply::silence());
            RequestSearchFriend(7);
            ASSERT_TRUE(transport->waitForHeld(1));
            for (int t = 0; t < c.ticksEach; ++t) {
                tick();
                seen += overlayOpen() ? "O" : "-";
            }
            ASSERT_TRUE(transport->release(Reply::answer(kOk)));
            // Nothing new is to be sent, so this waits only until the released reply has been
            // handled.
            ASSERT_TRUE(settle(transport->requestCount()));
            EXPECT_EQ(queue->getRequestCount(), 0u);
            // The first tick with the queue empty, in the lobby, closes it and restarts the wait.
            tick();
            EXPECT_FALSE(overlayOpen());
            EXPECT_FALSE(queue->isWaitMarked());
        }
        EXPECT_EQ(seen, c.overlay);
    }
}

TEST_F(MessageCenterTest, LoginStepsKeepTheWaitAcrossAnEmptyQueue) {
    flow()->SetGameState(GAME_STATE_LOGIN);
    transport->replyTo(url("sync/version"), Reply::answer(kOk));
    RequestVersion();
    ASSERT_TRUE(settle(1));
    ticks(2);
    // In the lobby one tick with an empty queue would clear the mark. Here it stays for the next
    // login call, but the timer doesn't run while nothing is queued.
    EXPECT_TRUE(queue->isWaitMarked());
    EXPECT_FLOAT_EQ(queue->getWaitTimer(), 0.0f);
}

// ---- re-sends and the retry dialog ----

TEST_F(MessageCenterTest, UnansweredRequestIsSentFourTimesThenTheRetryDialogAllowsThreeMore) {
    RequestSyncPlayerData();
    ASSERT_TRUE(settle(1));
    EXPECT_TRUE(queue->isFailed());

    // Sends by tick: each re-send is on the third tick after the failure.
    std::string overlay;
    int dialogs = 0;
    // `at` gives the total of sends from a tick onward, and ticks not listed keep the last total.
    // `sends` is a reference, so the second run goes on from the 4 of the first.
    auto runTicks = [&](int count, std::size_t& sends, const std::map<int, std::size_t>& at) {
        for (int t = 1; t <= count; ++t) {
            auto it = at.find(t);
            if (it != at.end()) {
                sends = it->second;
            }
            tick(sends);
            overlay += overlayOpen() ? "O" : "-";
            dialogs += messageWindow() == "str1/str2" ? 1 : 0;
        }
    };
    std::size_t sends = 1;
    // Sends two to four come on ticks 3, 6 and 9. The fourth failure leads on tick 12 to the
    // dialog, which is seen on ticks 12 to 15 and so counted four times.
    runTicks(15, sends, {{3, 2}, {6, 3}, {9, 4}});
    EXPECT_EQ(sentTo("sync/player").size(), 4u);
    // The overlay opens with the third send and gives way to the dialog after the fourth failure.
    EXPECT_EQ(overlay, "-----OOOOOO----");
    EXPECT_EQ(dialogs, 4) << "open from the twelfth tick on";
    // The count is 4 after three resends, because the step that opens the dialog counts too.
    EXPECT_EQ(queue->getResendCount(), 4);

    pressMessageButton();
    EXPECT_EQ(messageWindow(), "");
    EXPECT_TRUE(overlayOpen()) << "the button opens the overlay at once";
    // The count starts again from zero, which allows a new round of three resends on the same
    // three-tick rhythm.
    EXPECT_EQ(queue->getResendCount(), 0);

    overlay.clear();
    dialogs = 0;
    runTicks(15, sends, {{3, 5}, {6, 6}, {9, 7}});
    EXPECT_EQ(sentTo("sync/player").size(), 7u);
    // Opened by the button, the overlay is there from the first tick and again gives way to the
    // dialog on the twelfth.
    EXPECT_EQ(overlay, "OOOOOOOOOOO----");
    EXPECT_EQ(dialogs, 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(transport->requestCount(), 7u);
}

TEST_F(MessageCenterTest, AnOkReplyAfterRetriesResetsTheCountForTheNextRequest) {
    transport->replyTo(url("sync/player"), Reply::failure("timed out"));
    transport->replyTo(url("sync/player"), Reply::answer(kOk));
    RequestSyncPlayerData();
    ASSERT_TRUE(settle(1));
    ticks(2);
    // The third tick after the failure sends again, and this time the reply is good.
    tick(2);
    EXPECT_EQ(queue->getRequestCount(), 0u);
    EXPECT_EQ(queue->getResendCount(), 0);
    EXPECT_FALSE(queue->isFailed());
}

TEST_F(MessageCenterTest, InTheLoginStepsTheRetryWindowIsTheLoginScenesAndOnlyResetsTheCount) {
    auto* login = FakeLoginScene::create();
    // The queue's dialogs find the login scene by this tag, so it has to be set before the scene
    // is needed.
    login->setTag(LoginSceneMessageProtocol::kLoginSceneTag);
    scene()->addChild(login);
    flow()->SetGameState(GAME_STATE_LOGIN);

    RequestSyncServerTime();
    ASSERT_TRUE(settle(1));
    for (std::size_t sends : {1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4, 4, 4}) {
        tick(sends);
    }
    // Ticks 13 and 14 come after the dialog is shown; one entry proves that it isn't opened again
    // on each tick.
    EXPECT_EQ(login->windows, std::vector<std::string>{"str1/str2"});
    EXPECT_FALSE(isOpen(EUITAG_MESSAGE_WINDOW));
    EXPECT_FALSE(overlayOpen());

    login->press();
    EXPECT_EQ(queue->getResendCount(), 0);
    EXPECT_FALSE(overlayOpen());
    // The re-send time has long passed: the first tick sends again.
    for (std::size_t sends : {5, 5, 5, 6, 6, 6, 7, 7, 7, 7}) {
        tick(sends);
    }
    EXPECT_EQ(sentTo("sync/time").size(), 7u);
    EXPECT_EQ(login->windows.size(), 2u);
    EXPECT_EQ(flow()->GetState(), GAME_STATE_LOGIN);
}

// ---- protocol failures ----

struct FatalCase {
    // Also the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    engine::network::ScriptedReply reply;
};

// One fixture per case: the dialog's button leads into the restart scene.
class FatalReplyTest : public NetTest, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(FatalReplyTest, ShowsTheErrorDialogEntersStateThirteenAndReportsOnce) {
    const Reply& sent = GetParam().reply;
    transport->replyTo(url("slot/spin"), sent);
    RequestSlotSpin(500, 25);
    // The spin and the report.
    ASSERT_TRUE(settle(2));

    EXPECT_EQ(messageWindow(), "str693/str694");
    EXPECT_EQ(flow()->GetState(), GAME_STATE_ERROR);
    const std::vector<Record> reports = sentTo("error/report");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].type, HttpRequest::Type::POST);
    EXPECT_EQ(reports[0].tag, "error message");
    std::map<std::string, std::string> report = formFields(reports[0].body);
    EXPECT_EQ(report["platform"], "2");
    EXPECT_EQ(report["auth"], kToken);
    EXPECT_EQ(report["api"], url("slot/spin"));
    // The body of "notJson" has quotes and '&', so it comes back unchanged only if it was escaped
    // first for JSON and then for the form.
    EXPECT_EQ(jsonMember(report["response_buffer"], "response_buffer"), sent.body);
    EXPECT_NE(jsonMember(report["error_msg"], "error_msg"), "<bad json>");
    // The copy of the failed request leaves out the token, sent once as "auth".
    EXPECT_EQ(jsonMember(report["request_data"], "request_data"), "platform=2&bet=500&lineCount=25");

    pressMessageButton();
    EXPECT_EQ(flow()->GetState(), GAME_STATE_RESTART_SCENE);
}

INSTANTIATE_TEST_SUITE_P(Replies, FatalReplyTest,
                         ::testing::Values(FatalCase{"status500", Reply::answer("{\"why\":\"boom\"}", 500)},
                                           FatalCase{"notJson",
                                                     Reply::answer("<html>\"oops\" & more</html>")},
                                           FatalCase{"jsonArray", Reply::answer("[1,2]")}),
                         [](const ::testing::TestParamInfo<FatalCase>& info) { return info.param.name; });

TEST_F(MessageCenterTest, NoLogLineCarriesTheToken) {
    // A failing status makes the queue log the request and its error, the lines where a token
    // would most likely turn up.
    transport->replyTo(url("slot/spin"), Reply::answer("{}", 500));
    RequestSlotSpin(500, 25);
    RequestSyncPlayerData();
    ASSERT_TRUE(settle(2));
    for (const engine::LogRecord& record : logs.records()) {
        EXPECT_EQ(record.message.find(kToken), std::string::npos) << record.message;
        EXPECT_EQ(record.message.find(kTokenForm), std::string::npos) << record.message;
        EXPECT_EQ(record.message.find("secret"), std::string::npos) << record.message;
    }
    // Shows that the log was recorded at all; on an empty log the loop above would pass without
    // checking anything.
    EXPECT_TRUE(logs.contains("https state: HTTP Status Code: 500, tag = 9"));
}

TEST_F(MessageCenterTest, ServerClosedShowsItsTextAndNeverReachesTheHandler) {
    // If the reply reached the spin's handler, this text would appear as a toast. The empty toast
    // below therefore proves that the queue kept the reply to itself.
    defineString(31100, "the handler's notice");
    transport->replyTo(url("slot/spin"), Reply::answer("{\"ERR_CODE\":1100,\"info_id\":300}"));
    RequestSlotSpin(500, 25);
    ASSERT_TRUE(settle(1));

    // The content is the text that the reply names in "info_id", here 300.
    EXPECT_EQ(messageWindow(), "str94/str300");
    EXPECT_EQ(toast(), "");
    EXPECT_EQ(queue->getRequestCount(), 1u) << "the request stays at the head until the restart";
    EXPECT_TRUE(queue->isBusy());
    EXPECT_TRUE(sentTo("error/report").empty());
    pressMessageButton();
    EXPECT_EQ(flow()->GetState(), GAME_STATE_RESTART_SCENE);
}

// `window` is the dialog expected for the reply, as title and content.
struct HaltCase {
    const char* name;
    engine::network::ScriptedReply reply;
    const char* window;
};

class HaltedQueueTest : public NetTest, public ::testing::WithParamInterface<HaltCase> {};

TEST_P(HaltedQueueTest, AfterAFatalReplyToAWaitingCallTheOverlayStaysOffTheDialog) {
    transport->replyTo(url("friends/search"), GetParam().reply);
    RequestSearchFriend(7);
    // A second waiting call keeps the queue filled, so the overlay would have a reason to open if
    // the halt didn't prevent it.
    RequestSearchFriend(8);
    ASSERT_TRUE(settle(1));
    // Four ticks make 2 s, past the 1.5 s after which a waiting call normally opens the overlay.
    // Over the dialog it would take the touches meant for the restart button.
    ticks(4);
    EXPECT_TRUE(queue->isHalted());
    EXPECT_FALSE(overlayOpen());
    EXPECT_EQ(messageWindow(), GetParam().window);
    pressMessageButton();
    EXPECT_EQ(flow()->GetState(), GAME_STATE_RESTART_SCENE);
    // Clearing the queue also ends the halt, so requests after the restart can be sent again.
    queue->clearRequest();
    EXPECT_FALSE(queue->isHalted());
    EXPECT_EQ(queue->getDroppedCount(), 0u) << "its reply has come: nothing more to wait for";
}

INSTANTIATE_TEST_SUITE_P(Replies, HaltedQueueTest,
                         ::testing::Values(HaltCase{"status500", Reply::answer("{}", 500), "str693/str694"},
                                           HaltCase{"serverClosed",
                                                    Reply::answer("{\"ERR_CODE\":1100,\"info_id\":300}"),
                                                    "str94/str300"}),
                         [](const ::testing::TestParamInfo<HaltCase>& info) { return info.param.name; });

TEST_F(MessageCenterTest, FatalDialogsInTheLoginStepsUseTheLoginScene) {
    auto* login = FakeLoginScene::create();
    login->setTag(LoginSceneMessageProtocol::kLoginSceneTag);
    scene()->addChild(login);
    flow()->SetGameState(GAME_STATE_CHECK_VERSION);
    transport->replyTo(url("sync/version"), Reply::answer("not json"));
    RequestVersion();
    ASSERT_TRUE(settle(2));

    EXPECT_EQ(login->windows, std::vector<std::string>{"str693/str694"});
    EXPECT_FALSE(isOpen(EUITAG_MESSAGE_WINDOW));
    EXPECT_EQ(flow()->GetState(), GAME_STATE_ERROR);
    login->press();
    EXPECT_EQ(flow()->GetState(), GAME_STATE_RESTART_SCENE);
}

TEST_F(MessageCenterTest, WithoutALoginSceneTheLoginStepsShowNothing) {
    flow()->SetGameState(GAME_STATE_LOGIN);
    transport->replyTo(url("login/guest"), Reply::answer("{\"ERR_CODE\":1100,\"info_id\":300}"));
    RequestGuestLogin(2, "guest");
    ASSERT_TRUE(settle(1));
    // Without a login scene the queue doesn't fall back to the message window, and the state stays
    // as it was.
    EXPECT_FALSE(isOpen(EUITAG_MESSAGE_WINDOW));
    EXPECT_EQ(flow()->GetState(), GAME_STATE_LOGIN);
}

// ---- replies that are not the head's ----

TEST_F(MessageCenterTest, AReplyOutOfOrderIsFatal) {
    transport->replyTo(url("sync/player"), Reply::silence());
    RequestSyncPlayerData();
    ASSERT_TRUE(transport->waitForHeld(1));

    engine::RefPtr<HttpRequest> other(queue->getHttpRequestByTag(EMSGTAG_SLOT_SPIN));
    // The RefPtr holds its own reference, so the one from creation is given back here; the
    // response below is treated the same way.
    other->release();
    engine::RefPtr<HttpResponse> reply(new HttpResponse(other.get()));
    reply->release();
    reply->setSucceed(true);
    reply->setResponseCode(200);
    // The size leaves out the terminating zero of the array.
    reply->setResponseData(kOk, sizeof(kOk) - 1);
    // The queue expects an answer to sync/player, but this response carries a spin request. It is
    // well formed, so only the mismatch can make it fatal.
    queue->recevieResponse(HttpClient::getInstance(), reply.get());

    EXPECT_TRUE(logs.contains("Error response order."));
    EXPECT_EQ(messageWindow(), "str693/str694");
    EXPECT_EQ(flow()->GetState(), GAME_STATE_ERROR);
    ASSERT_TRUE(settle(2));
    const std::vector<Record> reports = sentTo("error/report");
    ASSERT_EQ(reports.size(), 1u);
    std::map<std::string, std::string> report = formFields(reports[0].body);
    // No API can be blamed for the reply, so the field is empty, and the response field holds the
    // log text instead of a body.
    EXPECT_EQ(report["api"], "");
    EXPECT_EQ(jsonMember(report["response_buffer"], "response_buffer"), "Error response order.");
    EXPECT_EQ(queue->getRequestCount(), 1u);
}

TEST_F(MessageCenterTest, AReplyToARequestClearedByTheRestartIsDropped) {
    transport->replyTo(url("slot/spin"), Reply::silence());
    RequestSlotSpin(500, 25);
    ASSERT_TRUE(transport->waitForHeld(1));
    queue->clearRequest();
    EXPECT_EQ(queue->getRequestCount(), 0u);
    // The cleared request is still in flight, so the queue remembers that one reply is to be
    // thrown away.
    EXPECT_EQ(queue->getDroppedCount(), 1u);

    // The next login's first call is in flight when the old reply comes.
    transport->replyTo(url("sync/version"), Reply::silence());
    RequestVersion();
    // Two held replies: clearing the queue doesn't take back the old spin, yet the new call is
    // sent without waiting for it.
    ASSERT_TRUE(transport->waitForHeld(2));
    ASSERT_TRUE(transport->release(Reply::answer(kOk)));
    ASSERT_TRUE(settle(2));

    EXPECT_EQ(messageWindow(), "");
    EXPECT_EQ(flow()->GetState(), GAME_STATE_LOBBY);
    // The old reply used up the one drop. Otherwise it would have been compared with sync/version
    // at the head and treated as out of order.
    EXPECT_EQ(queue->getDroppedCount(), 0u);
    ASSERT_EQ(queue->getRequestCount(), 1u);
    EXPECT_EQ(std::string(queue->getRequests().front()->getUrl()), url("sync/version"));
    EXPECT_TRUE(sentTo("error/report").empty());
}

TEST_F(MessageCenterTest, ARestartDuringTheRetryDialogLeavesLaterRequestsFreeToRetry) {
    RequestSyncPlayerData();
    ASSERT_TRUE(settle(1));
    for (std::size_t sends : {1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4}) {
        tick(sends);
    }
    ASSERT_EQ(queue->getResendCount(), 4);
    queue->clearRequest();
    // The count stood at 4, where the dialog stops the resends. Only if clearing resets it does
    // this request get its resend on the third tick, which is the sixth send with a count of 1.
    RequestSyncPlayerData();
    ASSERT_TRUE(settle(5));
    ticks(2);
    tick(6);
    EXPECT_EQ(queue->getResendCount(), 1);
}

TEST_F(MessageCenterTest, AReplyAfterTheQueueIsGoneIsIgnored) {
    transport->replyTo(url("slot/spin"), Reply::silence());
    RequestSlotSpin(500, 25);
    ASSERT_TRUE(transport->waitForHeld(1));
    MessageCenter::Release();
    // The fixture's pointer would dangle after the release.
    queue = nullptr;
    // Code 1100 would open a dialog if it were handled, so a missed check would be seen.
    ASSERT_TRUE(transport->release(Reply::answer("{\"ERR_CODE\":1100}")));
    ASSERT_TRUE(transport->waitForAnswered(1));
    engine::testing::stepFrames(3, 0.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    engine::testing::stepFrames(3, 0.0f);
    // The late reply must not bring the singleton back to life just to be delivered.
    EXPECT_FALSE(MessageCenter::hasInstance());
    EXPECT_FALSE(isOpen(EUITAG_MESSAGE_WINDOW));
}

// ---- the API base URL ----

TEST_F(MessageCenterTest, TheApiBaseUrlMustBeHttpAndEndInApiV1) {
    // In turn: a wrong scheme, a wrong version, no scheme, and nothing at all. A refused URL
    // leaves the one in use unchanged.
    for (const char* bad : {"ftp://game.test/api/v1/", "http://game.test/api/v2/", "game.test/api/v1/", ""}) {
        EXPECT_FALSE(MessageCenter::setApiBaseUrl(bad)) << bad;
    }
    EXPECT_EQ(MessageCenter::getApiBaseUrl(), kBase);
    // The path may have parts before "api/v1". The missing slash at the end is added, since
    // request paths such as "slot/spin" are appended directly.
    ASSERT_TRUE(MessageCenter::setApiBaseUrl("https://other.test/casino/api/v1"));
    EXPECT_EQ(MessageCenter::getApiBaseUrl(), "https://other.test/casino/api/v1/");
    RequestSlotSpin(500, 25);
    EXPECT_EQ(std::string(queue->getRequests().front()->getUrl()),
              "https://other.test/casino/api/v1/slot/spin");
}

}  // namespace
