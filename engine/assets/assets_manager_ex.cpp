/*
 * Runs a package update as a state machine on the main thread and queues hashing, unpacking and
 * disk writes to one worker thread. start() leads through the version and manifest fetches to
 * compareWithRemote(). From there pump() keeps downloads going, the worker checks and stages each
 * body, and postToMain() brings the result back. When nothing is pending or in flight, commit()
 * has the worker move the staged files into storage. state_ and the id sets belong to the main
 * thread, so tasks work on copies. Tasks run in posting order, and the saves, discards and commits
 * of the temporary manifest rely on that.
 */
#include "engine/assets/assets_manager_ex.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/assets/md5.h"
#include "engine/assets/zip_archive.h"
#include "engine/base/pending_work.h"
#include "engine/base/log.h"
#include "engine/events/event_dispatcher.h"
#include "engine/network/http_client.h"
#include "engine/network/http_request.h"
#include "engine/network/http_response.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"

namespace engine {

namespace fs = std::filesystem;

// One thread per manager for the file work, so that checking and unpacking never holds up a frame.
struct AssetsManagerEx::Worker {
    struct Task {
        std::function<void()> run;
        bool keep;  // runs even when the worker stops (bookkeeping a later start depends on)
        // What start() returned when the task was queued; it goes back to finish() once the task
        // has run or been dropped.
        PendingWork::Clock::time_point started;
    };
    // Guards tasks, stopping and the late start of the thread.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> tasks;
    bool stopping = false;
    // Atomic because ZipArchive::extract gets its address and runs without the mutex held.
    std::atomic<bool> cancel{false};
    std::thread thread;

    void post(std::function<void()> task, bool keep = false) {
        std::lock_guard<std::mutex> lock(mutex);
        // The thread starts with the first task, so a manager without file work has none. It may
        // start before the push below, but then waits in run() for the mutex held here.
        if (!thread.joinable()) {
            thread = std::thread([this] { run(); });
        }
        tasks.push_back({std::move(task), keep, PendingWork::fileWork().start()});
        wake.notify_one();
    }

    // Takes tasks from the front, one at a time, until stopping is set.
    void run() {
        for (;;) {
            Task task;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // The predicate covers spurious wakeups and a task posted before the wait began.
                wake.wait(lock, [this] { return stopping || !tasks.empty(); });
                if (stopping) {
                    // What records progress on disk still runs, so the next start resumes from it.
                    while (!tasks.empty()) {
                        // With a staging task, a manifest save and another staging task queued at
                        // shutdown, the save alone runs, but all three are finished in
                        // PendingWork.
                        Task left = std::move(tasks.front());
                        tasks.pop_front();
                        if (left.keep) {
                            // The task does file work, so it runs unlocked; the lock is back
                            // before tasks is looked at again.
                            lock.unlock();
                            left.run();
                            lock.lock();
                        }
                        PendingWork::fileWork().finish(left.started);
                    }
                    return;
                }
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            // Runs outside the lock, so post() on the main thread does not wait for a long hash or
            // unpack.
            task.run();
            PendingWork::fileWork().finish(task.started);
        }
    }

