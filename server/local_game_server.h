#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/dragon_game.h"
#include "server/fever_game.h"
#include "server/light_chase_game.h"
#include "server/poke_game.h"
#include "server/spin_generator.h"

namespace httplib {
class Server;
}

namespace localserver {

class StoreStandIn;

// A support mail of an account.
struct ServerMail {
    int fid = 0;
    int type = 0;
    int status = 1;  // 3: answered
    bool read = false;
    std::string issue;
    std::string response;
    std::tm answered{};
};
class SlotService;

// A player of the demo world as the social lists show it.
struct DemoPlayer {
    int id = 0;
    std::string name;
    int level = 1;
    uint64_t coin = 0;
    bool freeCoin = false;  // a friend that the account may still send a free coin
};

// A gift waiting in the account's gift box.
struct DemoGift {
    int uniqueID = 0;
    int giftType = 0;   // 0 from a friend, 1 from the game
    int awardType = 1;  // 1 coins
    int64_t award = 0;
    int playerID = 0;
    std::string name;
    int infoID = 0;
    int slotID = 0;          // award kind 2: the machine of the free spins
    int rankID = 0;          // award kinds 3 and 4: the reward-table row
    int ranking = 0;
    int rewardStringID = 0;  // award kind 4: what the reward is
};

// An item in the account's bag.
struct DemoBagItem {
    int id = 0;
    int itemId = 0;
    int number = 1;
    int stack = 0;  // 1: the bag shows the count
};

// An order the server issued: the billing token the purchase must carry as its payload.
struct ServerOrder {
    std::string billingAuth;
    std::string productId;  // the store's
    int productType = 1;    // 1 shop, 2 pop-up offer
    int tableId = 0;        // the product's ID in its list
    bool open = true;
    std::string purchaseToken;  // given by the store once it completes the purchase
    int popBannerId = 0;        // the offer's PopBanner row (pop-up offers)
};

// A purchase notice not yet read.
struct ServerNotice {
    int uniqueID = 0;
    int paymentType = 0;
    uint64_t money = 0;
};

// The account's part of the demo world: friends, requests, recommendations, gifts, invitations,
// bag, orders and purchase notices.
struct DemoWorld {
    bool seeded = false;
    std::vector<DemoPlayer> friends;
    std::vector<DemoPlayer> requests;
    std::vector<DemoPlayer> recommendations;
    std::vector<DemoGift> gifts;
    std::vector<std::string> invitedNames;
    std::vector<DemoBagItem> bag;
    std::vector<ServerOrder> orders;
    std::vector<std::string> deliveredTokens;  // purchase tokens credited already
    std::vector<std::string> usedCodes;        // promo codes this account has redeemed
    std::vector<ServerNotice> notices;
    std::string enteredCode;  // the other account's invite code this one entered
    int inviteDay = 0;        // the UTC day (since 1970) of the daily invitation count
    int nextId = 1;           // for gifts, notices and bag entries
};

// One player known to the server.
struct Account {
    int id = 0;
    std::string name;
    int level = 1;
    uint64_t coin = 0;
    uint64_t exp = 0;
    int vip = 1;
    int vipPoint = 0;
    std::string inviteCode;
    std::string guestAuth;      // the login token of a guest account
    std::string facebookAuth;   // the login token of a Facebook account
    std::string facebookToken;  // the Facebook access token the account was made with
    std::string googleMail;     // bound with "login/binding_gmail"
    std::string express;        // the profile message, "member/express"
    // The game's counters and flags of this player by index, as "sync/counter" and "sync/flag" send them.
    std::map<int, int> counters{{1, 0}, {401, 2}};
    // A new account has had no welcome bonus (402); the Facebook-login bonus (401) is held back until
    // the social screens' runs collect it.
    std::map<int, int> flags{{401, 1}};
    // The support mail box (kept for this run) and the UTC day counter 4 counts the mails of.
    std::vector<ServerMail> mails;
    bool mailsSeeded = false;
    long mailDay = -1;
    int rankRewardRank = 0;  // a rank reward waiting for the next check, 0 none
    DemoWorld world;
    // The machines' states that outlive a run: free spins owed by machine, and the pick game.
    std::map<int, FreeSpinState> freeSpins;
    PendingBonusGame bonusGame;
    PendingDragonGame dragonGame;
    FeverState fever;
    // Timer 200: the last lobby-bonus collection (UTC seconds); a new account has just collected.
    int64_t lobbyBonusTime = static_cast<int64_t>(std::time(nullptr));
    // Timer 201: when the VIP level last changed (UTC seconds).
    int64_t vipTime = static_cast<int64_t>(std::time(nullptr));
};

// A call the server answered: the API path below "api/v1/", the decoded form and the reply.
struct Exchange {
    std::string path;
    std::map<std::string, std::string> form;
    std::string reply;
};

// A game server of our own for the host and the tests: HTTP on 127.0.0.1, answering the calls of
// the login and sync road with the data of a small demo account, and serving the resource and
// language packages made from a folder of files, with their manifests.
//
//   POST /api/v1/<call path>                  form bodies, JSON replies with "ERR_CODE"
//   GET  /lmr/Resources/ResourceVer.manifest  the files of the content folder's BMFonts/, FX/, GUI/,
//                                             Sound/ and Table/
//   GET  /lmr/Resources/machine%04d.manifest  a machine's package: the content folder's
//                                             "Machines/%04d/", empty for a machine without one
//   GET  /lmr/Resources/machine%04d/<file>
//   GET  /lmr/Resources/<file>
//   GET  /lmr/i18n/<language>/i18nVer.manifest  the files of the content folder's "i18n/<language>/"
//   GET  /lmr/i18n/<language>/<file>
//   GET  /avatars/<file>                      the demo friends' pictures (demo_players.h)
//
// New guests must prove the build's hash constant: "hash" = md5(rand + time + constant). Calls made
// with a token the server does not know get code 1401. Requests are served on the server's own
// threads; every public member may be called from any thread.
class LocalGameServer {
public:
    struct Options {
        // Files published as packages; empty publishes empty packages.
        std::string contentRoot;
        // Accounts and the port are kept in this file across runs; empty keeps them in memory.
        std::string stateFile;
        // The store stand-in keeps the purchases it completed and the app has not consumed in this
        // file, a file of the store's own; empty keeps them in memory.
        std::string storeFile;
        // The constant of the new-guest hash; the build's own when empty.
        std::string newGuestKey;
        // "VersionCode": apps with a lower code must update (a build without the Java side has 0).
        int requiredVersionCode = 0;
        int latestVersionCode = 1;
        int blockVersionCode = 0;
        std::string resourcesVersion = "1.0.0";
        std::string languageVersion = "1.0.0";
        // Spins draw from this seed and the account id: one seed and one call sequence give the
        // same replies.
        uint64_t seed = 0;
        // A spin at a bet that plays for the jackpot wins it once in this many, on average.
        int jackpotOneIn = 5000;
        // Answers "slot/assign" (a spin of columns the client names): developer builds only;
        // without it the call is refused.
        bool developerTools = false;
    };

