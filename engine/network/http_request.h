#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/ref.h"

namespace engine {
namespace network {

class HttpClient;
class HttpResponse;

// One HTTP call: where, how, what to send, and who hears the answer. Built and read on the main
// thread; the client reads it on a worker thread while it is in flight, so it must not be changed
// until its reply has come back.
class HttpRequest : public Ref {
public:
    enum class Type { GET, POST, PUT, DELETE, UNKNOWN };
    using ResponseCallback = std::function<void(HttpClient*, HttpResponse*)>;

    HttpRequest() = default;
    // Autoreleased.
    static HttpRequest* create();

    void setUrl(const std::string& url) { url_ = url; }
    const char* getUrl() const { return url_.c_str(); }

    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }

    // The body, sent byte for byte as given (form bodies are encoded by the caller).
    void setRequestData(const char* data, std::size_t size);
    char* getRequestData() { return data_.data(); }
    const char* getRequestData() const { return data_.data(); }
    std::size_t getRequestDataSize() const { return data_.size(); }

    void setTag(const std::string& tag) { tag_ = tag; }
    const char* getTag() const { return tag_.c_str(); }

    // Whole header lines, "Name: value".
    void setHeaders(const std::vector<std::string>& headers) { headers_ = headers; }
    const std::vector<std::string>& getHeaders() const { return headers_; }

    // Without a callback the request is fire-and-forget: sent, and its reply dropped.
    void setResponseCallback(ResponseCallback callback) { callback_ = std::move(callback); }
    const ResponseCallback& getResponseCallback() const { return callback_; }

    // The most body bytes the reply may bring; a longer body fails the request while it arrives.
    // 0 means no limit.
    void setMaxResponseSize(std::size_t bytes) { maxResponseSize_ = bytes; }
    std::size_t getMaxResponseSize() const { return maxResponseSize_; }

    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

private:
    std::string url_;
    Type type_ = Type::UNKNOWN;
    std::vector<char> data_;
    std::string tag_;
    std::vector<std::string> headers_;
    ResponseCallback callback_;
    void* userData_ = nullptr;
    std::size_t maxResponseSize_ = 0;
};

const char* requestTypeName(HttpRequest::Type type);

}  // namespace network
}  // namespace engine
