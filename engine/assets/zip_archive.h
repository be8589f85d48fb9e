#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// Zip archives on libzip, read from and built in memory.
class ZipArchive {
public:
    struct Entry {
        std::string name;  // a name ending with '/' is a folder
        std::string data;
    };

    // Unpacks every entry below `destDir` (made when missing). Every name is checked before anything
    // is written: one absolute name or one with a ".." part refuses the whole archive. False, with a
    // message, when the archive cannot be read (damaged, not a zip, a checksum that does not match),
    // an entry is refused, a file cannot be written, `cancel` turns true, or the entries declare or
    // inflate to more than `maxBytes` in all (the file being written then is removed); files written
    // before the failure stay.
    static bool extract(const void* data, std::size_t size, const std::string& destDir, std::string* error,
                        const std::atomic<bool>* cancel = nullptr,
                        unsigned long long maxBytes = kMaxUnpackedBytes);

    // An archive holding the entries, in order; empty on failure. For tools and tests: the names are
    // stored as given, unchecked.
    static std::string create(const std::vector<Entry>& entries);

    // A relative path that stays below the folder it is joined to: not empty, not absolute, and no
    // part (between '/' or '\') that is "..".
    static bool isSafeRelativePath(const std::string& path);

    // One archive's entries may not declare or inflate to more than this in all.
    static constexpr unsigned long long kMaxUnpackedBytes = 1ull << 30;
};

}  // namespace engine
