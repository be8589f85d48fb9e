// The shared pick game's rules over both machines' games, Cleopatra's pick game (picks, the
// reveal, the result, auto play, failures, the resume) and Cleopatra's free-spin windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/audio/audio_manager.h"
#include "core/net/message_center.h"
#include "core/tables/string_table.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/ui/text_bmfont.h"
#include "machines/cleopatra/ui_slot_cleopatra.h"
#include "machines/cleopatra/ui_slot_cleopatra_bonus_game.h"
#include "machines/pirate/ui_bonus_game_poke.h"
#include "tests/machines/machine_test_support.h"
#include "ui/framework/ui_short_message.h"
#include "ui/game/game_logic.h"

namespace {

using engine::testing::advanceSeconds;
using engine::testing::stepFrames;
using engine::testing::tapNode;
using machinetest::showsText;
using machinetest::textOf;

// Tests the pick game from its prize list to the collected coins, with the server's part played by
// the tests. The fixture writes small prize rows into the shared table and leaves pick requests
// unanswered, so a touched object keeps waiting until a test passes a reply to onDispatchResponse.
// The calls go in the order open, start, pick: opening shows the start panel, its button leads to
// the game step, and picks are taken there. Some tests let the Cleopatra machine open the game
// itself, and the last ones drive the free-spin windows without it. Tables, player and controllers
// are shared singletons, so SetUp writes the values the tests depend on again each time.
constexpr int kSampleGame = 301;  // 4 picks; 5 x 4, 10 x 4, 20 x 3, 50 x 2, 100 x 1
// Ten prizes of 5 and five of 10, one object more than the fourteen on Cleopatra's panel, which
// brings the count error.
constexpr int kFifteenObjects = 391;
// Four picks over three prizes of 7, so the objects run out while a pick is left.
constexpr int kFourPicksThreeObjects = 392;
// Two prizes of 50, three of 20 and four of 10: nine objects for Pirate's game.
constexpr int kPirateNine = 393;

// Builds the answer to one pick. The tests use action 1 for the last pick and 0 before it. The
// total and the coins are 64 bits wide so that values such as 3000000000 pass through whole.
std::string pickReply(int action, int gift, int bet, uint64_t totalGift, uint64_t coins) {
    return "{\"ERR_CODE\":1,\"action\":" + std::to_string(action) + ",\"gift\":" + std::to_string(gift) +
           ",\"bet\":" + std::to_string(bet) + ",\"total_gift\":" + std::to_string(totalGift) +
           ",\"playerCoin\":" + std::to_string(coins) + "}";
}

class CleopatraPickGame : public machinetest::MachineTest {
protected:
    void SetUp() override {
        // The base runs first, so the search paths, transport and player values set below are the
        // ones that hold.
        MachineTest::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths(
            {"GUI", "FX/Particle", "FX", "BMFonts", "i18n/en_us", "Table", ""});
        TextureManager::initDictionaryByPath();
        transport = std::make_shared<engine::network::ScriptedTransport>();
        // Requests without a reply of their own get a bare success, so they do not fail in the
        // background.
        transport->setDefaultReply(engine::network::ScriptedReply::answer(R"({"ERR_CODE":1})"));
        engine::network::HttpClient::getInstance()->setTransport(transport);
        // The picks wait: the tests hand their replies to the game themselves.
        for (int i = 0; i < 100; ++i) {
            // One entry serves one request, so a hundred are queued for each address, more than a
            // test here sends. A request past them would get the default reply above.
            transport->replyTo(MessageCenter::getApiBaseUrl() + "slot/pokegame",
                               engine::network::ScriptedReply::silence());
            transport->replyTo(MessageCenter::getApiBaseUrl() + "slot/spin", engine::network::ScriptedReply::silence());
        }
        auto& rows = ExternalTable<PokeGameData>::getInstance()->_records;
        // After the id comes the number of picks, then pairs of prize and count. This row reads 3
        // picks, 5 ten times, 10 five times; a pair with count 0 adds nothing.
        rows[kFifteenObjects] = PokeGameData{kFifteenObjects, 3, 5, 10, 10, 5, 0, 0, 0, 0, 0, 0};
        rows[kFourPicksThreeObjects] = PokeGameData{kFourPicksThreeObjects, 4, 7, 3, 0, 0, 0, 0, 0, 0, 0, 0};
        rows[kPirateNine] = PokeGameData{kPirateNine, 3, 50, 2, 20, 3, 10, 4, 0, 0, 0, 0};
        Player::getInstance()->setCoin(1000);
        SlotMachineInfo info;
        info.jackpot = 2000000;
        Player::getInstance()->setSlotMachineInfo(UISlotCleopatra::kMachineId, info);
        Player::getInstance()->setAutoSpinSetting(false, false, false, 0);
    }

