#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

// Downloaded profile pictures kept in the writable folder, so a lobby return after a machine (which
// empties the memory cache) does not download them all again. Files live under "PhotoCache/",
// named by the md5 of their URL, each written whole or not at all; an index beside them keeps
// when each was fetched. The oldest go first past the count or size cap.
class PhotoDiskCache {
public:
    struct Limits {
        int maxFiles = 300;
        int64_t maxBytes = 16 * 1024 * 1024;
        int64_t maxAgeSeconds = 7 * 24 * 3600;
    };
    using Clock = std::function<int64_t()>;  // seconds

    static constexpr const char* kFolder = "PhotoCache/";

    PhotoDiskCache();

    void setLimits(const Limits& limits);
    const Limits& limits() const { return _limits; }
    void setClock(Clock clock) { _clock = std::move(clock); }

    // The bytes of a file fetched less than the age limit ago; false when there is none.
    bool read(const std::string& url, std::string& bytes);
    // Keeps the bytes for the URL, then drops the oldest files past the caps.
    void write(const std::string& url, const std::string& bytes);
    void remove(const std::string& url);

private:
    struct Entry {
        int64_t fetched = 0;
        int64_t size = 0;
    };

    void load();
    void saveIndex();
    void prune();
    std::string folder() const;
    std::string pathOf(const std::string& name) const;
    bool enabled() const { return _limits.maxFiles > 0 && _limits.maxBytes > 0; }

    Limits _limits;
    Clock _clock;
    bool _loaded = false;
    std::map<std::string, Entry> _entries;  // by file name
    int64_t _totalBytes = 0;
};
