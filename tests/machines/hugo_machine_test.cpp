// HuGo on the cell frame: its hunter, the special symbol's shows, the win label's pulse, the looping
// line animations and lamps, the bet picture; its light chase on the ring of 26 and its pay table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/net/message_center.h"
#include "engine/spine/skeleton_animation.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/timeline.h"
#include "machines/hugo/ui_hugo_bonus_game.h"
#include "machines/hugo/ui_slot_hugo.h"
#include "machines/hugo/ui_slot_hugo_pay_table.h"
#include "tests/machines/machine_test_support.h"
#include "ui/fx/custom_sp_anim.h"

namespace {

using engine::testing::advanceSeconds;
using engine::testing::kFrame;
using engine::testing::stepFrames;
using machinetest::textOf;
using slottest::set;

// The controller's tag is built from the machine id, so both change together.
constexpr EUITAG kHuGoTag = static_cast<EUITAG>(EUITAG_SLOT_MACHINE_BASE + UISlotHuGo::kMachineId);
// The symbol whose animation, still picture and hunter shot most of these tests follow.
constexpr int kSpecial = 126;

// Fifteen one-row columns (cell k shows grid[k - 1]) paying nothing.
rapidjson::Document hugoReply(const std::vector<int>& grid) {
    // Starts from a complete reply of another machine and overwrites the parts that matter here,
    // so fields that are not named keep valid values. Each `set` takes a path into the document
    // and the new value as JSON text. Tests call it again on the result to add lines or a win.
    rapidjson::Document reply = slottest::pirateReply();
    std::string reels = "{";
    // Writes one column per cell, each with the single row "1". A grid starting 118, 120 becomes
    // {"1":{"1":118},"2":{"1":120}, and so on, with a comma before every column but the first.
    for (std::size_t k = 0; k < grid.size(); ++k) {
        reels += (k ? ",\"" : "\"") + std::to_string(k + 1) + "\":{\"1\":" + std::to_string(grid[k]) + "}";
    }
    set(reply, "/reel_symbol", (reels + "}").c_str());
    set(reply, "/left_line", "{}");
    set(reply, "/win", R"({"win_coin": 0, "win_level": 0})");
    set(reply, "/jp", R"({"jackpot": 0, "winnings": 1000000})");
    set(reply, "/bonus/bonus_bet", "0");
    set(reply, "/profile/coin", "990000");
    return reply;
}

// Line `lineId` won by its first three cells of the top row (cells 1, 2, 3) for `symbol`.
std::string topLine(int lineId, int symbol) {
    // The outer position key is the place within the line, starting at 0, and the inner one is the
    // cell, starting at 1. The symbol is passed in separately from the grid, so a test can name
    // one that the cells do not show.
    return "{\"" + std::to_string(lineId) + "\": {\"same\": 3, \"symbolID\": " + std::to_string(symbol) +
           R"(, "multiple": 1, "position": {"0": {"1": 1}, "1": {"2": 1}, "2": {"3": 1}}}})";
}

// A grid whose cell 3 is the special symbol, cells 1 and 2 `symbol`.
std::vector<int> specialGrid(int symbol) {
    // Cell 3 lies on the line that `topLine` builds, so the special symbol takes part in that win
    // with two others beside it.
    return {symbol, symbol, kSpecial, 120, 121, 122, 123, 124, 117, 119, 120, 121, 122, 123, 124};
}

// Counts the play requests for one effect by the end of their path, so the folder does not matter:
// id 7 looks for "EFF000007.ogg". The count covers every request still on record, so tests compare
// it with a value taken earlier.
int effectsPlayed(int id) {
    char name[32];
    std::snprintf(name, sizeof name, "EFF%06d.ogg", id);
    int count = 0;
    for (const auto& request :
         engine::SimpleAudioEngine::getInstance()->requestsOf(engine::SimpleAudioEngine::Op::PlayEffect)) {
        const std::string& path = request.path;
        // The length is tested first because the subtraction is unsigned: a path shorter than the
        // name would wrap round to a huge offset, and `compare` would throw.
        count += path.size() >= std::strlen(name) && path.compare(path.size() - std::strlen(name), std::string::npos, name) == 0;
    }
    return count;
}

// A null node counts as not shown, so callers can pass the result of a lookup directly.
bool isShown(const engine::Node* node) { return node != nullptr && node->isVisible(); }

// Sets up machine 10 with its own search paths, a rich player and a jackpot. The helpers below
// drive one spin from the tap to the last stopped cell.
class HuGoTest : public machinetest::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths(
            {"Machines/0010", "Machines/0010/GUI", "GUI", "FX", "FX/Particle", "BMFonts", "i18n/en_us", "Table", ""});
        TextureManager::initDictionaryByPath();
        TextureManager::initDownloadSlotDicitionaryByID(UISlotHuGo::kMachineId);
        Player* player = Player::getInstance();
        // Enough to pay for every spin in a test, so none is turned down for lack of coins.
        player->setCoin(100000000);
        SlotMachineInfo info;
        info.jackpot = 1000000;
        info.jackpotEnable = true;
        player->setSlotMachineInfo(UISlotHuGo::kMachineId, info);
    }

    // Returns null when the tag gives another class, and each test asserts on that before use. The
    // one frame lets the first update run.
    static UISlotHuGo* open() {
        auto* machine = dynamic_cast<UISlotHuGo*>(ui()->getController(kHuGoTag));
        EXPECT_NE(machine, nullptr);
        if (machine != nullptr) {
            EXPECT_TRUE(machine->openUI());
            stepFrames(1);
        }
        return machine;
    }
    // Closes the machine and lets a second pass, so that a test which opens it again in a loop
    // starts from a closed one.
    static void leave(UICellSlotMachine* machine) {
        machine->closeUI();
        advanceSeconds(1.0f);
    }
    // One spin to the moment its cells have all stopped.
    static void spinTo(UISlotHuGo* machine, const rapidjson::Document& body) {
        engine::testing::tapNode(machine->findWidget("btn_spin"));
        for (int frame = 0; frame < 200 && machine->getSlotButtonStatus() != SLOTBTN_WAIT_REPLY; ++frame) {
            stepFrames(1);
        }
        ASSERT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
        // Lets the cells spin for a moment before the answer arrives.
        advanceSeconds(0.2f);
        machine->onDispatchResponse("9", slottest::text(body));
        for (int frame = 0; frame < 600 && machine->isScrolling(); ++frame) {
            stepFrames(1);
        }
        ASSERT_FALSE(machine->isScrolling());
    }
    // The special symbol's frame on the pay-line symbol layer (the one holding an animation).
    static engine::Node* specialFrame(UISlotHuGo* machine) {
        for (engine::Node* child : machine->getPayLineSymbolLayer()->getChildren()) {
            for (engine::Node* inner : child->getChildren()) {
                auto* anim = dynamic_cast<CustomSpAnim*>(inner);
                if (anim != nullptr && anim->getMainAnimation()->getJsonFile().find("hugo_sym_sp_bw") != std::string::npos) {
                    return child;
                }
            }
        }
        return nullptr;
    }
};

