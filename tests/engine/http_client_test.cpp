/*
 * Exercises the HTTP client from send to callback: first against a scripted transport, then over
 * loopback sockets, then through a front that drops or duplicates replies. A test builds a request
 * whose callback copies the response into replies_, steps frames until enough copies are there,
 * and compares them. replies_ grows in delivery order and is not cleared within a test, so
 * expected counts are running totals. Transfers go on in the background, so a test first waits
 * until the script or server has seen a request before it acts on that state.
 */
#include "engine/network/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/network/scripted_transport.h"
#include "engine/scene/director.h"
#include "engine/testing/engine_test.h"
#include "engine/testing/loopback_server.h"
#include "engine/testing/network_pace.h"

using namespace engine;
using namespace engine::network;
using engine::testing::DroppingPort;
using engine::testing::LoopbackServer;
using engine::testing::MisbehavingFront;
using engine::testing::RefusingPort;

namespace {

using Type = HttpRequest::Type;

// A copy taken inside the callback, so its strings outlive the response. The request pointer holds
// no reference: after send() it may dangle, so compare it only while the test still owns the
// request.
struct Reply {
    HttpRequest* request = nullptr;
    std::string tag;
    bool succeed = false;
    long code = 0;
    std::string body;
    std::string error;
    bool onMainThread = false;
    bool duringFrame = false;
};

// Base of both suites: records every reply and steps frames while waiting for them.
class HttpClientTestBase : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The thread that runs SetUp also steps the frames, so its id stands for the main thread
        // when a callback notes where it ran.
        mainThread_ = std::this_thread::get_id();
    }

    // Looked up afresh on each call because some tests destroy the client midway; a stored pointer
    // would dangle after that.
    HttpClient* client() { return HttpClient::getInstance(); }

    // The caller owns the request; the callback (unless `fireAndForget`) records into replies_.
    HttpRequest* makeRequest(const std::string& url, Type type, const std::string& body,
                             const std::string& tag, bool fireAndForget = false) {
        auto* request = new HttpRequest();
        request->setUrl(url);
        request->setRequestType(type);
        // Passed as pointer and length rather than as a C string, so a NUL inside the body does
        // not cut it short.
        request->setRequestData(body.data(), body.size());
        request->setTag(tag);
        // A fire-and-forget request leaves no trace in replies_, so stepUntilReplies cannot tell
        // when it is finished; its test watches the live object count instead.
        if (!fireAndForget) {
            request->setResponseCallback([this](HttpClient* from, HttpResponse* response) {
                EXPECT_EQ(from, HttpClient::getInstance());
                Reply reply;
                reply.request = response->getHttpRequest();
                reply.tag = response->getHttpRequest()->getTag();
                reply.succeed = response->isSucceed();
                reply.code = response->getResponseCode();
                reply.body = response->getResponseDataString();
                reply.error = response->getErrorBuffer();
                reply.onMainThread = std::this_thread::get_id() == mainThread_;
                reply.duringFrame = inFrame_;
                // The reply is recorded before the hook runs, so a hook that sends again or
                // destroys the client already finds it in replies_.
                replies_.push_back(reply);
                if (onReply_) {
                    onReply_(response);
                }
            });
        }
        return request;
    }

    // Sends and lets go at once: the client keeps the request alive while it is in flight.
    void send(const std::string& url, Type type, const std::string& body, const std::string& tag) {
        HttpRequest* request = makeRequest(url, type, body, tag);
        client()->send(request);
        request->release();
    }

    // The flag is up only while the step runs, so a callback run between frames would be recorded
    // with duringFrame false. The step may itself wait for replies that are on their way, as the
    // pacing tests below rely on.
    void frame() {
        inFrame_ = true;
        engine::testing::stepFrames(1);
        inFrame_ = false;
    }

    // Steps frames, with a short real pause between them, until `done` or 5 s have passed.
    bool stepUntil(const std::function<bool()>& done) {
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) {
                return false;
            }
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The count is the total since the test began, not the number still to come. Extra replies
    // pass here too; expectNoMoreReplies is what catches them.
    bool stepUntilReplies(std::size_t count) {
        return stepUntil([&] { return replies_.size() >= count; });
    }
    // Real time passes, frames go on, and nothing more arrives.
    void expectNoMoreReplies(std::size_t count) {
        // Twenty rounds with a 2 ms pause give a stray reply at least 40 ms and twenty frames in
        // which to show up.
        for (int i = 0; i < 20; ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(replies_.size(), count);
    }

    std::vector<Reply> replies_;
    // Optional hook, run at the end of the recording callback, for tests that act from inside a
    // callback.
    std::function<void(HttpResponse*)> onReply_;

private:
    std::thread::id mainThread_;
    bool inFrame_ = false;
};

