// The local game server's spins, over plain HTTP, read with the game's own parser.
#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "engine/testing/engine_test.h"
#include "machines/frames/light_chase_bonus_game.h"
#include "server/local_game_server.h"
#include "server/slot_service.h"
#include "slot/ui_slot_utils.h"

namespace {

using localserver::LocalGameServer;
using localserver::SpinEvaluation;

// Machine ids, as sent in "slotID" and as keys of the SlotMachineData table. A grid of symbols
// belongs to one machine: Pirate's symbols are 1 to 13, while Tarzan's start at 1601, so a grid
// written for one of them has no meaning on the other.
constexpr int kPirate = 1;
constexpr int kSuperClassic = 4;
constexpr int kTarzan = 16;

// Fixture for tests that play against a server started inside the test process. The tables are
// loaded here as well, because the checks recompute pay lines and odds from them and compare the
// results with what the server answered. The helpers are static and take the server as an
// argument, so one test can drive two servers side by side or one after the other.
class SpinServerTest : public engine::testing::EngineTest {
protected:
    // The order matters: the resource root and the "Table" search path have to be set before the
    // tables are initialised, since the table files are looked up through them.
    void SetUp() override {
        EngineTest::SetUp();
        setResourceRoot(std::string(CASINO_RESOURCE_ROOT) + "/");
        engine::FileUtils::getInstance()->setSearchPaths({"Table"});
        ExternalTable<Initialize>::onInitialize();
    }
    // Undoes SetUp in reverse. The tables and the Player singleton are global to the process, so
    // what is left of them here would be seen by the next test.
    void TearDown() override {
        ExternalTable<Initialize>::onDestroy();
        Player::destroyInstance();
        EngineTest::TearDown();
    }

    // The seed fixes the server's draws. jackpotOneIn sets how rare a jackpot is: 1 makes each
    // spin that plays for it hit, 20 to 40 make hits likely within a long run, and 1000000000
    // practically rules them out. The start is checked with EXPECT_TRUE because a function that
    // returns a value cannot use ASSERT_TRUE.
    static std::unique_ptr<LocalGameServer> startServer(uint64_t seed, int jackpotOneIn = 5000) {
        LocalGameServer::Options options;
        options.contentRoot = CASINO_RESOURCE_ROOT;
        // The same key goes into the hash that newGuest() sends, and into the options of the two
        // tests that restart a server. These strings have to change together.
        options.newGuestKey = "0123456789abcdef0123456789abcdef";
        options.seed = seed;
        options.jackpotOneIn = jackpotOneIn;
        auto server = std::make_unique<LocalGameServer>(options);
        EXPECT_TRUE(server->start());
        return server;
    }
    // Opens a new client for each call and blocks until the reply is there. The body is returned
    // whatever the HTTP status is; with no reply at all the result is an empty string, which
    // codeOf() turns into -1. The form is sent as given, so callers write JSON values such as
    // sync_slotID=[1,4] straight into it.
    static std::string post(LocalGameServer& server, const std::string& path, const std::string& form) {
        httplib::Client client("127.0.0.1", server.port());
        auto result = client.Post(("/api/v1/" + path).c_str(), form, "application/x-www-form-urlencoded");
        return result ? result->body : std::string();
    }
    // A new guest (level 5, 250,000 coins): its login token.
    static std::string newGuest(LocalGameServer& server) {
        // The hash is the MD5 of rand, time and the shared key, joined in that order. Fixed values
        // for rand and time are enough: repeated calls on one server still give separate accounts.
        // The login has to succeed, because rapidjson asserts when "auth" is looked up in a reply
        // that lacks it.
        const std::string rand(32, 'a');
        const std::string time = "1700000000";
        rapidjson::Document reply;
        reply.Parse(post(server, "login/newguest",
                         "platform=2&rand=" + rand + "&time=" + time +
                             "&hash=" + localserver::md5Hex(rand + time + "0123456789abcdef0123456789abcdef"))
                        .c_str());
        return reply["auth"].GetString();
    }
    // Has to come before spin(): the spin request names no machine, so the server plays the one
    // this account selected last. The reply also carries what is waiting for the player there,
    // such as pending bonus games and stuck wilds.
    static std::string select(LocalGameServer& server, const std::string& auth, int machine) {
        return post(server, "slot/select", "platform=2&auth=" + auth + "&slotID=" + std::to_string(machine));
    }
    // The bet is per line, so bet 100 on 20 lines costs 2,000 coins. While the account is owed
    // free spins, the server ignores both values and plays the bet and lines that won them.
    static std::string spin(LocalGameServer& server, const std::string& auth, int bet, int lines) {
        return post(server, "slot/spin",
                    "platform=2&auth=" + auth + "&bet=" + std::to_string(bet) + "&lineCount=" + std::to_string(lines));
    }
    // 1 means success and 1402 is the usual refusal. The result is -1 when the reply is empty, is
    // not a JSON object or has no "ERR_CODE", so a lost reply cannot be mistaken for either.
    static int codeOf(const std::string& reply) {
        rapidjson::Document document;
        document.Parse(reply.c_str());
        return document.IsObject() && document.HasMember("ERR_CODE") ? document["ERR_CODE"].GetInt() : -1;
    }
    static int accountId(LocalGameServer& server, const std::string& auth) { return server.accountByAuth(auth)->id; }
    // Reads the balance from the server's account and not from a reply, so that tests can compare
    // the two. The token must belong to a known account, because the result of the lookup is
    // dereferenced unchecked, here and in accountId().
    static uint64_t coinsOf(LocalGameServer& server, const std::string& auth) {
        return server.accountByAuth(auth)->coin;
    }
    // Pirate columns (symbol ids) with the given cells replaced.
    static localserver::SpinColumns pirateColumns(const std::map<std::pair<int, int>, int>& cells) {
        localserver::SpinColumns columns(5, std::vector<int>{1, 2, 3});
        for (int reel = 0; reel < 5; ++reel) {
            // Odd and even reels get different symbols: 4, 6, 8 on the first, 5, 7, 9 on the
            // second, then 4, 6, 8 again. Neighbouring reels therefore share no symbol and no line
            // can win, and wild (11), scatter (12) and bonus (13) stay out unless a test puts them
            // in.
            columns[reel] = {4 + reel % 2, 6 + reel % 2, 8 + reel % 2};
        }
        // Keys are (reel, row), both counted from 1 as in the replies, while the vectors count
        // from 0: {5, 3} sets columns[4][2].
        for (const auto& [cell, symbol] : cells) {
            columns[cell.first - 1][cell.second - 1] = symbol;
        }
        return columns;
    }
};

TEST_F(SpinServerTest, OneSeedAndOneCallSequenceGiveTheSameReplies) {
    // Plays a whole session on a server of its own, so nothing carries over between calls. The
    // one-in-20 jackpot brings its draw into the comparison too.
    auto play = [](uint64_t seed) {
        std::unique_ptr<LocalGameServer> server = startServer(seed, 20);
        const std::string auth = newGuest(*server);
        std::vector<std::string> replies{select(*server, auth, kPirate)};
        for (int i = 0; i < 40; ++i) {
            // The new guest can afford the whole run: bets of 1000 fall on 147 lines in sum and
            // bets of 100 on 273, which costs at most 174,300 of the 250,000 coins. A refusal for
            // lack of coins would make replies equal for the wrong reason.
            replies.push_back(spin(*server, auth, i % 3 == 0 ? 1000 : 100, 1 + i % 20));
        }
        // The machine's state, with its jackpot pool, is compared as well as the spins.
        replies.push_back(post(*server, "sync/machine", "platform=2&auth=" + auth + "&sync_slotID=[1,4]"));
        return replies;
    };
    const std::vector<std::string> first = play(7);
    EXPECT_EQ(first, play(7));
    // Without this a server that ignored its seed and answered with constants would pass the check
    // above.
    EXPECT_NE(first, play(8));
}

TEST_F(SpinServerTest, ControlKeysSetTheSeedAndTheNextColumns) {
    std::unique_ptr<LocalGameServer> server = startServer(1);
    // control() returns an empty string when it has done its work and a message otherwise. This
    // key acts on an account, so it needs a login first.
    EXPECT_EQ(server->control("next_columns", "1,2,3"), "no account yet");
    const std::string auth = newGuest(*server);
    select(*server, auth, kPirate);
    // Spaces separate the reels and commas the rows of one reel, top row first. The grid is used
    // up by the next spin.
    EXPECT_EQ(server->control("next_columns", "1,2,3 4,5,6 7,8,9 10,1,2 3,4,5"), "");
    ASSERT_EQ(codeOf(spin(*server, auth, 100, 1)), 1);
    EXPECT_EQ(server->lastEvaluation(accountId(*server, auth))->columns,
              (localserver::SpinColumns{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 1, 2}, {3, 4, 5}}));
    // Nothing at all, a missing number between two commas and letters: each is answered with a
    // message instead of being read as some grid.
    for (const char* bad : {"", "1,,3", "a,b"}) {
        EXPECT_NE(server->control("next_columns", bad), "") << bad;
    }
    EXPECT_NE(server->control("seed", "-3"), "");

    // The seed key gives what the option gives, from the account's next spin on.
    std::unique_ptr<LocalGameServer> other = startServer(7);
    const std::string otherAuth = newGuest(*other);
    select(*other, otherAuth, kPirate);
    EXPECT_EQ(server->control("seed", "7"), "");
    for (int i = 0; i < 5; ++i) {
        const std::string mine = spin(*server, auth, 100, 20);
        const std::string theirs = spin(*other, otherAuth, 100, 20);
        rapidjson::Document a, b;
        a.Parse(mine.c_str());
        b.Parse(theirs.c_str());
        // Just the reels are compared. This server's account has already paid for a spin and its
        // seed was set midway, so balances and other account values may differ although the draws
        // agree.
        EXPECT_EQ(a["reel_symbol"], b["reel_symbol"]) << i;
    }
}

