#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "engine/network/http_request.h"
#include "engine/network/http_response.h"
#include "engine/network/http_transport.h"

namespace engine {
namespace network {

// The engine's HTTP client. Requests are performed on a small pool of worker threads; each reply
// callback runs on the main thread during a frame (the scheduler's functions posted from other
// threads), in the order the transfers completed, at the first frame after completion.
//
// A request is retained from send() until its reply has been delivered or dropped, so the caller
// may release it at once. destroyInstance() cancels transfers in flight, joins the workers and
// drops every reply not yet delivered: no callback runs after it. Director::reset() runs the
// scheduler once, so replies completed by then are delivered during it unless the client went first.
//
// All calls are made on the main thread, but for inFlight() and waitForCompletion().
class HttpClient {
public:
    using Clock = std::chrono::steady_clock;

    // The transfers sent and not yet completed, queued ones included.
    struct InFlight {
        std::size_t count = 0;
        Clock::time_point oldestSent;  // both meaningless when count is 0
        Clock::time_point newestSent;
        std::uint64_t completed = 0;  // transfers completed so far, for waitForCompletion()
        std::size_t queued = 0;       // of `count`, those no worker has taken yet
        std::size_t idleWorkers = 0;  // workers free to take a queued one at once
    };

    // The only HTTP time-outs there are (callers set none of their own), in seconds: getting a
    // connection, and the whole transfer including it. 0 means no limit.
    static constexpr float kDefaultConnectTimeout = 10.0f;
    static constexpr float kDefaultReadTimeout = 30.0f;
    // Workers are started as requests need them, up to this many for send().
    static constexpr int kMaxWorkers = 4;

    static HttpClient* getInstance();
    // Null when there is none; makes none.
    static HttpClient* existingInstance();
    static void destroyInstance();

    // Thread-safe.
    InFlight inFlight() const;
    // Blocks until more than `completed` transfers have completed (see InFlight) or `deadline`
    // passes; true for a completion. Thread-safe; the client must outlive the wait.
    bool waitForCompletion(std::uint64_t completed, Clock::time_point deadline) const;

    // Queued behind earlier requests; the callback (if any) gets the reply.
    void send(HttpRequest* request);
    // Starts at once, ahead of queued requests, on an extra worker when none is idle.
    void sendImmediate(HttpRequest* request);

    // Apply to requests sent from now on.
    void setTimeoutForConnect(float seconds) { connectTimeout_ = seconds; }
    float getTimeoutForConnect() const { return connectTimeout_; }
    void setTimeoutForRead(float seconds) { readTimeout_ = seconds; }
    float getTimeoutForRead() const { return readTimeout_; }

    // libcurl unless replaced; requests already sent keep the transport they were sent with.
    void setTransport(std::shared_ptr<HttpTransport> transport);
    std::shared_ptr<HttpTransport> getTransport() const { return transport_; }

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    struct Shared;

    HttpClient();
    ~HttpClient();
    void enqueue(HttpRequest* request, bool immediate);
    static void workerLoop(std::shared_ptr<Shared> shared);
    // Main thread, at a frame: hands every completed reply to its callback.
    static void dispatch(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;
    std::shared_ptr<HttpTransport> transport_;
    float connectTimeout_ = kDefaultConnectTimeout;
    float readTimeout_ = kDefaultReadTimeout;
};

}  // namespace network
}  // namespace engine
