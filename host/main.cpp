// The headless host: what the engine's native start-up does on the phone. It creates the
// application, launches it, runs the frame loop and, at the end, deletes the application so the
// game's exit teardown runs.
//
//   casino_host [--server URL] [--frames N] [--seconds S] [--settings FILE] [--resources DIR]
//               [--writable DIR] [--screen WxH] [--seed N] [--script FILE]... [--transcript FILE]
//
// By default the host starts the local game server in this process on a free loopback port
// (publishing the resource root as its packages), points the game at it and plays the start-up road:
// version check, download, login (a new guest on the first run, tapping the guest button as a
// player would; the stored guest on later runs), the login-end sync and the main scene. It prints
// one line per game state and login step, per request sent and per reply received, and a closing
// summary; it ends one second after reaching the lobby, or after 60 s without, exiting with 0 only
// when the lobby was reached. --server URL plays against another server laid out the same way: the
// API under URL + "api/v1/", the packages under URL + "lmr/Resources" and URL + "lmr/i18n".
//
// --frames N steps N frames of the frame interval, a millisecond of real time apart (so that replies
// come between them); --seconds S runs S seconds in real time; either one replaces the stop at the
// lobby. SIGINT or SIGTERM end the run early;
// SIGUSR1 sends the app to the background, SIGUSR2 brings it back.
//
// --script FILE plays a play script (host/play_script.h) instead of the start-up road; several run
// in turn in one process, the game carried over. Every script is read before anything runs (a
// malformed one exits with 2 naming its file and line); frames are stepped as with --frames; the
// host prints a line per step and exits with 1 at the first step that fails, 0 when all pass.
// --transcript FILE writes the steps as JSON lines too.
//
// Settings come from the built-in defaults, then the settings file (lines "key = value", '#'
// starts a comment; keys: server, resources, writable, screen, seed), then the command line. The settings
// file is --settings, else $XDG_CONFIG_HOME/casino/host.ini (~/.config/casino/host.ini) when present.
#ifdef CASINO_HOST_JVM
#include "core/platform/android_impl.h"
#include "core/platform/java_bridge.h"
#include "host/java/java_stand_ins.h"
#endif
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/game_units.h"
#include "core/download/download_settings.h"
#include "core/net/message_center.h"
#include "core/platform/platform_callbacks.h"
#include "core/platform/purchase_records.h"
#include "engine/base/log.h"
#include "engine/network/curl_transport.h"
#include "engine/network/http_client.h"
#include "engine/network/http_request.h"
#include "engine/network/http_response.h"
#include "engine/network/http_transport.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"
#include "engine/scene/glview.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"
#include "engine/testing/network_pace.h"
#include "engine/ui/widget.h"
#include "host/host_output.h"
#include "host/host_platform.h"
#include "host/play_runner.h"
#include "host/play_script.h"
#include "host/printing_transport.h"
#include "server/local_game_server.h"
#include "ui/game/game_app.h"
#include "ui/game/game_logic.h"
#include "ui/scenes/login_scene.h"
#include "ui/scenes/main_scene.h"

using namespace engine;

namespace {

volatile std::sig_atomic_t g_stop = 0;
volatile std::sig_atomic_t g_background = 0;
volatile std::sig_atomic_t g_foreground = 0;

constexpr double kLobbyTimeout = 60.0;  // seconds of real time to reach the lobby
constexpr double kLobbySettle = 1.0;    // seconds the run goes on in the lobby

void onSignal(int signal) {
    if (signal == SIGUSR1) {
        g_background = 1;
    } else if (signal == SIGUSR2) {
        g_foreground = 1;
    } else {
        g_stop = 1;
    }
}

struct Settings {
    std::string server;  // empty: the local game server in this process
    std::string resources;
    std::string writable;
    int screenWidth = 0;  // 0: the view's own frame size
    int screenHeight = 0;
    std::optional<long> frames;
    std::optional<double> seconds;
    // What the app's Java part reports of itself (settings file keys "version_code", "version_name").
    std::string versionCode = "1";
    std::string versionName = "1.0.0";
    std::vector<std::string> scripts;  // play scripts, in turn
    std::string transcript;            // the JSON lines of the steps
    // What the local game server's spins draw from (key "seed").
    uint64_t seed = 0;
};

bool isDirectory(const std::string& path) {
    return !path.empty() && FileUtils::getInstance()->isDirectoryExist(path);
}

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return std::string();
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool parseScreen(const std::string& text, Settings& settings) {
    int width = 0;
    int height = 0;
    char extra = 0;
    if (std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &extra) != 2 || width <= 0 || height <= 0) {
        return false;
    }
    settings.screenWidth = width;
    settings.screenHeight = height;
    return true;
}

