#include "core/player/secure_storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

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

FileSecureStorage::Entries FileSecureStorage::read() {
    Entries entries;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string file = path();
    if (!files->isFileExist(file)) {
        return entries;
    }
    const engine::Data data = files->getDataFromFile(file);
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        if (end == std::string::npos) {
            end = data.size();
        }
        const std::string line = data.substr(start, end - start);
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
    std::string text;
    for (const auto& [key, value] : entries) {
        text += encode(key) + "=" + encode(value) + "\n";
    }
    if (!engine::FileUtils::getInstance()->writeStringToFile(text, file)) {
        engine::log("protected storage: cannot write its file");
        return false;
    }
    return true;
}

std::string FileSecureStorage::get(const std::string& key) {
    Entries entries = read();
    auto it = entries.find(key);
    return it == entries.end() ? std::string() : it->second;
}

bool FileSecureStorage::put(const std::string& key, const std::string& value) {
    Entries entries = read();
    entries[key] = value;
    return write(entries);
}

bool FileSecureStorage::remove(const std::string& key) {
    Entries entries = read();
    if (entries.erase(key) == 0) {
        return true;
    }
    return write(entries);
}