// Every reply of a long run parses with the game's parser, each line lies on its pay line and pays
// what the tables say, and the balance moves by the win minus the bet, free spins uncharged.
TEST_F(SpinServerTest, LongSeededRunsOnEverySampleMachineAddUp) {
    const SlotMachineData* const machines[] = {ExternalTable<SlotMachineData>::getRecordByID(kPirate),
                                               ExternalTable<SlotMachineData>::getRecordByID(kSuperClassic),
                                               ExternalTable<SlotMachineData>::getRecordByID(5),
                                               ExternalTable<SlotMachineData>::getRecordByID(kTarzan)};
    std::unique_ptr<LocalGameServer> server = startServer(2024, 25);
    for (const SlotMachineData* machine : machines) {
        ASSERT_NE(machine, nullptr);
        SCOPED_TRACE("machine " + std::to_string(machine->ID));
        // A fresh guest for each machine starts again at level 5 with 250,000 coins, so neither
        // the balance nor the experience depends on how the machine before it went.
        const std::string auth = newGuest(*server);
        const int id = accountId(*server, auth);
        ASSERT_EQ(codeOf(select(*server, auth, machine->ID)), 1);
        // A machine's pay lines are a closed range of table ids, hence the + 1. The spins below
        // step through the line counts from 1 to this number and then begin again.
        const int payLines = machine->PayLineIDEnd - machine->PayLineIDStart + 1;
        int freeSpins = 0, jackpots = 0, levelUps = 0, wins = 0;
        for (int i = 0; i < 300; ++i) {
            SCOPED_TRACE("spin " + std::to_string(i));
            const uint64_t before = coinsOf(*server, auth);
            // The larger bet on each fourth spin is there for the jackpots: Pirate, for one, does
            // not pay its pool below a bet of 1000.
            const int bet = i % 4 == 0 ? 1000 : 100;
            const std::string reply = spin(*server, auth, bet, 1 + i % payLines);
            SpinResult result;
            ASSERT_TRUE(UISlotUtils::parseResponse(machine->ID, reply, result)) << reply;
            const SpinEvaluation spin = *server->lastEvaluation(id);
            ASSERT_EQ(spin.balanceBefore, before);
            EXPECT_EQ(spin.balanceAfter, coinsOf(*server, auth));

            // A level-up award is in the server's balance at once, but the profile in the reply
            // leaves it out. With 250,000 coins, a total bet of 2,000, no win and an award of
            // 6,000, the account holds 254,000 while the reply shows 248,000.
            const uint64_t award = spin.levelUp ? static_cast<uint64_t>(spin.awardMoney + spin.awardFacebookMoney) : 0;
            EXPECT_EQ(spin.balanceAfter, before - spin.totalBet + spin.win + award);
            EXPECT_EQ(result.profile.coin, spin.balanceAfter - award);
            EXPECT_EQ(result.win.win_coin, spin.win);
            if (spin.freeSpin) {
                EXPECT_EQ(spin.totalBet, 0u);
                // Action 0 belongs to the paid spin that starts the free spins. Replies of the
                // free spins themselves carry 1 while they run, 3 when more are won and 2 on the
                // last.
                EXPECT_NE(result.freeSpin.action, 0);
                ++freeSpins;
            } else {
                EXPECT_EQ(spin.totalBet, static_cast<uint64_t>(bet) * static_cast<uint64_t>(1 + i % payLines));
            }

            // Each line against the tables, from what the game parsed.
            uint64_t linePays = 0;
            // The table's multiple applies to free spins alone, and a value below 1 counts as 1,
            // so a machine without a multiple still pays its lines once.
            const int multiple = spin.freeSpin ? std::max(machine->FreeSpinMultiple, 1) : 1;
            for (const SpinResponse_PayLine& line : result.payLines) {
                // The jackpot is shown as an extra line with id -1. It has no PayLineData row and
                // its money is in jp.winnings, so it is added separately after this loop.
                if (line.lineId <= 0) {
                    continue;
                }
                EXPECT_LE(line.lineId, spin.lines);
                const PayLineData* row =
                    ExternalTable<PayLineData>::getRecordByID(machine->PayLineIDStart + line.lineId - 1);
                ASSERT_NE(row, nullptr);
                const int reels[] = {row->Reel1, row->Reel2, row->Reel3, row->Reel4, row->Reel5};
                const int rows[] = {row->Row1, row->Row2, row->Row3, row->Row4, row->Row5};
                // A line pays for its first `same` positions, so the reply must name as many
                // cells. The loop below relies on this when it indexes them, which is why this is
                // an ASSERT.
                ASSERT_EQ(line.cells.size(), static_cast<std::size_t>(line.same));
                for (int k = 0; k < line.same; ++k) {
                    EXPECT_EQ(line.cells[k], engine::Vec2(reels[k], rows[k]));
                    // Parsed columns hold offsets from the machine's first symbol, not ids.
                    // Pirate's wild, symbol 11, arrives as 10, and adding SymbolIDStart gives 11
                    // back. Reels and rows in the table count from 1, hence the - 1 in both
                    // indexes.
                    const int symbol = result.columns[reels[k] - 1][rows[k] - 1] + machine->SymbolIDStart;
                    const SymbolInfoData* info = ExternalTable<SymbolInfoData>::getRecordByID(symbol);
                    EXPECT_TRUE(symbol == line.symbolID || info->Type == SymbolInfoData::Wild);
                }
                const int pay = UISlotUtils::getNormalSymbolOddsByCombo(machine->ID, line.symbolID, line.same);
                EXPECT_GT(pay, 0);
                // Odds times the bet per line times the free-spin multiple: odds of 5 at a bet of
                // 100 give 500, or 1,000 in free spins that pay twice.
                linePays += static_cast<uint64_t>(pay) * static_cast<uint64_t>(spin.bet) * multiple;
                ++wins;
            }
            // winnings may be added just when jackpot is 1. On other spins the same field carries
            // the current size of the pool, which nobody has won.
            EXPECT_EQ(linePays + (result.jp.jackpot == 1 ? static_cast<uint64_t>(result.jp.winnings) : 0),
                      result.win.win_coin);
            jackpots += result.jp.jackpot == 1 ? 1 : 0;
            levelUps += result.levelUp.upgrade == 1 ? 1 : 0;
        }
        // The run went through every road.
        EXPECT_GT(wins, 0);
        // These counts guard the checks above: a run in which free spins, jackpots or level-ups
        // never came would pass them without testing those branches. The seed and the one-in-25
        // jackpot are what make them come.
        EXPECT_GT(freeSpins, 0);
        EXPECT_GT(jackpots, 0);
        EXPECT_GT(levelUps, 0);
    }
}

TEST_F(SpinServerTest, RefusalsChangeNothing) {
    std::unique_ptr<LocalGameServer> server = startServer(1);
    const std::string auth = newGuest(*server);
    const uint64_t coins = coinsOf(*server, auth);
    struct Case {
        const char* name;
        int machine;  // 0: none selected
        int bet;
        int lines;
    };
    // The order matters. A selected machine stays selected, so the case without one has to run
    // before any successful select, and the unknown machine comes next because its select must not
    // leave a machine behind. The remaining cases select a valid machine and get one value of the
    // spin wrong.
    const Case cases[] = {
        {"no machine", 0, 100, 10},
        {"an unknown machine", 999, 100, 10},
        {"a bet off the ladder", kPirate, 200, 10},
        {"a bet above the level's", kPirate, 5000, 10},
        {"a fixed bet still locked", kSuperClassic, 5000, 9},
        {"a ladder bet on a fixed-bet machine", kSuperClassic, 101, 9},
        {"no lines", kPirate, 100, 0},
        {"more lines than the machine has", kSuperClassic, 100, 10},
        {"more than the coins", kPirate, 1000, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.machine != 0) {
            select(*server, auth, c.machine);
        }
        if (std::string(c.name) == "more than the coins") {
            // One coin short: 1000 on 20 lines costs 20,000. This also fixes the balance that is
            // checked after the loop.
            server->setAccountCoin(accountId(*server, auth), 19999);
        }
        EXPECT_EQ(spin(*server, auth, c.bet, c.lines), "{\"ERR_CODE\":1402}");
    }
    EXPECT_EQ(coinsOf(*server, auth), 19999u);
    // An evaluation is stored when a spin is played, so its absence shows that none of the refused
    // requests reached the reels.
    EXPECT_FALSE(server->lastEvaluation(accountId(*server, auth)).has_value());
    (void)coins;
}

TEST_F(SpinServerTest, ThreeScattersStartTenFreeSpinsThatEndWithTheirSum) {
    std::unique_ptr<LocalGameServer> server = startServer(3);
    const std::string auth = newGuest(*server);
    const int id = accountId(*server, auth);
    select(*server, auth, kTarzan);
    // Tarzan's scatter is 1612; its free spins pay twice.
    localserver::SpinColumns scatters(5, std::vector<int>{1601, 1602, 1603});
    // The scatters are on different rows of reels 1, 3 and 5, so they share no straight row and
    // leave gaps between them. They count wherever they fall, unlike the symbols of a pay line.
    scatters[0][0] = scatters[2][1] = scatters[4][2] = 1612;
    server->setNextColumns(id, scatters);
    SpinResult start;
    ASSERT_TRUE(UISlotUtils::parseResponse(kTarzan, spin(*server, auth, 100, 20), start));
    EXPECT_EQ(start.freeSpin.action, 0);
    EXPECT_EQ(start.freeSpin.remain_count, 10);
    EXPECT_EQ(start.freeSpin.cells, (std::vector<engine::Vec2>{{1, 1}, {3, 2}, {5, 3}}));
    EXPECT_EQ(server->freeSpinsOwed(id, kTarzan), 10);

    // Free spins play the winning bet whatever is asked, and need no coins.
    server->setAccountCoin(id, 0);
    localserver::SpinColumns plain(5, std::vector<int>{1601, 1602, 1603});
    // Grids queue up and each spin takes one, so all twenty free spins are fixed here. The fourth
    // shows the scatters again and adds ten more. The plain grid repeats one symbol along each
    // row, so the straight lines win and there is a sum to check.
    for (int i = 1; i <= 20; ++i) {
        server->setNextColumns(id, i == 4 ? scatters : plain);
    }
    uint64_t sum = 0;
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        SpinResult result;
        // Asks for 1000 on one line on purpose; the checks below expect the 100 on 20 lines of the
        // spin that won the free spins.
        ASSERT_TRUE(UISlotUtils::parseResponse(kTarzan, spin(*server, auth, 1000, 1), result));
        const SpinEvaluation spin = *server->lastEvaluation(id);
        EXPECT_TRUE(spin.freeSpin);
        EXPECT_EQ(spin.bet, 100);
        EXPECT_EQ(spin.lines, 20);
        EXPECT_EQ(spin.multiple, 2);
        sum += spin.win;
        EXPECT_EQ(result.freeSpin.action, i == 4 ? 3 : 1);
        // Three spins leave 7. The fourth uses one and adds ten, 7 - 1 + 10 = 16, which is 20 - 4,
        // and from there the count runs down from 20.
        EXPECT_EQ(result.freeSpin.remain_count, i < 4 ? 10 - i : 20 - i);
    }
    // The second ten go on as the same series: the sum and the total count are not started again,
    // so the last reply reports the wins of all twenty.
    for (int i = 11; i <= 20; ++i) {
        SpinResult result;
        ASSERT_TRUE(UISlotUtils::parseResponse(kTarzan, spin(*server, auth, 100, 20), result));
        sum += result.win.win_coin;
        if (i == 20) {
            EXPECT_EQ(result.freeSpin.action, 2);
            EXPECT_EQ(result.freeSpin.coin_sum, sum);
            EXPECT_EQ(result.freeSpin.total_count, 20);
        }
    }
    EXPECT_EQ(server->freeSpinsOwed(id, kTarzan), 0);
    // Paid again, from what the free spins won.
    const uint64_t coins = coinsOf(*server, auth);
    // The balance was set to 0 before the free spins, so what is there now can have come from
    // their wins alone.
    EXPECT_EQ(coins, sum);
    // With no spins owed, the same request is a paid one again: 100 on 20 lines takes 2,000 coins.
    ASSERT_EQ(codeOf(spin(*server, auth, 100, 20)), 1);
    EXPECT_EQ(server->lastEvaluation(id)->totalBet, 2000u);
}

