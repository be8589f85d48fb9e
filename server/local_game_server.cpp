/*
 * Answers the game's HTTP calls on the loopback address and serves its resource packages with
 * their manifests. start() scans the content, loads the slot tables, binds a port and listens on a
 * thread of its own; the routes then pass each call to answer() or serveDownload(). Both hold the
 * one lock over accounts, packages, logs and test settings, and what they call relies on it and
 * must not lock again. The public setters and getters take the lock themselves and return copies.
 * Accounts are read from the state file at construction, and the calls that change lasting data
 * write it anew.
 */
#include "server/local_game_server.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "casino/new_guest_settings.h"
#include "server/demo_players.h"
#include "server/server_json.h"
#include "server/slot_service.h"
#include "server/store_standin.h"

namespace fs = std::filesystem;

namespace localserver {

namespace {

using Form = std::map<std::string, std::string>;

// Loopback only: other devices can't reach the server, and the addresses in the manifests work on
// this machine alone.
constexpr const char* kHost = "127.0.0.1";
constexpr int kOk = 1;
// Sent for nearly every call while setServerClosed() is in force.
constexpr int kServerClosed = 1100;
constexpr int kUnknownAuth = 1401;
// The general refusal, for malformed input and for paths that no branch knows.
constexpr int kRefused = 1402;
// The string ids of the kinds of win that the big-win notices name.
constexpr int kJackpotKindString = 2501;
constexpr int kBigWinKindString = 2502;
constexpr std::size_t kWinNoticesKept = 10;
// The name under which a package's manifest is requested. serveDownload() builds it from the scan
// and never reads it from disk.
constexpr const char* kResourcesManifest = "ResourceVer.manifest";
constexpr const char* kLanguageManifest = "i18nVer.manifest";
// The folders of the game's resources; "i18n" holds one language pack per folder.
const std::set<std::string> kContentFolders = {"BMFonts", "FX", "GUI", "Sound", "Table", "i18n"};

// The value of a hex digit in either case, or -1, which formDecode() tests before it combines two
// of them.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Undoes form encoding: "a%2Bb+c" becomes "a+b c". A percent sign without two hex digits after it
// stays as it is, so "100%" passes unchanged.
std::string formDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            // A plus sign is a space in form data; a real plus arrives as %2B and is decoded in
            // the next branch, so it isn't turned into a space.
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
                   hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            // Skips the two digits just used; the loop's own step skips the percent sign.
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Splits first and decodes afterwards, so an encoded "&" or "=" inside a value does not split it.
// The body "a=1&b" gives a = "1" and b = "".
Form parseForm(const std::string& body) {
    Form form;
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos) {
            end = body.size();
        }
        const std::string pair = body.substr(start, end - start);
        if (!pair.empty()) {
            const std::size_t equals = pair.find('=');
            const std::string name = formDecode(pair.substr(0, equals));
            const std::string value = equals == std::string::npos ? "" : formDecode(pair.substr(equals + 1));
            // emplace() keeps the first value when a name is repeated.
            form.emplace(name, value);
        }
        start = end + 1;
    }
    return form;
}

// Binary mode keeps the bytes as they are on disk, which the MD5 and size in the manifests depend
// on. A file that can't be opened reads as empty text.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A relative path without "..", absolute or empty parts: one that stays below its folder.
bool isPlainRelativePath(const std::string& path) {
    // A backslash is refused outright, since some systems take it as a separator and the loop
    // below splits at "/" alone.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) {
        return false;
    }
    std::size_t start = 0;
    // Running up to and including the end makes the loop see the empty part after a closing slash,
    // so "Sound/" is refused as well.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace

// The digest in lower-case hex, 32 characters. The case matters because "login/newguest" compares
// it as text with the hash that the client sends.
std::string md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // The high half of the byte comes first, then the low half: 0x3F becomes "3f".
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0xF];
    }
    return text;
}

LocalGameServer::LocalGameServer() : LocalGameServer(Options()) {}

// The slot service takes its seed and jackpot odds from _options, not from the parameter, which
// has been moved away. Members are built in the order of the class, so _options has to stay
// declared before _slots.
LocalGameServer::LocalGameServer(Options options)
    : _options(std::move(options)),
      _slots(std::make_unique<SlotService>(_options.seed, _options.jackpotOneIn)),
      _store(std::make_unique<StoreStandIn>()) {
    // An empty key in the options selects the built-in one for the new-guest hash.
    if (_options.newGuestKey.empty()) {
        _options.newGuestKey = casino::build_settings::kNewGuestHashKey;
    }
    _store->keepPurchasesIn(_options.storeFile);
    // Called from a spin, under the lock.
    _slots->onBigWin = [this](const Account& account, const SpinEvaluation& spin) {
        // Calls the form that does not lock: addWinNotice() would wait for the mutex this thread
        // already holds.
        recordWinNotice(spin.machineId, spin.win, spin.jackpot, account.id, account.name);
    };
    // No lock is needed, as no other thread knows the object yet. The saved port read here is the
    // one start(0) tries first.
    loadState();
}

// The listening thread must have ended before the members it uses are destroyed.
LocalGameServer::~LocalGameServer() { stop(); }

// UTC time moved by the test offset. "sync/time" and the win notices both use it, so their dates
// agree when the clock is shifted.
std::tm LocalGameServer::serverNow() const {
    const std::time_t now =
        std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()) + static_cast<std::time_t>(_clockOffset);
    std::tm time{};
    gmtime_r(&now, &time);
    return time;
}

