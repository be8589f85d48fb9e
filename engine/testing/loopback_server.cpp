#include "engine/testing/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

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

}  // namespace

LoopbackServer::~LoopbackServer() { stop(); }

void LoopbackServer::on(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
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
    server_.set_keep_alive_max_count(1);
    server_.set_keep_alive_timeout(1);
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
    std::unique_lock<std::mutex> lock(mutex_);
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
        received_.push_back(
            {request.method, request.path, request.body, request.get_header_value("Content-Type")});
        auto found = handlers_.find(request.method + " " + request.path);
        if (found != handlers_.end()) {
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
    socket_ = bindLoopback(port_);
    if (socket_ >= 0 && ::listen(socket_, 8) != 0) {
        ::close(socket_);
        socket_ = -1;
    }
    if (socket_ >= 0) {
        thread_ = std::thread([this] { run(); });
    }
}

DroppingPort::~DroppingPort() {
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
            if (::poll(&readable, 1, 1000) <= 0) {
                break;
            }
            ssize_t got = ::recv(connection, buffer, sizeof(buffer), 0);
            if (got <= 0) {
                break;
            }
            request.append(buffer, static_cast<std::size_t>(got));
        }
        ++dropped_;
        ::close(connection);
    }
}

RefusingPort::RefusingPort() { socket_ = bindLoopback(port_); }

RefusingPort::~RefusingPort() {
    if (socket_ >= 0) {
        ::close(socket_);
    }
}

std::string RefusingPort::url(const std::string& path) const { return loopbackUrl(port_, path); }

}  // namespace testing
}  // namespace engine
