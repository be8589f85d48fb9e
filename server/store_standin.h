#pragma once

#include <string>

typedef struct evp_pkey_st EVP_PKEY;

namespace localserver {

// The app store as far as the server sees it: it signs the purchase data of the purchases it
// completes with a key pair of its own, made when it starts, and the server checks those
// signatures with the public half, as a game server checks the store's. The key is made on first
// use; callers serialise the calls.
class StoreStandIn {
public:
    StoreStandIn();
    ~StoreStandIn();
    StoreStandIn(const StoreStandIn&) = delete;
    StoreStandIn& operator=(const StoreStandIn&) = delete;

    // An RSA (SHA-1) signature of the exact bytes, in Base64, as the store gives it.
    std::string sign(const std::string& bytes) const;
    bool verify(const std::string& bytes, const std::string& signatureBase64) const;

private:
    EVP_PKEY* key() const;

    mutable EVP_PKEY* _key = nullptr;
};

}  // namespace localserver
