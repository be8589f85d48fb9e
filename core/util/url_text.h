#pragma once

#include <string>

// The scheme of a URL in lower case ("" when it has none).
std::string urlScheme(const std::string& url);
// http or https: the only URLs the game fetches or shows when they come from outside.
bool isWebUrl(const std::string& url);
// The URL without its query and fragment, for logs: links can carry tokens there.
std::string urlForLog(const std::string& url);
