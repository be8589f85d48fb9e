#pragma once

#include <cstddef>
#include <string>

namespace engine {

// The MD5 digest of the bytes as 32 lowercase hexadecimal digits. The assets manager checks
// downloads with it; it is a check against damage in transit, not against a hostile server.
std::string md5Hex(const void* data, std::size_t size);
inline std::string md5Hex(const std::string& bytes) { return md5Hex(bytes.data(), bytes.size()); }

}  // namespace engine