TEST_F(HuGoTest, TheHunterShootsOnOpeningAndOnLinesThatShowTheSpecialSymbol) {
    // Taken before opening, because opening the machine already makes the hunter shoot once. All
    // later counts are relative to it.
    const int before = effectsPlayed(UISlotHuGo::kHunterEffect);
    UISlotHuGo* machine = open();
    ASSERT_NE(machine, nullptr);
    ASSERT_NE(machine->getHunter(), nullptr);
    // The cells' masks lie in the skeleton folder too.
    EXPECT_EQ(machine->getCells()[0]->symbolSpecs[0].maskSkeletonFile, "UISlot_DL_Machine0010_Hugo/Spine/hugo_sym_01_mask");
    EXPECT_EQ(effectsPlayed(UISlotHuGo::kHunterEffect), before + 1);
    EXPECT_TRUE(machine->getHunter()->isPlayingAnimation("attack"));
    stepFrames(10);
    machine->hunterShoot();  // still attacking: nothing
    EXPECT_EQ(effectsPlayed(UISlotHuGo::kHunterEffect), before + 1);
    // Long enough for the attack to end, so the next shot is not swallowed by the rule just
    // checked.
    advanceSeconds(1.5f);
    EXPECT_FALSE(machine->isHunterAttacking());

    // A full board alone draws the special symbol too, but does not shoot.
    rapidjson::Document overall = hugoReply(specialGrid(117));
    set(overall, "/overall/overall", "45000");
    set(overall, "/overall/gamesymbol_id", "109");
    set(overall, "/win", R"({"win_coin": 45000, "win_level": 0})");
    spinTo(machine, overall);
    stepFrames(2);
    EXPECT_EQ(machine->getPayLineSymbolLayer()->getChildrenCount(), 16u);  // 15 cells and the still picture
    EXPECT_EQ(effectsPlayed(UISlotHuGo::kHunterEffect), before + 1);
    // Lets this win's show run out before the next spin is started.
    advanceSeconds(5.0f);

    rapidjson::Document lines = hugoReply(specialGrid(119));
    set(lines, "/left_line", topLine(1002, 119).c_str());
    set(lines, "/win", R"({"win_coin": 2700, "win_level": 0})");
    spinTo(machine, lines);
    stepFrames(2);
    EXPECT_EQ(effectsPlayed(UISlotHuGo::kHunterEffect), before + 2);
    EXPECT_TRUE(machine->isHunterAttacking());
    // In the all-lines show the special symbol plays "win" once, over its still picture.
    engine::Node* frame = specialFrame(machine);
    ASSERT_NE(frame, nullptr);
    // The animation is the frame's first child in the all-lines show. The single-line show uses
    // named children instead.
    auto* special = dynamic_cast<CustomSpAnim*>(frame->getChildren().front());
    const engine::spine::TrackEntry* win = special->getMainAnimation()->getCurrent(0);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->getAnimationName(), "win");
    EXPECT_FALSE(win->loop);
    // Nothing waits behind "win", so with its loop flag off the animation really ends after one
    // pass.
    EXPECT_EQ(special->getMainAnimation()->getQueuedCount(0), 0u);
    // Above 0, so the animation is drawn over the still picture, which stays on the layer below
    // it.
    EXPECT_GT(frame->getLocalZOrder(), 0);
    leave(machine);
}

