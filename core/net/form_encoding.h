#pragma once

#include <string>
#include <vector>

// Request bodies are application/x-www-form-urlencoded. Every value goes through formValue, so
// that typed text, store data and server text can neither add nor corrupt fields.

// The value percent-encoded: letters, digits and "-._~" stay, every other byte becomes "%XX".
std::string formValue(const std::string& value);
std::string formValue(int value);
std::string formValue(long long value);

// The text as the inside of a JSON string: quotes, backslashes and control bytes escaped.
std::string jsonEscape(const std::string& text);

// "[1,5,16]": decimal numbers joined by ",", in list order.
std::string numberList(const std::vector<int>& numbers);
// "[\"a\",\"b\"]": each text as a JSON string, joined by ",".
std::string quotedList(const std::vector<std::string>& texts);

// Builds a form body field by field: "name=value" pairs joined by "&", each value encoded.
class FormBody {
public:
    FormBody& add(const char* name, const std::string& value);
    FormBody& add(const char* name, const char* value) { return add(name, std::string(value)); }
    FormBody& add(const char* name, int value);
    FormBody& add(const char* name, long long value);
    const std::string& str() const { return _text; }

private:
    void appendName(const char* name);

    std::string _text;
};

// The body without the fields that carry a login or access token ("auth", "check_auth", "token")
// or a store purchase ("original_json", "signature"), for reports that leave the device.
std::string withoutCredentialFields(const std::string& body);
