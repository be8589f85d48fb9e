/*
 * Creates autoreleased requests, copies body bytes into them and turns request types into text.
 */
#include "engine/network/http_request.h"

namespace engine {
namespace network {

HttpRequest* HttpRequest::create() {
    auto* request = new HttpRequest();
    request->autorelease();
    return request;
}

void HttpRequest::setRequestData(const char* data, std::size_t size) {
    // Null with size 5 would make the copy below read from a null pointer; size 0 leaves an empty
    // body instead.
    if (data == nullptr) {
        size = 0;
    }
    data_.assign(data, data + size);
}

const char* requestTypeName(HttpRequest::Type type) {
    switch (type) {
        case HttpRequest::Type::GET:
            return "GET";
        case HttpRequest::Type::POST:
            return "POST";
        case HttpRequest::Type::PUT:
            return "PUT";
        case HttpRequest::Type::DELETE:
            return "DELETE";
        case HttpRequest::Type::UNKNOWN:
            break;
    }
    // Also catches a value cast from outside the enum.
    return "UNKNOWN";
}

}  // namespace network
}  // namespace engine
