#include "engine/network/curl_transport.h"

#include <curl/curl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "engine/network/http_request.h"
#include "engine/network/http_response.h"

namespace engine {
namespace network {

namespace {

constexpr long kMaxRedirects = 5;
// How often a transfer with nothing to do looks whether it was cancelled.
constexpr int kCancelPollMs = 50;

// One easy handle per worker thread, kept in a multi handle so the wait can be cut short. The
// multi handle's cache holds the thread's open connections, to every host the thread has talked to.
struct ThreadHandles {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    // Every socket libcurl opened on this thread and has not closed: the cached connections.
    std::vector<curl_socket_t> sockets;
    std::vector<pollfd> polled;

    ThreadHandles() { open(); }
    ~ThreadHandles() { close(); }
    void open() {
        multi = curl_multi_init();
        easy = curl_easy_init();
    }
    void close() {
        if (easy) {
            curl_easy_cleanup(easy);
        }
        if (multi) {
            curl_multi_cleanup(multi);
        }
        easy = nullptr;
        multi = nullptr;
        sockets.clear();
    }
    // A kept connection is idle between transfers: anything readable on it (a reply written twice,
    // a copy that came late, the rest of what a proxy sent) is no answer to the next request and
    // would be read as one. Every cached connection is looked at, not only the last one used, since
    // the next request may go to one used earlier; when one has bytes, all are closed.
    void dropConnectionsWithUnreadData() {
        if (sockets.empty()) {
            return;
        }
        polled.clear();
        for (curl_socket_t socket : sockets) {
            polled.push_back(pollfd{socket, POLLIN, 0});
        }
        if (::poll(polled.data(), static_cast<nfds_t>(polled.size()), 0) != 0) {
            close();
            open();
        }
    }
    ThreadHandles(const ThreadHandles&) = delete;
    ThreadHandles& operator=(const ThreadHandles&) = delete;
};

curl_socket_t openTrackedSocket(void* handles, curlsocktype, curl_sockaddr* address) {
    const curl_socket_t socket =
        ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (socket != CURL_SOCKET_BAD) {
        static_cast<ThreadHandles*>(handles)->sockets.push_back(socket);
    }
    return socket;
}

int closeTrackedSocket(void* handles, curl_socket_t socket) {
    std::vector<curl_socket_t>& sockets = static_cast<ThreadHandles*>(handles)->sockets;
    sockets.erase(std::remove(sockets.begin(), sockets.end(), socket), sockets.end());
    return ::close(socket);
}

ThreadHandles& threadHandles() {
    thread_local ThreadHandles handles;
    return handles;
}

struct BodySink {
    std::vector<char>* bytes = nullptr;
    std::size_t limit = 0;  // 0: none
    bool overflowed = false;
};

size_t appendBytes(char* data, size_t size, size_t count, void* target) {
    auto* sink = static_cast<BodySink*>(target);
    const std::size_t length = size * count;
    if (sink->limit != 0 && sink->bytes->size() + length > sink->limit) {
        // A short count makes libcurl stop the transfer.
        sink->overflowed = true;
        return 0;
    }
    sink->bytes->insert(sink->bytes->end(), data, data + length);
    return length;
}

// Only the web's own schemes: a URL from outside must not reach files or other protocols.
bool isWebScheme(const std::string& url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return scheme == "http" || scheme == "https";
}

size_t appendHeader(char* data, size_t size, size_t count, void* target) {
    auto* bytes = static_cast<std::vector<char>*>(target);
    // Each answer (a redirect's included) starts with its status line; keep the last one's headers.
    if (size * count >= 5 && std::string(data, 5) == "HTTP/") {
        bytes->clear();
    }
    bytes->insert(bytes->end(), data, data + size * count);
    return size * count;
}

// libcurl sends a request again by itself, on a new connection, when a reused one closes before any
// answer. The server may have acted on the first copy, so a request that is not a download goes on
// the wire once per perform: a second start is refused and the transfer fails for the caller to
// decide.
int oncePerPerform(void* starts, char*, char*, int, int) {
    int& count = *static_cast<int*>(starts);
    return ++count > 1 ? CURL_PREREQFUNC_ABORT : CURL_PREREQFUNC_OK;
}

long toMilliseconds(float seconds) { return seconds > 0.0f ? std::lround(seconds * 1000.0f) : 0L; }

void fail(HttpResponse& response, long code, const std::string& error) {
    response.setSucceed(false);
    response.setResponseCode(code);
    response.setErrorBuffer(error);
}

}  // namespace

CurlTransport::CurlTransport() {
    // Not thread-safe in libcurl: done once, from the thread that makes the client.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void CurlTransport::perform(const HttpRequest& request, HttpResponse& response,
                            const HttpTransferOptions& options) {
    ThreadHandles& handles = threadHandles();
    handles.dropConnectionsWithUnreadData();
    if (handles.multi == nullptr || handles.easy == nullptr) {
        fail(response, HttpResponse::kNoResponse, "libcurl could not be set up");
        return;
    }
    CURL* easy = handles.easy;
    curl_easy_reset(easy);
    if (!isWebScheme(request.getUrl())) {
        fail(response, HttpResponse::kNoResponse, "unsupported URL scheme");
        return;
    }

    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::vector<char>& body = *response.getResponseData();
    std::vector<char>& header = *response.getResponseHeader();
    body.clear();
    header.clear();
    BodySink sink;
    sink.bytes = &body;
    sink.limit = request.getMaxResponseSize();

    curl_easy_setopt(easy, CURLOPT_URL, request.getUrl());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, toMilliseconds(options.connectTimeout));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, toMilliseconds(options.totalTimeout));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBytes);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    if (sink.limit != 0) {
        // Refused up front when the answer announces its length.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.limit));
    }
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, appendHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &header);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, openTrackedSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &handles);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, closeTrackedSocket);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, &handles);
    int starts = 0;
    if (request.getRequestType() != HttpRequest::Type::GET) {
        curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, oncePerPerform);
        curl_easy_setopt(easy, CURLOPT_PREREQDATA, &starts);
    }

    auto sendBody = [&] {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.getRequestDataSize()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS,
                         request.getRequestDataSize() ? request.getRequestData() : "");
    };
    switch (request.getRequestType()) {
        case HttpRequest::Type::GET:
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
            curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
            break;
        case HttpRequest::Type::POST:
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            sendBody();
            break;
        case HttpRequest::Type::PUT:
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
            sendBody();
            break;
        case HttpRequest::Type::DELETE:
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE");
            if (request.getRequestDataSize() > 0) {
                sendBody();
            }
            break;
        case HttpRequest::Type::UNKNOWN:
            fail(response, HttpResponse::kNoResponse, "request type not set");
            return;
    }

    // No "Expect: 100-continue" round trip before larger bodies.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    for (const std::string& line : request.getHeaders()) {
        headers = curl_slist_append(headers, line.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

    CURLcode result = CURLE_OK;
    bool cancelled = false;
    curl_multi_add_handle(handles.multi, easy);
    for (;;) {
        int running = 0;
        CURLMcode status = curl_multi_perform(handles.multi, &running);
        if (status != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(handles.multi, &left)) {
                if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                    result = message->data.result;
                }
            }
            break;
        }
        if (options.isCancelled()) {
            cancelled = true;
            break;
        }
        curl_multi_poll(handles.multi, nullptr, 0, kCancelPollMs, nullptr);
    }
    curl_multi_remove_handle(handles.multi, easy);

    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    // The handle keeps pointers into this frame and the request; none may outlive the call.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(headers);

    if (code <= 0) {
        code = HttpResponse::kNoResponse;
    }
    if (cancelled) {
        fail(response, code, "cancelled");
    } else if (result == CURLE_ABORTED_BY_CALLBACK && starts > 1) {
        fail(response, code, "connection closed before an answer; not sent again");
    } else if (sink.overflowed || result == CURLE_FILESIZE_EXCEEDED) {
        body.clear();
        fail(response, code, "response body over the size limit");
    } else if (result != CURLE_OK) {
        fail(response, code, errorBuffer[0] ? errorBuffer : curl_easy_strerror(result));
    } else if (code < 200 || code > 299) {
        fail(response, code, "HTTP status " + std::to_string(code));
    } else {
        response.setSucceed(true);
        response.setResponseCode(code);
        response.setErrorBuffer("");
    }
}

}  // namespace network
}  // namespace engine
