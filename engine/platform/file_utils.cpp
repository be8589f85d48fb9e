/*
 * Resolves names to files on disk and reads, writes, lists and removes them through one lazily
 * created object. Relative names go through lookUp(), which tries a cache, then the search paths
 * in order, then the resource root; absolute names skip all three. Operations that may change an
 * answer, such as a new search path, a finished write or a removal, end in purgeCachedEntries(),
 * which empties the cache and takes a new generation number. The mutex guards just the cache and
 * that number, so paths and folder settings must not change while other threads look names up.
 */
#include "engine/platform/file_utils.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/base/log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

FileUtils* s_instance = nullptr;

FileUtils::WriteFaultHook& writeFaultHook() {
    static FileUtils::WriteFaultHook hook;
    return hook;
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An empty path stays empty rather than becoming "/", which would turn an unset folder into the
// file system root.
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

// Resolves links, "." and ".." to an absolute path without a trailing slash (except "/" itself),
// or "" when the path does not exist. Given a null buffer, realpath allocates the result, so it
// has to be freed here.
std::string realPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) {
        return std::string();
    }
    std::string out(resolved);
    std::free(resolved);
    return out;
}

std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {  // a relative value is to be ignored
        return withTrailingSlash(xdg) + "casino/";
    }
    // HOME comes first, then the home folder in the user database, then /tmp when neither gives a
    // name.
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
        const passwd* pw = ::getpwuid(::getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    return withTrailingSlash(home && home[0] ? home : "/tmp") + ".local/share/casino/";
}

// A single write may take fewer bytes than asked: with 10 bytes to go and 4 accepted, the pointer
// moves on by 4 and the loop runs again for the other 6. An interrupted call is repeated; other
// errors end the loop with errno still set for the caller's log line.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    if (!s_instance) {
        s_instance = new FileUtils();
    }
    return s_instance;
}

// Pointers obtained from getInstance() earlier are dangling after this; the next getInstance()
// call builds a new object with default settings.
void FileUtils::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
    writeFaultHook() = nullptr;
}

namespace {
// Generations are unique across instances, so a cache filled under a destroyed instance can never
// pass for one of its successor.
unsigned long nextCacheGeneration() {
    static std::atomic<unsigned long> last{0};
    return ++last;
}
}  // namespace

FileUtils::FileUtils() : cacheGeneration_(nextCacheGeneration()) {}

void FileUtils::setWriteFaultHookForTesting(WriteFaultHook hook) { writeFaultHook() = std::move(hook); }

// ---- settings ----

void FileUtils::setDefaultResourceRootPath(const std::string& path) {
    resourceRoot_ = withTrailingSlash(path);
    // Relative search paths were resolved against the old root, so they have to be rebuilt. With
    // "maps" as given, moving the root from "/a" to "/b" turns "/a/maps/" into "/b/maps/".
    resolveSearchPaths();
}

const std::string& FileUtils::getDefaultResourceRootPath() const { return resourceRoot_; }

void FileUtils::setWritablePath(const std::string& path) { writablePath_ = withTrailingSlash(path); }

std::string FileUtils::getWritablePath() const {
    if (!writablePath_.empty()) {
        return writablePath_;
    }
    // The platform's own writable folder always exists; make the default one so.
    std::string path = defaultWritablePath();
    if (!isDirectory(path)) {
        std::error_code ec;
        fs::create_directories(path, ec);
    }
    return path;
}

// ---- search paths ----

std::string FileUtils::resolveSearchPath(const std::string& path) const {
    if (path.empty()) {
        return resourceRoot_;
    }
    return withTrailingSlash(isAbsolutePath(path) ? path : resourceRoot_ + path);
}

// Rebuilds both lists from the paths as given. They stay parallel: entry i of searchPaths_ is the
// resolved form of entry i of searchPathsAsGiven_, and addSearchPath() relies on that when it
// erases by index. Of two paths that resolve alike, the earlier one keeps its place.
void FileUtils::resolveSearchPaths() {
    std::vector<std::string> given;
    given.swap(searchPathsAsGiven_);
    searchPaths_.clear();
    for (const std::string& path : given) {
        std::string resolved = resolveSearchPath(path);
        // A repeated path can never win a lookup; dropping it keeps lookups short.
        if (std::find(searchPaths_.begin(), searchPaths_.end(), resolved) == searchPaths_.end()) {
            searchPaths_.push_back(std::move(resolved));
            searchPathsAsGiven_.push_back(path);
        }
    }
    purgeCachedEntries();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPathsAsGiven_ = paths;
    resolveSearchPaths();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string resolved = resolveSearchPath(path);
    auto it = std::find(searchPaths_.begin(), searchPaths_.end(), resolved);
    if (it != searchPaths_.end()) {
        // The path is already searched and its place is kept, so no lookup can change and the
        // cache may stay.
        if (!front) {
            return;
        }
        // Asked to come first: move it rather than keep the earlier place.
        auto index = it - searchPaths_.begin();
        searchPaths_.erase(it);
        searchPathsAsGiven_.erase(searchPathsAsGiven_.begin() + index);
    }
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), resolved);
        searchPathsAsGiven_.insert(searchPathsAsGiven_.begin(), path);
    } else {
        searchPaths_.push_back(resolved);
        searchPathsAsGiven_.push_back(path);
    }
    purgeCachedEntries();
}

