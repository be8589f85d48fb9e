/*
 * Gives tests real HTTP peers on loopback, from well behaved to deliberately faulty.
 * LoopbackServer sends every routed request through serve(), which records it and runs the handler
 * registered for its method and path. MisbehavingFront reads client requests on one thread per
 * connection, asks takeRule() whether this one misbehaves, passes it to the backend over a new
 * connection and delivers the reply as the rule says. Waiting threads sleep on a condition
 * variable or in short polls, so each destructor first raises its stop flag, then joins its
 * threads, and closes a socket only after the threads using it have ended.
 */
#include "engine/testing/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace engine {
namespace testing {

namespace {

constexpr const char* kHost = "127.0.0.1";

std::string loopbackUrl(int port, const std::string& path) {
    return "http://" + std::string(kHost) + ":" + std::to_string(port) + path;
}

// A TCP socket bound to a free loopback port; -1 when that failed.
int bindLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 lets the kernel choose a free port. getsockname() then overwrites `address` with the
    // number chosen, which is why it is read back below.
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

// A listening socket on a free loopback port; -1 when that failed.
int listenLoopback(int& port, int backlog) {
    int fd = bindLoopback(port);
    // The port number was already written by bindLoopback, so it may be set although the result is
    // -1. Owners therefore judge success by the descriptor, as isOpen() does.
    if (fd >= 0 && ::listen(fd, backlog) != 0) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

// Length of one poll in the read and accept loops. It bounds how late they notice a stop flag and
// is the step in which idle time is counted.
constexpr int kPollMs = 10;
// A client connection with nothing to say for so long is closed, as servers close idle ones.
constexpr int kIdleMs = 5000;

std::string lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The value of a header in a head (start line and headers); empty when it is not there.
std::string headerValue(const std::string& head, const std::string& name) {
    // The colon is part of the comparison, so "Content-Length" does not match a longer header name
    // that begins the same way.
    const std::string wanted = lower(name) + ":";
    // Starting at the first line break skips the request or status line. The first matching header
    // wins.
    std::size_t at = head.find("\r\n");
    while (at != std::string::npos && at + 2 < head.size()) {
        const std::size_t start = at + 2;
        const std::size_t end = head.find("\r\n", start);
        const std::string line = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (lower(line.substr(0, wanted.size())) == wanted) {
            std::string value = line.substr(wanted.size());
            // For a value of spaces only, find_first_not_of gives npos and the erase empties the
            // string.
            value.erase(0, value.find_first_not_of(' '));
            return value;
        }
        at = end;
    }
    return std::string();
}

bool sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection
        // closed by the peer into a failed call; without it SIGPIPE would end the whole test
        // process.
        const ssize_t wrote = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(wrote);
    }
    return true;
}

// One HTTP message (head and Content-Length body) from the connection, bytes after it left in
// `pending`. False on end of stream, an error, `stop` or `idleMs` without a byte.
bool readMessage(int fd, std::string& pending, std::string& head, std::string& body,
                 const std::atomic<bool>& stop, int idleMs) {
    char buffer[8192];
    int idle = 0;
    // Returns 1 after adding bytes, 0 after a quiet poll worth another try, and -1 to give up. Any
    // byte resets the idle count, so with 10 ms polls and a limit of 5000 the 500th quiet poll in
    // a row ends the read.
    auto fill = [&]() {
        pollfd readable{fd, POLLIN, 0};
        const int ready = ::poll(&readable, 1, kPollMs);
        if (ready == 0) {
            idle += kPollMs;
            return !stop && idle < idleMs ? 0 : -1;
        }
        const ssize_t got = ready > 0 ? ::recv(fd, buffer, sizeof(buffer), 0) : -1;
        if (got <= 0) {
            return -1;
        }
        idle = 0;
        pending.append(buffer, static_cast<std::size_t>(got));
        return 1;
    };
    std::size_t headEnd;
    // `pending` is searched before the socket is read, so a request that arrived together with the
    // previous one is served without waiting for more bytes.
    while ((headEnd = pending.find("\r\n\r\n")) == std::string::npos) {
        if (fill() < 0) {
            return false;
        }
    }
    head = pending.substr(0, headEnd + 4);
    // Without the header strtoul gets an empty string and yields 0, so the message is taken to
    // have no body.
    const std::size_t length = std::strtoul(headerValue(head, "Content-Length").c_str(), nullptr, 10);
    while (pending.size() < head.size() + length) {
        if (fill() < 0) {
            return false;
        }
    }
    body = pending.substr(head.size(), length);
    // Only this message is removed. With a head of 60 bytes, a length of 5 and 72 bytes pending, 7
    // bytes stay for the next call.
    pending.erase(0, head.size() + length);
    return true;
}

// The head without its Connection header and with the Content-Length of `length`; a body put in
// place of the backend's goes as it is, not compressed.
std::string keepAliveHead(const std::string& head, std::size_t length, bool replaced) {
    // Copies the lines it keeps and writes the length last. "HTTP/1.1 200 OK", "Connection:
    // close", "Content-Length: 5" with a `length` of 12 become the status line and
    // "Content-Length: 12". The status line has no header name to match, so it stays.
    std::string out;
    std::size_t start = 0;
    while (start < head.size()) {
        const std::size_t end = head.find("\r\n", start);
        const std::string line = head.substr(start, end - start);
        start = end + 2;
        if (line.empty()) {
            break;
        }
        const std::string name = lower(line.substr(0, line.find(':')));
        // The backend closes after each answer while the front keeps its client connection, so the
        // backend's connection headers must not reach the client. The old length goes because a
        // new one is appended.
        const bool dropped = name == "connection" || name == "content-length" || name == "keep-alive" ||
                             (replaced && name == "content-encoding");
        if (!dropped) {
            out += line + "\r\n";
        }
    }
    return out + "Content-Length: " + std::to_string(length) + "\r\n\r\n";
}

}  // namespace

