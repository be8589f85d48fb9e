/*
 * Plays queued replies back to requests in place of a network and records each request as it comes
 * in. perform() notes the request, picks a reply through take(), and either writes it into the
 * response or parks until release() or a cancellation ends the wait. One mutex guards the queues,
 * the records, the held list and the answered count, and one condition variable wakes the threads
 * waiting on them. A reply has to be queued before its request arrives, because take() chooses
 * once, on arrival.
 */
#include "engine/network/scripted_transport.h"

#include <algorithm>

#include "engine/network/http_response.h"

namespace engine {
namespace network {

namespace {

// How often a silent request looks whether its transfer was cancelled.
constexpr std::chrono::milliseconds kCancelPoll(10);

}  // namespace

ScriptedReply ScriptedReply::answer(std::string body, long status) {
    ScriptedReply reply;
    reply.kind = Kind::Answer;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

ScriptedReply ScriptedReply::failure(std::string error) {
    ScriptedReply reply;
    reply.kind = Kind::Failure;
    reply.status = HttpResponse::kNoResponse;
    reply.error = std::move(error);
    return reply;
}

ScriptedReply ScriptedReply::silence() {
    ScriptedReply reply;
    reply.kind = Kind::Silence;
    return reply;
}

void ScriptedTransport::replyTo(const std::string& url, ScriptedReply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    byUrl_[url].push_back(std::move(reply));
}

void ScriptedTransport::replyNext(ScriptedReply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    inOrder_.push_back(std::move(reply));
}

void ScriptedTransport::setDefaultReply(ScriptedReply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    hasDefault_ = true;
    default_ = std::move(reply);
}

// A second silence is refused because perform() looks for silence only once and would write it out
// as an answer.
bool ScriptedTransport::release(ScriptedReply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (held_.empty() || reply.kind == ScriptedReply::Kind::Silence) {
        return false;
    }
    // The entry lives on the stack of the waiting perform() call. It is still valid here, since
    // that call cannot leave its wait without this mutex.
    Held* held = held_.front();
    held_.pop_front();
    held->released = true;
    held->reply = std::move(reply);
    held->onPurpose.reset();  // from now on merely on its way
    // Requests and test waits share this condition variable, so waking just one thread might reach
    // one that has nothing to do.
    changed_.notify_all();
    return true;
}

std::size_t ScriptedTransport::heldCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return held_.size();
}

std::vector<ScriptedTransport::Record> ScriptedTransport::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_;
}

std::size_t ScriptedTransport::requestCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_.size();
}

// The predicate runs with mutex_ held, so it reads the members directly; calling requestCount() or
// heldCount() from it would lock the same mutex twice. False means the limit passed with the
// condition still unmet.
bool ScriptedTransport::waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, limit, done);
}

bool ScriptedTransport::waitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
    return waitFor([&] { return records_.size() >= count; }, limit);
}

bool ScriptedTransport::waitForAnswered(std::size_t count, std::chrono::milliseconds limit) const {
    return waitFor([&] { return answered_ >= count; }, limit);
}

bool ScriptedTransport::waitForHeld(std::size_t count, std::chrono::milliseconds limit) const {
    return waitFor([&] { return held_.size() >= count; }, limit);
}

// The caller must hold mutex_. A URL whose queue has run dry stays in the map, hence the test for
// empty: with one reply queued for a URL, the second request to it falls through to the in-order
// queue.
ScriptedReply ScriptedTransport::take(const std::string& url) {
    auto found = byUrl_.find(url);
    if (found != byUrl_.end() && !found->second.empty()) {
        ScriptedReply reply = std::move(found->second.front());
        found->second.pop_front();
        return reply;
    }
    if (!inOrder_.empty()) {
        ScriptedReply reply = std::move(inOrder_.front());
        inOrder_.pop_front();
        return reply;
    }
    if (hasDefault_) {
        // Copied, not moved, so that it can serve any number of requests.
        return default_;
    }
    return ScriptedReply::failure("no scripted reply for " + url);
}

void ScriptedTransport::perform(const HttpRequest& request, HttpResponse& response,
                                const HttpTransferOptions& options) {
    std::unique_lock<std::mutex> lock(mutex_);
    Record record;
    record.url = request.getUrl();
    record.type = request.getRequestType();
    record.body.assign(request.getRequestData(), request.getRequestDataSize());
    record.tag = request.getTag();
    record.headers = request.getHeaders();
    record.connectTimeout = options.connectTimeout;
    record.totalTimeout = options.totalTimeout;
    records_.push_back(std::move(record));

    ScriptedReply reply = take(request.getUrl());
    if (reply.kind == ScriptedReply::Kind::Silence) {
        Held held;
        held_.push_back(&held);
        changed_.notify_all();
        while (!held.released && !options.isCancelled()) {
            // Waiting gives up the mutex, which lets release() and other requests proceed.
            // Cancelling only sets an atomic flag and does not signal changed_, so the flag is
            // polled.
            changed_.wait_for(lock, kCancelPoll);
        }
        // release() has already taken a released entry off the list. A cancelled one must take
        // itself off before it goes out of scope, or held_ would keep a dangling pointer. If both
        // happened, the release wins.
        if (!held.released) {
            held_.erase(std::find(held_.begin(), held_.end(), &held));
            reply = ScriptedReply::failure("cancelled");
        } else {
            reply = std::move(held.reply);
        }
    }

    if (reply.kind == ScriptedReply::Kind::Failure) {
        response.setSucceed(false);
        response.setResponseCode(HttpResponse::kNoResponse);
        response.setErrorBuffer(reply.error);
    } else if (request.getMaxResponseSize() != 0 && reply.body.size() > request.getMaxResponseSize()) {
        // As over the wire: the transfer stops once the body passes the limit.
        response.setSucceed(false);
        // The status is kept but the body is not. A limit of 0 means no limit; with a limit of
        // 100, a body of 100 bytes passes and one of 101 does not.
        response.setResponseCode(reply.status);
        response.setErrorBuffer("response body over the size limit");
    } else {
        // A 500 still delivers its body, with "HTTP status 500" as the error.
        bool ok = reply.status >= 200 && reply.status <= 299;
        response.setSucceed(ok);
        response.setResponseCode(reply.status);
        response.setResponseData(reply.body.data(), reply.body.size());
        response.setErrorBuffer(ok ? "" : "HTTP status " + std::to_string(reply.status));
    }
    // Failures and cancellations count as answered too.
    ++answered_;
    changed_.notify_all();
}

}  // namespace network
}  // namespace engine
