#pragma once

#include <map>
#include <string>

// The fields of a request's form body as the server reads them: split on '&' and '=', then
// percent-decoded with '+' a space.

namespace nettest {

inline std::string percentDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

inline std::map<std::string, std::string> formFields(const std::string& body) {
    std::map<std::string, std::string> fields;
    std::size_t start = 0;
    while (start < body.size()) {
        std::size_t end = body.find('&', start);
        end = end == std::string::npos ? body.size() : end;
        const std::string field = body.substr(start, end - start);
        const std::size_t equals = field.find('=');
        fields[field.substr(0, equals)] =
            equals == std::string::npos ? "" : percentDecode(field.substr(equals + 1));
        start = end + 1;
    }
    return fields;
}

}  // namespace nettest