class HttpClientScriptedTest : public HttpClientTestBase {
protected:
    void SetUp() override {
        HttpClientTestBase::SetUp();
        // Belongs to the current client instance only: a test that destroys the client must
        // install the script again before it sends.
        client()->setTransport(script_);
    }
    // Shared with the client, so the script and its records are still there for the test after the
    // client is destroyed.
    std::shared_ptr<ScriptedTransport> script_ = std::make_shared<ScriptedTransport>();
};

// One scripted reply and what the callback should see of it. For the error only its presence is
// compared, not its text.
struct OutcomeCase {
    const char* name;
    ScriptedReply reply;
    bool succeed;
    long code;
    std::string body;
    bool hasError;
};

TEST_F(HttpClientScriptedTest, EachReplyReachesItsCallbackOnTheMainThreadOnlyAtAFrame) {
    // Success follows the status, not the body: an empty 204 succeeds, while a 500 fails yet still
    // hands over its body. A transport failure has no status at all and reports kNoResponse.
    const std::vector<OutcomeCase> cases = {
        {"answer", ScriptedReply::answer("{\"ERR_CODE\":0}"), true, 200, "{\"ERR_CODE\":0}", false},
        {"no content", ScriptedReply::answer("", 204), true, 204, "", false},
        {"server error", ScriptedReply::answer("oops", 500), false, 500, "oops", true},
        {"unavailable", ScriptedReply::answer("", 503), false, 503, "", true},
        {"transport failure", ScriptedReply::failure("Connection refused"), false, HttpResponse::kNoResponse,
         "", true},
    };
    // Runs on across the cases because the script and replies_ both accumulate: in the third case,
    // two replies must be there before the frame and three after it.
    std::size_t sent = 0;
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the send, since the transport may take the request at once and would
        // then find no reply waiting.
        script_->replyNext(c.reply);
        HttpRequest* request = makeRequest("http://game/api/v1/slot/spin", Type::POST, "auth=t", c.name);
        client()->send(request);
        ++sent;
        ASSERT_TRUE(script_->waitForAnswered(sent));
        // The script having answered does not mean the client has the reply ready yet. The pause
        // gives it time, so that a delivery made outside a frame would show in the next check.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(replies_.size(), sent - 1) << "answered, but no frame has run";

        ASSERT_TRUE(stepUntilReplies(sent));
        const Reply& got = replies_.back();
        EXPECT_EQ(got.request, request);
        EXPECT_EQ(got.tag, c.name);
        EXPECT_EQ(got.succeed, c.succeed);
        EXPECT_EQ(got.code, c.code);
        EXPECT_EQ(got.body, c.body);
        EXPECT_EQ(!got.error.empty(), c.hasError) << got.error;
        EXPECT_TRUE(got.onMainThread);
        EXPECT_TRUE(got.duringFrame);
        // Released only now because the pointer comparison above needs the request alive; a freed
        // address could be handed out again.
        request->release();
    }
    // Failure was the last case, so its text is at the back; it must come through word for word.
    EXPECT_EQ(replies_.back().error, "Connection refused");
}