// During a single line's show the special symbol and the line's own symbol take turns in one cell.
// The test samples three nodes at set times: the still picture, the special animation in front and
// the line symbol's animation behind it.
TEST_F(HuGoTest, TheSingleLineShowStagesTheSpecialSymbolAgainstTheLineSymbol) {
    struct Moment {
        float at;  // seconds into the line's show
        bool still, front, behind;
    };
    struct Case {
        const char* name;
        int lineSymbol;
        bool behindExists;
        std::vector<Moment> moments;
    };
    // For line symbol 119 the still picture shows alone at 0.1 s. At 0.6 s both animations have
    // replaced it, at 1.1 s only the one behind is left, at 3.1 s the still picture and the front
    // are back, and at 3.6 s the still picture is alone again. Symbol 118 differs only in that the
    // still picture never goes.
    const std::vector<Case> cases = {
        {"line symbol 119", 119, true,
         {{0.1f, true, false, false}, {0.6f, false, true, true}, {1.1f, false, false, true},
          {3.1f, true, true, false}, {3.6f, true, false, false}}},
        {"line symbol 118 keeps the still picture", 118, true,
         {{0.1f, true, false, false}, {0.6f, true, true, true}, {1.1f, true, false, true},
          {3.1f, true, true, false}, {3.6f, true, false, false}}},
        {"a line symbol without a row", 999, false,
         {{0.1f, true, false, false}, {0.6f, false, true, false}, {3.1f, true, true, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UISlotHuGo* machine = open();
        ASSERT_NE(machine, nullptr);
        // 999 has no symbol row and could not stand in a cell, so the grid shows 119 and only the
        // line names the missing symbol.
        rapidjson::Document body = hugoReply(specialGrid(c.lineSymbol == 999 ? 119 : c.lineSymbol));
        set(body, "/left_line", topLine(1002, c.lineSymbol).c_str());
        set(body, "/win", R"({"win_coin": 2700, "win_level": 0})");
        spinTo(machine, body);
        // The single lines begin after the 4 s of all lines.
        engine::Node* still = nullptr;
        // The still picture gets this name only when the single-line show begins. Finding it frame
        // by frame sets time zero for the moments below, exact to one frame.
        for (int frame = 0; frame < 400 && still == nullptr; ++frame) {
            stepFrames(1);
            still = machine->getPayLineSymbolLayer()->getChildByName("oldSprite_3_1");
        }
        ASSERT_NE(still, nullptr);
        engine::Node* frame = specialFrame(machine);
        ASSERT_NE(frame, nullptr);
        engine::Node* front = frame->getChildByName("pSpine");
        engine::Node* behind = frame->getChildByName("pSpine2");
        ASSERT_NE(front, nullptr);
        EXPECT_EQ(front->getLocalZOrder(), 2);
        // A line symbol without a row has no animation to put behind, so the node must be missing
        // and not merely hidden.
        EXPECT_EQ(behind != nullptr, c.behindExists);
        if (behind != nullptr) {
            EXPECT_EQ(behind->getLocalZOrder(), 1);
        }
        float t = 0.0f;
        for (const Moment& m : c.moments) {
            // Moments are absolute times, so each step advances by the difference to the last one:
            // 0.1, then 0.5 to reach 0.6.
            advanceSeconds(m.at - t);
            t = m.at;
            SCOPED_TRACE("at " + std::to_string(m.at));
            EXPECT_EQ(isShown(still), m.still);
            EXPECT_EQ(isShown(front), m.front);
            if (behind != nullptr) {
                EXPECT_EQ(isShown(behind), m.behind);
            }
        }
        leave(machine);
    }
}

TEST_F(HuGoTest, TheWinPopsUpWithAPulseAndTheTotalEndsInDollars) {
    UISlotHuGo* machine = open();
    ASSERT_NE(machine, nullptr);
    engine::ui::Widget* pop = machine->getWinPopLabel();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->getOpacity(), 0);
    // Three of symbol 118 on the line and no special symbol anywhere, so the label is the one
    // thing to watch.
    rapidjson::Document body = hugoReply({118, 118, 118, 120, 121, 122, 123, 124, 117, 119, 120, 121, 122, 123, 124});
    set(body, "/left_line", topLine(1002, 118).c_str());
    set(body, "/win", R"({"win_coin": 45900, "win_level": 0})");
    spinTo(machine, body);
    // The label appears a few frames after the last cell stops. Waiting for its opacity makes that
    // frame the zero of the times below.
    for (int frame = 0; frame < 10 && pop->getOpacity() == 0; ++frame) {
        stepFrames(1);
    }
    ASSERT_EQ(pop->getOpacity(), 255);
    // The pulse starts at a little over half size. The tolerance allows for the frame in which it
    // was caught.
    EXPECT_NEAR(pop->getScale(), 0.55f, 0.05f);
    // The pulse is still under way at 0.9 s and finished at 1.05 s, which pins its end between the
    // two.
    advanceSeconds(0.9f);
    EXPECT_LT(pop->getScale(), 0.99f);
    advanceSeconds(0.15f);
    EXPECT_FLOAT_EQ(pop->getScale(), 1.0f);  // full size 1.0 s after the win shows
    // This makes 1.6 s in all, just past the 1.5 s count, so both labels must show the final
    // amount.
    advanceSeconds(0.55f);
    EXPECT_EQ(textOf(pop), "$45,900");
    // The frame's "$" count of 1.5 s, started in the same frame, decides the total-win label.
    EXPECT_EQ(textOf(machine->findWidget("bmf_win_num")), "$45,900");
    EXPECT_GT(pop->getOpacity(), 0);
    advanceSeconds(0.95f);  // 2.55 s after the win showed
    EXPECT_EQ(pop->getOpacity(), 0);
    leave(machine);
}

TEST_F(HuGoTest, LineTimelinesLoopFromTheStartAndStopAfterTheHoldWithTheirLamps) {
    UISlotHuGo* machine = open();
    ASSERT_NE(machine, nullptr);
    engine::ui::Widget* betPicture = machine->findWidget("Img_bet");
    ASSERT_NE(betPicture, nullptr);
    EXPECT_TRUE(betPicture->isTouchEnabled());
    // The first tap on the bet picture opens the drop-down and the second closes it.
    engine::testing::tapNode(betPicture);
    stepFrames(1);
    EXPECT_TRUE(isShown(machine->findWidget("layout_dropdown_bet")));
    engine::testing::tapNode(betPicture);
    stepFrames(1);
    EXPECT_FALSE(isShown(machine->findWidget("layout_dropdown_bet")));

    // Timelines are looked up by layout and name and kept as pointers, so the same two objects can
    // be followed through the whole show.
    engine::ui::ActionManagerEx* timelines = engine::ui::ActionManagerEx::getInstance();
    engine::ui::ActionObject* first = timelines->getActionByName(UISlotHuGo::kPayLineLayout, "Animation_payline01");
    engine::ui::ActionObject* second = timelines->getActionByName(UISlotHuGo::kPayLineLayout, "Animation_payline02");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    rapidjson::Document body = hugoReply({118, 118, 118, 120, 121, 118, 118, 118, 117, 119, 120, 121, 122, 123, 124});
    set(body, "/left_line",
        R"({"1002": {"same": 3, "symbolID": 118, "multiple": 1, "position": {"0": {"1": 1}, "1": {"2": 1}, "2": {"3": 1}}},
            "1001": {"same": 3, "symbolID": 118, "multiple": 1, "position": {"0": {"6": 1}, "1": {"7": 1}, "2": {"8": 1}}}})");
    set(body, "/win", R"({"win_coin": 5400, "win_level": 0})");
    // The spin is driven by hand and not through `spinTo`, because the bet picture's touch state
    // has to be checked between the steps.
    engine::testing::tapNode(machine->findWidget("btn_spin"));
    stepFrames(1);
    EXPECT_FALSE(betPicture->isTouchEnabled());  // state 1
    advanceSeconds(0.2f);
    machine->onDispatchResponse("9", slottest::text(body));
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_SPINNING);
    EXPECT_FALSE(betPicture->isTouchEnabled());
    for (int frame = 0; frame < 600 && machine->isScrolling(); ++frame) {
        stepFrames(1);
    }
    stepFrames(2);
    EXPECT_TRUE(betPicture->isTouchEnabled());
    // Both lines loop with their lamps lit for the hold.
    EXPECT_TRUE(first->isPlaying());
    EXPECT_TRUE(first->getLoop());
    EXPECT_TRUE(second->isPlaying());
    // Each line has a lamp on both sides. Lamp 3 belongs to no winning line and shows that not all
    // of them are simply switched on.
    for (bool right : {true, false}) {
        EXPECT_TRUE(isShown(machine->getLamp(1, right)));
        EXPECT_TRUE(isShown(machine->getLamp(2, right)));
        EXPECT_FALSE(isShown(machine->getLamp(3, right)));
    }
    // One and a half lengths in, a timeline that played once would have stopped.
    advanceSeconds(first->getTotalTime() * 1.5f);
    EXPECT_TRUE(first->isPlaying());  // looped round
    // After the hold: the single lines one by one, each from time 0.
    advanceSeconds(4.0f - first->getTotalTime() * 1.5f);
    stepFrames(2);
    // The test does not fix which line comes first. It reads that from the timelines and checks
    // that the other line takes over later.
    const bool secondFirst = second->isPlaying();
    engine::ui::ActionObject* now = secondFirst ? second : first;
    engine::ui::ActionObject* other = secondFirst ? first : second;
    EXPECT_TRUE(now->isPlaying());
    EXPECT_LT(now->getCurrentTime(), 0.1f);
    EXPECT_FALSE(other->isPlaying());
    const int lit = secondFirst ? 2 : 1;
    EXPECT_TRUE(isShown(machine->getLamp(lit, true)));
    // 3 - lit is the other of the two lamps: 2 gives 1, and 1 gives 2.
    EXPECT_FALSE(isShown(machine->getLamp(3 - lit, true)));
    // Each single line also lasts 4 s. After that the first one's timeline and lamp must be off
    // and the other line's timeline running.
    advanceSeconds(4.0f);
    EXPECT_FALSE(now->isPlaying());
    EXPECT_TRUE(other->isPlaying());
    EXPECT_FALSE(isShown(machine->getLamp(lit, false)));
    leave(machine);
}

