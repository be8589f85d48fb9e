/*
 * Brings the common resources, the language pack and then each queued machine package up to date,
 * one step at a time. Every step writes a small seed manifest if none is found, starts an assets
 * manager on it and listens for its events. The event handlers record progress and move `_state`
 * on, and the scheduled tick reads `_state` and starts the following step, so a step begins up to
 * one second after the last one ended. Machines wait in `_queue`, whose front entry stays there
 * until its download has finished or been given up. A package that cannot be updated still ends
 * its step, so the sequence goes on with the files already present.
 */
#include "core/download/download_manager.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/download/download_settings.h"
#include "core/platform/platform_proxy.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/util/game_utils.h"
#include "core/util/i18n.h"
#include "engine/base/log.h"
#include "engine/events/event_dispatcher.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"

using engine::AssetsManagerEx;
using engine::FileUtils;
using engine::log;
using Code = engine::EventAssetsManagerEx::EventCode;

DownloadManager* DownloadManager::s_instance = nullptr;
// Indexed by RetryKind, so the length has to match the number of kinds. Being static, the counts
// outlive destoryInstance().
int DownloadManager::s_retryCounts[3] = {0, 0, 0};

namespace {

constexpr const char* kTickKey = "DownloadManager::tick";

// The hook lives in a function-local static, built on first use, so it can be set before a manager
// exists and stays set after the manager is destroyed. The returned reference is what
// setPosterRefresh assigns through.
std::function<void(int)>& posterRefresh() {
    static std::function<void(int)> refresh;
    return refresh;
}

void refreshPoster(int id) {
    // Calling an empty std::function throws, so with no hook set the refresh is silently skipped.
    if (posterRefresh()) {
        posterRefresh()(id);
    }
}

std::function<void(int)>& atlasLoader() {
    static std::function<void(int)> load;
    return load;
}

// `pattern` must hold exactly one int conversion. With "%.4d" the id is padded to at least four
// digits: 12 gives "0012", 12345 stays "12345". Text beyond 63 characters would be cut off by
// snprintf.
std::string formatId(const char* pattern, int id) {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), pattern, id);
    return buffer;
}

engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

// Tells progress on the package's own assets from progress on its version file and manifest. The
// language and machine handlers use it to keep those two out of the percentage they show.
bool isPackageAsset(const std::string& id) {
    return id != AssetsManagerEx::VERSION_ID && id != AssetsManagerEx::MANIFEST_ID;
}

// Whether every plain file the installed manifest lists is in the storage folder at its size: a
// file removed, cut short or put out of reach since leaves a package that cannot be opened, though
// its manifest still calls it current. Only a stat per file; files unpacked from an archive are
// listed nowhere and go unchecked. `damaged` names the first one that fails.
bool packageIsWhole(const engine::Manifest& manifest, const std::string& storage, std::string& damaged) {
    namespace fs = std::filesystem;
    for (const auto& [id, asset] : manifest.getAssets()) {
        if (asset.compressed) {
            continue;
        }
        const fs::path path = fs::path(storage) / asset.path;
        // The error_code overloads report a failure through `error` instead of throwing, so an
        // unreadable path ends up as a damaged file and not as an exception.
        std::error_code error;
        const bool regular = fs::is_regular_file(path, error);
        const auto size = regular ? fs::file_size(path, error) : 0;
        // A listed size of 0 or less means the size is not compared: an asset listed with 2048
        // bytes fails when the file holds 1500, while one listed with 0 passes at any length as
        // long as it is a regular file.
        if (!regular || error || (asset.size > 0 && size != static_cast<std::uintmax_t>(asset.size))) {
            damaged = asset.path;
            return false;
        }
    }
    return true;
}

