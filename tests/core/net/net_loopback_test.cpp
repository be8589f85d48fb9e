/*
 * Sends requests from the builders through the queue and a real HTTP client to a server on
 * loopback, and checks both ends of the trip. The server's handlers copy the decoded form fields
 * into a map under a mutex, and the test body reads that map under the same mutex once its wait
 * has ended. One test covers a good reply, one a status 500 with the error report that follows,
 * and one a port that refuses the connection.
 */
#include <mutex>

#include "core/net/request_builders.h"
#include "engine/testing/loopback_server.h"
#include "tests/core/net/net_test_support.h"

using namespace nettest;
using engine::testing::LoopbackServer;

namespace {

// The queue over libcurl against a real server on loopback.
class NetLoopbackTest : public NetTest {
protected:
    // The base SetUp puts a scripted transport into the HttpClient singleton, so the singleton is
    // destroyed after it and the next use starts without that transport. The server has to be
    // running before its address becomes the API base.
    void SetUp() override {
        NetTest::SetUp();
        engine::network::HttpClient::destroyInstance();
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(MessageCenter::setApiBaseUrl(server.url("/api/v1/")));
    }
    void TearDown() override {
        engine::network::HttpClient::destroyInstance();
        server.stop();
        NetTest::TearDown();
    }
    // Frames of no time, in real time, until `done` or 10 s.
    static bool waitFor(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) {
                return false;
            }
            // A frame of zero length lets the engine hand over finished replies without moving
            // game time on, and the short sleep gives the network real time to work.
            engine::testing::stepFrames(1, 0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    LoopbackServer server;
    std::mutex mutex;
    std::map<std::string, std::string> params;  // of the last call, decoded by the server
};

TEST_F(NetLoopbackTest, ASpinMakesTheRoundTripWithItsFormDecodedByTheServer) {
    server.on("POST", "/api/v1/slot/spin",
              [this](const httplib::Request& request, httplib::Response& response) {
                  std::lock_guard<std::mutex> lock(mutex);
                  for (const auto& param : request.params) {
                      params[param.first] = param.second;
                  }
                  response.set_content("{\"ERR_CODE\":1}", "application/json");
              });
    RequestSlotSpin(500, 25);
    ASSERT_TRUE(waitFor([this] { return queue->getRequestCount() == 0; }));

    const auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].contentType, "application/x-www-form-urlencoded");
    // The raw body shows the percent-encoded token, while params below holds the fields after the
    // server decoded them, so the token must come back there as kToken.
    EXPECT_EQ(received[0].body, withToken() + "&bet=500&lineCount=25");
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(params["auth"], kToken);
    EXPECT_EQ(params["platform"], "2");
    EXPECT_EQ(params["bet"], "500");
    EXPECT_EQ(params.size(), 4u);
    EXPECT_FALSE(queue->isBusy());
    EXPECT_EQ(messageWindow(), "");
}

TEST_F(NetLoopbackTest, AServerErrorEndsInTheDialogAndOneReportTheServerCanRead) {
    server.on("POST", "/api/v1/sync/player", [](const httplib::Request&, httplib::Response& response) {
        response.status = 500;
        response.set_content("{\"fault\":\"db\"}", "application/json");
    });
    server.on("POST", "/api/v1/error/report",
              [this](const httplib::Request& request, httplib::Response& response) {
                  std::lock_guard<std::mutex> lock(mutex);
                  for (const auto& param : request.params) {
                      params[param.first] = param.second;
                  }
                  response.set_content("{\"ERR_CODE\":1}", "application/json");
              });
    RequestSyncPlayerData();
    ASSERT_TRUE(waitFor([this] { return server.received().size() == 2; }));

    EXPECT_EQ(messageWindow(), "str693/str694");
    EXPECT_EQ(flow()->GetState(), GAME_STATE_ERROR);
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(params["auth"], kToken);
    EXPECT_EQ(params["api"], server.url("/api/v1/sync/player"));
    // The reply text travels as a string inside another JSON object, hence its escaped quotes. The
    // request data has lost its auth field: only platform=2 is left of the body that was sent.
    EXPECT_EQ(params["response_buffer"], "{\"response_buffer\":\"{\\\"fault\\\":\\\"db\\\"}\"}");
    EXPECT_EQ(params["request_data"], "{\"request_data\":\"platform=2\"}");
}

TEST_F(NetLoopbackTest, ARefusedConnectionIsSentAgain) {
    engine::testing::RefusingPort refusing;
    ASSERT_TRUE(refusing.isOpen());
    ASSERT_TRUE(MessageCenter::setApiBaseUrl(refusing.url("/api/v1/")));
    RequestSyncPlayerData();
    ASSERT_TRUE(waitFor([this] { return queue->isFailed(); }));
    // The wait above passed no game time, so these three ticks of 30 frames are what brings the
    // queue to its resend. The scripted transport is out of the path here, so ticks() does not
    // wait for the real connection.
    ticks(3);
    EXPECT_EQ(queue->getResendCount(), 1);
}

}  // namespace
