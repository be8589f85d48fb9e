#pragma once

#include "engine/network/http_transport.h"

namespace engine {
namespace network {

// Real HTTP through libcurl. GET follows redirects (picture links often point elsewhere); other
// methods follow none. Each worker thread keeps its own handles, so connections are reused.
class CurlTransport : public HttpTransport {
public:
    CurlTransport();
    void perform(const HttpRequest& request, HttpResponse& response,
                 const HttpTransferOptions& options) override;
};

}  // namespace network
}  // namespace engine