// A file standing where one of the package's folders goes would stop the next download from
// writing below it: such files go.
void clearFoldersOf(const engine::Manifest& manifest, const std::string& storage) {
    namespace fs = std::filesystem;
    for (const auto& [id, asset] : manifest.getAssets()) {
        fs::path folder = fs::path(storage);
        const fs::path parent = fs::path(asset.path).parent_path();
        // Walks from the storage folder downwards. For an asset "GUI/A/x.png" it looks at GUI,
        // then GUI/A; the file name itself is left out by parent_path().
        for (const fs::path& part : parent) {
            folder /= part;
            std::error_code error;
            // symlink_status looks at a link itself and not at its target, so a link standing in
            // for a folder is removed too, and what it points to is left alone.
            const fs::file_status status = fs::symlink_status(folder, error);
            if (fs::exists(status) && !fs::is_directory(status)) {
                fs::remove(folder, error);
                // Nothing can exist below an entry that was not a folder, so the deeper parts need
                // no look.
                break;
            }
        }
    }
}

}  // namespace

DownloadManager* DownloadManager::getInstance() {
    // Creation on first use takes no lock, which relies on all calls coming from the main thread.
    if (s_instance == nullptr) {
        s_instance = new DownloadManager();
        s_instance->init();
    }
    return s_instance;
}

void DownloadManager::destoryInstance() {
    if (s_instance == nullptr) {
        return;
    }
    DownloadManager* instance = s_instance;
    // The pointer is cleared before the release, so code running during the teardown cannot get
    // hold of the dying instance through s_instance. The tick is unscheduled first because its
    // lambda holds a bare `this`.
    s_instance = nullptr;
    instance->unscheduleAllCallbacks();
    instance->release();
}

DownloadManager::DownloadManager() {
    const std::string path = downloadPath();
    FileUtils* files = FileUtils::getInstance();
    // The backup exclusion is set only when the folder has just been created here; an existing
    // folder, or one that could not be created, is left as it is.
    if (!files->isDirectoryExist(path) && files->createDirectory(path)) {
        PlatformProxy::getInstance()->setURLExcludeBackup(path);
    }
}

// The listeners' lambdas capture a bare `this`, so they have to leave the dispatcher before the
// object is gone.
DownloadManager::~DownloadManager() {
    dropPackage(_resourcesManager, _resourcesListener);
    dropPackage(_languageManager, _languageListener);
    dropPackage(_machineManager, _machineListener);
}

void DownloadManager::setPosterRefresh(std::function<void(int)> refresh) {
    posterRefresh() = std::move(refresh);
}

void DownloadManager::setAtlasLoader(std::function<void(int)> load) { atlasLoader() = std::move(load); }

void DownloadManager::resetRetryCountsForTesting() {
    for (int& count : s_retryCounts) {
        count = 0;
    }
}

std::string DownloadManager::machineManifestName(int downloadId) {
    return formatId("machine%.4d.manifest", downloadId);
}

std::string DownloadManager::downloadPath() {
    return FileUtils::getInstance()->getWritablePath() + "Download/";
}

// Replaces the whole search path list. With {"GUI", "i18n"} the order becomes Download,
// Download/GUI, GUI, Download/i18n, i18n: five entries, the 2 * 2 + 1 reserved below. Each
// downloaded copy comes before its built-in folder, which is what lets it win the lookup.
void DownloadManager::modifySearchPath(const std::vector<std::string>& paths) {
    const std::string download = downloadPath();
    std::vector<std::string> searchPaths;
    searchPaths.reserve(paths.size() * 2 + 1);
    // The first entry is the download folder without its trailing slash.
    searchPaths.push_back(download.substr(0, download.size() - 1));
    for (const std::string& path : paths) {
        searchPaths.push_back(download + path);
        searchPaths.push_back(path);
    }
    FileUtils::getInstance()->setSearchPaths(searchPaths);
}

