#include "core/util/md5.h"

#include "engine/assets/md5.h"

// One digest for the whole program: the engine's (OpenSSL's MD5), which also checks downloads.
std::string md5(const std::string& text) { return engine::md5Hex(text); }