TEST_F(HttpClientScriptedTest, RecordsMethodBodyTagHeadersAndTheClientsTimeouts) {
    const std::string form("platform=1&auth=a%2Bb&blob=\0\x01\xff", 29);
    send("http://game/api/v1/sync/player", Type::POST, form, "12");
    // Handed over before the next is sent: replies come in the order the transfers complete.
    ASSERT_TRUE(stepUntilReplies(1));

    // Set only after the first reply is in, so the first record must show the defaults and the
    // second these values.
    client()->setTimeoutForConnect(2.5f);
    client()->setTimeoutForRead(7.0f);
    HttpRequest* photo = makeRequest("http://pics/7.png", Type::GET, "", "GET PHOTO");
    photo->setHeaders({"Accept: image/*"});
    client()->send(photo);
    photo->release();
    ASSERT_TRUE(stepUntilReplies(2));

    std::vector<ScriptedTransport::Record> seen = script_->requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].url, "http://game/api/v1/sync/player");
    EXPECT_EQ(seen[0].type, Type::POST);
    EXPECT_EQ(seen[0].body, form) << "the body goes byte for byte, NUL and all";
    EXPECT_EQ(seen[0].tag, "12");
    EXPECT_EQ(seen[0].connectTimeout, HttpClient::kDefaultConnectTimeout);
    EXPECT_EQ(seen[0].totalTimeout, HttpClient::kDefaultReadTimeout);
    EXPECT_EQ(seen[1].type, Type::GET);
    EXPECT_EQ(seen[1].tag, "GET PHOTO");
    EXPECT_EQ(seen[1].headers, std::vector<std::string>{"Accept: image/*"});
    // Exact float comparison works here, since 2.5 and 7 have exact binary forms and are only
    // passed through.
    EXPECT_EQ(seen[1].connectTimeout, 2.5f);
    EXPECT_EQ(seen[1].totalTimeout, 7.0f);
    // Nothing was scripted for either URL, so both requests fail with a message naming the URL.
    // They are recorded all the same, which is all this test needs.
    EXPECT_EQ(replies_[0].error, "no scripted reply for http://game/api/v1/sync/player");
}

TEST_F(HttpClientScriptedTest, SilenceHoldsARequestAndRepliesComeInCompletionOrder) {
    script_->replyTo("http://game/a", ScriptedReply::silence());
    script_->replyTo("http://game/b", ScriptedReply::answer("b"));
    script_->replyTo("http://game/c", ScriptedReply::answer("c"));
    // A callback may send again: "b" asks for "c".
    onReply_ = [this](HttpResponse* response) {
        // Without the tag check the reply to "c" would send "c" again, and so on without end.
        if (std::string(response->getHttpRequest()->getTag()) == "b") {
            send("http://game/c", Type::POST, "", "c");
        }
    };
    send("http://game/a", Type::POST, "", "a");
    // Makes sure "a" has reached the transport before "b" is sent, so the order checked at the end
    // cannot come from "a" merely starting late.
    ASSERT_TRUE(script_->waitForHeld(1));
    send("http://game/b", Type::POST, "", "b");

    ASSERT_TRUE(stepUntilReplies(2));
    expectNoMoreReplies(2);
    EXPECT_EQ(script_->heldCount(), 1u);

    // Answers the request held since the start. Sent as a, b, c, the replies therefore arrive as
    // b, c, a.
    ASSERT_TRUE(script_->release(ScriptedReply::answer("late", 200)));
    ASSERT_TRUE(stepUntilReplies(3));
    std::vector<std::string> order;
    for (const Reply& r : replies_) {
        order.push_back(r.tag + ":" + r.body);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"b:b", "c:c", "a:late"}));
}

TEST_F(HttpClientScriptedTest, RepliesHeldOnPurposeDoNotHoldFramesBackOnceReleasedTheyDo) {
    using engine::testing::keepPaceWithNetwork;
    using Clock = HttpClient::Clock;
    EXPECT_EQ(client()->inFlight().count, 0u);
    keepPaceWithNetwork(std::chrono::seconds(60));  // nothing to wait for

    // Every worker on a held request and one queued behind them: nothing can move, nothing waits.
    script_->setDefaultReply(ScriptedReply::silence());
    const auto before = Clock::now();
    // The bound is inclusive, so this sends one request more than there are workers; the extra one
    // has to queue.
    for (int i = 0; i <= HttpClient::kMaxWorkers; ++i) {
        send("http://game/held", Type::POST, "", std::to_string(i));
    }
    // Until each worker holds a request, idleWorkers could still be above zero and the counts
    // below would depend on timing.
    ASSERT_TRUE(script_->waitForHeld(HttpClient::kMaxWorkers));
    HttpClient::InFlight flight = client()->inFlight();
    EXPECT_EQ(flight.count, static_cast<std::size_t>(HttpClient::kMaxWorkers + 1));
    EXPECT_EQ(flight.queued, 1u);
    EXPECT_EQ(flight.idleWorkers, 0u);
    // The send times must lie after the moment noted before the loop, and the oldest may equal the
    // newest if the clock did not advance.
    EXPECT_LE(before, flight.oldestSent);
    EXPECT_LE(flight.oldestSent, flight.newestSent);
    const auto start = Clock::now();
    keepPaceWithNetwork(std::chrono::seconds(60));
    // Far below the 60 s budget, which shows the call gave up waiting by itself, and far above
    // what it needs, so a slow machine does not fail it.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));

    // A released reply is merely on its way: the next frame waits for it and hands it over.
    for (int i = 0; i <= HttpClient::kMaxWorkers; ++i) {
        // In the last round only the queued request is left, and it is held only once a freed
        // worker has picked it up, hence the wait before each release.
        ASSERT_TRUE(script_->waitForHeld(1));
        ASSERT_TRUE(script_->release(ScriptedReply::answer("done")));
        frame();
        // A single frame must deliver the reply just released, and only that one, since the others
        // are still held or queued.
        EXPECT_EQ(replies_.size(), static_cast<std::size_t>(i + 1));
    }
    EXPECT_EQ(client()->inFlight().count, 0u);
}

