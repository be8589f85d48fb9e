#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/assets_manager_ex.h"
#include "engine/base/ref.h"
#include "engine/scene/node.h"

// Keeps the game's content current by manifest: the common resources, then the language pack of the
// current language, then the slot-machine packages (at start-up every machine downloaded before,
// later the ones the lobby asks for), one at a time. Downloads live under the writable folder's
// "Download/" and shadow the built-in files through the search paths. Progress is polled by the
// login scene's loading bar; the completion callback ends the download step of the start-up.
//
// A node so that the scheduler can tick it (every 1.0 s from startDownloadPackage()); it is never in
// the scene. Main thread only.
class DownloadManager : public engine::Node {
public:
    // The tick's state machine.
    enum State : int {
        STATE_RESOURCES = 0,        // common resources downloading (first attempt)
        STATE_IDLE = 1,             // runs the completion callback once
        STATE_RESOURCES_AGAIN = 2,  // common resources downloading again after an error
        STATE_RESOURCES_DONE = 3,   // the tick starts the language pack
        STATE_LANGUAGE = 4,         // language pack downloading
        STATE_LANGUAGE_DONE = 5,    // the tick queues the machines downloaded before
        STATE_MACHINE = 6,          // a machine downloading
        STATE_MACHINE_DONE = 7,     // a machine ended, or one was queued while idle: the tick goes on
        STATE_PACKAGE_ERROR = 8,    // the resources or language manifest failed: the tick starts over
    };
    enum RetryKind { RETRY_RESOURCES = 0, RETRY_LANGUAGE = 1, RETRY_MACHINE = 2 };

    // Failed-asset retries per kind for the life of the process; a restart keeps the counts.
    static constexpr int kMaxRetries = 4;
    static constexpr float kTickInterval = 1.0f;
    // More machines than any table holds; a longer queue is refused.
    static constexpr std::size_t kMaxQueue = 10000;

    static DownloadManager* getInstance();
    // Releases the manager; with it go its assets managers and only its own event listeners.
    static void destoryInstance();

    // The engine's search paths become the download folder, then for each path its downloaded copy
    // and itself, in the order given.
    void modifySearchPath(const std::vector<std::string>& paths);
    // Starts ticking and downloading the common resources.
    void startDownloadPackage();
    // Run once, from the tick, the first time the manager is idle.
    void setCompletionCallback(std::function<void()> callback) { _completionCallback = std::move(callback); }

    // (resources percent + language percent) / 2.
    float getDownloadPercent() const { return (_resourcesPercent + _languagePercent) / 2.0f; }
    // Queues a machine by download id (equal to its slot-machine id for the lobby's machines). False
    // when it is already queued or being downloaded, or no download server is set; the flag is not
    // used. Without a server (DownloadSettings) every package counts as current at once.
    bool startDownloadSlotMachine(int downloadId, bool unused);
    // Whether the machine's package was finished (and not deleted since) in this run.
    bool isMachineResourceExist(int downloadId) const;
    // The percent of the machine being downloaded (99 until its finish has been handled); for others
    // 100 when finished in this run, else 0.
    float getMachineDownloadPercent(int downloadId) const;
    // Removes a downloadable machine's package: its manifests and its layout and texture folders.
    // False when the machine is unknown, does not need downloading, is queued or downloading, or its
    // folder name is not a plain folder name (empty, ".", "..", with a separator): nothing is removed
    // then.
    bool DeleteSlot(int slotMachineId);
    // Forgets the resources and language managers and their listeners; the percents and the current
    // machine go back to 0.
    void clearDownload();
    // Removes "UIPopBanner_Omamori.ExportJson" from the folder when it is there.
    void delFixFile(const std::string& folder);

    // The remote manifests' versions once the resources or the language pack are current.
    const std::string& getResourcesVersion() const { return _resourcesVersion; }
    const std::string& getLanguageVersion() const { return _languageVersion; }
    int getState() const { return _state; }
    int getCurrentMachine() const { return _currentMachine; }
    const std::vector<std::pair<int, bool>>& getQueue() const { return _queue; }

    // The lobby's poster refresh (the lobby sets it): called with the machine's id when an announced
    // download finishes or is given up, and when a machine is deleted.
    static void setPosterRefresh(std::function<void(int)> refresh);
    // The atlas registry's entry of a machine whose announced download finished (the UI framework
    // sets it): the machine's atlases become known before its poster refreshes.
    static void setAtlasLoader(std::function<void(int)> load);
    static int getRetryCount(RetryKind kind) { return s_retryCounts[kind]; }
    static void resetRetryCountsForTesting();

    // The manifest file names the manager uses.
    static std::string machineManifestName(int downloadId);
    static constexpr const char* kResourcesManifest = "ResourceVer.manifest";
    static constexpr const char* kLanguageManifest = "i18nVer.manifest";

protected:
    DownloadManager();
    ~DownloadManager() override;

private:
    using Event = engine::EventAssetsManagerEx;
    using Listener = engine::EventListenerAssetsManagerEx;

    void tick(float dt);
    // The download folder, ending with '/'.
    static std::string downloadPath();
    // Writes {"packageUrl":..,"remoteManifestUrl":..,"version":"0.0.1"} into the folder when no file
    // of that name is found along the search paths.
    static void writeSeedManifest(const std::string& folder, const std::string& fileName,
                                  const std::string& packageUrl, const std::string& manifestUrl);
    // Removes the stored manifest at `path` when it does not parse (one log line with the reason).
    static void dropDamagedManifest(const std::string& path);
    // Creates and starts an assets manager with its listener; false (nothing kept) when its local
    // manifest did not load.
    bool startPackage(const std::string& manifestName, const std::string& storage,
                      engine::RefPtr<engine::AssetsManagerEx>& manager, engine::RefPtr<Listener>& listener,
                      void (DownloadManager::*handler)(Event*));
    void dropPackage(engine::RefPtr<engine::AssetsManagerEx>& manager, engine::RefPtr<Listener>& listener);

    void startResources();
    void startLanguage();
    void startMachine(int downloadId);
    void rebuildMachineQueue();

    void onResourcesEvent(Event* event);
    void onLanguageEvent(Event* event);
    void onMachineEvent(Event* event);
    // Logs shared by the three kinds; true when the event was one of those that only log.
    static bool logOnly(Event* event);
    void finishResources();
    void finishLanguage();
    void finishMachine();
    // A machine that cannot be brought up to date leaves the queue; its package from before stays
    // usable (and counts as present) when it had been installed.
    void giveUpMachine(const char* why);

    engine::RefPtr<engine::AssetsManagerEx> _resourcesManager;
    engine::RefPtr<engine::AssetsManagerEx> _languageManager;
    engine::RefPtr<engine::AssetsManagerEx> _machineManager;
    engine::RefPtr<Listener> _resourcesListener;
    engine::RefPtr<Listener> _languageListener;
    engine::RefPtr<Listener> _machineListener;
    float _resourcesPercent = 0.0f;
    float _languagePercent = 0.0f;
    float _machinePercent = 0.0f;
    int _currentMachine = 0;
    std::string _resourcesVersion;
    std::string _languageVersion;
    int _state = STATE_RESOURCES;
    std::vector<std::pair<int, bool>> _queue;  // (download id, announce), the one downloading first
    std::map<int, bool> _downloaded;           // finished (true) or deleted (false) in this run
    std::function<void()> _completionCallback;

    static DownloadManager* s_instance;
    static int s_retryCounts[3];
};