    LocalGameServer();
    explicit LocalGameServer(Options options);
    ~LocalGameServer();
    LocalGameServer(const LocalGameServer&) = delete;
    LocalGameServer& operator=(const LocalGameServer&) = delete;

    // Listens on 127.0.0.1: on `port`, or for 0 on the port of the previous start or run when it is
    // free (the installed manifests name it), else on a free port. Scans the content folder for the
    // packages. False when the port cannot be bound.
    bool start(int port = 0);
    // Stops listening; connections are refused until the next start. Accounts stay.
    void stop();
    bool isRunning() const;
    int port() const;

    // "http://127.0.0.1:<port>/" and the three bases below it.
    std::string rootUrl() const;
    std::string apiBaseUrl() const;        // root + "api/v1/"
    std::string resourcesBaseUrl() const;  // root + "lmr/Resources"
    std::string languageBaseUrl() const;   // root + "lmr/i18n"

    // ---- what the server answers ----
    void setRequiredVersionCode(int code);
    // While closed, every call but the error report answers 1100 with the "info_id" string.
    void setServerClosed(bool closed, int infoStringId = 95);
    // A machine package whose manifest the server cannot serve (404) while set.
    void setMachinePackageFailing(int machineId, bool failing);

    // ---- control keys ----
    // What a test or a play script tells the server in this process (never over HTTP: the game
    // cannot reach them). Keys and their values, one row each in local_game_server_control.cpp:
    //
    //   error PATH CODE [TIMES]   calls to PATH (below "api/v1/") answer ERR_CODE CODE, for the next
    //                             TIMES calls or until "error PATH off"
    //   closed on [INFO_ID] | off the server closed (1100 with the "info_id" string, 95 by
    //                             default) or open again
    //   required_version N        apps with a lower version code must update
    //   seed N                    spins draw from seed N from now on (each account anew)
    //   next_columns R1 R2 ..     the next spin of the newest account shows these reels, each
    //                             "ID,ID,ID" top row first
    //   purchase_notice MONEY [PAYMENT_TYPE]
    //                             every account is paid MONEY on a card page (type 1 by default)
    //                             and gets its purchase notice
    //   refuse_pick [CODE]        the newest account's next bonus-game pick or light-chase chance
    //                             answers CODE (1402)
    //   bonus_game MACHINE GAME_ID BET PICKS_LEFT
    //                             the newest account has that bonus game pending, PICKS_LEFT to go
    //                             (on a light-chase machine: its MaTsaiGame row, PICKS_LEFT chances)
    //   next_chase SYMBOL R1,R2,R3,R4
    //                             the newest account's next light-chase chance lands on SYMBOL (0 a
    //                             corner) with those four centre symbols
    //   dragon_game BET SPINS_LEFT [PICKED]
    //                             the newest account has a dragon game of the Dragon machine
    //                             pending, SPINS_LEFT spins at BET; PICKED 1: its head was picked
    //   fever_game MACHINE GAME_ID BET SPINS
    //                             the newest account has that fever game pending, SPINS to go
    //   free_spins MACHINE N      every account is owed N free spins of MACHINE at its smallest bet
    //   lobby_bonus_due           the newest account's lobby bonus is due now
    //   reward_gifts              the newest account gets three more gifts: 10 free spins of
    //                             machine 5, a leader-board coin reward and another reward
    //   shop_event MINUTES | off  the coin shop's bonus event runs from now for MINUTES, or is over
    //   status_500 PATH           the next call of PATH is answered with HTTP status 500, unserved
    //   slow PATH SECONDS [TIMES] the next call (TIMES calls) of PATH is served, then answered
    //                             SECONDS of real time late (a slow server or network, not a lost
    //                             reply)
    //   lose_reply PATH           the next call of PATH is served, but its reply is lost on the way:
    //                             HTTP status 500 in its place
    //   jackpot_next              the newest account's next spin at a bet that plays for the jackpot
    //                             hits it
    //   vip LEVEL [DAYS_AGO]      the newest account is at that VIP level with its points, the
    //                             level begun DAYS_AGO days back (0 by default)
    //   rank_reward RANK          the newest account's next rank-reward check answers one coin
    //                             reward for RANK on today's coins board
    //   win_notice MACHINE WIN    a big win of a world player on that machine, the newest that
    //                             "lobby/win_notice" tells
    //   clock_offset SECONDS      the server clock runs SECONDS ahead (negative: behind)
    //
    // A new key is one row of that table and a handler beside it.
    struct ControlKey {
        const char* key;
        const char* usage;  // the value's form, as above
        // Checks the value and, with a server, applies it: "" on success, else what is wrong.
        std::string (*apply)(LocalGameServer* server, const std::string& value);
    };
    static const std::vector<ControlKey>& controlKeys();
    static const ControlKey* findControlKey(const std::string& key);
    // "" on success, else what is wrong with the key or its value.
    std::string control(const std::string& key, const std::string& value);
    // From now on the calls to `path` answer `code`: `times` of them, or every one for 0; code 1
    // ends it.
    void forceErrorCode(const std::string& path, int code, int times = 0);

