// The Holmes machine on its sample package: the two characters and their rules, symbols from the
// symbol table, the anticipation particles, the spin and stop buttons, and its windows (the pick
// game on one three-page layout, the free-spin windows and the four-page pay table).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/net/message_center.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/text_bmfont.h"
#include "machines/holmes/ui_slot_holmes.h"
#include "machines/holmes/ui_slot_holmes_windows.h"
#include "slot/symbol_description.h"
#include "slot/ui_slot_utils.h"
#include "tests/machines/machine_test_support.h"
#include "ui/fx/custom_sp_anim.h"

namespace {

using engine::testing::advanceSeconds;
using engine::testing::stepFrames;
using engine::testing::tapNode;
using machinetest::Grid;
using machinetest::textOf;

// The shipped table row is used for this game, while the other game ids are written into the table
// by the fixture or a test.
constexpr int kHolmesGame = 1101;  // 3 picks over ten objects
// Three objects worth 5 and three worth 10 make six, so four of the layout's ten pictures stay out
// of play.
constexpr int kSixObjects = 1191;

// Five columns of three ids. They run from 1105 to 1112 and then start over, so neighbouring
// columns share no symbol, and 1101 to 1104 stay out.
Grid plainGrid() {
    return {{1105, 1106, 1107}, {1108, 1109, 1110}, {1111, 1112, 1105}, {1106, 1107, 1108}, {1109, 1110, 1111}};
}

// Builds the body of one pick's reply as the server would send it. `totalGift` is the running sum
// and not this pick's own value: gifts of 10, 5 and 10 need totals of 10, 15 and 25. The caller
// keeps the two in step, as nothing here adds them up.
std::string pickReply(int action, int gift, int bet, uint64_t totalGift, uint64_t coins) {
    return "{\"ERR_CODE\":1,\"action\":" + std::to_string(action) + ",\"gift\":" + std::to_string(gift) +
           ",\"bet\":" + std::to_string(bet) + ",\"total_gift\":" + std::to_string(totalGift) +
           ",\"playerCoin\":" + std::to_string(coins) + "}";
}

// Common ground for the Holmes tests. Requests go to a scripted transport that stays silent, and
// the tests hand replies straight to the machine, so the moment of each reply is theirs to choose.
class HolmesTest : public machinetest::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths({"Machines/0011", "Machines/0011/GUI", "GUI", "FX/Particle",
                                                          "FX", "BMFonts", "i18n/en_us", "Table", ""});
        TextureManager::initDownloadSlotDicitionaryByID(UISlotHolmes::kMachineId);
        transport = std::make_shared<engine::network::ScriptedTransport>();
        // With silence as the default, a spin request is never answered by the transport. The
        // machine therefore stays in its waiting state until the test passes it a body through
        // `reply`.
        transport->setDefaultReply(engine::network::ScriptedReply::silence());
        engine::network::HttpClient::getInstance()->setTransport(transport);
        SlotMachineInfo info;
        info.jackpot = 1000000;
        info.jackpotEnable = true;
        // The jackpot row has to be in place before `open`, so it is written here and not in the
        // single tests.
        Player::getInstance()->setSlotMachineInfo(UISlotHolmes::kMachineId, info);
        Player::getInstance()->setAutoSpinSetting(false, false, false, 0);
    }

    // Runs the engine frame by frame until `done` holds and returns the simulated seconds that
    // took. The condition is tested before the first frame, so one that already holds gives 0.
    // Running out of time is no failure here: the result is then about `seconds`, and the caller
    // has to check the state or the time. Times are whole frames, which is why callers compare
    // them with a tolerance.
    template <class Done>
    static float stepUntil(Done done, float seconds = 20.0f) {
        float t = 0.0f;
        while (!done() && t < seconds) {
            stepFrames(1);
            t += engine::testing::kFrame;
        }
        return t;
    }

    // Uses EXPECT and not ASSERT because a fatal gtest assertion needs a function returning void.
    // The pointer can thus come back null, and each test asserts on it before use.
    UISlotHolmes* open() {
        auto* unit = dynamic_cast<UISlotHolmes*>(ui()->getController(EUITAG_SLOT_HOLMES));
        EXPECT_NE(unit, nullptr);
        if (unit != nullptr) {
            EXPECT_TRUE(unit->openUI());
            stepFrames(1);
        }
        return unit;
    }

    // A widget that is not found ends this helper but not the calling test, which then fails on
    // the state it expected from the tap.
    static void tap(UISlotHolmes* machine, const char* name) {
        engine::ui::Widget* widget = machine->findWidget(name);
        ASSERT_NE(widget, nullptr) << name;
        tapNode(widget);
    }

    // Feeds the body in under the spin request's tag, past the network layer. The machine should
    // be waiting for a reply by then, so the spin test asserts that state first.
    static void reply(UISlotHolmes* machine, const rapidjson::Document& body) {
        machine->onDispatchResponse("9", slottest::text(body));
    }

    // Names the animation a character plays now by trying each known name in turn. One list serves
    // both characters, since they share "talk". A null character or an unlisted animation gives
    // "", which then shows up as a mismatch in the caller's comparison.
    static std::string playing(CustomSpAnim* anim) {
        for (const char* name : {"idel_in", "idel_out", "idel_out02", "talk", "idle", "idle_look", "idle_wink"}) {
            if (anim != nullptr && anim->isPlayingAnimation(name)) {
                return name;
            }
        }
        return "";
    }

    static engine::ui::Widget* find(engine::Node* root, const std::string& name) {
        return engine::ui::Helper::seekWidgetByName(root, name);
    }

    // Shared with the HTTP client, and kept here so that derived fixtures can script replies for
    // single addresses after this SetUp has run.
    std::shared_ptr<engine::network::ScriptedTransport> transport;
};

