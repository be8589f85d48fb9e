#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/pending_work.h"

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

    // For handlers that answer late on purpose (frames stepped in a hurry do not wait for them, see
    // HeldReplies): waits so long, or less once the server is stopping; false then.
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

namespace engine {
namespace testing {

// A keep-alive HTTP/1.1 front on a loopback port of its own that forwards each request to a
// backend on loopback (a LoopbackServer or the local game server) and, for the paths it is told,
// misbehaves on purpose the way a bad mobile network or a broken proxy does. Unlike the backend it
// keeps client connections open between requests, so a client reuses them.
class MisbehavingFront {
public:
    enum class Fault {
        Drop,     // read the request, then close the connection without a word (not forwarded)
        Lose,     // forward (the backend acts on it), then close the connection without a word
        Twice,    // forward, then write the reply twice, the copy `delay` after the first (0: in
                  // the same write)
        Delay,    // forward, then answer `delay` late (merely slow: paced frames wait for it)
        Hold,     // forward, then hold the answer until release() (on purpose: frames go on)
        Replace,  // forward, then answer with `body` in place of the backend's body
    };
    struct Rule {
        Fault fault = Fault::Drop;
        int times = 1;  // requests of the path that misbehave; the later ones go through
        std::chrono::milliseconds delay{10};
        std::string body;
        bool holdCopy = false;

        static Rule drop(int times = 1) { return make(Fault::Drop, times, 0, std::string()); }
        static Rule lose(int times = 1) { return make(Fault::Lose, times, 0, std::string()); }
        static Rule twice(int gapMs = 10) { return make(Fault::Twice, 1, gapMs, std::string()); }
        // The copy waits for release() of the path, after the reply itself has gone.
        static Rule twiceWhenReleased() {
            Rule rule = make(Fault::Twice, 1, 0, std::string());
            rule.holdCopy = true;
            return rule;
        }
        static Rule late(int ms, int times = 1) { return make(Fault::Delay, times, ms, std::string()); }
        static Rule hold(int times = 1) { return make(Fault::Hold, times, 0, std::string()); }
        static Rule replace(std::string body, int times = 1) {
            return make(Fault::Replace, times, 0, std::move(body));
        }
        static Rule make(Fault fault, int times, int ms, std::string body) {
            Rule rule;
            rule.fault = fault;
            rule.times = times;
            rule.delay = std::chrono::milliseconds(ms);
            rule.body = std::move(body);
            return rule;
        }
    };

    explicit MisbehavingFront(int backendPort);
    ~MisbehavingFront();
    MisbehavingFront(const MisbehavingFront&) = delete;
    MisbehavingFront& operator=(const MisbehavingFront&) = delete;

    bool isOpen() const { return socket_ >= 0; }
    int port() const { return port_; }
    std::string url(const std::string& path) const;

    // For requests of exactly this path (query left out); a later rule for a path replaces it.
    void misbehave(const std::string& path, Rule rule);
    // Requests of the path read from clients, the dropped ones included.
    int arrivals(const std::string& path) const;
    // Client connections accepted so far.
    int connections() const { return connections_.load(); }
    // Copies written by Twice rules so far (on loopback they are then in the client's socket).
    int copiesSent() const { return copies_.load(); }
    // Answers the oldest reply of the path held by a Hold rule; false when none is held.
    bool release(const std::string& path);
    // Replies of the path held now.
    int held(const std::string& path) const;

private:
    struct HeldReply {
        std::string path;
        bool released = false;
        std::unique_ptr<HeldReplies::Scope> onPurpose = std::make_unique<HeldReplies::Scope>();
    };
    // Waits for the reply's release; false when the front stops first.
    bool holdUntilReleased(const std::string& path);

    void acceptLoop();
    void serveConnection(int connection);
    bool takeRule(const std::string& path, Rule& rule);
    bool wait(std::chrono::milliseconds duration);

    int socket_ = -1;
    int port_ = -1;
    int backendPort_;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::atomic<int> copies_{0};
    mutable std::mutex mutex_;
    std::condition_variable stopping_;
    std::map<std::string, Rule> rules_;
    std::map<std::string, int> arrivals_;
    std::vector<HeldReply*> held_;  // oldest first
    std::thread acceptor_;
    std::vector<std::thread> workers_;
};

}  // namespace testing
}  // namespace engine
