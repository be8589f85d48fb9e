// Invite codes between two accounts on one phone over real HTTP: B enters A's code in the
// invite-code window, and A's window then counts one player against its last milestone.
#include <cstdio>
#include <string>

#include "core/player/secure_storage.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helper.h"
#include "social/ui_invite_code.h"
#include "tests/integration/game_run.h"

using namespace gamerun;

namespace {

// One test plays two accounts on one phone by swapping the stored guest file between three
// launches. The first launch makes A and notes its code, putAside() moves A's file away so that
// the second makes B, and restore() puts it back for the third. Each swap follows quit(), and the
// next launch() picks up whichever file is then in place.
class InviteCodeRunTest : public GameRunTest {
protected:
    bool idle() { return runUntil([] { return MessageCenter::getInstance()->getRequests().empty(); }); }
    // Returns null only when the controller is not a UIInviteCode. If openUI() returns false the
    // window still comes back, without the waits for its requests and for half a second of
    // running.
    UIInviteCode* openWindow() {
        auto* window = dynamic_cast<UIInviteCode*>(UIController::getInstance()->getController(EUITAG_INVITE_CODE));
        if (window != nullptr && window->openUI()) {
            idle();
            runFor(0.5f);
        }
        return window;
    }
    // The next launch finds no stored guest and makes a new one; the file kept aside comes back.
    static void putAside(const std::string& keep) {
        SecureStorage::destroyInstance();
        std::rename(FileSecureStorage::path().c_str(), keep.c_str());
    }
    static void restore(const std::string& kept) {
        SecureStorage::destroyInstance();
        // B's file has to go first, because std::rename onto an existing file is
        // implementation-defined. B's guest is not kept.
        std::remove(FileSecureStorage::path().c_str());
        std::rename(kept.c_str(), FileSecureStorage::path().c_str());
    }
};

TEST_F(InviteCodeRunTest, AFriendsCodeCountsForItsOwner) {
    launch();
    ASSERT_TRUE(runUntil(inLobby)) << "stuck in state " << state();
    const std::string codeOfA = Player::getInstance()->getInviteCode();
    ASSERT_FALSE(codeOfA.empty());
    quit();
    const std::string keptA = FileSecureStorage::path() + ".a";
    putAside(keptA);

    launch();
    ASSERT_TRUE(runUntil(inLobby)) << "stuck in state " << state();
    ASSERT_NE(Player::getInstance()->getInviteCode(), codeOfA) << "a second account";
    UIInviteCode* window = openWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isInputEnabled());
    window->getEditBox()->setText(codeOfA);
    window->touchOKBtn();
    ASSERT_TRUE(idle());
    // Entering a code closes the input for B alone; A, who only gave one, still has it open at the
    // end.
    EXPECT_FALSE(window->isInputEnabled());
    quit();
    restore(keptA);

    launch();
    ASSERT_TRUE(runUntil(inLobby)) << "stuck in state " << state();
    EXPECT_EQ(Player::getInstance()->getInviteCode(), codeOfA);
    window = openWindow();
    ASSERT_NE(window, nullptr);
    auto* count = dynamic_cast<engine::ui::Text*>(
        engine::ui::Helper::seekWidgetByName(window->getRoot(), "text_invite_count"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), "1/20");
    auto* bar = dynamic_cast<engine::ui::LoadingBar*>(engine::ui::Helper::seekWidgetByName(window->getRoot(), "ProgressBar"));
    ASSERT_NE(bar, nullptr);
    // One of 20 would be 5 percent, so the bar does not follow the ratio in the label.
    EXPECT_FLOAT_EQ(bar->getPercent(), 20.0f);
    EXPECT_TRUE(window->isInputEnabled()) << "A entered no code";
}

}  // namespace