    // Answers the oldest mail of the account still waiting; false when none waits.
    bool answerWaitingMail(int accountId, const std::string& response);
    // Answers `body` at the URL path `path` ("/api/v1/sync/version", "/lmr/Resources/x") in place of
    // the real answer, as a hostile or broken peer would; an empty body restores the real one.
    void replaceContent(const std::string& path, const std::string& body);
    // ---- spins (in-process controls of the tests) ----
    // The columns (symbol ids, one list per reel, top row first) of the account's next spin; each
    // call queues one spin.
    void setNextColumns(int accountId, const SpinColumns& columns);
    // The account's next spin gets this "ERR_CODE" (a refusal the game did not foresee).
    void refuseNextSpin(int accountId, int code);
    // The account's next spin at a bet that plays for the jackpot hits it.
    void hitJackpotNext(int accountId);
    // The account's next "slot/pokegame" gets this "ERR_CODE", its game left as it was.
    void refuseNextPick(int accountId, int code);
    // Gives the account a pending bonus game of the machine with `picksLeft` picks to go; false
    // without the PokeGame row or with more picks than the row has.
    bool setPendingBonusGame(int accountId, int machineId, int gameId, int bet, int picksLeft);
    // The account's next light-chase chance lands on `chance`.
    void setNextChase(int accountId, const ForcedChance& chance);
    // Gives the account a pending dragon game (see the "dragon_game" key).
    bool setPendingDragonGame(int accountId, int bet, int spinsLeft, bool picked);
    // Gives the account a pending fever game (see the "fever_game" key).
    bool setPendingFeverGame(int accountId, int machineId, int gameId, int bet, int spins);
    // What the server decided for the account's last spin.
    std::optional<SpinEvaluation> lastEvaluation(int accountId) const;
    uint64_t jackpotPool(int machineId) const;
    int freeSpinsOwed(int accountId, int machineId) const;
    // Owes the account free spins of the machine (SlotService::oweFreeSpins).
    bool oweFreeSpins(int accountId, int machineId, int spins, int betIndex = -1);
    void setAccountCoin(int accountId, uint64_t coin);
    // The account's lobby bonus becomes due now.
    void makeLobbyBonusDue(int accountId);
    // Gives the account a free-spin gift, a leader-board coin gift and a leader-board reward.
    void addRewardGifts(int accountId);
    // SlotService::setVip on the account; false for a level the tables do not have.
    bool setAccountVip(int accountId, int level, int daysAgo);
    // The account's next rank-reward check answers a coin reward for that rank of today's coins board.
    bool giveRankReward(int accountId, int rank);
    // The coin shop's bonus event window, UTC seconds; over when end is in the past.
    void setShopEvent(int64_t begin, int64_t end);
    // The next call of the path is answered with HTTP status 500 and not served.
    void failNextCall(const std::string& path);
    // The next `times` calls of the path are served, and their replies sent `seconds` of real time
    // late.
    void slowNextCall(const std::string& path, double seconds, int times = 1);
    // The next call of the path is served and answered with HTTP status 500 in place of its reply.
    void loseNextReply(const std::string& path);
    // Every account's spins draw from this seed from now on, each from its start.
    void setSeed(uint64_t seed);
    // Whether "slot/assign" is answered (Options::developerTools).
    void setDeveloperTools(bool on);
    // Adds a purchase notice (a purchase made on a prepaid-card page) to the account.
    bool addPurchaseNotice(int accountId, int paymentType, uint64_t money);
    // A big win that "lobby/win_notice" tells every account (the newest 10 are kept).
    void addWinNotice(int machineId, uint64_t win, bool jackpot, int playerId, const std::string& name);
    // Seconds added to the server clock ("sync/time", the hours of the falling gifts).
    void setClockOffset(int64_t seconds);

    // ---- the store ----
    // A purchase as the store completes it, for the order with this billing token: its data, the
    // store's signature of them and the product. The same order gives the same purchase again.
    struct StorePurchase {
        std::string productId;
        std::string originalJson;
        std::string signature;
    };
    // The store keeps the purchase as unconsumed until the app consumes it.
    std::optional<StorePurchase> completeStorePurchase(const std::string& billingAuth);
    // The app consumes its oldest unconsumed purchase of the product; false when it has none.
    bool consumeStorePurchase(const std::string& productId);
    // The purchases the store would hand to the app again, oldest first, signed as the store signs.
    std::vector<StorePurchase> unconsumedStorePurchases() const;

    // ---- inspection ----
    std::vector<Exchange> exchanges() const;
    // The paths of the calls answered so far, in order.
    std::vector<std::string> calledPaths() const;
    std::vector<Account> accounts() const;
    std::optional<Account> accountByAuth(const std::string& auth) const;
    // GET paths served, in order.
    std::vector<std::string> downloads() const;

private:
    struct Package {
        std::string version;
        std::string folder;                                              // on disk
        std::map<std::string, std::pair<std::string, uint64_t>> assets;  // path -> (md5, size)
    };

    struct ForcedCode {
        int code = 1;
        int remaining = 0;  // 0: every call
    };

