/*
 * Gives handlers one way to read a server reply, whoever parsed it. A Reply takes the parse the
 * message centre already holds, or parses the body itself, and keeps one pointer that is null when
 * neither worked. Handlers read members through it, pass lists to walkReplyList with a callback,
 * and use the typed readers on each entry; those report failure by returning false. Handlers that
 * just forward a reply use the tag and body helpers.
 */
#include "core/net/reply_reader.h"

#include <cstdlib>

#include "core/net/message_center.h"
#include "core/net/net_ui.h"
#include "engine/network/http_request.h"
#include "engine/network/http_response.h"

namespace {

// A default rapidjson document holds a JSON null. Being static, it keeps the reference from
// document() valid after the Reply is gone.
const rapidjson::Document& emptyDocument() {
    static const rapidjson::Document empty;
    return empty;
}

}  // namespace

Reply::Reply(engine::network::HttpResponse* response) {
    if (MessageCenter::hasInstance()) {
        _parser = MessageCenter::getInstance()->getAcceptedReply(response);
    }
    // If this parse fails as well, _parser stays null, so ok() is false and code() gives 0. If it
    // succeeds, the pointer aims into this very object, which a copied Reply would get wrong.
    if (_parser == nullptr && response != nullptr && _own.insertMessageByDocument(response->responseData())) {
        _parser = &_own;
    }
}

Reply::Reply(const std::string& body) {
    if (MessageCenter::hasInstance()) {
        _parser = MessageCenter::getInstance()->getAcceptedReply(body);
    }
    if (_parser == nullptr && _own.insertMessageByDocument(body)) {
        _parser = &_own;
    }
}

const rapidjson::Document& Reply::document() const {
    return _parser != nullptr ? _parser->getDocument() : emptyDocument();
}

const rapidjson::Value* Reply::object(const char* name) const {
    // The parser is tested first, so memberOf is not handed the null document of a failed parse.
    const rapidjson::Value* value = _parser != nullptr ? memberOf(document(), name) : nullptr;
    return value != nullptr && value->IsObject() ? value : nullptr;
}

const rapidjson::Value* Reply::list(const char* name) const {
    const rapidjson::Value* value = _parser != nullptr ? memberOf(document(), name) : nullptr;
    return value != nullptr && (value->IsObject() || value->IsArray()) ? value : nullptr;
}

std::string replyTagText(const engine::network::HttpResponse* response) {
    const engine::network::HttpRequest* request = response != nullptr ? response->getHttpRequest() : nullptr;
    return request != nullptr ? request->getTag() : std::string();
}

std::string replyBody(const engine::network::HttpResponse* response) {
    return response != nullptr ? response->getResponseDataString() : std::string();
}

void dispatchReplyTo(int uiTag, const engine::network::HttpResponse* response) {
    NetUI::get()->dispatchReply(uiTag, replyTagText(response), replyBody(response));
}

// Skip and Next are alike to the walk; Stop alone ends it. A value that is neither object nor
// array reaches no reader and gives true, as an empty list does.
bool walkReplyList(const rapidjson::Value& list,
                   const std::function<ReplyWalk(const char* name, const rapidjson::Value& entry)>& read) {
    if (list.IsObject()) {
        for (const auto& member : list.GetObject()) {
            if (read(member.name.GetString(), member.value) == ReplyWalk::Stop) {
                return false;
            }
        }
        return true;
    }
    if (list.IsArray()) {
        unsigned place = 0;
        for (const rapidjson::Value& element : list.GetArray()) {
            // The text lives for this one call, so a reader that keeps the name must copy it. The
            // third element is read as "2".
            const std::string name = std::to_string(place++);
            if (read(name.c_str(), element) == ReplyWalk::Stop) {
                return false;
            }
        }
    }
    return true;
}

bool readInt(const rapidjson::Value& entry, const char* name, int& out) {
    const rapidjson::Value* value = memberOf(entry, name);
    // IsInt takes whole numbers within 32 bits: 3000000000 and 1.5 both give false.
    if (value == nullptr || !value->IsInt()) {
        return false;
    }
    out = value->GetInt();
    return true;
}

bool readU64(const rapidjson::Value& entry, const char* name, uint64_t& out) {
    const rapidjson::Value* value = memberOf(entry, name);
    if (value == nullptr || !value->IsUint64()) {
        return false;
    }
    out = value->GetUint64();
    return true;
}

bool readInt64(const rapidjson::Value& entry, const char* name, int64_t& out) {
    const rapidjson::Value* value = memberOf(entry, name);
    if (value == nullptr || !value->IsInt64()) {
        return false;
    }
    out = value->GetInt64();
    return true;
}

bool readText(const rapidjson::Value& entry, const char* name, std::string& out) {
    const rapidjson::Value* value = memberOf(entry, name);
    if (value == nullptr || !value->IsString()) {
        return false;
    }
    // Passing the length keeps text with an embedded NUL whole.
    out.assign(value->GetString(), value->GetStringLength());
    return true;
}

bool readBool(const rapidjson::Value& entry, const char* name, bool& out) {
    const rapidjson::Value* value = memberOf(entry, name);
    if (value == nullptr || !value->IsBool()) {
        return false;
    }
    out = value->GetBool();
    return true;
}

bool readIndex(const char* name, unsigned& index) {
    char* end = nullptr;
    const long value = std::strtol(name, &end, 10);
    // The whole text must be a number: "12" gives 12, while "", "12a" and "-1" are refused before
    // index is written.
    if (end == name || *end != '\0' || value < 0) {
        return false;
    }
    index = static_cast<unsigned>(value);
    return true;
}

bool readTimer(const rapidjson::Value& value, GlobalTime& time) {
    if (value.IsInt()) {
        time = GlobalTime();
        return true;
    }
    if (!value.IsObject()) {
        return false;
    }
    const char* names[] = {"year", "mon", "day", "hour", "min", "sec"};
    int parts[6] = {};
    // All six parts go to a local array first, so an object without "sec" leaves time untouched
    // instead of half set.
    for (int i = 0; i < 6; ++i) {
        if (!readInt(value, names[i], parts[i])) {
            return false;
        }
    }
    time = GlobalTime();
    time.year = parts[0];
    time.month = parts[1];
    time.day = parts[2];
    time.hour = parts[3];
    time.minute = parts[4];
    time.second = static_cast<float>(parts[5]);
    time.weekday = 0;
    return true;
}