// Expects the lock to be held. Notices stay in rising order of time, one second apart at least,
// and the oldest go once there are more than ten.
void LocalGameServer::recordWinNotice(int machineId, uint64_t win, bool jackpot, int playerId,
                                      const std::string& name) {
    std::tm date = serverNow();
    // Two wins in one second would share the time the game keys them by: keep them apart.
    if (!_winNotices.empty()) {
        std::tm last = _winNotices.back().date;
        // Compares whole seconds, and also catches a clock set back by setClockOffset(). If the
        // last notice is at 12:00:05, a second win at 12:00:05 is dated 12:00:06 and a third
        // 12:00:07.
        if (timegm(&date) <= timegm(&last)) {
            const std::time_t next = timegm(&last) + 1;
            gmtime_r(&next, &date);
        }
    }
    _winNotices.push_back(WinNotice{machineId, win, jackpot, playerId, name, date});
    while (_winNotices.size() > kWinNoticesKept) {
        _winNotices.pop_front();
    }
}

void LocalGameServer::addWinNotice(int machineId, uint64_t win, bool jackpot, int playerId, const std::string& name) {
    std::lock_guard<std::mutex> lock(_mutex);
    recordWinNotice(machineId, win, jackpot, playerId, name);
}

void LocalGameServer::setClockOffset(int64_t seconds) {
    std::lock_guard<std::mutex> lock(_mutex);
    _clockOffset = seconds;
}

// Starts or restarts the server; with port 0 it prefers the last port used. True means that it is
// listening. The steps are ordered so that packages, tables and routes are ready before the first
// request can arrive.
bool LocalGameServer::start(int port) {
    // An earlier run must be joined first: assigning to _thread while it is still joinable would
    // end the program.
    stop();
    // Outside the block below, since it takes the lock itself once the files are read.
    scanPackages();
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _slots->loadTables(_options.contentRoot);
    }
    struct sigaction previous {};
    // Read before the Server is built, because building it changes the handler.
    sigaction(SIGPIPE, nullptr, &previous);
    _server = std::make_unique<httplib::Server>();
    // The library ignores SIGPIPE for its writes to closed sockets; a handler that was there before
    // (a Java VM's, which checks its own) is put back.
    if ((previous.sa_flags & SA_SIGINFO) != 0 || previous.sa_handler != SIG_DFL) {
        sigaction(SIGPIPE, &previous, nullptr);
    }
    // One answer per connection: stopping never waits on an idle client.
    _server->set_keep_alive_max_count(1);
    setUpRoutes();
    // An explicit port is tried alone, and start() fails if it is taken. With port 0 the saved
    // port is tried and then any free one, so a port that is in use costs a new address but not
    // the start.
    const int wanted = port != 0 ? port : _port.load();
    int bound = -1;
    if (wanted != 0 && _server->bind_to_port(kHost, wanted)) {
        bound = wanted;
    } else if (port == 0) {
        bound = _server->bind_to_any_port(kHost);
    }
    if (bound <= 0) {
        _server.reset();
        return false;
    }
    // The file is written only when the port is new. The lock lasts to the end of this block, as
    // saveState() also reads the accounts.
    if (bound != _port.load()) {
        _port = bound;
        // The packages' manifests name the port: the next run comes back to it when it can.
        std::lock_guard<std::mutex> lock(_mutex);
        saveState();
    }
    // The thread gets the plain pointer, so it never reads _server while this object changes it;
    // stop() joins the thread before it destroys the server.
    httplib::Server* server = _server.get();
    _thread = std::thread([server] { server->listen_after_bind(); });
    // Binding is done but listening starts on the other thread, so this waits until requests are
    // taken, for about a second at most (500 times 2 ms).
    for (int i = 0; i < 500 && !server->is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return server->is_running();
}

// The order matters: stop() makes listen_after_bind() return, join() waits for that, and only then
// is the server destroyed. Calling it twice or before start() does nothing.
void LocalGameServer::stop() {
    if (_server) {
        _server->stop();
    }
    if (_thread.joinable()) {
        _thread.join();
    }
    _server.reset();
}

bool LocalGameServer::isRunning() const { return _server && _server->is_running(); }

// The port is atomic, so this needs no lock.
int LocalGameServer::port() const { return _port; }

// Takes no lock either, so answers that already hold it can build addresses.
std::string LocalGameServer::rootUrl() const {
    return "http://" + std::string(kHost) + ":" + std::to_string(port()) + "/";
}

std::string LocalGameServer::apiBaseUrl() const { return rootUrl() + "api/v1/"; }

// Has no closing slash, unlike apiBaseUrl(): serveDownload() and manifestOf() add one themselves.
std::string LocalGameServer::resourcesBaseUrl() const { return rootUrl() + "lmr/Resources"; }

std::string LocalGameServer::languageBaseUrl() const { return rootUrl() + "lmr/i18n"; }

// Seen by the next "sync/version"; a client that has already asked is not told.
void LocalGameServer::setRequiredVersionCode(int code) {
    std::lock_guard<std::mutex> lock(_mutex);
    _options.requiredVersionCode = code;
}