// ---------------------------------------------------------------- the light chase

class HuGoBonusTest : public HuGoTest {
protected:
    static constexpr int kGame = 101;  // 3 chances of symbols 117..124
    void SetUp() override {
        HuGoTest::SetUp();
        transport = std::make_shared<engine::network::ScriptedTransport>();
        // Requests that these tests do not care about succeed at once with an empty answer.
        transport->setDefaultReply(engine::network::ScriptedReply::answer(R"({"ERR_CODE":1})"));
        engine::network::HttpClient::getInstance()->setTransport(transport);
        // The game's own requests stay unanswered, so it keeps waiting until a test hands in a
        // result.
        for (int i = 0; i < 20; ++i) {
            transport->replyTo(MessageCenter::getApiBaseUrl() + "slot/matsaigame",
                               engine::network::ScriptedReply::silence());
        }
    }
    // The same game id and bet go to `setGameInfo` and to `openUI`. A null result means the tag
    // gave another class, and each test checks for it.
    static UIHugoBonusGame* openGame() {
        auto* game = dynamic_cast<UIHugoBonusGame*>(ui()->getController(EUITAG_HUGO_BONUS_GAME));
        EXPECT_NE(game, nullptr);
        if (game != nullptr) {
            game->setGameInfo(kGame, 900, false);
            EXPECT_TRUE(game->openUI(kGame, 900, 0));
            stepFrames(1);
        }
        return game;
    }
    // Counts the requests for a chance by their tag. The transport leaves them unanswered, so they
    // are still listed when a test looks.
    static int chanceRequests() {
        int count = 0;
        for (const engine::network::HttpRequest* request : MessageCenter::getInstance()->getRequests()) {
            count += std::string(request->getTag()) == "19" ? 1 : 0;
        }
        return count;
    }
    std::shared_ptr<engine::network::ScriptedTransport> transport;
};

