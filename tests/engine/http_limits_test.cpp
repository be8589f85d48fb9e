// What a request taking its URL from outside may reach and bring back.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/network/curl_transport.h"
#include "engine/network/http_client.h"
#include "engine/network/scripted_transport.h"
#include "engine/testing/engine_test.h"
#include "engine/testing/loopback_server.h"

using namespace engine;
using namespace engine::network;
using engine::testing::LoopbackServer;

namespace {

// What the callback saw. arrived tells a failed reply from none at all, since both can leave
// succeed false and bodySize 0.
struct Outcome {
    bool arrived = false;
    bool succeed = false;
    long code = 0;
    std::size_t bodySize = 0;
};

class HttpLimitsTest : public engine::testing::EngineTest {
protected:
    // Sends a GET and steps frames until its reply is in.
    Outcome get(const std::string& url, std::size_t limit) {
        Outcome outcome;
        auto* request = new HttpRequest();
        request->setUrl(url);
        request->setRequestType(HttpRequest::Type::GET);
        request->setMaxResponseSize(limit);
        request->setResponseCallback([&outcome](HttpClient*, HttpResponse* response) {
            outcome.arrived = true;
            outcome.succeed = response->isSucceed();
            outcome.code = response->getResponseCode();
            outcome.bodySize = response->responseData().size();
        });
        HttpClient::getInstance()->send(request);
        request->release();
        const auto limitTime = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The flag needs no lock: the callback runs on this thread, inside stepFrames.
        while (!outcome.arrived && std::chrono::steady_clock::now() < limitTime) {
            engine::testing::stepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return outcome;
    }
};

TEST_F(HttpLimitsTest, OverTheWireOnlyWebSchemesAndBodiesWithinTheLimitArrive) {
    // Installed explicitly so that the cases below go through libcurl and real sockets.
    HttpClient::getInstance()->setTransport(std::make_shared<CurlTransport>());
    LoopbackServer server;
    const std::string big(4096, 'x');
    server.on("GET", "/big", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(big, "image/png");
    });
    server.on("GET", "/chunked", [&](const httplib::Request&, httplib::Response& response) {
        // A chunked answer announces no length, so going over the limit can only be noticed while
        // the body comes in. Eight writes of 1024 bytes make 8192.
        response.set_chunked_content_provider("image/png", [&](size_t, httplib::DataSink& sink) {
            for (int i = 0; i < 8; ++i) {
                sink.write(big.data(), 1024);
            }
            sink.done();
            return true;
        });
    });
    server.on("GET", "/to-file", [](const httplib::Request&, httplib::Response& response) {
        // Checks that the rule on schemes also covers the target of a redirect, not just the URL
        // the caller gave.
        response.set_redirect("file:///etc/hostname");
    });
    ASSERT_TRUE(server.start());

    struct Case {
        const char* name;
        std::string url;
        std::size_t limit;
        bool succeed;
        long code;
        std::size_t bodySize;
    };
    // The limit is inclusive: 4096 bytes pass at 4096 and fail at 4095. The chunked body passes
    // 3000 in its third piece, at 3072. Both failures keep status 200, which came ahead of the
    // body, but hand over no bytes. The refused redirect reports 302, the last status received,
    // while a refused scheme never gets one.
    const Case cases[] = {
        {"within the limit", server.url("/big"), 4096, true, 200, 4096},
        {"no limit", server.url("/chunked"), 0, true, 200, 8192},
        {"announced length over the limit", server.url("/big"), 4095, false, 200, 0},
        {"chunked body passing the limit", server.url("/chunked"), 3000, false, 200, 0},
        {"file scheme", "file:///etc/hostname", 0, false, HttpResponse::kNoResponse, 0},
        {"other scheme", "ftp://127.0.0.1/x", 0, false, HttpResponse::kNoResponse, 0},
        {"redirect to a file", server.url("/to-file"), 0, false, 302, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome got = get(c.url, c.limit);
        ASSERT_TRUE(got.arrived);
        EXPECT_EQ(got.succeed, c.succeed);
        EXPECT_EQ(got.code, c.code);
        EXPECT_EQ(got.bodySize, c.bodySize);
    }
}

TEST_F(HttpLimitsTest, TheScriptedTransportHonoursTheLimit) {
    auto script = std::make_shared<ScriptedTransport>();
    HttpClient::getInstance()->setTransport(script);
    // Ten and eleven bytes against a limit of 10 put one reply exactly on the boundary and the
    // other one byte past it.
    script->replyTo("http://x/a", ScriptedReply::answer(std::string(10, 'a')));
    script->replyTo("http://x/b", ScriptedReply::answer(std::string(11, 'b')));

    const Outcome within = get("http://x/a", 10);
    EXPECT_TRUE(within.succeed);
    EXPECT_EQ(within.bodySize, 10u);
    const Outcome over = get("http://x/b", 10);
    // Going over the limit must still end in a callback; a request that simply vanished would
    // leave its caller waiting.
    ASSERT_TRUE(over.arrived);
    EXPECT_FALSE(over.succeed);
    // The body is dropped whole, not cut down to the first 10 bytes.
    EXPECT_EQ(over.bodySize, 0u);
}

}  // namespace
