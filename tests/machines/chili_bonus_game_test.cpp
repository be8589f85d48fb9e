// The Chili eating race: choosing, the pick's reply, the staged race, the result and auto play.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/net/message_center.h"
#include "engine/base/random.h"
#include "engine/network/http_request.h"
#include "engine/spine/skeleton_animation.h"
#include "engine/ui/image_view.h"
#include "machines/chili/ui_slot_chili_bonus_game.h"
#include "slot/win_show.h"
#include "tests/machines/machine_test_support.h"
#include "ui/fx/custom_sp_anim.h"
#include "ui/game/game_logic.h"

using namespace machinetest;
using engine::testing::advanceSeconds;
using engine::testing::kFrame;
using engine::testing::stepFrames;
using engine::testing::tapNode;
using Game = UISlotChiliBonusGame;

namespace {

constexpr int kGameId = 501;  // prizes 5, 10, 20

// Builds a successful reply. All four values matter: a success without bet, total and coins is
// treated as unreadable and closes the game.
std::string pickReply(int gift, int bet, uint64_t total, uint64_t coin) {
    return "{\"ERR_CODE\":1,\"action\":1,\"gift\":" + std::to_string(gift) +
           ",\"bet\":" + std::to_string(bet) + ",\"total_gift\":" + std::to_string(total) +
           ",\"playerCoin\":" + std::to_string(coin) + "}";
}

// Opens the Chili machine on a scripted transport that stays silent, and takes the bonus game from
// the controllers. Tests hand replies straight to onDispatchResponse(), so they choose the moment
// a reply arrives. From there the game runs on time alone, and until() measures how long each
// state lasts.
class ChiliBonusGame : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        transport = std::make_shared<engine::network::ScriptedTransport>();
        transport->setDefaultReply(engine::network::ScriptedReply::silence());
        // Installed before the machine opens, so that its calls already go to the scripted
        // transport.
        engine::network::HttpClient::getInstance()->setTransport(transport);
        machine = openChili();
        // The controller is looked up only after openChili(); a missing one, or one of another
        // type, gives null and stops the setup.
        game = dynamic_cast<Game*>(ui()->getController(EUITAG_CHILI_BONUS_GAME));
        ASSERT_NE(game, nullptr);
    }

    void open(int gameId = kGameId, int bet = 1000, bool autoPlay = false) {
        game->setGameInfo(gameId, bet, autoPlay);
        ASSERT_TRUE(game->openUI());
        stepFrames(1);
    }
    engine::ui::Widget* find(const std::string& name) const { return winshow::seek(game->getRoot(), name); }
    bool visible(const std::string& name) const {
        engine::ui::Widget* w = find(name);
        return w != nullptr && w->isVisible();
    }
    // Looks for the child inside one page, because names such as "Button" occur on both the start
    // and the result page.
    engine::ui::Widget* page(const char* name, const char* child) const {
        return winshow::seek(find(name), child);
    }
    // Start, then a touch on the character's board; the pick's request goes 2 s later.
    void pick(int character) {
        tapNode(page("Page_Start", "Button"));
        ASSERT_EQ(game->getState(), Game::CHILI_STATE_CHOOSING);
        // In the order of the character constants: dog 0, lizard 1, donkey 2.
        const char* boards[] = {"Panel_dog", "Panel_lizard", "Panel_donckey"};
        tapNode(find(boards[character]));
        // Slightly more than the two seconds, so that the request has surely been made when this
        // returns.
        advanceSeconds(2.05f);
    }
    // The pick calls, queued or already on the wire (a call on the wire stays queued until it is
    // answered): their bodies.
    std::vector<std::string> pickRequests() const {
        std::vector<std::string> queued, sent;
        for (const auto* request : MessageCenter::getInstance()->getRequests()) {
            if (std::string(request->getUrl()).find("slot/pokegame") != std::string::npos) {
                // The length is passed explicitly, so the body need not end in a zero byte.
                queued.emplace_back(request->getRequestData(), request->getRequestDataSize());
            }
        }
        for (const auto& record : transport->requests()) {
            if (record.url.find("slot/pokegame") != std::string::npos) {
                sent.push_back(record.body);
            }
        }
        // A call on the wire stands in both lists. Taking the longer list, not the sum, keeps one
        // pick from counting as two.
        return queued.size() >= sent.size() ? queued : sent;
    }
    // Frames until the state is reached (at most `limit` seconds); the seconds it took.
    float until(int state, float limit = 60.0f) {
        float t = 0.0f;
        while (game->getState() != state && t < limit) {
            stepFrames(1);
            t += kFrame;
        }
        EXPECT_EQ(game->getState(), state);
        return t;
    }
    // Gives the first name in the list that is playing, or "none" when the racer plays none of
    // them.
    std::string racePlays(int character) const {
        for (const char* name : {"win", "idle", "eat_in", "eat_loop", "hot_in", "hot_loop", "hot_out"}) {
            if (game->getRaceAnim(character, false)->isPlayingAnimation(name)) {
                return name;
            }
        }
        return "none";
    }
    static int music() { return AudioManager::getInstance()->getCurrentMusicID(); }

    std::shared_ptr<engine::network::ScriptedTransport> transport;
    UISlotChili* machine = nullptr;
    Game* game = nullptr;
};