TEST_F(HuGoBonusTest, TheFirstChanceGoesAtTheFirstSecondTickAfterTheEntry) {
    UIHugoBonusGame* game = openGame();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getReelFrame(1)->getChildrenCount(), 1u);
    ASSERT_FALSE(game->getReelSpecs().empty());
    EXPECT_EQ(game->getReelSpecs().front().size, engine::Size(193, 180));
    EXPECT_EQ(game->getReelSpecs().front().skeletonFile, "UISlot_DL_Machine0010_Hugo/Spine/hugo_sym_01");
    EXPECT_EQ(game->getReelSpecs().front().maskSkeletonFile, "hugo_sym_01_mask");  // masks without the folder
    engine::ui::Widget* board = game->getBoard();
    ASSERT_NE(board, nullptr);
    // The board must be hidden at 0.4 s and visible at 0.6 s, so it appears between the two.
    advanceSeconds(0.4f);
    EXPECT_FALSE(board->isVisible());
    advanceSeconds(0.2f);
    EXPECT_TRUE(board->isVisible());
    // Starts from the 0.6 s already advanced, so that `t` is the full length of the entry when the
    // state changes.
    float t = 0.6f;
    while (game->getState() == LC_STATE_ENTERING && t < 2.0f) {
        stepFrames(1);
        t += kFrame;
    }
    EXPECT_NEAR(t, 1.0f, 0.05f);
    EXPECT_EQ(board->getOpacity(), 255);
    EXPECT_EQ(chanceRequests(), 0);
    float wait = 0.0f;
    while (game->getState() != LC_STATE_WAITING && wait < 2.0f) {
        stepFrames(1);
        wait += kFrame;
    }
    // The one-second tick runs on its own and is not started by the end of the entry, so the wait
    // can be anything up to a full second. One frame is added for the step in which it is seen.
    EXPECT_LE(wait, 1.0f + kFrame);
    EXPECT_EQ(chanceRequests(), 1);
    game->closeUI();
    stepFrames(2);
}