void DownloadManager::writeSeedManifest(const std::string& folder, const std::string& fileName,
                                        const std::string& packageUrl, const std::string& manifestUrl) {
    FileUtils* files = FileUtils::getInstance();
    // Has to come before the existence check: a manifest that does not parse would otherwise count
    // as present and no seed would replace it.
    dropDamagedManifest(folder + fileName);
    if (files->isFileExist(fileName)) {
        return;
    }
    log("create download file");
    if (!files->isDirectoryExist(folder)) {
        files->createDirectory(folder);
    }
    // The URLs are pasted in without JSON escaping, so they must not contain quotes or
    // backslashes. The seed lists no assets, and giveUpMachine relies on that to tell a seed from
    // an installed package.
    const std::string text = "{\"packageUrl\":\"" + packageUrl + "\",\"remoteManifestUrl\":\"" + manifestUrl +
                             "\",\"version\":\"0.0.1\"}";
    // Atomic: a seed cut short by a crash would not parse, and the package would be skipped for ever.
    if (!files->writeStringToFile(text, folder + fileName)) {
        log("cannot write the seed manifest %s", (folder + fileName).c_str());
    }
    // Clears the file lookups FileUtils remembers, so that startPackage, which asks for the same
    // name afterwards, sees the new file.
    files->purgeCachedEntries();
}

void DownloadManager::dropDamagedManifest(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(path)) {
        return;
    }
    // A scratch manifest used just to test whether the text parses; its contents are thrown away.
    engine::Manifest manifest;
    std::string error;
    if (manifest.parse(files->getStringFromFile(path), &error)) {
        return;
    }
    // Unreadable, it would make the package be skipped at every start; its seed starts it again.
    log("stored manifest %s dropped: %s", path.c_str(), error.c_str());
    files->removeFile(path);
    files->purgeCachedEntries();
}

bool DownloadManager::startPackage(const std::string& manifestName, const std::string& storage,
                                   engine::RefPtr<AssetsManagerEx>& manager,
                                   engine::RefPtr<Listener>& listener,
                                   void (DownloadManager::*handler)(Event*)) {
    // Any earlier manager and listener of this kind go first, so two listeners of one kind never
    // feed the same handler.
    dropPackage(manager, listener);
    manager = AssetsManagerEx::create(manifestName, storage);
    log("Storage path for this test : %s", storage.c_str());
    // On false, `_state` is left to the caller: resources and language count the step as finished,
    // a machine is given up.
    if (!manager->getLocalManifest()->isLoaded()) {
        log("Fail to update assets, step skipped.");
        manager = nullptr;
        return false;
    }
    listener = Listener::create(manager.get(), [this, handler](Event* event) { (this->*handler)(event); });
    // Registered before update(), so events raised while update() is still running reach the
    // handler as well.
    dispatcher()->addEventListenerWithFixedPriority(listener.get(), 1);
    manager->update();
    return true;
}

void DownloadManager::dropPackage(engine::RefPtr<AssetsManagerEx>& manager,
                                  engine::RefPtr<Listener>& listener) {
    // The listener must be taken out of the dispatcher before its reference is dropped. With no
    // dispatcher, the two references are still let go.
    if (listener && dispatcher() != nullptr) {
        dispatcher()->removeEventListener(listener.get());
    }
    listener = nullptr;
    manager = nullptr;
}

void DownloadManager::startDownloadPackage() {
    engine::Director::getInstance()->getScheduler()->schedule(
        [this](float dt) { tick(dt); }, this, kTickInterval, engine::Scheduler::REPEAT_FOREVER, 0.0f, false,
        kTickKey);
    // Set before startResources(), which may finish at once and move on to STATE_RESOURCES_DONE;
    // setting it afterwards would overwrite that and leave the tick waiting.
    _state = STATE_RESOURCES;
    startResources();
}

// The machine package, the queue, the retry counts and the recorded versions are not touched.
void DownloadManager::clearDownload() {
    dropPackage(_resourcesManager, _resourcesListener);
    dropPackage(_languageManager, _languageListener);
    _resourcesPercent = 0.0f;
    _languagePercent = 0.0f;
    _machinePercent = 0.0f;
    _currentMachine = 0;
}

