/*
 * Keeps downloaded bytes in files named by the md5 of their URL, with a text index of fetch time
 * and size. The first read, write or remove loads that index and reconciles it with the folder;
 * from then on _entries and _totalBytes mirror the files and must change together. A file is
 * written before the index that lists it, so an interrupted write leaves something the next load
 * can recognise and delete.
 */
#include "ui/framework/photo_disk_cache.h"

#include <ctime>
#include <sstream>
#include <vector>

#include "core/util/md5.h"
#include "engine/platform/file_utils.h"

using engine::FileUtils;

namespace {

constexpr const char* kIndexName = "index";

// Accepts only what md5 yields, 32 lowercase hex digits, so a damaged index line cannot lead to a
// path outside the folder.
bool isCacheName(const std::string& name) {
    if (name.size() != 32) {
        return false;
    }
    for (char c : name) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Wall-clock time, because fetch times in the index are compared again in later runs.
PhotoDiskCache::PhotoDiskCache() : _clock([] { return static_cast<int64_t>(std::time(nullptr)); }) {}

void PhotoDiskCache::setLimits(const Limits& limits) {
    _limits = limits;
    // Before the first load there is nothing to prune; load applies the new limits itself. A cap
    // of zero set afterwards empties the cache.
    if (_loaded) {
        prune();
        saveIndex();
    }
}

std::string PhotoDiskCache::folder() const { return FileUtils::getInstance()->getWritablePath() + kFolder; }

std::string PhotoDiskCache::pathOf(const std::string& name) const { return folder() + name; }

void PhotoDiskCache::load() {
    if (_loaded) {
        return;
    }
    _loaded = true;
    FileUtils* files = FileUtils::getInstance();
    std::istringstream index(files->getStringFromFile(pathOf(kIndexName)));
    std::string name;
    Entry entry;
    // Reading stops at the first line that does not parse. Entries after it stay unknown, and the
    // sweep below removes their files.
    while (index >> name >> entry.fetched >> entry.size) {
        // An entry whose file is gone or was cut short is forgotten.
        if (isCacheName(name) && files->getFileSize(pathOf(name)) == entry.size) {
            _entries[name] = entry;
            _totalBytes += entry.size;
        }
    }
    // Files the index does not know (a write cut off before the index followed) go.
    for (const std::string& path : files->listFiles(folder())) {
        const std::string file = path.substr(path.rfind('/') + 1);
        if (!file.empty() && file != kIndexName && _entries.count(file) == 0) {
            files->removeFile(path);
        }
    }
    // The index is not saved here; lines for files pruned now fail the size check at the next
    // load.
    prune();
}

void PhotoDiskCache::saveIndex() {
    std::ostringstream index;
    for (const auto& [name, entry] : _entries) {
        index << name << ' ' << entry.fetched << ' ' << entry.size << '\n';
    }
    FileUtils::getInstance()->writeStringToFile(index.str(), pathOf(kIndexName));
}

void PhotoDiskCache::prune() {
    // Each pass drops one file: 301 entries under a cap of 300 take one pass, unless the bytes are
    // still over. Equal fetch times go in name order.
    while (!_entries.empty() &&
           (static_cast<int64_t>(_entries.size()) > _limits.maxFiles || _totalBytes > _limits.maxBytes)) {
        auto oldest = _entries.begin();
        for (auto it = _entries.begin(); it != _entries.end(); ++it) {
            if (it->second.fetched < oldest->second.fetched) {
                oldest = it;
            }
        }
        FileUtils::getInstance()->removeFile(pathOf(oldest->first));
        _totalBytes -= oldest->second.size;
        _entries.erase(oldest);
    }
}

bool PhotoDiskCache::read(const std::string& url, std::string& bytes) {
    if (!enabled()) {
        return false;
    }
    load();
    auto it = _entries.find(md5(url));
    // Age equal to the limit is already too old: by default 604800 seconds. The stale file stays
    // until a new write replaces it or it is pruned.
    if (it == _entries.end() || _clock() - it->second.fetched >= _limits.maxAgeSeconds) {
        return false;
    }
    bytes = FileUtils::getInstance()->getDataFromFile(pathOf(it->first));
    if (static_cast<int64_t>(bytes.size()) != it->second.size) {
        remove(url);
        return false;
    }
    return true;
}

void PhotoDiskCache::write(const std::string& url, const std::string& bytes) {
    // A picture larger than the whole cap is refused up front, as pruning for it could empty the
    // cache and still not make room.
    if (!enabled() || static_cast<int64_t>(bytes.size()) > _limits.maxBytes) {
        return;
    }
    load();
    FileUtils* files = FileUtils::getInstance();
    if (!files->isDirectoryExist(folder()) && !files->createDirectory(folder())) {
        return;
    }
    const std::string name = md5(url);
    if (!files->writeDataToFile(bytes, pathOf(name))) {
        return;
    }
    auto it = _entries.find(name);
    if (it != _entries.end()) {
        // A replaced file must not count twice: 40 bytes replaced by 60 raise the total by 20.
        _totalBytes -= it->second.size;
    }
    _entries[name] = Entry{_clock(), static_cast<int64_t>(bytes.size())};
    _totalBytes += static_cast<int64_t>(bytes.size());
    prune();
    saveIndex();
}

void PhotoDiskCache::remove(const std::string& url) {
    load();
    auto it = _entries.find(md5(url));
    if (it == _entries.end()) {
        return;
    }
    FileUtils::getInstance()->removeFile(pathOf(it->first));
    _totalBytes -= it->second.size;
    _entries.erase(it);
    saveIndex();
}