LoopbackServer::~LoopbackServer() { stop(); }

void LoopbackServer::on(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The key has the same "METHOD /path" form that serve() looks up. Setting it again replaces
    // the handler for later requests, while one already running keeps its own copy.
    handlers_[method + " " + path] = std::move(handler);
}

bool LoopbackServer::start() {
    if (thread_.joinable()) {
        return true;
    }
    auto route = [this](const httplib::Request& request, httplib::Response& response) {
        serve(request, response);
    };
    server_.Get(".*", route);
    server_.Post(".*", route);
    server_.Put(".*", route);
    server_.Delete(".*", route);
    // One request per connection: this is what lets MisbehavingFront open a new backend connection
    // for each request.
    server_.set_keep_alive_max_count(1);
    server_.set_keep_alive_timeout(1);
    // Binding happens here and not on the thread, so port_ is known before listening starts and a
    // failed bind is reported at once.
    port_ = server_.bind_to_any_port(kHost);
    if (port_ <= 0) {
        return false;
    }
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server_.is_running() && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return server_.is_running();
}

void LoopbackServer::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The flag is set under the mutex so that it cannot slip between a handler's check in
        // pause() and its sleep. Waking handlers before the join keeps a long pause from holding
        // up the shutdown.
        stopped_ = true;
    }
    stopping_.notify_all();
    if (thread_.joinable()) {
        server_.stop();
        thread_.join();
    }
}

std::string LoopbackServer::url(const std::string& path) const { return loopbackUrl(port_, path); }

bool LoopbackServer::pause(std::chrono::milliseconds duration) {
    // Counts this reply as held for as long as the wait lasts, so keepPaceWithNetwork lets frames
    // go on.
    const HeldReplies::Scope onPurpose;
    std::unique_lock<std::mutex> lock(mutex_);
    // wait_for returns the predicate's value, true when stopped, so the negation gives true only
    // after the full duration.
    return !stopping_.wait_for(lock, duration, [this] { return stopped_; });
}

std::vector<LoopbackServer::Received> LoopbackServer::received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

void LoopbackServer::serve(const httplib::Request& request, httplib::Response& response) {
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before the handler runs, so received() also lists requests still being answered
        // and those that end in 404.
        received_.push_back(
            {request.method, request.path, request.body, request.get_header_value("Content-Type")});
        auto found = handlers_.find(request.method + " " + request.path);
        if (found != handlers_.end()) {
            // The handler is copied and run with the mutex free. Handlers may call pause(), on()
            // or received(), which lock the same mutex and would otherwise deadlock.
            handler = found->second;
        }
    }
    if (handler) {
        handler(request, response);
    } else {
        response.status = 404;
    }
}