// Leaves `_state` to its callers, which set STATE_RESOURCES or STATE_RESOURCES_AGAIN first.
// Whichever way the step is skipped, finishResources() is called, so the tick still goes on to the
// language pack.
void DownloadManager::startResources() {
    const DownloadSettings& settings = DownloadSettings::current();
    if (settings.resourcesBaseUrl.empty()) {
        log("No download server set; the built-in resources serve");
        finishResources();
        return;
    }
    writeSeedManifest(downloadPath(), kResourcesManifest, settings.resourcesBaseUrl,
                      settings.resourcesBaseUrl + "/" + kResourcesManifest);
    if (!startPackage(kResourcesManifest, downloadPath(), _resourcesManager, _resourcesListener,
                      &DownloadManager::onResourcesEvent)) {
        // Without a manifest there is nothing to bring up to date; the built-in files serve.
        finishResources();
    }
}

void DownloadManager::startLanguage() {
    _state = STATE_LANGUAGE;
    const int language = Player::getInstance()->_language;
    const std::string folder = i18nUnit::getI18nFolder(language);
    if (folder.empty()) {
        log("No language pack for language %d", language);
        finishLanguage();
        return;
    }
    const DownloadSettings& settings = DownloadSettings::current();
    // Both URLs are needed: the package URL in the seed is the resources base, while the manifest
    // URL is built from the language base and the language's folder.
    if (settings.resourcesBaseUrl.empty() || settings.languageBaseUrl.empty()) {
        log("No download server set; the built-in language pack serves");
        finishLanguage();
        return;
    }
    const std::string storage = i18nUnit::getWritablei18nPath(language) + "/";
    writeSeedManifest(storage, kLanguageManifest, settings.resourcesBaseUrl,
                      settings.languageBaseUrl + "/" + folder + "/" + kLanguageManifest);
    if (!startPackage(kLanguageManifest, storage, _languageManager, _languageListener,
                      &DownloadManager::onLanguageEvent)) {
        finishLanguage();
    }
}

// `_currentMachine` and `_state` are set before startPackage because giveUpMachine can run inside
// this call: it looks up the queue entry by `_currentMachine` and sets STATE_MACHINE_DONE, which
// must not be overwritten.
void DownloadManager::startMachine(int downloadId) {
    _currentMachine = downloadId;
    _machinePercent = 0.0f;
    _state = STATE_MACHINE;
    const std::string& base = DownloadSettings::current().resourcesBaseUrl;
    const std::string name = machineManifestName(downloadId);
    if (!base.empty()) {
        // Does nothing when a readable manifest is already found, as it normally is for a machine
        // queued through startDownloadSlotMachine.
        writeSeedManifest(downloadPath(), name, base, base + "/" + name);
    }
    if (!startPackage(name, downloadPath(), _machineManager, _machineListener,
                      &DownloadManager::onMachineEvent)) {
        giveUpMachine("no local manifest");
    }
}

void DownloadManager::rebuildMachineQueue() {
    _queue.clear();
    // With no server the queue stays empty, and the tick goes straight to STATE_IDLE and the
    // completion callback.
    if (DownloadSettings::current().resourcesBaseUrl.empty()) {
        return;
    }
    for (const auto& [id, row] : ExternalTable<LobbyConfigData>::getInstance()->_records) {
        const int downloadId = row.DownloadID;
        // Only packages this manager installed or seeded count, not a manifest shipped with the game;
        // a machine listed twice is queued once.
        if (!FileUtils::getInstance()->isFileExist(downloadPath() + machineManifestName(downloadId))) {
            continue;
        }
        bool queued = false;
        for (const auto& entry : _queue) {
            queued = queued || entry.first == downloadId;
        }
        if (!queued) {
            // Not announced: no poster is waiting for a start-up check, so finishMachine neither
            // loads the atlas nor refreshes a poster for these entries.
            _queue.emplace_back(downloadId, false);
        }
    }
}

