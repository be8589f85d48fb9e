#include "core/util/url_text.h"

#include <cctype>

std::string urlScheme(const std::string& url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) {
        return std::string();
    }
    std::string scheme;
    // One disallowed character before the colon rejects the scheme, so "/a:b" has none.
    for (std::size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        // RFC 3986: a letter, then letters, digits, "+", "-" or "."
        if (!(std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.')))) {
            return std::string();
        }
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme;
}

bool isWebUrl(const std::string& url) {
    const std::string scheme = urlScheme(url);
    return scheme == "http" || scheme == "https";
}

// Without either character the find gives npos, and substr keeps the whole URL.
std::string urlForLog(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }
