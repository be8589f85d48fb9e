#pragma once

#include <string>
#include <vector>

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

    // A purchase paid and not yet consumed: the store keeps it and hands it to the app again until
    // the app consumes it, as a phone's store does.
    struct Unconsumed {
        std::string productId;
        std::string originalJson;
    };
    // Keeps the unconsumed purchases in `file` from now on (read now, rewritten on each change), so
    // that they outlive the app's run; empty keeps them in memory.
    void keepPurchasesIn(const std::string& file);
    // A completed purchase; the same data again is kept once.
    void addUnconsumed(const Unconsumed& purchase);
    // Consumes the oldest unconsumed purchase of the product; false when there is none.
    bool consume(const std::string& productId);
    const std::vector<Unconsumed>& unconsumed() const { return _unconsumed; }

private:
    EVP_PKEY* key() const;
    void save() const;

    mutable EVP_PKEY* _key = nullptr;
    std::string _file;
    std::vector<Unconsumed> _unconsumed;
};

}  // namespace localserver