TEST_F(HttpClientScriptedTest, FireAndForgetIsSentAndItsReplyDroppedWithoutLeaks) {
    // Taken before the request exists, so the count can come back to it only when the request and
    // whatever the client made for it are gone.
    long liveBefore = Ref::liveObjectCount();
    script_->replyNext(ScriptedReply::silence());
    HttpRequest* report =
        makeRequest("http://game/api/v1/error/report", Type::POST, "api=x", "error message", true);
    client()->send(report);
    // From here on the client's reference alone keeps the request alive, which the count check
    // below confirms.
    report->release();
    ASSERT_TRUE(script_->waitForHeld(1));
    EXPECT_GT(Ref::liveObjectCount(), liveBefore) << "kept alive while in flight";

    script_->release(ScriptedReply::answer("{}"));
    // With no callback to wait for, the live object count dropping back is the sign that the reply
    // was taken and thrown away.
    ASSERT_TRUE(stepUntil([&] { return Ref::liveObjectCount() == liveBefore; }));
    EXPECT_EQ(script_->requests().at(0).tag, "error message");
    EXPECT_TRUE(replies_.empty());
}

TEST_F(HttpClientScriptedTest, SendImmediateGoesAheadOfRequestsWaitingForAWorker) {
    script_->setDefaultReply(ScriptedReply::silence());
    for (int i = 0; i < HttpClient::kMaxWorkers; ++i) {
        send("http://game/busy", Type::POST, "", "busy");
    }
    // All workers must be stuck before the next two sends; otherwise a free one could take
    // "queued" and the order would prove nothing.
    ASSERT_TRUE(script_->waitForHeld(HttpClient::kMaxWorkers));
    send("http://game/queued", Type::POST, "", "queued");
    HttpRequest* urgent = makeRequest("http://game/urgent", Type::POST, "", "urgent");
    client()->sendImmediate(urgent);
    urgent->release();

    // The workers are all held, so one more request reaching the transport means the urgent one
    // did not wait for any of them.
    ASSERT_TRUE(script_->waitForRequests(HttpClient::kMaxWorkers + 1));
    // Leaves time for "queued" to turn up wrongly as well; the size check that follows would then
    // see one request too many.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::vector<ScriptedTransport::Record> seen = script_->requests();
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(HttpClient::kMaxWorkers + 1)) << "the queued one waits";
    EXPECT_EQ(seen.back().tag, "urgent");

    // Two more than the workers: the busy ones, the urgent one and the queued one, which is held
    // only after a worker comes free.
    for (int i = 0; i < HttpClient::kMaxWorkers + 2; ++i) {
        ASSERT_TRUE(script_->waitForHeld(1));
        script_->release(ScriptedReply::answer("done"));
    }
    ASSERT_TRUE(stepUntilReplies(HttpClient::kMaxWorkers + 2));
    EXPECT_EQ(script_->requests().back().tag, "queued");
}

