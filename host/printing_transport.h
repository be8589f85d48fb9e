#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/network/http_transport.h"

// The URL as the server's root sees it: "sync/version" for an API call, "lmr/..." for a download.
std::string shortUrl(const std::string& url, const std::string& root);

// Prints every transfer, never a body: bodies carry login tokens. Keeps the short URL of each
// completed transfer, in order of completion, for plays that wait on replies.
class PrintingTransport : public engine::network::HttpTransport {
public:
    PrintingTransport(std::shared_ptr<engine::network::HttpTransport> inner, std::string root);

    void perform(const engine::network::HttpRequest& request, engine::network::HttpResponse& response,
                 const engine::network::HttpTransferOptions& options) override;

    // Transfers completed so far.
    std::size_t completedCount() const;
    // The short URLs of the completed transfers from index `from` up to `to` (exclusive).
    std::vector<std::string> completedPaths(std::size_t from, std::size_t to) const;

    std::atomic<long> sent{0};
    std::atomic<long> replied{0};

private:
    std::shared_ptr<engine::network::HttpTransport> _inner;
    std::string _root;
    mutable std::mutex _mutex;
    std::vector<std::string> _completed;
};