TEST_F(SpinServerTest, AJackpotShowsOnTheFirstLineAndPaysThePool) {
    std::unique_ptr<LocalGameServer> server = startServer(5, 1);
    const std::string auth = newGuest(*server);
    const int id = accountId(*server, auth);
    select(*server, auth, kPirate);
    // Read before the first spin, because each paid spin feeds the pool. The two sums below are
    // counted from this value.
    const uint64_t pool = server->jackpotPool(kPirate);
    // No scatters: neither spin starts free spins.
    server->setNextColumns(id, pirateColumns({}));
    server->setNextColumns(id, pirateColumns({}));

    // Below the machine's jackpot bet (1000) it stays in the pool, which grows by a share.
    SpinResult below;
    ASSERT_TRUE(UISlotUtils::parseResponse(kPirate, spin(*server, auth, 500, 20), below));
    EXPECT_EQ(below.jp.jackpot, 0);
    // The pool takes 1% of the total bet: 500 on 20 lines is 10,000, so 100. On a spin without a
    // jackpot, winnings reports the pool after that share has gone in.
    EXPECT_EQ(below.jp.winnings, static_cast<int64_t>(pool + 100));
    EXPECT_EQ(server->jackpotPool(kPirate), pool + 100);

    const uint64_t coins = coinsOf(*server, auth);
    SpinResult hit;
    ASSERT_TRUE(UISlotUtils::parseResponse(kPirate, spin(*server, auth, 1000, 5), hit));
    EXPECT_EQ(hit.jp.jackpot, 1);
    // The winning spin pays its share in first: 1000 on 5 lines is 5,000, so 50, and together with
    // the 100 from before the jackpot is pool + 150.
    EXPECT_EQ(hit.jp.winnings, static_cast<int64_t>(pool + 150));
    ASSERT_FALSE(hit.payLines.empty());
    // The jackpot's line comes after the ordinary ones, so it is looked for at the back.
    const SpinResponse_PayLine& line = hit.payLines.back();
    EXPECT_EQ(line.lineId, -1);
    EXPECT_EQ(line.symbolID, 11) << "the wild, as Pirate has no jackpot symbol";
    EXPECT_EQ(line.cells, (std::vector<engine::Vec2>{{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}));
    for (int reel = 0; reel < 5; ++reel) {
        // The queued grid holds no wild. The server writes the jackpot's symbol over the middle
        // row of all five reels, and index 10 is symbol 11.
        EXPECT_EQ(hit.columns[reel][1], 10) << "the wild's spec index on the middle row";
    }
    const SpinEvaluation spin = *server->lastEvaluation(id);
    // win_coin already includes the jackpot, so winnings must not be added again. The level-up
    // award is added separately because it is no part of the win.
    EXPECT_EQ(spin.balanceAfter, coins - 5000 + hit.win.win_coin + (spin.levelUp ? spin.awardMoney : 0));
    // A hit empties the pool back to the machine's base amount. The share of the winning spin went
    // to the winner and is not left in it.
    EXPECT_EQ(server->jackpotPool(kPirate), localserver::jackpotBasePool(kPirate));

    rapidjson::Document sync;
    sync.Parse(post(*server, "sync/machine", "platform=2&auth=" + auth + "&sync_slotID=[1]").c_str());
    EXPECT_EQ(sync["machine_info"]["0"]["jp"].GetUint64(), localserver::jackpotBasePool(kPirate));
}

TEST_F(SpinServerTest, TheJackpotNextKeyHitsTheNextSpinThatPlaysForIt) {
    // A draw that would never hit by itself.
    std::unique_ptr<LocalGameServer> server = startServer(5, 1000000000);
    const std::string auth = newGuest(*server);
    select(*server, auth, kPirate);
    // The key takes no value, and one that is given is refused. The request is then made properly
    // on the next line; it is a one-time order, not a setting.
    EXPECT_NE(server->control("jackpot_next", "1"), "");
    EXPECT_EQ(server->control("jackpot_next", ""), "");
    SpinResult result;
    // Each reply into fresh records.
    auto play = [&](int bet, int lines) {
        result = SpinResult();
        return UISlotUtils::parseResponse(kPirate, spin(*server, auth, bet, lines), result);
    };
    // A spin that does not play for the jackpot must not use the order up. At 500, below Pirate's
    // jackpot bet of 1000, it stays waiting; the first spin at 1000 takes it and the second finds
    // it gone.
    ASSERT_TRUE(play(500, 20));
    EXPECT_EQ(result.jp.jackpot, 0) << "below the jackpot bet it waits";
    ASSERT_TRUE(play(1000, 5));
    EXPECT_EQ(result.jp.jackpot, 1);
    ASSERT_FALSE(result.payLines.empty());
    EXPECT_EQ(result.payLines.back().cells.size(), 5u) << "the jackpot's line is five of a kind";
    ASSERT_TRUE(play(1000, 5));
    EXPECT_EQ(result.jp.jackpot, 0) << "once";
}

TEST_F(SpinServerTest, ExperienceGrowsByTheBetAndALevelUpIsCreditedBehindTheProfile) {
    std::unique_ptr<LocalGameServer> server = startServer(9);
    const std::string auth = newGuest(*server);
    const int id = accountId(*server, auth);
    select(*server, auth, kPirate);
    // No line wins: the balance moves by the bet and the award alone.
    server->setNextColumns(id, pirateColumns({}));
    const uint64_t coins = coinsOf(*server, auth);  // 250,000 at level 5 with 1,200 of 2,500
    SpinResult result;
    ASSERT_TRUE(UISlotUtils::parseResponse(kPirate, spin(*server, auth, 100, 20), result));
    EXPECT_EQ(result.win.win_coin, 0u);
    EXPECT_EQ(result.levelUp.upgrade, 1);
    EXPECT_EQ(result.levelUp.award_money, 6000);
    EXPECT_EQ(result.levelUp.award_fbmoney, 0) << "a guest";
    EXPECT_EQ(result.levelUp.award_vip_point, 6);
    EXPECT_EQ(result.profile.level, 6);
    // One point of experience per coin of the total bet: 1,200 + 2,000 = 3,200, of which 2,500
    // complete level 5, and 700 are carried into level 6.
    EXPECT_EQ(result.profile.exp, 700u);
    EXPECT_EQ(result.profile.level_gap, 3600u);
    EXPECT_EQ(result.profile.vip_point, 36);
    EXPECT_EQ(result.profile.coin, coins - 2000) << "the level-up window collects the award";
    // The server has credited the award already: 250,000 - 2,000 + 6,000 = 254,000. The reply
    // shows 248,000, so the game can add the 6,000 itself without counting them twice.
    EXPECT_EQ(coinsOf(*server, auth), coins - 2000 + 6000);
    // The bet per line is reported here even when the spin grants no bonus game.
    EXPECT_EQ(result.bonus.bonus_bet, 100);
}

}  // namespace

namespace {

// The reels of "slot/assign", as the game writes them: {"1":{"1":id,..},..}.
std::string reelsForm(const localserver::SpinColumns& columns) {
    std::string text = "{";
    for (std::size_t reel = 0; reel < columns.size(); ++reel) {
        // The comma goes before each entry but the first, and keys count from 1. The columns {4,
        // 6} and {5, 7} become {"1":{"1":4,"2":6},"2":{"1":5,"2":7}}.
        text += (reel > 0 ? ",\"" : "\"") + std::to_string(reel + 1) + "\":{";
        for (std::size_t row = 0; row < columns[reel].size(); ++row) {
            text += (row > 0 ? ",\"" : "\"") + std::to_string(row + 1) + "\":" + std::to_string(columns[reel][row]);
        }
        text += "}";
    }
    return text + "}";
}

TEST_F(SpinServerTest, AssignPlaysExactlyTheGridOnlyWithTheDeveloperOption) {
    std::unique_ptr<LocalGameServer> server = startServer(3);
    const std::string auth = newGuest(*server);
    const int id = accountId(*server, auth);
    select(*server, auth, kPirate);
    const auto assign = [&](int bet, int lines, const std::string& reels) {
        return post(*server, "slot/assign",
                    "platform=2&auth=" + auth + "&bet=" + std::to_string(bet) + "&lineCount=" + std::to_string(lines) +
                        "&reels=" + reels);
    };
    // A grid that a draw would hardly repeat: one scatter at the top of reel 1, too few to start
    // free spins, and symbol 10 at the bottom of reel 5.
    localserver::SpinColumns grid = pirateColumns({{{1, 1}, 12}, {{5, 3}, 10}});
    const uint64_t coins = coinsOf(*server, auth);

    EXPECT_EQ(codeOf(assign(100, 20, reelsForm(grid))), 1402) << "refused without the developer option";
    // Applies to the whole server. The request just refused is sent again unchanged further down
    // and then accepted, so the option alone makes the difference.
    server->setDeveloperTools(true);
    localserver::SpinColumns fourReels(grid.begin(), grid.begin() + 4);
    localserver::SpinColumns shortReel = grid;
    shortReel[2].pop_back();
    localserver::SpinColumns outside = grid;
    // Pirate's symbols are 1 to 13, so 14 here and 0 below are the nearest values outside the
    // range at either end.
    outside[3][1] = 14;
    localserver::SpinColumns below = grid;
    below[0][0] = 0;
    // Each entry changes one thing in a request that would otherwise be accepted, so a refusal can
    // have just that one cause.
    const struct {
        const char* name;
        int bet;
        int lines;
        std::string reels;
    } refused[] = {
        {"four reels", 100, 20, reelsForm(fourReels)},
        {"a reel of two rows", 100, 20, reelsForm(shortReel)},
        {"a symbol above the machine's range", 100, 20, reelsForm(outside)},
        {"a symbol below it", 100, 20, reelsForm(below)},
        {"not an object of reels", 100, 20, "[1,2,3]"},
        {"a bet the player cannot choose", 7, 20, reelsForm(grid)},
        {"too many lines", 100, 21, reelsForm(grid)},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(codeOf(assign(c.bet, c.lines, c.reels)), 1402) << c.name;
    }
    EXPECT_EQ(coinsOf(*server, auth), coins) << "nothing charged for a refusal";
    EXPECT_FALSE(server->lastEvaluation(id).has_value());

    SpinResult result;
    ASSERT_TRUE(UISlotUtils::parseResponse(kPirate, assign(100, 20, reelsForm(grid)), result));
    for (std::size_t reel = 0; reel < 5; ++reel) {
        std::vector<int> expected;
        for (int symbol : grid[reel]) {
            // The parser gives offsets from the machine's first symbol, and Pirate's first is 1,
            // so the id minus one is expected.
            expected.push_back(symbol - 1);
        }
        EXPECT_EQ(result.columns[reel], expected) << reel;
    }
    // An assigned grid is a normal paid spin apart from where its symbols come from: 100 on 20
    // lines costs 2,000, wins are paid and a level-up is credited.
    const SpinEvaluation spin = *server->lastEvaluation(id);
    EXPECT_EQ(spin.columns, grid);
    EXPECT_EQ(spin.totalBet, 2000u);
    EXPECT_EQ(spin.balanceAfter, coins - 2000 + spin.win + (spin.levelUp ? spin.awardMoney : 0));
}

}  // namespace
// Machines 5 and 16 keep the wilds of their free spins: each free spin's reply carries them, a
// player who leaves gets them back with "slot/select", and they go when the free spins end.
TEST_F(SpinServerTest, WildsSeenInFreeSpinsStickUntilTheEndOnChiliAndTarzan) {
    // Both number their symbols from the machine's hundred: wild 11, scatter 12.
    for (const int machine : {5, kTarzan}) {
        SCOPED_TRACE("machine " + std::to_string(machine));
        const int base = machine == kPirate ? 0 : machine * 100;  // Pirate's symbols are 1 to 13
        // For machine 5 this gives wild 511 and scatter 512, for machine 16 wild 1611 and scatter
        // 1612.
        const int wild = base + 11;
        const int scatter = base + 12;
        std::unique_ptr<LocalGameServer> server = startServer(5);
        const std::string auth = newGuest(*server);
        const int id = accountId(*server, auth);
        select(*server, auth, machine);
        auto columns = [base](const std::map<std::pair<int, int>, int>& cells) {
            localserver::SpinColumns grid(5, std::vector<int>{base + 1, base + 2, base + 3});
            for (const auto& [cell, symbol] : cells) {
                grid[cell.first - 1][cell.second - 1] = symbol;
            }
            return grid;
        };
        // Three scatters start ten free spins; the wild beside them does not stick yet.
        server->setNextColumns(id, columns({{{1, 1}, scatter}, {{2, 2}, scatter}, {{3, 3}, scatter}, {{4, 1}, wild}}));
        // Grids for the first two free spins. Each has one wild in a new place, so it can be told
        // apart which wild was drawn now and which was kept from before.
        server->setNextColumns(id, columns({{{2, 1}, wild}}));
        server->setNextColumns(id, columns({{{5, 3}, wild}}));
        // Each reply into fresh records; Tarzan has no bonus game to grant.
        auto play = [&](SpinResult& result) {
            result = SpinResult();
            const bool parsed = UISlotUtils::parseResponse(machine, spin(*server, auth, 100, 20), result);
            if (machine == kTarzan) {
                EXPECT_LE(result.bonus.bonus_gameID, 0);
                EXPECT_LE(result.bonusWild.bonus_gameID, 0);
            }
            return parsed;
        };
        SpinResult result;
        ASSERT_TRUE(play(result));
        ASSERT_EQ(result.freeSpin.action, 0);
        // The starting spin did show a wild, at reel 4, row 1. It was drawn in a paid spin, so it
        // must neither be reported here nor turn up among the stuck cells later.
        EXPECT_TRUE(result.stickyColumns.empty());

        // Turns the sticky columns of a reply into (reel, row) cells counted from 1, in reel
        // order, so that they can be compared with a plain list.
        auto stickyCells = [wild](const SpinResult& r) {
            std::vector<engine::Vec2> cells;
            UISlotUtils::getStickyCoordByStickyID(wild, r.stickyColumns, cells);
            return cells;
        };
        ASSERT_TRUE(play(result));
        EXPECT_EQ(stickyCells(result), (std::vector<engine::Vec2>{{2, 1}}));
        ASSERT_TRUE(play(result));
        EXPECT_EQ(stickyCells(result), (std::vector<engine::Vec2>{{2, 1}, {5, 3}}));
        // The grid queued for this spin has an ordinary symbol at reel 2, row 1. The server lays
        // the stuck wilds over the grid before it works out the lines, otherwise they would be
        // seen but not paid.
        EXPECT_EQ(server->lastEvaluation(id)->columns[1][0], wild) << "the stuck wild is on the reels and pays";

        // Leaving and coming back: the owed spins and their wilds.
        rapidjson::Document selected;
        selected.Parse(select(*server, auth, machine).c_str());
        ASSERT_TRUE(selected.HasMember("sticky_position"));
        // The keys are the reel and then the row, as strings counted from 1. Both wilds have to be
        // there although they came from different spins.
        EXPECT_EQ(selected["sticky_position"]["2"]["1"].GetInt(), wild);
        EXPECT_EQ(selected["sticky_position"]["5"]["3"].GetInt(), wild);
        rapidjson::Document machines;
        machines.Parse(post(*server, "sync/machine", "platform=2&auth=" + auth + "&sync_slotID=[" + std::to_string(machine) + "]").c_str());
        // Ten were won and two played. Selecting the machine again in between must not use one up.
        EXPECT_EQ(machines["machine_info"]["0"]["free_spin"].GetInt(), 8);

        // No grids are queued any more, so these eight spins are drawn from the seed. The test
        // needs them to bring no further free spins, because the tenth is expected to be the last.
        // A change in the order of the server's draws can break that without the sticky rule being
        // at fault.
        for (int i = 3; i <= 10; ++i) {
            ASSERT_TRUE(play(result));
        }
        EXPECT_EQ(result.freeSpin.action, 2);
        // The last reply still shows them, with any wild the drawn spins added.
        const std::vector<engine::Vec2> last = stickyCells(result);
        EXPECT_GE(last.size(), 2u);
        EXPECT_EQ(last, server->lastEvaluation(id)->sticky.size() == last.size() ? last : std::vector<engine::Vec2>());
        for (const engine::Vec2& cell : {engine::Vec2(2, 1), engine::Vec2(5, 3)}) {
            EXPECT_NE(std::find(last.begin(), last.end(), cell), last.end());
        }
        // With no free spins owed, the object is still in the reply but empty, and the paid spin
        // that follows starts without stuck wilds.
        selected.Parse(select(*server, auth, machine).c_str());
        EXPECT_TRUE(selected["sticky_position"].ObjectEmpty());
        ASSERT_TRUE(play(result));
        EXPECT_TRUE(result.stickyColumns.empty());
    }
}