TEST_F(HuGoBonusTest, ARunToThreeLoopsToTwentyFourAndLandsThreeWithTheRingPictures) {
    UIHugoBonusGame* game = openGame();
    ASSERT_NE(game, nullptr);
    // The pictures' anchors: every dark cover and every lit picture but the corners' at (0, 0).
    for (int p : {1, 2, 6, 14, 19, 26}) {
        const bool corner = p == 1 || p == 6 || p == 14 || p == 19;
        EXPECT_EQ(game->getRingNode("pic_off", p)->getAnchorPoint(), engine::Vec2(0, 0)) << p;
        EXPECT_EQ(game->getRingNode("pic_on", p)->getAnchorPoint(), corner ? engine::Vec2(0.5f, 0.5f) : engine::Vec2(0, 0))
            << p;
        EXPECT_FALSE(isShown(game->getRingNode("light", p)));
        EXPECT_TRUE(isShown(game->getRingNode("pic_off", p)));
    }
    // Lights position 7 for half a second. The dark cover goes away for that time and then
    // returns, while the lit picture below stays visible even after the light is out.
    game->focusSymbol(0.5f, 7);
    EXPECT_TRUE(isShown(game->getRingNode("light", 7)));
    EXPECT_FALSE(isShown(game->getRingNode("normal", 7)));
    EXPECT_FALSE(isShown(game->getRingNode("pic_off", 7)));
    EXPECT_TRUE(isShown(game->getRingNode("pic_on", 7)));
    advanceSeconds(0.6f);
    EXPECT_FALSE(isShown(game->getRingNode("light", 7)));
    EXPECT_TRUE(isShown(game->getRingNode("normal", 7)));
    EXPECT_TRUE(isShown(game->getRingNode("pic_off", 7)));
    EXPECT_TRUE(isShown(game->getRingNode("pic_on", 7)));

    // The order in which positions light (each change seen at the frame it happens).
    std::vector<int> lit;
    // One entry more than the ring has positions, so that positions 1 to 26 can be used as indexes
    // directly.
    std::vector<bool> was(27, false);
    game->spinMaTsai(3);
    for (int frame = 0; frame < 600 && game->isSpinning(); ++frame) {
        stepFrames(1);
        for (int p = 1; p <= 26; ++p) {
            const bool now = game->isPositionLit(p);
            // Records a position only when it changes from dark to lit, so one that stays lit for
            // many frames appears once in the list.
            if (now && !was[static_cast<std::size_t>(p)]) {
                lit.push_back(p);
            }
            was[static_cast<std::size_t>(p)] = now;
        }
    }
    stepFrames(3);  // the last step's light goes out in the frame the target lights
    // Keeps the `end() - 6` below within the list when too few positions were seen.
    ASSERT_GE(lit.size(), 6u);
    // After position 26 the ring goes on at 1, so a run that ends on 3 passes 24, 25, 26, 1, 2 and
    // then 3.
    EXPECT_EQ(std::vector<int>(lit.end() - 6, lit.end()), (std::vector<int>{24, 25, 26, 1, 2, 3}));
    // The lights of the run must all be out again, with the target alone left burning.
    for (int p = 1; p <= 26; ++p) {
        EXPECT_EQ(game->isPositionLit(p), p == 3) << p;
    }
    EXPECT_EQ(game->getCurrentPosition(), 3);
    game->closeUI();
    stepFrames(2);
}

