/*
 * Parses a reply body into the document the object holds, then reads single members from it with
 * type checks. The vector and string overloads pass their bytes to the pointer overload, which
 * does the work. The readers go through memberOf, so after a failed parse, which leaves a null
 * root, they return their defaults.
 */
#include "core/net/message_parser.h"

bool messageParser::insertMessageByDocument(const char* data, std::size_t size) {
    // A fresh document each time: a reused one would keep the old reply's memory in its pool.
    rapidjson::Document fresh;
    _document.Swap(fresh);
    if (data == nullptr || size == 0) {
        _document.SetNull();
        return false;
    }
    // The iterative mode keeps its state off the call stack, so deeply nested input cannot
    // overflow it. A root such as [1] parses but still gives false.
    _document.Parse<rapidjson::kParseIterativeFlag>(data, size);
    return !_document.HasParseError() && _document.IsObject();
}

bool messageParser::insertMessageByDocument(const std::vector<char>& bytes) {
    return insertMessageByDocument(bytes.data(), bytes.size());
}

bool messageParser::insertMessageByDocument(const std::string& text) {
    return insertMessageByDocument(text.data(), text.size());
}

int messageParser::getERR_CODE() const { return intInDocument(_document, "ERR_CODE"); }

const rapidjson::Value* memberOf(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) {
        return nullptr;
    }
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

int intInDocument(const rapidjson::Document& document, const char* name) {
    const rapidjson::Value* value = memberOf(document, name);
    // 2147483648 is one past the int range, so it reads as 0.
    return value != nullptr && value->IsInt() ? value->GetInt() : 0;
}

uint64_t uint64InDocument(const rapidjson::Document& document, const char* name) {
    const rapidjson::Value* value = memberOf(document, name);
    return value != nullptr && value->IsUint64() ? value->GetUint64() : 0;
}

std::string stringInDocument(const rapidjson::Document& document, const char* name) {
    const rapidjson::Value* value = memberOf(document, name);
    return value != nullptr && value->IsString() ? std::string(value->GetString(), value->GetStringLength())
                                                 : std::string();
}