TEST_F(SpinServerTest, OwedFreeSpinsAndTheirWildsOutliveTheServersRun) {
    const std::string stateFile = ::testing::TempDir() + "/free_spins_state.json";
    // A file left by an earlier run would bring its accounts into the first server, so the test
    // removes it before it starts and again at the end.
    std::remove(stateFile.c_str());
    LocalGameServer::Options options;
    options.contentRoot = CASINO_RESOURCE_ROOT;
    options.newGuestKey = "0123456789abcdef0123456789abcdef";
    options.stateFile = stateFile;
    constexpr int kChili = 5;
    auto columns = [](const std::map<std::pair<int, int>, int>& cells) {
        localserver::SpinColumns grid(5, std::vector<int>{501, 502, 503});
        for (const auto& [cell, symbol] : cells) {
            grid[cell.first - 1][cell.second - 1] = symbol;
        }
        return grid;
    };
    std::string auth;
    localserver::FreeSpinState before;
    {
        // The block ends the first server before the second one starts with the same file. What
        // the second knows can then have come from the file alone, and the two never run at once.
        LocalGameServer first(options);
        ASSERT_TRUE(first.start());
        auth = newGuest(first);
        const int id = accountId(first, auth);
        select(first, auth, kChili);
        // Two grids for two spins: three scatters win ten free spins, then the first of those
        // shows a wild at reel 2, row 1. That leaves nine spins and one stuck wild to be carried
        // over.
        first.setNextColumns(id, columns({{{1, 1}, 512}, {{2, 2}, 512}, {{3, 3}, 512}}));
        first.setNextColumns(id, columns({{{2, 1}, 511}}));
        spin(first, auth, 100, 20);
        spin(first, auth, 100, 20);
        before = first.accountByAuth(auth)->freeSpins.at(kChili);
        ASSERT_EQ(before.remaining, 9);
    }
    LocalGameServer second(options);
    ASSERT_TRUE(second.start());
    // The login token of the first run is used again without a new login, so the account and its
    // token must have been kept as well. If they were not, this lookup would have nothing to
    // dereference.
    const localserver::FreeSpinState after = second.accountByAuth(auth)->freeSpins.at(kChili);
    EXPECT_EQ((std::vector<int>{after.remaining, after.total, after.bet, after.lines}),
              (std::vector<int>{before.remaining, before.total, before.bet, before.lines}));
    EXPECT_EQ(after.coinSum, before.coinSum);
    EXPECT_EQ(after.sticky, before.sticky);
    rapidjson::Document selected;
    selected.Parse(select(second, auth, kChili).c_str());
    EXPECT_EQ(selected["sticky_position"]["2"]["1"].GetInt(), 511);
    rapidjson::Document machines;
    machines.Parse(post(second, "sync/machine", "platform=2&auth=" + auth + "&sync_slotID=[5]").c_str());
    EXPECT_EQ(machines["machine_info"]["0"]["free_spin"].GetInt(), 9);
    const uint64_t coins = coinsOf(second, auth);
    // Asks for 1000 on one line, but the kept bet has to be played. The balance may rise by a win
    // and must not fall, hence the comparison with "at least" further down.
    spin(second, auth, 1000, 1);
    EXPECT_TRUE(second.lastEvaluation(accountId(second, auth))->freeSpin);
    EXPECT_EQ(second.lastEvaluation(accountId(second, auth))->bet, before.bet) << "the bet that won them";
    EXPECT_GE(coinsOf(second, auth), coins) << "not charged";
    std::remove(stateFile.c_str());
}

TEST_F(SpinServerTest, FiveOfChilisTopSymbolPayItsOwnRowWithOrWithoutTheWild) {
    constexpr int kChili = 5;
    std::unique_ptr<LocalGameServer> server = startServer(5);
    const std::string auth = newGuest(*server);
    const int id = accountId(*server, auth);
    select(*server, auth, kChili);
    // Five of a kind on the first line (the middle row), the wild standing in for one of them.
    for (const int middle : {510, 511}) {
        SCOPED_TRACE("the third reel shows " + std::to_string(middle));
        // The top and bottom rows are five of a kind too. With one line played they do not count,
        // so exactly one win is expected, from the middle row.
        localserver::SpinColumns columns(5, std::vector<int>{501, 510, 502});
        columns[2][1] = middle;
        server->setNextColumns(id, columns);
        const std::string reply = spin(*server, auth, 100, 1);
        const localserver::SpinEvaluation won = *server->lastEvaluation(id);
        ASSERT_EQ(won.lineWins.size(), 1u) << reply;
        // With the wild on reel 3 the line is still named after the symbol it stands in for and
        // counts five. The pay is 500 times the bet of 100, so 50,000 either way.
        EXPECT_EQ(won.lineWins[0].symbol, 510);
        EXPECT_EQ(won.lineWins[0].same, 5);
        EXPECT_EQ(won.lineWins[0].pay, 500u * 100u);
    }
}

// Water Margin's fifteen one-row reels: lines go by their PayLine row, a full board of one symbol
// pays its row's multiple of the total bet on top of the lines, and no free spins come.
TEST_F(SpinServerTest, WaterMarginPaysLinesByTheirRowAndAFullBoardByItsMultiple) {
    constexpr int kWaterMargin = 2;
    std::unique_ptr<LocalGameServer> server = startServer(9);
    const std::string auth = newGuest(*server);
    const int id = accountId(*server, auth);
    ASSERT_EQ(codeOf(select(*server, auth, kWaterMargin)), 1);

    // Three of 201 along the top row (pay line 2, row 202), the rest mixed.
    std::string grid = "201 201 201 204 205 206 207 208 202 203 204 205 206 207 208";
    // The fifteen reels form a board of three rows of five, filled row by row: reels 1 to 5 are
    // the top row, 6 to 10 the middle and 11 to 15 the bottom. Each reel has one row, so a group
    // between spaces is a single number.
    EXPECT_EQ(server->control("next_columns", grid), "");
    std::string reply = spin(*server, auth, 100, 9);
    SpinResult result;
    ASSERT_TRUE(UISlotUtils::parseResponse(kWaterMargin, reply, result)) << reply;
    ASSERT_EQ(result.payLines.size(), 1u) << reply;
    // Here the id is that of the table row, 202, and not the line's number on the machine, 2. Code
    // that adds the machine's first line id, as the long run above does, would be wrong for this
    // machine.
    EXPECT_EQ(result.payLines[0].lineId, 202);
    EXPECT_EQ(result.payLines[0].cells, (std::vector<engine::Vec2>{{1, 1}, {2, 1}, {3, 1}}));
    EXPECT_EQ(result.win.win_coin, 2u * 100u);
    EXPECT_EQ(result.overall.overall, 0);

    // Fifteen of 202: every line pays five, and row 16 pays 60 x the total bet of 900.
    server->setNextColumns(id, localserver::SpinColumns(15, std::vector<int>{202}));
    reply = spin(*server, auth, 100, 9);
    result = SpinResult();
    ASSERT_TRUE(UISlotUtils::parseResponse(kWaterMargin, reply, result)) << reply;
    EXPECT_EQ(result.payLines.size(), 9u);
    EXPECT_EQ(result.overall.gamesymbol_id, 16);
    EXPECT_EQ(result.overall.overall, 60 * 900);
    // Nine lines at 40 times 100 are 36,000, and the full board adds 60 times 900, which is
    // 54,000, so 90,000 together. The board's pay comes on top of the lines and does not replace
    // them.
    EXPECT_EQ(result.win.win_coin, 9u * 40u * 100u + 60u * 900u);
    EXPECT_EQ(server->lastEvaluation(id)->balanceAfter, coinsOf(*server, auth));

    // The jackpot symbol everywhere is no full board; a long run never starts free spins.
    server->setNextColumns(id, localserver::SpinColumns(15, std::vector<int>{209}));
    reply = spin(*server, auth, 100, 9);
    result = SpinResult();
    ASSERT_TRUE(UISlotUtils::parseResponse(kWaterMargin, reply, result)) << reply;
    EXPECT_EQ(result.overall.overall, 0);
    // The coins last: 200 spins at 900 cost 180,000, and the guest has the starting 250,000 plus
    // the wins above. Each reply must therefore be a played spin.
    for (int i = 0; i < 200; ++i) {
        result = SpinResult();
        ASSERT_TRUE(UISlotUtils::parseResponse(kWaterMargin, spin(*server, auth, 100, 9), result));
        EXPECT_EQ(result.columns.size(), 15u);
        EXPECT_EQ(result.freeSpin.remain_count, 0);
    }
}