    void setUpRoutes();
    // The forced code of the path, one call counted; unset when none is forced. Under the lock.
    std::optional<int> takeForcedCode(const std::string& path);
    // Whether the path's next call fails with status 500, that call counted. Under the lock.
    bool takeFailingCall(const std::string& path);
    // The delay of the path's next slow call, that call counted; 0 for none. Under the lock.
    double takeSlowCall(const std::string& path);
    std::optional<std::string> replacedContent(const std::string& path) const;
    // Status 200 unless the call is made to fail.
    std::string answer(const std::string& path, const std::map<std::string, std::string>& form, int& status,
                       double& late);
    std::string answerUnlocked(const std::string& path, const std::map<std::string, std::string>& form);
    // The leader-board and support-mail calls (leaders_mail.cpp); empty for any other path.
    // "member/profile" of the id in decimal: the accounts, this account's world players and the
    // leader-board players; an unknown id is refused.
    std::string profile(const std::string& idText, const Account& account) const;
    std::string answerLeadersAndMail(const std::string& path, const std::map<std::string, std::string>& form,
                                     Account& account);
    // "slot/assign" (slot_assign.cpp).
    std::string answerAssign(const std::map<std::string, std::string>& form, Account& account);
    // The social, bag, event and notice calls (social_world.cpp) and the shop's (shop_world.cpp);
    // empty for any other path.
    std::string answerSocial(const std::string& path, const std::map<std::string, std::string>& form,
                             Account& account);
    std::string answerShop(const std::string& path, const std::map<std::string, std::string>& form,
                           Account& account);
    // "login/binding_fb" (facebook_binding.cpp).
    std::string answerFacebookBinding(const std::map<std::string, std::string>& form, Account& account);
    // "lobby/bonus" (lobby_bonus.cpp); empty for any other path.
    std::string answerLobbyBonus(const std::string& path, Account& account);
    std::string serveDownload(const std::string& path, std::string& contentType, int& status);
    std::string manifestOf(const Package& package, const std::string& base, const std::string& name) const;
    void scanPackages();
    Account* findByAuth(const std::string& auth);
    Account& newAccount();
    std::string newToken(const char* prefix);
    void loadState();
    void saveState() const;

    Options _options;
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    std::atomic<int> _port{0};
    mutable std::mutex _mutex;
    bool _closed = false;
    std::vector<int> _failingPackages;
    int _closedInfoId = 95;
    int _nextId = 10001;
    std::vector<Account> _accounts;
    std::vector<Exchange> _exchanges;
    std::vector<std::string> _downloads;
    std::map<std::string, std::string> _replaced;  // URL path -> body
    Package _resources;
    std::map<std::string, Package> _languages;  // by folder name
    std::map<int, Package> _machines;           // by machine id, from the content's "Machines/%04d/"
    uint64_t _tokenCounter = 0;
    std::map<std::string, ForcedCode> _forcedCodes;  // by call path
    std::vector<std::string> _failingPaths;           // answered once with status 500
    std::vector<std::pair<std::string, double>> _slowCalls;  // path, seconds late
    std::vector<std::string> _losingPaths;            // served once, the reply replaced by status 500
    struct WinNotice {
        int machineId;
        uint64_t win;
        bool jackpot;
        int playerId;
        std::string name;
        std::tm date;
    };
    std::deque<WinNotice> _winNotices;  // oldest first
    int64_t _clockOffset = 0;
    std::tm serverNow() const;
    void recordWinNotice(int machineId, uint64_t win, bool jackpot, int playerId, const std::string& name);
    int64_t _shopEventBegin = 0;                      // UTC seconds; no event by default
    int64_t _shopEventEnd = 0;
    std::unique_ptr<SlotService> _slots;
    std::unique_ptr<StoreStandIn> _store;
};

// The MD5 digest of the bytes as 32 lowercase hexadecimal digits.
std::string md5Hex(const std::string& bytes);

}  // namespace localserver