// ---------------------------------------------------------------- the characters

TEST_F(HolmesTest, EachSceneRequestPlaysByWhatBothCharactersPlayNow) {
    // The characters exist only once the machine is open. Their resting pair, "idel_in" and
    // "idle", is checked first because most rows below start from it.
    UISlotHolmes* machine = open();
    ASSERT_NE(machine, nullptr);
    CustomSpAnim* holmes = machine->characters().holmes();
    CustomSpAnim* watson = machine->characters().watson();
    ASSERT_NE(holmes, nullptr);
    ASSERT_NE(watson, nullptr);
    EXPECT_EQ(playing(holmes), "idel_in");
    EXPECT_EQ(playing(watson), "idle");
    // One row gives what both characters play before a request, the request, and what both must
    // play after it. The character who was not asked is checked too, so a request that disturbs
    // the partner fails.
    struct Case {
        const char* holmesNow;
        const char* watsonNow;
        int request;
        const char* holmesNext;
        const char* watsonNext;
        int effect;  // the talk effect expected, 0 none
    };
    // The first two rows show the main rule. Asked to talk beside an idle Watson, Holmes goes from
    // "idel_in" to "talk" with his effect; beside a talking Watson he stays in "idel_in" and no
    // effect plays. The idle rows show that some animations are left to run: "idel_out02" is kept,
    // while "idel_out" is sent back to "idel_in".
    const Case cases[] = {
        {"idel_in", "idle", HOLMES_TALK, "talk", "idle", HolmesCharacters::kHolmesTalkEffect},
        {"idel_in", "talk", HOLMES_TALK, "idel_in", "talk", 0},
        {"talk", "idle", HOLMES_TALK, "talk", "idle", 0},
        {"talk", "idle", WATSON_TALK, "talk", "idle", 0},
        {"idel_in", "idle", WATSON_TALK, "idel_in", "talk", HolmesCharacters::kWatsonTalkEffect},
        {"idel_in", "talk", WATSON_TALK, "idel_in", "talk", 0},
        {"idel_out02", "idle", HOLMES_IDLE, "idel_out02", "idle", 0},
        {"idel_out", "idle", HOLMES_IDLE, "idel_in", "idle", 0},
        {"talk", "idle", HOLMES_IDLE, "idel_in", "idle", 0},
        {"idel_in", "idle", HOLMES_WIN, "idel_out", "idle", 0},
        {"idel_in", "idle_look", WATSON_IDLE, "idel_in", "idle_look", 0},
        {"idel_in", "idle_wink", WATSON_IDLE, "idel_in", "idle_wink", 0},
        {"idel_in", "talk", WATSON_IDLE, "idel_in", "idle", 0},
        {"idel_in", "idle_wink", WATSON_LOOK, "idel_in", "idle_look", 0},
        {"idel_in", "idle_look", WATSON_LOOK, "idel_in", "idle_look", 0},
        {"idel_in", "idle_wink", WATSON_WINK, "idel_in", "idle_wink", 0},
        {"idel_in", "idle", WATSON_WINK, "idel_in", "idle_wink", 0},
    };
    // Both animations are forced at the start of each row, so a row does not depend on how the one
    // before it ended.
    for (const Case& c : cases) {
        holmes->setAnimation(0, c.holmesNow, true);
        watson->setAnimation(0, c.watsonNow, true);
        // The effect counts below are totals since the last clearing, so without this a talk from
        // an earlier row would be counted again.
        clearSounds();
        machine->performSceneAnim(c.request);
        EXPECT_EQ(playing(holmes), c.holmesNext) << c.holmesNow << "/" << c.watsonNow << " asked " << c.request;
        EXPECT_EQ(playing(watson), c.watsonNext) << c.holmesNow << "/" << c.watsonNow << " asked " << c.request;
        // Both talk effects are counted in every row. This catches the wrong character's voice as
        // well as a missing one, and a row with 0 expects neither.
        for (int effect : {HolmesCharacters::kHolmesTalkEffect, HolmesCharacters::kWatsonTalkEffect}) {
            EXPECT_EQ(effectPlays(effect), effect == c.effect ? 1 : 0) << c.request;
        }
    }
}

