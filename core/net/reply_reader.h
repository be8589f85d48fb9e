#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/net/message_parser.h"
#include "core/util/global_time.h"

namespace engine {
namespace network {
class HttpResponse;
}  // namespace network
}  // namespace engine

// A server reply as the handlers, screens and managers read it: the queue's own parse of the reply
// it is handing over, or a parse here when a handler runs on its own, so no body is parsed twice.
class Reply {
public:
    explicit Reply(engine::network::HttpResponse* response);
    // A body handed on as text.
    explicit Reply(const std::string& body);
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;

    // False when the reply is not a JSON object.
    bool ok() const { return _parser != nullptr; }
    int code() const { return _parser != nullptr ? _parser->getERR_CODE() : 0; }
    const rapidjson::Document& document() const;
    int integer(const char* name) const { return intInDocument(document(), name); }
    uint64_t u64(const char* name) const { return uint64InDocument(document(), name); }
    std::string text(const char* name) const { return stringInDocument(document(), name); }
    // The member when it is an object; null otherwise.
    const rapidjson::Value* object(const char* name) const;
    // A list member: an object (its members) or an array (its elements); null otherwise.
    const rapidjson::Value* list(const char* name) const;

private:
    messageParser _own;
    messageParser* _parser = nullptr;
};

// What a handler hands on to a screen or a manager: the request's tag text and the body.
std::string replyTagText(const engine::network::HttpResponse* response);
std::string replyBody(const engine::network::HttpResponse* response);
// Both to the unit of the UI tag (UIController::dispatchResponseUI).
void dispatchReplyTo(int uiTag, const engine::network::HttpResponse* response);

// What an entry reader tells the list walk: go on, skip the entry (nothing stored, the walk goes
// on), or stop at a bad entry.
enum class ReplyWalk { Next, Skip, Stop };

// Walks a list's entries in document order, an object's members by name or an array's elements
// with their place ("0", "1", ...) as the name. False when a reader stopped the walk, for the
// handlers that then drop their last step.
bool walkReplyList(const rapidjson::Value& list,
                   const std::function<ReplyWalk(const char* name, const rapidjson::Value& entry)>& read);

// Typed member reads on an entry, by the types the replies use: int in 32 bits, u64, signed 64-bit,
// text, bool. False, leaving `out` alone, when the member is missing or of another type.
bool readInt(const rapidjson::Value& entry, const char* name, int& out);
bool readU64(const rapidjson::Value& entry, const char* name, uint64_t& out);
bool readInt64(const rapidjson::Value& entry, const char* name, int64_t& out);
bool readText(const rapidjson::Value& entry, const char* name, std::string& out);
bool readBool(const rapidjson::Value& entry, const char* name, bool& out);

// A member name written in decimal, as the flag, counter and timer lists use; false otherwise.
bool readIndex(const char* name, unsigned& index);

// A timer value: an int resets the timer, an object of "year", "mon", "day", "hour", "min", "sec"
// sets it; false for anything else.
bool readTimer(const rapidjson::Value& value, GlobalTime& time);
