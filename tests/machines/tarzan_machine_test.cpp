// What the Tarzan machine adds to the frame: its spin and stop buttons, sticky wilds drawn with
// their own skeleton, ribbons, the character, its expectation frame and the jackpot redraw.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/random.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/timeline.h"
#include "machines/tarzan/ui_slot_tarzan.h"
#include "tests/machines/machine_test_support.h"
#include "ui/fx/custom_sp_anim.h"

using namespace machinetest;
using engine::Vec2;
using engine::testing::advanceSeconds;
using engine::testing::stepFrames;
using engine::testing::tapNode;

namespace {

constexpr int kTarzan = UISlotTarzan::kMachineId;
constexpr EUITAG kTarzanTag = static_cast<EUITAG>(EUITAG_SLOT_MACHINE_BASE + kTarzan);
// The sticky grid and the stored cell both use this symbol, and tarzanReply() leaves it out of its
// reels, so a wild on screen comes from the sticky data.
constexpr int kTarzanWild = 1611;
constexpr int kTarzanWildSound = 16211;

// A Tarzan reply that parses and pays nothing.
rapidjson::Document tarzanReply() {
    // Five reels of three symbols. Reels 1, 2 and 3 share no symbol (1601 to 1603, 1604 to 1606,
    // 1607 to 1609), so no run can begin from the left; a test that wants a win writes it into the
    // reply itself.
    return chiliReply({{1601, 1602, 1603}, {1604, 1605, 1606}, {1607, 1608, 1609}, {1610, 1601, 1602}, {1603, 1604, 1605}});
}

// action as these tests use it: 0 starts free spins, 1 is a spin in between, 2 the last one, 3 a
// spin that adds more. remain is the count left after this reply, and wilds holds reel and row
// pairs counted from 1, with row 1 at the top.
rapidjson::Document freeSpinReply(int action, int remain, const std::vector<std::pair<int, int>>& wilds) {
    return withFreeSpin(tarzanReply(), action, remain, stickyGrid(kTarzanWild, wilds));
}

class TarzanMachine : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths(
            {"Machines/0016", "Machines/0016/GUI", "GUI", "FX/Particle", "FX", "i18n/en_us", "Table", ""});
        TextureManager::initDownloadSlotDicitionaryByID(kTarzan);
        SlotMachineInfo info;
        info.jackpot = 1000000;
        info.jackpotEnable = true;
        Player::getInstance()->setSlotMachineInfo(kTarzan, info);
    }
    void open() {
        // ASSERT macros return from the function they stand in and need it to be void, so the
        // machine is handed over through the member and not as a return value.
        machine = dynamic_cast<UISlotTarzan*>(ui()->getController(kTarzanTag));
        ASSERT_NE(machine, nullptr);
        ASSERT_TRUE(machine->openUI());
        stepFrames(1);
    }
    void spinTo(const rapidjson::Document& body) {
        // The last argument asks for a tap on the spin button. It is true for an idle machine
        // outside auto-spin; during free spins the machine sends its own request and a tap would
        // be out of place.
        MachineTest::spinTo(machine, body, machine->getSlotButtonStatus() == SLOTBTN_IDLE && !machine->isAutoSpining());
    }
    std::string plays() const {
        for (const char* name : {"idle", "win01", "win02"}) {
            if (machine->getCharacter()->isPlayingAnimation(name)) {
                return name;
            }
        }
        return "none";
    }
    // Where each sticky overlay stands on the sticky layer.
    std::set<std::pair<float, float>> overlays() const {
        // A set drops the order of the children and merges equal positions, so a size of 3 means
        // three different cells are covered.
        std::set<std::pair<float, float>> at;
        for (engine::Node* child : machine->getStickyLayer()->getChildren()) {
            EXPECT_NE(dynamic_cast<CustomSpAnim*>(child), nullptr) << "drawn with the sticky skeleton";
            at.insert({child->getPosition().x, child->getPosition().y});
        }
        return at;
    }
    int ribbons() const {
        int count = 0;
        for (int holder = 1; holder <= UISlotTarzan::kRibbonHolders; ++holder) {
            count += static_cast<int>(machine->getRibbonHolder(holder)->getChildrenCount());
        }
        return count;
    }
    static bool timelinePlays(const char* name) {
        engine::ui::ActionObject* timeline =
            engine::ui::ActionManagerEx::getInstance()->getActionByName(UISlotTarzan::kMainLayout, name);
        return timeline != nullptr && timeline->isPlaying();
    }
    // The cell's corner on the sticky layer: the reel's place plus its node's.
    Vec2 corner(int reel, int row) const {
        // Reels count from 1, hence the minus one; the row is turned into a place in symbolNodes
        // by the reel itself. corner(2, 1) gives (170, 360) and corner(4, 3) gives (510, 0): y
        // grows upwards, so row 1 is the top.
        const UIReel* column = machine->getReels()[static_cast<std::size_t>(reel - 1)];
        return column->getPosition() + column->symbolNodes[static_cast<std::size_t>(column->nodeIndexOfRow(row))]->getPosition();
    }
    bool enabled(const char* name) const { return widget(machine, name)->isEnabled(); }

    // Set by open() and null before it; the helpers above read it unchecked, so a test calls
    // open() first.
    UISlotTarzan* machine = nullptr;
};