// Destroying the client must never run a callback later, whether the reply was still on the wire or
// already waiting for a frame, and must free everything (the fixture checks for leaks).
TEST_F(HttpClientScriptedTest, DestroyDropsRepliesInFlightAndUndelivered) {
    script_->replyTo("http://game/silent", ScriptedReply::silence());
    script_->replyTo("http://game/done", ScriptedReply::answer("done"));
    send("http://game/silent", Type::POST, "", "silent");
    send("http://game/done", Type::POST, "", "done");
    ASSERT_TRUE(script_->waitForHeld(1));
    // Together the two waits pin down both states: "silent" has no answer yet, "done" is answered
    // but, with no frame stepped, not delivered.
    ASSERT_TRUE(script_->waitForAnswered(1));
    // Gives the client time to take the answered reply in, so that destroying it meets a reply
    // waiting for a frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));

    HttpClient::destroyInstance();
    expectNoMoreReplies(0);

    // A new client is not handed the old one's replies.
    client()->setTransport(script_);
    script_->replyNext(ScriptedReply::answer("fresh"));
    send("http://game/new", Type::POST, "", "new");
    ASSERT_TRUE(stepUntilReplies(1));
    // Index 0 is the new reply, so neither of the two earlier requests ever reached its callback.
    EXPECT_EQ(replies_[0].tag, "new");
    expectNoMoreReplies(1);
}

TEST_F(HttpClientScriptedTest, ACallbackThatDestroysTheClientStopsTheRest) {
    script_->setDefaultReply(ScriptedReply::answer("x"));
    // Destroys the client from within its own delivery, while the second reply is still waiting
    // behind the first.
    onReply_ = [](HttpResponse*) { HttpClient::destroyInstance(); };
    send("http://game/1", Type::POST, "", "1");
    send("http://game/2", Type::POST, "", "2");
    ASSERT_TRUE(script_->waitForAnswered(2));
    // Both replies should be ready for the same frame; if the second came in later, the test would
    // not reach the case it is about.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(stepUntilReplies(1));
    expectNoMoreReplies(1);
}

TEST_F(HttpClientScriptedTest, DirectorResetWhileInFlightLeavesTheReplyForALaterFrame) {
    script_->replyNext(ScriptedReply::silence());
    send("http://game/spin", Type::POST, "", "9");
    ASSERT_TRUE(script_->waitForHeld(1));
    // The request is still held here, so its reply can only be delivered by frames stepped after
    // the reset.
    Director::getInstance()->reset();
    script_->release(ScriptedReply::answer("after reset"));
    ASSERT_TRUE(stepUntilReplies(1));
    EXPECT_EQ(replies_[0].body, "after reset");
}

// Through libcurl and real sockets on loopback.
class HttpClientLoopbackTest : public HttpClientTestBase {
protected:
    void SetUp() override {
        HttpClientTestBase::SetUp();
        ASSERT_TRUE(server_.start());
    }
    // Already running when a test body starts, so tests add their routes to a live server, before
    // the request that needs them.
    LoopbackServer server_;
};

TEST_F(HttpClientLoopbackTest, PostsAFormBodyAndReadsTheAnswer) {
    server_.on("POST", "/api/v1/slot/spin", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content("{\"echo\":\"" + request.body + "\"}", "application/json");
    });
    const std::string form = "platform=1&auth=a%2Bb%26c&bet=100";
    send(server_.url("/api/v1/slot/spin"), Type::POST, form, "9");
    ASSERT_TRUE(stepUntilReplies(1));

    const Reply& got = replies_[0];
    EXPECT_TRUE(got.succeed) << got.error;
    EXPECT_EQ(got.code, 200);
    // The percent escapes come back as they were sent, so the client neither decodes nor encodes
    // the body again.
    EXPECT_EQ(got.body, "{\"echo\":\"" + form + "\"}");
    EXPECT_TRUE(got.error.empty());
    EXPECT_TRUE(got.onMainThread);
    std::vector<LoopbackServer::Received> received = server_.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].body, form);
    // The request sets no header of its own, so this type is what a POST carries by default.
    EXPECT_EQ(received[0].contentType, "application/x-www-form-urlencoded");
}

