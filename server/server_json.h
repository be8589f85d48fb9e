#pragma once

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <ctime>
#include <string>

namespace localserver {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// A reply object under construction: "ERR_CODE" first, then the members added.
class Reply {
public:
    explicit Reply(int code) {
        _writer.StartObject();
        add("ERR_CODE", code);
    }
    Reply& add(const char* name, int value) {
        _writer.Key(name);
        _writer.Int(value);
        return *this;
    }
    Reply& add(const char* name, uint64_t value) {
        _writer.Key(name);
        _writer.Uint64(value);
        return *this;
    }
    Reply& add(const char* name, const std::string& value) {
        _writer.Key(name);
        _writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
        return *this;
    }
    Writer& writer() { return _writer; }
    std::string str() {
        _writer.EndObject();
        return _buffer.GetString();
    }

private:
    rapidjson::StringBuffer _buffer;
    Writer _writer{_buffer};
};

struct Account;

// The account's identity and progression, as the login and sync replies carry them.
void addAccount(Reply& reply, const Account& account, const std::string& auth);
// An object member holding an empty object.
void emptyObject(Reply& reply, const char* name);
// "year", "mon", "day", "hour", "min", "sec" of a UTC time.
void dateMembers(Writer& writer, const std::tm& time);
std::tm utcNow();

}  // namespace localserver
