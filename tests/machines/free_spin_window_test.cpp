/*
 * Runs the start and result windows of four machines through one table of expectations, so a
 * single test body covers all eight. Each test fetches a window by its tag, fills it through the
 * fixture or by hand, opens it, lets time pass, and closes it by delay or by a tap. The same
 * window object is opened several times within a test, so settings left over from an earlier
 * opening would show up in the next one. Audio and game state live in singletons, which is why
 * music is set explicitly before some closes. The last test covers the particles of the
 * SuperClassic start window alone.
 */
#include "machines/frames/free_spin_window.h"

#include <gtest/gtest.h>

#include "engine/particles/particle_system.h"
#include "engine/testing/engine_test.h"
#include "machines/superclassic/superclassic_free_spins.h"
#include "slot/win_show.h"
#include "tests/machines/machine_test_support.h"
#include "ui/game/game_logic.h"

using namespace engine::testing;

namespace {

struct WindowCase {
    EUITAG tag;
    bool start;
    // Music ids derive from this: row * 1000 + 1 is the machine's own music and row * 1000 + 2 its
    // free-spin music, so row 5 gives 5001 and 5002.
    int row;
    // Compared only with 5105; a row holding 0 expects that effect not to play on opening.
    int openEffect;
    const char* textParent;  // the node that holds the texts
    bool touchableRoot;
    // Whether closing the result switches back to the machine music even in GAME_STATE_BONUS_GAME.
    bool musicInBonusState;
};

const WindowCase kWindows[] = {
    {EUITAG_CHILI_FREE_SPIN_START, true, 5, 5105, nullptr, false, false},
    {EUITAG_CHILI_FREE_SPIN_RESULT, false, 5, 0, "text", true, false},
    {EUITAG_PIRATE_FREE_SPIN_START, true, 1, 0, nullptr, false, false},
    {EUITAG_PIRATE_FREE_SPIN_RESULT, false, 1, 0, "", true, false},
    {EUITAG_SUPERCLASSIC_FREE_SPIN_START, true, 4, 0, nullptr, false, false},
    {EUITAG_SUPERCLASSIC_FREE_SPIN_RESULT, false, 4, 0, "", false, true},
    {EUITAG_TARZAN_FREE_SPIN_START, true, 16, 0, nullptr, false, false},
    {EUITAG_TARZAN_FREE_SPIN_RESULT, false, 16, 0, "text", true, false},
};

class FreeSpinWindows : public machinetest::MachineTest {
protected:
    void TearDown() override {
        // The game state is held by a singleton, so a test that stops early in the bonus state
        // would otherwise pass it on to the next one.
        GameLogic::getInstance()->SetGameState(GAME_STATE_NONE);
        MachineTest::TearDown();
    }

    UIFreeSpinWindow* window(EUITAG tag) {
        auto* found = dynamic_cast<UIFreeSpinWindow*>(ui()->getController(tag));
        EXPECT_NE(found, nullptr) << tag;
        return found;
    }
    // Fills the window as the machine does and opens it; `closes` counts the callback's runs.
    void open(UIFreeSpinWindow* w, const WindowCase& c, float delay, int* closes) {
        if (c.start) {
            w->setFreeSpinCount(10);
        } else {
            w->setFreeSpinResult(12345, 10);
        }
        w->setAutoCloseDelay(delay);
        w->setCloseCallback([closes] { ++*closes; });
        ASSERT_TRUE(w->openUI());
        stepFrames(1);
    }
    // Start windows close through a listener layout, result windows through a button, so the node
    // to tap depends on the case.
    static engine::ui::Widget* closer(UIFreeSpinWindow* w, const WindowCase& c) {
        return winshow::seek(w->getRoot(), c.start ? "layout_listener_closeui" : "btn_closeui");
    }
    static int music() { return AudioManager::getInstance()->getCurrentMusicID(); }
    static int musicOf(int id) { return id; }
};

TEST_F(FreeSpinWindows, EachClosesByDelayOrTouchAndRunsItsCallbackOnce) {
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(testing::Message() << "tag " << c.tag);
        UIFreeSpinWindow* w = window(c.tag);
        ASSERT_NE(w, nullptr);
        clearSounds();
        int closes = 0;
        open(w, c, 5.0f, &closes);
        EXPECT_EQ(machinetest::textOf(winshow::seek(w->getRoot(), "bmf_freespin_counter")), "10");
        EXPECT_EQ(effectPlays(5105), c.openEffect == 5105 ? 1 : 0);
        if (c.start) {
            EXPECT_EQ(music(), musicOf(c.row * 1000 + 2)) << "the free-spin music of its row";
        } else {
            engine::Node* money = winshow::seek(w->getRoot(), "bmf_winmoney");
            ASSERT_NE(money, nullptr);
            const std::string parent = money->getParent()->getName();
            EXPECT_EQ(parent, *c.textParent ? c.textParent : w->getRoot()->getName());
            EXPECT_EQ(w->getRoot()->isTouchEnabled(), c.touchableRoot);
        }

        // The delay is 5 s: at 4.8 s the window must still be open, and by 5.2 s it must have
        // closed.
        advanceSeconds(4.8f);
        EXPECT_TRUE(w->isOpen());
        EXPECT_EQ(closes, 0);
        advanceSeconds(0.4f);
        EXPECT_FALSE(w->isOpen()) << "closed by its delay";
        EXPECT_EQ(closes, 1);

        // A touch closes it and cancels the pending close, which must not reach the next opening.
        advanceSeconds(1.5f);
        open(w, c, 5.0f, &closes);
        advanceSeconds(1.0f);
        tapNode(closer(w, c));
        EXPECT_FALSE(w->isOpen());
        EXPECT_EQ(closes, 2);
        advanceSeconds(1.5f);
        int later = 0;
        open(w, c, 5.0f, &later);
        // The second opening's 5 s close would fall due about 2.5 s into this one (1.0 s before
        // the tap, 1.5 s after it). Waiting 4.0 s passes that moment but stays short of this
        // opening's own 5 s.
        advanceSeconds(4.0f);
        EXPECT_TRUE(w->isOpen()) << "the first opening's close was cancelled";
        tapNode(closer(w, c));
        EXPECT_EQ(later, 1);
        advanceSeconds(1.5f);

        // The callback was cleared: an opening without one runs none.
        w->openUI();
        stepFrames(1);
        tapNode(closer(w, c));
        EXPECT_EQ(closes, 2);
        EXPECT_EQ(later, 1);
        advanceSeconds(1.5f);
    }
}