    // Steps frames until the condition holds and returns the game time that took. A condition
    // already true costs no frame and gives 0. Reaching the limit is not reported, so callers
    // check the condition again or bound the returned time.
    template <class Done>
    static float stepUntil(Done done, float seconds = 20.0f) {
        float t = 0.0f;
        while (!done() && t < seconds) {
            stepFrames(1);
            t += engine::testing::kFrame;
        }
        return t;
    }

    static UISlotCleopatraBonusGame* cleopatraGame() {
        return dynamic_cast<UISlotCleopatraBonusGame*>(ui()->getController(EUITAG_CLEOPATRA_BONUS_GAME));
    }
    // With picks above 0 the game opens with that many left, as for a resumed game; otherwise the
    // number comes from the table row. The info is set first because openUI without arguments
    // relies on it.
    void open(int gameId, int bet, bool autoPlay, int picks = 0) {
        game = cleopatraGame();
        ASSERT_NE(game, nullptr);
        game->setGameInfo(gameId, bet, autoPlay);
        ASSERT_TRUE(picks > 0 ? game->openUI(gameId, bet, picks) : game->openUI());
        stepFrames(1);
    }
    engine::ui::Widget* find(engine::Node* root, const char* name) const {
        return engine::ui::Helper::seekWidgetByName(root, name);
    }
    std::string label(const char* name) const { return textOf(find(game->getMainNode(), name)); }
    void start() {
        tapNode(find(game->getStartPanel(), "Button"));
        // Gives the start panel time to go before a test touches an object.
        advanceSeconds(1.1f);
    }
    void touch(std::size_t index) { tapNode(game->getObjects()[index].touches.front()); }
    // Touches the object and answers the pick it sent.
    void pick(std::size_t index, const std::string& reply) {
        touch(index);
        // Checked before answering, because it shows that the touch was accepted and sent a
        // request; "34" is the tag pickRequests counts as well.
        ASSERT_TRUE(game->isWaitingReply()) << index;
        game->onDispatchResponse("34", reply);
    }
    std::string score(std::size_t index) const { return game->getObjects()[index].score->getString(); }
    // Counts the pick requests recorded since the test began, answered ones included, so it grows
    // through a test and four picks read 4.
    static int pickRequests() {
        int count = 0;
        for (const engine::network::HttpRequest* request : MessageCenter::getInstance()->getRequests()) {
            count += std::string(request->getTag()) == "34" ? 1 : 0;
        }
        return count;
    }
    static UIShortMessage* toast() {
        return dynamic_cast<UIShortMessage*>(ui()->getController(EUITAG_SHORT_MESSAGE));
    }
    // The path of the latest music request, or an empty string when there is none, as after
    // clearRequests.
    static std::string lastMusic() {
        const auto music =
            engine::SimpleAudioEngine::getInstance()->requestsOf(engine::SimpleAudioEngine::Op::PlayMusic);
        return music.empty() ? std::string() : music.back().path;
    }
    static std::string machineMusic(bool feature) {
        const SlotMachineData* row = ExternalTable<SlotMachineData>::getRecordByID(UISlotCleopatra::kMachineId);
        return AudioManager::getFilenameByMusicID(feature ? row->FeatureMusicID : row->MusicID);
    }

