#pragma once

#include <atomic>

namespace engine {
namespace network {

class HttpRequest;
class HttpResponse;

// What the client asks of one transfer besides the request itself.
struct HttpTransferOptions {
    float connectTimeout = 0.0f;  // seconds to get a connection
    float totalTimeout = 0.0f;    // seconds for the whole transfer, connecting included
    const std::atomic<bool>* cancelled = nullptr;

    bool isCancelled() const { return cancelled && cancelled->load(std::memory_order_relaxed); }
};

// Moves a request over the wire and fills in its response: status code, body, headers, error
// buffer and succeeded flag (see HttpResponse). Called on the client's worker threads, several at
// once; it must not touch reference counts or the engine, and must return soon after the transfer
// is cancelled.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual void perform(const HttpRequest& request, HttpResponse& response,
                         const HttpTransferOptions& options) = 0;
};

}  // namespace network
}  // namespace engine
