// The Pirate pick game: picks answered by the server through the request queue, the reveal of
// the cards left, the result and its collect, auto mode, failed replies and odd table rows.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/tables/string_table.h"
#include "engine/base/random.h"
#include "tests/machines/pirate_test_support.h"
#include "ui/framework/ui_short_message.h"
#include "ui/game/game_logic.h"

using namespace piratetest;
using engine::testing::advanceSeconds;
using engine::testing::stepFrames;
using engine::testing::tapNode;
using machinetest::showsText;
using machinetest::textOf;

namespace {

// Drives the pick game one step at a time: open() shows the start page, start() reaches the game
// panel, and pick() touches a point and releases the held server reply. The game draws nothing by
// itself; gift, bet, total and coins come from the scripted reply, so a test decides each outcome
// and then reads labels, deck and step. An ASSERT in a helper ends only that helper, not the test
// that called it.
class PickGame : public PirateTest {
protected:
    // A positive picksLeft goes through the overload that resumes a game with that many picks;
    // zero opens it with the picks of its table row. The single frame lets the opened page settle
    // before a test reads it.
    void open(int gameId, int bet, bool autoPlay, int picksLeft = 0) {
        game = pickGame();
        ASSERT_NE(game, nullptr);
        game->setGameInfo(gameId, bet, autoPlay);
        ASSERT_TRUE(picksLeft > 0 ? game->openUI(gameId, bet, picksLeft) : game->openUI());
        stepFrames(1);
    }
    engine::ui::Widget* find(engine::Node* root, const char* name) const {
        return engine::ui::Helper::seekWidgetByName(root, name);
    }
    std::string label(const char* name) const { return textOf(find(game->getMainNode(), name)); }
    // The wait covers the change from the start page to the game panel; a touch on a point before
    // that would come too early to be a pick.
    void start() {
        tapNode(find(game->getStartPanel(), "Button"));
        advanceSeconds(1.1f);
    }
    // Touches the point and, when the touch sent a pick, answers it.
    void pick(std::size_t index, const std::string& reply) {
        tapNode(game->getPoints()[index]);
        ASSERT_TRUE(game->isWaitingReply());
        // A reply may also close the game, so a closed game ends the wait as well as a cleared
        // waiting flag.
        ASSERT_TRUE(answerHeld(reply, [this] { return !game->isWaitingReply() || !game->isOpen(); }));
    }
    // The texts come in the order the labels were made: prizes of the player's picks first, then
    // the cards revealed at the end.
    std::vector<std::string> labelTexts() const {
        std::vector<std::string> texts;
        for (const engine::ui::TextBMFont* value : game->getValueLabels()) {
            texts.push_back(value->getString());
        }
        return texts;
    }
    // Null when no short message controller exists yet, so use it only after a touch that should
    // have raised one.
    static UIShortMessage* toast() {
        return dynamic_cast<UIShortMessage*>(ui()->getController(EUITAG_SHORT_MESSAGE));
    }
    // Gives a reference into the shared table, so a test can write a row of its own before it
    // opens the game with that id.
    static PokeGameData& row(int id) { return ExternalTable<PokeGameData>::getInstance()->_records[id]; }

