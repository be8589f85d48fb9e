#pragma once

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <utility>
#include <map>
#include <string>
#include <vector>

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
struct DemoWorld;

// The account's identity and progression, as the login and sync replies carry them.
void addAccount(Reply& reply, const Account& account, const std::string& auth);
// Int members in order.
void intMembers(Writer& writer, std::initializer_list<std::pair<const char*, int>> members);
// An object member holding an empty object.
void emptyObject(Reply& reply, const char* name);
// "year", "mon", "day", "hour", "min", "sec" of a UTC time.
void dateMembers(Writer& writer, const std::tm& time);
std::tm utcNow();

// The demo world of an account in the state file.
void writeWorld(Writer& writer, const DemoWorld& world);
void readWorld(const rapidjson::Value& value, DemoWorld& world);

// Form values: a decimal int (0 when absent), a text (empty), a list of numbers "[1,5,16]".
int formInt(const std::map<std::string, std::string>& form, const char* name);
std::string formText(const std::map<std::string, std::string>& form, const char* name);
std::vector<int> formNumbers(const std::map<std::string, std::string>& form, const char* name);

// The integer rows of a sample table of the content folder ("<root>/Table/<name>.db3"), by
// position; empty when there is none.
// Writes the text to a file only its owner may read, replacing the file whole (through a
// temporary beside it): the files of secrets, such as tokens and purchases.
void writeOwnerOnlyFile(const std::string& file, const std::string& text);

std::vector<std::vector<long long>> sampleTableRows(const std::string& contentRoot, const char* table);

}  // namespace localserver
