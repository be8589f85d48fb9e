#include "engine/assets/md5.h"

#include <openssl/evp.h>

namespace engine {

std::string md5Hex(const void* data, std::size_t size) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // An empty result matches no manifest entry, so a digest that could not be made fails the check.
    if (EVP_Digest(data, size, digest, &length, EVP_md5(), nullptr) != 1) {
        return std::string();
    }
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 0xf];
    }
    return out;
}

}  // namespace engine