void LocalGameServer::setMachinePackageFailing(int machineId, bool failing) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Removing the id first keeps it in the list at most once, so a single call with false ends
    // the failure however often it was set.
    _failingPackages.erase(std::remove(_failingPackages.begin(), _failingPackages.end(), machineId),
                           _failingPackages.end());
    if (failing) {
        _failingPackages.push_back(machineId);
    }
}

// Applies to the calls answered after it. "error/report" still works, downloads go on, and
// `infoStringId` is sent as "info_id".
void LocalGameServer::setServerClosed(bool closed, int infoStringId) {
    std::lock_guard<std::mutex> lock(_mutex);
    _closed = closed;
    _closedInfoId = infoStringId;
}

// A copy, so the caller can walk through it while requests add to the log.
std::vector<Exchange> LocalGameServer::exchanges() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _exchanges;
}

std::vector<std::string> LocalGameServer::calledPaths() const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<std::string> paths;
    for (const Exchange& exchange : _exchanges) {
        paths.push_back(exchange.path);
    }
    return paths;
}

std::vector<Account> LocalGameServer::accounts() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _accounts;
}

// Returns a snapshot, so changes to it don't reach the server. An empty token must match nobody:
// an account without a Facebook login holds an empty facebookAuth.
std::optional<Account> LocalGameServer::accountByAuth(const std::string& auth) const {
    std::lock_guard<std::mutex> lock(_mutex);
    for (const Account& account : _accounts) {
        if (!auth.empty() && (account.guestAuth == auth || account.facebookAuth == auth)) {
            return account;
        }
    }
    return std::nullopt;
}

// `path` is the whole request path with its leading slash, such as "/api/v1/sync/time". An empty
// body takes the replacement away, so an empty reply can't be set this way.
void LocalGameServer::replaceContent(const std::string& path, const std::string& body) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (body.empty()) {
        _replaced.erase(path);
    } else {
        _replaced[path] = body;
    }
}

std::optional<std::string> LocalGameServer::replacedContent(const std::string& path) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _replaced.find(path);
    return it == _replaced.end() ? std::nullopt : std::optional<std::string>(it->second);
}

std::vector<std::string> LocalGameServer::downloads() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _downloads;
}

// The handlers run on the library's threads and don't hold the lock themselves; it is taken inside
// the methods they call.
void LocalGameServer::setUpRoutes() {
    _server->Post(R"(/api/v1/(.+))", [this](const httplib::Request& request, httplib::Response& response) {
        // A replaced reply goes out before answer() is reached: no account changes, no exchange is
        // logged and no test failure is used up.
        if (std::optional<std::string> replaced = replacedContent(request.path)) {
            response.set_content(std::move(*replaced), "application/json");
            return;
        }
        int status = 200;
        double late = 0.0;
        // matches[1] is the path behind "/api/v1/", the form in which answerUnlocked() compares
        // it.
        std::string body = answer(request.matches[1], parseForm(request.body), status, late);
        // Slow on purpose but merely slow: whoever waits for replies on their way waits for this one.
        for (auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(late);
             std::chrono::steady_clock::now() < until && isRunning();) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        response.status = status;
        response.set_content(std::move(body), "application/json");
    });
    _server->Get(R"(/lmr/(.+))", [this](const httplib::Request& request, httplib::Response& response) {
        if (std::optional<std::string> replaced = replacedContent(request.path)) {
            response.set_content(std::move(*replaced), "application/octet-stream");
            return;
        }
        std::string type = "application/octet-stream";
        int status = 200;
        // The type starts as plain bytes and the status as 200; serveDownload() changes them for
        // manifests and failures.
        std::string body = serveDownload(request.matches[1], type, status);
        response.status = status;
        response.set_content(std::move(body), type);
    });
    _server->Get(R"(/avatars/([^/]+))", [this](const httplib::Request& request, httplib::Response& response) {
        std::string type = "application/octet-stream";
        int status = 200;
        std::string body = serveAvatar(request.matches[1], type, status);
        {
            // The avatar is logged after it is served, under a short lock of its own; downloads()
            // shows it with the "avatars/" prefix.
            std::lock_guard<std::mutex> lock(_mutex);
            _downloads.push_back("avatars/" + std::string(request.matches[1]));
        }
        response.status = status;
        response.set_content(std::move(body), type);
    });
}

// Wraps the real answer in the faults a test can order, and logs each call that gets here. Three
// kinds differ in what happens to the account: a failing call and a forced code leave it
// untouched, while a lost reply comes after the work is done.
std::string LocalGameServer::answer(const std::string& path, const Form& form, int& status, double& late) {
    std::lock_guard<std::mutex> lock(_mutex);
    late = takeSlowCall(path);
    // Fails before anything is carried out, and the log shows the call with an empty reply.
    if (takeFailingCall(path)) {
        status = 500;
        _exchanges.push_back(Exchange{path, form, std::string()});
        return std::string();
    }
    const std::optional<int> forced = takeForcedCode(path);
    // A forced code replaces the call altogether: answerUnlocked() isn't run, so neither accounts
    // nor games change.
    std::string reply = forced ? Reply(*forced).str() : answerUnlocked(path, form);
    // The full reply is logged even if it is lost below, so a test can compare what the server did
    // with what the client saw.
    _exchanges.push_back(Exchange{path, form, reply});
    // The call has taken effect but the client gets a bare 500, as when a connection breaks on the
    // way back. Each loss uses up one entry, so a path listed twice is lost twice.
    auto lost = std::find(_losingPaths.begin(), _losingPaths.end(), path);
    if (lost != _losingPaths.end()) {
        _losingPaths.erase(lost);
        status = 500;
        return std::string();
    }
    return reply;
}