    std::shared_ptr<engine::network::ScriptedTransport> transport;
    UISlotCleopatraBonusGame* game = nullptr;
};

// ---------------------------------------------------------------- the shared rules

TEST(PickGameRules, ThePrizeListAndWhatEachRevealTakesFromIt) {
    // Two picks, then the pairs 5 x 2, 9 x 3, 1 x 4, 8 x 0 and 6 x 0. The list keeps the row's
    // order without sorting, and the prizes with count 0 do not appear.
    ExternalTable<PokeGameData>::getInstance()->_records[394] = PokeGameData{394, 2, 5, 2, 9, 3, 1, 4, 8, 0, 6, 0};
    EXPECT_EQ(UIPickBonusGame::prizeList(394), (std::vector<int>{5, 5, 9, 9, 9, 1, 1, 1, 1}));
    EXPECT_TRUE(UIPickBonusGame::prizeList(-1).empty());
    struct Case {
        std::vector<int> prizes;
        int revealed;
        std::vector<int> left;
    };
    const Case cases[] = {
        {{5, 9, 5, 1}, 5, {9, 5, 1}},  // the first equal entry goes, one only
        {{9, 5, 1}, 5, {9, 1}},
        {{5, 9, 1}, 7, {5, 9}},  // a prize no entry holds takes the last
        {{}, 7, {}},
    };
    for (const Case& c : cases) {
        // A copy is needed because erasePokeScore changes the list it is given.
        std::vector<int> prizes = c.prizes;
        UIPickBonusGame::erasePokeScore(prizes, c.revealed);
        EXPECT_EQ(prizes, c.left) << c.revealed;
    }
}

// Both games keep object 1 in play and draw the others from their own range.
TEST_F(CleopatraPickGame, ObjectOneIsAlwaysInPlayInBothGames) {
    // Three prizes of 5 and two of 10 give five objects, few enough that the draw has to choose
    // among the fourteen.
    ExternalTable<PokeGameData>::getInstance()->_records[395] = PokeGameData{395, 2, 5, 3, 10, 2, 0, 0, 0, 0, 0, 0};
    auto* pirate = dynamic_cast<UIBonusGamePoke*>(ui()->getController(EUITAG_PIRATE_BONUS_GAME));
    ASSERT_NE(pirate, nullptr);
    std::set<std::string> cleopatraOthers;
    for (int round = 0; round < 50; ++round) {
        // A new seed per round gives fifty different draws that are still the same on each run.
        engine::random::seed(static_cast<unsigned>(round));
        open(395, 1, false);
        ASSERT_EQ(game->getObjects().size(), 5u);
        EXPECT_EQ(game->getObjects().front().pic->getParent()->getName(), "Object_1");
        for (const BonusGamePokObject& object : game->getObjects()) {
            // The set gathers the distinct names over all rounds. More than nine of them means
            // that some objects came from beyond the first nine.
            cleopatraOthers.insert(object.pic->getParent()->getName());
        }
        game->closeUI();
        pirate->setGameInfo(kPirateNine, 1, false);
        ASSERT_TRUE(pirate->openUI());
        stepFrames(1);
        ASSERT_EQ(pirate->getPoints().size(), 9u);
        EXPECT_EQ(pirate->getPoints().front()->getName(), "btn_point_01");
        pirate->closeUI();
        stepFrames(2);
    }
    // Cleopatra's five come from all fourteen, Pirate's nine are its first nine.
    EXPECT_GT(cleopatraOthers.size(), 9u);
}

// ---------------------------------------------------------------- picks

TEST_F(CleopatraPickGame, FourPicksTheRevealFromTheEndAndTheResultInSixtyFourBits) {
    engine::random::seed(3);
    open(kSampleGame, 5, false);
    EXPECT_TRUE(showsText(game->getStartPanel(), safeGetStringData(UISlotCleopatraBonusGame::kStartString)));
    // 4 + 4 + 3 + 2 + 1 prizes, so the whole panel is in play.
    ASSERT_EQ(game->getObjects().size(), 14u);
    EXPECT_EQ(label("BmLabel_PICKS_LEFT"), "4");
    EXPECT_FALSE(game->getObjects()[0].score->isVisible());
    EXPECT_FLOAT_EQ(game->getObjects()[0].score->getScale(), 0.7f);
    EXPECT_EQ(game->getObjects()[0].touches.size(), 2u);
    EXPECT_EQ(game->getObjects()[0].attachments.size(), 1u);
    EXPECT_FALSE(game->getGamePanel()->isVisible());
    start();
    ASSERT_EQ(game->getStep(), POKE_STEP_GAME);

    // A second touch while the first waits sends nothing.
    touch(3);
    touch(4);
    EXPECT_EQ(pickRequests(), 1);
    // Answers the touch on object 3. The touch on object 4 was dropped, not queued, and the game
    // is free for the next pick.
    game->onDispatchResponse("34", pickReply(0, 20, 5, 20, 0));
    EXPECT_EQ(label("BmLabel_PICKS_LEFT"), "3");
    advanceSeconds(0.8f);
    EXPECT_TRUE(game->getObjects()[3].score->isVisible());
    EXPECT_EQ(score(3), "20");
    EXPECT_EQ(game->getObjects()[3].score->getOpacity(), 255);
    advanceSeconds(0.5f);
    EXPECT_EQ(label("BmLabel_TOTAL_WIN"), "$20") << "counted up from the previous total";
    // A picked object's touches are dead.
    tapNode(game->getObjects()[3].touches.back());
    EXPECT_FALSE(game->isWaitingReply());

    pick(0, pickReply(0, 100, 5, 120, 0));
    pick(8, pickReply(0, 5, 5, 125, 0));
    // The last answer's total is far from the 130 the four prizes add up to and does not fit a
    // signed 32-bit number. The result therefore has to come from the server's total, kept in 64
    // bits.
    pick(13, pickReply(1, 5, 5, 3000000000ULL, 987654321));
    EXPECT_EQ(game->getPicksLeft(), 0);
    EXPECT_EQ(pickRequests(), 4);
    // Left: 5 x 2, 10 x 4, 20 x 2, 50 x 2, shown from the end of the list in the objects' order.
    advanceSeconds(1.6f);
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < 14; ++i) {
        // Leaves out the four picked objects; the other ten show the prizes nobody took, at a
        // smaller scale than the 0.7 the scores had on opening.
        if (i != 0 && i != 3 && i != 8 && i != 13) {
            rest.push_back(score(i));
            EXPECT_FLOAT_EQ(game->getObjects()[i].score->getScale(), 0.5f);
        }
    }
    EXPECT_EQ(rest, (std::vector<std::string>{"50", "50", "20", "20", "10", "10", "10", "10", "5", "5"}));
    EXPECT_TRUE(game->getDeck().empty());
    advanceSeconds(1.0f);
    EXPECT_EQ(game->getStep(), POKE_STEP_RESULT);
    // 3000000000 x 5. In 32 bits the product would wrap to 2115098112.
    EXPECT_EQ(label("type_01"), "15000000000");
    EXPECT_EQ(label("type_02"), "3000000000 * 5 = 15000000000");
    advanceSeconds(1.8f);
    EXPECT_FALSE(game->getGamePanel()->isVisible());
    EXPECT_EQ(Player::getInstance()->getCoin(), 1000u) << "collected only on the button";
    tapNode(find(game->getResultPanel(), "Button"));
    EXPECT_FALSE(game->isOpen());
    EXPECT_EQ(Player::getInstance()->getCoin(), 987654321u) << "the server's coins, not the product";
    // Collecting also brings back the machine's ordinary music.
    EXPECT_EQ(lastMusic(), machineMusic(false));
}

