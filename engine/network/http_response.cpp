/*
 * Holds one reference to the request from construction to destruction; a null request is accepted
 * and skipped.
 */
#include "engine/network/http_response.h"

namespace engine {
namespace network {

HttpResponse::HttpResponse(HttpRequest* request) : request_(request) {
    if (request_) {
        request_->retain();
    }
}

HttpResponse::~HttpResponse() {
    if (request_) {
        request_->release();
    }
}

}  // namespace network
}  // namespace engine