bool parseServer(const std::string& text, Settings& settings) {
    if (text.rfind("http://", 0) != 0 && text.rfind("https://", 0) != 0) {
        return false;
    }
    settings.server = text.back() == '/' ? text : text + "/";
    return true;
}

bool applySetting(const std::string& key, const std::string& value, Settings& settings) {
    if (key == "resources") {
        settings.resources = value;
    } else if (key == "writable") {
        settings.writable = value;
    } else if (key == "screen") {
        return parseScreen(value, settings);
    } else if (key == "server") {
        return parseServer(value, settings);
    } else if (key == "version_code") {
        settings.versionCode = value;
    } else if (key == "version_name") {
        settings.versionName = value;
    } else if (key == "seed") {
        char* end = nullptr;
        settings.seed = std::strtoull(value.c_str(), &end, 10);
        return !value.empty() && *end == '\0';
    } else {
        return false;
    }
    return true;
}

void readSettingsFile(const std::string& path, Settings& settings) {
    std::ifstream in(path);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = trim(line.substr(0, line.find('#')));
        if (line.empty()) {
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string::npos ||
            !applySetting(trim(line.substr(0, equals)), trim(line.substr(equals + 1)), settings)) {
            std::fprintf(stderr, "casino_host: %s:%d: ignored \"%s\"\n", path.c_str(), number, line.c_str());
        }
    }
}

std::string defaultSettingsFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string folder;
    if (config != nullptr && *config != '\0') {
        folder = config;
    } else if (home != nullptr && *home != '\0') {
        folder = std::string(home) + "/.config";
    } else {
        return std::string();
    }
    return folder + "/casino/host.ini";
}

void usage() {
    std::fprintf(stderr,
                 "usage: casino_host [--server URL] [--frames N] [--seconds S] [--settings FILE]\n"
                 "                   [--resources DIR] [--writable DIR] [--screen WxH] [--seed N]\n"
                 "                   [--script FILE]... [--transcript FILE]\n");
}

// Defaults, then the settings file, then the command line; false on a bad command line.
bool readSettings(int argc, char** argv, Settings& settings) {
    settings.resources =
        isDirectory(CASINO_HOST_BUILD_RESOURCES) ? CASINO_HOST_BUILD_RESOURCES : CASINO_HOST_SOURCE_RESOURCES;
    settings.writable = CASINO_HOST_WRITABLE;

    std::string settingsFile;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--settings") {
            settingsFile = argv[i + 1];
        }
    }
    if (!settingsFile.empty()) {
        if (!std::ifstream(settingsFile)) {
            std::fprintf(stderr, "casino_host: cannot read the settings file %s\n", settingsFile.c_str());
            return false;
        }
        readSettingsFile(settingsFile, settings);
    } else {
        const std::string fallback = defaultSettingsFile();
        if (!fallback.empty() && std::ifstream(fallback)) {
            readSettingsFile(fallback, settings);
        }
    }

    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            usage();
            return false;
        }
        const std::string value = argv[++i];
        char* end = nullptr;
        if (option == "--frames") {
            const long frames = std::strtol(value.c_str(), &end, 10);
            if (*end != '\0' || frames < 0) {
                usage();
                return false;
            }
            settings.frames = frames;
        } else if (option == "--seconds") {
            const double seconds = std::strtod(value.c_str(), &end);
            if (*end != '\0' || seconds < 0.0) {
                usage();
                return false;
            }
            settings.seconds = seconds;
        } else if (option == "--settings") {
            continue;
        } else if (option == "--script") {
            settings.scripts.push_back(value);
        } else if (option == "--transcript") {
            settings.transcript = value;
        } else if (option == "--resources" || option == "--writable" || option == "--screen" ||
                   option == "--server" || option == "--seed") {
            if (!applySetting(option.substr(2), value, settings)) {
                usage();
                return false;
            }
        } else {
            usage();
            return false;
        }
    }
    if (!settings.scripts.empty() && (settings.frames || settings.seconds)) {
        std::fprintf(stderr, "casino_host: --script takes neither --frames nor --seconds\n");
        return false;
    }
    return true;
}

void handleLifecycleSignals(Application& app) {
    if (g_background) {
        g_background = 0;
        app.enterBackground();
    }
    if (g_foreground) {
        g_foreground = 0;
        app.enterForeground();
    }
}

bool isMainSceneRunning() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        return false;
    }
    for (Node* child : scene->getChildren()) {
        if (dynamic_cast<MainScene*>(child) != nullptr) {
            return true;
        }
    }
    return false;
}