DroppingPort::DroppingPort() {
    socket_ = listenLoopback(port_, 8);
    if (socket_ >= 0) {
        thread_ = std::thread([this] { run(); });
    }
}

DroppingPort::~DroppingPort() {
    // The thread uses socket_ until it ends, so the socket is closed after the join. With a silent
    // client connected, the join can take up to the one second poll in run().
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    if (socket_ >= 0) {
        ::close(socket_);
    }
}

std::string DroppingPort::url(const std::string& path) const { return loopbackUrl(port_, path); }

void DroppingPort::run() {
    while (!stop_) {
        pollfd listening{socket_, POLLIN, 0};
        if (::poll(&listening, 1, 10) <= 0) {
            continue;
        }
        int connection = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            continue;
        }
        // Take the whole request first, so the client sees a closed connection, not a reset.
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && !stop_) {
            pollfd readable{connection, POLLIN, 0};
            // A client silent for a second is dropped with whatever it has sent. Connections are
            // handled one at a time, and others wait in the listen backlog meanwhile.
            if (::poll(&readable, 1, 1000) <= 0) {
                break;
            }
            ssize_t got = ::recv(connection, buffer, sizeof(buffer), 0);
            if (got <= 0) {
                break;
            }
            request.append(buffer, static_cast<std::size_t>(got));
        }
        // Counted before the close, so a client that sees its connection end already finds it in
        // dropped().
        ++dropped_;
        ::close(connection);
    }
}

// The descriptor stays open for the object's lifetime, which keeps the port number from being
// handed to another program.
RefusingPort::RefusingPort() { socket_ = bindLoopback(port_); }

RefusingPort::~RefusingPort() {
    if (socket_ >= 0) {
        ::close(socket_);
    }
}

std::string RefusingPort::url(const std::string& path) const { return loopbackUrl(port_, path); }

MisbehavingFront::MisbehavingFront(int backendPort) : backendPort_(backendPort) {
    socket_ = listenLoopback(port_, 16);
    if (socket_ >= 0) {
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
}

MisbehavingFront::~MisbehavingFront() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // stop_ is atomic but still set under the mutex: holdUntilReleased() waits without a
        // timeout, and a notification between its check and its sleep would be lost for good.
        stop_ = true;
    }
    stopping_.notify_all();
    if (acceptor_.joinable()) {
        // The acceptor is the only thread that adds to workers_, so once it is joined the list can
        // be walked without a lock.
        acceptor_.join();
    }
    for (std::thread& worker : workers_) {
        worker.join();
    }
    if (socket_ >= 0) {
        ::close(socket_);
    }
}

std::string MisbehavingFront::url(const std::string& path) const { return loopbackUrl(port_, path); }

void MisbehavingFront::misbehave(const std::string& path, Rule rule) {
    std::lock_guard<std::mutex> lock(mutex_);
    rules_[path] = std::move(rule);
}

int MisbehavingFront::arrivals(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = arrivals_.find(path);
    return found == arrivals_.end() ? 0 : found->second;
}

bool MisbehavingFront::takeRule(const std::string& path, Rule& rule) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Each request read counts as an arrival, with or without a rule. A rule with times 2 applies
    // to the first two requests of its path; the third finds 0 left and goes through, with
    // arrivals at 3.
    ++arrivals_[path];
    auto found = rules_.find(path);
    if (found == rules_.end() || found->second.times <= 0) {
        return false;
    }
    --found->second.times;
    rule = found->second;
    return true;
}

bool MisbehavingFront::release(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // held_ is in order of arrival, so the first match is the oldest reply.
    auto found = std::find_if(held_.begin(), held_.end(), [&](HeldReply* h) { return h->path == path; });
    if (found == held_.end()) {
        return false;
    }
    (*found)->released = true;
    (*found)->onPurpose.reset();  // from now on merely on its way
    // The entry lives on the waiting worker's stack and is gone once that worker returns, so its
    // pointer must leave the list before the mutex is given up.
    held_.erase(found);
    // All waiters share one condition variable, so all are woken and each checks its own reply.
    stopping_.notify_all();
    return true;
}

int MisbehavingFront::held(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(std::count_if(held_.begin(), held_.end(), [&](HeldReply* h) { return h->path == path; }));
}