// HuGo's special symbol stands in for the symbol of a line (it never pays one of its own), and
// three of them anywhere start its light chase (row 120's first game).
TEST_F(SpinServerTest, HuGosSpecialSymbolStandsInOnLinesAndStartsItsLightChase) {
    constexpr int kHuGo = 10;
    std::unique_ptr<LocalGameServer> server = startServer(9);
    const std::string auth = newGuest(*server);
    ASSERT_EQ(codeOf(select(*server, auth, kHuGo)), 1);
    // A grid, the winning cells expected on one line and the bonus game expected with it, 0 for
    // none. Line wins and bonus are checked on the same spin because one symbol serves both.
    struct Case {
        const char* grid;
        std::vector<engine::Vec2> cells;  // of line 1002, the top row; none: no line
        int bonusGame;
    };
    // 126 is the special symbol. The first grid has one, on reel 3, which completes 118, 118 to
    // three of a kind. The second has three: two on the top row around a 118 and one on reel 12 in
    // the bottom row. The line still pays as 118, and the third special, which is no part of it,
    // brings the game.
    const Case cases[] = {
        {"118 118 126 120 121 122 123 124 117 119 120 121 122 123 124", {{1, 1}, {2, 1}, {3, 1}}, 0},
        {"126 118 126 120 121 122 123 124 117 119 120 126 122 123 124", {{1, 1}, {2, 1}, {3, 1}}, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grid);
        EXPECT_EQ(server->control("next_columns", c.grid), "");
        const std::string reply = spin(*server, auth, 100, 9);
        SpinResult result;
        ASSERT_TRUE(UISlotUtils::parseResponse(kHuGo, reply, result)) << reply;
        std::vector<engine::Vec2> top;
        for (const SpinResponse_PayLine& line : result.payLines) {
            // Other lines may win on the same grid, so the check picks out this one. If it did not
            // win, the list stays empty and the comparison below fails.
            if (line.lineId == 1002) {
                EXPECT_EQ(line.symbolID, 118);
                top = line.cells;
            }
        }
        EXPECT_EQ(top, c.cells) << reply;
        // A negative id also means that there is no game, so it is brought to 0 before it is
        // compared.
        EXPECT_EQ(std::max(result.bonus.bonus_gameID, 0), c.bonusGame) << reply;
    }
}

TEST_F(SpinServerTest, AScreenOfOneSymbolOnHeroinePaysItsOverallRowInsteadOfItsLines) {
    constexpr int kHeroine = 15;
    std::unique_ptr<LocalGameServer> server = startServer(7);
    const std::string auth = newGuest(*server);
    const int id = accountId(*server, auth);
    select(*server, auth, kHeroine);
    // Two cases are the edges of the rule. Wilds among foxgirls pay as the foxgirls' row 160, but
    // wilds alone have a row of their own, 157, which pays more. A single different cell, at reel
    // 3, row 2, ends the overall pay and brings the ordinary lines back.
    const struct {
        const char* name;
        localserver::SpinColumns columns;
        int row;             // the overall row, 0 for none
        uint64_t multiple;   // its c12
    } cases[] = {
        {"all foxgirls", localserver::SpinColumns(5, std::vector<int>{160, 160, 160}), 160, 40},
        {"wilds standing in", {{160, 157, 160}, {157, 160, 160}, {160, 160, 160}, {160, 160, 157}, {160, 160, 160}}, 160, 40},
        {"all wilds", localserver::SpinColumns(5, std::vector<int>{157, 157, 157}), 157, 50},
        {"a symbol without an overall row", localserver::SpinColumns(5, std::vector<int>{171, 171, 171}), 0, 0},
        {"one cell apart", {{160, 160, 160}, {160, 160, 160}, {160, 161, 160}, {160, 160, 160}, {160, 160, 160}}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->setNextColumns(id, c.columns);
        const std::string reply = spin(*server, auth, 100, 20);
        const localserver::SpinEvaluation won = *server->lastEvaluation(id);
        SpinResult result;
        ASSERT_TRUE(UISlotUtils::parseResponse(kHeroine, reply, result)) << reply;
        EXPECT_EQ(result.overall.gamesymbol_id, c.row);
        if (c.row == 0) {
            EXPECT_EQ(result.overall.overall, 0);
            EXPECT_FALSE(won.lineWins.empty()) << "the lines pay as usual";
            continue;
        }
        // Bet 100 times the machine's lines charge of 20.
        EXPECT_EQ(won.overallWin, c.multiple * 100u * 20u);
        // A multiple of 40 at bet 100 is 40 * 100 * 20 = 80,000 and one of 50 is 100,000.
        EXPECT_EQ(result.overall.overall, static_cast<int>(won.overallWin));
        // The total win is the overall win alone. On Water Margin the full board is added to the
        // lines; here it takes their place, so its amount must not be summed with them.
        EXPECT_EQ(won.win, won.overallWin);
        EXPECT_TRUE(result.payLines.empty()) << "the lines are left out";
    }
}

TEST_F(SpinServerTest, ARefusedSpinHookAnswersOnceWithItsCodeAndChargesNothing) {
    std::unique_ptr<LocalGameServer> server = startServer(6);
    const std::string auth = newGuest(*server);
    select(*server, auth, kPirate);
    const uint64_t coins = coinsOf(*server, auth);
    // A one-time order for this account: the next spin is answered with the given code, and the
    // one after it is played. The balance is compared in between, before that second spin is
    // charged.
    server->refuseNextSpin(accountId(*server, auth), 1615);
    EXPECT_EQ(codeOf(spin(*server, auth, 100, 20)), 1615);
    EXPECT_EQ(coinsOf(*server, auth), coins);
    EXPECT_EQ(codeOf(spin(*server, auth, 100, 20)), 1);
}

TEST_F(SpinServerTest, MachinePackagesAreServedFromTheirContentFolders) {
    std::unique_ptr<LocalGameServer> server = startServer(1);
    httplib::Client client("127.0.0.1", server->port());
    auto manifest = client.Get("/lmr/Resources/machine0005.manifest");
    ASSERT_TRUE(manifest && manifest->status == 200);
    rapidjson::Document document;
    document.Parse(manifest->body.c_str());
    ASSERT_TRUE(document.HasMember("assets"));
    const std::string layout = "GUI/UISlot_DL_Machine0005_Chili/UISlot_Chili.ExportJson";
    EXPECT_TRUE(document["assets"].HasMember(layout.c_str()));
    const std::string base = document["packageUrl"].GetString();
    // packageUrl is a full address, while the client is already tied to the host and port and
    // wants a path. The part from "/lmr/" on is that path, and the asset's name from the manifest
    // is added to it.
    auto file = client.Get((base.substr(base.find("/lmr/")) + "/" + layout).c_str());
    ASSERT_TRUE(file && file->status == 200);
    // The file is recognised by a name from its content, so an error page served with status 200
    // would not pass.
    EXPECT_NE(file->body.find("layout_slot_reel"), std::string::npos);
    // Other machines still have empty packages; the resource package leaves the machines out.
    manifest = client.Get("/lmr/Resources/machine0001.manifest");
    document.Parse(manifest->body.c_str());
    EXPECT_TRUE(document["assets"].ObjectEmpty());
    manifest = client.Get("/lmr/Resources/ResourceVer.manifest");
    // Looked for in the raw text, because the name must not appear anywhere in that manifest,
    // whatever its structure is.
    EXPECT_EQ(manifest->body.find("UISlot_Chili.ExportJson"), std::string::npos);
    // Tarzan's package is the second one served.
    manifest = client.Get("/lmr/Resources/machine0016.manifest");
    document.Parse(manifest->body.c_str());
    EXPECT_TRUE(document["assets"].HasMember("GUI/UISlot_DL_Machine0016_Tarzan/UISlot_DL_Machine0016_Tarzan.ExportJson"));
    EXPECT_TRUE(document["assets"].HasMember("GUI/DownloadTexture/UISlot_DL_Machine0016/UISlot_DL_Machine00160.plist"));
}

// ---- bonus games ----

class BonusGameServerTest : public SpinServerTest {
protected:
    // Fields start at -1 so that a reply that was not read differs from one with real zeros:
    // action 0 means that picks are left, and 1 that the game is finished.
    struct Pick {
        int code = -1;
        int action = -1;
        int gift = -1;
        int bet = -1;
        uint64_t total = 0;
        uint64_t coin = 0;
    };
    // A pick read with the game's own parser; only "code" is set when it does not parse.
    static Pick pick(LocalGameServer& server, const std::string& auth, int gameId, int order = 1) {
        // The order number tells picks apart. A request with the number of the last answered pick
        // gets the same answer again and pays nothing; games of one pick use the default of 1. In
        // Pirate's game it counts down, 3, 2, 1, with the picks left.
        const std::string reply = post(server, "slot/pokegame",
                                       "platform=2&auth=" + auth + "&poke_order=" + std::to_string(order) +
                                           "&gameid=" + std::to_string(gameId));
        Pick p;
        // The parser may have filled some fields before it gave up, so the record is started again
        // and just the error code is taken from the reply.
        if (!UISlotUtils::parsePokeResultResponse(reply, p.code, p.action, p.gift, p.bet, p.total, p.coin)) {
            p = Pick();
            p.code = codeOf(reply);
        }
        return p;
    }
    // The select reply's pending games: (game id, bet, picks left) of each "hasBonus" 1 entry.
    static std::vector<std::array<int, 3>> pendingOf(const std::string& selectReply) {
        rapidjson::Document document;
        document.Parse(selectReply.c_str());
        std::vector<std::array<int, 3>> games;
        // The entries are named members of an object, not an array, so they are walked without
        // knowing their names. Those without "hasBonus" 1 are left out, which makes an empty
        // result mean that nothing is waiting.
        for (const auto& entry : document["bonus"].GetObject()) {
            if (entry.value["hasBonus"].GetInt() == 1) {
                games.push_back({entry.value["game_id"].GetInt(), entry.value["bet"].GetInt(),
                                 entry.value["remain_count"].GetInt()});
            }
        }
        return games;
    }
    static int chancesOf(int maTsaiGameId) {
        // A missing row gives -1, which no pending game can have as its count, so a wrong id makes
        // the comparison fail and not the lookup crash.
        const MaTsaiGameData* row = ExternalTable<MaTsaiGameData>::getRecordByID(maTsaiGameId);
        return row != nullptr ? row->ChanceCount : -1;
    }
    // A bonus spin: `count` bonus symbols on the top row of a grid of normal symbols that pays nothing.
    static SpinResult bonusSpin(LocalGameServer& server, const std::string& auth, int machine, int count, int bet) {
        const int base = machine == kPirate ? 0 : machine * 100;  // Pirate's symbols are 1 to 13
        localserver::SpinColumns columns(5);
        for (int reel = 0; reel < 5; ++reel) {
            // The bonus symbols fill the top row from the left and the other cells alternate
            // between odd and even reels. On Chili with a count of 3 the first two reels are 513,
            // 504, 507 and 513, 505, 508, so neighbours share no ordinary symbol and no line wins
            // beside the bonus.
            columns[reel] = {reel < count ? base + 13 : base + 1 + reel % 2, base + 4 + reel % 2, base + 7 + reel % 2};
        }
        server.setNextColumns(accountId(server, auth), columns);
        SpinResult result;
        EXPECT_TRUE(UISlotUtils::parseResponse(machine, spin(server, auth, bet, 20), result));
        return result;
    }
};

TEST_F(BonusGameServerTest, ChiliBonusSymbolsGrantOneRacePickByTheirCount) {
    std::unique_ptr<LocalGameServer> server = startServer(11);
    struct Case {
        int count;
        int gameId;  // 0: no game
        std::vector<int> prizes;
    };
    // Two bonus symbols grant nothing; 3, 4 and 5 grant games 501, 502 and 503, each with three
    // possible prizes. The prizes are multiples of the bet, not coins.
    const Case cases[] = {{2, 0, {}}, {3, 501, {5, 10, 20}}, {4, 502, {10, 20, 40}}, {5, 503, {20, 50, 100}}};
    std::set<int> gifts;
    for (const Case& c : cases) {
        SCOPED_TRACE("bonus symbols " + std::to_string(c.count));
        const std::string auth = newGuest(*server);
        select(*server, auth, 5);
        const SpinResult result = bonusSpin(*server, auth, 5, c.count, 100);
        EXPECT_EQ(result.bonus.bonus_gameID, c.gameId);
        EXPECT_EQ(result.bonus.bonus_bet, 100);
        EXPECT_EQ(result.bonus.cells.size(), c.gameId != 0 ? static_cast<std::size_t>(c.count) : 0u);
        const std::vector<std::array<int, 3>> pending = pendingOf(select(*server, auth, 5));
        if (c.gameId == 0) {
            EXPECT_TRUE(pending.empty());
            EXPECT_EQ(pick(*server, auth, 501).code, 1402);
            continue;
        }
        // One entry: the game, the bet it was won at and its single pick.
        ASSERT_EQ(pending, (std::vector<std::array<int, 3>>{{c.gameId, 100, 1}}));
        // Another machine does not report it; a pick for another game is refused and changes nothing.
        EXPECT_TRUE(pendingOf(select(*server, auth, 1)).empty());
        // The coins are read after the spin and its charge, so that the pick is the only thing
        // that moves the balance from here on.
        const uint64_t coins = coinsOf(*server, auth);
        EXPECT_EQ(pick(*server, auth, c.gameId + 1).code, 1402);

        // Pirate was selected just before, yet the pick is accepted. A pending game belongs to the
        // account and its own game id, not to the machine selected at the moment.
        const Pick p = pick(*server, auth, c.gameId);
        ASSERT_EQ(p.code, 1);
        EXPECT_EQ(p.action, 1);
        EXPECT_NE(std::find(c.prizes.begin(), c.prizes.end(), p.gift), c.prizes.end()) << p.gift;
        EXPECT_EQ(p.bet, 100);
        EXPECT_EQ(p.total, static_cast<uint64_t>(p.gift));
        // The gift is multiplied by the bet per line, not by the total bet: a gift of 10 at 100 on
        // 20 lines adds 1,000 coins.
        EXPECT_EQ(p.coin, coins + 100u * static_cast<uint64_t>(p.gift));
        EXPECT_EQ(coinsOf(*server, auth), p.coin);
        gifts.insert(p.gift);
        // Done: the pick sent again is answered the same and pays nothing more; no other pick.
        const Pick again = pick(*server, auth, c.gameId);
        EXPECT_EQ(std::make_tuple(again.code, again.gift, again.coin), std::make_tuple(1, p.gift, p.coin));
        EXPECT_EQ(coinsOf(*server, auth), p.coin);
        // A different order number is a new pick and not a repeat, and the game has none left.
        EXPECT_EQ(pick(*server, auth, c.gameId, 2).code, 1402);
        EXPECT_TRUE(pendingOf(select(*server, auth, 5)).empty());
    }
    // The place is drawn, not always the same prize.
    for (int i = 0; i < 6; ++i) {
        const std::string auth = newGuest(*server);
        select(*server, auth, 5);
        bonusSpin(*server, auth, 5, 3, 100);
        // Six more games with the same three prizes. Together with the three above they have to
        // show at least three different gifts, so a server that always handed out the same place
        // would fail.
        gifts.insert(pick(*server, auth, 501).gift);
    }
    EXPECT_GE(gifts.size(), 3u);
}

TEST_F(BonusGameServerTest, PirateDealsItsShuffledDeckOverThreePicksAndPaysOnTheLast) {
    std::unique_ptr<LocalGameServer> server = startServer(5);
    const std::string auth = newGuest(*server);
    select(*server, auth, kPirate);
    const SpinResult result = bonusSpin(*server, auth, kPirate, 3, 1000);
    ASSERT_EQ(result.bonus.bonus_gameID, 101);
    // The order of the cards is settled when the game is granted and kept with the account.
    // Reading it here lets the test foresee each pick. The sorted copy checks which cards there
    // are, the original the order they are dealt in.
    const std::vector<int> deck = server->accountByAuth(auth)->bonusGame.deck;
    std::vector<int> sorted = deck;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{3, 3, 5, 5, 5, 10, 10, 10, 10}));
    // A second bonus hit while the game is pending keeps it.
    const SpinResult again = bonusSpin(*server, auth, kPirate, 5, 100);
    // The second hit had five symbols and a bet of 100. The waiting game keeps its bet of 1000 and
    // its three picks, so a later, cheaper spin cannot change what was won.
    EXPECT_EQ(again.bonus.bonus_gameID, 0);
    EXPECT_EQ(pendingOf(select(*server, auth, kPirate)), (std::vector<std::array<int, 3>>{{101, 1000, 3}}));

    const uint64_t coins = coinsOf(*server, auth);
    uint64_t total = 0;
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("pick " + std::to_string(k));
        // The order sent is the number of picks left before this one: 3, then 2, then 1.
        const Pick p = pick(*server, auth, 101, 3 - k);
        ASSERT_EQ(p.code, 1);
        total += static_cast<uint64_t>(deck[k]);
        EXPECT_EQ(p.gift, deck[k]);
        EXPECT_EQ(p.action, k == 2 ? 1 : 0);
        EXPECT_EQ(p.bet, 1000);
        EXPECT_EQ(p.total, total);
        // Nothing is credited until the last pick, when the whole sum is paid at once. Cards of 3,
        // 5 and 10 make 18, which is 18,000 coins at a bet of 1000; the first two replies still
        // show the old balance.
        EXPECT_EQ(p.coin, k == 2 ? coins + total * 1000 : coins);
        // The same pick sent again, its reply lost: answered the same, nothing counted.
        const Pick again = pick(*server, auth, 101, 3 - k);
        EXPECT_EQ(std::make_tuple(again.code, again.gift, again.action, again.total, again.coin),
                  std::make_tuple(p.code, p.gift, p.action, p.total, p.coin));
        if (k == 0) {
            EXPECT_EQ(pendingOf(select(*server, auth, kPirate)), (std::vector<std::array<int, 3>>{{101, 1000, 2}}));
        }
    }
    EXPECT_EQ(coinsOf(*server, auth), coins + total * 1000);
    // After the last pick, order 0 matches no pick that was answered before, so it is refused and
    // not repeated.
    EXPECT_EQ(pick(*server, auth, 101, 0).code, 1402) << "a pick past the last";
}

