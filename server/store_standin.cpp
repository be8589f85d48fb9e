#include "server/store_standin.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <memory>
#include <vector>

namespace localserver {

namespace {

constexpr int kKeyBits = 2048;

std::string base64(const unsigned char* bytes, std::size_t size) {
    std::string out(4 * ((size + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[0]), bytes, static_cast<int>(size));
    out.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return out;
}

bool unbase64(const std::string& text, std::vector<unsigned char>& out) {
    if (text.empty() || text.size() % 4 != 0) {
        return false;
    }
    out.assign(text.size() / 4 * 3, 0);
    const int length = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    if (length < 0) {
        return false;
    }
    // EVP_DecodeBlock keeps the padding's zero bytes.
    std::size_t padding = 0;
    for (std::size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) {
        ++padding;
    }
    out.resize(static_cast<std::size_t>(length) - padding);
    return true;
}

using Context = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

}  // namespace

StoreStandIn::StoreStandIn() = default;

EVP_PKEY* StoreStandIn::key() const {
    if (_key != nullptr) {
        return _key;
    }
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr),
                                                                         &EVP_PKEY_CTX_free);
    if (context && EVP_PKEY_keygen_init(context.get()) > 0 &&
        EVP_PKEY_CTX_set_rsa_keygen_bits(context.get(), kKeyBits) > 0) {
        EVP_PKEY_keygen(context.get(), &_key);
    }
    return _key;
}

StoreStandIn::~StoreStandIn() { EVP_PKEY_free(_key); }

std::string StoreStandIn::sign(const std::string& bytes) const {
    Context context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    std::size_t size = 0;
    if (key() == nullptr || !context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha1(), nullptr, _key) <= 0 ||
        EVP_DigestSign(context.get(), nullptr, &size, reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size()) <= 0) {
        return std::string();
    }
    std::vector<unsigned char> signature(size);
    if (EVP_DigestSign(context.get(), signature.data(), &size, reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size()) <= 0) {
        return std::string();
    }
    return base64(signature.data(), size);
}

bool StoreStandIn::verify(const std::string& bytes, const std::string& signatureBase64) const {
    std::vector<unsigned char> signature;
    if (key() == nullptr || !unbase64(signatureBase64, signature)) {
        return false;
    }
    Context context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    return context && EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha1(), nullptr, _key) > 0 &&
           EVP_DigestVerify(context.get(), signature.data(), signature.size(),
                            reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == 1;
}

}  // namespace localserver