TEST_F(HttpClientLoopbackTest, GetsBytesFollowingRedirectsWhilePostFollowsNone) {
    // The length is spelled out because the literal holds NULs after its eighth byte; without it
    // the string would stop there and the test would miss a body cut short at a NUL.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff", 17);
    server_.on("GET", "/pic/7", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(png, "image/png");
    });
    auto redirect = [this](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(server_.url("/pic/7"));
    };
    server_.on("GET", "/user/7/picture", redirect);
    server_.on("POST", "/moved", redirect);

    send(server_.url("/user/7/picture"), Type::GET, "", "GET PHOTO");
    ASSERT_TRUE(stepUntilReplies(1));
    EXPECT_TRUE(replies_[0].succeed) << replies_[0].error;
    // The status is that of the final answer, not the 302 that led to it.
    EXPECT_EQ(replies_[0].code, 200);
    EXPECT_EQ(replies_[0].body, png);

    send(server_.url("/moved"), Type::POST, "a=1", "moved");
    ASSERT_TRUE(stepUntilReplies(2));
    // A redirect that is not followed counts as a failure, but its status still reaches the
    // callback.
    EXPECT_FALSE(replies_[1].succeed);
    EXPECT_EQ(replies_[1].code, 302);
}

// One way for a transfer to end, with the read time-out to use for it. The error must be empty
// exactly when the case succeeds.
struct WireCase {
    const char* name;
    std::string url;
    float readTimeout;
    bool succeed;
    long code;
    std::string body;
};

TEST_F(HttpClientLoopbackTest, FailuresOnTheWireReachTheCallbackWithTheirCodes) {
    RefusingPort refusing;
    DroppingPort dropping;
    ASSERT_TRUE(refusing.isOpen());
    ASSERT_TRUE(dropping.isOpen());
    server_.on("POST", "/slow", [this](const httplib::Request&, httplib::Response& response) {
        // Three seconds against a read time-out of 0.2 s, so the client gives up long before the
        // answer is written.
        server_.pause(std::chrono::seconds(3));
        response.set_content("{}", "application/json");
    });
    server_.on("POST", "/500", [](const httplib::Request&, httplib::Response& response) {
        response.status = 500;
        response.set_content("Internal error", "text/plain");
    });
    server_.on("POST", "/503",
               [](const httplib::Request&, httplib::Response& response) { response.status = 503; });
    server_.on("POST", "/html", [](const httplib::Request&, httplib::Response& response) {
        // An answer that is not JSON still succeeds: the client judges the status and leaves the
        // meaning of the body to the caller.
        response.set_content("<html>maintenance</html>", "text/html");
    });

    const float normal = HttpClient::kDefaultReadTimeout;
    const std::vector<WireCase> cases = {
        {"refused", refusing.url("/api"), normal, false, HttpResponse::kNoResponse, ""},
        {"slow beyond the time-out", server_.url("/slow"), 0.2f, false, HttpResponse::kNoResponse, ""},
        {"dropped without an answer", dropping.url("/api"), normal, false, HttpResponse::kNoResponse, ""},
        {"status 500", server_.url("/500"), normal, false, 500, "Internal error"},
        {"status 503", server_.url("/503"), normal, false, 503, ""},
        {"not JSON", server_.url("/html"), normal, true, 200, "<html>maintenance</html>"},
    };
    for (const WireCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each case, so the short time-out of the slow one does not carry over into those
        // after it.
        client()->setTimeoutForRead(c.readTimeout);
        std::size_t before = replies_.size();
        send(c.url, Type::POST, "a=1", c.name);
        ASSERT_TRUE(stepUntilReplies(before + 1));
        const Reply& got = replies_.back();
        EXPECT_EQ(got.tag, c.name);
        EXPECT_EQ(got.succeed, c.succeed);
        EXPECT_EQ(got.code, c.code);
        EXPECT_EQ(got.body, c.body);
        EXPECT_EQ(got.error.empty(), c.succeed) << got.error;
        EXPECT_TRUE(got.onMainThread);
    }
    // One POST was sent to this port and one connection dropped, so the client did not try again
    // by itself.
    EXPECT_EQ(dropping.dropped(), 1);
}