TEST_F(HolmesTest, TouchesTalkOnceAndOneAnimationPlaysThroughToIdle) {
    UISlotHolmes* machine = open();
    ASSERT_NE(machine, nullptr);
    CustomSpAnim* holmes = machine->characters().holmes();
    CustomSpAnim* watson = machine->characters().watson();
    clearSounds();
    // This layout is Holmes's touch area, and the one ending in _0 is Watson's.
    tap(machine, "layout_dummy_sceneobj");
    EXPECT_EQ(playing(holmes), "talk");
    // The second touch comes while he is still talking and must not start the effect again, hence
    // the count of 1 below.
    tap(machine, "layout_dummy_sceneobj");
    tap(machine, "layout_dummy_sceneobj_0");
    EXPECT_EQ(playing(watson), "idle") << "Holmes talks: Watson keeps quiet";
    EXPECT_EQ(effectPlays(HolmesCharacters::kHolmesTalkEffect), 1);
    EXPECT_EQ(effectPlays(HolmesCharacters::kWatsonTalkEffect), 0);
    // The talk ends by itself. If it did not, the wait would give up after 5 s and the next check
    // would fail on "talk".
    stepUntil([holmes] { return !holmes->isPlayingAnimation("talk"); }, 5.0f);
    EXPECT_EQ(playing(holmes), "idel_in");

    // A wink once, then idle again.
    machine->performSceneAnim(WATSON_WINK);
    EXPECT_EQ(playing(watson), "idle_wink");
    // The wait is taken from the animation's own length, so a longer or shorter wink needs no
    // change here. The extra 0.1 s covers the frame in which idle takes over.
    advanceSeconds(watson->getDuration("idle_wink") + 0.1f);
    EXPECT_EQ(playing(watson), "idle");
}

TEST_F(HolmesTest, TheWinReactionShowsBothOfWatsonsAndTheEndOfTheShowReturnsOnlyHolmes) {
    UISlotHolmes* machine = open();
    ASSERT_NE(machine, nullptr);
    CustomSpAnim* holmes = machine->characters().holmes();
    CustomSpAnim* watson = machine->characters().watson();
    std::set<std::string> reactions;
    // Watson's reaction is a random choice. Seeding each round makes the run repeatable, and
    // twenty seeds give both reactions a chance to turn up.
    for (unsigned seed = 0; seed < 20; ++seed) {
        engine::random::seed(seed);
        // Stopping the show leaves Watson in his look or wink, so he is put back to idle by hand.
        // Otherwise the last round's reaction could pass for this one's.
        watson->setAnimation(0, "idle", true);
        // An empty list of lines is enough, as the characters react to the show itself.
        machine->playAllPayLineOnce({}, false);
        EXPECT_EQ(playing(holmes), "idel_out");
        reactions.insert(playing(watson));
        machine->stopPerformSpinResult();
        EXPECT_EQ(playing(holmes), "idel_in");
        EXPECT_TRUE(playing(watson) == "idle_look" || playing(watson) == "idle_wink") << "Watson is left as he is";
    }
    // Comparing whole sets asks for two things at once: both reactions were seen, and nothing else
    // was.
    EXPECT_EQ(reactions, (std::set<std::string>{"idle_look", "idle_wink"}));
}

// The VIP rooms' tags make the same machine on its room row.
TEST_F(HolmesTest, TheRoomTagsMakeHolmesWithTheRoomsMachineIds) {
    // The machine id is the tag less 10000, so tag 14011 gives machine 4011. The class stays the
    // same for all three rooms.
    for (int tag : {14011, 16011, 18011}) {
        auto* machine = dynamic_cast<UISlotHolmes*>(ui()->getController(static_cast<EUITAG>(tag)));
        ASSERT_NE(machine, nullptr) << tag;
        EXPECT_EQ(machine->getMachineId(), tag - 10000);
    }
}

// ---------------------------------------------------------------- symbols

