#pragma once

#include <list>
#include <map>
#include <string>
#include <vector>

#include "core/net/message_tag.h"
#include "engine/base/ref.h"
#include "engine/network/http_request.h"

namespace engine {
namespace network {
class HttpClient;
class HttpResponse;
}  // namespace network
}  // namespace engine

class messageParser;

using MessageResponseHandler = void (*)(engine::network::HttpClient*, engine::network::HttpResponse*);

// One server call of the message table.
struct MessageHandler {
    EMessageTag tag = EMSGTAG_NONE;
    const char* path = "";  // under the API base URL
    MessageResponseHandler handler = nullptr;
    bool wait = false;    // the loading overlay may open while the player waits
    bool dedupe = false;  // dropped while a request of the same call is queued
    engine::network::HttpRequest::Type type = engine::network::HttpRequest::Type::POST;
    std::string url;  // the API base URL followed by the path, once Init has run
};

// The message table: one entry per call, in tag order, ended by an entry with tag 0 and no handler.
MessageHandler* messageTable();
// Puts the handler of a call whose reply drives a screen: the screen's layer installs it at start-up
// (until then the call's reply goes through the error-code table only). A null handler is ignored.
void setMessageResponseHandler(EMessageTag tag, MessageResponseHandler handler);

// The one queue of every game-server call: sends one request at a time in queue order, shows the
// loading overlay while the player waits long for a call marked to wait, re-sends a request whose
// transfer failed, offers a retry dialog when the re-sends are spent, turns protocol failures into
// the error dialog, a restart and an error report, and hands each good reply to its call's handler.
// Main thread only.
class MessageCenter : public engine::Ref {
public:
    // How the API base URL's path ends.
    static constexpr const char* kApiPathSuffix = "api/v1/";

    static MessageCenter* getInstance();
    // At exit: drops the queue's own reference.
    static void Release();
    static bool hasInstance() { return s_instance != nullptr; }

    // The base URL every call's path is put under. The host may set another before the queue is made
    // (or at any time: the queue's URLs follow). It must be http or https and end in "api/v1/" (a
    // missing final "/" is added); false and no change otherwise.
    static bool setApiBaseUrl(const std::string& url);
    static const std::string& getApiBaseUrl();

    void Init();

    // A new request of the call (URL, POST, the queue's reply callback, the tag in decimal as its
    // tag text), owned by the caller until handed to sendRequest; null for a tag without an entry.
    engine::network::HttpRequest* getHttpRequestByTag(EMessageTag tag);
    const MessageHandler* getHandler(EMessageTag tag) const;

    // Takes the caller's reference to the request.
    void sendRequest(engine::network::HttpRequest* request, bool wait, bool dedupe);
    void sendRequest();
    void ResendRequest();
    void handleUnsucceedResponse(engine::network::HttpResponse* response);
    // The retry dialog's button.
    void resetTimes();
    // Empties the queue (the restart). A reply still on its way for a request in flight is dropped
    // when it arrives.
    void clearRequest();

    // Every 0.5 s on the engine's scheduler.
    void update(float dt);

    void recevieResponse(engine::network::HttpClient* client, engine::network::HttpResponse* response);
    bool succeedResponse(engine::network::HttpResponse* response);
    void showServerErrorDialog(const std::string& api, const std::string& responseBuffer,
                               const std::string& errorMessage, const std::string& requestData);

    // Requests waiting, the one in flight included. Periodic syncs skip their turn above ten.
    std::size_t getRequestCount() const { return _requests.size(); }

    // The reply being handed to its handler, as the queue parsed it; null for any other response.
    messageParser* getAcceptedReply(const engine::network::HttpResponse* response) const {
        return response != nullptr && response == _acceptedResponse ? _acceptedReply : nullptr;
    }
    // The same for a body handed on as text (to a screen or a manager): the queue's parse when the
    // text is the bytes of the reply being handed over, null otherwise.
    messageParser* getAcceptedReply(const std::string& body) const;

    // A spin answered "try again" (1503) is sent again at most this many times in a row.
    static constexpr int kMaxSpinResends = 3;
    // True, and one counted, while a spin may still be sent again.
    bool takeSpinResend();
    void resetSpinResends() { _spinResends = 0; }

    // ---- inspection ----
    const std::list<engine::network::HttpRequest*>& getRequests() const { return _requests; }
    bool isBusy() const { return _busy; }
    bool isFailed() const { return _failed; }
    bool isWaitMarked() const { return _waitMark; }
    int getResendCount() const { return _resendCount; }
    float getWaitTimer() const { return _waitTimer; }
    std::size_t getDroppedCount() const { return _dropped.size(); }
    bool isHalted() const { return _halted; }

    ~MessageCenter() override;

private:
    MessageCenter();
    // The first request leaves the queue; the next one, if any, is sent.
    void popFront();
    bool isDropped(engine::network::HttpRequest* request);
    bool succeedResponse(engine::network::HttpResponse* response, messageParser& parser);

    std::map<EMessageTag, MessageHandler*> _handlers;
    std::list<engine::network::HttpRequest*> _requests;
    bool _busy = false;
    bool _failed = false;
    float _resendTimer = 0.0f;
    float _resendInterval = 1.0f;
    int _resendCount = 0;
    int _maxResend = 3;
    float _waitTimer = 0.0f;
    float _waitThreshold = 1.5f;
    bool _waitMark = false;

    // Requests that were in flight when the queue was emptied, until their replies come.
    std::vector<engine::network::HttpRequest*> _dropped;
    messageParser* _acceptedReply = nullptr;
    const engine::network::HttpResponse* _acceptedResponse = nullptr;
    int _spinResends = 0;
    // A fatal or server-closed dialog is up: nothing moves until the restart empties the queue.
    bool _halted = false;
    // The head has been sent and its reply has not come yet.
    bool _inFlight = false;

    static MessageCenter* s_instance;
};