    // Downloads not staged yet are dropped and the running one is asked to stop early; manifest
    // writes still happen.
    ~Worker() {
        {
            // Set under the mutex, so the worker cannot test its predicate, miss the change and
            // then sleep through the notify.
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            cancel = true;
        }
        wake.notify_one();
        // Not joinable when nothing was ever posted. A started thread must be joined, as
        // destroying a joinable std::thread ends the program.
        if (thread.joinable()) {
            thread.join();
        }
    }
};

namespace {

// Makes each manager's event name distinct. A plain int is enough because init() runs on the main
// thread.
int g_nextManagerId = 0;
// Atomic because the main thread sets it while workers of several managers may load it.
std::atomic<unsigned long long> g_maxUnpackedBytes{ZipArchive::kMaxUnpackedBytes};

// Whether files can go in `folder` below `storage`: no folder on the way there, `folder` included,
// is an existing file.
bool folderUsable(const fs::path& storage, const fs::path& folder, std::string& error) {
    std::error_code ec;
    // Walks up by text: for storage /s and folder /s/a/b it tests /s/a/b and /s/a, then stops at
    // /s. That needs `storage` without a trailing slash, or the comparison would not match; the
    // second condition ends the walk at the root.
    for (fs::path at = folder; at != storage && at.has_relative_path(); at = at.parent_path()) {
        // A folder that does not exist yet passes, since the install creates it.
        if (fs::exists(at, ec) && !fs::is_directory(at, ec)) {
            error = "below the installed file " + at.string();
            return false;
        }
    }
    return true;
}

// Whether `target` can be installed as a file below `storage`; otherwise the install could never
// complete.
bool installableAt(const fs::path& storage, const fs::path& target, std::string& error) {
    std::error_code ec;
    // A file cannot be renamed over a folder.
    if (fs::is_directory(target, ec)) {
        error = target.string() + " is an installed folder";
        return false;
    }
    return folderUsable(storage, target.parent_path(), error);
}

// In std::filesystem /s/pkg/ and /s/pkg are different paths, and the parent of the first is the
// second. Trimming makes the walk in folderUsable() and the relative paths come out right; a lone
// / stays as it is.
fs::path withoutTrailingSlash(const std::string& folder) {
    std::string trimmed = folder;
    while (trimmed.size() > 1 && trimmed.back() == '/') {
        trimmed.pop_back();
    }
    return fs::path(trimmed);
}

// An empty path stays empty, because adding a slash would turn it into the root.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

// An absolute name keeps just its last part, so /x/game.manifest is stored as game.manifest; a
// relative one such as cfg/game.manifest keeps its folder.
std::string manifestName(const std::string& manifestFile) {
    return FileUtils::isAbsolutePath(manifestFile) ? fs::path(manifestFile).filename().string()
                                                   : manifestFile;
}

// The whole text or nothing: a crash leaves the previous file.
bool writeAtomically(const fs::path& target, const std::string& text) {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    // The temporary file sits beside the target, so both are on one file system and the rename
    // replaces the target in one step.
    fs::path temp = target;
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closed before the test, so that a failed final flush counts as a failed write too. A
        // file that could not be opened ends up here as well.
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

// A missing file reads as an empty string, the same as an empty file; callers go on only if the
// text parses as a manifest.
std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::string();
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Moves every staged file into the storage folder, removes the files the new manifest drops and
// installs the manifest. Run again after a crash, it finishes what is left.
bool installStaged(const std::string& stagingFolder, const fs::path& storage,
                   const std::vector<std::string>& removed, const fs::path& manifestPath,
                   const std::string& manifestText, std::string& error) {
    std::error_code ec;
    const fs::path staging = withoutTrailingSlash(stagingFolder);
    // No staging folder means there is nothing to move, as when an update merely drops files.
    if (fs::is_directory(staging)) {
        // Collected first, because renaming files out of a folder while iterating over it gives no
        // dependable listing.
        std::vector<fs::path> files;
        for (auto it = fs::recursive_directory_iterator(staging, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_regular_file(ec)) {
                files.push_back(it->path());
            }
        }
        if (ec) {
            error = "cannot read the staging folder: " + ec.message();
            return false;
        }
        // Every target is checked before the first file moves, so a refused install leaves the
        // previous files whole.
        for (const fs::path& file : files) {
            // The path below staging is kept: img/a.png in the staging folder goes to img/a.png in
            // storage.
            if (!installableAt(storage, storage / file.lexically_relative(staging), error)) {
                return false;
            }
        }
        for (const fs::path& file : files) {
            const fs::path target = storage / file.lexically_relative(staging);
            fs::create_directories(target.parent_path(), ec);
            // The staging folder lies inside storage, so this is a move within one tree. A moved
            // file is gone from staging, and a repeated install meets just the remaining ones.
            fs::rename(file, target, ec);
            if (ec) {
                error = "cannot install " + target.string() + ": " + ec.message();
                return false;
            }
        }
    }
    for (const std::string& path : removed) {
        const fs::path target = storage / path;
        // A file that is already gone is skipped, which lets this step be repeated.
        if (fs::is_regular_file(target, ec)) {
            fs::remove(target, ec);
        }
    }
    // The manifest comes last: until it is replaced, the package still counts as the previous
    // version.
    if (!writeAtomically(manifestPath, manifestText)) {
        error = "cannot write " + manifestPath.string();
        return false;
    }
    return true;
}

}  // namespace

// An archive already being unpacked keeps the limit loaded when its extraction began.
void AssetsManagerEx::setMaxUnpackedBytes(unsigned long long bytes) { g_maxUnpackedBytes = bytes; }

// The int's value means nothing; alive_ exists for its weak references.
AssetsManagerEx::AssetsManagerEx() : alive_(std::make_shared<int>(0)), worker_(std::make_unique<Worker>()) {}

// A running task may still call postToMain(), which reads alive_ and scheduler_, so the thread
// must end while both exist.
AssetsManagerEx::~AssetsManagerEx() {
    // Joined before anything it uses goes.
    worker_.reset();
    // Replies and main-thread calls still queued find their weak reference expired from here on
    // and do nothing.
    alive_.reset();
}

AssetsManagerEx* AssetsManagerEx::create(const std::string& manifestFile, const std::string& storagePath) {
    auto* manager = new AssetsManagerEx();
    manager->init(manifestFile, storagePath);
    manager->autorelease();
    return manager;
}

// For /w/pkg and game.manifest the three paths are /w/pkg/game.manifest, the same with .temp, and
// the same with .staging/. The shared prefix is what fitsStorage() tests for. A relative storage
// path is not resolved here; init() does that first.
std::string AssetsManagerEx::storedManifestPath(const std::string& storagePath,
                                                const std::string& manifestFile) {
    return withSlash(storagePath) + manifestName(manifestFile);
}

std::string AssetsManagerEx::temporaryManifestPath(const std::string& storagePath,
                                                   const std::string& manifestFile) {
    return storedManifestPath(storagePath, manifestFile) + ".temp";
}

std::string AssetsManagerEx::stagingPath(const std::string& storagePath, const std::string& manifestFile) {
    return storedManifestPath(storagePath, manifestFile) + ".staging/";
}

void AssetsManagerEx::init(const std::string& manifestFile, const std::string& storagePath) {
    FileUtils* files = FileUtils::getInstance();
    manifestFile_ = manifestFile;
    storagePath_ = withSlash(FileUtils::isAbsolutePath(storagePath) ? storagePath
                                                                    : files->getWritablePath() + storagePath);
    // These three build on storagePath_, which must already be absolute and end in a slash.
    storedManifestPath_ = storedManifestPath(storagePath_, manifestFile_);
    tempManifestPath_ = temporaryManifestPath(storagePath_, manifestFile_);
    stagingPath_ = stagingPath(storagePath_, manifestFile_);
    eventName_ = "__engine_assets_manager_" + std::to_string(++g_nextManagerId);
    // Held here so that postToMain() can use it from the worker thread without going through the
    // Director.
    scheduler_ = Director::getInstance()->getScheduler();
    files->createDirectory(storagePath_);
    loadLocalManifest();
}

void AssetsManagerEx::loadLocalManifest() {
    FileUtils* files = FileUtils::getInstance();
    // Emptied first, so a missing file leaves no manifest of an earlier load behind. This also
    // runs after a resumed install, to pick up the manifest just written.
    local_ = Manifest();
    if (manifestFile_.empty() || !files->isFileExist(manifestFile_)) {
        log("AssetsManagerEx: no local manifest %s", manifestFile_.c_str());
        return;
    }
    std::string error;
    if (!local_.parse(files->getStringFromFile(manifestFile_), &error)) {
        log("AssetsManagerEx: local manifest %s: %s", manifestFile_.c_str(), error.c_str());
    }
}

void AssetsManagerEx::checkUpdate() { start(false); }

void AssetsManagerEx::update() { start(true); }

void AssetsManagerEx::start(bool install) {
    switch (state_) {
        case State::DOWNLOADING_VERSION:
        case State::DOWNLOADING_MANIFEST:
        case State::UPDATING:
        case State::COMMITTING:
            return;
        // The comparison of the earlier check is still valid, so update() goes straight to the
        // downloads. Another checkUpdate() does nothing here and sends no event.
        case State::NEED_UPDATE:
            if (install) {
                install_ = true;
                beginAssetDownloads();
            }
            return;
        // UNCHECKED, UP_TO_DATE and FAIL_TO_UPDATE begin a new round.
        default:
            break;
    }
    install_ = install;
    if (!local_.isLoaded()) {
        // Posted rather than emitted, so the listener is not called from inside update() or
        // checkUpdate(). state_ stays as it was.
        postToMain([this] { emit(Code::ERROR_NO_LOCAL_MANIFEST); });
        return;
    }
    // A crash while installing: finish that first, it needs nothing from the server.
    Manifest temp;
    std::error_code ec;
    // A temporary manifest without the committing mark comes from interrupted downloads and is
    // left for compareWithRemote().
    if (fs::is_regular_file(tempManifestPath_, ec) && temp.parse(readWhole(tempManifestPath_)) &&
        temp.isCommitting()) {
        commit(temp, true);
        return;
    }
    fetchVersion();
}

void AssetsManagerEx::sendGet(const std::string& url, std::function<void(network::HttpResponse*)> onReply) {
    auto* request = network::HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(network::HttpRequest::Type::GET);
    std::weak_ptr<int> alive = alive_;
    request->setResponseCallback([alive, onReply](network::HttpClient*, network::HttpResponse* response) {
        // The callbacks passed in hold a plain `this`, so they may run only while the manager
        // exists.
        if (!alive.expired()) {
            onReply(response);
        }
    });
    network::HttpClient::getInstance()->send(request);
}

void AssetsManagerEx::fetchVersion() {
    // getRemoteManifest() returns null again until this round brings in a manifest.
    hasRemote_ = false;
    assetsCompared_ = false;
    if (local_.getVersionFileUrl().empty()) {
        fetchManifest();
        return;
    }
    state_ = State::DOWNLOADING_VERSION;
    sendGet(local_.getVersionFileUrl(),
            [this](network::HttpResponse* response) { onVersionReply(response); });
}

void AssetsManagerEx::onVersionReply(network::HttpResponse* response) {
    Manifest version;
    std::string error;
    if (response->isSucceed() && version.parse(response->getResponseDataString(), &error)) {
        // state_ is read after emit(), whose own reference ends when it returns.
        RefPtr<AssetsManagerEx> keep(this);
        emit(Code::UPDATE_PROGRESSION, VERSION_ID, std::string(), 0.0f, 100.0f);
        if (state_ != State::DOWNLOADING_VERSION) {
            return;
        }
        // Tested for equality, not order: with 1.9 installed, a remote 1.8 also leads on to the
        // manifest.
        if (version.getVersion() == local_.getVersion()) {
            // This holds the version file's content, not a compared asset list, so assetsCompared_
            // stays false.
            remote_ = version;
            hasRemote_ = true;
            state_ = State::UP_TO_DATE;
            emit(Code::ALREADY_UP_TO_DATE);
            return;
        }
    } else {
        // The version file only saves a download; without it the manifest decides.
        log("AssetsManagerEx: version file of %s not usable (%s), fetching the manifest",
            manifestFile_.c_str(), response->isSucceed() ? error.c_str() : response->getErrorBuffer());
    }
    fetchManifest();
}

void AssetsManagerEx::fetchManifest() {
    const std::string& url = local_.getManifestFileUrl();
    if (url.empty()) {
        state_ = State::FAIL_TO_UPDATE;
        // This can run inside a call to update(), so the event waits for a coming frame, while the
        // state changes at once.
        postToMain([this] { emit(Code::ERROR_DOWNLOAD_MANIFEST, MANIFEST_ID, "no remote manifest URL"); });
        return;
    }
    state_ = State::DOWNLOADING_MANIFEST;
    sendGet(url, [this](network::HttpResponse* response) { onManifestReply(response); });
}

void AssetsManagerEx::onManifestReply(network::HttpResponse* response) {
    if (!response->isSucceed()) {
        state_ = State::FAIL_TO_UPDATE;
        std::string message = response->getErrorBuffer();
        // With a status code the message becomes "HTTP 404", or "HTTP 404: text" when the error
        // buffer holds text; without one the buffer stands alone.
        if (response->getResponseCode() != network::HttpResponse::kNoResponse) {
            message = "HTTP " + std::to_string(response->getResponseCode()) + (message.empty() ? "" : ": ") +
                      message;
        }
        emit(Code::ERROR_DOWNLOAD_MANIFEST, MANIFEST_ID, message);
        return;
    }
    Manifest remote;
    std::string error;
    // fitsStorage() runs only on a manifest that parsed, and its refusal is reported with the same
    // code. remote_ is not touched until both pass.
    if (!remote.parse(response->getResponseDataString(), &error) || !fitsStorage(remote, error)) {
        state_ = State::FAIL_TO_UPDATE;
        emit(Code::ERROR_PARSE_MANIFEST, MANIFEST_ID, error);
        return;
    }
    remote_ = std::move(remote);
    hasRemote_ = true;
    compareWithRemote();
}

bool AssetsManagerEx::fitsStorage(const Manifest& remote, std::string& error) const {
    const fs::path storage = withoutTrailingSlash(storagePath_);
    const std::string ownName = fs::path(storedManifestPath_).filename().string();
    for (const auto& [id, asset] : remote.getAssets()) {
        // Normalised first, so that ./game.manifest.temp is seen as game.manifest.temp. The test
        // below is by prefix: for game.manifest it refuses game.manifest.staging/x and also
        // game.manifest2.
        const fs::path relative = fs::path(asset.path).lexically_normal();
        const std::string first = relative.begin() == relative.end() ? std::string() : relative.begin()->string();
        // The manager's own files (manifest, temporary manifest, staging folder) are not assets.
        if (first.compare(0, ownName.size(), ownName) == 0) {
            error = "asset " + id + ": path " + asset.path + " names the package's own files";
            return false;
        }
        const fs::path target = storage / relative;
        std::string why;
        // An archive is unpacked into its parent folder and not stored under its own path, so just
        // that folder has to be usable.
        if (asset.compressed ? !folderUsable(storage, target.parent_path(), why)
                             : !installableAt(storage, target, why)) {
            error = "asset " + id + ": path " + asset.path + " collides: " + why;
            return false;
        }
    }
    return true;
}

void AssetsManagerEx::compareWithRemote() {
    // Staged assets of an interrupted update of this same version count as done.
    Manifest temp;
    std::error_code ec;
    // Either leftover counts, since a crash during cleanup can leave the staging folder without
    // its manifest.
    const bool hadTemp = fs::exists(tempManifestPath_, ec) || fs::exists(stagingPath_, ec);
    bool resumed = false;
    if (hadTemp && temp.parse(readWhole(tempManifestPath_)) && temp.getVersion() == remote_.getVersion() &&
        temp.getPackageUrl() == remote_.getPackageUrl()) {
        // A staged file is reused only if checksum, path and kind still match; otherwise it is
        // downloaded again.
        for (auto& [id, asset] : remote_.getAssets()) {
            auto it = temp.getAssets().find(id);
            asset.downloaded = it != temp.getAssets().end() && it->second.downloaded &&
                               it->second.md5 == asset.md5 && it->second.path == asset.path &&
                               it->second.compressed == asset.compressed;
            resumed = resumed || asset.downloaded;
        }
    } else {
        // Nothing usable is staged, whatever flags the parsed manifest brought along.
        for (auto& entry : remote_.getAssets()) {
            entry.second.downloaded = false;
        }
    }

    toUpdate_.clear();
    removedPaths_.clear();
    const Manifest::AssetMap& localAssets = local_.getAssets();
    // An asset whose size alone differs is not fetched; checksum, path and kind decide.
    for (const auto& [id, asset] : remote_.getAssets()) {
        auto it = localAssets.find(id);
        if (it == localAssets.end() || it->second.md5 != asset.md5 || it->second.path != asset.path ||
            it->second.compressed != asset.compressed) {
            toUpdate_.insert(id);
        }
    }
    for (const auto& [id, asset] : localAssets) {
        // A moved asset lands in both lists: when its path goes from x.png to y.png, the id is
        // downloaded and x.png is removed.
        auto it = remote_.getAssets().find(id);
        // An archive's unpacked files are not listed anywhere, so only plain files are removed.
        if (!asset.compressed && (it == remote_.getAssets().end() || it->second.path != asset.path)) {
            removedPaths_.push_back(asset.path);
        }
    }
    // Sizes count only if every asset to update has one. With sizes 300 and 100, finishing the
    // first gives 75 %; if either size is 0, both weigh 1 and it gives 50 %. This has to be
    // settled before weightOf() is used below.
    useSizes_ = !toUpdate_.empty();
    for (const std::string& id : toUpdate_) {
        useSizes_ = useSizes_ && remote_.getAssets().at(id).size > 0;
    }
    totalWeight_ = 0.0;
    doneWeight_ = 0.0;
    for (const std::string& id : toUpdate_) {
        const Manifest::Asset& asset = remote_.getAssets().at(id);
        totalWeight_ += weightOf(asset);
        // Assets staged by an earlier run count from the start, so a resumed update opens above
        // zero.
        if (asset.downloaded) {
            doneWeight_ += weightOf(asset);
        }
    }
    // Set before packagePercent() is asked: with nothing to update the total weight is 0, and this
    // flag makes that 100 % instead of 0 %.
    assetsCompared_ = true;
    // Queued ahead of the saves and staging of this update, so it cannot delete their files.
    if (hadTemp && !resumed) {
        discardStaging();
    }

    RefPtr<AssetsManagerEx> keep(this);
    emit(Code::UPDATE_PROGRESSION, MANIFEST_ID, std::string(), packagePercent(), 100.0f);
    if (state_ != State::DOWNLOADING_MANIFEST) {
        return;
    }
    // A new version with no changed assets still goes on, because its manifest has to be installed
    // and dropped files removed.
    if (toUpdate_.empty() && remote_.getVersion() == local_.getVersion()) {
        // Without a resume the leftovers were discarded above already.
        if (resumed) {
            discardStaging();
        }
        state_ = State::UP_TO_DATE;
        emit(Code::ALREADY_UP_TO_DATE);
        return;
    }
    state_ = State::NEED_UPDATE;
    emit(Code::NEW_VERSION_FOUND);
    // A listener may have called update() during the event, which has then started the downloads.
    // Testing the state again keeps them from starting twice.
    if (install_ && state_ == State::NEED_UPDATE) {
        beginAssetDownloads();
    }
}

void AssetsManagerEx::beginAssetDownloads() {
    state_ = State::UPDATING;
    pending_.clear();
    failed_.clear();
    for (const std::string& id : toUpdate_) {
        if (!remote_.getAssets().at(id).downloaded) {
            pending_.push_back(id);
        }
    }
    // Queued before the first download, so the staging folder has a manifest beside it from the
    // outset.
    saveTemporaryManifest();
    pump();
    // If everything is staged already, or nothing differs, pump() sends nothing and no reply would
    // ever end the update.
    finishIfDone();
}

// An id stays in inFlight_ until its file is staged or has failed, not just until the reply. The
// limit therefore also bounds the bodies waiting for the worker: with five pending, two are sent
// and the third follows when one of them is through.
void AssetsManagerEx::pump() {
    while (state_ == State::UPDATING && inFlight_.size() < kMaxConcurrentDownloads && !pending_.empty()) {
        const std::string id = pending_.front();
        pending_.pop_front();
        inFlight_.insert(id);
        const std::string url = remote_.getAssetUrl(remote_.getAssets().at(id));
        sendGet(url, [this, id](network::HttpResponse* response) { onAssetReply(id, response); });
    }
}

void AssetsManagerEx::onAssetReply(const std::string& id, network::HttpResponse* response) {
    // Ignores a reply that no longer belongs to a running download.
    if (state_ != State::UPDATING || inFlight_.count(id) == 0) {
        return;
    }
    if (!response->isSucceed()) {
        inFlight_.erase(id);
        std::string message = response->getErrorBuffer();
        if (response->getResponseCode() != network::HttpResponse::kNoResponse) {
            message = "HTTP " + std::to_string(response->getResponseCode()) + (message.empty() ? "" : ": ") +
                      message;
        }
        failAsset(id, Code::ERROR_UPDATING, "download failed: " + message);
        return;
    }
    // The bytes move to the worker; the response is not read again after its callback.
    auto bytes = std::make_shared<std::vector<char>>(std::move(*response->getResponseData()));
    // Copied, because the main thread may change remote_ while the task waits or runs.
    const Manifest::Asset asset = remote_.getAssets().at(id);
    const std::string staging = stagingPath_;
    // Fetched here because worker_.reset() clears the member before ~Worker joins the thread, so a
    // task reading worker_ then would find null. The object itself outlives its tasks.
    Worker* worker = worker_.get();
    worker_->post([this, id, asset, staging, bytes, worker] {
        StageResult result;
        const std::string sum = md5Hex(bytes->data(), bytes->size());
        if (sum != asset.md5) {
            result = {false, Code::ERROR_UPDATING, "md5 mismatch: expected " + asset.md5 + ", got " + sum};
        } else if (asset.compressed) {
            // maps/a.zip is unpacked into maps/ of the staging folder; the archive itself is not
            // written.
            const fs::path folder = (fs::path(staging) / asset.path).parent_path();
            std::string error;
            if (!ZipArchive::extract(bytes->data(), bytes->size(), folder.string(), &error,
                                     &worker->cancel, g_maxUnpackedBytes.load())) {
                result = {false, Code::ERROR_DECOMPRESS, "cannot unpack " + asset.path + ": " + error};
            }
        } else {
            const fs::path target = fs::path(staging) / asset.path;
            std::error_code ec;
            fs::create_directories(target.parent_path(), ec);
            // Written in place: a file cut short by a crash is not yet marked in the temporary
            // manifest, so it is downloaded again and overwritten.
            std::ofstream out(target, std::ios::binary | std::ios::trunc);
            out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
            out.close();
            if (!out) {
                result = {false, Code::ERROR_UPDATING, "cannot write " + target.string()};
            }
        }
        bytes->clear();
        postToMain([this, id, result] { onAssetStaged(id, result); });
    });
}

void AssetsManagerEx::onAssetStaged(const std::string& id, const StageResult& result) {
    // The id leaves inFlight_ in this test, which frees its slot for pump() on both the good and
    // the failed path.
    if (state_ != State::UPDATING || inFlight_.erase(id) == 0) {
        return;
    }
    if (!result.ok) {
        failAsset(id, result.code, result.message);
        return;
    }
    Manifest::Asset& asset = remote_.getAssets().at(id);
    asset.downloaded = true;
    doneWeight_ += weightOf(asset);
    // Saved after the file is staged, so a resume does not count an asset that is not fully on
    // disk.
    saveTemporaryManifest();
    RefPtr<AssetsManagerEx> keep(this);
    emit(Code::UPDATE_PROGRESSION, id, std::string(), packagePercent(), 100.0f);
    emit(Code::ASSET_UPDATED, id);
    pump();
    finishIfDone();
}

// Callers have already taken the id out of inFlight_. One failure does not stop the rest: pump()
// goes on with the pending assets, and finishIfDone() reports the total at the end.
void AssetsManagerEx::failAsset(const std::string& id, Code code, const std::string& message) {
    failed_.insert(id);
    RefPtr<AssetsManagerEx> keep(this);
    emit(code, id, message, packagePercent());
    pump();
    finishIfDone();
}

void AssetsManagerEx::finishIfDone() {
    if (state_ != State::UPDATING || !pending_.empty() || !inFlight_.empty()) {
        return;
    }
    // One failed asset holds back the whole install; the others stay staged for
    // downloadFailedAssets().
    if (!failed_.empty()) {
        state_ = State::FAIL_TO_UPDATE;
        emit(Code::UPDATE_FAILED, std::string(),
             std::to_string(failed_.size()) + " of " + std::to_string(toUpdate_.size()) + " assets failed");
        return;
    }
    commit(remote_, false);
}

void AssetsManagerEx::downloadFailedAssets() {
    if (state_ != State::FAIL_TO_UPDATE) {
        return;
    }
    // Also true after a failed manifest fetch, since fetchVersion() has cleared assetsCompared_.
    if (!hasRemote_ || !assetsCompared_ || failed_.empty()) {
        // An abandoned install: nothing to download again, the whole update starts over.
        start(true);
        return;
    }
    state_ = State::UPDATING;
    for (const std::string& id : failed_) {
        pending_.push_back(id);
    }
    // Cleared before finishIfDone() looks, as a leftover id would make the retried update fail
    // again.
    failed_.clear();
    pump();
    finishIfDone();
}

void AssetsManagerEx::commit(const Manifest& target, bool resumeCheckAfter) {
    state_ = State::COMMITTING;
    // Two texts are made: the marked one goes into the temporary manifest, so that start() repeats
    // an interrupted install, and the one without download flags becomes the installed manifest.
    Manifest marked = target;
    marked.setCommitting(true);
    Manifest installed = target;
    for (auto& entry : installed.getAssets()) {
        entry.second.downloaded = false;
    }
    const std::string markedText = marked.toJson(true);
    const std::string installedText = installed.toJson(false);
    const std::vector<std::string> removed = resumeCheckAfter ? std::vector<std::string>() : removedPaths_;
    const std::string temp = tempManifestPath_;
    const std::string staging = stagingPath_;
    const std::string storage = storagePath_;
    const std::string manifestPath = storedManifestPath_;
    // Not kept at shutdown: if this task is dropped, the temporary manifest still lists the staged
    // assets, and the next update of the same version can go on to install them.
    worker_->post(
        [this, markedText, installedText, removed, temp, staging, storage, manifestPath, resumeCheckAfter] {
            std::string error;
            // The mark must be on disk before the first file moves, because a crash from then on
            // leaves old and new files mixed until the install is repeated.
            bool ok = writeAtomically(temp, markedText);
            if (!ok) {
                error = "cannot write " + temp;
            } else {
                ok = installStaged(staging, storage, removed, manifestPath, installedText, error);
            }
            // Done, or abandoned: an install that failed here would fail the same way at every
            // start, so the staged files and the temporary manifest go either way.
            std::error_code ec;
            // Removed before the staging folder: a crash in between leaves a folder without a
            // manifest, which compareWithRemote() discards.
            fs::remove(temp, ec);
            fs::remove_all(withoutTrailingSlash(staging), ec);
            postToMain([this, ok, error, resumeCheckAfter] { onCommitted(ok, error, resumeCheckAfter); });
        });
}

void AssetsManagerEx::onCommitted(bool ok, const std::string& message, bool resumeCheckAfter) {
    if (state_ != State::COMMITTING) {
        return;
    }
    FileUtils* files = FileUtils::getInstance();
    // Files were added and removed on disk without going through FileUtils; this comes before the
    // manifest is looked up again below.
    files->purgeCachedEntries();
    if (!ok) {
        log("AssetsManagerEx: install of %s abandoned: %s", manifestFile_.c_str(), message.c_str());
        state_ = State::FAIL_TO_UPDATE;
        // Nothing is staged any more: a retry starts again from the installed manifest.
        failed_.clear();
        hasRemote_ = false;
        assetsCompared_ = false;
        emit(Code::UPDATE_FAILED, std::string(), "install abandoned: " + message);
        return;
    }
    // The finished install was left over from an earlier run, so the requested check now starts
    // from the new local manifest, with install_ as start() set it.
    if (resumeCheckAfter) {
        loadLocalManifest();
        fetchVersion();
        return;
    }
    // The flags are cleared to match the installed text, so the manifest need not be read back.
    local_ = remote_;
    for (auto& entry : local_.getAssets()) {
        entry.second.downloaded = false;
    }
    state_ = State::UP_TO_DATE;
    emit(Code::UPDATE_FINISHED);
}

void AssetsManagerEx::saveTemporaryManifest() {
    // Turned into text here, so the worker writes a snapshot and does not read remote_. A failed
    // write is just logged; it costs repeated downloads after a restart, not the update itself.
    const std::string text = remote_.toJson(true);
    const std::string temp = tempManifestPath_;
    worker_->post(
        [text, temp] {
            if (!writeAtomically(temp, text)) {
                log("AssetsManagerEx: cannot write %s", temp.c_str());
            }
        },
        true);
}

void AssetsManagerEx::discardStaging() {
    const std::string temp = tempManifestPath_;
    const std::string staging = stagingPath_;
    // Queued, not done at once, so that a save posted earlier cannot bring the temporary manifest
    // back afterwards.
    worker_->post(
        [temp, staging] {
            std::error_code ec;
            fs::remove(temp, ec);
            fs::remove_all(staging, ec);
        },
        true);
}

float AssetsManagerEx::packagePercent() const {
    // No weight means nothing to update, which is complete once compared and 0 % before that.
    if (totalWeight_ <= 0.0) {
        return assetsCompared_ ? 100.0f : 0.0f;
    }
    return static_cast<float>(100.0 * doneWeight_ / totalWeight_);
}

void AssetsManagerEx::emit(Code code, const std::string& assetId, const std::string& message, float percent,
                           float percentByFile) {
    // A listener may release the manager; it lives until the dispatch is over.
    RefPtr<AssetsManagerEx> keep(this);
    EventAssetsManagerEx event(eventName_, this, code, assetId, message, percent, percentByFile);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

void AssetsManagerEx::postToMain(std::function<void()> fn) {
    // Called from both threads. The weak reference is taken while the manager surely exists and is
    // tested on the main thread, where the manager is also released, so it cannot go between the
    // test and the call.
    std::weak_ptr<int> alive = alive_;
    scheduler_->performFunctionInMainThread([alive, fn] {
        if (!alive.expired()) {
            fn();
        }
    });
}

}  // namespace engine