// ---------------------------------------------------------------- auto play

TEST_F(CleopatraPickGame, AutoPlayStartsOnTheThirdTickPicksEverySecondAndCollectsItself) {
    engine::random::seed(11);
    open(kSampleGame, 2, true);
    EXPECT_EQ(lastMusic(), machineMusic(true));
    // In auto play the start button brings up a message and leaves the step as it is; the timer
    // alone starts the game.
    tapNode(find(game->getStartPanel(), "Button"));
    EXPECT_TRUE(toast()->isOpen());
    EXPECT_TRUE(showsText(toast()->getMainNode(), safeGetStringData(UIPickBonusGame::kAutoToastString)));
    EXPECT_EQ(game->getStep(), POKE_STEP_START);
    const float started = stepUntil([this] { return game->getStep() == POKE_STEP_GAME; }, 5.0f);
    // The third tick of a one-second timer falls near three seconds. The range leaves room for the
    // time already spent on opening and on the tap.
    EXPECT_GT(started, 1.9f);
    EXPECT_LE(started, 3.1f);
    // Closed first, so that finding it open after the touch proves a new message.
    toast()->closeUI();
    touch(0);
    EXPECT_TRUE(toast()->isOpen()) << "a touch only toasts";
    EXPECT_FALSE(game->isWaitingReply());

    // The last reply raises the bet from 2 to 3. The result uses that one, 85 x 3 = 255, not the
    // bet the game was opened with.
    const std::vector<std::string> replies = {pickReply(0, 10, 2, 10, 0), pickReply(0, 5, 2, 15, 0),
                                              pickReply(0, 50, 2, 65, 0), pickReply(1, 20, 3, 85, 4242)};
    for (std::size_t i = 0; i < replies.size(); ++i) {
        const float waited = stepUntil([this] { return game->isWaitingReply(); }, 4.0f);
        // The first pick may take up to three ticks after the start; the later ones follow within
        // about a second of the previous answer.
        EXPECT_LE(waited, i == 0 ? 3.1f : 1.1f) << i;
        ASSERT_TRUE(game->isWaitingReply()) << i;
        game->onDispatchResponse("34", replies[i]);
    }
    int picked = 0;
    for (const BonusGamePokObject& object : game->getObjects()) {
        // A repeated object would leave fewer than four marked, so the sum also shows that each
        // automatic pick took a fresh one.
        picked += object.picked ? 1 : 0;
    }
    EXPECT_EQ(picked, 4) << "four different objects";
    stepUntil([this] { return game->getStep() == POKE_STEP_RESULT; }, 5.0f);
    EXPECT_EQ(label("type_02"), "85 * 3 = 255");
    const float shown = stepUntil([this] { return !game->isOpen(); }, 8.0f);
    // Measured from the result step: without a tap, the game collects and closes itself after
    // about 4.7 seconds.
    EXPECT_NEAR(shown, 4.7f, 0.1f);
    EXPECT_EQ(Player::getInstance()->getCoin(), 4242u);
}

