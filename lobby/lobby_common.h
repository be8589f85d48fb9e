#pragma once

#include <string>

// Small steps the lobby's screens share.
namespace lobby {

// Queues a toast of a string-table text.
void toast(int stringId);
// Adds a string-table text to the top bar's short notices (nothing without a top bar).
void notice(int stringId);
std::string formatId(const char* pattern, int id);

}  // namespace lobby