TEST_F(TarzanMachine, SpinAndStopFollowTheirTableAndThePayTableButtonNever) {
    open();
    struct Case {
        int freeSpin, autoSpin, status;
        bool spinShown, spinEnabled, stopEnabled, othersEnabled;
    };
    const Case cases[] = {
        {FREESPIN_OFF, AUTOSPIN_OFF, SLOTBTN_IDLE, true, true, false, true},
        {FREESPIN_OFF, AUTOSPIN_OFF, SLOTBTN_SPINNING, false, false, true, false},
        {FREESPIN_OFF, AUTOSPIN_OFF, SLOTBTN_WAIT_REPLY, false, false, false, false},
        {FREESPIN_OFF, AUTOSPIN_OFF, SLOTBTN_STOPPING, false, false, false, false},
        {FREESPIN_OFF, AUTOSPIN_OFF, SLOTBTN_RESULT, false, false, false, false},
        // auto-spin: the stop ends it whatever the reels do
        {FREESPIN_OFF, AUTOSPIN_ON, SLOTBTN_WAIT_REPLY, false, false, true, false},
        {FREESPIN_OFF, AUTOSPIN_ON, SLOTBTN_IDLE, false, false, true, false},
        // free spins: only a spinning reel set can be stopped; the spin keeps its visibility
        {FREESPIN_ON, AUTOSPIN_ON, SLOTBTN_SPINNING, false, false, true, false},
        {FREESPIN_ON, AUTOSPIN_ON, SLOTBTN_IDLE, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freeSpin << c.autoSpin << c.status);
        // Both modes are switched off first, so nothing carries over from the case before. The
        // order matters because free spins keep the spin button's visibility as they find it: for
        // the last case, idle shows the button, auto-spin hides it, and free spins then leave it
        // hidden. The status is set again at the end, so that the buttons are judged with all
        // three values in place.
        machine->setFreeSpinStatus(FREESPIN_OFF);
        machine->setAutoSpinStatus(AUTOSPIN_OFF);
        machine->setSlotButtonStatus(c.status);
        machine->setAutoSpinStatus(c.autoSpin);
        machine->setFreeSpinStatus(c.freeSpin);
        machine->setSlotButtonStatus(c.status);
        EXPECT_EQ(shown(machine, "btn_spin"), c.spinShown);
        EXPECT_EQ(enabled("btn_spin"), c.spinEnabled);
        // The stop button stays visible in all nine cases and is switched by its enabled state; it
        // lies under the spin button, which has to disappear before a tap can reach it.
        EXPECT_TRUE(shown(machine, "btn_stop"));
        EXPECT_EQ(enabled("btn_stop"), c.stopEnabled);
        for (const char* other : {"btn_auto", "btn_maxbet", "btn_bet"}) {
            EXPECT_EQ(enabled(other), c.othersEnabled) << other;
        }
        EXPECT_TRUE(enabled("btn_paytable"));
    }
    // In free spins a spin that shows stays shown, inactive.
    machine->setFreeSpinStatus(FREESPIN_OFF);
    machine->setAutoSpinStatus(AUTOSPIN_OFF);
    machine->setSlotButtonStatus(SLOTBTN_IDLE);
    // The counterpart of the last case: with auto-spin off, the idle button is visible when free
    // spins begin, so it stays visible and merely loses its input.
    machine->setFreeSpinStatus(FREESPIN_ON);
    EXPECT_TRUE(shown(machine, "btn_spin"));
    EXPECT_FALSE(enabled("btn_spin"));
    // The pay table opens on Tarzan's own layout.
    tapNode(widget(machine, "btn_paytable"));
    UIBasicUnit* payTable = ui()->findUnit(EUITAG_TARZAN_PAYTABLE);
    ASSERT_NE(payTable, nullptr);
    EXPECT_TRUE(payTable->isOpen());
}

