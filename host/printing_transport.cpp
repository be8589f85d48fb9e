/*
 * Wraps another HTTP transport, printing a line before and after each transfer and then storing
 * its short URL. Failed transfers are stored too, so completion means the inner call returned, not
 * that it succeeded. A caller can keep a completedCount() value and later pass it to
 * completedPaths() as the start, to see only what finished since.
 */
#include "host/printing_transport.h"

#include <algorithm>

#include "core/util/url_text.h"
#include "engine/network/http_request.h"
#include "engine/network/http_response.h"
#include "host/host_output.h"

using namespace engine;

// Both tests match a prefix only. After the root, "api/v1/sync/version" becomes "sync/version" and
// "lmr/a" stays as it is; a URL under another root is kept whole.
std::string shortUrl(const std::string& url, const std::string& root) {
    std::string path = url.rfind(root, 0) == 0 ? url.substr(root.size()) : url;
    const std::string api = "api/v1/";
    return path.rfind(api, 0) == 0 ? path.substr(api.size()) : path;
}

PrintingTransport::PrintingTransport(std::shared_ptr<network::HttpTransport> inner, std::string root)
    : _inner(std::move(inner)), _root(std::move(root)) {}

void PrintingTransport::perform(const network::HttpRequest& request, network::HttpResponse& response,
                                const network::HttpTransferOptions& options) {
    const bool post = request.getRequestType() == network::HttpRequest::Type::POST;
    // Without the query: picture links can carry tokens there.
    const std::string what = shortUrl(urlForLog(request.getUrl()), _root);
    const std::string tag =
        post && *request.getTag() != '\0' ? std::string(" (tag ") + request.getTag() + ")" : std::string();
    // Raised before the inner call, with `replied` raised after it, so the difference is the
    // number of transfers under way.
    ++sent;
    say("request  %s %s%s", post ? "POST" : "GET", what.c_str(), tag.c_str());
    _inner->perform(request, response, options);
    ++replied;
    if (response.isSucceed()) {
        say("reply    %ld %s%s, %zu bytes", response.getResponseCode(), what.c_str(), tag.c_str(),
            response.getResponseData()->size());
    } else {
        say("reply    failed %s%s: %s", what.c_str(), tag.c_str(), response.getErrorBuffer());
    }
    // Locked only once the transfer is over, so a slow one holds up neither the readers nor other
    // transfers.
    std::lock_guard<std::mutex> lock(_mutex);
    _completed.push_back(what);
}

std::size_t PrintingTransport::completedCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _completed.size();
}

std::vector<std::string> PrintingTransport::completedPaths(std::size_t from, std::size_t to) const {
    std::lock_guard<std::mutex> lock(_mutex);
    // Clamped to what exists: with 3 completed, 1 to 10 gives entries 1 and 2, and 3 to 10 gives
    // none. The result is a copy, usable after the lock is released.
    to = std::min(to, _completed.size());
    return from < to ? std::vector<std::string>(_completed.begin() + static_cast<long>(from),
                                                _completed.begin() + static_cast<long>(to))
                     : std::vector<std::string>();
}