TEST_F(BonusGameServerTest, ControlKeysSetAPendingGameAndRefuseTheNextPick) {
    std::unique_ptr<LocalGameServer> server = startServer(9);
    EXPECT_EQ(server->control("refuse_pick", ""), "no account yet");
    const std::string auth = newGuest(*server);
    // The value is machine, game, bet and picks left. Refused are an unknown game, four picks left
    // of a game that has three, none left, a missing field and a word for a number.
    for (const char* bad : {"1 999 1000 2", "1 101 1000 4", "1 101 1000 0", "1 101 1000", "1 x 1000 2"}) {
        EXPECT_NE(server->control("bonus_game", bad), "") << bad;
    }
    EXPECT_NE(server->control("refuse_pick", "1"), "");
    EXPECT_FALSE(server->accountByAuth(auth)->bonusGame.active());

    // Two picks left of three: the first card counts in the total already.
    EXPECT_EQ(server->control("bonus_game", "1 101 500 2"), "");
    // With two of three picks left, the server treats deck[0] as already turned over. The next
    // pick therefore gives deck[1], and its total includes the first card.
    EXPECT_EQ(pendingOf(select(*server, auth, kPirate)), (std::vector<std::array<int, 3>>{{101, 500, 2}}));
    const std::vector<int> deck = server->accountByAuth(auth)->bonusGame.deck;
    EXPECT_EQ(server->control("refuse_pick", "1615"), "");
    EXPECT_EQ(pick(*server, auth, 101).code, 1615);
    // A refused pick uses up nothing, so the game and its count are as before. The refusal is a
    // one-time order, and the next pick goes through.
    EXPECT_EQ(pendingOf(select(*server, auth, kPirate)), (std::vector<std::array<int, 3>>{{101, 500, 2}}));
    const uint64_t coins = coinsOf(*server, auth);
    Pick p = pick(*server, auth, 101, 2);
    EXPECT_EQ(p.action, 0);
    EXPECT_EQ(p.gift, deck[1]);
    EXPECT_EQ(p.total, static_cast<uint64_t>(deck[0] + deck[1]));
    p = pick(*server, auth, 101, 1);
    EXPECT_EQ(p.action, 1);
    // All three cards are paid at the game's bet of 500, the first one too, although no request
    // ever picked it. Cards 3, 5 and 10 would add 9,000.
    EXPECT_EQ(p.coin, coins + static_cast<uint64_t>(deck[0] + deck[1] + deck[2]) * 500);

    // Without a value the refusal is 1402.
    EXPECT_EQ(server->control("bonus_game", "5 501 100 1"), "");
    EXPECT_EQ(server->control("refuse_pick", ""), "");
    EXPECT_EQ(pick(*server, auth, 501).code, 1402);
    // The same pick as the line before, accepted now that the refusal is spent.
    EXPECT_EQ(pick(*server, auth, 501).action, 1);
}