TEST_F(HuGoBonusTest, NothingIsShownAfterTheCentreReels) {
    UIHugoBonusGame* game = openGame();
    ASSERT_NE(game, nullptr);
    // The result is taken only while the game waits for one, so the entry and the first tick have
    // to pass first.
    for (int frame = 0; frame < 200 && game->getState() != LC_STATE_WAITING; ++frame) {
        stepFrames(1);
    }
    ASSERT_EQ(game->getState(), LC_STATE_WAITING);
    // A run of all four reels, which Water Margin would show.
    game->onDispatchResponse("19", R"({"ERR_CODE":1,"symbolID":117,"reels":[118,118,118,118],"reelsHit":3,"remain":2,)"
                                   R"("symbolWinCoin":0,"reelWinCoin":900,"totalWinCoin":900,"playerCoin":5000})");
    EXPECT_EQ(game->getState(), LC_STATE_RUNNING);
    // Four seconds give the centre reels time to stop, and any show after them time to appear.
    advanceSeconds(4.0f);
    EXPECT_TRUE(game->getSymbolAnimations().empty());
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(game->getReelFrame(n)->getChildrenCount(), 1u) << n;  // the reel alone
    }
    game->closeUI();
    stepFrames(2);
}

// ---------------------------------------------------------------- the pay table