TEST_F(TarzanMachine, ACancelledTouchSpinsNothingAndTheStopStopsReelsThenTheResultShow) {
    open();
    const uint64_t coins = Player::getInstance()->getCoin();
    engine::ui::Widget* spin = widget(machine, "btn_spin");
    // Taken away, and released off the button: no bet either way.
    engine::testing::touchBegin(engine::testing::worldCenterOf(spin));
    engine::testing::touchCancel(engine::testing::worldCenterOf(spin));
    engine::testing::touchBegin(engine::testing::worldCenterOf(spin));
    engine::testing::touchEnd(Vec2(5, 740));
    stepFrames(2);
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_IDLE);
    EXPECT_EQ(Player::getInstance()->getCoin(), coins);
    EXPECT_FALSE(machine->isScrolling());

    // A real tap spins; the stop under the spin takes the next tap and stops every reel at once.
    tapNode(spin);
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_WAIT_REPLY);
    EXPECT_EQ(Player::getInstance()->getCoin(), coins - static_cast<uint64_t>(machine->getTotalBet()));
    advanceSeconds(0.3f);
    rapidjson::Document body = tarzanReply();
    // A paid line is needed here, because without a win there would be no result show for the stop
    // handler to take down.
    slottest::set(body, "/left_line", middleLine(1602, 3).c_str());
    slottest::set(body, "/win/win_coin", "300");
    reply(machine, body);
    ASSERT_EQ(machine->getSlotButtonStatus(), SLOTBTN_SPINNING);
    tapNode(widget(machine, "btn_stop"));
    EXPECT_EQ(machine->getSlotButtonStatus(), SLOTBTN_STOPPING);
    runToIdle(machine, 3.0f);
    ASSERT_FALSE(machine->isScrolling());
    stepFrames(2);

    // The stop's handler while the result shows takes it down and closes the lists (outside
    // auto-spin its button is off by then, so the handler is called as a touch would).
    ASSERT_TRUE(machine->isPerformSpinResult(UILineSlotMachine::PERFORM_ANY));
    EXPECT_FALSE(machine->getSymbolAnimLayer()->getChildren().empty());
    machine->onTouchStop();
    EXPECT_FALSE(machine->isPerformSpinResult(UILineSlotMachine::PERFORM_ANY));
    EXPECT_TRUE(machine->getSymbolAnimLayer()->getChildren().empty());
    advanceSeconds(0.3f);
    EXPECT_FALSE(shown(machine, "layout_dropdown_bet"));
    EXPECT_FALSE(shown(machine, "layout_closedropdown_listener"));
}

TEST_F(TarzanMachine, StickyWildsStayThroughFreeSpinsAndBecomeWildsWhenTheyEnd) {
    open();
    EXPECT_EQ(machine->getStickySpec().skeletonFile, "UISlot_DL_Machine0016_Tarzan/Spine/tarzan_sym_sp_wild_sticky");
    clearSounds();
    // The spin that starts free spins: two cells, at the top of reel 2 and the bottom of reel 4.
    spinTo(freeSpinReply(0, 10, {{2, 1}, {4, 3}}));
    const std::set<std::pair<float, float>> two = {{corner(2, 1).x, corner(2, 1).y}, {corner(4, 3).x, corner(4, 3).y}};
    EXPECT_EQ(overlays(), two);
    // The check before uses positions computed from the reels; these fixed numbers also catch a
    // shift that would move the reels and the overlays together.
    EXPECT_EQ(two, (std::set<std::pair<float, float>>{{170.0f, 360.0f}, {510.0f, 0.0f}}));
    EXPECT_EQ(effectPlays(kTarzanWildSound), 1);
    closeWhenOpen(EUITAG_TARZAN_FREE_SPIN_START, "layout_listener_closeui");

    // The next free spin runs under them; its reply redraws them with a cell more.
    for (int frame = 0; frame < 600 && machine->getSlotButtonStatus() != SLOTBTN_WAIT_REPLY; ++frame) {
        stepFrames(1);
    }
    ASSERT_TRUE(machine->isScrolling());
    EXPECT_EQ(overlays(), two);
    spinTo(freeSpinReply(1, 1, {{2, 1}, {4, 3}, {5, 2}}));
    EXPECT_EQ(overlays().size(), 3u);

    // The last one draws nothing new: its cells turn into wilds under the overlays, which go with
    // the result window.
    clearSounds();
    spinTo(freeSpinReply(2, 0, {{2, 1}, {4, 3}, {5, 2}, {1, 1}}));
    EXPECT_EQ(effectPlays(kTarzanWildSound), 0);
    // The reply names four cells but three overlays stay: cell (1, 1) is new in the last spin and
    // gets its wild on the reel alone.
    EXPECT_EQ(overlays().size(), 3u);
    for (const auto& [reel, row] : std::vector<std::pair<int, int>>{{2, 1}, {4, 3}, {5, 2}, {1, 1}}) {
        const UIReel* column = machine->getReels()[static_cast<std::size_t>(reel - 1)];
        const SymbolSpec& spec = column->symbolNodes[static_cast<std::size_t>(column->nodeIndexOfRow(row))]->currentSpec;
        EXPECT_EQ(spec.name, "Symbol16_11.png") << reel << "," << row;
        EXPECT_EQ(spec.skeletonFile, machine->getStickySpec().skeletonFile);
    }
    closeWhenOpen(EUITAG_TARZAN_FREE_SPIN_RESULT, "btn_closeui");
    EXPECT_TRUE(overlays().empty());
    EXPECT_EQ(ribbons(), 0);
    EXPECT_EQ(plays(), "idle");
}

