// A spin-sized reply (about 4 KB of JSON) accepted by the request queue, beside a bare RapidJSON
// parse of the same bytes. The queue's accept path parses once and hands the parsed reply to the
// handler; its "ratio" counter (accept path / bare parse, timed in the same iterations) should stay
// within 1.5.
//
// And what one POST costs on loopback against a keep-alive server: through the engine's transport
// (connections reused, a request never sent twice by libcurl, every kept connection looked at for
// unread bytes before a request and all closed when one has some), beside bare libcurl reusing
// connections without those checks and bare libcurl on a fresh connection for every POST. The
// transport's "hosts" is how many servers the thread keeps a connection to, each one looked at.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <thread>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/net/message_center.h"
#include "engine/base/log.h"
#include "engine/network/http_client.h"
#include "engine/network/http_response.h"
#include "engine/network/curl_transport.h"
#include "engine/network/http_request.h"
#include "engine/network/http_transport.h"
#include "engine/scene/director.h"
#include "engine/scene/scheduler.h"

using engine::network::HttpClient;
using engine::network::HttpRequest;
using engine::network::HttpResponse;

namespace {

// No wire: every transfer ends at once without an answer.
class NoWire : public engine::network::HttpTransport {
public:
    void perform(const HttpRequest&, HttpResponse& response,
                 const engine::network::HttpTransferOptions&) override {
        response.setSucceed(false);
        response.setResponseCode(HttpResponse::kNoResponse);
    }
};

// Reels, pay lines, totals and a profile, as a spin reply carries them.
std::vector<char> spinReply() {
    std::string json = "{\"ERR_CODE\":1,\"Slot\":{\"reels\":{";
    for (int reel = 1; reel <= 5; ++reel) {
        json += (reel > 1 ? ",\"" : "\"") + std::to_string(reel) + "\":[";
        for (int row = 0; row < 3; ++row) {
            json += (row ? "," : "") + std::to_string(100 + reel * 7 + row);
        }
        json += "]";
    }
    json += "},\"PayLine\":{";
    for (int line = 1; line <= 40; ++line) {
        json += (line > 1 ? ",\"" : "\"") + std::to_string(line) + "\":{\"LineID\":" + std::to_string(line) +
                ",\"SymbolID\":" + std::to_string(100 + line % 9) +
                ",\"Count\":" + std::to_string(3 + line % 3) + ",\"Win\":" + std::to_string(line * 1250) +
                ",\"Cells\":[[1,2],[2,2],[3,1],[4,3],[5,2]]}";
    }
    json +=
        "},\"Overall\":{\"TotalWin\":31250,\"TotalBet\":12500,\"Multiple\":2},"
        "\"JP\":{\"Hit\":0,\"Amount\":123456789012},"
        "\"FreeSpin\":{\"Remain\":0,\"Total\":0,\"Win\":0},"
        "\"Bonus\":{\"GameID\":0,\"Count\":0}},"
        "\"Profile\":{\"COIN\":9876543210,\"LEVEL\":57,\"EXP\":12345678,\"VIP\":3,\"VIP_POINT\":4200,"
        "\"NAME\":\"Player \\\"One\\\"\"},\"LevelUp\":{\"Level\":0,\"Bonus\":0}}";
    return std::vector<char>(json.begin(), json.end());
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

double bareParse(const std::vector<char>& reply) {
    const auto start = std::chrono::steady_clock::now();
    {
        rapidjson::Document document;
        document.Parse(reply.data(), reply.size());
        benchmark::DoNotOptimize(document.IsObject());
    }
    return seconds(std::chrono::steady_clock::now() - start);
}

void BM_BareParse(benchmark::State& state) {
    const std::vector<char> reply = spinReply();
    for (auto _ : state) {
        state.SetIterationTime(bareParse(reply));
    }
}
BENCHMARK(BM_BareParse)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Each iteration times both, one after the other, so that the ratio holds on a busy machine.
void BM_QueueAcceptPath(benchmark::State& state) {
    engine::Log::setQuiet(true);
    const std::vector<char> reply = spinReply();
    HttpClient* client = HttpClient::getInstance();
    client->setTransport(std::make_shared<NoWire>());
    MessageCenter* queue = MessageCenter::getInstance();
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    const std::string body = "platform=2&auth=token&bet=500&lineCount=25";

    double accept = 0.0;
    double bare = 0.0;
    for (auto _ : state) {
        // The earlier transfers' failures arrive while the queue is empty, and change nothing.
        scheduler->update(0.0f);
        HttpRequest* request = queue->getHttpRequestByTag(EMSGTAG_SLOT_SPIN);
        request->setRequestData(body.data(), body.size());
        queue->sendRequest(request, false, false);
        auto* response = new HttpResponse(request);
        response->setSucceed(true);
        response->setResponseCode(200);
        response->setResponseData(reply.data(), reply.size());

        const auto start = std::chrono::steady_clock::now();
        queue->recevieResponse(client, response);
        const double once = seconds(std::chrono::steady_clock::now() - start);
        state.SetIterationTime(once);
        accept += once;
        bare += bareParse(reply);

        response->release();
    }
    if (queue->getRequestCount() != 0) {
        state.SkipWithError("the reply was not accepted");
    }
    state.counters["bare_us"] = benchmark::Counter(bare * 1e6 / static_cast<double>(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(bare > 0.0 ? accept / bare : 0.0);
    HttpClient::destroyInstance();
    MessageCenter::Release();
    engine::Director::getInstance()->reset();
}
BENCHMARK(BM_QueueAcceptPath)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A keep-alive server on loopback answering every POST with a small JSON reply.
class KeepAliveServer {
public:
    KeepAliveServer() {
        server_.Post("/api/v1/sync/player", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(400, ' ') + "{\"ERR_CODE\":1}", "application/json");
        });
        server_.set_keep_alive_max_count(1000000);
        // As a production server answers: without Nagle's delay on the reply's second write.
        server_.set_socket_options([](socket_t socket) {
            int yes = 1;
            setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
            setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~KeepAliveServer() {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/v1/sync/player"; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
};

const char kForm[] = "platform=2&auth=token";

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

void BM_LoopbackPostThroughTheTransport(benchmark::State& state) {
    std::vector<std::unique_ptr<KeepAliveServer>> servers;
    for (int64_t i = 0; i < state.range(0); ++i) {
        servers.push_back(std::make_unique<KeepAliveServer>());
    }
    KeepAliveServer& server = *servers.front();
    engine::network::CurlTransport transport;
    engine::network::HttpTransferOptions options;
    options.connectTimeout = 5.0f;
    options.totalTimeout = 10.0f;
    // One connection kept to each of the other servers first.
    for (std::size_t i = servers.size(); i-- > 1;) {
        auto* other = new HttpRequest();
        other->setUrl(servers[i]->url());
        other->setRequestType(HttpRequest::Type::POST);
        other->setRequestData(kForm, sizeof(kForm) - 1);
        auto* response = new HttpResponse(other);
        transport.perform(*other, *response, options);
        response->release();
        other->release();
    }
    auto* request = new HttpRequest();
    request->setUrl(server.url());
    request->setRequestType(HttpRequest::Type::POST);
    request->setRequestData(kForm, sizeof(kForm) - 1);
    for (auto _ : state) {
        auto* response = new HttpResponse(request);
        transport.perform(*request, *response, options);
        if (!response->isSucceed()) {
            state.SkipWithError("the POST failed");
        }
        response->release();
    }
    request->release();
}
BENCHMARK(BM_LoopbackPostThroughTheTransport)
    ->Arg(1)
    ->Arg(4)
    ->ArgName("hosts")
    ->Unit(benchmark::kMicrosecond);

// Bare libcurl: state.range(0) 1 takes a fresh connection for every POST and keeps none.
void BM_LoopbackPostBareCurl(benchmark::State& state) {
    KeepAliveServer server;
    const std::string url = server.url();
    CURL* easy = curl_easy_init();
    const bool fresh = state.range(0) != 0;
    for (auto _ : state) {
        curl_easy_reset(easy);
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, kForm);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        if (fresh) {
            curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
            curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        }
        if (curl_easy_perform(easy) != CURLE_OK) {
            state.SkipWithError("the POST failed");
        }
    }
    curl_easy_cleanup(easy);
}
BENCHMARK(BM_LoopbackPostBareCurl)->Arg(0)->Arg(1)->ArgName("fresh")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