TEST_F(CleopatraPickGame, AutoPlayWithPicksLeftAndEveryObjectPickedGoesToTheResult) {
    open(kFourPicksThreeObjects, 10, true);
    ASSERT_EQ(game->getObjects().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        stepUntil([this] { return game->isWaitingReply(); }, 5.0f);
        ASSERT_TRUE(game->isWaitingReply()) << i;
        // The totals run 7, 14, 21 and action stays 0, so the replies do not end the game; running
        // out of objects does.
        game->onDispatchResponse("34", pickReply(0, 7, 10, 7u * static_cast<unsigned>(i + 1), 500));
    }
    EXPECT_EQ(game->getPicksLeft(), 1);
    stepUntil([this] { return game->getStep() == POKE_STEP_RESULT; }, 5.0f);
    EXPECT_EQ(game->getStep(), POKE_STEP_RESULT);
    // 21 x 10, the last total times the bet.
    EXPECT_EQ(label("type_01"), "210");
    EXPECT_EQ(pickRequests(), 3);
    stepUntil([this] { return !game->isOpen(); }, 6.0f);
    EXPECT_EQ(Player::getInstance()->getCoin(), 500u);
}

// ---------------------------------------------------------------- failures

TEST_F(CleopatraPickGame, ARefusedPickClosesWithoutCoinsAndTheServerKeepsTheGame) {
    // The first reply carries an error code. The second reports success but lacks bet, total_gift
    // and playerCoin, and has to be refused just the same.
    for (const char* reply : {R"({"ERR_CODE":1402})", R"({"ERR_CODE":1,"action":0,"gift":5})"}) {
        // Written again for each reply, so the check after the refusal starts from a held game
        // both times.
        Player::getInstance()->setlostbonusgame(UISlotCleopatra::kMachineId, kSampleGame, 4, 5);
        open(kSampleGame, 5, false);
        start();
        touch(2);
        ASSERT_TRUE(game->isWaitingReply());
        game->onDispatchResponse("34", reply);
        EXPECT_FALSE(game->isOpen()) << reply;
        EXPECT_EQ(Player::getInstance()->getCoin(), 1000u) << reply;
        // The held game is still recorded after the refusal, so a later entry can resume it.
        EXPECT_EQ(Player::getInstance()->_lostBonus.gameID, kSampleGame);
        // Lets the closing finish before the next round opens the same controller.
        stepFrames(2);
    }
}

// Nothing in play: the start goes to the result, 0 times the bet, and the coins stay.
TEST_F(CleopatraPickGame, TheCountErrorAndAMissingRowReachTheResultWithoutTouchingTheCoins) {
    struct Case {
        int gameId;
        const char* logged;
    };
    for (const Case& c : {Case{kFifteenObjects, "SlotCleoPatraBonusGame Count Error"}, Case{4242, "no PokeGame row"}}) {
        // Created before open, because the message is logged while the game opens.
        engine::LogCapture logs;
        open(c.gameId, 7, false);
        EXPECT_TRUE(logs.containsSubstring(c.logged)) << c.gameId;
        EXPECT_TRUE(game->getObjects().empty());
        for (int n = 1; n <= 14; ++n) {
            // With no objects in play, all fourteen places on the panel have to be hidden.
            EXPECT_FALSE(find(game->getGamePanel(), ("Object_" + std::to_string(n)).c_str())->isVisible());
        }
        // Goes straight on to the result, as there is nothing to pick.
        start();
        EXPECT_EQ(game->getStep(), POKE_STEP_RESULT) << c.gameId;
        EXPECT_EQ(label("type_02"), "0 * 7 = 0");
        advanceSeconds(1.8f);
        tapNode(find(game->getResultPanel(), "Button"));
        EXPECT_FALSE(game->isOpen());
        EXPECT_EQ(Player::getInstance()->getCoin(), 1000u) << c.gameId;
        EXPECT_EQ(pickRequests(), 0);
    }
}

