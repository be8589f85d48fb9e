#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/value.h"

namespace engine {

using Data = std::string;  // raw bytes

// File access the engine's way: relative names are looked up along the search paths.
//
// Search paths are tried in the order given; a relative search path is taken below the resource
// root, an absolute one as it is. The resource root itself is always tried last. Every search
// path is kept with a trailing '/'. A lookup's result is cached until the search paths or the
// resource root change, a file is written, removed or renamed through this class, or
// purgeCachedEntries() is called.
class FileUtils {
public:
    static FileUtils* getInstance();
    // Forgets every setting and cache (tests and full restarts).
    static void destroyInstance();

    // ---- settings ----
    void setDefaultResourceRootPath(const std::string& path);
    const std::string& getDefaultResourceRootPath() const;
    void setWritablePath(const std::string& path);
    // Always ends with '/'. Unset, it is "$XDG_DATA_HOME/casino/" or "~/.local/share/casino/",
    // made on first use.
    std::string getWritablePath() const;

    // ---- search paths ----
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const;
    // The full path of the first match along the search paths, or "" (and one log line) when
    // no search path has it. An absolute name is returned as it is when it exists.
    std::string fullPathForFilename(const std::string& filename) const;
    void purgeCachedEntries();
    // Changes whenever the lookup cache is dropped: what caches a file's contents by its path
    // drops them too when it differs from the value it filled under.
    unsigned long getCacheGeneration() const;
    static bool isAbsolutePath(const std::string& path);

    // ---- existence ----
    // A relative name is looked up along the search paths; an absolute one directly.
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& dirPath) const;
    long getFileSize(const std::string& filename) const;  // -1 when missing

    // ---- directories and files ----
    bool createDirectory(const std::string& dirPath);  // with parents
    // Recursive; refused (false, logged) for any folder that is not inside the writable folder.
    bool removeDirectory(const std::string& dirPath);
    bool removeFile(const std::string& filePath);
    bool renameFile(const std::string& oldFullPath, const std::string& newFullPath);
    std::vector<std::string> listFiles(const std::string& dirPath) const;

    // ---- read and write ----
    // Whole file along the search paths; empty when missing.
    Data getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;
    // Atomic: the data goes to a temporary file in the same folder, which then replaces the
    // target, so a crash leaves either the old file or the new one, never a part.
    bool writeDataToFile(const Data& data, const std::string& fullPath);
    bool writeStringToFile(const std::string& text, const std::string& fullPath);

    // ---- property lists (XML; implemented in plist.cpp) ----
    // Looked up along the search paths. A missing, malformed or wrongly rooted file reads as
    // empty and logs one line.
    ValueMap getValueMapFromFile(const std::string& filename) const;
    ValueVector getValueVectorFromFile(const std::string& filename) const;
    ValueMap getValueMapFromData(const char* data, size_t size) const;
    ValueVector getValueVectorFromData(const char* data, size_t size) const;
    // Written atomically, keys sorted so the same contents give the same file.
    bool writeToFile(const ValueMap& dict, const std::string& fullPath);
    bool writeValueMapToFile(const ValueMap& dict, const std::string& fullPath);
    bool writeValueVectorToFile(const ValueVector& array, const std::string& fullPath);

    // Tests only: called after the temporary file is written and synced, before it replaces the
    // target; returning false abandons the write there, as a crash at that moment would.
    // destroyInstance() clears it.
    using WriteFaultHook = std::function<bool(const std::string& tempPath)>;
    static void setWriteFaultHookForTesting(WriteFaultHook hook);

private:
    FileUtils();
    std::string resolveSearchPath(const std::string& path) const;
    void resolveSearchPaths();
    // The cached or freshly searched full path of a relative name; "" when missing, unlogged.
    std::string lookUp(const std::string& filename) const;
    std::string findDirectory(const std::string& dirPath) const;

    std::string resourceRoot_;
    std::string writablePath_;
    std::vector<std::string> searchPaths_;         // as resolved, each ending with '/'
    std::vector<std::string> searchPathsAsGiven_;  // re-resolved when the resource root moves
    // Download workers write files (which purges) while the main thread looks names up.
    mutable std::mutex cacheMutex_;
    mutable std::unordered_map<std::string, std::string> fullPathCache_;
    // Bumped by every purge, so a search that raced with one does not cache a stale answer.
    mutable unsigned long cacheGeneration_;
};

}  // namespace engine
