#pragma once

#include <cstddef>
#include <string>

#include "engine/base/value.h"

namespace engine {
namespace plist {

// Reads an XML property list. dict becomes MAP, array VECTOR, string STRING, integer INTEGER
// (UNSIGNED or DOUBLE when it does not fit), real DOUBLE, true/false BOOLEAN, date its text as a
// STRING, data its base64 text without whitespace as a STRING. On failure returns false, leaves
// `root` NONE and describes the fault in `error`.
bool parse(const char* data, size_t size, Value& root, std::string& error);

// An XML property list with the standard header, keys sorted so equal contents give equal text.
// NONE values have no form in a property list and are left out.
std::string toXml(const ValueMap& dict);
std::string toXml(const ValueVector& array);
std::string toXml(const Value& root);

}  // namespace plist
}  // namespace engine