const std::vector<std::string>& FileUtils::getSearchPaths() const { return searchPaths_; }

bool FileUtils::isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

// The disk is searched without holding the lock, so a slow search does not block a purge or
// another lookup. Misses are not cached, so a file that appears later is found on the next call. A
// cached hit is returned without checking the disk again, which means files removed by other means
// than this class need an explicit purge.
std::string FileUtils::lookUp(const std::string& filename) const {
    unsigned long generation;
    {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        auto it = fullPathCache_.find(filename);
        if (it != fullPathCache_.end()) {
            return it->second;
        }
        generation = cacheGeneration_;
    }
    std::string found;
    for (const std::string& path : searchPaths_) {
        std::string candidate = path + filename;
        if (isRegularFile(candidate)) {
            found = std::move(candidate);
            break;
        }
    }
    if (found.empty()) {
        std::string candidate = resourceRoot_ + filename;
        if (isRegularFile(candidate)) {
            found = std::move(candidate);
        }
    }
    if (!found.empty()) {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        // If the generation was 7 at the start and a purge made it 8 during the search, the result
        // is still returned but not stored, as it may predate the change. When two threads find
        // the same name, emplace keeps the first entry.
        if (generation == cacheGeneration_) {
            fullPathCache_.emplace(filename, found);
        }
    }
    return found;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) {
        return std::string();
    }
    std::string found;
    if (isAbsolutePath(filename)) {
        if (isRegularFile(filename)) {
            found = filename;
        }
    } else {
        found = lookUp(filename);
    }
    if (found.empty()) {
        log("fullPathForFilename: No file found at %s. Possible missing file.", filename.c_str());
    }
    return found;
}

// Clearing and renumbering happen under one lock, so lookUp() can't see an emptied cache paired
// with the old generation.
void FileUtils::purgeCachedEntries() {
    std::lock_guard<std::mutex> lock(cacheMutex_);
    fullPathCache_.clear();
    cacheGeneration_ = nextCacheGeneration();
}

unsigned long FileUtils::getCacheGeneration() const {
    std::lock_guard<std::mutex> lock(cacheMutex_);
    return cacheGeneration_;
}

// ---- existence ----

bool FileUtils::isFileExist(const std::string& filename) const {
    if (filename.empty()) {
        return false;
    }
    if (isAbsolutePath(filename)) {
        return isRegularFile(filename);
    }
    return !lookUp(filename).empty();
}

// Directories are searched in the same order as files but bypass the cache, so each call looks at
// the disk. The result ends with '/' so that listFiles() can append names directly.
std::string FileUtils::findDirectory(const std::string& dirPath) const {
    if (isAbsolutePath(dirPath)) {
        return isDirectory(dirPath) ? withTrailingSlash(dirPath) : std::string();
    }
    for (const std::string& path : searchPaths_) {
        std::string candidate = path + dirPath;
        if (isDirectory(candidate)) {
            return withTrailingSlash(candidate);
        }
    }
    std::string candidate = resourceRoot_ + dirPath;
    return isDirectory(candidate) ? withTrailingSlash(candidate) : std::string();
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const {
    return !dirPath.empty() && !findDirectory(dirPath).empty();
}

long FileUtils::getFileSize(const std::string& filename) const {
    if (filename.empty()) {
        return -1;
    }
    std::string path = isAbsolutePath(filename) ? filename : lookUp(filename);
    struct stat st;
    // The path may come from the cache and the file may be gone by now, so it is checked again
    // here instead of trusting the lookup.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return -1;
    }
    return static_cast<long>(st.st_size);
}

// ---- directories and files ----