TEST(ChiliBonusPlaces, ThePickTakesThePlaceOfTheGiftAndTheOthersFillTheRest) {
    struct Case {
        const char* name;
        int picked;
        std::array<int, 3> prizes;
        int gift;
        std::array<int, 3> places;  // dog, lizard, donkey
    };
    // In the halfway case, 15 is 10 away from the first prize and 5 from both others; the later
    // one wins, so the lizard gets place 2. Dog and donkey then take places 0 and 1 in character
    // order.
    const Case cases[] = {
        {"lizard with the first prize", Game::CHARACTER_LIZARD, {5, 10, 20}, 5, {1, 0, 2}},
        {"dog with the third prize", Game::CHARACTER_DOG, {5, 10, 20}, 20, {2, 0, 1}},
        {"donkey with the second prize", Game::CHARACTER_DONKEY, {5, 10, 20}, 10, {0, 2, 1}},
        {"equal prizes: the later one", Game::CHARACTER_DOG, {10, 10, 20}, 10, {1, 0, 2}},
        {"a gift of no prize: the nearest", Game::CHARACTER_DONKEY, {5, 10, 20}, 18, {0, 1, 2}},
        {"a gift halfway: the later one", Game::CHARACTER_LIZARD, {5, 10, 20}, 15, {0, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both functions are static, so the rule is tested without opening a machine.
        EXPECT_EQ(Game::arrangePlaces(c.picked, Game::placeOfGift(c.prizes, c.gift)), c.places);
    }
}

// The whole road by the player's touches, with the race timed by its script.
TEST_F(ChiliBonusGame, PickedLizardWithTheFirstPrizeWinsTheRaceAndTheResultPays) {
    // Forgets earlier sounds, so the effect count below covers only this game.
    clearSounds();
    open();
    EXPECT_EQ(game->getState(), Game::CHILI_STATE_START_PAGE);
    EXPECT_EQ(GameLogic::getInstance()->GetState(), GAME_STATE_BONUS_GAME);
    EXPECT_EQ(music(), 5002) << "the bonus music of row 5";
    EXPECT_TRUE(visible("Page_Start") && visible("panel_board"));
    EXPECT_FALSE(visible("Page_01") || visible("Page_02") || visible("Page_result"));
    EXPECT_EQ(textOf(page("Page_Start", "Text")), "CHILI EATING RACE");

    pick(Game::CHARACTER_LIZARD);
    EXPECT_TRUE(visible("Page_01"));
    EXPECT_TRUE(game->getChoosingAnim(Game::CHARACTER_LIZARD)->getCurrent()->getAnimationName() == "win");
    EXPECT_EQ(effectPlays(5103), 1);
    // The boards not chosen turn gray while the chosen one keeps its color.
    EXPECT_EQ(find("Panel_dog")->getColor(), engine::Color3B::gray());
    EXPECT_EQ(find("Panel_lizard")->getColor(), engine::Color3B::white());
    ASSERT_EQ(game->getState(), Game::CHILI_STATE_REQUEST);
    ASSERT_EQ(pickRequests().size(), 1u);
    EXPECT_NE(pickRequests()[0].find("poke_order=1&gameid=501"), std::string::npos);
    // A second board touch after the pick does nothing.
    tapNode(find("Panel_dog"));
    // Longer than the two seconds between a pick and its request, so a wrongly accepted second
    // touch would have sent one by now.
    advanceSeconds(2.5f);
    EXPECT_EQ(game->getSelectedCharacter(), Game::CHARACTER_LIZARD);
    EXPECT_EQ(pickRequests().size(), 1u);

    game->onDispatchResponse("34", pickReply(5, 1000, 5, 1234567));
    ASSERT_EQ(game->getState(), Game::CHILI_STATE_REPLY);
    // Gift 5 is the first prize, so the lizard gets place 0; the dog takes 1 and the donkey 2.
    EXPECT_EQ(game->getCharacterPlaces(), (std::array<int, 3>{1, 0, 2}));
    EXPECT_EQ(textOf(find("bmf_1st_price")), "5");
    EXPECT_EQ(textOf(find("bmf_3rd_price")), "20");
    // The badge belongs to the second character, not to second place; its picture follows the
    // place that character holds.
    auto* lizardBadge = dynamic_cast<engine::ui::ImageView*>(find("img_2nd"));
    EXPECT_EQ(lizardBadge->getTextureFile(), "SharedFrame_1st_player.png");
    EXPECT_TRUE(visible("Page_02"));
    EXPECT_EQ(game->getRaceAnim(0, true)->getOpacity(), 0) << "the racers fade in later";

    // The arrow after "ChangeToGame" (1 s), the race 3 s later.
    const float toRace = until(Game::CHILI_STATE_RACE);
    // One second for the change of pages plus three until the race, with two frames of tolerance.
    EXPECT_NEAR(toRace, 4.0f, 2 * kFrame);
    EXPECT_FALSE(visible("Page_01") || visible("panel_board"));
    EXPECT_TRUE(visible("img_arrow02") && !visible("img_arrow01"));
    EXPECT_EQ(game->getRaceAnim(2, false)->getOpacity(), 255);
    EXPECT_EQ(racePlays(Game::CHARACTER_LIZARD), "eat_in");
    advanceSeconds(0.3f);
    // Shortly into the race the fourth chili is gone while the first is still there.
    EXPECT_FALSE(visible("img_chili04"));
    EXPECT_TRUE(visible("img_chili01"));

    // The lizard holds place 0: its steps decide the end of the race.
    float expected = 0.0f;
    for (int step = 0; step < Game::kSteps; ++step) {
        expected +=
            Game::kRaceScripts[game->getRaceScript()][0][step] ? Game::kHotStepTime : Game::kNormalStepTime;
    }
    // The 0.3 seconds already spent in the race above are added to the time still measured.
    const float raced = 0.3f + until(Game::CHILI_STATE_FIRST_FINISHED);
    // Each step starts on the frame after the one before it ended.
    EXPECT_NEAR(raced, expected, (Game::kSteps + 1) * kFrame);
    EXPECT_NEAR(until(Game::CHILI_STATE_AWARD), 2.0f, 2 * kFrame);
    EXPECT_EQ(racePlays(Game::CHARACTER_LIZARD), "win");
    // The dog holds place 1, so it must not show the winner's animation.
    EXPECT_NE(racePlays(Game::CHARACTER_DOG), "win");
    EXPECT_TRUE(visible("img_1st") && visible("img_2nd") && visible("img_3rd"));
    EXPECT_FALSE(visible("img_arrow02"));

    EXPECT_NEAR(until(Game::CHILI_STATE_RESULT), 5.0f, 2 * kFrame);
    EXPECT_TRUE(visible("Page_result") && visible("panel_board") && !visible("Page_02"));
    // Total gift 5 times bet 1000, with a thousands separator.
    EXPECT_EQ(textOf(find("type_01")), "5,000");
    EXPECT_EQ(textOf(find("type_02")), "1,000 * 5");
    // Well past the two seconds after which auto play would close the result.
    advanceSeconds(5.0f);
    EXPECT_TRUE(game->isOpen()) << "without auto play the result waits for the player";

    tapNode(page("Page_result", "Button"));
    EXPECT_FALSE(game->isOpen());
    // The player started with 1000000 coins. The reply's balance replaces that; 5,000 is not added
    // to it.
    EXPECT_EQ(Player::getInstance()->getCoin(), 1234567u);
    EXPECT_EQ(GameLogic::getInstance()->GetState(), GAME_STATE_SLOT_MACHINE);
    EXPECT_EQ(music(), 5001) << "the machine music of row 5";
}

// Every script ends the race with the place-0 racer; the others finishing later change nothing.
TEST_F(ChiliBonusGame, InEveryScriptThePlaceZeroRacerFinishesFirst) {
    std::set<int> scripts;
    // The script is drawn at random, so seeds are tried until each script has come up or the seeds
    // run out.
    for (uint32_t seed = 1; seed < 200 && scripts.size() < Game::kScripts; ++seed) {
        // Seeded before opening, so a given seed leads to the same script on each run.
        engine::random::seed(seed);
        open();
        pick(Game::CHARACTER_DONKEY);
        game->onDispatchResponse("34", pickReply(10, 1000, 10, 1000));
        // This script was already raced, so the game is closed early and the next seed tried; the
        // second of waiting comes before it is opened again.
        if (!scripts.insert(game->getRaceScript()).second) {
            game->closeUI();
            advanceSeconds(1.0f);
            continue;
        }
        SCOPED_TRACE("script " + std::to_string(game->getRaceScript()));
        // Gift 10 is the second prize, so the donkey has place 1, the dog 0 and the lizard 2. The
        // dog is therefore the expected winner in each script.
        ASSERT_EQ(game->getCharacterPlaces(), (std::array<int, 3>{0, 2, 1}));
        float first = 0.0f;
        for (int step = 0; step < Game::kSteps; ++step) {
            first += Game::kRaceScripts[game->getRaceScript()][0][step] ? Game::kHotStepTime
                                                                        : Game::kNormalStepTime;
        }
        until(Game::CHILI_STATE_RACE);
        EXPECT_NEAR(until(Game::CHILI_STATE_FIRST_FINISHED), first, (Game::kSteps + 1) * kFrame);
        // The award comes 2 s later whatever the others do, and stays until the result.
        EXPECT_NEAR(until(Game::CHILI_STATE_AWARD), 2.0f, 2 * kFrame);
        EXPECT_EQ(racePlays(Game::CHARACTER_DOG), "win");
        // Half a second short of the five the award lasts, so a late finisher has had time to
        // disturb it.
        advanceSeconds(4.5f);
        EXPECT_EQ(game->getState(), Game::CHILI_STATE_AWARD);
        EXPECT_EQ(racePlays(Game::CHARACTER_DOG), "win");
        until(Game::CHILI_STATE_RESULT);
        tapNode(page("Page_result", "Button"));
        advanceSeconds(1.0f);
    }
    // Fails if the seeds did not reach every script, which would leave some untested.
    EXPECT_EQ(scripts.size(), static_cast<std::size_t>(Game::kScripts));
}

TEST_F(ChiliBonusGame, AutoPlayPicksAdvancesAndClosesTwoSecondsAfterTheResult) {
    open(kGameId, 100, true);
    tapNode(page("Page_Start", "Button"));
    EXPECT_EQ(game->getState(), Game::CHILI_STATE_START_PAGE) << "touches are ignored";
    EXPECT_NEAR(until(Game::CHILI_STATE_CHOOSING), 2.0f, 2 * kFrame);
    // Auto play chooses the character, so the later checks use this index instead of a fixed one.
    const int picked = game->getSelectedCharacter();
    ASSERT_NE(picked, Game::CHARACTER_NONE);
    // If the game has not chosen the dog, this touch would change the choice, were touches taken.
    tapNode(find("Panel_dog"));
    EXPECT_EQ(game->getSelectedCharacter(), picked);
    EXPECT_NEAR(until(Game::CHILI_STATE_REQUEST), 2.0f, 2 * kFrame);
    EXPECT_EQ(pickRequests().size(), 1u);
    game->onDispatchResponse("34", pickReply(20, 100, 20, 777));
    // Gift 20 is the third prize, so whoever was picked gets place 2.
    EXPECT_EQ(game->getCharacterPlaces()[picked], 2);
    until(Game::CHILI_STATE_RESULT);
    EXPECT_EQ(textOf(find("type_01")), "2,000");
    // Together with the 0.2 seconds below this brackets the close: still open at 1.9 seconds,
    // closed by 2.1.
    advanceSeconds(1.9f);
    EXPECT_TRUE(game->isOpen());
    advanceSeconds(0.2f);
    EXPECT_FALSE(game->isOpen());
    EXPECT_EQ(Player::getInstance()->getCoin(), 777u);
}

TEST_F(ChiliBonusGame, ARefusedOrUnreadablePickClosesAtOnceWithoutCoins) {
    // A refusal, a text that is not JSON, and a success without bet, total and coins.
    for (const char* reply : {R"({"ERR_CODE":1402})", "not json", R"({"ERR_CODE":1,"action":1,"gift":5})"}) {
        SCOPED_TRACE(reply);
        open();
        pick(Game::CHARACTER_DOG);
        ASSERT_EQ(game->getState(), Game::CHILI_STATE_REQUEST);
        game->onDispatchResponse("34", reply);
        EXPECT_FALSE(game->isOpen());
        // Still the balance the player started with.
        EXPECT_EQ(Player::getInstance()->getCoin(), 1000000u);
        EXPECT_EQ(GameLogic::getInstance()->GetState(), GAME_STATE_SLOT_MACHINE);
        advanceSeconds(1.0f);
    }
    // A reply that comes before any pick was asked for is stale.
    open();
    // Were it accepted, this reply would set the coins to 1 and leave the start page.
    game->onDispatchResponse("34", pickReply(5, 1000, 5, 1));
    EXPECT_EQ(game->getState(), Game::CHILI_STATE_START_PAGE);
    EXPECT_TRUE(game->isOpen());
}

TEST_F(ChiliBonusGame, WithoutItsTableRowTheBoardIsEmptyAndThePickTakesPlaceZero) {
    // No row has the id 999, so there are no prizes to match the gift against.
    open(999, 1000);
    pick(Game::CHARACTER_DONKEY);
    game->onDispatchResponse("34", pickReply(7, 1000, 7, 2000));
    // With nothing to compare, the donkey gets place 0, and dog and lizard fill 1 and 2.
    EXPECT_EQ(game->getCharacterPlaces(), (std::array<int, 3>{1, 2, 0}));
    EXPECT_EQ(textOf(find("bmf_1st_price")), "");
    until(Game::CHILI_STATE_RESULT);
    // The result is built from the reply alone, so it still shows the bet and gift without a row.
    EXPECT_EQ(textOf(find("type_02")), "1,000 * 7");
}

}  // namespace