// Frames stepped in a hurry wait for a reply that is merely slow, however long it takes, never
// for one a server holds on purpose, and no longer than a budget given.
TEST_F(HttpClientLoopbackTest, FramesWaitForASlowReplyButNotForOneHeldOnPurpose) {
    using Clock = HttpClient::Clock;
    server_.on("POST", "/slow", [](const httplib::Request&, httplib::Response& response) {
        // A plain sleep, unlike pause() in the next route: to the frame pacing this reply is
        // merely slow and worth waiting for.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        response.set_content("slow", "text/plain");
    });
    server_.on("POST", "/held", [this](const httplib::Request&, httplib::Response& response) {
        server_.pause(std::chrono::seconds(30));
        response.set_content("held", "text/plain");
    });

    auto start = Clock::now();
    send(server_.url("/slow"), Type::POST, "", "slow");
    // One frame has to be enough: it waits out the 300 ms and delivers, which the size and time
    // checks below confirm.
    frame();
    ASSERT_EQ(replies_.size(), 1u) << "the frame went on without the slow reply";
    EXPECT_EQ(replies_[0].body, "slow");
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(300));

    send(server_.url("/held"), Type::POST, "", "held");
    // The server must have received the held request, the second after "slow", before the timing
    // starts; until then it would still look like one on its way.
    ASSERT_TRUE(stepUntil([this] { return server_.received().size() == 2u; }));
    start = Clock::now();
    for (int i = 0; i < 10; ++i) {
        frame();
    }
    // The server holds the reply for 30 s, so ten frames within 5 s cannot have waited for it.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(replies_.size(), 1u);

    // A slow one beside the held one is still waited for.
    send(server_.url("/slow"), Type::POST, "", "slow again");
    frame();
    ASSERT_EQ(replies_.size(), 2u);
    EXPECT_EQ(replies_[1].tag, "slow again");

    // Past its budget a slow reply no longer holds the frames back.
    send(server_.url("/slow"), Type::POST, "", "past the budget");
    start = Clock::now();
    engine::testing::keepPaceWithNetwork(std::chrono::milliseconds(50));
    const auto waited = Clock::now() - start;
    // The lower bound leaves 10 ms of slack under the 50 ms budget. The upper one is the least
    // time the handler needs, so the wait ended on the budget and not on the reply.
    EXPECT_GE(waited, std::chrono::milliseconds(40));
    EXPECT_LT(waited, std::chrono::milliseconds(300));
    ASSERT_TRUE(stepUntilReplies(3));
}

TEST_F(HttpClientLoopbackTest, DestroyCancelsATransferOnTheWire) {
    server_.on("POST", "/slow", [this](const httplib::Request&, httplib::Response& response) {
        server_.pause(std::chrono::seconds(5));
        response.set_content("{}", "application/json");
    });
    send(server_.url("/slow"), Type::POST, "", "slow");
    // Once the server has the request, the transfer is really on the wire and the destruction
    // below has something to cancel.
    ASSERT_TRUE(stepUntil([&] { return !server_.received().empty(); }));
    HttpClient::destroyInstance();
    expectNoMoreReplies(0);
}