// A missing row shifts no later symbol; a name reaching out of the machine's folder is refused.
TEST_F(HolmesTest, SymbolsComeFromTheTableAndAGapOrAnEscapingNameIsHandled) {
    // The rows are changed before `open`, because the reels build their symbol specs from the
    // table when the machine opens.
    auto& rows = ExternalTable<SymbolInfoData>::getInstance()->_records;
    rows.erase(1105);
    rows[1106].Skeleton = "../../outside";
    // The capture must exist before the machine opens, since the refusal is logged while the
    // symbols are loaded.
    engine::LogCapture logs;
    UISlotHolmes* machine = open();
    ASSERT_NE(machine, nullptr);
    EXPECT_TRUE(logs.containsSubstring("\"../../outside\" refused"));
    ASSERT_EQ(machine->getReels().size(), 5u);
    const std::vector<SymbolSpec>& specs = machine->getReels()[0]->symbolSpecs;
    // The machine's ids run from 1101 to 1112, which is twelve. Without 1105 eleven specs are
    // left, with no empty one in the gap.
    ASSERT_EQ(specs.size(), 11u);

    UISlotUtils::Columns columns = {{1106, 1107, 1104}, {1101, 1102, 1103}, {1108, 1109, 1110},
                                    {1111, 1112, 1106}, {1107, 1108, 1109}};
    // Replaces each symbol id in the columns with its index into `symbolSpecs`, in place. Plain
    // subtraction would go wrong after the gap: 1106 - 1101 is 5, but with 1105 missing the spec
    // of 1106 stands at 4. The names checked below prove that each id still finds its own picture.
    ASSERT_TRUE(UISlotUtils::refineResponseSymbol(UISlotHolmes::kMachineId, columns));
    const SymbolSpec& shown = specs[static_cast<std::size_t>(columns[0][0])];
    EXPECT_EQ(shown.name, "Symbol11_06.png");
    // Only the skeleton is dropped for the bad name. The symbol itself stays in play with its
    // still picture.
    EXPECT_EQ(shown.skeletonFile, "") << "refused";
    EXPECT_EQ(specs[static_cast<std::size_t>(columns[0][2])].name, "Symbol11_04.png");
    EXPECT_EQ(specs[static_cast<std::size_t>(columns[0][2])].maskSkeletonFile,
              "UISlot_DL_Machine0011_Holmes/Spine/Symbol11_04_mask");
    EXPECT_EQ(specs[static_cast<std::size_t>(columns[0][1])].blurImage, "Symbol11_07_blur.png");
    // The missing id is refused in a reply rather than shown as another symbol.
    UISlotUtils::Columns gap = {{1105, 1107, 1104}, {1101, 1102, 1103}, {1108, 1109, 1110},
                                {1111, 1112, 1106}, {1107, 1108, 1109}};
    EXPECT_FALSE(UISlotUtils::refineResponseSymbol(UISlotHolmes::kMachineId, gap));
    // Random filler symbols come from the same specs, so the erased one must not turn up there
    // either. Many draws are made because a single one would prove little.
    for (int draw = 0; draw < 200; ++draw) {
        EXPECT_NE(machine->getReels()[0]->getRandomSymbolSpec().name, "Symbol11_05.png");
    }
}

// ---------------------------------------------------------------- anticipation

TEST_F(HolmesTest, EveryAnticipationShowsTheOnePictureAndSevenParticlesAddedOnce) {
    UISlotHolmes* machine = open();
    ASSERT_NE(machine, nullptr);
    engine::ui::Widget* picture = machine->findWidget("expect_hybrid_2");
    engine::ui::Widget* layout = machine->findWidget("particle_layout_2");
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(layout, nullptr);
    // Hidden first, so that its being visible afterwards can only come from the anticipation call.
    layout->setVisible(false);
    clearSounds();
    // The three kinds follow each other on one reel without a reset between them. If each call
    // added its own particles, the count would go 7, 14, 21.
    for (int kind : {EXPECT_SCATTER, EXPECT_BONUS, EXPECT_HYBRID}) {
        machine->performReelExpectBG(2, kind);
        EXPECT_TRUE(picture->isVisible()) << kind;
        EXPECT_TRUE(layout->isVisible());
        EXPECT_EQ(layout->getChildrenCount(), 7u) << "added only to an empty layout";
    }
    EXPECT_EQ(effectPlays(2), 1) << "once per reel and spin";
    struct Placed {
        engine::Vec2 at;
        int z;
    };
    const Placed expected[] = {{{102, 294}, 9}, {{102, 293}, 9}, {{102, 293}, 9}, {{-3, 0}, 9},
                               {{207, 0}, 0},   {{-4, 547}, 0},  {{206, 547}, 0}};
    // Positions and z orders are gathered first and then looked up by value, so the test does not
    // depend on the order in which the layout keeps its children.
    std::vector<std::pair<engine::Vec2, int>> shown;
    for (engine::Node* child : layout->getChildren()) {
        EXPECT_NE(dynamic_cast<engine::ParticleSystem*>(child), nullptr);
        shown.emplace_back(child->getPosition(), child->getLocalZOrder());
    }
    ASSERT_EQ(shown.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        bool found = false;
        for (const auto& [at, z] : shown) {
            found = found || (at.x == expected[i].at.x && at.y == expected[i].at.y && z == expected[i].z);
        }
        EXPECT_TRUE(found) << i;
    }
    // Ending the anticipation also empties the layout. That matters for the next one, which adds
    // its particles only when it finds no children.
    machine->performReelExpectBG(2, EXPECT_NONE);
    EXPECT_FALSE(picture->isVisible());
    EXPECT_EQ(layout->getChildrenCount(), 0u);
}