// ---------------------------------------------------------------- the machine

TEST_F(CleopatraPickGame, AGameTheServerHoldsComesBackOnEntryWithItsPicksAndTotalsAtZero) {
    // Two picks left at a bet of 500, recorded before the machine opens, since entering is what
    // brings the game back.
    Player::getInstance()->setlostbonusgame(UISlotCleopatra::kMachineId, kSampleGame, 2, 500);
    auto* machine = dynamic_cast<UISlotCleopatra*>(ui()->getController(EUITAG_SLOT_CLEOPATRA));
    ASSERT_NE(machine, nullptr);
    ASSERT_TRUE(machine->openUI());
    game = cleopatraGame();
    // The test does not open the game; it waits for the machine to do so.
    stepUntil([this] { return game->isOpen(); }, 8.0f);
    ASSERT_TRUE(game->isOpen());
    EXPECT_EQ(game->getPicksLeft(), 2);
    EXPECT_EQ(label("BmLabel_PICKS_LEFT"), "2");
    EXPECT_EQ(label("BmLabel_TOTAL_WIN"), "0");
    EXPECT_EQ(game->getBet(), 500);
    start();
    touch(1);
    // The total of 80 is more than this prize of 50 because it includes 30 won before the break.
    // The label goes from 0 to 80 in one count.
    game->onDispatchResponse("34", pickReply(0, 50, 500, 80, 0));
    advanceSeconds(1.3f);
    EXPECT_EQ(label("BmLabel_TOTAL_WIN"), "$80") << "from 0: the earlier prizes are not shown";
    EXPECT_EQ(game->getPicksLeft(), 1);
    // The game goes first, then the machine that opened it.
    game->closeUI();
    machine->closeUI();
    stepFrames(2);
}

TEST_F(CleopatraPickGame, ABonusHitOpensTheGameAndItsCollectGivesBackTheMachine) {
    Player::getInstance()->setCoin(1000000000);
    auto* machine = dynamic_cast<UISlotCleopatra*>(ui()->getController(EUITAG_SLOT_CLEOPATRA));
    ASSERT_NE(machine, nullptr);
    ASSERT_TRUE(machine->openUI());
    // The spin button is tapped only once the entrance has finished.
    stepUntil([machine] { return !machine->isEnterAnimationPlaying(); }, 5.0f);
    rapidjson::Document body =
        machinetest::chiliReply({{302, 306, 307}, {308, 302, 309}, {310, 311, 302}, {312, 313, 306}, {307, 308, 309}});
    // No line and no coins won, so the bonus is the one thing this spin has to play out.
    slottest::set(body, "/left_line", "{}");
    slottest::set(body, "/win", R"({"win_coin": 0, "win_level": 0})");
    slottest::set(body, "/bonus/bonus_gameID", std::to_string(kSampleGame).c_str());
    slottest::set(body, "/bonus/bonus_gameType", "1");
    // Taken from the machine, so the game's bet can be compared with it below whatever the current
    // bet is.
    slottest::set(body, "/bonus/bonus_bet", std::to_string(machine->getCurBet()).c_str());
    tapNode(machine->findWidget("Btn_Spin"));
    ASSERT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
    // Handed over by the test, because the transport leaves the spin request unanswered; "9" is
    // the tag of a spin.
    machine->onDispatchResponse("9", slottest::text(body));
    game = cleopatraGame();
    stepUntil([this] { return game->isOpen(); }, 15.0f);
    ASSERT_TRUE(game->isOpen());
    EXPECT_EQ(game->getGameId(), kSampleGame);
    EXPECT_EQ(game->getBet(), machine->getCurBet());
    EXPECT_EQ(GameLogic::getInstance()->GetState(), GAME_STATE_BONUS_GAME);
    start();
    for (std::size_t i = 0; i < 4; ++i) {
        // Totals run 10, 20, 30, 40, and the fourth reply carries action 1 to end the game.
        pick(i, pickReply(i == 3 ? 1 : 0, 10, machine->getCurBet(), 10 * (i + 1), 5555));
    }
    stepUntil([this] { return game->getStep() == POKE_STEP_RESULT; }, 5.0f);
    advanceSeconds(1.8f);
    tapNode(find(game->getResultPanel(), "Button"));
    EXPECT_FALSE(game->isOpen());
    EXPECT_EQ(Player::getInstance()->getCoin(), 5555u);
    EXPECT_EQ(GameLogic::getInstance()->GetState(), GAME_STATE_SLOT_MACHINE);
    EXPECT_EQ(lastMusic(), machineMusic(false));
    // The button becomes idle some time after the game has closed, so the test waits before
    // checking it.
    stepUntil([machine] { return machine->getSlotButtonStatus() == SLOTBTN_IDLE; }, 3.0f);
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_IDLE);
    machine->closeUI();
    stepFrames(2);
}

