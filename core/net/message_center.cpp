/*
 * Sends calls to the server one at a time and gives each accepted reply to its tag's handler. The
 * head of _requests stays queued while on the wire. recevieResponse either marks it failed, for
 * update to re-send on a timer, or halts the queue behind a restart dialog, or pops it, starts the
 * next call and runs the handler. _busy covers the head's whole stay, _inFlight just its time on
 * the wire, and _failed the wait for a re-send. The queue owns one reference to each request in
 * _requests and _dropped.
 */
#include "core/net/message_center.h"

#include <algorithm>
#include <cstdlib>

#include "casino/build_settings.h"
#include "core/net/form_encoding.h"
#include "core/net/message_parser.h"
#include "core/net/net_ui.h"
#include "core/player/player.h"
#include "core/tables/string_table.h"
#include "core/util/money.h"
#include "engine/base/log.h"
#include "engine/network/http_client.h"
#include "engine/network/http_response.h"
#include "engine/scene/director.h"
#include "engine/scene/scheduler.h"

using engine::network::HttpClient;
using engine::network::HttpRequest;
using engine::network::HttpResponse;

MessageCenter* MessageCenter::s_instance = nullptr;

namespace {

constexpr const char* kTickKey = "MessageCenter::update";
constexpr float kTickInterval = 0.5f;
// Timers are sums of frame times: one that reaches a threshold by rounding has not exceeded it.
constexpr float kTimeEpsilon = 1e-3f;

constexpr int kRetryTitleString = 1;
constexpr int kRetryContentString = 2;
constexpr int kServerClosedTitleString = 94;
constexpr int kErrorTitleString = 693;
constexpr int kErrorContentString = 694;
constexpr int kServerClosedCode = 1100;
constexpr const char* kOrderError = "Error response order.";

// A static inside the function is built on first use, so it does not depend on the order of global
// initialisation. The reference lets setApiBaseUrl replace it.
std::string& apiBaseUrl() {
    static std::string url = casino::build_settings::kApiBaseUrl;
    return url;
}

bool endsWith(const std::string& text, const std::string& tail) {
    // The size test comes first, since the unsigned subtraction would wrap for a text shorter than
    // the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string requestBody(const HttpRequest* request) {
    // The explicit size keeps zero bytes inside the body.
    return std::string(request->getRequestData(), request->getRequestDataSize());
}

// Where the queue's dialogs go in each state: the in-game message window (closing the loading
// overlay first), or the login scene's own window. Other states show nothing.
void showQueueDialog(const std::string& title, const std::string& content, std::function<void()> inGame,
                     std::function<void()> inLogin) {
    if (netui::isInGame()) {
        netui::closeRequestOverlay();
        netui::showMessage(title, content, std::move(inGame));
    } else if (netui::isInLoginSteps()) {
        netui::showLoginSceneMessage(title, content, std::move(inLogin));
    }
}

}  // namespace

MessageCenter* MessageCenter::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new MessageCenter();
        // The creation reference goes to the autorelease pool. The retained one belongs to
        // s_instance and is given up in Release.
        s_instance->autorelease();
        s_instance->retain();
    }
    return s_instance;
}

void MessageCenter::Release() {
    if (s_instance == nullptr) {
        return;
    }
    MessageCenter* queue = s_instance;
    // Cleared before the release, so callbacks that look for the live queue find none while this
    // one is going away.
    s_instance = nullptr;
    queue->release();
}

bool MessageCenter::setApiBaseUrl(const std::string& url) {
    std::string base = url;
    if (!base.empty() && base.back() != '/') {
        base += '/';
    }
    const bool scheme = base.rfind("http://", 0) == 0 || base.rfind("https://", 0) == 0;
    // The slash before the suffix makes it match from the start of a path segment, not the tail of
    // a longer word. A refused URL leaves the current base in place.
    if (!scheme || !endsWith(base, std::string("/") + kApiPathSuffix)) {
        engine::log("API base URL refused: %s", url.c_str());
        return false;
    }
    apiBaseUrl() = base;
    // Rewrites the URLs in the table. Without a live queue nothing is needed, as the constructor's
    // Init reads the new base.
    if (s_instance != nullptr) {
        s_instance->Init();
    }
    return true;
}

const std::string& MessageCenter::getApiBaseUrl() { return apiBaseUrl(); }