// Through a keep-alive front that misbehaves: what reaches the wire, and which reply each request
// reads, when connections are reused.
class HttpClientReuseTest : public HttpClientLoopbackTest {
protected:
    void SetUp() override {
        HttpClientLoopbackTest::SetUp();
        for (const char* path : {"/a", "/b", "/newguest"}) {
            // Captures only the pointer, which stays valid because it points to a string literal.
            // The body names its path, so a reply read by the wrong request gives itself away.
            server_.on("POST", path, [path](const httplib::Request&, httplib::Response& response) {
                response.set_content(std::string("{\"from\":\"") + path + "\"}", "application/json");
            });
        }
        // Built after the base SetUp, because it needs the port of the started server behind it.
        front_ = std::make_unique<MisbehavingFront>(server_.port());
        ASSERT_TRUE(front_->isOpen());
    }
    // One POST, waited for; the reply it got.
    Reply post(const std::string& path) {
        const std::size_t before = replies_.size();
        send(front_->url(path), Type::POST, "a=1", path);
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        // After a time-out the reply returned may be an earlier one, but the test has failed by
        // then.
        EXPECT_TRUE(stepUntilReplies(before + 1));
        return replies_.empty() ? Reply() : replies_.back();
    }
    // Waits (a few seconds at most) until the front has written its copy.
    bool copySent() const {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Steps no frames while waiting, and looks at the count once more after the loop in case
        // the copy went out just at the limit.
        while (front_->copiesSent() == 0 && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return front_->copiesSent() > 0;
    }
    std::unique_ptr<MisbehavingFront> front_;
};

TEST_F(HttpClientReuseTest, APostLostOnAReusedConnectionFailsOnceInsteadOfGoingOutAgain) {
    // Leaves an open connection behind, so the POST that gets dropped goes out on a reused one.
    EXPECT_TRUE(post("/a").succeed);
    front_->misbehave("/newguest", MisbehavingFront::Rule::drop());
    const Reply lost = post("/newguest");
    EXPECT_FALSE(lost.succeed);
    EXPECT_EQ(lost.code, HttpResponse::kNoResponse);
    EXPECT_EQ(front_->arrivals("/newguest"), 1);
    // Only "/a" got through to the server: the front swallowed "/newguest", and no second attempt
    // followed.
    EXPECT_EQ(server_.received().size(), 1u);

    // The caller's own re-send goes out, and the connection it gets is reused after it.
    EXPECT_EQ(post("/newguest").body, "{\"from\":\"/newguest\"}");
    const int connections = front_->connections();
    EXPECT_EQ(post("/b").body, "{\"from\":\"/b\"}");
    // The lost one and the caller's own re-send. The connection count staying the same shows that
    // "/b" opened no new one.
    EXPECT_EQ(front_->arrivals("/newguest"), 2);
    EXPECT_EQ(front_->connections(), connections);
}

// A copy of a reply: in the same write or a little after it, and the next call on the connection
// that long after the reply.
struct ReplyCopy {
    const char* name;
    int copyGapMs;  // 0: in the same write
    int nextCallMs;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const ReplyCopy& c, std::ostream* out) { *out << c.name; }

class ReplyCopyTest : public HttpClientReuseTest, public ::testing::WithParamInterface<ReplyCopy> {};

TEST_P(ReplyCopyTest, BytesLeftAfterAReplyAreNeverReadAsTheNextOne) {
    const ReplyCopy& c = GetParam();
    front_->misbehave("/a", MisbehavingFront::Rule::twice(c.copyGapMs));
    EXPECT_EQ(post("/a").body, "{\"from\":\"/a\"}");
    // The gap before the next call is part of the case; the copy is on the connection before it.
    std::this_thread::sleep_for(std::chrono::milliseconds(c.nextCallMs));
    ASSERT_TRUE(copySent());
    // Several calls, because a leftover shifts what follows: if "/b" read the copy of "/a",
    // "/newguest" would then read the reply meant for "/b".
    for (const char* path : {"/b", "/newguest", "/b"}) {
        const Reply next = post(path);
        EXPECT_TRUE(next.succeed) << path << ": " << next.error;
        EXPECT_EQ(next.body, std::string("{\"from\":\"") + path + "\"}");
    }
    // Exact counts, so a stale reply is not got rid of by sending the request a second time.
    EXPECT_EQ(front_->arrivals("/b"), 2);
    EXPECT_EQ(front_->arrivals("/newguest"), 1);
}

TEST_F(HttpClientReuseTest, ACopyLeftOnAConnectionUsedBeforeAnotherHostIsNotReadAsAReply) {
    // The copy is kept back until release(), so the test decides when it lands rather than relying
    // on a gap in time.
    front_->misbehave("/a", MisbehavingFront::Rule::twiceWhenReleased());
    EXPECT_EQ(post("/a").body, "{\"from\":\"/a\"}");
    // A call to another host in between: the connection with the copy is no longer the last one used.
    const std::size_t before = replies_.size();
    send(server_.url("/b"), Type::POST, "a=1", "direct");
    ASSERT_TRUE(stepUntilReplies(before + 1));
    // Written only now, while the connection lies idle behind the one to the other host; the next
    // call to the front must still get its own reply.
    ASSERT_TRUE(front_->release("/a"));
    ASSERT_TRUE(copySent());
    const Reply next = post("/b");
    EXPECT_TRUE(next.succeed) << next.error;
    EXPECT_EQ(next.body, "{\"from\":\"/b\"}");
}

// The generator turns the names into test name suffixes, so they may hold only letters, digits and
// underscores. In the last case the copy follows the reply by 5 ms and the next call comes about
// 10 ms after that.
INSTANTIATE_TEST_SUITE_P(Gaps, ReplyCopyTest,
                         ::testing::Values(ReplyCopy{"SameWriteNextAtOnce", 0, 0},
                                           ReplyCopy{"SameWriteNextAfter15ms", 0, 15},
                                           ReplyCopy{"CopyAfter5msNextAfter15ms", 5, 15}),
                         [](const ::testing::TestParamInfo<ReplyCopy>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