TEST_F(HuGoTest, OnlyTheArrowsTurnThePayTablesPages) {
    auto* table = dynamic_cast<UISlotHuGoPayTable*>(ui()->getController(EUITAG_HUGO_PAYTABLE));
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->openUI(UISlotHuGo::kMachineId));
    stepFrames(30);
    engine::ui::Widget* root = table->getRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(table->getSymbolFirstId(), 117);
    // The buttons are found by path below the node "Button", which also keeps the close button,
    // itself called "Button", apart from its parent.
    auto button = [root](const char* name) {
        return engine::ui::Helper::seekWidgetByPath(root, std::string("Button/") + name);
    };
    auto tap = [&](const char* name) {
        engine::testing::tapNode(button(name));
        stepFrames(2);
    };
    EXPECT_EQ(engine::ui::Helper::seekWidgetByName(table->page(1), "Panel_03")->getAnchorPoint(), engine::Vec2(0, 0));
    struct Step {
        const char* tap;
        int page;
        bool left, right;
    };
    // Button_01 goes forward and Button_04 back. Button_02 and Button_03 are shown and hidden with
    // them but turn no page: a tap on Button_03 on page 2 stays on page 2. Going forward on page 3
    // also changes nothing.
    const Step steps[] = {
        {nullptr, 1, false, true},     {"Button_02", 1, false, true}, {"Button_01", 2, true, true},
        {"Button_03", 2, true, true},  {"Button_01", 3, true, false}, {"Button_01", 3, true, false},
        {"Button_04", 2, true, true},  {"Button_04", 1, false, true},
    };
    // The first step has no tap and checks the table just as it opened.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tap != nullptr ? s.tap : "opened");
        if (s.tap != nullptr) {
            tap(s.tap);
        }
        EXPECT_EQ(table->getCurrentPage(), s.page);
        for (int p = 1; p <= 3; ++p) {
            EXPECT_EQ(isShown(table->page(p)), p == s.page);
        }
        EXPECT_EQ(isShown(button("Button_04")), s.left);
        EXPECT_EQ(isShown(button("Button_03")), s.left);
        EXPECT_EQ(isShown(button("Button_01")), s.right);
        EXPECT_EQ(isShown(button("Button_02")), s.right);
    }
    // Two taps lead from page 1 to page 3, so that opening on page 1 afterwards proves the page
    // was reset.
    tap("Button_01");
    tap("Button_01");
    tap("Button");
    stepFrames(30);
    EXPECT_FALSE(table->isOpen());
    ASSERT_TRUE(table->openUI(UISlotHuGo::kMachineId));
    stepFrames(30);
    EXPECT_EQ(table->getCurrentPage(), 1);
    EXPECT_TRUE(isShown(table->page(1)));
    table->closeUI();
    stepFrames(30);
}

}  // namespace