MessageCenter::MessageCenter() {
    Init();
    engine::Director::getInstance()->getScheduler()->schedule([this](float dt) { update(dt); }, this,
                                                              kTickInterval, false, kTickKey);
}

MessageCenter::~MessageCenter() {
    // The scheduled lambda holds a bare this, so the tick must be removed with the same key and
    // target before the object is gone.
    engine::Director::getInstance()->getScheduler()->unschedule(kTickKey, this);
    for (HttpRequest* request : _requests) {
        request->release();
    }
    for (HttpRequest* request : _dropped) {
        request->release();
    }
    // After Release the pointer is already null or belongs to a newer queue, which must not be
    // cleared.
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

void MessageCenter::Init() {
    _handlers.clear();
    // The row with a null handler ends the table. The map borrows pointers to the rows, whose url
    // is filled in here, and for a repeated tag the last row wins.
    for (MessageHandler* entry = messageTable(); entry->handler != nullptr; ++entry) {
        entry->url = apiBaseUrl() + entry->path;
        _handlers[entry->tag] = entry;
    }
}

const MessageHandler* MessageCenter::getHandler(EMessageTag tag) const {
    auto it = _handlers.find(tag);
    return it == _handlers.end() ? nullptr : it->second;
}

HttpRequest* MessageCenter::getHttpRequestByTag(EMessageTag tag) {
    const MessageHandler* entry = getHandler(tag);
    if (entry == nullptr) {
        return nullptr;
    }
    // The caller receives the creation reference and normally passes it on to sendRequest.
    auto* request = new HttpRequest();
    request->setUrl(entry->url);
    request->setRequestType(entry->type);
    // Through the live queue: a reply may come after the queue is gone at exit.
    request->setResponseCallback([](HttpClient* client, HttpResponse* response) {
        if (s_instance != nullptr) {
            s_instance->recevieResponse(client, response);
        }
    });
    request->setTag(std::to_string(static_cast<int>(tag)));
    return request;
}

// Takes over the caller's reference in every case, also when a duplicate is released, so the
// caller must not use the request afterwards unless it holds a reference of its own.
void MessageCenter::sendRequest(HttpRequest* request, bool wait, bool dedupe) {
    if (request == nullptr) {
        return;
    }
    if (dedupe) {
        const std::string tag = request->getTag();
        // Compares tags only, not bodies, and includes the head that may already be on the wire.
        const bool queued = std::any_of(_requests.begin(), _requests.end(),
                                        [&](const HttpRequest* queued) { return tag == queued->getTag(); });
        if (queued) {
            request->release();
            return;
        }
    }
    _requests.push_back(request);
    // A busy queue just stores the request, and popFront sends it when its turn comes. A halted
    // queue stays busy because its head was never popped.
    if (!_busy) {
        sendRequest();
    }
    if (wait) {
        // The mark belongs to the queue, not to this request, and stays until the queue is empty
        // or cleared.
        _waitMark = true;
    }
}

void MessageCenter::sendRequest() {
    if (_requests.empty()) {
        return;
    }
    HttpClient::getInstance()->send(_requests.front());
    _busy = true;
    _inFlight = true;
}

void MessageCenter::ResendRequest() {
    // Cleared so that update stops its countdown until this attempt has an outcome. _busy is still
    // true from the first send.
    _failed = false;
    if (_requests.empty()) {
        return;
    }
    HttpClient::getInstance()->send(_requests.front());
    _inFlight = true;
}

void MessageCenter::handleUnsucceedResponse(HttpResponse* response) {
    // Only the head can fail: a late failure of another request must not re-send the current one.
    if (response == nullptr || _requests.empty() || response->getHttpRequest() != _requests.front()) {
        return;
    }
    _failed = true;
    _resendTimer = 0.0f;
}

void MessageCenter::resetTimes() {
    // _failed stays set, so after one more interval update starts a new round of re-sends.
    _resendTimer = 0.0f;
    _resendCount = 0;
    netui::openRequestOverlay();
}

void MessageCenter::clearRequest() {
    for (HttpRequest* request : _requests) {
        // Only the head is ever on the wire.
        if (request == _requests.front() && _inFlight) {
            // The HTTP client will still call back for this request, so its reference is kept
            // until isDropped recognises the reply.
            _dropped.push_back(request);
        } else {
            request->release();
        }
    }
    _requests.clear();
    _busy = false;
    _inFlight = false;
    _failed = false;
    // A count left at the retry dialog's value would block every later re-send.
    _resendTimer = 0.0f;
    _resendCount = 0;
    _waitMark = false;
    _waitTimer = 0.0f;
    _spinResends = 0;
    _halted = false;
}

bool MessageCenter::takeSpinResend() {
    // With a limit of 3, three calls succeed and later ones fail until a reset.
    if (_spinResends >= kMaxSpinResends) {
        return false;
    }
    ++_spinResends;
    return true;
}

void MessageCenter::update(float dt) {
    // Only the restart moves a halted queue on; an overlay now would cover the dialog's button.
    if (_halted) {
        return;
    }
    // A failed head stops the waiting clock, since the re-send branch then decides about the
    // overlay.
    if (_busy && _waitMark && !_failed) {
        _waitTimer += dt;
        if (_waitTimer > _waitThreshold + kTimeEpsilon && !netui::isRequestOverlayOpen()) {
            netui::openRequestOverlay();
        }
    } else if (netui::isInGame() && _requests.empty()) {
        netui::closeRequestOverlay();
        _waitMark = false;
        _waitTimer = 0.0f;
    }

    if (!_failed) {
        return;
    }
    _resendTimer += dt;
    if (_resendTimer <= _resendInterval + kTimeEpsilon) {
        return;
    }
    // A count of 1 means that one re-send has failed too, so the overlay does not appear at the
    // first hiccup.
    if (_resendCount == 1 && netui::isInGame()) {
        netui::openRequestOverlay();
    }
    // With _maxResend at 3, re-sends go out at counts 0, 1 and 2, and the dialog opens at 3. The
    // count then moves to 4, which matches neither branch, so the dialog opens once and nothing is
    // sent until a button resets the count.
    if (_resendCount < _maxResend) {
        ++_resendCount;
        ResendRequest();
        _resendTimer = 0.0f;
    } else if (_resendCount == _maxResend) {
        const std::string title = safeGetStringData(kRetryTitleString);
        const std::string content = safeGetStringData(kRetryContentString);
        // The in-game button restarts the interval. The login button resets only the count, and as
        // the timer has already run out, the next tick sends.
        showQueueDialog(
            title, content,
            [] {
                if (s_instance != nullptr) {
                    s_instance->resetTimes();
                }
            },
            [] {
                if (s_instance != nullptr) {
                    s_instance->_resendCount = 0;
                }
            });
        ++_resendCount;
    }
}

// More than a test: a match is removed and its reference released, so asking again about the same
// request gives false.
bool MessageCenter::isDropped(HttpRequest* request) {
    auto it = std::find(_dropped.begin(), _dropped.end(), request);
    if (it == _dropped.end()) {
        return false;
    }
    _dropped.erase(it);
    request->release();
    return true;
}

void MessageCenter::recevieResponse(HttpClient* client, HttpResponse* response) {
    // A handler may end the queue or let go of the request; both stay alive through this call.
    engine::RefPtr<MessageCenter> self(this);
    HttpRequest* request = response != nullptr ? response->getHttpRequest() : nullptr;
    const long status = response != nullptr ? response->getResponseCode() : HttpResponse::kNoResponse;
    engine::log("https state: HTTP Status Code: %ld, tag = %s", status, request ? request->getTag() : "");
    engine::RefPtr<HttpRequest> keep(request);
    // Checked before any queue state changes, so a stale reply cannot affect requests queued after
    // the clearing.
    if (request != nullptr && isDropped(request)) {
        engine::log("reply of a cleared request dropped");
        return;
    }
    // Done before any handler or dialog runs, so a later clearRequest does not wait for a reply
    // that has already come.
    if (!_requests.empty() && request == _requests.front()) {
        _inFlight = false;
    }
    if (response == nullptr || !response->isSucceed() || status != 200) {
        engine::log("response failed");
        engine::log("error buffer: %s", response != nullptr ? response->getErrorBuffer() : "");
        // Status 500 halts the queue and is reported. Other failures, such as 503 or no answer at
        // all, are re-sent by update.
        if (response != nullptr && request != nullptr && status == 500) {
            showServerErrorDialog(request->getUrl(), response->getResponseDataString(),
                                  response->getErrorBuffer(), requestBody(request));
        } else {
            handleUnsucceedResponse(response);
        }
        return;
    }
    ServerClosedMsgParser parser;
    if (!succeedResponse(response, parser)) {
        return;
    }
    // succeedResponse has popped the request and may have started the next one, so only keep holds
    // it alive here.
    const MessageHandler* entry = getHandler(static_cast<EMessageTag>(std::atoi(request->getTag())));
    if (entry == nullptr || entry->handler == nullptr) {
        return;
    }
    // The accepted reply lives on this call's stack. The outer pointers are put back so that they
    // never outlast it and a nested reply does not hide the outer one.
    messageParser* outerReply = _acceptedReply;
    const HttpResponse* outerResponse = _acceptedResponse;
    _acceptedReply = &parser;
    _acceptedResponse = response;
    entry->handler(client, response);
    _acceptedReply = outerReply;
    _acceptedResponse = outerResponse;
}

messageParser* MessageCenter::getAcceptedReply(const std::string& body) const {
    if (_acceptedResponse == nullptr) {
        return nullptr;
    }
    const std::vector<char>& bytes = _acceptedResponse->responseData();
    // Callers have only the body text, so the bytes are compared. A match lets them use the reply
    // already parsed, and outside a handler the result is null.
    const bool same = bytes.size() == body.size() && std::equal(bytes.begin(), bytes.end(), body.begin());
    return same ? _acceptedReply : nullptr;
}

bool MessageCenter::succeedResponse(HttpResponse* response) {
    ServerClosedMsgParser parser;
    return succeedResponse(response, parser);
}

bool MessageCenter::succeedResponse(HttpResponse* response, messageParser& parser) {
    if (_requests.empty() || response == nullptr) {
        return false;
    }
    HttpRequest* request = response->getHttpRequest();
    // With one call on the wire, a reply for anything but the head means that the order is broken,
    // and the queue halts instead of guessing.
    if (request != _requests.front()) {
        engine::log("%s", kOrderError);
        showServerErrorDialog("", kOrderError, "", "");
        return false;
    }
    if (!parser.insertMessageByDocument(response->responseData())) {
        showServerErrorDialog(request->getUrl(), response->getResponseDataString(),
                              response->getErrorBuffer(), requestBody(request));
        return false;
    }
    if (parser.getERR_CODE() == kServerClosedCode) {
        const std::string title = safeGetStringData(kServerClosedTitleString);
        // The reply chooses its own text: "info_id" is a string table ID.
        const std::string content = safeGetStringData(intInDocument(parser.getDocument(), "info_id"));
        showQueueDialog(title, content, netui::restartGame, netui::restartGame);
        // The head is not popped, so the queue stays put until the restart.
        _halted = true;
        return false;
    }
    // Popped before the handler runs, so a handler can queue the same tag again without dedupe
    // matching the finished call. The next request also gets a full re-send budget.
    popFront();
    _resendCount = 0;
    return true;
}

void MessageCenter::popFront() {
    HttpRequest* done = _requests.front();
    _requests.pop_front();
    done->release();
    if (_requests.empty()) {
        _busy = false;
    } else {
        sendRequest();
    }
}

void MessageCenter::showServerErrorDialog(const std::string& api, const std::string& responseBuffer,
                                          const std::string& errorMessage, const std::string& requestData) {
    const std::string title = safeGetStringData(kErrorTitleString);
    const std::string content = safeGetStringData(kErrorContentString);
    showQueueDialog(title, content, netui::restartGame, netui::restartGame);
    NetUI::get()->unknownError();
    _halted = true;

    // The token goes once, as "auth"; the copy of the failed request leaves its credentials out.
    FormBody body;
    // Free text is escaped into a small JSON object first and then percent-encoded by add, so
    // quotes and "&" in a server reply survive both layers.
    body.add("platform", GetPlatform())
        .add("auth", Player::getInstance()->getAuth())
        .add("api", api)
        .add("error_msg", "{\"error_msg\":\"" + jsonEscape(errorMessage) + "\"}")
        .add("response_buffer", "{\"response_buffer\":\"" + jsonEscape(responseBuffer) + "\"}")
        .add("request_data",
             "{\"request_data\":\"" + jsonEscape(withoutCredentialFields(requestData)) + "\"}");
    // Sent past the queue, which is halted by now. It has no response callback, so a failed report
    // cannot trigger another one.
    auto* report = new HttpRequest();
    report->setUrl(apiBaseUrl() + "error/report");
    report->setRequestType(HttpRequest::Type::POST);
    report->setTag("error message");
    report->setRequestData(body.str().data(), body.str().size());
    HttpClient::getInstance()->sendImmediate(report);
    report->release();
}