bool FileUtils::createDirectory(const std::string& dirPath) {
    if (dirPath.empty()) {
        return false;
    }
    if (isDirectory(dirPath)) {
        return true;
    }
    std::error_code ec;
    fs::create_directories(dirPath, ec);
    // The outcome is judged by whether the folder is there, not by ec: if another thread or
    // process made it in between, that counts as success.
    if (!isDirectory(dirPath)) {
        log("createDirectory: cannot create %s (%s)", dirPath.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

bool FileUtils::removeDirectory(const std::string& dirPath) {
    if (dirPath.empty()) {
        return false;
    }
    // Compare resolved paths: "..", "." and symlinks could otherwise lead out of the folder.
    const std::string writable = realPath(getWritablePath());
    const std::string target = realPath(dirPath);
    if (target.empty()) {
        return false;  // nothing there to remove
    }
    // The slash in the prefix makes the comparison stop at a folder boundary. With "/data/casino"
    // writable, the prefix is "/data/casino/" (13 characters): "/data/casino-old" differs at the
    // last of them, and "/data/casino" itself, at 12 characters, is too short, so the writable
    // folder can't remove itself.
    const std::string prefix = writable == "/" ? writable : writable + "/";
    if (writable.empty() || target.size() <= prefix.size() || target.compare(0, prefix.size(), prefix) != 0) {
        log("removeDirectory: refused %s, it is not inside the writable folder %s", dirPath.c_str(),
            getWritablePath().c_str());
        return false;
    }
    if (!isDirectory(target)) {
        return false;
    }
    // remove_all deletes symlinks inside the folder without following them.
    std::error_code ec;
    fs::remove_all(target, ec);
    // Purged before ec is examined, because a removal that failed halfway may already have deleted
    // files the cache points to.
    purgeCachedEntries();
    if (ec) {
        log("removeDirectory: cannot remove %s (%s)", dirPath.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

bool FileUtils::removeFile(const std::string& filePath) {
    struct stat st;
    // lstat looks at a link itself, so a link to a directory is not taken for a directory and a
    // dangling link can still be removed. In both cases unlink deletes the link and leaves its
    // target alone.
    if (filePath.empty() || ::lstat(filePath.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
        return false;
    }
    bool removed = ::unlink(filePath.c_str()) == 0;
    purgeCachedEntries();
    return removed;
}

bool FileUtils::renameFile(const std::string& oldFullPath, const std::string& newFullPath) {
    if (oldFullPath.empty() || newFullPath.empty()) {
        return false;
    }
    bool renamed = ::rename(oldFullPath.c_str(), newFullPath.c_str()) == 0;
    purgeCachedEntries();
    return renamed;
}

// Lists one level only, as full paths with '/' after directories. The iterator gives no particular
// order, hence the sort. An error midway ends the loop and the entries gathered so far are
// returned; a missing folder gives an empty list.
std::vector<std::string> FileUtils::listFiles(const std::string& dirPath) const {
    std::vector<std::string> out;
    const std::string dir = dirPath.empty() ? std::string() : findDirectory(dirPath);
    if (dir.empty()) {
        return out;
    }
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string path = dir + it->path().filename().string();
        if (isDirectory(path)) {
            path += '/';
        }
        out.push_back(std::move(path));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// ---- read and write ----

Data FileUtils::getDataFromFile(const std::string& filename) const {
    const std::string path = fullPathForFilename(filename);
    if (path.empty()) {
        return Data();
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return Data();
    }
    Data data;
    struct stat st;
    // The size is just a hint to avoid regrowing the buffer. The loop below reads until end of
    // file, so a file that changes length meanwhile, or reports size 0, is still read to its end.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        data.reserve(static_cast<size_t>(st.st_size));
    }
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof(buf));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            // Half a file is never handed out: a read error drops what was gathered, and the
            // caller sees the same empty result as for a missing or empty file.
            data.clear();
            break;
        }
        if (n == 0) {
            break;
        }
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    return getDataFromFile(filename);
}

bool FileUtils::writeDataToFile(const Data& data, const std::string& fullPath) {
    const size_t slash = fullPath.rfind('/');
    // "save.dat" splits into "." and "save.dat", "/save.dat" into "/" and "save.dat",
    // "/a/save.dat" into "/a" and "save.dat". A path ending in '/' leaves no base name and is
    // refused. The folder must already exist, as nothing here creates it.
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : fullPath.substr(0, slash));
    const std::string base = slash == std::string::npos ? fullPath : fullPath.substr(slash + 1);
    if (base.empty()) {
        return false;
    }
    // Same folder as the target, so the final rename never crosses file systems.
    std::string temp = dir + "/." + base + ".tmp-XXXXXX";
    // mkostemp replaces the X characters in place, so from here on temp holds the real name for
    // the rename or the unlink.
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        log("writeDataToFile: cannot write %s (%s)", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    struct stat st;
    // The temporary file starts out readable by its owner alone. The rename would carry that over
    // to the target, so the mode of the file being replaced is copied first, or 0644 is used for a
    // new one.
    mode_t mode = (::stat(fullPath.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ? (st.st_mode & 07777) : 0644;
    ::fchmod(fd, mode);

    // The contents are synced before the rename; otherwise a crash could leave the new name on a
    // file whose data never reached the disk.
    bool ok = writeAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
    // Later calls such as close and unlink may overwrite errno, so the first cause is saved for
    // the log. A close error counts only if everything before it went well.
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        savedErrno = errno;
        ok = false;
    }
    if (ok && writeFaultHook() && !writeFaultHook()(temp)) {
        ::unlink(temp.c_str());
        return false;
    }
    if (ok && ::rename(temp.c_str(), fullPath.c_str()) != 0) {
        savedErrno = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        log("writeDataToFile: cannot write %s (%s)", fullPath.c_str(), std::strerror(savedErrno));
        return false;
    }
    // The rename itself must reach the disk too.
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: the new file is already in place, so failing to open or sync the folder does
    // not turn the result into a failure.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    // This has to follow the rename. Purged earlier, a concurrent lookup could cache the old
    // answer under the new generation, and the new file may now win over one found further down
    // the search paths.
    purgeCachedEntries();
    return true;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) {
    return writeDataToFile(text, fullPath);
}

}  // namespace engine