void DownloadManager::tick(float) {
    // The completion callback may call destoryInstance(). This extra reference keeps the object
    // alive until the tick returns.
    engine::RefPtr<DownloadManager> keep(this);
    switch (_state) {
        case STATE_RESOURCES_DONE:
            startLanguage();
            break;
        case STATE_LANGUAGE_DONE:
            rebuildMachineQueue();
            if (!_queue.empty()) {
                // The entry is started but not removed: finishMachine and giveUpMachine compare
                // the front with `_currentMachine` and erase it themselves.
                startMachine(_queue.front().first);
            } else {
                _state = STATE_IDLE;
            }
            break;
        case STATE_MACHINE_DONE:
            // A machine that ended has been erased from the queue and `_currentMachine` is back at
            // 0, so a front entry found here is one still to be started.
            if (!_queue.empty() && _currentMachine == 0) {
                startMachine(_queue.front().first);
            } else {
                _state = STATE_IDLE;
                _currentMachine = 0;
            }
            break;
        case STATE_PACKAGE_ERROR:
            // A failed resources or language manifest sends the whole sequence back to the
            // resources. The managers are dropped here, on the tick, and not inside the handler
            // that reported the error.
            clearDownload();
            _state = STATE_RESOURCES_AGAIN;
            startResources();
            break;
        case STATE_IDLE:
            if (_completionCallback) {
                // Moved out and cleared before the call, so it runs once, and a callback that sets
                // a new completion callback does not have it wiped afterwards.
                std::function<void()> callback = std::move(_completionCallback);
                _completionCallback = nullptr;
                callback();
            }
            break;
        // The downloading states wait here; an event handler has to change `_state` before the
        // tick does anything more.
        default:
            break;
    }
}

bool DownloadManager::startDownloadSlotMachine(int downloadId, bool) {
    // Covers the machine being downloaded too, since it stays at the front of the queue until it
    // ends.
    for (const auto& entry : _queue) {
        if (entry.first == downloadId) {
            return false;
        }
    }
    const DownloadSettings& settings = DownloadSettings::current();
    if (settings.resourcesBaseUrl.empty()) {
        log("No download server set; machine %d cannot be downloaded", downloadId);
        return false;
    }
    if (_queue.size() >= kMaxQueue) {
        log("_downloadQueueSize is Overflower %d", static_cast<int>(_queue.size()));
        return false;
    }
    const std::string name = machineManifestName(downloadId);
    // Written before queueing. The file also marks the machine for rebuildMachineQueue, so a
    // download cut off by closing the game is taken up again at the next start if the lobby table
    // lists it.
    writeSeedManifest(downloadPath(), name, settings.resourcesBaseUrl,
                      settings.resourcesBaseUrl + "/" + name);
    _queue.emplace_back(downloadId, true);
    if (_state == STATE_IDLE) {
        // Wakes the idle tick, which then starts the front entry. In any other state the entry
        // waits its turn.
        _state = STATE_MACHINE_DONE;
    }
    return true;
}

bool DownloadManager::isMachineResourceExist(int downloadId) const {
    auto it = _downloaded.find(downloadId);
    // An id not in the map and one marked false after a delete or a damaged package both count as
    // not present.
    return it != _downloaded.end() && it->second;
}

float DownloadManager::getMachineDownloadPercent(int downloadId) const {
    if (downloadId == _currentMachine && _currentMachine != 0) {
        // Held at 99 while the state is still STATE_MACHINE: all bytes may have arrived, but
        // finishMachine has yet to check the files and may reject them. 42.5 is passed through as
        // it is.
        return _machinePercent >= 100.0f && _state == STATE_MACHINE ? 99.0f : _machinePercent;
    }
    return isMachineResourceExist(downloadId) ? 100.0f : 0.0f;
}

// Each handler calls this first and stops on true. Progress and a missing local manifest are
// logged here but return false, because the handler still has to record the percent or end the
// step. A single asset's error changes no state; the handlers act on UPDATE_FAILED.
bool DownloadManager::logOnly(Event* event) {
    switch (event->getEventCode()) {
        case Code::ERROR_NO_LOCAL_MANIFEST:
            log("No local manifest file found, skip assets update.");
            return false;
        case Code::ERROR_UPDATING:
            log("Asset %s : %s", event->getAssetId().c_str(), event->getMessage().c_str());
            return true;
        case Code::ERROR_DECOMPRESS:
            log("%s", event->getMessage().c_str());
            return true;
        case Code::UPDATE_PROGRESSION:
            log("%s downloading: %.2f Percent", event->getAssetId().c_str(), event->getPercent());
            return false;
        case Code::NEW_VERSION_FOUND:
        case Code::ASSET_UPDATED:
            return true;
        default:
            return false;
    }
}