// ---------------------------------------------------------------- free-spin windows

TEST_F(CleopatraPickGame, TheStartWindowClosesAfterItsDelayOrOnATouch) {
    auto* start = dynamic_cast<UISlotCleopatraFreeSpinStart*>(ui()->getController(EUITAG_CLEOPATRA_FREE_SPIN_START));
    ASSERT_NE(start, nullptr);
    for (bool touched : {false, true}) {
        // Count and delay are set before each opening, so the second round does not depend on what
        // the first one left.
        start->setFreeSpinCount(10);
        start->setAutoCloseDelay(5.0f);
        ASSERT_TRUE(start->openUI());
        stepFrames(1);
        EXPECT_EQ(textOf(find(start->getRoot(), "freeSpinCounterLabel")), "10");
        EXPECT_EQ(lastMusic(), machineMusic(true));
        if (touched) {
            advanceSeconds(1.0f);
            // A touch on the window's root is enough; no button is needed.
            tapNode(start->getRoot());
            stepFrames(30);
            EXPECT_FALSE(start->isOpen());
        } else {
            // Just short of the five-second delay the window still has to be open; it may then
            // take up to a second more to close.
            advanceSeconds(4.8f);
            EXPECT_TRUE(start->isOpen());
            stepUntil([start] { return !start->isOpen(); }, 1.0f);
            EXPECT_FALSE(start->isOpen());
        }
        // Gives the window time to finish closing before it is opened again.
        stepFrames(30);
    }
}

TEST_F(CleopatraPickGame, TheResultWindowCountsOverTwoSecondsAndBringsBackTheMusicOutsideTheBonusGame) {
    auto* result =
        dynamic_cast<UISlotCleopatraFreeSpinResult*>(ui()->getController(EUITAG_CLEOPATRA_FREE_SPIN_RESULT));
    ASSERT_NE(result, nullptr);
    for (E_GameState state : {GAME_STATE_SLOT_MACHINE, GAME_STATE_BONUS_GAME}) {
        GameLogic::getInstance()->SetGameState(state);
        // Forgets the music asked for earlier, so an empty lastMusic at the end means that none
        // was requested from opening to closing.
        engine::SimpleAudioEngine::getInstance()->clearRequests();
        // Above the range of a signed 32-bit number, so the count has to run in 64 bits to end on
        // the exact sum.
        result->setFreeSpinResult(3000000000ULL, 12);
        ASSERT_TRUE(result->openUI());
        stepFrames(1);
        engine::Node* texts = find(result->getRoot(), "text");
        EXPECT_EQ(textOf(find(texts, "type_02")), "12");
        // Half way through the two seconds the sum must still be short of its end; at 2.1 seconds
        // it has to be exact.
        advanceSeconds(1.0f);
        EXPECT_NE(textOf(find(texts, "type_01")), "3000000000");
        advanceSeconds(1.1f);
        EXPECT_EQ(textOf(find(texts, "type_01")), "3000000000");
        tapNode(find(result->getRoot(), "Button"));
        stepFrames(30);
        EXPECT_FALSE(result->isOpen());
        // Closing in the slot machine state brings back the ordinary music. In the bonus game
        // state the window asks for none, so the feature music can go on.
        EXPECT_EQ(lastMusic(), state == GAME_STATE_BONUS_GAME ? std::string() : machineMusic(false)) << state;
    }
}

}  // namespace
