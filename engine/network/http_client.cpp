#include "engine/network/http_client.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/pending_work.h"
#include "engine/network/curl_transport.h"
#include "engine/scene/director.h"
#include "engine/scene/scheduler.h"

namespace engine {
namespace network {

namespace {

HttpClient* s_instance = nullptr;

struct Job {
    HttpResponse* response = nullptr;  // owns one reference; the response holds the request
    std::shared_ptr<HttpTransport> transport;
    HttpTransferOptions options;
    HttpClient::Clock::time_point sent;
};

}  // namespace

// Lives as long as anything that may still touch it: the client, its workers, and dispatches
// already posted to the scheduler (which find it closed once the client is gone).
struct HttpClient::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    PendingWork transfers;  // sent and not completed, queued ones included
    std::deque<Job> pending;
    std::deque<Job> completed;
    std::vector<std::thread> workers;
    std::size_t idle = 0;
    bool stopping = false;
    bool dispatchPosted = false;
    std::atomic<bool> cancelled{false};
    HttpClient* client = nullptr;  // main thread only; null once the client is destroyed
    Scheduler* scheduler = nullptr;
};

namespace {

void performJob(Job& job) {
    HttpResponse& response = *job.response;
    try {
        job.transport->perform(*response.getHttpRequest(), response, job.options);
    } catch (const std::exception& e) {
        response.setSucceed(false);
        response.setErrorBuffer(e.what());
    } catch (...) {
        response.setSucceed(false);
        response.setErrorBuffer("transport error");
    }
}

}  // namespace

void HttpClient::workerLoop(std::shared_ptr<Shared> shared) {
    std::unique_lock<std::mutex> lock(shared->mutex);
    for (;;) {
        shared->wake.wait(lock, [&] { return shared->stopping || !shared->pending.empty(); });
        if (shared->stopping) {
            return;
        }
        Job job = std::move(shared->pending.front());
        shared->pending.pop_front();
        --shared->idle;
        lock.unlock();
        performJob(job);
        lock.lock();
        ++shared->idle;
        const HttpClient::Clock::time_point sent = job.sent;
        shared->completed.push_back(std::move(job));
        // One posted dispatch drains every reply completed before it runs.
        if (!shared->stopping && !shared->dispatchPosted) {
            shared->dispatchPosted = true;
            shared->scheduler->performFunctionInMainThread([shared] { dispatch(shared); });
        }
        // Only once its dispatch is posted: whoever waited for the completion finds the reply
        // delivered at the next frame.
        shared->transfers.finish(sent);
    }
}

void HttpClient::dispatch(const std::shared_ptr<Shared>& shared) {
    std::deque<Job> ready;
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->dispatchPosted = false;
        if (shared->client == nullptr) {
            return;
        }
        ready.swap(shared->completed);
    }
    for (Job& job : ready) {
        HttpResponse* response = job.response;
        // A callback may destroy the client; the replies after it are then dropped.
        if (HttpClient* client = shared->client) {
            // A copy: the callback may replace itself on its request.
            HttpRequest::ResponseCallback callback = response->getHttpRequest()->getResponseCallback();
            if (callback) {
                callback(client, response);
            }
        }
        response->release();
    }
}

HttpClient* HttpClient::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new HttpClient();
    }
    return s_instance;
}

HttpClient* HttpClient::existingInstance() { return s_instance; }

HttpClient::InFlight HttpClient::inFlight() const {
    const PendingWork::Snapshot snap = shared_->transfers.snapshot();
    InFlight flight;
    flight.count = snap.count;
    flight.oldestSent = snap.oldestStarted;
    flight.newestSent = snap.newestStarted;
    flight.completed = snap.finished;
    std::lock_guard<std::mutex> lock(shared_->mutex);
    flight.queued = std::min(shared_->pending.size(), flight.count);
    flight.idleWorkers = shared_->idle;
    return flight;
}

bool HttpClient::waitForCompletion(std::uint64_t completed, Clock::time_point deadline) const {
    return shared_->transfers.waitForFinish(completed, deadline);
}

void HttpClient::destroyInstance() {
    HttpClient* client = s_instance;
    s_instance = nullptr;
    delete client;
}

HttpClient::HttpClient()
    : shared_(std::make_shared<Shared>()), transport_(std::make_shared<CurlTransport>()) {
    shared_->client = this;
    shared_->scheduler = Director::getInstance()->getScheduler();
}

HttpClient::~HttpClient() {
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->stopping = true;
        shared_->client = nullptr;
        workers.swap(shared_->workers);
    }
    shared_->cancelled = true;
    shared_->wake.notify_all();
    for (std::thread& worker : workers) {
        worker.join();
    }
    // Workers are gone: the replies left are ours alone, and go without their callbacks.
    shared_->transfers.clear();
    std::deque<Job> left;
    left.swap(shared_->pending);
    for (Job& job : shared_->completed) {
        left.push_back(std::move(job));
    }
    shared_->completed.clear();
    for (Job& job : left) {
        job.response->release();
    }
}

void HttpClient::setTransport(std::shared_ptr<HttpTransport> transport) {
    transport_ = transport ? std::move(transport) : std::make_shared<CurlTransport>();
}

void HttpClient::send(HttpRequest* request) { enqueue(request, false); }

void HttpClient::sendImmediate(HttpRequest* request) { enqueue(request, true); }

void HttpClient::enqueue(HttpRequest* request, bool immediate) {
    if (request == nullptr) {
        return;
    }
    // Made here, on the main thread, so that reference counts are never touched by a worker.
    Job job;
    job.response = new HttpResponse(request);
    job.transport = transport_;
    job.options.connectTimeout = connectTimeout_;
    job.options.totalTimeout = readTimeout_;
    job.options.cancelled = &shared_->cancelled;
    job.sent = shared_->transfers.start();

    std::lock_guard<std::mutex> lock(shared_->mutex);
    if (immediate) {
        shared_->pending.push_front(std::move(job));
    } else {
        shared_->pending.push_back(std::move(job));
    }
    bool shortOfWorkers = shared_->pending.size() > shared_->idle;
    if (shortOfWorkers && (immediate || shared_->workers.size() < static_cast<std::size_t>(kMaxWorkers))) {
        ++shared_->idle;
        shared_->workers.emplace_back(workerLoop, shared_);
    }
    shared_->wake.notify_one();
}

}  // namespace network
}  // namespace engine
