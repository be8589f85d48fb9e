/*
 * Builds form bodies and the JSON fragments that go inside them, and strips fields from finished
 * bodies. Text passes through two layers in a fixed order: jsonEscape, numberList and quotedList
 * make JSON first, then FormBody::add percent-encodes the whole value, so JSON is handed over
 * unencoded. withoutCredentialFields cuts a body at "&" without decoding it, which works because
 * an encoded value holds no raw "&" or "=".
 */
#include "core/net/form_encoding.h"

#include <cstdio>

namespace {

// Plain ASCII ranges keep the result independent of the locale. UTF-8 bytes from 0x80 up fail
// every test and get encoded.
bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// Tokens, and a store purchase's data and signature, which would let anyone replay it.
bool isCredentialField(const std::string& name) {
    // The match is exact. A new field that carries a secret has to be added here to stay out of
    // reports.
    return name == "auth" || name == "check_auth" || name == "token" || name == "original_json" ||
           name == "signature";
}

}  // namespace

std::string formValue(const std::string& value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size() + value.size() / 2);
    for (char ch : value) {
        // Where char is signed, byte 0xC3 would be negative and the shift below would index
        // outside the 16 digits.
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High half first: a space (0x20) gives "%20", not "+".
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

std::string formValue(int value) { return std::to_string(value); }

std::string formValue(long long value) { return std::to_string(value); }

std::string jsonEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

std::string numberList(const std::vector<int>& numbers) {
    std::string out = "[";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // No comma before the first number, so an empty list gives "[]".
        if (i > 0) {
            out += ',';
        }
        out += std::to_string(numbers[i]);
    }
    out += ']';
    return out;
}

std::string quotedList(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += '"';
        // Escaped before the closing quote is added, so a quote inside a text cannot end its
        // string.
        out += jsonEscape(texts[i]);
        out += '"';
    }
    out += ']';
    return out;
}

void FormBody::appendName(const char* name) {
    if (!_text.empty()) {
        _text += '&';
    }
    // The name goes in unencoded, so it must consist of characters that need no encoding.
    _text += name;
    _text += '=';
}

FormBody& FormBody::add(const char* name, const std::string& value) {
    appendName(name);
    _text += formValue(value);
    return *this;
}

FormBody& FormBody::add(const char* name, int value) {
    appendName(name);
    _text += std::to_string(value);
    return *this;
}

FormBody& FormBody::add(const char* name, long long value) {
    appendName(name);
    _text += std::to_string(value);
    return *this;
}

std::string withoutCredentialFields(const std::string& body) {
    std::string out;
    std::size_t start = 0;
    // With "<=" a trailing "&" yields one last empty field, which is skipped: "auth=x&bet=5&"
    // becomes "bet=5". The step to end + 1 then ends the loop.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos) {
            end = body.size();
        }
        const std::string field = body.substr(start, end - start);
        // Without a "=" the whole field counts as the name, so a bare "token" is dropped too.
        const std::string name = field.substr(0, field.find('='));
        if (!field.empty() && !isCredentialField(name)) {
            if (!out.empty()) {
                out += '&';
            }
            out += field;
        }
        start = end + 1;
    }
    return out;
}