TEST_F(TarzanMachine, FreeSpinsBringRibbonsAndTheLoopingWinWhichABaseWinOnlyPlaysOnce) {
    open();
    EXPECT_EQ(plays(), "idle");
    EXPECT_TRUE(machine->getBackground()->isPlayingAnimation("animation"));
    EXPECT_EQ(ribbons(), 0);

    // A base win: "win01" once with its effect, then "idle" again.
    clearSounds();
    rapidjson::Document win = tarzanReply();
    slottest::set(win, "/left_line", middleLine(1602, 3).c_str());
    slottest::set(win, "/win/win_coin", "300");
    spinTo(win);
    stepFrames(2);
    EXPECT_EQ(plays(), "win01");
    EXPECT_EQ(effectPlays(UISlotTarzan::kWinEffect), 1);
    advanceSeconds(2.0f);
    EXPECT_EQ(plays(), "idle");
    runToIdle(machine);

    // Free spins start: ribbons in all three holders and "scatter_in"; the start window's closing
    // loops "win02", which a free-spin win leaves alone.
    spinTo(freeSpinReply(0, 10, {}));
    EXPECT_EQ(ribbons(), 3);
    EXPECT_TRUE(timelinePlays("scatter_in"));
    closeWhenOpen(EUITAG_TARZAN_FREE_SPIN_START, "layout_listener_closeui");
    EXPECT_EQ(plays(), "win02");
    // The numbers follow from the start reply: of 10 spins one is used and 5 are added, 10 - 1 + 5
    // = 14. Action 3 thus arrives while ribbons already hang, and a second set would make the
    // count 6.
    rapidjson::Document freeWin = freeSpinReply(3, 14, {});
    slottest::set(freeWin, "/free_spin/add_count", "5");
    slottest::set(freeWin, "/left_line", middleLine(1602, 3).c_str());
    slottest::set(freeWin, "/win/win_coin", "300");
    spinTo(freeWin);
    stepFrames(2);
    EXPECT_EQ(plays(), "win02");
    EXPECT_EQ(ribbons(), 3) << "added spins keep the ribbons that run";

    // Leaving takes the ribbons down with "scatter_out".
    machine->closeUI();
    EXPECT_EQ(ribbons(), 0);
    EXPECT_TRUE(timelinePlays("scatter_out"));
    EXPECT_FALSE(timelinePlays("scatter_in"));
}

TEST_F(TarzanMachine, OpeningWithFreeSpinsOwedRedrawsTheStoredCellsWithRibbonsAndTheLoop) {
    // This is a copy with one field changed, which keeps the jackpot from SetUp(), and it has to
    // go back through the setter. Both it and the sticky cells must be stored before open(),
    // because opening is when the machine picks them up.
    SlotMachineInfo info = Player::getInstance()->getSlotMachineInfo(kTarzan);
    info.freeSpins = 3;
    Player::getInstance()->setSlotMachineInfo(kTarzan, info);
    SlotSelectData sticky;
    sticky.position = Vec2(3, 2);
    sticky.symbolID = kTarzanWild;
    Player::getInstance()->setSlotSelectData({sticky});
    open();
    EXPECT_EQ(machine->getFreeSpinStatus(), FREESPIN_ON);
    EXPECT_EQ(machine->getAutoCount(), 3);
    EXPECT_EQ(overlays(), (std::set<std::pair<float, float>>{{corner(3, 2).x, corner(3, 2).y}}));
    EXPECT_EQ(ribbons(), 3);
    // No start window was shown here, so the loop has to come from opening itself and not from the
    // window's closing as in a normal start.
    EXPECT_EQ(plays(), "win02");
}