// Picks the answer by path; the caller holds the lock. The order counts: error reports pass even
// when closed, then come the calls that work without a login, then the token check, and after it
// the calls that need an account.
std::string LocalGameServer::answerUnlocked(const std::string& path, const Form& form) {
    if (path == "error/report") {
        return Reply(kOk).str();
    }
    if (_closed) {
        return Reply(kServerClosed).add("info_id", _closedInfoId).str();
    }
    if (path == "sync/version") {
        return Reply(kOk)
            .add("VersionCode", _options.requiredVersionCode)
            .add("LatestVersionCode", _options.latestVersionCode)
            .add("BlockVersionCode", _options.blockVersionCode)
            .add("ResourceVersionCode", _resources.version)
            .str();
    }
    if (path == "sync/time") {
        Reply reply(kOk);
        dateMembers(reply.writer(), serverNow());
        return reply.str();
    }
    if (path == "login/newguest") {
        const std::string rand = formText(form, "rand");
        const std::string time = formText(form, "time");
        // The hash proves knowledge of the shared key: it must equal the MD5 of rand, time and key
        // joined in that order. Of `rand` only the length, 32, is checked, and `time` need only be
        // present.
        if (rand.size() != 32 || time.empty() ||
            formText(form, "hash") != md5Hex(rand + time + _options.newGuestKey)) {
            return Reply(kRefused).str();
        }
        // The reference points into _accounts and holds until another account is added.
        Account& account = newAccount();
        account.guestAuth = newToken("g");
        saveState();
        return Reply(kOk).add("auth", account.guestAuth).str();
    }
    if (path == "login/facebook") {
        const std::string token = formText(form, "token");
        if (token.empty()) {
            return Reply(kRefused).str();
        }
        // The same token leads back to the same account, so a second login creates nothing.
        Account* found = nullptr;
        for (Account& account : _accounts) {
            found = account.facebookToken == token ? &account : found;
        }
        // A first login builds on newAccount() and then overwrites its guest name, level and
        // coins. It gets no guestAuth, so it is found by its Facebook token alone.
        if (found == nullptr) {
            found = &newAccount();
            found->facebookToken = token;
            found->facebookAuth = newToken("f");
            found->name = "Demo Player";
            found->level = 12;
            found->coin = 1000000;
            saveState();
        }
        Reply reply(kOk);
        addAccount(reply, *found, found->facebookAuth);
        return reply.str();
    }
    if (path == "login/checkGmail") {
        const std::string mail = formText(form, "googleMail");
        for (const Account& account : _accounts) {
            // An account counts only if it has a guest token to hand back. With that token the
            // client can go on as the guest that was bound to this mail by "login/binding_gmail".
            if (!mail.empty() && account.googleMail == mail && !account.guestAuth.empty()) {
                return Reply(kOk)
                    .add("googleMailStatus", 1)
                    .add("auth", account.guestAuth)
                    .add("googleMail", mail)
                    .str();
            }
        }
        // Without a match the client gets back the token it sent in "check_auth", with status 0.
        return Reply(kOk)
            .add("googleMailStatus", 0)
            .add("auth", formText(form, "check_auth"))
            .add("googleMail", std::string())
            .str();
    }

    // Every other call names its player by a login token.
    Account* account = findByAuth(formText(form, "auth"));
    // From here on `account` is valid. It points into _accounts, so none of the branches below may
    // add an account while using it.
    if (account == nullptr) {
        return Reply(kUnknownAuth).str();
    }
    if (path == "login/guest") {
        Reply reply(kOk);
        addAccount(reply, *account, account->guestAuth);
        return reply.str();
    }
    if (path == "login/binding_gmail") {
        account->googleMail = formText(form, "googleMail");
        saveState();
        return Reply(kOk).str();
    }
    if (path == "login/binding_fb") {
        return answerFacebookBinding(form, *account);
    }
    if (path == "sync/player") {
        // The VIP level may have run out since the last call; it is checked before the reply is
        // built, so the client sees the level that now applies.
        if (_slots->expireVip(*account)) {
            saveState();
        }
        Reply reply(kOk);
        addAccount(reply, *account, std::string());
        return reply.str();
    }
    if (path == "sync/machine") {
        return _slots->syncMachines(*account, formNumbers(form, "sync_slotID"));
    }
    // Flags and counters are both maps from number to number, so one branch writes either under
    // its own member name.
    if (path == "sync/flag" || path == "sync/counter") {
        const bool flags = path == "sync/flag";
        Reply reply(kOk);
        reply.writer().Key(flags ? "game_flag" : "game_counter");
        reply.writer().StartObject();
        for (const auto& [index, value] : flags ? account->flags : account->counters) {
            reply.writer().Key(std::to_string(index).c_str());
            reply.writer().Int(value);
        }
        reply.writer().EndObject();
        return reply.str();
    }
    // Each group returns an empty string for a path that isn't its own, and the next one is asked.
    // A group must therefore never answer a path it knows with an empty reply.
    if (std::string answered = answerLobbyBonus(path, *account); !answered.empty()) {
        return answered;
    }
    if (std::string answered = answerLeadersAndMail(path, form, *account); !answered.empty()) {
        return answered;
    }
    if (std::string answered = answerSocial(path, form, *account); !answered.empty()) {
        return answered;
    }
    if (std::string answered = answerShop(path, form, *account); !answered.empty()) {
        return answered;
    }
    if (path == "sync/timer") {
        Reply reply(kOk);
        Writer& writer = reply.writer();
        writer.Key("game_timer");
        writer.StartObject();
        // Timer 200 is when the lobby bonus was last collected, the time from which
        // answerLobbyBonus() counts. Both timers are kept as Unix seconds and sent as UTC date
        // members.
        writer.Key("200");
        writer.StartObject();
        std::tm collected{};
        const std::time_t collectedAt = static_cast<std::time_t>(account->lobbyBonusTime);
        gmtime_r(&collectedAt, &collected);
        dateMembers(writer, collected);
        writer.EndObject();
        writer.Key("201");
        writer.StartObject();
        std::tm vipChanged{};
        const std::time_t vipChangedAt = static_cast<std::time_t>(account->vipTime);
        gmtime_r(&vipChangedAt, &vipChanged);
        dateMembers(writer, vipChanged);
        writer.EndObject();
        writer.EndObject();
        return reply.str();
    }
    if (path == "slot/select") {
        // A missing or unreadable number becomes 0 through atoi().
        return _slots->select(*account, std::atoi(formText(form, "slotID").c_str()));
    }
    if (path == "slot/pokegame") {
        const std::string reply =
            _slots->pokeGame(*account, formInt(form, "gameid"), formInt(form, "poke_order"));
        // The play calls here change coins or a pending game, so the state is saved before the
        // reply leaves, and a restart doesn't take back a result the player has seen.
        saveState();
        return reply;
    }
    if (path == "slot/assign") {
        return answerAssign(form, *account);
    }
    if (path == "slot/fevergame") {
        const std::string reply = _slots->feverGameSpin(*account, formInt(form, "gameid"));
        saveState();
        return reply;
    }
    if (path == "slot/dragongame") {
        const std::string reply = _slots->dragonGameSpin(*account, formInt(form, "gameid"));
        saveState();
        return reply;
    }
    if (path == "slot/spin") {
        const std::string reply = _slots->spin(*account, std::atoi(formText(form, "bet").c_str()),
                                               std::atoi(formText(form, "lineCount").c_str()));
        saveState();
        return reply;
    }
    if (path == "lobby/win_notice") {
        Reply reply(kOk);
        Writer& w = reply.writer();
        w.Key("notice");
        w.StartObject();
        int n = 0;
        // Runs backwards, so the newest win has key "0".
        for (auto it = _winNotices.rbegin(); it != _winNotices.rend(); ++it) {
            w.Key(std::to_string(n++).c_str());
            w.StartObject();
            intMembers(w, {{"slotMachineID", it->machineId},
                           {"rewardID", it->jackpot ? kJackpotKindString : kBigWinKindString},
                           {"playerID", it->playerId}});
            w.Key("win");
            w.Uint64(it->win);
            w.Key("avatar");
            w.String("");
            w.Key("playerName");
            w.String(it->name.c_str());
            // std::tm counts years from 1900 and months from 0, hence the two additions.
            intMembers(w, {{"year", it->date.tm_year + 1900}, {"mon", it->date.tm_mon + 1},
                           {"day", it->date.tm_mday},         {"hour", it->date.tm_hour},
                           {"min", it->date.tm_min},          {"sec", it->date.tm_sec}});
            w.EndObject();
        }
        w.EndObject();
        return reply.str();
    }
    if (path == "login/tutorial") {
        // Kept among the flags, so it is saved with the account and comes back in "sync/flag".
        account->flags[400] = 1;
        saveState();
        return Reply(kOk).str();
    }
    return Reply(kRefused).str();
}