// ---------------------------------------------------------------- spin, stop, pay table

TEST_F(HolmesTest, TheStopButtonStopsTheReelsAndThePayTableOpensOverTheDropDowns) {
    UISlotHolmes* machine = open();
    ASSERT_NE(machine, nullptr);
    engine::ui::Widget* spin = machine->findWidget("Btn_Spin");
    engine::ui::Widget* stop = machine->findWidget("Btn_Stop");
    // The spin button lies over the stop button, so at rest the lower one is merely disabled and
    // not hidden.
    EXPECT_TRUE(spin->isVisible() && spin->isEnabled());
    EXPECT_FALSE(stop->isEnabled());
    tap(machine, "Btn_Spin");
    // The state is asserted before the reply is given, because the machine takes a spin result
    // only while it waits for one.
    ASSERT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
    reply(machine, machinetest::chiliReply(plainGrid()));
    ASSERT_EQ(machine->getSlotButtonStatus(), SLOTBTN_SPINNING);
    EXPECT_FALSE(spin->isVisible()) << "the stop button under it shows";
    EXPECT_TRUE(stop->isEnabled());
    // Drops the sounds of the spin's start, so that the count below covers the stop alone.
    clearSounds();
    tap(machine, "Btn_Stop");
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_STOPPING);
    // No frame has run since the tap, so every reel must have left its endless or anticipation
    // spin in the tap itself and not one after another.
    for (UIReel* reel : machine->getReels()) {
        EXPECT_TRUE(reel->spinState != UIReelBase::Endless && reel->spinState != UIReelBase::Expect)
            << "every reel at once";
    }
    stepUntil([machine] { return !machine->isScrolling(); }, 3.0f);
    // Five reels come to rest but one effect is heard, since they were stopped together.
    EXPECT_EQ(effectPlays(UISlotHolmes::kReelStopEffect), 1);
    // The bet panel is opened from the idle state, so the rest of the spin has to run out first.
    stepUntil([machine] { return machine->getSlotButtonStatus() == SLOTBTN_IDLE; }, 10.0f);

    tap(machine, "Btn_Bet");
    ASSERT_TRUE(machine->isBetPanelOpen());
    machine->touchPayTable();
    // Gives the window's opening time to finish before `isOpen` is asked.
    stepFrames(30);
    UIBasicUnit* payTable = ui()->findUnit(EUITAG_HOLMES_PAYTABLE);
    ASSERT_NE(payTable, nullptr);
    EXPECT_TRUE(payTable->isOpen());
    EXPECT_TRUE(machine->isBetPanelOpen()) << "the drop-downs stay";
}