    // Not owned. It is set by open(), or by the tests that let the machine open the game.
    UIBonusGamePoke* game = nullptr;
};

TEST_F(PickGame, ThreePicksOfTheNineCardRowThenTheRestRevealedFromTheEndOfTheDeck) {
    // A fixed seed makes the shuffle, and with it the run, repeatable.
    engine::random::seed(5);
    open(kNineCardGame, 100, false);
    // Nine points, in a shuffled order that never moves the first.
    ASSERT_EQ(game->getPoints().size(), 9u);
    std::set<std::string> names;
    for (const engine::ui::Widget* point : game->getPoints()) {
        EXPECT_TRUE(point->isVisible());
        names.insert(point->getName());
    }
    // Nine different names with btn_point_09 as the greatest mean that points 01 to 09 are each
    // used once; the padded numbers sort as text in number order.
    EXPECT_EQ(names.size(), 9u);
    EXPECT_EQ(*names.rbegin(), "btn_point_09");
    EXPECT_EQ(game->getPoints().front()->getName(), "btn_point_01");
    EXPECT_FALSE(find(game->getGamePanel(), "btn_point_10")->isVisible());
    EXPECT_EQ(label("BMf_picksLeft"), "3");
    EXPECT_TRUE(showsText(game->getStartPanel(), safeGetStringData(UIBonusGamePoke::kStartString)));

    start();
    EXPECT_EQ(game->getStep(), POKE_STEP_GAME);
    EXPECT_FALSE(game->getStartPanel()->isVisible());
    EXPECT_EQ(game->getGamePanel()->getOpacity(), 255);

    // A touch while the reply is awaited sends nothing more.
    tapNode(game->getPoints()[4]);
    // The touch on point 4 has already sent a pick, so this one must be swallowed. The frames
    // stepped below give a wrong second request time to show up before the bodies are counted.
    tapNode(game->getPoints()[5]);
    ASSERT_TRUE(transport->waitForHeld(1));
    stepFrames(2);
    ASSERT_EQ(pickBodies().size(), 1u);
    // poke_order is the number of picks left before this pick: 3 for the first, and 1 for the
    // third further down.
    EXPECT_NE(pickBodies()[0].find("poke_order=3&gameid=903"), std::string::npos) << pickBodies()[0];
    // The arguments are action, gift, bet, total and coins. Action 0 means that more picks follow,
    // 1 marks the last.
    ASSERT_TRUE(answerHeld(pickReply(0, 20, 100, 20, 0), [this] { return !game->isWaitingReply(); }));
    EXPECT_EQ(label("BMf_picksLeft"), "2");
    EXPECT_EQ(game->getPoints()[4]->getTag(), UIBonusGamePoke::kPickedTag);
    EXPECT_EQ(labelTexts(), std::vector<std::string>{"20"});
    advanceSeconds(2.1f);
    EXPECT_EQ(label("BMf_totalWin"), "$20") << "counted up after the prize shows";
    tapNode(game->getPoints()[4]);
    EXPECT_FALSE(game->isWaitingReply()) << "a picked point takes no touch";

    // A gift the deck does not hold takes its last card.
    pick(0, pickReply(0, 999, 100, 1019, 0));
    // The deck began as 50 twice, 20 three times and 10 four times. The first pick removed a 20;
    // 999 matches no card, so the last 10 went instead, which leaves seven.
    EXPECT_EQ(game->getDeck(), (std::vector<int>{50, 50, 20, 20, 10, 10, 10}));
    // The total is 20 + 999 + 10 = 1029, and this reply also changes the bet from 100 to 200.
    pick(8, pickReply(1, 10, 200, 1029, 777000));
    EXPECT_EQ(game->getPicksLeft(), 0);
    EXPECT_EQ(game->getBet(), 200) << "the last reply's bet";
    // Point 1 is still unpicked, so only the spent pick count can refuse this touch.
    tapNode(game->getPoints()[1]);
    EXPECT_FALSE(game->isWaitingReply()) << "no pick after the last";
    EXPECT_EQ(pickBodies().size(), 3u);
    EXPECT_NE(pickBodies()[2].find("poke_order=1&"), std::string::npos);

    // The six others show the cards left, last card first, in their order of the game.
    advanceSeconds(1.6f);
    const std::vector<std::string> all = labelTexts();
    ASSERT_EQ(all.size(), 9u);
    // The first three labels belong to the picks. The third pick took another 10, leaving 50, 50,
    // 20, 20, 10, 10, which is read here from the back.
    EXPECT_EQ(std::vector<std::string>(all.begin() + 3, all.end()),
              (std::vector<std::string>{"10", "10", "20", "20", "50", "50"}));
    EXPECT_TRUE(game->getDeck().empty());

    advanceSeconds(2.5f);
    EXPECT_EQ(game->getStep(), POKE_STEP_RESULT);
    EXPECT_EQ(label("type_01"), "205800");
    EXPECT_EQ(label("type_02"), "1029 * 200 = 205800");
    // The result page needs this time to replace the game panel before its button can be used.
    advanceSeconds(1.8f);
    EXPECT_FALSE(game->getGamePanel()->isVisible());
    tapNode(find(game->getResultPanel(), "Button"));
    // The balance is the coin value of the last reply as it stands, not the old balance plus the
    // 205800 shown.
    EXPECT_EQ(Player::getInstance()->getCoin(), 777000u);
    EXPECT_FALSE(game->isOpen());
}

TEST_F(PickGame, AutoModePlaysItselfAndAnyTouchOnlyToasts) {
    engine::random::seed(9);
    Player::getInstance()->setCoin(1000);
    open(kNineCardGame, 100, true);
    const std::string autoText = safeGetStringData(UIBonusGamePoke::kAutoToastString);
    ASSERT_FALSE(autoText.empty());
    tapNode(find(game->getStartPanel(), "Button"));
    EXPECT_TRUE(toast()->isOpen());
    EXPECT_TRUE(showsText(toast()->getMainNode(), autoText));
    EXPECT_EQ(game->getStep(), POKE_STEP_START);

    ASSERT_TRUE(stepUntil([this] { return game->getStep() == POKE_STEP_GAME; }, 4.0f));
    // With the toast closed, finding it open again proves that the touch on the point raised it.
    toast()->closeUI();
    tapNode(game->getPoints()[2]);
    EXPECT_TRUE(toast()->isOpen());
    EXPECT_FALSE(game->isWaitingReply());
    // The first pick two to three seconds after the game panel, then one a second.
    float waited = 0.0f;
    ASSERT_TRUE(stepUntil([&] {
        // The predicate runs once a frame, so adding a frame's length in it measures the time
        // until the game sends its pick.
        waited += engine::testing::kFrame;
        return game->isWaitingReply();
    }));
    // The tenth of a second on either side allows for whole frames and for the touch made after
    // the panel appeared.
    EXPECT_GE(waited, 1.9f);
    EXPECT_LE(waited, 3.1f);
    const std::vector<std::string> replies = {pickReply(0, 10, 100, 10, 0), pickReply(0, 10, 100, 20, 0),
                                              pickReply(1, 50, 100, 70, 8000)};
    for (std::size_t i = 0; i < replies.size(); ++i) {
        if (i > 0) {
            waited = 0.0f;
            ASSERT_TRUE(stepUntil([&] {
                waited += engine::testing::kFrame;
                return game->isWaitingReply();
            }));
            EXPECT_LE(waited, 1.1f) << i;
        }
        // Only the reply is given here, without pick(), because the game touches the points
        // itself.
        ASSERT_TRUE(answerHeld(replies[i], [this] { return !game->isWaitingReply(); }));
    }
    std::set<std::string> picked;
    for (const engine::ui::Widget* point : game->getPoints()) {
        if (point->getTag() == UIBonusGamePoke::kPickedTag) {
            picked.insert(point->getName());
        }
    }
    // Names are collected in a set, so a point chosen twice would leave fewer than three.
    EXPECT_EQ(picked.size(), 3u) << "three different points";
    // The result collects itself.
    ASSERT_TRUE(stepUntil([this] { return !game->isOpen(); }, 10.0f));
    // The gifts 10 + 10 + 50 make 70, times the bet of 100 is 7000. The label can still be read
    // after the game has closed.
    EXPECT_EQ(label("type_01"), "7000");
    EXPECT_EQ(Player::getInstance()->getCoin(), 8000u);
}

TEST_F(PickGame, APickReplyThatFailsClosesTheGameAndKeepsTheCoins) {
    // The first body reports success but lacks bet, total and coins; the second is a plain
    // refusal. Both must end the same way.
    for (const char* reply : {R"({"ERR_CODE":1,"action":0,"gift":20})", R"({"ERR_CODE":1402})"}) {
        Player::getInstance()->setCoin(1234);
        // Records an unfinished game with three picks left, so that the test can see whether a
        // failure wipes it.
        Player::getInstance()->setlostbonusgame(UISlotPirate::kMachineId, kNineCardGame, 3, 100);
        open(kNineCardGame, 100, false);
        start();
        tapNode(game->getPoints()[1]);
        ASSERT_TRUE(game->isWaitingReply());
        // As the queue hands it over, refused or not.
        game->onDispatchResponse("34", reply);
        EXPECT_FALSE(game->isOpen()) << reply;
        EXPECT_EQ(Player::getInstance()->getCoin(), 1234u) << reply;
        EXPECT_EQ(Player::getInstance()->_lostBonus.gameID, kNineCardGame) << "the server still holds it";
        ASSERT_TRUE(transport->waitForHeld(1));
        // The real request is still held by the transport. Releasing it keeps it out of the next
        // round, and its late success must not disturb the closed game.
        ASSERT_TRUE(transport->release(engine::network::ScriptedReply::answer(pickReply(0, 20, 100, 20, 0))));
        // The condition is never true, so this simply runs frames for 0.2 seconds; the result does
        // not matter.
        stepUntil([] { return false; }, 0.2f);
    }
}

TEST_F(PickGame, RowsTheLayoutCannotShowWhole) {
    // No row: nothing to play.
    engine::LogCapture logs;
    // Opening still succeeds without a row; the game closes itself within the next frames.
    open(42, 100, false);
    stepFrames(2);
    EXPECT_FALSE(game->isOpen());
    EXPECT_TRUE(logs.containsSubstring("no PokeGame row 42"));

    // More cards than points: only the layout's twenty take part.
    row(43) = PokeGameData{43, 3, 5, 10, 10, 10, 20, 5, 0, 0, 0, 0};
    open(43, 100, false);
    EXPECT_EQ(game->getPoints().size(), 20u);
    EXPECT_EQ(game->getDeck().size(), 25u);
    game->closeUI();

    // More picks than cards: once every point is picked the reveal comes all the same.
    row(44) = PokeGameData{44, 5, 7, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    open(44, 100, false);
    start();
    pick(0, pickReply(0, 7, 100, 7, 0));
    // Both replies carry action 0, so the end must come from having no point left, not from the
    // server. The total exceeds 4294967295, the largest unsigned 32-bit value.
    pick(1, pickReply(0, 7, 100, 5000000000ULL, 0));
    // Five picks less the two made; the count does not have to reach zero for the game to finish.
    EXPECT_EQ(game->getPicksLeft(), 3);
    advanceSeconds(1.6f + 2.5f);
    EXPECT_EQ(game->getStep(), POKE_STEP_RESULT);
    // Totals past 32 bits show whole.
    EXPECT_EQ(label("type_01"), "500000000000");
    EXPECT_EQ(label("type_02"), "5000000000 * 100 = 500000000000");
}

// The machine's side: a bonus hit queues the game, an unfinished one is restored on entry.
class PirateWithPickGame : public PickGame {
protected:
    // A tap on the spin control answered with `body`, then frames until the reels have stopped.
    void spinTo(UISlotPirate* machine, const rapidjson::Document& body) {
        tapNode(machine->findWidget("layout_spin_listener"));
        // Makes sure the tap really started a spin before its reply is released.
        ASSERT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
        ASSERT_TRUE(answerHeld(
            slottest::text(body), [machine] { return !machine->isScrolling(); }, 10.0f));
    }
    static rapidjson::Document bonusReply(int bet) {
        rapidjson::Document body = quietReply();
        // Only the game id and the bet are written into the quiet reply, both as strings.
        slottest::set(body, "/bonus/bonus_gameID", std::to_string(kNineCardGame).c_str());
        slottest::set(body, "/bonus/bonus_bet", std::to_string(bet).c_str());
        return body;
    }
    // Start, three picks and the collect.
    void playThrough(uint64_t coins) {
        start();
        // The gifts 20, 10 and 50 add up to the last total, 80. Only the last reply carries the
        // final coins.
        const std::vector<std::string> replies = {pickReply(0, 20, 100, 20, 0), pickReply(0, 10, 100, 30, 0),
                                                  pickReply(1, 50, 100, 80, coins)};
        for (std::size_t i = 0; i < replies.size(); ++i) {
            // Each round uses another point, since a picked one takes no touch and pick() would
            // fail.
            pick(i, replies[i]);
        }
        // Reveal, result and the change of panels, one after the other; the button is ready only
        // after all three.
        advanceSeconds(1.6f + 2.5f + 1.8f);
        tapNode(find(game->getResultPanel(), "Button"));
    }
};

TEST_F(PirateWithPickGame, ABonusHitOpensThePickGameAndItsCollectGivesBackTheMachine) {
    UISlotPirate* machine = openPirate();
    ASSERT_NE(machine, nullptr);
    const int bet = machine->getCurBet();
    spinTo(machine, bonusReply(bet));
    game = pickGame();
    // The game does not have to be open at the moment the reels stop, so frames are run until it
    // is.
    ASSERT_TRUE(stepUntil([this] { return game->isOpen(); }));
    EXPECT_EQ(game->getGameId(), kNineCardGame);
    EXPECT_EQ(game->getBet(), bet);
    EXPECT_FALSE(game->isAutoPlay());
    EXPECT_EQ(GameLogic::getInstance()->GetState(), GAME_STATE_BONUS_GAME);
    playThrough(424242);
    EXPECT_FALSE(game->isOpen());
    EXPECT_EQ(Player::getInstance()->getCoin(), 424242u);
    EXPECT_EQ(GameLogic::getInstance()->GetState(), GAME_STATE_SLOT_MACHINE);
    const auto music =
        engine::SimpleAudioEngine::getInstance()->requestsOf(engine::SimpleAudioEngine::Op::PlayMusic);
    // back() on an empty list is undefined, so this has to stop the test first.
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(music.back().path,
              AudioManager::getFilenameByMusicID(ExternalTable<SlotMachineData>::getRecordByID(1)->MusicID));
    EXPECT_TRUE(stepUntil([machine] { return machine->getSlotButtonStatus() == SLOTBTN_IDLE; }));
}

TEST_F(PirateWithPickGame, AnUnfinishedGameComesBackWithThePicksItHadLeft) {
    // Has to be set before the machine is opened, because the unfinished game is restored on
    // entry.
    Player::getInstance()->setlostbonusgame(UISlotPirate::kMachineId, kNineCardGame, 2, 500);
    ASSERT_NE(openPirate(), nullptr);
    game = pickGame();
    ASSERT_TRUE(game->isOpen());
    EXPECT_EQ(game->getPicksLeft(), 2);
    EXPECT_EQ(label("BMf_picksLeft"), "2");
    EXPECT_EQ(game->getBet(), 500);
    start();
    tapNode(game->getPoints()[3]);
    ASSERT_TRUE(transport->waitForHeld(1));
    stepFrames(1);
    // The order number goes on from the two picks left instead of starting again at three.
    EXPECT_NE(pickBodies().at(0).find("poke_order=2&gameid=903"), std::string::npos);
}

// Entering, winning a pick game, playing it through and leaving again and again leaves nothing
// behind once the units are released.
TEST_F(PirateWithPickGame, EnterPlayLeaveCyclesKeepTheLiveObjectsFlat) {
    int played = 0;
    auto cycle = [this, &played] {
        // One round sends a spin and three picks, all answered by the test, so the holds are set
        // up anew each time.
        holdSpinsAndPicks(1);
        holdNext("slot/pokegame");
        holdNext("slot/pokegame");
        UISlotPirate* machine = openPirate();
        ASSERT_NE(machine, nullptr);
        spinTo(machine, bonusReply(machine->getCurBet()));
        game = pickGame();
        ASSERT_TRUE(stepUntil([this] { return game->isOpen(); }));
        playThrough(1000000);
        // A failed ASSERT leaves only the lambda, so this count is what shows that each round got
        // to its end.
        played += game->isOpen() ? 0 : 1;
        // Releasing the units below may destroy the game, so the pointer is dropped first.
        game = nullptr;
        stepUntil([machine] { return machine->getSlotButtonStatus() == SLOTBTN_IDLE; });
        machine->closeUI();
        stepFrames(2);
        // Closing comes first, then the release of the controllers, then the pool: objects waiting
        // in the pool would still be counted as live.
        ui()->ReleaseUncacheUI();
        engine::AutoreleasePool::getInstance()->clear();
    };
    // The first round may fill caches that stay, so the baseline is taken after it.
    cycle();
    const long baseline = engine::Ref::liveObjectCount();
    for (int i = 0; i < 50; ++i) {
        cycle();
    }
    // The warm-up round and the fifty measured ones.
    EXPECT_EQ(played, 51);
    EXPECT_EQ(engine::Ref::liveObjectCount(), baseline);
}

}  // namespace
