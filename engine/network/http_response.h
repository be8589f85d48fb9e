#pragma once

#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/network/http_request.h"

namespace engine {
namespace network {

// The outcome of one request. Succeeded means an answer came in full with a 2xx status. The status
// code is the server's (a 500 arrives as 500, not succeeded) or kNoResponse when no HTTP answer came
// at all: refused, timed out before the status line, dropped, or never sent. The error buffer says
// why a request did not succeed and is empty when it did.
class HttpResponse : public Ref {
public:
    static constexpr long kNoResponse = -1;

    // Keeps the request alive for as long as the response lives.
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return request_; }

    bool isSucceed() const { return succeed_; }
    void setSucceed(bool succeed) { succeed_ = succeed; }

    long getResponseCode() const { return responseCode_; }
    void setResponseCode(long code) { responseCode_ = code; }

    std::vector<char>* getResponseData() { return &data_; }
    const std::vector<char>& responseData() const { return data_; }
    std::string getResponseDataString() const { return std::string(data_.begin(), data_.end()); }
    void setResponseData(const char* data, std::size_t size) { data_.assign(data, data + size); }

    // The raw header lines of the final answer.
    std::vector<char>* getResponseHeader() { return &header_; }

    const char* getErrorBuffer() const { return error_.c_str(); }
    void setErrorBuffer(const std::string& error) { error_ = error; }

private:
    HttpRequest* request_;
    bool succeed_ = false;
    long responseCode_ = kNoResponse;
    std::vector<char> data_;
    std::vector<char> header_;
    std::string error_;
};

}  // namespace network
}  // namespace engine