// Turns a path below "/lmr/" into a package and a path within it, then sends either the package's
// manifest, built on the spot, or one of its files. Paths start with "Resources/" or "i18n/";
// machine packages are reached through the first. The path is logged before it is resolved, so
// failed requests show up in downloads() too.
std::string LocalGameServer::serveDownload(const std::string& path, std::string& contentType, int& status) {
    std::lock_guard<std::mutex> lock(_mutex);
    _downloads.push_back(path);
    const std::string resources = "Resources/";
    const std::string i18n = "i18n/";
    const Package* package = nullptr;
    std::string rest;
    std::string base;
    std::string manifestName;
    if (path.rfind(resources, 0) == 0) {
        package = &_resources;
        rest = path.substr(resources.size());
        base = resourcesBaseUrl();
        manifestName = kResourcesManifest;
        int machine = 0;
        char tail = 0;
        // Accepts exactly four digits and nothing behind the name: "machine0005.manifest" has 20
        // characters and gives 5, while "machine5.manifest" is too short. The %c reads the last
        // letter, which proves that the text before it matched as well.
        if (std::sscanf(rest.c_str(), "machine%4d.manifes%c", &machine, &tail) == 2 && tail == 't' &&
            rest.size() == std::string("machine0000.manifest").size()) {
            // Answers 404 on purpose for the machines named in setMachinePackageFailing().
            if (std::find(_failingPackages.begin(), _failingPackages.end(), machine) != _failingPackages.end()) {
                status = 404;
                return std::string();
            }
            contentType = "application/json";
            auto it = _machines.find(machine);
            // A machine without a folder of its own gets a manifest with no assets, so there is
            // nothing to fetch for it, rather than an error.
            if (it == _machines.end()) {
                Package empty;
                empty.version = _options.resourcesVersion;
                return manifestOf(empty, base, rest);
            }
            // The base gains the machine's folder, "Resources/machine0005", so the later file
            // requests come back with that prefix and reach the branch below.
            return manifestOf(it->second, base + "/" + rest.substr(0, rest.find('.')), rest);
        }
        // "machine" and four digits fill places 0 to 10, so the slash must be at 11 and the inner
        // path starts at 12: "machine0005/Sound/a.mp3" gives machine 5 and "Sound/a.mp3". The
        // count() test keeps the lookup by [] from adding an empty package.
        if (std::sscanf(rest.c_str(), "machine%4d/", &machine) == 1 && rest.size() > 12 && rest[11] == '/' &&
            _machines.count(machine) != 0) {
            package = &_machines[machine];
            // An installed package asks for its update at the address its manifest names.
            base = base + "/" + rest.substr(0, 11);
            manifestName = rest.substr(0, 11) + ".manifest";
            rest = rest.substr(12);
            // The same manifest under its second address fails too, so an update is refused just
            // like a first download.
            if (rest == manifestName && std::find(_failingPackages.begin(), _failingPackages.end(),
                                                  machine) != _failingPackages.end()) {
                status = 404;
                return std::string();
            }
        }
    } else if (path.rfind(i18n, 0) == 0) {
        // The first folder names the language: "i18n/en/a.json" looks for the package "en" and the
        // path "a.json" in it. A path without an inner slash or with an unknown language finds no
        // package and ends in 404.
        const std::string inner = path.substr(i18n.size());
        const std::size_t slash = inner.find('/');
        auto it = slash == std::string::npos ? _languages.end() : _languages.find(inner.substr(0, slash));
        if (it != _languages.end()) {
            package = &it->second;
            rest = inner.substr(slash + 1);
            base = languageBaseUrl() + "/" + it->first;
            manifestName = kLanguageManifest;
        }
    }
    if (package == nullptr) {
        status = 404;
        return std::string();
    }
    // Tested before the file lookup, because a manifest is not among the package's assets.
    if (rest == manifestName) {
        contentType = "application/json";
        return manifestOf(*package, base, manifestName);
    }
    // Only files found by scanPackages() are sent, so a file added after start() stays unknown
    // until the next start.
    if (!isPlainRelativePath(rest) || package->assets.count(rest) == 0) {
        status = 404;
        return std::string();
    }
    // Read from disk at each request, while the MD5 in the manifest dates from the scan: a file
    // edited in between no longer matches its entry until start() runs again.
    return readFile(fs::path(package->folder) / rest);
}