TEST_F(HolmesTest, ThePayTableTurnsOnePageATimeAndOpensOnPageOne) {
    auto* table = dynamic_cast<UISlotHolmesPayTable*>(ui()->getController(EUITAG_HOLMES_PAYTABLE));
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->openUI());
    stepFrames(30);
    EXPECT_EQ(table->getMachineId(), UISlotHolmes::kMachineId);
    EXPECT_EQ(table->getSymbolFirstId(), 1101);
    engine::Node* root = table->getRoot();
    EXPECT_EQ(find(root, "Button")->getLocalZOrder(), 50);
    EXPECT_EQ(find(root, "btn_back_to_game")->getClickSoundID(), 5);
    struct Case {
        const char* button;
        int page;
        bool left;   // left button and its chain shown
        bool right;  // right button and its chain shown
    };
    // The taps walk from page 1 to page 4 and back, with one press too many at each end. Left on
    // page 1 and right on page 4 must leave the page and the buttons as they are.
    const Case taps[] = {
        {"btn_left", 1, false, true},  {"btn_right", 2, true, true}, {"btn_right", 3, true, true},
        {"btn_right", 4, true, false}, {"btn_right", 4, true, false}, {"btn_left", 3, true, true},
        {"btn_left", 2, true, true},   {"btn_left", 1, false, true},  {"btn_left", 1, false, true},
    };
    // Checks the whole state after each step: exactly one of the four pages is visible, and each
    // chain picture is shown or hidden with its button. Chain 02 belongs to the left button and
    // chain 01 to the right one.
    auto check = [&](int page, bool left, bool right, const std::string& after) {
        EXPECT_EQ(table->getCurrentPage(), page) << after;
        for (int p = 1; p <= 4; ++p) {
            EXPECT_EQ(table->page(p)->isVisible(), p == page) << after << " page " << p;
        }
        EXPECT_EQ(find(root, "btn_left")->isVisible(), left) << after;
        EXPECT_EQ(find(root, "img_chain_02")->isVisible(), left) << after;
        EXPECT_EQ(find(root, "btn_right")->isVisible(), right) << after;
        EXPECT_EQ(find(root, "img_chain_01")->isVisible(), right) << after;
    };
    check(1, false, true, "opening");
    int step = 0;
    for (const Case& c : taps) {
        // A hidden button takes no tap: press it the way the table does.
        if (c.button == std::string("btn_left")) {
            table->touchLeftButton();
        } else {
            table->touchRightButton();
        }
        // The running number tells apart steps that press the same button, which the button's name
        // alone would not.
        check(c.page, c.left, c.right, std::to_string(step++) + " " + c.button);
    }
    // The walk ended on page 1, so the table is first moved on to page 3. Only then does reopening
    // on page 1 show that the page is reset.
    table->touchRightButton();
    table->touchRightButton();
    tapNode(find(root, "btn_back_to_game"));
    stepFrames(30);
    EXPECT_FALSE(table->isOpen());
    ASSERT_TRUE(table->openUI());
    stepFrames(30);
    check(1, false, true, "reopened");
}

// ---------------------------------------------------------------- the pick game

class HolmesPickGame : public HolmesTest {
protected:
    void SetUp() override {
        HolmesTest::SetUp();
        // Each pick sends a request to this address, and scripted answers are used up one by one.
        // Fifty are far more than any test here needs.
        for (int i = 0; i < 50; ++i) {
            transport->replyTo(MessageCenter::getApiBaseUrl() + "slot/pokegame",
                               engine::network::ScriptedReply::silence());
        }
        // After the id come the number of picks and then pairs of value and count. Here that is 3
        // picks, the value 5 three times and the value 10 three times; unused pairs are zero.
        ExternalTable<PokeGameData>::getInstance()->_records[kSixObjects] =
            PokeGameData{kSixObjects, 3, 5, 3, 10, 3, 0, 0, 0, 0, 0, 0};
        // Eleven objects of value 5, one more than the layout can show.
        ExternalTable<PokeGameData>::getInstance()->_records[1192] =
            PokeGameData{1192, 3, 5, 11, 0, 0, 0, 0, 0, 0, 0, 0};
        // A start value unlike any coin count in the replies, so that a changed balance can be
        // traced to the reply.
        Player::getInstance()->setCoin(1000);
    }

    // The game id and bet have to be set before `openUI`, which lays out the objects for them. The
    // test's `game` pointer is set here, so nothing may use it earlier.
    void openGame(int gameId, int bet) {
        game = dynamic_cast<UISlotHolmesBonusGame*>(ui()->getController(EUITAG_HOLMES_BONUS_GAME));
        ASSERT_NE(game, nullptr);
        game->setGameInfo(gameId, bet, false);
        ASSERT_TRUE(game->openUI());
        stepFrames(1);
    }
    // Finds a numbered widget inside one panel; n = 3 with "Img_%02d" gives "Img_03". The panel is
    // looked up first because pictures and lights carry the same names in their two panels.
    engine::ui::Widget* numbered(const char* panel, const char* format, int n) const {
        char name[16];
        std::snprintf(name, sizeof name, format, n);
        return find(find(game->getGamePanel(), panel), name);
    }
    // Plays one full pick: the tap sends the request, and the reply is then handed in under the
    // pick game's tag. The assertion between them makes sure the tap really started a pick and was
    // not ignored. `index` counts the objects in play, not the picture numbers.
    void pick(std::size_t index, const std::string& body) {
        tapNode(game->getObjects()[index].pic);
        ASSERT_TRUE(game->isWaitingReply()) << index;
        game->onDispatchResponse("34", body);
    }

    UISlotHolmesBonusGame* game = nullptr;
};