// Watches the game from frame to frame and plays the one part a player must: the login button.
class Watcher {
public:
    // Without `playsLogin` the login buttons are left to a play script.
    Watcher(std::chrono::steady_clock::time_point start, bool playsLogin)
        : _start(start), _playsLogin(playsLogin) {}

    void afterFrame() {
        const double now = elapsed();
        const int state = GameLogic::getInstance()->GetState();
        if (state != _state) {
            _state = state;
            say("state    %d %s (%.2f s)", state, stateName(state), now);
            if (state == GAME_STATE_LOBBY && !_lobbyTime) {
                _lobbyTime = now;
                _lobbyGameTime = Director::getInstance()->getTotalTime();
            }
        }
        LoginScene* login = LoginScene::find();
        if (login != _login) {
            _login = login;
            _step = -1;
            _tapped = false;
        }
        if (login != nullptr && login->getStep() != _step) {
            _step = login->getStep();
            say("login    step %d %s (%.2f s)", _step, stepName(_step), now);
        }
        if (_playsLogin && login != nullptr && login->isLoginButtonsShown() && !_tapped) {
            if (ui::Widget* guest = login->widget("btn_guest")) {
                _tapped = true;
                say("player   taps the guest button (%.2f s)", now);
                tap(guest);
            }
        }
    }

    double elapsed() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
    }
    int state() const { return _state; }
    std::optional<double> lobbyTime() const { return _lobbyTime; }
    double lobbyGameTime() const { return _lobbyGameTime; }

private:
    static void tap(const Node* node) {
        GLView* view = Director::getInstance()->getOpenGLView();
        if (view == nullptr) {
            return;
        }
        const Rect box = node->getWorldBoundingBox();
        const Vec2 screen = view->worldToScreen(Vec2(box.getMidX(), box.getMidY()));
        view->handleTouchBegin(0, screen.x, screen.y);
        view->handleTouchEnd(0, screen.x, screen.y);
    }

    std::chrono::steady_clock::time_point _start;
    bool _playsLogin;
    int _state = -1;
    int _step = -1;
    LoginScene* _login = nullptr;
    bool _tapped = false;
    std::optional<double> _lobbyTime;
    double _lobbyGameTime = 0.0;
};

}  // namespace

// The app's Java part: our stand-in classes on a JVM in this process, answering as a phone without
// Facebook, billing or notifications would. Before the game first asks for the platform bridge.
// False when the platform answers without the Java side.
bool startJavaSide(const Settings& settings) {
#ifdef CASINO_HOST_JVM
    if (!startJavaBridge(JavaStandIns::classPath())) {
        say("bridge   no Java VM: the platform answers as one without its services");
        return false;
    }
    JavaStandIns::setResult("getVersionCode", settings.versionCode);
    JavaStandIns::setResult("getVersionName", settings.versionName);
    // A Facebook login ends (refused) instead of being polled for ever.
    JavaStandIns::setResult("getLoginFinish", std::string("true"));
    JavaStandIns::callBackOn("facebookLoin", "FacebookLoginFail", true);
    say("bridge   Java stand-ins on an in-process VM, version %s (%s)", settings.versionName.c_str(),
        settings.versionCode.c_str());
    return true;
#else
    (void)settings;
    say("bridge   built without the Java VM: the platform answers as one without its services");
    return false;
#endif
}

// Every script, read before anything runs; false (said on standard error) at the first malformed
// step.
bool loadScripts(const Settings& settings, std::vector<PlayScript>& scripts) {
    for (const std::string& file : settings.scripts) {
        PlayScript script;
        std::string error;
        if (!loadPlayScript(file, script, error)) {
            std::fprintf(stderr, "casino_host: %s\n", error.c_str());
            return false;
        }
        for (const PlayStep& step : script.steps) {
            if (step.kind == StepKind::Server && !settings.server.empty()) {
                std::fprintf(stderr, "casino_host: %s:%d: server keys need the local game server\n",
                             step.file.c_str(), step.line);
                return false;
            }
        }
        scripts.push_back(std::move(script));
    }
    return true;
}