// `base` must come without a closing slash. It becomes "packageUrl", below which the client looks
// for the assets, and with "/" and `name` the address where it asks for this manifest again.
std::string LocalGameServer::manifestOf(const Package& package, const std::string& base,
                                        const std::string& name) const {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("packageUrl");
    writer.String(base.c_str());
    writer.Key("remoteManifestUrl");
    writer.String((base + "/" + name).c_str());
    writer.Key("version");
    writer.String(package.version.c_str());
    writer.Key("assets");
    writer.StartObject();
    for (const auto& [path, asset] : package.assets) {
        writer.Key(path.c_str());
        writer.StartObject();
        writer.Key("md5");
        // `first` is the MD5 and `second` the size in bytes, as scanPackages() stored them.
        writer.String(asset.first.c_str());
        writer.Key("size");
        writer.Uint64(asset.second);
        writer.EndObject();
    }
    writer.EndObject();
    writer.EndObject();
    return buffer.GetString();
}

// Builds the three kinds of package in local variables, without the lock, as reading and hashing
// all the files may take long. They replace the old ones in one step at the end, so no reader sees
// half a scan.
void LocalGameServer::scanPackages() {
    Package resources;
    resources.version = _options.resourcesVersion;
    std::map<std::string, Package> languages;
    std::map<int, Package> machines;
    std::error_code error;
    const fs::path root = _options.contentRoot;
    // Without a content folder the packages stay empty but the resources keep their version, so
    // their manifest can still be served.
    if (!_options.contentRoot.empty() && fs::is_directory(root, error)) {
        resources.folder = root.string();
        // The forms with an error code don't throw; an error while walking ends the scan with what
        // was found so far.
        for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::end(it);
             it.increment(error)) {
            if (!it->is_regular_file(error)) {
                continue;
            }
            // Relative paths with "/" on every platform serve as asset names, because the
            // manifests and the requests use that form.
            const std::string relative = fs::relative(it->path(), root, error).generic_string();
            const std::string name = it->path().filename().string();
            const std::string top = relative.substr(0, relative.find('/'));
            // Only the game's resource folders are content (a build tree holds more); manifests are
            // the server's own. "Machines/0005/" holds machine 5's package.
            const std::string machinesFolder = "Machines/";
            int machineId = 0;
            // The prefix has 9 characters and the number 4, so the slash is at 13 and the inner
            // path starts at 14: "Machines/0005/Table/a.png" becomes asset "Table/a.png" of
            // machine 5. Hidden files are left out.
            if (isPlainRelativePath(relative) && name.front() != '.' &&
                relative.rfind(machinesFolder, 0) == 0 && relative.size() > machinesFolder.size() + 5 &&
                relative[machinesFolder.size() + 4] == '/' &&
                std::sscanf(relative.c_str() + machinesFolder.size(), "%4d", &machineId) == 1) {
                Package& package = machines[machineId];
                package.version = _options.resourcesVersion;
                package.folder = (root / relative.substr(0, machinesFolder.size() + 4)).string();
                const std::string bytes = readFile(it->path());
                package.assets[relative.substr(machinesFolder.size() + 5)] = {md5Hex(bytes), bytes.size()};
                continue;
            }
            if (!isPlainRelativePath(relative) || kContentFolders.count(top) == 0 || name.front() == '.' ||
                it->path().extension() == ".manifest") {
                continue;
            }
            const std::string bytes = readFile(it->path());
            const std::string i18n = "i18n/";
            if (relative.rfind(i18n, 0) == 0) {
                const std::string inner = relative.substr(i18n.size());
                const std::size_t slash = inner.find('/');
                // A file directly in "i18n" belongs to no language, so it is skipped.
                if (slash == std::string::npos) {
                    continue;
                }
                // The entry is created at the language's first file. Its folder ends with the
                // language name and its keys start behind it, so folder and key joined give the
                // file again, as serveDownload() needs.
                Package& language = languages[inner.substr(0, slash)];
                language.version = _options.languageVersion;
                language.folder = (root / "i18n" / inner.substr(0, slash)).string();
                language.assets[inner.substr(slash + 1)] = {md5Hex(bytes), bytes.size()};
            } else {
                // The key keeps its top folder, since the resource package's own folder is the
                // root.
                resources.assets[relative] = {md5Hex(bytes), bytes.size()};
            }
        }
    }
    std::lock_guard<std::mutex> lock(_mutex);
    _resources = std::move(resources);
    _languages = std::move(languages);
    _machines = std::move(machines);
}