void DownloadManager::onResourcesEvent(Event* event) {
    if (logOnly(event)) {
        return;
    }
    switch (event->getEventCode()) {
        case Code::ERROR_NO_LOCAL_MANIFEST:
            finishResources();
            break;
        case Code::ERROR_DOWNLOAD_MANIFEST:
            log("Fail to download manifest file, update skipped. ID : %s (%s)", event->getAssetId().c_str(),
                event->getMessage().c_str());
            _state = STATE_PACKAGE_ERROR;
            break;
        case Code::ERROR_PARSE_MANIFEST:
            log("Error Parse Manifest. ID : %s (%s)", event->getAssetId().c_str(), event->getMessage().c_str());
            _state = STATE_PACKAGE_ERROR;
            break;
        case Code::ALREADY_UP_TO_DATE:
        case Code::UPDATE_FINISHED:
            // There may be no remote manifest; the version recorded earlier is then kept.
            if (const engine::Manifest* remote = event->getAssetsManagerEx()->getRemoteManifest()) {
                _resourcesVersion = remote->getVersion();
            }
            log("Update finished. %s", event->getMessage().c_str());
            finishResources();
            break;
        case Code::UPDATE_PROGRESSION:
            _resourcesPercent = event->getPercent();
            break;
        case Code::UPDATE_FAILED:
            log("Update failed. %s", event->getMessage().c_str());
            // The count goes up before the comparison, so with kMaxRetries at 4 failures one to
            // four retry the failed assets and the fifth ends the step. During a retry `_state`
            // stays as it is and further events follow.
            if (++s_retryCounts[RETRY_RESOURCES] <= kMaxRetries) {
                _resourcesManager->downloadFailedAssets();
            } else {
                log("Resources retries spent; the files from before stay in use");
                finishResources();
            }
            break;
        default:
            break;
    }
}

void DownloadManager::onLanguageEvent(Event* event) {
    if (logOnly(event)) {
        return;
    }
    switch (event->getEventCode()) {
        case Code::ERROR_NO_LOCAL_MANIFEST:
            finishLanguage();
            break;
        case Code::ERROR_DOWNLOAD_MANIFEST:
        case Code::ERROR_PARSE_MANIFEST:
            log("Fail to download manifest file, update skipped. ID : %s (%s)", event->getAssetId().c_str(),
                event->getMessage().c_str());
            // Goes back to the common resources, not just to the language pack: the tick drops
            // both packages and starts from the first step.
            _state = STATE_PACKAGE_ERROR;
            break;
        case Code::ALREADY_UP_TO_DATE:
        case Code::UPDATE_FINISHED:
            if (const engine::Manifest* remote = event->getAssetsManagerEx()->getRemoteManifest()) {
                _languageVersion = remote->getVersion();
            }
            log("Update finished. %s", event->getMessage().c_str());
            finishLanguage();
            break;
        case Code::UPDATE_PROGRESSION:
            if (isPackageAsset(event->getAssetId())) {
                _languagePercent = event->getPercent();
            }
            break;
        case Code::UPDATE_FAILED:
            log("Update failed. %s", event->getMessage().c_str());
            if (++s_retryCounts[RETRY_LANGUAGE] <= kMaxRetries) {
                _languageManager->downloadFailedAssets();
            } else {
                log("Language pack retries spent; the files from before stay in use");
                finishLanguage();
            }
            break;
        default:
            break;
    }
}

