#pragma once

#include <cstdint>
#include <string>

#include "core/net/message_parser.h"

namespace engine {
namespace network {
class HttpResponse;
}  // namespace network
}  // namespace engine

// The reply as the queue parsed it on accepting it, or parsed here when the handler runs alone.
class Reply {
public:
    explicit Reply(engine::network::HttpResponse* response);
    // False when the reply is not a JSON object.
    bool ok() const { return _parser != nullptr; }
    int code() const { return _parser->getERR_CODE(); }
    const rapidjson::Document& document() const { return _parser->getDocument(); }
    int integer(const char* name) const { return intInDocument(document(), name); }
    uint64_t u64(const char* name) const { return uint64InDocument(document(), name); }
    std::string text(const char* name) const { return stringInDocument(document(), name); }

private:
    messageParser _own;
    messageParser* _parser = nullptr;
};

// What the login and synchronisation replies write into the player model; the handlers of the
// screens that follow them run these first.
// Identity and progression of the two login replies.
void readLoginPlayer(const Reply& reply);
// The player's sync reply: name, coins, level, experience and VIP.
void readSyncPlayer(const Reply& reply);
// The server's clock into the player's game time.
void readServerTime(const Reply& reply);
