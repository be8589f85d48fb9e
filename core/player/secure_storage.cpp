#include "core/player/secure_storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace {

std::unique_ptr<SecureStorage>& instance() {
    static std::unique_ptr<SecureStorage> storage;
    return storage;
}

// One entry a line, "key=value", both percent-encoded so that any byte survives.
bool plain(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
           c == '_' || c == '.';
}

std::string encode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (plain(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool decode(const std::string& text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) {
            return false;
        }
        const int hi = hexValue(text[i + 1]);
        const int lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// Creates the file readable by the user alone, or narrows an existing one, before any secret goes
// in: the atomic write keeps the mode of the file it replaces.
bool prepareFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

SecureStorage* SecureStorage::getInstance() {
    if (!instance()) {
        instance() = std::make_unique<FileSecureStorage>();
    }
    return instance().get();
}

void SecureStorage::setInstance(SecureStorage* storage) { instance().reset(storage); }

void SecureStorage::destroyInstance() { instance().reset(); }

std::string FileSecureStorage::path() {
    return engine::FileUtils::getInstance()->getWritablePath() + kFileName;
}

namespace {

// The file opens with kHeader and ends with "#end <bytes> <checksum>\n" over everything before
// that line, so that a file cut short by a crash or a full disk is told from a whole one.
constexpr const char* kHeader = "#protected-storage 1\n";
constexpr const char* kTrailer = "#end ";

std::string checksumOf(const std::string& text) {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : text) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    char out[32];
    std::snprintf(out, sizeof(out), "%zu %016llx", text.size(), static_cast<unsigned long long>(hash));
    return out;
}

// The entry lines of a whole file; false for a damaged one. A file of an earlier version has no
// header and no trailer: whole when its last line is complete.
bool bodyOf(const std::string& data, std::string& body, std::string& why) {
    const std::string header = kHeader;
    if (data.empty()) {
        return true;  // made, never written
    }
    if (data.compare(0, header.size(), header) != 0 && header.compare(0, data.size(), data) != 0) {
        if (!data.empty() && data.back() != '\n') {
            why = "its last line is cut short";
            return false;
        }
        body = data;
        return true;
    }
    const std::size_t trailer = data.rfind(kTrailer);
    if (data.size() < header.size() || data.back() != '\n' || trailer == std::string::npos ||
        trailer < header.size() || data[trailer - 1] != '\n') {
        why = "it is cut short";
        return false;
    }
    const std::string covered = data.substr(0, trailer);
    const std::string stated = data.substr(trailer + std::strlen(kTrailer));
    if (stated != checksumOf(covered) + "\n") {
        why = "its checksum does not match";
        return false;
    }
    body = covered.substr(header.size());
    return true;
}

}  // namespace

FileSecureStorage::Entries FileSecureStorage::read() {
    Entries entries;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string file = path();
    if (!files->isFileExist(file)) {
        return entries;
    }
    const std::string data = files->getStringFromFile(file);
    std::string body;
    std::string why;
    if (!bodyOf(data, body, why)) {
        // Read as empty: the player starts as a new guest, as on a first run. Said once per damage.
        static std::string reported;
        const std::string damage = file + '\n' + checksumOf(data);
        if (damage != reported) {
            reported = damage;
            engine::log("protected storage: its file is damaged (%s) and reads as empty", why.c_str());
        }
        return entries;
    }
    std::size_t start = 0;
    while (start < body.size()) {
        std::size_t end = body.find('\n', start);
        if (end == std::string::npos) {
            end = body.size();
        }
        const std::string line = body.substr(start, end - start);
        start = end + 1;
        const std::size_t eq = line.find('=');
        std::string key;
        std::string value;
        if (eq == std::string::npos || !decode(line.substr(0, eq), key) ||
            !decode(line.substr(eq + 1), value)) {
            continue;  // a damaged line is dropped; the others still count
        }
        entries[key] = value;
    }
    return entries;
}

bool FileSecureStorage::write(const Entries& entries) {
    const std::string file = path();
    if (!prepareFile(file)) {
        engine::log("protected storage: cannot prepare its file");
        return false;
    }
    std::string text = kHeader;
    for (const auto& [key, value] : entries) {
        text += encode(key) + "=" + encode(value) + "\n";
    }
    text += kTrailer + checksumOf(text) + "\n";
    if (!engine::FileUtils::getInstance()->writeStringToFile(text, file)) {
        engine::log("protected storage: cannot write its file");
        return false;
    }
    return true;
}

FileSecureStorage::Entries FileSecureStorage::current() {
    Entries entries = read();
    for (const auto& [key, value] : unsaved_) {
        if (value) {
            entries[key] = *value;
        } else {
            entries.erase(key);
        }
    }
    return entries;
}

bool FileSecureStorage::change(const std::string& key, const std::optional<std::string>& value) {
    Entries entries = current();
    if (value) {
        entries[key] = *value;
    } else if (entries.erase(key) == 0 && unsaved_.count(key) == 0) {
        return true;
    }
    if (write(entries)) {
        unsaved_.clear();
        return true;
    }
    // The run goes on with the value; the next change (or the next start) writes again.
    engine::log("protected storage: the change is kept for this run only");
    unsaved_[key] = value;
    return false;
}

std::string FileSecureStorage::get(const std::string& key) {
    auto pending = unsaved_.find(key);
    if (pending != unsaved_.end()) {
        return pending->second ? *pending->second : std::string();
    }
    Entries entries = read();
    auto it = entries.find(key);
    return it == entries.end() ? std::string() : it->second;
}

bool FileSecureStorage::put(const std::string& key, const std::string& value) { return change(key, value); }

bool FileSecureStorage::remove(const std::string& key) { return change(key, std::nullopt); }
