/*
 * Exercises the UI controller: which object serves a tag, how open units are layered and stacked,
 * how queued pop-ups follow one another, and when cached units are deleted. Tests first define
 * makers for tags, then fetch units, which creates them, and open them, which builds their layout.
 * Opening, closing and ticking leave entries in a shared event log, and the order of those entries
 * is often the thing under test. Game state, player data and the requests sent are read from the
 * singletons and fakes of the fixture. Work such as clearing the queue or opening a machine is
 * delayed, so frames must pass before its result is checked.
 */
#include "ui/framework/ui_controller.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "core/tables/string_table.h"
#include "engine/platform/file_utils.h"
#include "tests/ui/framework/ui_test_support.h"
#include "ui/framework/ui_global_node.h"
#include "ui/framework/ui_unit_factory.h"

using namespace uitest;
using engine::SimpleAudioEngine;
using engine::testing::advanceSeconds;
using engine::testing::pressBackKey;
using engine::testing::stepFrames;
using engine::testing::tapNode;

namespace {

// Tests that need the real flow call defineGameUnits before entering the lobby, because units are
// made from whatever maker is set when their tag is first fetched. Tests of a single rule define
// just the units they use.
class UIControllerTest : public UITest {
protected:
    // The units of the lobby, a machine and its windows, as the game has them.
    void defineGameUnits() {
        topBar = defineTopBar();
        // The number is the unit's fixed z order. The flag marks it as kept, so the lobby survives
        // a release even while closed.
        define(EUITAG_LOBBY, freePart(1, true));
        define(EUITAG_LOBBY_BUTTONS, freePart(2));
        define(EUITAG_VIP_ROOM, freePart(1, true));
        define(EUITAG_LOADING_REQUEST, freePart(60));
        define(EUITAG_TRANSITION, freePart(60));
        define(EUITAG_SLOT_PIRATE, slotMachine());
        define(EUITAG_PIRATE_BONUS_GAME, bonusGame());
        define(EUITAG_PIRATE_PAYTABLE, popup());
        define(EUITAG_OUT_OF_COIN, popup());
        define(EUITAG_WELCOME_BONUS, popup());
        define(EUITAG_IAP_SHOP, fullScreenTop());
    }
    // Into the Pirate machine the way the slot-select reply takes the player there.
    static void enterPirate() {
        ui()->EnterSlotMachine(1);
        // The machine opens after a delay of about 0.2 s, so callers find it open when this
        // returns.
        advanceSeconds(0.2f);
    }
    static std::vector<std::string> eventsLike(const std::string& prefix) {
        std::vector<std::string> picked;
        std::copy_if(events().begin(), events().end(), std::back_inserter(picked),
                     [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
        return picked;
    }

    // Stays null until defineGameUnits runs, so a test that reads the bar's calls has to run that
    // first.
    TestTopBar* topBar = nullptr;
};

TEST_F(UIControllerTest, TagsWithoutAUnitShareThePlaceholderWhichNeverOpens) {
    // The dummy tag is 27, and the placeholder reports that number whichever tag it was fetched
    // under.
    UIBasicUnit* placeholder = ui()->getController(EUITAG_DUMMY);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(ui()->getController(EUITAG_BIGWIN), placeholder);
    EXPECT_EQ(ui()->getController(EUITAG_SLOT_PIRATE), placeholder);
    EXPECT_EQ(ui()->getController(static_cast<EUITAG>(27)), placeholder);
    EXPECT_EQ(placeholder->getUITag(), 27);
    EXPECT_TRUE(placeholder->isKeepCached());

    EXPECT_FALSE(placeholder->openUI());
    EXPECT_FALSE(placeholder->isOpen());
    EXPECT_EQ(placeholder->getMainNode(), nullptr);
    EXPECT_FALSE(placeholder->closeUI());
    // Nothing is checked after this call: a reply for a tag without a unit of its own has to pass
    // through quietly.
    ui()->dispatchResponseUI(EUITAG_BIGWIN, "46", "{}");

    // Standing under four tags, it must still go exactly once (the sanitizers and the leak check
    // of the fixture watch this), and a new controller starts with a new one.
    UIController::destroyInstance();
    EXPECT_NE(ui()->getController(EUITAG_BIGWIN), nullptr);
    EXPECT_EQ(ui()->getController(EUITAG_BIGWIN), ui()->getController(EUITAG_DUMMY));
}

TEST_F(UIControllerTest, AUnitWhoseCreateFailsIsNotCached) {
    int made = 0;
    overrideUnitMaker(EUITAG_LEVEL_UP, [&made](EUITAG) -> UIBasicUnit* {
        ++made;
        return nullptr;
    });
    EXPECT_EQ(ui()->getController(EUITAG_LEVEL_UP), nullptr);
    EXPECT_EQ(ui()->findUnit(EUITAG_LEVEL_UP), nullptr);
    EXPECT_EQ(ui()->getController(EUITAG_LEVEL_UP), nullptr);
    // Two fetches make two attempts, while findUnit looks without making anything. The dispatch
    // below fetches the unit too, which brings the count to three, so a failure is retried and not
    // remembered.
    EXPECT_EQ(made, 2);
    ui()->dispatchResponseUI(EUITAG_LEVEL_UP, "9", "{}");
    EXPECT_EQ(made, 3);
}

TEST_F(UIControllerTest, RegisteredMakersServeTheirTagsAndEveryRoomOfAMachineBehindOverrides) {
    std::vector<EUITAG> machineTags;
    // One registration serves the same machine in several rooms: tags 10007 and 16007 both reach
    // this maker, and it receives the full tag, from which it can tell the rooms apart.
    registerSlotMachineMaker(7, [&](EUITAG tag) {
        machineTags.push_back(tag);
        return TestUnit::make(slotMachine());
    });
    registerUnitMaker(EUITAG_LEVEL_UP, [](EUITAG) { return TestUnit::make(popup()); });
    ui()->getController(static_cast<EUITAG>(10007));
    ui()->getController(static_cast<EUITAG>(16007));
    EXPECT_EQ(machineTags, (std::vector<EUITAG>{static_cast<EUITAG>(10007), static_cast<EUITAG>(16007)}));
    EXPECT_NE(ui()->getController(EUITAG_LEVEL_UP), ui()->getController(EUITAG_DUMMY));

    bool overridden = false;
    overrideUnitMaker(static_cast<EUITAG>(10017), [&](EUITAG) {
        overridden = true;
        return TestUnit::make(slotMachine());
    });
    // Registered after the override and returning null, so the flag can become true just if the
    // override still wins over a later registration.
    registerSlotMachineMaker(17, [](EUITAG) -> UIBasicUnit* { return nullptr; });
    ui()->getController(static_cast<EUITAG>(10017));
    EXPECT_TRUE(overridden);
    // Empty makers replace the ones registered above. The one for machine 7 captures a local
    // vector by reference, so it must not be called once this test has returned.
    registerSlotMachineMaker(7, {});
    registerSlotMachineMaker(17, {});
    registerUnitMaker(EUITAG_LEVEL_UP, {});
}

TEST_F(UIControllerTest, UnitsAreMadeOnceTaggedAndBuildNothingUntilOpened) {
    int made = 0;
    EUITAG madeFor = EUITAG_DUMMY;
    // This maker does not count its calls, so made reaching 1 shows that the maker set for 14005
    // itself was used and not the one of the room's base tag.
    overrideUnitMaker(EUITAG_SLOT_ROOM_4000_BASE, [](EUITAG) { return TestUnit::make(slotMachine()); });
    overrideUnitMaker(static_cast<EUITAG>(14005), [&](EUITAG tag) {
        ++made;
        madeFor = tag;
        return TestUnit::make(slotMachine());
    });
    UIBasicUnit* room = ui()->getController(static_cast<EUITAG>(14005));
    EXPECT_EQ(ui()->getController(static_cast<EUITAG>(14005)), room);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(madeFor, 14005);
    EXPECT_EQ(slotMachineIdOfTag(madeFor), 4005);
    EXPECT_EQ(room->getUITag(), 14005);
    // Fetching makes the object and sets its tag, but the layout waits for the first open. Code
    // that fetches a unit early must therefore cope with a null main node.
    EXPECT_EQ(room->getMainNode(), nullptr);
}

struct MachineTagCase {
    int tag;
    // Zero means that the tag belongs to no machine, so callers can test the result directly.
    int machineId;
};

class MachineTagTest : public ::testing::TestWithParam<MachineTagCase> {};

TEST_P(MachineTagTest, MachineIdOfTag) {
    EXPECT_EQ(slotMachineIdOfTag(GetParam().tag), GetParam().machineId);
}

// A machine's id is its tag less 10000, so 16012 gives 6012. The zero cases cover tags below that
// base, such as 601, the bare base 10000, and numbers inside the range that are still no machine,
// such as 10013, 11005 and 18017.
INSTANTIATE_TEST_SUITE_P(Tags, MachineTagTest,
                         ::testing::Values(MachineTagCase{10001, 1}, MachineTagCase{10016, 16},
                                           MachineTagCase{14005, 4005}, MachineTagCase{16012, 6012},
                                           MachineTagCase{18015, 8015}, MachineTagCase{10013, 0},
                                           MachineTagCase{10014, 0}, MachineTagCase{10000, 0},
                                           MachineTagCase{11005, 0}, MachineTagCase{18017, 0},
                                           MachineTagCase{3, 0}, MachineTagCase{601, 0}));

// Open (or close) units one after another and read the z order each gets among the global node's
// children.
struct ZStep {
    EUITAG tag;
    UnitSpec spec;
    bool open;
    int z;  // expected after opening; ignored when closing
};

struct ZCase {
    const char* name;
    std::vector<ZStep> steps;
};

class ZOrderTest : public UITest, public ::testing::WithParamInterface<ZCase> {};

TEST_P(ZOrderTest, ByLayerKindAndStackDepth) {
    // All specs are set before any unit is fetched. A tag with both an opening and a closing step
    // is simply defined twice with the same spec.
    for (const ZStep& step : GetParam().steps) {
        define(step.tag, step.spec);
    }
    for (const ZStep& step : GetParam().steps) {
        TestUnit* u = unit(step.tag);
        if (!step.open) {
            ASSERT_TRUE(u->closeUI()) << step.tag;
            continue;
        }
        ASSERT_TRUE(u->openUI()) << step.tag;
        EXPECT_EQ(u->getMainNode()->getLocalZOrder(), step.z) << "tag " << step.tag;
        // Z orders compare among siblings, so the expected numbers mean something just as long as
        // the units share this parent.
        EXPECT_EQ(u->getMainNode()->getParent(), ui()->getGlobalNode());
    }
}

// With depth counted from 1, a full screen gets 3 + depth and a pop-up 45 + depth: the pop-up
// third in the stack gets 48. Above a top-bar-covering screen an ordinary full screen gets 31 too,
// not 6, or it would vanish beneath it. Once both are closed, the next full screen at depth 2 is
// back at 5.
INSTANTIATE_TEST_SUITE_P(Kinds, ZOrderTest,
                         ::testing::Values(ZCase{"depth",
                                                 {{EUITAG_FRIENDS, fullScreen(), true, 4},
                                                  {EUITAG_GIFT, fullScreen(), true, 5},
                                                  {EUITAG_OUT_OF_COIN, popup(), true, 48},
                                                  {EUITAG_SLOT_PIRATE, slotMachine(), true, 2},
                                                  {EUITAG_PIRATE_BONUS_GAME, bonusGame(), true, 30},
                                                  {EUITAG_MAINMENU, freePart(29), true, 29},
                                                  {EUITAG_LOBBY, freePart(1), true, 1}}},
                                           ZCase{"over_top_bar",
                                                 {{EUITAG_FRIENDS, fullScreen(), true, 4},
                                                  {EUITAG_IAP_SHOP, fullScreenTop(), true, 31},
                                                  {EUITAG_GIFT, fullScreen(), true, 31},
                                                  {EUITAG_MESSAGE_WINDOW, popup(), true, 49},
                                                  {EUITAG_MESSAGE_WINDOW, popup(), false, 0},
                                                  {EUITAG_GIFT, fullScreen(), false, 0},
                                                  {EUITAG_IAP_SHOP, fullScreenTop(), false, 0},
                                                  {EUITAG_PROFILE, fullScreen(), true, 5}}}),
                         [](const ::testing::TestParamInfo<ZCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(UIControllerTest, TheStackShowsDownToTheFirstFullScreen) {
    TestUnit* machine = defineAndGet(EUITAG_SLOT_PIRATE, slotMachine());
    TestUnit* friends = defineAndGet(EUITAG_FRIENDS, fullScreen());
    TestUnit* gifts = defineAndGet(EUITAG_GIFT, fullScreen());
    TestUnit* window = defineAndGet(EUITAG_OUT_OF_COIN, popup());
    ASSERT_TRUE(machine->openUI());
    ASSERT_TRUE(friends->openUI());
    // A pop-up leaves what lies beneath it visible, whereas the full screen opened further down
    // hides the one below it.
    ASSERT_TRUE(window->openUI());
    EXPECT_TRUE(friends->shownOnScreen());
    EXPECT_TRUE(window->shownOnScreen());

    ASSERT_TRUE(gifts->openUI());
    EXPECT_FALSE(window->isOpen()) << "a full screen closes the pop-up on top";
    EXPECT_FALSE(window->shownOnScreen());
    EXPECT_FALSE(friends->shownOnScreen());
    EXPECT_TRUE(gifts->shownOnScreen());
    EXPECT_TRUE(machine->shownOnScreen()) << "the stack does not touch the machine";

    ASSERT_TRUE(window->openUI());
    EXPECT_TRUE(window->shownOnScreen());
    EXPECT_TRUE(gifts->shownOnScreen());
    // Showing stops at the topmost full screen, so putting a pop-up over the gifts must not bring
    // back the screen beneath them.
    EXPECT_FALSE(friends->shownOnScreen());

    tapNode(window->closeButton());
    EXPECT_FALSE(window->isOpen());
    tapNode(gifts->closeButton());
    EXPECT_TRUE(friends->shownOnScreen());
    EXPECT_FALSE(gifts->shownOnScreen());
    // The new top refreshes after each close.
    EXPECT_EQ(std::count(events().begin(), events().end(), "refresh 504"), 3);
}

TEST_F(UIControllerTest, APopupReplacesThePopupOnTop) {
    TestUnit* first = defineAndGet(EUITAG_OUT_OF_COIN, popup());
    TestUnit* second = defineAndGet(EUITAG_MESSAGE_WINDOW, popup());
    ASSERT_TRUE(first->openUI());
    ASSERT_TRUE(second->openUI());

    EXPECT_FALSE(first->isOpen());
    EXPECT_FALSE(first->shownOnScreen());
    EXPECT_EQ(ui()->getUIStack(), std::vector<UIBasicUnit*>{second});
    // The first pop-up has left the stack before the second is placed, so the depth is 1 and the z
    // order 45 + 1. Counting the outgoing one would give 47.
    EXPECT_EQ(second->getMainNode()->getLocalZOrder(), 46);
    EXPECT_EQ(events(),
              (std::vector<std::string>{"open 18", "refresh 18", "close 18", "open 19", "refresh 19"}));
}

TEST_F(UIControllerTest, OpeningWhatIsOpenOrClosingWhatIsClosedChangesNothing) {
    TestUnit* window = defineAndGet(EUITAG_OUT_OF_COIN, popup());
    TestUnit* part = defineAndGet(EUITAG_COIN_EXPLODE, freePart(60));
    EXPECT_FALSE(window->closeUI());
    EXPECT_FALSE(part->closeUI());
    ASSERT_TRUE(window->openUI());
    ASSERT_TRUE(part->openUI());
    // A refused open must not push the unit a second time, since a duplicate entry would tick
    // twice and survive its close. The list sizes and the single open event check this.
    EXPECT_FALSE(window->openUI());
    EXPECT_FALSE(part->openUI());
    EXPECT_EQ(ui()->getUIStack().size(), 1u);
    EXPECT_EQ(ui()->getFreeList().size(), 1u);
    ASSERT_TRUE(part->closeUI());
    EXPECT_FALSE(part->closeUI());
    EXPECT_EQ(std::count(events().begin(), events().end(), "open 18"), 1);
}

TEST_F(UIControllerTest, QueuedPopupsOpenOneAfterAnother) {
    TestUnit* first = defineAndGet(EUITAG_BIGWIN, popup());
    TestUnit* second = defineAndGet(EUITAG_LEVEL_UP, popup());
    first->openUILater();
    second->openUILater();
    EXPECT_FALSE(ui()->isStoreUIEmpty());

    // Queued units wait until the queue is started. Starting it opens the first alone, and the
    // close of that window brings up the next.
    ui()->openStoredUI();
    EXPECT_TRUE(first->isOpen());
    EXPECT_FALSE(second->isOpen());
    EXPECT_TRUE(ui()->isStoredQueueActive());

    tapNode(first->closeButton());
    EXPECT_TRUE(second->isOpen());
    // The last window leaves the queue as it opens, so an empty queue does not mean that the
    // sequence is over; the active flag is what is checked after its close.
    EXPECT_TRUE(ui()->isStoreUIEmpty());
    tapNode(second->closeButton());
    EXPECT_FALSE(ui()->isStoredQueueActive());
    EXPECT_TRUE(ui()->isUIStackEmpty());
}

TEST_F(UIControllerTest, ARefusingQueuedPopupIsDroppedAndTheNextWaitsForAClose) {
    TestUnit* shop = defineAndGet(EUITAG_FRIENDS, fullScreen());
    TestUnit* refusing = defineAndGet(EUITAG_LEVEL_UP, popup());
    TestUnit* next = defineAndGet(EUITAG_BIGWIN, popup());
    refusing->refuseOpen = true;
    ASSERT_TRUE(shop->openUI());
    // Opening a full screen leaves a clear of the queue pending until the frame ends. Without this
    // step the two pop-ups queued next would be thrown away by it.
    stepFrames(1);  // the shop's queue clear
    refusing->openUILater();
    next->openUILater();

    ui()->openStoredUI();
    EXPECT_FALSE(refusing->isOpen());
    EXPECT_FALSE(next->isOpen());
    // The refusing unit is gone from the queue, yet the call does not go on to the next one, which
    // now depends on the shop's close to open it.
    EXPECT_EQ(ui()->getStoredQueue(), std::vector<UIBasicUnit*>{next});

    tapNode(shop->closeButton());
    EXPECT_TRUE(next->isOpen());
}

TEST_F(UIControllerTest, AFullScreenClearsTheQueueAtTheEndOfTheFrame) {
    TestUnit* window = defineAndGet(EUITAG_OUT_OF_COIN, popup());
    TestUnit* queued = defineAndGet(EUITAG_BIGWIN, popup());
    TestUnit* shop = defineAndGet(EUITAG_FRIENDS, fullScreen());
    ASSERT_TRUE(window->openUI());
    queued->openUILater();
    ASSERT_TRUE(shop->openUI());

    EXPECT_FALSE(window->isOpen());
    EXPECT_TRUE(ui()->isStoredQueueClearPending());
    // The pop-up on top was closed by the full screen, and the queue is started by hand as well,
    // but neither may open a unit that the pending clear is about to drop.
    ui()->openStoredUI();
    EXPECT_FALSE(queued->isOpen()) << "nothing opens while a clear is pending";
    stepFrames(1);
    EXPECT_TRUE(ui()->isStoreUIEmpty());
    EXPECT_FALSE(ui()->isStoredQueueClearPending());
    EXPECT_EQ(std::count(events().begin(), events().end(), "dropped 2"), 1) << "a dropped unit hears it once";
}

TEST_F(UIControllerTest, ABonusGameStopsTheQueueAndItsCloseResumesItOneAtATime) {
    defineGameUnits();
    TestUnit* bigWin = defineAndGet(EUITAG_BIGWIN, popup());
    TestUnit* levelUp = defineAndGet(EUITAG_LEVEL_UP, popup());
    enterLobby();
    enterPirate();
    TestUnit* bonus = unit(EUITAG_PIRATE_BONUS_GAME);
    ASSERT_TRUE(bonus->openUI());
    EXPECT_EQ(flow()->GetState(), GAME_STATE_BONUS_GAME);
    EXPECT_EQ(ui()->getCurrentBonusGameTag(), EUITAG_PIRATE_BONUS_GAME);
    bigWin->openUILater();
    levelUp->openUILater();
    // A window closing during the bonus game does not start the queue.
    ASSERT_TRUE(unit(EUITAG_OUT_OF_COIN)->openUI());
    // Pop-ups may still open and close over the bonus game; what is held back is the queue, which
    // would otherwise put a window over the running game.
    tapNode(unit(EUITAG_OUT_OF_COIN)->closeButton());
    EXPECT_FALSE(bigWin->isOpen());

    ASSERT_TRUE(bonus->closeUI());
    // The close gives the state back to the machine and then lets the queue go on, with the first
    // window shown and the second left waiting for its close.
    EXPECT_EQ(flow()->GetState(), GAME_STATE_SLOT_MACHINE);
    EXPECT_TRUE(bigWin->isOpen());
    EXPECT_TRUE(bigWin->shownOnScreen());
    EXPECT_FALSE(levelUp->isOpen()) << "one queued window per close";
    tapNode(bigWin->closeButton());
    EXPECT_TRUE(levelUp->isOpen());
}

// A bonus game or machine closed a second time (an auto-close racing a touch) is not open: the
// close changes nothing, in particular not the game state.
TEST_F(UIControllerTest, ClosingABonusGameOrMachineThatIsNotOpenChangesNothing) {
    defineGameUnits();
    enterLobby();
    enterPirate();
    TestUnit* bonus = unit(EUITAG_PIRATE_BONUS_GAME);
    ASSERT_TRUE(bonus->openUI());
    ASSERT_TRUE(bonus->closeUI());
    // Leaves the machine, so the game is now in the lobby. A second bonus close that ran its usual
    // steps would set the state to the machine again, which is what the checks below would catch.
    pressBackKey();
    ASSERT_EQ(flow()->GetState(), GAME_STATE_LOBBY);

    EXPECT_FALSE(bonus->closeUI());
    EXPECT_FALSE(unit(EUITAG_SLOT_PIRATE)->closeUI());
    EXPECT_EQ(flow()->GetState(), GAME_STATE_LOBBY);
    EXPECT_TRUE(unit(EUITAG_LOBBY)->isOpen());
}

TEST_F(UIControllerTest, EnteringAMachineCoversTheScreenThenOpensItAfterTheTransitionDelay) {
    defineGameUnits();
    // Lets the relative sound paths resolve, which the preload checks further down depend on.
    engine::FileUtils::getInstance()->setSearchPaths({"UIFlow/Sound"});
    enterLobby();
    TestUnit* transition = unit(EUITAG_TRANSITION);
    TestUnit* machine = unit(EUITAG_SLOT_PIRATE);

    ui()->EnterSlotMachine(1);
    EXPECT_TRUE(transition->isOpen());
    EXPECT_EQ(Player::getInstance()->_currentSlotID, 1);
    const auto played = SimpleAudioEngine::getInstance()->requestsOf(SimpleAudioEngine::Op::PlayEffect);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].path, "Common/EFF000006.ogg");
    // Checks both sides of the delay: still closed after 0.1 s, with the transition covering the
    // screen, and open after 0.2 s.
    advanceSeconds(0.1f);
    EXPECT_FALSE(machine->isOpen());
    advanceSeconds(0.1f);
    EXPECT_TRUE(machine->isOpen());
    EXPECT_EQ(ui()->getCurrentSlotMachineTag(), EUITAG_SLOT_PIRATE);
    EXPECT_EQ(flow()->GetState(), GAME_STATE_SLOT_MACHINE);
    EXPECT_TRUE(SimpleAudioEngine::getInstance()->isEffectPreloaded("Slot001/EFF001001.ogg"));

    // Closing the machine also unloads its effects, so sounds of machines already left do not pile
    // up in memory.
    ui()->closeCurrentSlotMachine();
    EXPECT_EQ(ui()->getCurrentSlotMachineTag(), EUITAG_DUMMY);
    EXPECT_FALSE(SimpleAudioEngine::getInstance()->isEffectPreloaded("Slot001/EFF001001.ogg"));
}

TEST_F(UIControllerTest, ASecondMachineHidesTheFirstAndTakesItsPlace) {
    TestUnit* pirate = defineAndGet(EUITAG_SLOT_PIRATE, slotMachine());
    TestUnit* chili = defineAndGet(EUITAG_SLOT_CHILI, slotMachine());
    ASSERT_TRUE(pirate->openUI());
    ASSERT_TRUE(chili->openUI());
    // Hiding is checked apart from being closed, since an exit may leave a closed unit on screen,
    // where the new machine would overlap it.
    EXPECT_FALSE(pirate->shownOnScreen());
    EXPECT_FALSE(pirate->isOpen());
    EXPECT_TRUE(chili->shownOnScreen());
    EXPECT_EQ(ui()->getCurrentSlotMachineTag(), EUITAG_SLOT_CHILI);
    EXPECT_FALSE(chili->openUI());
}

TEST_F(UIControllerTest, TheGlobalNodeMovesUnderItsNewParentWithItsPendingWork) {
    defineGameUnits();
    enterLobby();
    // Leaves the delayed opening pending on purpose. A move that cleaned up the node along the way
    // would cancel it, and the machine would never open.
    ui()->EnterSlotMachine(1);
    engine::Layer* other = engine::Layer::create();
    engine::Director::getInstance()->getRunningScene()->addChild(other);
    ui()->RegisterParent(other);
    EXPECT_EQ(ui()->getGlobalNode()->getParent(), other);
    EXPECT_EQ(ui()->getGlobalNode()->getLocalZOrder(), 3);
    // The old layer must end up empty, which shows that the node was moved and not attached in two
    // places.
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    advanceSeconds(0.2f);
    EXPECT_TRUE(unit(EUITAG_SLOT_PIRATE)->isOpen());
}

TEST_F(UIControllerTest, RepliesReachTheirUnitAlsoBeforeItsFirstOpen) {
    define(EUITAG_LOBBY, freePart(1, true));
    // The dispatch makes the unit but builds no layout, so a unit's reply handler may run before
    // its nodes exist. The log marks this with "(no layout)"; the reply after the open lacks the
    // mark.
    ui()->dispatchResponseUI(EUITAG_LOBBY, "46", "{\"ERR_CODE\":1}");
    ASSERT_TRUE(unit(EUITAG_LOBBY)->openUI());
    ui()->dispatchResponseUI(EUITAG_LOBBY, "8", "{}");
    EXPECT_EQ(eventsLike("reply"),
              (std::vector<std::string>{"reply 46 {\"ERR_CODE\":1} (no layout) 3", "reply 8 {} 3"}));
}

// ---- the back key ----

struct BackCase {
    const char* name;
    // Runs inside the test, after the units are defined. It is a plain callable because the table
    // is built before any fixture object exists, which is also why the setup helpers below are
    // free functions using the singletons.
    std::function<void()> setup;
    E_GameState stateAfter;
    int exitDialogs;
    std::vector<EUITAG> openAfter;
    std::vector<EUITAG> closedAfter;
};

class BackKeyTest : public UIControllerTest, public ::testing::WithParamInterface<BackCase> {};

// The cases add up to an order of precedence. A loading overlay, the welcome bonus, a bonus game
// or the login swallows the key. Otherwise an open window closes, or a queued one uses up the
// press. With no window left, a machine returns to the lobby or VIP room it was entered from, the
// VIP room returns to the lobby, and the lobby asks whether to quit.
TEST_P(BackKeyTest, DecidesByOverlaysStateAndStack) {
    defineGameUnits();
    const BackCase& c = GetParam();
    c.setup();
    pressBackKey();
    stepFrames(1);
    EXPECT_EQ(flow()->GetState(), c.stateAfter);
    EXPECT_EQ(platform.exitDialogs, c.exitDialogs);
    for (EUITAG tag : c.openAfter) {
        EXPECT_TRUE(unit(tag)->isOpen()) << "tag " << tag << " should be open";
    }
    // The helper makes a unit that is not cached, so a unit released on the way counts as closed
    // here as well.
    for (EUITAG tag : c.closedAfter) {
        EXPECT_FALSE(unit(tag)->isOpen()) << "tag " << tag << " should be closed";
    }
}

// Returns void because a fatal assertion needs that. A failure ends this helper but not its
// caller, so the rest of the setup still runs.
void openUnitOf(EUITAG tag) { ASSERT_TRUE(UIController::getInstance()->getController(tag)->openUI()); }

void lobby() {
    GameLogic::getInstance()->EnterMainScene();
    finishSceneChange();
}

void vipRoom() {
    // The room is entered by way of the lobby, so leaving it has a built lobby to go back to.
    lobby();
    GameLogic::getInstance()->EnterVIPRoom();
}

void pirateFromLobby() {
    lobby();
    UIController::getInstance()->EnterSlotMachine(1);
    advanceSeconds(0.2f);
}

void pirateFromVIPRoom() {
    vipRoom();
    UIController::getInstance()->EnterSlotMachine(1);
    advanceSeconds(0.2f);
}

void windowInLobby() {
    lobby();
    openUnitOf(EUITAG_OUT_OF_COIN);
}

void queuedInLobby() {
    lobby();
    // A queue clear still pending when the window is queued would drop it at the end of the frame,
    // and the case would then test an empty queue. Letting a frame pass first rules that out.
    stepFrames(1);
    UIController::getInstance()->getController(EUITAG_OUT_OF_COIN)->openUILater();
}

void overlayInLobby() {
    lobby();
    openUnitOf(EUITAG_LOADING_REQUEST);
}

void welcomeInLobby() {
    lobby();
    openUnitOf(EUITAG_WELCOME_BONUS);
}

void overlayInMachine() {
    // Stacks an overlay on a window on a machine, three things the key could act on. The case
    // expects window and machine to stay open, so the overlay blocks the key completely.
    pirateFromLobby();
    openUnitOf(EUITAG_OUT_OF_COIN);
    openUnitOf(EUITAG_LOADING_REQUEST);
}

void windowInBonus() {
    pirateFromLobby();
    // The window opens over the bonus game, which shows that the game takes precedence: the key
    // does not even close the window on top.
    openUnitOf(EUITAG_PIRATE_BONUS_GAME);
    openUnitOf(EUITAG_OUT_OF_COIN);
}

void payTableInPirate() {
    pirateFromLobby();
    openUnitOf(EUITAG_PIRATE_PAYTABLE);
}

void loggingIn() { GameLogic::getInstance()->StartLogin(); }

// Short names for tags and states keep each case of the table below on a single line, so the
// columns can be compared.
constexpr EUITAG kLobby = EUITAG_LOBBY;
constexpr EUITAG kButtons = EUITAG_LOBBY_BUTTONS;
constexpr EUITAG kRoom = EUITAG_VIP_ROOM;
constexpr EUITAG kPirate = EUITAG_SLOT_PIRATE;
constexpr EUITAG kBonus = EUITAG_PIRATE_BONUS_GAME;
constexpr EUITAG kWindow = EUITAG_OUT_OF_COIN;
constexpr EUITAG kPayTable = EUITAG_PIRATE_PAYTABLE;
constexpr EUITAG kOverlay = EUITAG_LOADING_REQUEST;
constexpr EUITAG kWelcome = EUITAG_WELCOME_BONUS;

constexpr E_GameState kInBonus = GAME_STATE_BONUS_GAME;
constexpr E_GameState kInLobby = GAME_STATE_LOBBY;
constexpr E_GameState kInLogin = GAME_STATE_LOGIN;
constexpr E_GameState kInMachine = GAME_STATE_SLOT_MACHINE;
constexpr E_GameState kInRoom = GAME_STATE_VIP_ROOM;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, BackKeyTest, ::testing::ValuesIn(std::vector<BackCase>{
    // name, setup, state after, exit dialogs, open after, closed after
    {"lobby_nothing_open",       lobby,             kInLobby,   1, {kLobby, kButtons}, {}},
    {"lobby_window_open",        windowInLobby,     kInLobby,   0, {kLobby},           {kWindow}},
    {"lobby_window_queued",      queuedInLobby,     kInLobby,   0, {kLobby},           {kWindow}},
    {"loading_overlay",          overlayInMachine,  kInMachine, 0, {kWindow, kPirate}, {}},
    {"loading_overlay_in_lobby", overlayInLobby,    kInLobby,   0, {kOverlay},         {}},
    {"welcome_bonus",            welcomeInLobby,    kInLobby,   0, {kWelcome},         {}},
    {"bonus_game",               windowInBonus,     kInBonus,   0, {kBonus, kWindow},  {}},
    {"machine_window_open",      payTableInPirate,  kInMachine, 0, {kPirate},          {kPayTable}},
    {"machine_nothing_open",     pirateFromLobby,   kInLobby,   0, {kLobby, kButtons}, {kPirate, kRoom}},
    {"vip_room_machine",         pirateFromVIPRoom, kInRoom,    0, {kRoom, kButtons},  {kPirate, kLobby}},
    {"vip_room_nothing_open",    vipRoom,           kInLobby,   0, {kLobby, kButtons}, {kRoom}},
    {"login_states_do_nothing",  loggingIn,         kInLogin,   0, {},                 {}}}),
    [](const ::testing::TestParamInfo<BackCase>& info) { return std::string(info.param.name); });
// clang-format on

// ---- releasing cached units ----

TEST_F(UIControllerTest, LeavingAMachineReleasesOnlyUnitsNotKeptOpenOrQueued) {
    defineGameUnits();
    define(EUITAG_BIGWIN, popup());
    define(EUITAG_FIVE_OF_A_KIND, popup());
    pirateFromVIPRoom();
    TestUnit* lobbyUnit = unit(EUITAG_LOBBY);  // kept, closed since the VIP room opened
    TestUnit* payTable = unit(EUITAG_PIRATE_PAYTABLE);
    ASSERT_TRUE(payTable->openUI());
    tapNode(payTable->closeButton());
    // Queued after the pay table has closed, because a closing window can start the queue and
    // would open this one, leaving no queued unit to test.
    TestUnit* queued = unit(EUITAG_BIGWIN);
    queued->openUILater();
    TestUnit* open = unit(EUITAG_FIVE_OF_A_KIND);
    ASSERT_TRUE(open->openUI());
    unit(EUITAG_OUT_OF_COIN);  // made, never opened
    UIBasicUnit* placeholder = ui()->getController(EUITAG_JACKPOT);
    // Counted after the last unit is made, so that the difference reflects the release alone.
    const int before = liveUnits();

    ui()->ReleaseUncacheUI();

    // The two that go are the closed pay table and the window made but never opened. The others
    // stay for different reasons: the lobby is kept, one pop-up is queued and one is open. The pay
    // table pointer is dead from here on.
    EXPECT_EQ(liveUnits(), before - 2);
    EXPECT_EQ(ui()->findUnit(EUITAG_PIRATE_PAYTABLE), nullptr);
    EXPECT_EQ(ui()->findUnit(EUITAG_OUT_OF_COIN), nullptr);
    EXPECT_EQ(ui()->findUnit(EUITAG_LOBBY), lobbyUnit);
    EXPECT_EQ(ui()->findUnit(EUITAG_BIGWIN), queued);
    EXPECT_EQ(ui()->findUnit(EUITAG_FIVE_OF_A_KIND), open);
    EXPECT_EQ(ui()->findUnit(EUITAG_VIP_ROOM), unit(EUITAG_VIP_ROOM));
    EXPECT_EQ(ui()->findUnit(EUITAG_JACKPOT), placeholder);
    EXPECT_NE(lobbyUnit->getMainNode(), nullptr);

    // Made afresh on the next use, with a new layout.
    TestUnit* again = unit(EUITAG_PIRATE_PAYTABLE);
    ASSERT_TRUE(again->openUI());
    EXPECT_EQ(again->createCalls, 1);
}

TEST_F(UIControllerTest, TheBackKeyOutOfAMachineKeepsTheLobbyAndDropsAClosedPayTable) {
    defineGameUnits();
    pirateFromLobby();
    TestUnit* payTable = unit(EUITAG_PIRATE_PAYTABLE);
    ASSERT_TRUE(payTable->openUI());
    pressBackKey();  // closes the pay table
    // Closing alone does not destroy the layout, so the pointer is still good here. The second key
    // press releases the unit, and after that it is looked up by tag and not touched through the
    // pointer.
    EXPECT_EQ(payTable->destroyCalls, 0);
    pressBackKey();  // leaves the machine

    EXPECT_EQ(flow()->GetState(), GAME_STATE_LOBBY);
    EXPECT_EQ(ui()->findUnit(EUITAG_PIRATE_PAYTABLE), nullptr);
    ASSERT_NE(ui()->findUnit(EUITAG_LOBBY), nullptr);
    EXPECT_TRUE(unit(EUITAG_LOBBY)->shownOnScreen());
    // The machine was still open when the release ran; it stays until the next one.
    EXPECT_NE(ui()->findUnit(EUITAG_SLOT_PIRATE), nullptr);
    EXPECT_FALSE(unit(EUITAG_SLOT_PIRATE)->isOpen());
    EXPECT_EQ(Player::getInstance()->_currentSlotID, 0);
}

// ---- ticks ----

TEST_F(UIControllerTest, TicksReachEveryOpenUnitInFreeStackMachineBonusOrder) {
    TestUnit* lobby = defineAndGet(EUITAG_LOBBY, freePart(1));
    TestUnit* bar = defineAndGet(EUITAG_MAINMENU, freePart(29));
    TestUnit* friends = defineAndGet(EUITAG_FRIENDS, fullScreen());
    TestUnit* window = defineAndGet(EUITAG_OUT_OF_COIN, popup());
    TestUnit* machine = defineAndGet(EUITAG_SLOT_PIRATE, slotMachine());
    TestUnit* bonus = defineAndGet(EUITAG_PIRATE_BONUS_GAME, bonusGame());
    TestUnit* closed = defineAndGet(EUITAG_GIFT, fullScreen());
    // Opens the groups in the reverse of the expected tick order, so the result can't come from
    // opening order across groups. Among the free units opening order does count: the bar opens
    // before the lobby and ticks first.
    for (TestUnit* u : {bonus, machine, friends, window, bar, lobby}) {
        ASSERT_TRUE(u->openUI());
    }
    // Closing and reopening must leave a single stack entry, or the window would appear twice in
    // the ticks below.
    ASSERT_TRUE(window->closeUI());
    ASSERT_TRUE(window->openUI());
    events().clear();

    advanceSeconds(1.0f);
    EXPECT_EQ(eventsLike("tick1s"), (std::vector<std::string>{"tick1s 1", "tick1s 3", "tick1s 504",
                                                              "tick1s 18", "tick1s 10001", "tick1s 14"}));
    EXPECT_EQ(lobby->frameTicks, 60);
    EXPECT_EQ(bonus->frameTicks, 60);
    EXPECT_EQ(closed->frameTicks, 0);
}

TEST_F(UIControllerTest, EachPeriodicHookRunsAtItsOwnInterval) {
    TestUnit* lobby = defineAndGet(EUITAG_LOBBY, freePart(1));
    ASSERT_TRUE(lobby->openUI());
    advanceSeconds(300.0f);
    const auto count = [](const char* tick) { return std::count(events().begin(), events().end(), tick); };
    // Over 300 s the half-second hook runs 600 times and the frame hook 300 * 60 = 18000 times.
    // Exact counts over such a span would reveal drift, which a test of a few seconds could miss.
    EXPECT_EQ(count("tick0.5s 3"), 600);
    EXPECT_EQ(count("tick1s 3"), 300);
    EXPECT_EQ(count("tick10s 3"), 30);
    EXPECT_EQ(count("tick30s 3"), 10);
    EXPECT_EQ(count("tick60s 3"), 5);
    EXPECT_EQ(count("tick300s 3"), 1);
    EXPECT_EQ(lobby->frameTicks, 18000);
}

TEST_F(UIControllerTest, UnitsClosedOrReleasedDuringATickAreSkippedAndStayAlive) {
    TestUnit* lobby = defineAndGet(EUITAG_LOBBY, freePart(1));
    TestUnit* toast = defineAndGet(EUITAG_SHORT_MESSAGE, freePart(60));
    TestUnit* window = defineAndGet(EUITAG_OUT_OF_COIN, popup());
    TestUnit* later = defineAndGet(EUITAG_BIGWIN, popup());
    for (TestUnit* u : {lobby, toast, window}) {
        ASSERT_TRUE(u->openUI());
    }
    lobby->onTick = [&](const std::string& tick) {
        // Waits for the one-second round, so that the closing, opening and releasing happen while
        // the controller is walking through the units of that very round.
        if (tick != "tick1s") {
            return;
        }
        toast->closeUI();
        window->closeUI();
        later->openUI();
        ui()->ReleaseUncacheUI();
    };
    advanceSeconds(1.0f);
    // The lobby ticks first and closes the two units after it, so they get no tick. The one opened
    // during the round has to wait for the next, which keeps the walk independent of changes made
    // in it.
    EXPECT_EQ(eventsLike("tick1s"), std::vector<std::string>{"tick1s 3"});
    EXPECT_EQ(ui()->findUnit(EUITAG_SHORT_MESSAGE), nullptr);
    EXPECT_EQ(ui()->findUnit(EUITAG_OUT_OF_COIN), nullptr);
    // The second round runs without changes. The log was not cleared, so its first entry is from
    // the round before, followed by the lobby and the unit opened then.
    lobby->onTick = nullptr;
    advanceSeconds(1.0f);
    EXPECT_EQ(eventsLike("tick1s"), (std::vector<std::string>{"tick1s 3", "tick1s 3", "tick1s 2"}));
}

TEST_F(UIControllerTest, TheFrameTickAdvancesTheServerClock) {
    Player* player = Player::getInstance();
    player->_gameTime = GlobalTime();
    player->_gameTime.year = 2024;
    player->_gameTime.month = 3;
    player->_gameTime.day = 1;
    player->_gameTime.hour = 10;
    // 61 s carries into the minutes: 10:00:00 becomes 10:01:01. The seconds are a float summed
    // over some 3660 frames, which is why they get a tolerance of 0.05.
    advanceSeconds(61.0f);
    EXPECT_EQ(player->_gameTime.minute, 1);
    EXPECT_NEAR(player->_gameTime.second, 1.0f, 0.05f);
}

struct PagingCase {
    const char* name;
    int loginType;
    std::vector<std::string> requests;
};

class TenSecondSyncTest : public UITest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(TenSecondSyncTest, PagesTheListsOfThePlayer) {
    Player::getInstance()->_loginType = GetParam().loginType;
    // Stops just short of the interval to show that nothing is requested early, not even at the
    // start; the last tenth of a second then triggers the requests.
    advanceSeconds(9.9f);
    EXPECT_TRUE(links.calls.empty());
    advanceSeconds(0.1f);
    EXPECT_EQ(links.calls, GetParam().requests);
}

// The gift list is requested for all three login types, while the friend and request lists are
// left to login type 2.
INSTANTIATE_TEST_SUITE_P(LoginTypes, TenSecondSyncTest,
                         ::testing::Values(PagingCase{"guest", 1, {"gifts 1"}},
                                           PagingCase{"facebook", 2, {"friends 1", "requests 1", "gifts 1"}},
                                           PagingCase{"not_logged_in", 0, {"gifts 1"}}),
                         [](const ::testing::TestParamInfo<PagingCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(UIControllerTest, TheLobbyBonusNoticeComesOncePerChangeToReady) {
    defineGameUnits();
    enterLobby();
    Player* player = Player::getInstance();
    GlobalTime now;
    now.year = 2024;
    now.month = 3;
    now.day = 1;
    now.hour = 10;
    player->_gameTime = now;
    GlobalTime collectable = now;
    // The bonus is 45 s away, between two checks: at 30 s it is not ready and nothing is said, at
    // 60 s it is and the notice appears. At 120 s it is still ready, but the notice must not
    // repeat.
    collectable.second = 45.0f;
    player->setGameTimer(200, collectable);

    advanceSeconds(30.0f);
    EXPECT_TRUE(topBar->calls.empty());
    advanceSeconds(30.0f);
    const std::string notice = "notice " + safeGetStringData(673);
    EXPECT_EQ(topBar->calls, std::vector<std::string>{notice});
    advanceSeconds(60.0f);
    EXPECT_EQ(topBar->calls, std::vector<std::string>{notice});

    // Collected again: the next bonus is some time away, then ready again.
    const long now2 = static_cast<long>(ConvertGlobalTimeToTimeT(player->_gameTime));
    player->setGameTimer(200, ConvertTimeTToGlobalTime(now2 + 45));
    advanceSeconds(30.0f);
    advanceSeconds(30.0f);
    EXPECT_EQ(topBar->calls, (std::vector<std::string>{notice, notice}));
}

TEST_F(UIControllerTest, TheFiveMinuteTickMarksTheListsForPagingAgain) {
    Player* player = Player::getInstance();
    // Known page counts give the tick something to undo. They still stand at 299 s, and at 300 s
    // they turn to -1 while the lists are marked dirty.
    player->setFriendDataTotalPages(2);
    player->setRequestDataTotalPages(2);
    player->setGiftDataTotalPages(2);
    advanceSeconds(299.0f);
    EXPECT_EQ(player->getFriendTotalPages(), 2);
    EXPECT_FALSE(player->isRecommendDataDirty());
    advanceSeconds(1.0f);
    EXPECT_EQ(player->getFriendTotalPages(), -1);
    EXPECT_EQ(player->getRequestTotalPages(), -1);
    EXPECT_EQ(player->getGiftTotalPages(), -1);
    EXPECT_TRUE(player->isFriendDataDirty());
    EXPECT_TRUE(player->isRequestDataDirty());
    // The recommended list has no page count in this test, so its dirty flag is the sole sign that
    // the tick reached it.
    EXPECT_TRUE(player->isRecommendDataDirty());
    EXPECT_TRUE(player->isGiftDataDirty());
}

}  // namespace