TEST_F(HolmesPickGame, ObjectOneAlwaysPlaysAndObjectsOutOfPlayHideOnlyTheirPictures) {
    std::set<std::string> others;
    for (unsigned seed = 0; seed < 30; ++seed) {
        engine::random::seed(seed);
        // Lights and labels of objects out of play keep whatever they showed.
        openGame(kHolmesGame, 1);
        // All ten lights are switched off in the full game. When the six-object game opens next,
        // lights in play must have been turned on by it, and the others must still be dark.
        for (int n = 1; n <= 10; ++n) {
            numbered("Panel_light", "Img_%02d", n)->setVisible(false);
        }
        game->closeUI();
        stepFrames(2);
        openGame(kSixObjects, 1);
        ASSERT_EQ(game->getObjects().size(), 6u);
        // The first object is fixed to picture 1. The remaining five are drawn at random, which
        // the sets below collect.
        EXPECT_EQ(game->getObjects().front().pic, numbered("Panel_og", "Img_%02d", 1));
        std::set<engine::ui::Widget*> inPlay;
        for (const HolmesGamePokObject& object : game->getObjects()) {
            inPlay.insert(object.pic);
            others.insert(object.pic->getName());
            EXPECT_EQ(object.touches, std::vector<engine::ui::Widget*>{object.pic});
            EXPECT_TRUE(object.light->isVisible());
            EXPECT_FALSE(object.score->isVisible());
            EXPECT_FLOAT_EQ(object.score->getScale(), 0.7f);
        }
        for (int n = 1; n <= 10; ++n) {
            engine::ui::Widget* pic = numbered("Panel_og", "Img_%02d", n);
            EXPECT_EQ(pic->isVisible(), inPlay.count(pic) == 1) << n;
            if (inPlay.count(pic) == 0) {
                EXPECT_FALSE(numbered("Panel_light", "Img_%02d", n)->isVisible()) << "left as it was";
            }
        }
        game->closeUI();
        stepFrames(2);
    }
    // With picture 1 always there and five more drawn each time, thirty seeds must between them
    // have used all ten pictures.
    EXPECT_EQ(others.size(), 10u) << "the other five drawn from all ten";
}

TEST_F(HolmesPickGame, PicksPlayTheirSoundsHideTheirLightsAndTheResultFollowsTheRevealBySecond) {
    engine::random::seed(5);
    openGame(kSixObjects, 4);
    clearSounds();
    EXPECT_TRUE(game->getStartPanel()->isVisible());
    EXPECT_EQ(game->getStartPanel()->getName(), "Page_01");
    tapNode(find(game->getStartPanel(), "btn_back_to_game"));
    EXPECT_EQ(game->getStep(), POKE_STEP_GAME);
    EXPECT_EQ(effectPlays(UISlotHolmesBonusGame::kStartEffect), 1);
    engine::ui::ActionObject* timeline = engine::ui::ActionManagerEx::getInstance()->getActionByName(
        UISlotHolmesBonusGame::kLayout, UISlotHolmesBonusGame::kTimeline);
    ASSERT_NE(timeline, nullptr);
    EXPECT_TRUE(timeline->isPlaying());
    // The pick count is read after the start animation has had a little over a second.
    advanceSeconds(1.1f);
    EXPECT_EQ(textOf(find(game->getGamePanel(), "Bmp_picks")), "3");

    // Bet 4 with gifts of 10, 5 and 10 gives a total of 25, and so the 25 * 4 = 100 shown on the
    // result panel.
    pick(2, pickReply(0, 10, 4, 10, 0));
    EXPECT_FALSE(game->getObjects()[2].light->isVisible());
    EXPECT_EQ(effectPlays(UISlotHolmesBonusGame::kReplyEffect), 1);
    pick(4, pickReply(0, 5, 4, 15, 0));
    // The action value 1 comes with the last pick, and this reply carries the balance that the
    // player ends up with.
    pick(0, pickReply(1, 10, 4, 25, 777));
    EXPECT_EQ(effectPlays(UISlotHolmesBonusGame::kReplyEffect), 3);
    // Object 1 was not picked, so its score becoming visible marks the reveal. The time is counted
    // from the last reply.
    const float revealed = stepUntil([this] { return game->getObjects()[1].score->isVisible(); }, 5.0f);
    EXPECT_NEAR(revealed, 1.5f, 0.05f);
    EXPECT_TRUE(game->getObjects()[1].light->isVisible()) << "unpicked lights stay";
    // The count starts afresh at the reveal, so this is the pause between reveal and result and
    // not the time since the last reply.
    const float result = stepUntil([this] { return game->getStep() == POKE_STEP_RESULT; }, 5.0f);
    EXPECT_NEAR(result, 1.0f, 0.05f);
    EXPECT_EQ(textOf(find(game->getResultPanel(), "Bmp_01")), "100");
    EXPECT_EQ(textOf(find(game->getResultPanel(), "Bmp_02")), "25 * 4 = 100");
    advanceSeconds(2.0f);
    tapNode(find(game->getResultPanel(), "btn_back_to_game"));
    EXPECT_FALSE(game->isOpen());
    // The balance is the one from the last reply. Adding the win to the old balance would have
    // given 1000 + 100 = 1100.
    EXPECT_EQ(Player::getInstance()->getCoin(), 777u);
}