TEST_F(BonusGameServerTest, APendingGameIsKeptWithTheAccountAcrossRuns) {
    const std::string stateFile = ::testing::TempDir() + "/bonus_game_state.json";
    std::remove(stateFile.c_str());
    LocalGameServer::Options options;
    options.contentRoot = CASINO_RESOURCE_ROOT;
    options.newGuestKey = "0123456789abcdef0123456789abcdef";
    options.stateFile = stateFile;
    std::string auth;
    std::vector<int> deck;
    {
        LocalGameServer first(options);
        ASSERT_TRUE(first.start());
        auth = newGuest(first);
        select(first, auth, kPirate);
        ASSERT_EQ(bonusSpin(first, auth, kPirate, 4, 100).bonus.bonus_gameID, 101);
        ASSERT_EQ(pick(first, auth, 101, 3).code, 1);
        // Copied while the first server is still alive, because the account is gone with it. The
        // second server has to deal from this same order and must not shuffle again.
        deck = first.accountByAuth(auth)->bonusGame.deck;
    }
    LocalGameServer second(options);
    ASSERT_TRUE(second.start());
    EXPECT_EQ(pendingOf(select(second, auth, kPirate)), (std::vector<std::array<int, 3>>{{101, 100, 2}}));
    // The first pick sent again after the restart is still known.
    EXPECT_EQ(pick(second, auth, 101, 3).gift, deck[0]);
    // The second card follows the repeated first one, and the total still includes it. So the
    // repeat was recognised after the restart and did not move the game on.
    const Pick p = pick(second, auth, 101, 2);
    EXPECT_EQ(p.gift, deck[1]);
    EXPECT_EQ(p.total, static_cast<uint64_t>(deck[0] + deck[1]));
    std::remove(stateFile.c_str());
}

// Dragon: three bonus symbols grant a dragon game of its rows; "slot/dragongame" plays it out
// uncharged, its lines paying twice, until no spins are left; "slot/select" reports it, with game id 0
// until its first spin.
TEST_F(BonusGameServerTest, DragonBonusSymbolsGrantADragonGamePlayedOutByDragonSpins) {
    constexpr int kDragon = 9;
    std::unique_ptr<LocalGameServer> server = startServer(11);
    const std::string auth = newGuest(*server);
    // Sends no bet and no lines. The dragon game plays at the bet it was won with, and the id
    // counts for nothing as long as a game is pending.
    auto dragonSpin = [&](int gameId) {
        return post(*server, "slot/dragongame", "platform=2&auth=" + auth + "&gameid=" + std::to_string(gameId));
    };
    EXPECT_EQ(codeOf(dragonSpin(1)), 1402) << "no game pending";
    select(*server, auth, kDragon);
    localserver::SpinColumns bonus(5, std::vector<int>{100, 101, 102});
    // Puts the three bonus symbols on the diagonal, each on another row, so that they count by
    // number and not by a line.
    for (int reel = 0; reel < 3; ++reel) {
        bonus[reel][reel] = 111;
    }
    server->setNextColumns(accountId(*server, auth), bonus);
    SpinResult granted;
    ASSERT_TRUE(UISlotUtils::parseResponse(kDragon, spin(*server, auth, 100, 20), granted));
    // A copy of the state at the grant. The account's own record changes with each dragon spin,
    // while the comparisons below need the original id and count.
    const localserver::PendingDragonGame game = server->accountByAuth(auth)->dragonGame;
    ASSERT_TRUE(game.active());
    EXPECT_EQ(granted.bonus.bonus_gameID, game.gameId);
    EXPECT_GE(game.gameId, 1);
    EXPECT_LE(game.gameId, 5);
    EXPECT_EQ(granted.bonus.bonus_bet, 100);
    const int spins = ExternalTable<DragonGameData>::getRecordByID(game.gameId)->FreeSpinCount;
    EXPECT_EQ(game.spinsLeft, spins);
    EXPECT_EQ(pendingOf(select(*server, auth, kDragon)), (std::vector<std::array<int, 3>>{{0, 100, spins}}))
        << "the pick still to come";

    // A winning dragon spin, whatever game id it names: no charge, the lines twice.
    localserver::SpinColumns win(5, std::vector<int>{103, 104, 105});
    // The first symbol in the middle row of reels 1 to 3 and nothing else in common between the
    // reels: one short line win that is easy to work out.
    win[0][1] = win[1][1] = win[2][1] = 100;
    server->setNextColumns(accountId(*server, auth), win);
    const uint64_t coins = coinsOf(*server, auth);
    SpinResult first;
    ASSERT_TRUE(UISlotUtils::parseResponse(kDragon, dragonSpin(5), first));
    EXPECT_EQ(first.bonus.dragon_num, spins - 1);
    ASSERT_FALSE(first.payLines.empty());
    EXPECT_EQ(first.payLines[0].multiple, 2);
    const SpinEvaluation evaluation = *server->lastEvaluation(accountId(*server, auth));
    EXPECT_EQ(evaluation.lineWins[0].pay, 2u * 100u * 5u) << "three of the first symbol pay 5, twice";
    // No bet is taken off, so the balance moves by the win and a possible level-up award. The same
    // sum on a paid spin would have to subtract 2,000.
    EXPECT_EQ(coinsOf(*server, auth), coins + evaluation.win + (evaluation.levelUp ? evaluation.awardMoney : 0));
    EXPECT_EQ(pendingOf(select(*server, auth, kDragon)),
              (std::vector<std::array<int, 3>>{{game.gameId, 100, spins - 1}}));

    // One spin is gone, so the next reply says spins - 2 and the last one 0. The loop plays
    // exactly the rest, and the game must be over right after it.
    for (int left = spins - 2; left >= 0; --left) {
        SpinResult next;
        ASSERT_TRUE(UISlotUtils::parseResponse(kDragon, dragonSpin(game.gameId), next));
        EXPECT_EQ(next.bonus.dragon_num, left);
        const SpinEvaluation drawn = *server->lastEvaluation(accountId(*server, auth));
        for (const auto& column : drawn.columns) {
            for (int symbol : column) {
                EXPECT_LT(symbol, 112) << "the heads are never drawn";
            }
        }
    }
    EXPECT_FALSE(server->accountByAuth(auth)->dragonGame.active());
    EXPECT_TRUE(pendingOf(select(*server, auth, kDragon)).empty());
    EXPECT_EQ(codeOf(dragonSpin(game.gameId)), 1402) << "played out";

    // Three scatters start no free spins here.
    localserver::SpinColumns scatters(5, std::vector<int>{100, 101, 102});
    for (int reel = 0; reel < 3; ++reel) {
        scatters[reel][reel] = 110;
    }
    // Free spins and dragon games are kept apart: this machine has a scatter, but three of them
    // neither change the reply's free spins nor leave any owed on the account.
    server->setNextColumns(accountId(*server, auth), scatters);
    SpinResult plain;
    ASSERT_TRUE(UISlotUtils::parseResponse(kDragon, spin(*server, auth, 100, 20), plain));
    EXPECT_EQ(plain.freeSpin.remain_count, 0);
    EXPECT_EQ(localserver::SlotService::freeSpinsOwed(*server->accountByAuth(auth), kDragon), 0);

    // The control key: a picked game with 4 spins, and its refusals.
    for (const char* bad : {"", "100", "0 4", "100 0", "100 4 2", "100 4 1 1", "x 4"}) {
        EXPECT_NE(server->control("dragon_game", bad), "") << bad;
    }
    // The value is the bet, the spins and an optional 1 that marks the game as picked. With the
    // mark the pending game is reported under id 1; without it, two lines below, under id 0. The
    // second command also shows that the key replaces a game that is still waiting.
    EXPECT_EQ(server->control("dragon_game", "100 4 1"), "");
    EXPECT_EQ(pendingOf(select(*server, auth, kDragon)), (std::vector<std::array<int, 3>>{{1, 100, 4}}));
    EXPECT_EQ(server->control("dragon_game", "100 3"), "");
    EXPECT_EQ(pendingOf(select(*server, auth, kDragon)), (std::vector<std::array<int, 3>>{{0, 100, 3}}));
}

// SuperClassic has no bonus game: however its reels fall, no spin hands one out, and its jackpot
// symbol (type 5) is the one a jackpot shows.
TEST_F(SpinServerTest, SuperClassicSpinsNeverGrantABonusGame) {
    // With a jackpot in 40 draws and a bet of 1000 on each second spin, some jackpots have to come
    // within 400 spins. The bets can add up to 1,980,000 coins, far more than a guest has, so the
    // run also relies on what this seed wins along the way.
    std::unique_ptr<LocalGameServer> server = startServer(77, 40);
    const std::string auth = newGuest(*server);
    ASSERT_EQ(codeOf(select(*server, auth, kSuperClassic)), 1);
    int jackpots = 0;
    for (int i = 0; i < 400; ++i) {
        SpinResult result;
        ASSERT_TRUE(UISlotUtils::parseResponse(kSuperClassic, spin(*server, auth, i % 2 == 0 ? 1000 : 100, 9), result));
        // A grant can arrive in any of three records of the reply, by the bonus symbols, by the
        // wild or by the overall win, so each of them is checked.
        EXPECT_EQ(result.bonus.bonus_gameID, 0) << i;
        EXPECT_EQ(result.bonusWild.bonus_gameID, 0) << i;
        EXPECT_EQ(result.overall.bonus_gameID, 0) << i;
        if (result.jp.jackpot == 1) {
            ++jackpots;
            EXPECT_EQ(server->lastEvaluation(accountId(*server, auth))->jackpotSymbol, 401);
        }
    }
    EXPECT_GT(jackpots, 0);
}

// Diamond: a winning line of a fever symbol raises the bet's counter; the fifth grants that type's
// fever game, which "slot/fevergame" plays out uncharged from the game's five symbols; "slot/select"
// reports the counters and the game waiting.
TEST_F(BonusGameServerTest, DiamondFeverCountersGrantAFeverGamePlayedOutByFeverSpins) {
    constexpr int kDiamond = 12;
    std::unique_ptr<LocalGameServer> server = startServer(5);
    const std::string auth = newGuest(*server);
    auto feverSpin = [&] { return post(*server, "slot/fevergame", "platform=2&auth=" + auth + "&gameid=3"); };
    select(*server, auth, kDiamond);
    EXPECT_EQ(codeOf(feverSpin()), 1402) << "no game pending";
    // Nine reels of one row. The three 152 on reels 1 to 3 make the winning line of the fever
    // symbol, and the other six are all different so that no second symbol is counted.
    const localserver::SpinColumns blues = {{152}, {152}, {152}, {144}, {145}, {147}, {148}, {149}, {151}};
    SpinResult reply;
    for (int count = 1; count <= 5; ++count) {
        server->setNextColumns(accountId(*server, auth), blues);
        const std::string body = spin(*server, auth, 100, 8);
        reply = SpinResult();
        ASSERT_TRUE(UISlotUtils::parseResponse(kDiamond, body, reply)) << body;
        // The fifth reply still shows the full counter of 5; that it has started again from 0 is
        // seen in the next select. The counter of the other type, num[1], must not move.
        EXPECT_EQ(reply.feverNum.num[0], count);
        EXPECT_EQ(reply.feverNum.num[1], 0);
    }
    // This machine reports its grant as an entry of `points` and not in bonus_gameID. There must
    // be exactly one, although five spins won.
    ASSERT_EQ(reply.bonus.points.size(), 1u);
    EXPECT_EQ(reply.bonus.points[0].gameID, 3);
    EXPECT_EQ(reply.bonus.points[0].lottery_num, 10);
    rapidjson::Document selected;
    selected.Parse(select(*server, auth, kDiamond).c_str());
    ASSERT_TRUE(selected.HasMember("BonusPoint"));
    EXPECT_EQ(selected["BonusPoint"]["0"]["num"].GetInt(), 0) << "the full counter starts again";
    EXPECT_EQ(selected["bonus"]["fever0"]["game_id"].GetInt(), 3);
    EXPECT_EQ(selected["bonus"]["fever0"]["remain_count"].GetInt(), 10);

    const uint64_t coins = coinsOf(*server, auth);
    // Ten spins were granted, so the replies count from 9 down to 0. Each grid must be drawn from
    // the game's own five symbols, not from the machine's usual reels.
    for (int left = 9; left >= 0; --left) {
        SpinResult fever;
        ASSERT_TRUE(UISlotUtils::parseResponse(kDiamond, feverSpin(), fever));
        EXPECT_EQ(fever.bonus.fever_num, left);
        const SpinEvaluation drawn = *server->lastEvaluation(accountId(*server, auth));
        for (const auto& column : drawn.columns) {
            EXPECT_TRUE(column[0] == 152 || column[0] == 140 || column[0] == 141 || column[0] == 143 ||
                        column[0] == 144)
                << column[0];
        }
    }
    EXPECT_GE(coinsOf(*server, auth), coins) << "fever spins take nothing";
    EXPECT_EQ(codeOf(feverSpin()), 1402) << "played out";
    selected.Parse(select(*server, auth, kDiamond).c_str());
    // Without a waiting game the member is missing altogether, so readers have to test for it
    // before they look inside.
    EXPECT_FALSE(selected["bonus"].HasMember("fever0"));
}