TEST_F(FreeSpinWindows, WithoutDelayOrCountTheyWaitForThePlayer) {
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(testing::Message() << "tag " << c.tag);
        UIFreeSpinWindow* w = window(c.tag);
        ASSERT_NE(w, nullptr);
        int closes = 0;
        if (c.start) {
            // A count of 0 shows nothing and never closes by itself, whatever the delay.
            w->setFreeSpinCount(0);
            w->setAutoCloseDelay(5.0f);
            w->setCloseCallback([&closes] { ++closes; });
            ASSERT_TRUE(w->openUI());
        } else {
            // Auto-spin with StopWinBonusGame on: the machine gives no delay.
            open(w, c, 0.0f, &closes);
        }
        advanceSeconds(20.0f);
        EXPECT_TRUE(w->isOpen());
        tapNode(closer(w, c));
        EXPECT_EQ(closes, 1);
        advanceSeconds(1.5f);
    }
}

TEST_F(FreeSpinWindows, TheResultCountsOnAfterAnEarlyCloseAndBringsBackTheMachineMusic) {
    for (const WindowCase& c : kWindows) {
        if (c.start) {
            continue;
        }
        SCOPED_TRACE(testing::Message() << "tag " << c.tag);
        UIFreeSpinWindow* w = window(c.tag);
        ASSERT_NE(w, nullptr);
        int closes = 0;
        open(w, c, 0.0f, &closes);
        engine::Node* money = winshow::seek(w->getRoot(), "bmf_winmoney");
        // One second into the count-up the text must lie strictly between the start and the final
        // 12345, which shows that the tap below interrupts a running count.
        advanceSeconds(1.0f);
        const std::string halfway = machinetest::textOf(money);
        EXPECT_NE(halfway, "0");
        EXPECT_NE(halfway, "12345");
        // Puts the free-spin music on by hand, so that the id ending in 1 seen after the tap can
        // only come from closing the window.
        AudioManager::getInstance()->playBGMusic(c.row * 1000 + 2, true);
        tapNode(closer(w, c));
        EXPECT_EQ(music(), musicOf(c.row * 1000 + 1));
        advanceSeconds(1.5f);
        EXPECT_EQ(machinetest::textOf(money), "12345") << "the count-up ends while the window fades";

        // In the bonus-game state only SuperClassic's result restores the machine music.
        GameLogic::getInstance()->SetGameState(GAME_STATE_BONUS_GAME);
        AudioManager::getInstance()->playBGMusic(c.row * 1000 + 2, true);
        open(w, c, 0.0f, &closes);
        tapNode(closer(w, c));
        // For row 4 the close gives 4001; for row 5 the music stays at 5002.
        EXPECT_EQ(music(), musicOf(c.row * 1000 + (c.musicInBonusState ? 1 : 2)));
        GameLogic::getInstance()->SetGameState(GAME_STATE_NONE);
        advanceSeconds(1.5f);
    }
}

TEST_F(FreeSpinWindows, SuperClassicStartRunsItsParticlesOnlyWhileItShowsACount) {
    auto* w = dynamic_cast<UISlotSuperClassicFreeSpinStart*>(window(EUITAG_SUPERCLASSIC_FREE_SPIN_START));
    ASSERT_NE(w, nullptr);
    auto active = [w] {
        int n = 0;
        // A missing particle counts as inactive, so a total of 4 needs four that exist and run.
        for (int k = 0; k < UISlotSuperClassicFreeSpinStart::kParticles; ++k) {
            n += w->particle(k) != nullptr && w->particle(k)->isActive() ? 1 : 0;
        }
        return n;
    };
    w->setFreeSpinCount(0);
    ASSERT_TRUE(w->openUI());
    stepFrames(1);
    EXPECT_EQ(active(), 0);
    w->closeUI();
    advanceSeconds(1.5f);

    bool ranWhileActive = false;
    w->setFreeSpinCount(3);
    w->setAutoCloseDelay(5.0f);
    // Samples the particles from inside the close callback: 4 here and 0 afterwards fixes the
    // order, callback first and particle stop second.
    w->setCloseCallback([&] { ranWhileActive = active() == 4; });
    ASSERT_TRUE(w->openUI());
    stepFrames(1);
    EXPECT_EQ(active(), 4);
    EXPECT_EQ(w->particle(0)->getDuration(), engine::ParticleSystem::DURATION_INFINITY);
    advanceSeconds(10.0f);
    EXPECT_EQ(active(), 0);
    EXPECT_TRUE(ranWhileActive) << "stopped after the callback";
}

}  // namespace