TEST_F(HolmesPickGame, EveryObjectPickedStillReachesTheResultASecondAfterTheReveal) {
    // Four picks over only three objects, so the objects run out while a pick is still left.
    ExternalTable<PokeGameData>::getInstance()->_records[1193] = PokeGameData{1193, 4, 5, 3, 0, 0, 0, 0, 0, 0, 0, 0};
    openGame(1193, 2);
    tapNode(find(game->getStartPanel(), "btn_back_to_game"));
    advanceSeconds(1.1f);
    ASSERT_EQ(game->getObjects().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // The totals grow 5, 10, 15, and every reply has action 0. The game must therefore notice
        // by itself that nothing is left to pick.
        pick(i, pickReply(0, 5, 2, 5 * (i + 1), 300));
    }
    EXPECT_EQ(game->getPicksLeft(), 1);
    // With no unpicked object there is no score to watch for the reveal, so both pauses are
    // measured as one: 1.5 + 1.0 = 2.5 s.
    const float result = stepUntil([this] { return game->getStep() == POKE_STEP_RESULT; }, 5.0f);
    EXPECT_NEAR(result, 2.5f, 0.05f) << "the reveal 1.5 s after the last reply, the result 1.0 s after it";
}

TEST_F(HolmesPickGame, MoreObjectsThanTheLayoutHasLogsTheCountErrorAndCharactersTalkByTheirRules) {
    engine::LogCapture logs;
    openGame(1192, 3);
    EXPECT_TRUE(logs.containsSubstring("Error: SlotHolmesBonusGame Count Error"));
    // The game places no objects at all when the count does not fit, rather than the ten it has
    // room for.
    EXPECT_TRUE(game->getObjects().empty());
    // With nothing to pick, the start button leads straight to the result, so the player is not
    // stuck in an empty game.
    tapNode(find(game->getStartPanel(), "btn_back_to_game"));
    EXPECT_EQ(game->getStep(), POKE_STEP_RESULT);

    CustomSpAnim* holmes = game->characters().holmes();
    CustomSpAnim* watson = game->characters().watson();
    ASSERT_NE(holmes, nullptr);
    ASSERT_NE(watson, nullptr);
    EXPECT_EQ(playing(holmes), "idel_in");
    EXPECT_EQ(playing(watson), "idle");
    // Watson is touched first and starts to talk, so Holmes, touched after him, must keep quiet.
    // The pick game thus follows the same rule as the machine.
    game->touchSceneObj(HolmesCharacters::WATSON);
    game->touchSceneObj(HolmesCharacters::HOLMES);
    EXPECT_EQ(playing(watson), "talk");
    EXPECT_EQ(playing(holmes), "idel_in");
}

// ---------------------------------------------------------------- free-spin windows

TEST_F(HolmesTest, TheFreeSpinWindowsShowTheirCountsAndCloseTheirWay) {
    auto* start = dynamic_cast<UISlotHolmesFreeSpinStart*>(ui()->getController(EUITAG_HOLMES_FREE_SPIN_START));
    ASSERT_NE(start, nullptr);
    // Count and delay are given before `openUI`, so the window shows them from its first frame.
    start->setFreeSpinCount(8);
    start->setAutoCloseDelay(5.0f);
    ASSERT_TRUE(start->openUI());
    stepFrames(1);
    EXPECT_EQ(textOf(find(start->getRoot(), "Bmp_01")), "8");
    advanceSeconds(0.5f);
    // A tap anywhere closes the start window, here after half a second and so long before the
    // automatic close at 5 s.
    tapNode(start->getRoot());
    stepFrames(30);
    EXPECT_FALSE(start->isOpen());

    auto* result = dynamic_cast<UISlotHolmesFreeSpinResult*>(ui()->getController(EUITAG_HOLMES_FREE_SPIN_RESULT));
    ASSERT_NE(result, nullptr);
    result->setFreeSpinResult(4500, 8);
    ASSERT_TRUE(result->openUI());
    // The win is counted up, so its label is only required to have left "0", while the number of
    // spins is compared exactly.
    advanceSeconds(2.2f);
    EXPECT_EQ(textOf(find(result->getRoot(), "Bmp_02")), "8");
    EXPECT_NE(textOf(find(result->getRoot(), "Bmp_01")), "0");
    // The same tap on the root that closed the start window must do nothing here.
    tapNode(result->getRoot());
    EXPECT_TRUE(result->isOpen()) << "only its button closes it";
    tapNode(find(result->getRoot(), "btn_back_to_game"));
    stepFrames(30);
    EXPECT_FALSE(result->isOpen());
}

}  // namespace