// The store's report of a completed purchase, as the payment activity makes it: new, or an
// unconsumed one handed over again.
void reportPurchase(const std::string& productId, const std::string& purchaseJson,
                    const std::string& signature, bool javaSide, bool again) {
#ifdef CASINO_HOST_JVM
    if (javaSide) {
        JavaStandIns::fire(again ? "RequestPurchaseResend" : "RequestPurchase", false,
                           {purchaseJson, signature, std::string("USD"), std::string(), productId});
        return;
    }
#else
    (void)javaSide;
#endif
    GooglePurchaseRequestData purchase;
    purchase.payment = 1;
    purchase.productID = productId;
    purchase.currency = "USD";
    purchase.purchaseJson = purchaseJson;
    purchase.signature = signature;
    if (again) {
        PlatformCallbacks::getInstance()->requestPurchaseResend(purchase);
    } else {
        PlatformCallbacks::getInstance()->requestPurchase(purchase);
    }
}

// Plays hold the phone's system dialogs up until a step answers them; the Java side, when it
// runs, still hears every platform call.
void installHostPlatform(HostPlatform& platform, bool javaSide) {
#ifdef CASINO_HOST_JVM
    if (javaSide) {
        platform.setInner([] { return AndroidImpl::getInstance(); }, [] { AndroidImpl::DestoryInstance(); });
    }
#else
    (void)javaSide;
#endif
    platform.install();
}

