#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/event_assets_manager_ex.h"
#include "engine/assets/manifest.h"
#include "engine/base/ref.h"
#include "engine/scene/scheduler.h"

namespace engine {

namespace network {
class HttpResponse;
}

// Keeps one package of files current from a file server, by manifest (MANIFEST_FORMAT.md).
//
// The local manifest is the manifest file found along the search paths (a copy in the storage
// folder, or one shipped with the game). An update fetches the remote version file (when the local
// manifest names one) and the remote manifest, compares the assets by md5, downloads the changed ones
// over the engine's HTTP client, checks each against its md5, unpacks archives, and only when every
// asset is in moves them into the storage folder and writes the new manifest there. Until then the
// downloads wait in a staging folder beside the storage, so a failed or interrupted update leaves the
// previous files and manifest as they were. The temporary manifest records which assets are staged:
// an interrupted update resumes with the rest, as long as the remote version has not moved on.
//
// Files are checked, unpacked and moved on the manager's own worker thread; every event is delivered
// on the main thread, never from inside a call to the manager. All calls are made on the main thread.
// Releasing the manager abandons an update in progress (its staged files stay for a resume).
class AssetsManagerEx : public Ref {
public:
    enum class State {
        UNCHECKED,
        DOWNLOADING_VERSION,
        DOWNLOADING_MANIFEST,
        NEED_UPDATE,  // checkUpdate() found changes
        UPDATING,
        COMMITTING,
        UP_TO_DATE,
        FAIL_TO_UPDATE,
    };

    // The asset ids with which the version file and the manifest file appear in events.
    static constexpr const char* VERSION_ID = "@version";
    static constexpr const char* MANIFEST_ID = "@manifest";
    // Asset downloads in flight at once; the rest of the game shares the HTTP client's workers.
    static constexpr std::size_t kMaxConcurrentDownloads = 2;

    // Autoreleased. `manifestFile` is the local manifest's name, looked up along the search paths;
    // `storagePath` the folder the package lives in (a relative one is taken below the writable
    // folder). A manifest that is missing or invalid leaves getLocalManifest() unloaded.
    static AssetsManagerEx* create(const std::string& manifestFile, const std::string& storagePath);
    ~AssetsManagerEx() override;

    // Fetches the remote version and manifest and reports NEW_VERSION_FOUND or ALREADY_UP_TO_DATE
    // (or an error); downloads nothing. Ignored while the manager is busy.
    void checkUpdate();
    // The whole update: checks, then downloads, unpacks and installs what changed. After checkUpdate()
    // found changes it goes on from there. Ignored while the manager is busy.
    void update();
    // After UPDATE_FAILED: downloads again the assets that failed (and installs when all are in).
    void downloadFailedAssets();

    State getState() const { return state_; }
    const Manifest* getLocalManifest() const { return &local_; }
    // Null until a remote manifest (or, when it showed no change, the remote version file) came in.
    const Manifest* getRemoteManifest() const { return hasRemote_ ? &remote_ : nullptr; }
    const std::string& getStoragePath() const { return storagePath_; }
    // Assets of the current update that failed and wait for downloadFailedAssets().
    std::size_t getFailedAssetCount() const { return failed_.size(); }
    // The name of this manager's events (its listeners listen to it).
    const std::string& getEventName() const { return eventName_; }

    // Where the manager keeps its files for a manifest name and storage folder: the installed
    // manifest, the temporary manifest and the staging folder.
    static std::string storedManifestPath(const std::string& storagePath, const std::string& manifestFile);
    static std::string temporaryManifestPath(const std::string& storagePath, const std::string& manifestFile);
    static std::string stagingPath(const std::string& storagePath, const std::string& manifestFile);
    // The most bytes one archive may unpack to (ZipArchive::kMaxUnpackedBytes unless set), for every
    // manager; a device short of storage sets less.
    static void setMaxUnpackedBytes(unsigned long long bytes);

    AssetsManagerEx(const AssetsManagerEx&) = delete;
    AssetsManagerEx& operator=(const AssetsManagerEx&) = delete;

private:
    using Code = EventAssetsManagerEx::EventCode;
    struct Worker;
    struct StageResult {
        bool ok = true;
        Code code = Code::ERROR_UPDATING;
        std::string message;
    };

    AssetsManagerEx();
    void init(const std::string& manifestFile, const std::string& storagePath);
    void loadLocalManifest();

    void start(bool install);
    void fetchVersion();
    void fetchManifest();
    void onVersionReply(network::HttpResponse* response);
    void onManifestReply(network::HttpResponse* response);
    // False, with the reason, when an asset could never be installed in the storage folder as it is.
    bool fitsStorage(const Manifest& remote, std::string& error) const;
    void compareWithRemote();
    void beginAssetDownloads();
    void pump();
    void onAssetReply(const std::string& id, network::HttpResponse* response);
    void onAssetStaged(const std::string& id, const StageResult& result);
    void failAsset(const std::string& id, Code code, const std::string& message);
    void finishIfDone();
    void commit(const Manifest& target, bool resumeCheckAfter);
    void onCommitted(bool ok, const std::string& message, bool resumeCheckAfter);
    void saveTemporaryManifest();
    void discardStaging();

    float packagePercent() const;
    double weightOf(const Manifest::Asset& asset) const { return useSizes_ ? double(asset.size) : 1.0; }
    void emit(Code code, const std::string& assetId = std::string(),
              const std::string& message = std::string(), float percent = 0.0f, float percentByFile = 0.0f);
    // Runs `fn` on the main thread at a coming frame, unless the manager is gone by then.
    void postToMain(std::function<void()> fn);
    void sendGet(const std::string& url, std::function<void(network::HttpResponse*)> onReply);

    std::string manifestFile_;
    std::string storagePath_;
    std::string storedManifestPath_;
    std::string tempManifestPath_;
    std::string stagingPath_;
    std::string eventName_;

    State state_ = State::UNCHECKED;
    bool install_ = false;  // update() rather than checkUpdate()
    Manifest local_;
    Manifest remote_;
    bool hasRemote_ = false;
    bool assetsCompared_ = false;  // remote_ holds a full manifest compared with local_

    std::set<std::string> toUpdate_;         // ids of the remote assets that differ from the local ones
    std::vector<std::string> removedPaths_;  // local files the remote manifest no longer lists
    std::deque<std::string> pending_;
    std::set<std::string> inFlight_;
    std::set<std::string> failed_;
    bool useSizes_ = false;
    double totalWeight_ = 0.0;
    double doneWeight_ = 0.0;

    // Lives as long as the manager; callbacks that may outlive it hold a weak reference.
    std::shared_ptr<int> alive_;
    RefPtr<Scheduler> scheduler_;
    std::unique_ptr<Worker> worker_;
};

}  // namespace engine