// ---- the light chase ----

TEST(LightChaseServerRules, TheCentreRunByItsEqualReels) {
    // The hit is 3 for four equal reels, 1 when just reels 1 to 3 are equal and 2 when just reels
    // 2 to 4 are. Three equal symbols with a gap, or two pairs, are no run and give 0. The rule is
    // a plain function, so neither a server nor the tables are needed here.
    const std::pair<std::array<int, 4>, int> cases[] = {
        {{201, 201, 201, 201}, 3}, {{201, 201, 201, 202}, 1}, {{202, 201, 201, 201}, 2},
        {{201, 202, 201, 201}, 0}, {{201, 201, 202, 202}, 0},
    };
    for (const auto& [reels, hit] : cases) {
        EXPECT_EQ(localserver::lightChaseReelsHit(reels), hit) << reels[0] << reels[1] << reels[2] << reels[3];
    }
}

// Water Margin: special symbols grant the class-4 row's light chase by their count; each
// "slot/matsaigame" call is one chance, read by the game's own parser, the last crediting the total.
TEST_F(BonusGameServerTest, WaterMarginSpecialsGrantALightChasePlayedChanceByChance) {
    constexpr int kWaterMargin = 2;
    std::unique_ptr<LocalGameServer> server = startServer(13);
    // Gives 1 when the game's parser accepts the reply, otherwise the server's error code, so one
    // comparison covers both. After a refusal, `reply` is not to be relied on.
    auto chanceOf = [&](const std::string& auth, int gameId, LightChaseReply& reply) {
        const std::string body =
            post(*server, "slot/matsaigame", "platform=2&auth=" + auth + "&gameid=" + std::to_string(gameId));
        return UILightChaseBonusGame::parseReply(body, reply) ? 1 : codeOf(body);
    };
    // Counts and the game each grants. Two specials are too few, and from six on the game stays
    // 24, which the case of nine confirms.
    const std::pair<int, int> grants[] = {{2, 0}, {3, 21}, {4, 22}, {5, 23}, {6, 24}, {9, 24}};
    for (const auto& [count, gameId] : grants) {
        const std::string auth = newGuest(*server);
        ASSERT_EQ(codeOf(select(*server, auth, kWaterMargin)), 1);
        localserver::SpinColumns columns;
        for (int k = 0; k < 15; ++k) {
            // The filler steps by 3 through the eight ordinary symbols, so neighbouring reels
            // differ: with three specials, reels 4, 5 and 6 get 202, 205 and 208.
            columns.push_back({k < count ? 210 : 201 + (k * 3) % 8});
        }
        server->setNextColumns(accountId(*server, auth), columns);
        SpinResult result;
        ASSERT_TRUE(UISlotUtils::parseResponse(kWaterMargin, spin(*server, auth, 100, 9), result));
        EXPECT_EQ(std::max(result.bonus.bonus_gameID, 0), gameId) << count;
        const auto pending = pendingOf(select(*server, auth, kWaterMargin));
        if (gameId == 0) {
            EXPECT_TRUE(pending.empty()) << count;
        } else {
            EXPECT_EQ(pending, (std::vector<std::array<int, 3>>{{gameId, 100, chancesOf(gameId)}})) << count;
        }
    }

    // Game 21 (three chances) at a bet of 100: the total bet is 900.
    const std::string auth = newGuest(*server);
    // Four chances for a game that has three, a game without a row and a bet of 0. None of them
    // may leave a pending game behind.
    for (const char* bad : {"2 21 100 4", "2 99 100 1", "2 21 0 1"}) {
        EXPECT_NE(server->control("bonus_game", bad), "") << bad;
    }
    // The value is the symbol the light stops on, then exactly four reels separated by commas.
    for (const char* bad : {"208", "208 1,2,3", "x 1,2,3,4", "208 1,2,3,4,5"}) {
        EXPECT_NE(server->control("next_chase", bad), "") << bad;
    }
    ASSERT_EQ(server->control("bonus_game", "2 21 100 3"), "");
    EXPECT_EQ(pendingOf(select(*server, auth, kWaterMargin)), (std::vector<std::array<int, 3>>{{21, 100, 3}}));
    const uint64_t coins = coinsOf(*server, auth);
    LightChaseReply reply;
    EXPECT_EQ(chanceOf(auth, 22, reply), 1402) << "another game";

    ASSERT_EQ(server->control("next_chase", "208 208,208,208,201"), "");
    ASSERT_EQ(chanceOf(auth, 21, reply), 1);
    EXPECT_EQ(reply.symbolId, 208);
    EXPECT_EQ(reply.reels, (std::vector<int>{208, 208, 208, 201}));
    EXPECT_EQ(reply.reelsHit, 1);
    EXPECT_EQ(reply.remain, 2);
    EXPECT_EQ(reply.symbolWinCoin, 8 * 900);  // 208 pays 8 x
    EXPECT_EQ(reply.reelWinCoin, 2 * 900);    // a run of reels 1-3 pays 2 x
    // Both wins are multiples of the total bet of 900: 8 times for the symbol and 2 times for the
    // run, together 9,000. They are kept in the game, and the player's coins stay as they were
    // until the last chance.
    EXPECT_EQ(reply.totalWinCoin, 9000);
    EXPECT_EQ(static_cast<uint64_t>(reply.playerCoin), coins);

    // Symbol 0 stands for a stop that wins nothing, and four different reels are no run. The
    // chance is used all the same, and the total of the first one is kept.
    ASSERT_EQ(server->control("next_chase", "0 201,202,203,204"), "");
    ASSERT_EQ(chanceOf(auth, 21, reply), 1);
    EXPECT_EQ(reply.symbolId, 0);
    EXPECT_EQ(reply.reelsHit + reply.symbolWinCoin + reply.reelWinCoin, 0);
    EXPECT_EQ(reply.totalWinCoin, 9000);

    EXPECT_EQ(server->control("refuse_pick", ""), "");
    EXPECT_EQ(chanceOf(auth, 21, reply), 1402);
    // One chance left, as before the refusal: a refused call does not use one up.
    EXPECT_EQ(pendingOf(select(*server, auth, kWaterMargin)), (std::vector<std::array<int, 3>>{{21, 100, 1}}));

    ASSERT_EQ(chanceOf(auth, 21, reply), 1);  // drawn
    EXPECT_EQ(reply.remain, 0);
    EXPECT_GE(reply.totalWinCoin, 9000);
    // The last chance credits the whole total in one step, the 9,000 of the first chance with
    // whatever this drawn one adds.
    EXPECT_EQ(static_cast<uint64_t>(reply.playerCoin), coins + static_cast<uint64_t>(reply.totalWinCoin));
    EXPECT_EQ(coinsOf(*server, auth), static_cast<uint64_t>(reply.playerCoin));
    EXPECT_TRUE(pendingOf(select(*server, auth, kWaterMargin)).empty());
    EXPECT_EQ(chanceOf(auth, 21, reply), 1402) << "the game is over";
}

// Fruit: three bells grant the bell game (three cherries the cherry game) in "bonus_gameID",
// played out uncharged by "slot/fevergame" from the game's five symbols and reported by
// "slot/select" while it waits; every cell a fruit pays the fruit overall, row 82.
TEST_F(BonusGameServerTest, FruitBellsAndCherriesGrantFeverGamesAndAllFruitPaysRow82) {
    constexpr int kFruit = 7;
    std::unique_ptr<LocalGameServer> server = startServer(5);
    const std::string auth = newGuest(*server);
    auto feverSpin = [&] { return post(*server, "slot/fevergame", "platform=2&auth=" + auth + "&gameid=1"); };
    select(*server, auth, kFruit);
    // Nine different fruits, so no line of equal symbols is needed: it is enough that each cell
    // shows a fruit of some kind.
    server->setNextColumns(accountId(*server, auth), {{75}, {76}, {77}, {78}, {79}, {80}, {85}, {86}, {87}});
    SpinResult overall;
    ASSERT_TRUE(UISlotUtils::parseResponse(kFruit, spin(*server, auth, 100, 8), overall));
    EXPECT_EQ(overall.overall.gamesymbol_id, 82);
    EXPECT_GT(overall.overall.overall, 0);
    EXPECT_EQ(overall.bonus.bonus_gameID, 0);

    // The cherries are on reels 1, 3 and 5 with other symbols between them. They count by number
    // wherever they fall.
    server->setNextColumns(accountId(*server, auth), {{80}, {72}, {80}, {74}, {80}, {73}, {71}, {72}, {73}});
    SpinResult cherries;
    ASSERT_TRUE(UISlotUtils::parseResponse(kFruit, spin(*server, auth, 100, 8), cherries));
    EXPECT_EQ(cherries.bonus.bonus_gameID, 2);
    EXPECT_EQ(cherries.bonus.bonus_bet, 100);
    rapidjson::Document selected;
    selected.Parse(select(*server, auth, kFruit).c_str());
    // This machine grants its game through bonus_gameID, yet the waiting game is reported under
    // the same "fever0" entry as Diamond's.
    EXPECT_EQ(selected["bonus"]["fever0"]["game_id"].GetInt(), 2);
    EXPECT_EQ(selected["bonus"]["fever0"]["remain_count"].GetInt(), 10);

    const uint64_t coins = coinsOf(*server, auth);
    for (int left = 9; left >= 0; --left) {
        SpinResult fever;
        // The request names game 1 although the cherry game, 2, is pending. The account's pending
        // game is the one that is played, as the drawn symbols below confirm.
        ASSERT_TRUE(UISlotUtils::parseResponse(kFruit, feverSpin(), fever));
        EXPECT_EQ(fever.bonus.fever_num, left);
        EXPECT_EQ(fever.bonus.bonus_gameID, 0) << "fever spins grant no further game";
        const SpinEvaluation drawn = *server->lastEvaluation(accountId(*server, auth));
        for (const auto& column : drawn.columns) {
            EXPECT_TRUE(column[0] == 80 || column[0] == 84 || column[0] == 77 || column[0] == 78 || column[0] == 79)
                << column[0];
        }
    }
    EXPECT_GE(coinsOf(*server, auth), coins) << "fever spins take nothing";
    EXPECT_EQ(codeOf(feverSpin()), 1402) << "played out";

    // The control key gives a game of its own count; a game without a FeverGame row is refused.
    EXPECT_EQ(server->control("fever_game", "7 1 100 3"), "");
    EXPECT_NE(server->control("fever_game", "7 9 100 3"), "");
    // Still game 1 with three spins, so the refused command for game 9 did not touch the one set
    // before it.
    selected.Parse(select(*server, auth, kFruit).c_str());
    EXPECT_EQ(selected["bonus"]["fever0"]["game_id"].GetInt(), 1);
    EXPECT_EQ(selected["bonus"]["fever0"]["remain_count"].GetInt(), 3);
}