bool MisbehavingFront::holdUntilReleased(const std::string& path) {
    std::unique_lock<std::mutex> lock(mutex_);
    HeldReply reply;
    reply.path = path;
    held_.push_back(&reply);
    stopping_.wait(lock, [&] { return reply.released || stop_.load(); });
    // release() has already removed a released entry. Only a wait ended by stopping still has its
    // pointer in the list.
    if (!reply.released) {
        held_.erase(std::find(held_.begin(), held_.end(), &reply));
    }
    return reply.released;
}

bool MisbehavingFront::wait(std::chrono::milliseconds duration) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Unlike LoopbackServer::pause() this opens no HeldReplies scope, so paced frames wait for the
    // delay. True means the full time passed.
    return !stopping_.wait_for(lock, duration, [this] { return stop_.load(); });
}

void MisbehavingFront::acceptLoop() {
    while (!stop_) {
        pollfd listening{socket_, POLLIN, 0};
        if (::poll(&listening, 1, kPollMs) <= 0) {
            continue;
        }
        const int connection = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            continue;
        }
        ++connections_;
        // A thread per connection keeps a held or delayed reply from blocking other clients. The
        // descriptor is captured by value, since the local ends with this round of the loop.
        workers_.emplace_back([this, connection] {
            serveConnection(connection);
            ::close(connection);
        });
    }
}

void MisbehavingFront::serveConnection(int connection) {
    // Lives across the rounds of the loop because it can already hold the start of the client's
    // next request.
    std::string pending;
    std::string head;
    std::string body;
    while (readMessage(connection, pending, head, body, stop_, kIdleMs)) {
        // From "GET /save?id=3 HTTP/1.1" this takes "/save?id=3" and then "/save". The backend
        // still gets the unchanged head with the query.
        const std::size_t pathStart = head.find(' ') + 1;
        std::string path = head.substr(pathStart, head.find(' ', pathStart) - pathStart);
        path = path.substr(0, path.find('?'));
        Rule rule;
        const bool misbehaves = takeRule(path, rule);
        if (misbehaves && rule.fault == Fault::Drop) {
            return;
        }

        // The backend answers once per connection and closes it.
        int backend = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(backendPort_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (backend < 0 || ::connect(backend, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            !sendAll(backend, head + body)) {
            if (backend >= 0) {
                ::close(backend);
            }
            return;
        }
        std::string backendPending;
        std::string replyHead;
        std::string replyBody;
        const bool answered = readMessage(backend, backendPending, replyHead, replyBody, stop_, kIdleMs);
        ::close(backend);
        if (!answered) {
            return;
        }
        const bool replaced = misbehaves && rule.fault == Fault::Replace;
        // The body is swapped before the head is rebuilt, so that Content-Length is that of the
        // body sent.
        if (replaced) {
            replyBody = rule.body;
        }
        // Checked only after the backend's reply was read, so the backend has acted on the request
        // when the client loses its answer.
        if (misbehaves && rule.fault == Fault::Lose) {
            return;
        }
        std::string reply = keepAliveHead(replyHead, replyBody.size(), replaced) + replyBody;
        const bool twice = misbehaves && rule.fault == Fault::Twice;
        // A copy with neither gap nor hold goes out in the same buffer as the reply.
        // twiceWhenReleased() also has a delay of 0, so holdCopy is tested to keep its copy back
        // for release().
        if (twice && rule.delay.count() == 0 && !rule.holdCopy) {
            reply += reply;
        }
        if (misbehaves && rule.fault == Fault::Delay && !wait(rule.delay)) {
            return;
        }
        if (misbehaves && rule.fault == Fault::Hold && !holdUntilReleased(path)) {
            return;
        }
        if (!sendAll(connection, reply)) {
            return;
        }
        if (twice && rule.delay.count() > 0 && (!wait(rule.delay) || !sendAll(connection, reply))) {
            return;
        }
        if (twice && rule.holdCopy && (!holdUntilReleased(path) || !sendAll(connection, reply))) {
            return;
        }
        if (twice) {
            // Reached only when the copy was written; a wait cut short by stopping or a failed
            // send returns earlier.
            ++copies_;
        }
    }
}

}  // namespace testing
}  // namespace engine
