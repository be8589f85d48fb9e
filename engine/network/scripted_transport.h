#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/pending_work.h"
#include "engine/network/http_request.h"
#include "engine/network/http_transport.h"

namespace engine {
namespace network {

// What a scripted request gets.
struct ScriptedReply {
    enum class Kind { Answer, Failure, Silence };

    Kind kind = Kind::Answer;
    long status = 200;
    std::string body;
    std::string error;  // of a failure

    // An HTTP answer; succeeded when the status is 2xx, as over the wire.
    static ScriptedReply answer(std::string body, long status = 200);
    // No HTTP answer at all (refused, timed out, dropped), with the error text given.
    static ScriptedReply failure(std::string error);
    // No answer until the test releases the request (held on purpose, see HeldReplies).
    static ScriptedReply silence();
};

// A transport for unit tests: replies come from a script instead of the network, and every request
// is recorded. The client still runs it on its workers and delivers the callbacks at a frame.
//
// A request takes the first reply queued for its URL, else the first reply queued in order, else
// the default reply (a failure naming the URL, so an unscripted call shows up in the test).
class ScriptedTransport : public HttpTransport {
public:
    struct Record {
        std::string url;
        HttpRequest::Type type = HttpRequest::Type::UNKNOWN;
        std::string body;
        std::string tag;
        std::vector<std::string> headers;
        float connectTimeout = 0.0f;
        float totalTimeout = 0.0f;
    };

    void replyTo(const std::string& url, ScriptedReply reply);
    void replyNext(ScriptedReply reply);
    void setDefaultReply(ScriptedReply reply);

    // Answers the request held longest with the reply given (which must not be silence); false when
    // none is held.
    bool release(ScriptedReply reply);
    std::size_t heldCount() const;

    std::vector<Record> requests() const;
    std::size_t requestCount() const;
    // Waits, in real time and with a bound, until so many requests have been received or answered.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    bool waitForAnswered(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    bool waitForHeld(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

    void perform(const HttpRequest& request, HttpResponse& response,
                 const HttpTransferOptions& options) override;

private:
    struct Held {
        bool released = false;
        ScriptedReply reply;
        // Held on purpose until released: frames stepped in a hurry do not wait for it.
        std::unique_ptr<HeldReplies::Scope> onPurpose = std::make_unique<HeldReplies::Scope>();
    };

    ScriptedReply take(const std::string& url);
    bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) const;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::string, std::deque<ScriptedReply>> byUrl_;
    std::deque<ScriptedReply> inOrder_;
    bool hasDefault_ = false;
    ScriptedReply default_;
    std::deque<Held*> held_;
    std::vector<Record> records_;
    std::size_t answered_ = 0;
};

}  // namespace network
}  // namespace engine