// Finds the account by either of its tokens, or returns null. The pointer holds only while the
// lock is kept and no account is added.
Account* LocalGameServer::findByAuth(const std::string& auth) {
    // Needed because an account without one of the logins stores an empty token, which an empty
    // request would match.
    if (auth.empty()) {
        return nullptr;
    }
    for (Account& account : _accounts) {
        if (account.guestAuth == auth || account.facebookAuth == auth) {
            return &account;
        }
    }
    return nullptr;
}

// Adds an account with the demo's starting values and no tokens; the caller sets those and saves.
// Adding may move the whole vector, so earlier pointers and references to accounts are invalid
// afterwards.
Account& LocalGameServer::newAccount() {
    Account account;
    account.id = _nextId++;
    account.name = "Guest " + std::to_string(account.id);
    account.level = 5;
    account.coin = 200000;  // the welcome bonus makes it 250,000
    account.exp = 1200;
    account.vip = 1;
    account.vipPoint = 30;
    account.inviteCode = "DEMO" + std::to_string(account.id);
    _accounts.push_back(account);
    return _accounts.back();
}

// A token is the prefix, 16 hex digits of random and 4 of a running counter, so "g" makes 21
// characters, well within the buffer. The mask holds the counter's part to four digits; it starts
// over after 65536 tokens.
std::string LocalGameServer::newToken(const char* prefix) {
    // Each thread seeds a generator of its own from random_device, once.
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    char text[64];
    std::snprintf(text, sizeof(text), "%s%016llx%04llx", prefix, static_cast<unsigned long long>(engine()),
                  static_cast<unsigned long long>(++_tokenCounter & 0xFFFF));
    return text;
}