void DownloadManager::onMachineEvent(Event* event) {
    if (logOnly(event)) {
        return;
    }
    switch (event->getEventCode()) {
        case Code::ERROR_NO_LOCAL_MANIFEST:
            giveUpMachine("no local manifest");
            break;
        case Code::ERROR_DOWNLOAD_MANIFEST:
        case Code::ERROR_PARSE_MANIFEST:
            log("Fail to download manifest file, update skipped. ID : %s (%s)", event->getAssetId().c_str(),
                event->getMessage().c_str());
            // Unlike the resources and the language pack, a failed machine manifest does not
            // restart the sequence; just this machine leaves the queue.
            giveUpMachine("manifest failed");
            break;
        case Code::ALREADY_UP_TO_DATE:
        case Code::UPDATE_FINISHED:
            log("Update finished. %s", event->getMessage().c_str());
            finishMachine();
            break;
        case Code::UPDATE_PROGRESSION:
            if (isPackageAsset(event->getAssetId())) {
                _machinePercent = event->getPercent();
                log("%.2f Percent", event->getPercent());
            }
            break;
        case Code::UPDATE_FAILED:
            log("Update failed. %s", event->getMessage().c_str());
            // One count serves all machines in the process, so retries used by one machine leave
            // fewer for the next.
            if (++s_retryCounts[RETRY_MACHINE] <= kMaxRetries) {
                _machineManager->downloadFailedAssets();
            } else {
                giveUpMachine("retries spent");
            }
            break;
        default:
            break;
    }
}

// Also reached when the step was skipped or its retries ran out. The percent is set to 100
// regardless, so that the loading bar moves on: with the language still at 0, getDownloadPercent()
// gives (100 + 0) / 2 = 50.
void DownloadManager::finishResources() {
    _state = STATE_RESOURCES_DONE;
    _resourcesPercent = 100.0f;
}

void DownloadManager::finishLanguage() {
    _state = STATE_LANGUAGE_DONE;
    _languagePercent = 100.0f;
}

void DownloadManager::finishMachine() {
    // Ignores a finish that no longer matches the front of the queue, for example after
    // clearDownload() has set `_currentMachine` to 0.
    if (_queue.empty() || _queue.front().first != _currentMachine) {
        return;
    }
    const int id = _currentMachine;
    // Copied now, because the queue entry is erased before the hooks are called.
    const bool announce = _queue.front().second;
    std::string damaged;
    const bool whole = !_machineManager || packageIsWhole(*_machineManager->getLocalManifest(),
                                                          _machineManager->getStoragePath(), damaged);
    if (!whole) {
        // Counted as not installed, so the poster offers the download, which then fetches it whole.
        log("Machine %d: package damaged (%s), to be downloaded again", id, damaged.c_str());
        // Must run before dropPackage, since the asset list and the storage path come from the
        // manager.
        clearFoldersOf(*_machineManager->getLocalManifest(), _machineManager->getStoragePath());
        FileUtils* files = FileUtils::getInstance();
        const std::string download = downloadPath();
        const std::string manifest = machineManifestName(id);
        // With the stored and the temporary manifest gone, the next request writes a fresh seed
        // with no assets listed, so the package is no longer taken for current.
        for (const std::string& path : {AssetsManagerEx::storedManifestPath(download, manifest),
                                        AssetsManagerEx::temporaryManifestPath(download, manifest)}) {
            if (files->isFileExist(path)) {
                files->removeFile(path);
            }
        }
    }
    _state = STATE_MACHINE_DONE;
    // All bookkeeping is done before the hooks run, so a hook that queries the manager sees the
    // final result, and one that asks for the same machine again is not refused as a duplicate.
    // The state is no longer idle, so the next tick picks such a request up.
    _queue.erase(_queue.begin());
    dropPackage(_machineManager, _machineListener);
    _currentMachine = 0;
    _machinePercent = whole ? _machinePercent : 0.0f;
    _downloaded[id] = whole;
    if (!whole) {
        if (announce) {
            refreshPoster(id);
        }
        return;
    }
    if (announce) {
        // The atlases have to be known before the poster refresh that may draw from them.
        if (atlasLoader()) {
            atlasLoader()(id);
        }
        refreshPoster(id);
    }
}