int main(int argc, char** argv) {
    Settings settings;
    if (!readSettings(argc, argv, settings)) {
        return 2;
    }
    std::vector<PlayScript> scripts;
    if (!loadScripts(settings, scripts)) {
        return 2;
    }
    PlayTranscript transcript;
    if (!settings.transcript.empty() && !transcript.openJson(settings.transcript)) {
        std::fprintf(stderr, "casino_host: cannot write the transcript %s\n", settings.transcript.c_str());
        return 2;
    }
    FileUtils* files = FileUtils::getInstance();
    if (!isDirectory(settings.resources)) {
        std::fprintf(stderr, "casino_host: the resource root %s does not exist\n",
                     settings.resources.c_str());
    }
    files->setDefaultResourceRootPath(settings.resources);
    if (files->createDirectory(settings.writable)) {
        files->setWritablePath(settings.writable);
    } else {
        std::fprintf(stderr, "casino_host: cannot create %s; using the default writable folder\n",
                     settings.writable.c_str());
    }

    // The game server: ours in this process unless another was named.
    std::unique_ptr<localserver::LocalGameServer> server;
    std::string root = settings.server;
    if (root.empty()) {
        localserver::LocalGameServer::Options options;
        options.contentRoot = settings.resources;
        options.seed = settings.seed;
#ifdef CASINO_DEVELOPER_TOOLS
        // The slot debugger's reel assignment, which only a developer build sends.
        options.developerTools = true;
#endif
        const std::string state = files->getWritablePath() + "LocalServer/";
        files->createDirectory(state);
        options.stateFile = state + "accounts.json";
        // The store's own file, beside the server's: the purchases paid and not yet consumed.
        const std::string store = files->getWritablePath() + "StoreStandIn/";
        files->createDirectory(store);
        options.storeFile = store + "unconsumed.json";
        server = std::make_unique<localserver::LocalGameServer>(options);
        if (!server->start()) {
            std::fprintf(stderr, "casino_host: the local game server cannot listen on 127.0.0.1\n");
            return 1;
        }
        root = server->rootUrl();
        say("server   local game server at %s", root.c_str());
    } else {
        say("server   %s", root.c_str());
    }
    if (!MessageCenter::setApiBaseUrl(root + "api/v1/")) {
        std::fprintf(stderr, "casino_host: %s is no server URL\n", root.c_str());
        return 2;
    }
    DownloadSettings::set(DownloadSettings{root + "lmr/Resources", root + "lmr/i18n"});
    network::HttpClient* http = network::HttpClient::getInstance();
    auto transport = std::make_shared<PrintingTransport>(std::make_shared<network::CurlTransport>(), root);
    http->setTransport(transport);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGUSR1, onSignal);
    std::signal(SIGUSR2, onSignal);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    Watcher watcher(start, scripts.empty());
    logTagged(LogLevel::Debug, "main", "casino_host main");
    const bool javaSide = startJavaSide(settings);
    HostPlatform platform;
    if (!scripts.empty()) {
        installHostPlatform(platform, javaSide);
    }
    if (server != nullptr) {
        // Our server's store stand-in completes the purchases the plays start, and the payment
        // activity reports them (through the Java side when it runs) on a later frame. It keeps
        // each one until the game consumes it, and hands it over again whenever the game registers
        // that product, as a phone's store does at the app's next start.
        HostPlatform::Store store;
        store.buy = [&server, javaSide](const std::string& productId, const std::string& billingAuth) {
            const auto purchase = server->completeStorePurchase(billingAuth);
            if (!purchase || purchase->productId != productId) {
                return;
            }
            Director::getInstance()->getScheduler()->performFunctionInMainThread(
                [purchase = *purchase, javaSide] {
                    reportPurchase(purchase.productId, purchase.originalJson, purchase.signature, javaSide,
                                   false);
                });
        };
        store.consume = [&server](const std::string& productId) { server->consumeStorePurchase(productId); };
        store.registered = [&server, javaSide](const std::vector<std::string>& productIds) {
            for (const auto& purchase : server->unconsumedStorePurchases()) {
                if (std::find(productIds.begin(), productIds.end(), purchase.productId) == productIds.end()) {
                    continue;
                }
                Director::getInstance()->getScheduler()->performFunctionInMainThread([purchase, javaSide] {
                    reportPurchase(purchase.productId, purchase.originalJson, purchase.signature, javaSide,
                                   true);
                });
            }
        };
        platform.setStore(std::move(store));
    }
    registerGameUnits();
    auto app = std::make_unique<GameApp>();
    app->launch();
    Director* director = Director::getInstance();
    if (settings.screenWidth > 0 && director->getOpenGLView() != nullptr) {
        // The surface the phone would report; the view keeps its resolution policy.
        director->getOpenGLView()->setFrameSize(static_cast<float>(settings.screenWidth),
                                                static_cast<float>(settings.screenHeight));
    }

    const auto interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(director->getAnimationInterval()));
    const bool untilLobby = scripts.empty() && !settings.frames && !settings.seconds;
    long frames = 0;
    bool played = true;
    if (!scripts.empty()) {
        PlayContext context;
        context.stepFrame = [&] {
            handleLifecycleSignals(*app);
            director->mainLoop();
            watcher.afterFrame();
            ++frames;
        };
        context.stopped = [] { return g_stop != 0; };
        context.app = app.get();
        context.server = server.get();
        context.platform = &platform;
        context.transport = transport.get();
        context.shotFolder = files->getWritablePath() + "shots/";
        PlayRunner runner(context, transcript);
        for (std::size_t i = 0; i < scripts.size() && played; ++i) {
            const auto scriptStart = Clock::now();
            const long before = runner.stepsRun();
            played = runner.run(scripts[i]);
            say("summary  %s: %ld steps played in %.3f s%s", scripts[i].file.c_str(),
                runner.stepsRun() - before, std::chrono::duration<double>(Clock::now() - scriptStart).count(),
                played ? "" : ", the last failed");
        }
    } else if (settings.frames) {
        for (; frames < *settings.frames && !g_stop && !director->hasEnded(); ++frames) {
            handleLifecycleSignals(*app);
            // Game time runs ahead of real time, but not past the network: its replies need some.
            engine::testing::keepPaceWithNetwork();
            director->mainLoop();
            watcher.afterFrame();
        }
    } else {
        const double limit = settings.seconds ? *settings.seconds : kLobbyTimeout;
        auto last = start;
        auto next = start + interval;
        while (!g_stop && !director->hasEnded() && watcher.elapsed() < limit) {
            if (untilLobby && watcher.lobbyTime() &&
                watcher.elapsed() > *watcher.lobbyTime() + kLobbySettle) {
                break;
            }
            std::this_thread::sleep_until(next);
            handleLifecycleSignals(*app);
            const auto now = Clock::now();
            director->mainLoop(std::chrono::duration<float>(now - last).count());
            watcher.afterFrame();
            last = now;
            next += interval;
            if (next < now) {
                // Fell behind by more than a frame: start counting from now rather than racing.
                next = now + interval;
            }
            ++frames;
        }
    }

    const int state = GameLogic::getInstance()->GetState();
    const bool inMainScene = isMainSceneRunning();
    const Size visible = director->getVisibleSize();
    say("summary  state %d %s%s after %.2f s and %ld frames", state, stateName(state),
        inMainScene ? " in the main scene" : "", watcher.elapsed(), frames);
    if (watcher.lobbyTime()) {
        say("summary  time to the lobby %.2f s (%.2f s of game time)", *watcher.lobbyTime(),
            watcher.lobbyGameTime());
    } else {
        say("summary  the lobby was not reached");
    }
    say("summary  %ld requests sent, %ld replies received; visible design area %.0f x %.0f",
        transport->sent.load(), transport->replied.load(), visible.width, visible.height);

    // The engine ends first, then the application goes and with it every service; the HTTP
    // client's workers stop before the server does.
    director->end();
    director->mainLoop();
    app.reset();
    network::HttpClient::destroyInstance();
    if (server) {
        server->stop();
    }
    if (!scripts.empty()) {
        return played ? 0 : 1;
    }
    return untilLobby && !watcher.lobbyTime() ? 1 : 0;
}
