#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace testing {

// A real HTTP server on 127.0.0.1, on a free port, serving from a background thread, for tests that
// need real sockets. Handlers are set per method and exact path, at any time; a path without one
// gets 404. Every connection is closed after its answer, so stopping never waits on an idle client.
class LoopbackServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    struct Received {
        std::string method;
        std::string path;
        std::string body;
        std::string contentType;
    };

    LoopbackServer() = default;
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    void on(const std::string& method, const std::string& path, Handler handler);

    // False when no port could be bound or the server did not come up within a few seconds.
    bool start();
    void stop();
    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by the path.
    std::string url(const std::string& path) const;

    // For handlers that answer late: waits so long, or less once the server is stopping; false then.
    bool pause(std::chrono::milliseconds duration);

    std::vector<Received> received() const;

private:
    void serve(const httplib::Request& request, httplib::Response& response);

    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    mutable std::mutex mutex_;
    std::condition_variable stopping_;
    bool stopped_ = false;
    std::map<std::string, Handler> handlers_;  // "METHOD /path"
    std::vector<Received> received_;
};

// A loopback port that accepts connections, reads the request and closes them without a word.
class DroppingPort {
public:
    DroppingPort();
    ~DroppingPort();
    DroppingPort(const DroppingPort&) = delete;
    DroppingPort& operator=(const DroppingPort&) = delete;

    bool isOpen() const { return socket_ >= 0; }
    int port() const { return port_; }
    std::string url(const std::string& path) const;
    int dropped() const { return dropped_.load(); }

private:
    void run();

    int socket_ = -1;
    int port_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<int> dropped_{0};
    std::thread thread_;
};

// A loopback port that is bound but never listened on: every connection to it is refused.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    bool isOpen() const { return socket_ >= 0; }
    int port() const { return port_; }
    std::string url(const std::string& path) const;

private:
    int socket_ = -1;
    int port_ = -1;
};

}  // namespace testing
}  // namespace engine
