/*
 * Signs and checks purchase data with one RSA key, and keeps the purchases that still wait to be
 * consumed. sign and verify share the key that key() makes on first use; it lives only in memory,
 * so a signature holds only for the object that made it. The purchase list is separate state:
 * keepPurchasesIn loads it, and addUnconsumed and consume write it back through save when it
 * changes. The file holds product ids and purchase data, but no signatures.
 */
#include "server/store_standin.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "server/server_json.h"

namespace localserver {

namespace {

// A 2048-bit key gives signatures of 256 bytes, which are 344 characters in Base64.
constexpr int kKeyBits = 2048;

std::string base64(const unsigned char* bytes, std::size_t size) {
    // Four characters for every three bytes begun, plus one for the terminating zero that
    // EVP_EncodeBlock writes: 256 bytes need 345. The resize below drops that zero again.
    std::string out(4 * ((size + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[0]), bytes, static_cast<int>(size));
    out.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return out;
}

bool unbase64(const std::string& text, std::vector<unsigned char>& out) {
    if (text.empty() || text.size() % 4 != 0) {
        return false;
    }
    // Three bytes for every four characters, so 344 characters get room for 258 bytes.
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

// Const although it creates the key, because _key is mutable. While no key could be made it
// returns null, and the next call tries again.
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

// EVP_PKEY_free accepts null, so an object that never needed its key is destroyed the same way.
StoreStandIn::~StoreStandIn() { EVP_PKEY_free(_key); }

std::string StoreStandIn::sign(const std::string& bytes) const {
    Context context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    std::size_t size = 0;
    // key() has to come first, since the later calls use _key directly. The first EVP_DigestSign
    // has no output buffer and only reports the largest signature size.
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
    // The second EVP_DigestSign has set size to the length actually written, so that is used, not
    // the vector's size.
    return base64(signature.data(), size);
}

bool StoreStandIn::verify(const std::string& bytes, const std::string& signatureBase64) const {
    std::vector<unsigned char> signature;
    if (key() == nullptr || !unbase64(signatureBase64, signature)) {
        return false;
    }
    Context context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // EVP_DigestVerify gives 0 for a mismatch and can give a negative value for other errors, so
    // only exactly 1 counts as a match.
    return context && EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha1(), nullptr, _key) > 0 &&
           EVP_DigestVerify(context.get(), signature.data(), signature.size(),
                            reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == 1;
}

void StoreStandIn::keepPurchasesIn(const std::string& file) {
    _file = file;
    // Purchases held until now are dropped, not merged. A missing file reads as empty text, which
    // fails to parse and leaves the list empty.
    _unconsumed.clear();
    if (_file.empty()) {
        return;
    }
    std::ifstream in(_file, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsArray()) {
        return;
    }
    for (const rapidjson::Value& entry : document.GetArray()) {
        // Presence and type are tested before the value is read. A malformed entry is skipped, and
        // the ones after it still load.
        if (!entry.IsObject() || !entry.HasMember("productId") || !entry["productId"].IsString() ||
            !entry.HasMember("originalJson") || !entry["originalJson"].IsString()) {
            continue;
        }
        _unconsumed.push_back(Unconsumed{entry["productId"].GetString(), entry["originalJson"].GetString()});
    }
}

void StoreStandIn::addUnconsumed(const Unconsumed& purchase) {
    // Both fields must match, so two purchases of one product with different data are both kept.
    const bool kept = std::any_of(_unconsumed.begin(), _unconsumed.end(), [&](const Unconsumed& u) {
        return u.productId == purchase.productId && u.originalJson == purchase.originalJson;
    });
    if (!kept) {
        _unconsumed.push_back(purchase);
        save();
    }
}

bool StoreStandIn::consume(const std::string& productId) {
    // New purchases go to the end and loading keeps the file's order, so the first match is the
    // oldest. With A1, B1, A2 held, consuming A leaves B1 and A2.
    auto it = std::find_if(_unconsumed.begin(), _unconsumed.end(),
                           [&](const Unconsumed& u) { return u.productId == productId; });
    if (it == _unconsumed.end()) {
        return false;
    }
    _unconsumed.erase(it);
    save();
    return true;
}

// Writes the whole list each time, so consuming the last purchase leaves an empty array in the
// file.
void StoreStandIn::save() const {
    if (_file.empty()) {
        return;
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    for (const Unconsumed& purchase : _unconsumed) {
        writer.StartObject();
        writer.Key("productId");
        writer.String(purchase.productId.c_str());
        writer.Key("originalJson");
        writer.String(purchase.originalJson.c_str());
        writer.EndObject();
    }
    writer.EndArray();
    // The purchase tokens are the user's: the file is theirs alone.
    writeOwnerOnlyFile(_file, buffer.GetString());
}

}  // namespace localserver