// Fills the accounts from the state file. A missing file reads as empty text, fails to parse and
// leaves the server with its starting state, as does a broken one.
void LocalGameServer::loadState() {
    if (_options.stateFile.empty()) {
        return;
    }
    rapidjson::Document document;
    const std::string text = readFile(_options.stateFile);
    // The iterative parser does not recurse, so deep nesting in the file can't use up the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str());
    if (document.HasParseError() || !document.IsObject()) {
        return;
    }
    // These three readers give empty text or 0 when a member is missing or of another type, so one
    // bad value doesn't cost the whole account.
    auto text_of = [](const rapidjson::Value& object, const char* name) {
        auto it = object.FindMember(name);
        return it != object.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString())
                                                                : std::string();
    };
    auto int_of = [](const rapidjson::Value& object, const char* name) {
        auto it = object.FindMember(name);
        return it != object.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
    };
    auto u64_of = [](const rapidjson::Value& object, const char* name) {
        auto it = object.FindMember(name);
        return it != object.MemberEnd() && it->value.IsUint64() ? it->value.GetUint64() : uint64_t{0};
    };
    // The larger value wins, so ids never go back below the starting one, even if the file lacks
    // the member.
    _nextId = std::max(_nextId, int_of(document, "nextId"));
    _port = int_of(document, "port");
    auto accounts = document.FindMember("accounts");
    if (accounts == document.MemberEnd() || !accounts->value.IsArray()) {
        return;
    }
    for (const rapidjson::Value& entry : accounts->value.GetArray()) {
        if (!entry.IsObject()) {
            continue;
        }
        Account account;
        account.id = int_of(entry, "id");
        account.name = text_of(entry, "name");
        account.level = int_of(entry, "level");
        account.coin = u64_of(entry, "coin");
        account.exp = u64_of(entry, "exp");
        account.vip = int_of(entry, "vip");
        account.vipPoint = int_of(entry, "vipPoint");
        account.inviteCode = text_of(entry, "inviteCode");
        account.guestAuth = text_of(entry, "guestAuth");
        account.facebookAuth = text_of(entry, "facebookAuth");
        account.facebookToken = text_of(entry, "facebookToken");
        account.googleMail = text_of(entry, "googleMail");
        account.express = text_of(entry, "express");
        // Set only when stored, so an account without the member keeps the default of the struct;
        // the same goes for vipTime.
        if (auto stored = entry.FindMember("lobbyBonusTime"); stored != entry.MemberEnd() && stored->value.IsInt64()) {
            account.lobbyBonusTime = stored->value.GetInt64();
        }
        if (auto stored = entry.FindMember("vipTime"); stored != entry.MemberEnd() && stored->value.IsInt64()) {
            account.vipTime = stored->value.GetInt64();
        }
        // Walks over pointers to the two maps, so one loop fills both in place.
        for (const auto& [name, values] : {std::pair<const char*, std::map<int, int>*>{"counters", &account.counters},
                                           {"flags", &account.flags}}) {
            auto stored = entry.FindMember(name);
            if (stored == entry.MemberEnd() || !stored->value.IsObject()) {
                continue;
            }
            // The saved set replaces the defaults entirely; without this, a default entry missing
            // from the file would come back.
            values->clear();
            for (const auto& member : stored->value.GetObject()) {
                if (member.value.IsInt()) {
                    (*values)[std::atoi(member.name.GetString())] = member.value.GetInt();
                }
            }
        }
        if (auto world = entry.FindMember("world"); world != entry.MemberEnd()) {
            readWorld(world->value, account.world);
        }
        if (auto fever = entry.FindMember("fever"); fever != entry.MemberEnd()) {
            readFeverState(fever->value, account.fever);
        }
        if (auto game = entry.FindMember("dragonGame"); game != entry.MemberEnd()) {
            readDragonGame(game->value, account.dragonGame);
        }
        if (auto game = entry.FindMember("bonusGame"); game != entry.MemberEnd()) {
            readBonusGame(game->value, account.bonusGame);
        }
        if (auto free = entry.FindMember("freeSpins"); free != entry.MemberEnd()) {
            readFreeSpins(free->value, account.freeSpins);
        }
        // Keeps new ids free of clashes even when the file's own number is too low: with "nextId"
        // 3 and an account 7, the next id is 8.
        _nextId = std::max(_nextId, account.id + 1);
        _accounts.push_back(account);
    }
}

// Writes the whole state each time; the caller holds the lock, as this method doesn't take it.
// Names and types must match what loadState() reads, so a new field has to be added in both.
// Mails, win notices and a rank reward not yet collected are not written and last only as long as
// the server object.
void LocalGameServer::saveState() const {
    if (_options.stateFile.empty()) {
        return;
    }
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("nextId");
    writer.Int(_nextId);
    writer.Key("port");
    writer.Int(_port.load());
    writer.Key("accounts");
    writer.StartArray();
    for (const Account& account : _accounts) {
        writer.StartObject();
        // Pointers avoid copying the texts. Each member name here has its counterpart among the
        // text_of() calls in loadState().
        const std::pair<const char*, const std::string*> texts[] = {{"name", &account.name},
                                                                    {"inviteCode", &account.inviteCode},
                                                                    {"guestAuth", &account.guestAuth},
                                                                    {"facebookAuth", &account.facebookAuth},
                                                                    {"facebookToken", &account.facebookToken},
                                                                    {"googleMail", &account.googleMail},
                                                                    {"express", &account.express}};
        for (const auto& [name, value] : texts) {
            writer.Key(name);
            writer.String(value->c_str());
        }
        intMembers(writer, {{"id", account.id},
                                                    {"level", account.level},
                                                    {"vip", account.vip},
                                                    {"vipPoint", account.vipPoint}});
        // Coins and experience are unsigned 64-bit values, so they are written apart from the int
        // members.
        writer.Key("coin");
        writer.Uint64(account.coin);
        writer.Key("exp");
        writer.Uint64(account.exp);
        writer.Key("lobbyBonusTime");
        writer.Int64(account.lobbyBonusTime);
        writer.Key("vipTime");
        writer.Int64(account.vipTime);
        for (const auto& [name, values] : {std::pair<const char*, const std::map<int, int>*>{"counters", &account.counters},
                                           {"flags", &account.flags}}) {
            writer.Key(name);
            writer.StartObject();
            for (const auto& [index, value] : *values) {
                // JSON keys are text, so the index is written as a string and turned back by
                // atoi() on loading.
                writer.Key(std::to_string(index).c_str());
                writer.Int(value);
            }
            writer.EndObject();
        }
        // Games under way are saved with the account, so a bonus game or free spins not yet
        // finished can go on after a restart.
        writer.Key("world");
        writeWorld(writer, account.world);
        writer.Key("bonusGame");
        writeBonusGame(writer, account.bonusGame);
        writer.Key("dragonGame");
        writeDragonGame(writer, account.dragonGame);
        writer.Key("fever");
        writeFeverState(writer, account.fever);
        writer.Key("freeSpins");
        writeFreeSpins(writer, account.freeSpins);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    // The tokens are secrets: the file is the user's alone.
    writeOwnerOnlyFile(_options.stateFile, buffer.GetString());
}

}  // namespace localserver