TEST_F(TarzanMachine, AnticipationFramesTheReelOnceUntilItsLightsWereToldToStop) {
    open();
    clearSounds();
    machine->performExpectBG(2, EXPECT_SCATTER);
    engine::Node* holder = machine->getExpectHolder(2);
    ASSERT_NE(holder, nullptr);
    // Ten lights stand at four distinct places, so some share a place; that is why the number is
    // checked apart from the positions.
    EXPECT_EQ(holder->getChildrenCount(), 10u);
    EXPECT_TRUE(shown(machine, "img_expectbg_scatter_2"));
    std::set<std::pair<float, float>> at;
    for (engine::Node* child : holder->getChildren()) {
        at.insert({child->getPosition().x, child->getPosition().y});
    }
    // The four points are the middles of a frame's sides: x runs from 8 to 168 around 88, and y
    // from 0 to 548 around 274.
    EXPECT_EQ(at, (std::set<std::pair<float, float>>{{8, 274}, {168, 274}, {88, 0}, {88, 548}}));
    // The identity of the first light tells reuse from replacement, which the count of 10 cannot
    // do.
    engine::Node* first = holder->getChildren().front();
    machine->performExpectBG(2, EXPECT_HYBRID);
    EXPECT_FALSE(shown(machine, "img_expectbg_scatter_2"));
    EXPECT_EQ(holder->getChildren().front(), first) << "running lights are not doubled";
    EXPECT_EQ(holder->getChildrenCount(), 10u);
    EXPECT_EQ(effectPlays(UILineSlotMachine::kExpectBackgroundEffect), 1) << "once per reel and spin";

    machine->stopPerformExpectBG();
    for (engine::Node* child : holder->getChildren()) {
        // Stopped lights stay in the holder and are merely inactive. performExpectBG() therefore
        // cannot go by the holder being empty: it must tell running lights, which it keeps, from
        // stopped ones, which it replaces.
        EXPECT_FALSE(dynamic_cast<engine::ParticleSystem*>(child)->isActive());
    }
    machine->performExpectBG(2, EXPECT_SCATTER);
    EXPECT_NE(holder->getChildren().front(), first) << "replaced once told to stop";
    EXPECT_EQ(holder->getChildrenCount(), 10u);
}

TEST_F(TarzanMachine, SwitchingTheJackpotRedrawsTheIdleReels) {
    open();
    // A fixed seed makes the random symbols, and so the outcome of the 20 rounds, repeatable.
    engine::random::seed(11);
    auto jackpotsShown = [this] {
        int count = 0;
        for (const UIReel* reel : machine->getReels()) {
            for (const UISymbolBase* node : reel->symbolNodes) {
                count += node->currentSpec.name == "Symbol16_13.png" ? 1 : 0;
            }
        }
        return count;
    };
    int withJackpot = 0;
    // One redraw may draw no jackpot symbol by chance, so the return is judged over 20 rounds and
    // needs one hit, while the absence is checked in each round.
    for (int round = 0; round < 20; ++round) {
        machine->setJPEnable(false);
        ASSERT_EQ(jackpotsShown(), 0) << "it leaves the reels at once";
        machine->setJPEnable(true);
        withJackpot += jackpotsShown() > 0 ? 1 : 0;
    }
    EXPECT_GT(withJackpot, 0) << "and comes back with the jackpot";
}

TEST_F(TarzanMachine, EnterSpinLeaveCyclesKeepTheLiveObjectsFlat) {
    const auto [gained, spins] = enterSpinLeaveCycles(
        [this] {
            open();
            return machine;
        },
        "btn_spin", slottest::text(tarzanReply()), 300);
    // The last cycle has left the machine, so the fixture drops its pointer before anything can
    // use it.
    machine = nullptr;
    // The count proves that the cycles really spun; without it a run in which nothing happened
    // would also gain 0 objects. It is one more than the 300 passed in.
    EXPECT_EQ(spins, 301);
    EXPECT_EQ(gained, 0);
}

}  // namespace
