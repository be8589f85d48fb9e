#pragma once

#include <string>

// The MD5 digest of `text` as 32 lowercase hexadecimal digits.
std::string md5(const std::string& text);