void DownloadManager::giveUpMachine(const char* why) {
    const int id = _currentMachine;
    const bool announce = !_queue.empty() && _queue.front().first == id && _queue.front().second;
    log("Machine %d not brought up to date: %s", id, why);
    // A seed manifest lists no assets, so a loaded manifest with assets means an earlier install.
    // When startPackage failed, the manager is null and this is false.
    const bool installedBefore = _machineManager && _machineManager->getLocalManifest()->isLoaded() &&
                                 !_machineManager->getLocalManifest()->getAssets().empty();
    if (installedBefore) {
        // The earlier package still goes through the file check there, so it counts as present
        // only if its files are whole.
        finishMachine();
        return;
    }
    if (!_queue.empty() && _queue.front().first == id) {
        _queue.erase(_queue.begin());
    }
    dropPackage(_machineManager, _machineListener);
    _currentMachine = 0;
    _machinePercent = 0.0f;
    _state = STATE_MACHINE_DONE;
    // The poster the player asked with leaves its progress bar and can be tried again.
    if (announce) {
        refreshPoster(id);
    }
}

bool DownloadManager::DeleteSlot(int slotMachineId) {
    const SlotMachineData* machine = ExternalTable<SlotMachineData>::getRecordByID(slotMachineId);
    if (machine == nullptr) {
        return false;
    }
    const LobbyConfigData* lobbyRow = nullptr;
    for (const auto& [id, row] : ExternalTable<LobbyConfigData>::getInstance()->_records) {
        // The first lobby row that names this machine decides whether it may be deleted.
        if (row.SlotMachineID == slotMachineId) {
            lobbyRow = &row;
            break;
        }
    }
    if (lobbyRow == nullptr || lobbyRow->NeedDownload != 1) {
        return false;
    }
    // Its files are being written right now.
    for (const auto& entry : _queue) {
        if (entry.first == slotMachineId) {
            log("DeleteSlot %d: refused while it is queued or downloading", slotMachineId);
            return false;
        }
    }
    // The name becomes part of a path that is removed below. With ".." that path would be
    // Download/GUI/../, the download folder itself.
    if (!isPlainFolderName(machine->Folder)) {
        log("DeleteSlot %d: refused folder name \"%s\"", slotMachineId, machine->Folder.c_str());
        return false;
    }
    FileUtils* files = FileUtils::getInstance();
    const std::string download = downloadPath();
    const std::string manifest = machineManifestName(slotMachineId);
    // The manifests go before the content: if the deletion is cut short, rebuildMachineQueue finds
    // no manifest and does not take the leftovers for an installed package.
    for (const std::string& path :
         {download + manifest, AssetsManagerEx::temporaryManifestPath(download, manifest)}) {
        if (files->isFileExist(path)) {
            files->removeFile(path);
        }
    }
    // The staged files of an update that did not finish go with it.
    const std::string staging = AssetsManagerEx::stagingPath(download, manifest);
    if (files->isDirectoryExist(staging)) {
        files->removeDirectory(staging);
    }
    const std::string layouts = download + "GUI/" + machine->Folder + "/";
    if (files->isDirectoryExist(layouts)) {
        files->removeDirectory(layouts);
    }
    const std::string textures = download + "GUI/DownloadTexture/";
    if (files->isDirectoryExist(textures)) {
        // One folder without a suffix and two with a language suffix. For id 12 they are
        // UISlot_DL_Machine0012/, UISlot_DL_Machine0012_en/ and UISlot_DL_Machine0012_tw/.
        for (const char* pattern :
             {"UISlot_DL_Machine%.4d/", "UISlot_DL_Machine%.4d_en/", "UISlot_DL_Machine%.4d_tw/"}) {
            const std::string folder = textures + formatId(pattern, slotMachineId);
            if (files->isDirectoryExist(folder)) {
                files->removeDirectory(folder);
            }
        }
    }
    // Set before the refresh, so that a poster asking isMachineResourceExist() gets false.
    _downloaded[slotMachineId] = false;
    refreshPoster(slotMachineId);
    return true;
}

void DownloadManager::delFixFile(const std::string& folder) {
    FileUtils* files = FileUtils::getInstance();
    std::string path = folder;
    // The folder may be given with or without its trailing slash. An empty one gets none, as "/"
    // would point at the root of the file system.
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path += "UIPopBanner_Omamori.ExportJson";
    if (files->isDirectoryExist(folder) && files->isFileExist(path)) {
        files->removeFile(path);
    }
}
