/*
 * Drives the tutorial controller through its steps and checks the overlays, the player flag, the
 * server call and the back key. A step is opened with openTutorial and finished with
 * closeTutorial, which moves on to the next one; closing the last sets the flag and sends the
 * call. Tests that need a running step set it after entering the lobby, because entering the main
 * scene ends the tutorial. Those that load real layouts are built only when a resource root is
 * defined.
 */
#include <memory>
#include <string>

#include "core/tables/string_table.h"
#include "engine/ui/text.h"
#include "engine/ui/timeline.h"
#include "engine/ui/ui_helper.h"
#include "tests/ui/framework/ui_test_support.h"
#include "ui/tutorial/ui_tutorial_controller.h"
#include "ui/tutorial/ui_tutorial_units.h"

using namespace uitest;
using engine::network::ScriptedReply;
using engine::network::ScriptedTransport;

namespace {

class TutorialTest : public UITest {
protected:
    // The transport never answers, so requests stay where sentTutorialDone can find them. The two
    // string rows hold the texts that the overlay test later expects in the hints.
    void SetUp() override {
        UITest::SetUp();
        script->setDefaultReply(ScriptedReply::silence());
        engine::network::HttpClient::getInstance()->setTransport(script);
        ExternalTable<StringData>::getInstance()->_records[1151] = StringData{1151, "Tap a machine"};
        ExternalTable<StringData>::getInstance()->_records[1152] = StringData{1152, "Tap the wheel"};
    }
    static UITutorialController* tutorial() { return UITutorialController::getInstance(); }
    // Queued behind the calls of the main scene, or already on the wire.
    bool sentTutorialDone() const {
        // Matching on part of the URL keeps the check independent of the host and of whatever
        // follows the path.
        for (const auto* request : MessageCenter::getInstance()->getRequests()) {
            if (std::string(request->getUrl()).find("login/tutorial") != std::string::npos) {
                return true;
            }
        }
        for (const auto& record : script->requests()) {
            if (record.url.find("login/tutorial") != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Shared with the HTTP client, so the fixture can still read the recorded requests after
    // handing the transport over.
    std::shared_ptr<ScriptedTransport> script = std::make_shared<ScriptedTransport>();
};

#ifdef CASINO_RESOURCE_ROOT
TEST_F(TutorialTest, TheTwoStepsOpenTheirOverlaysAndTheLastTellsTheServer) {
    setResourceRoot(CASINO_RESOURCE_ROOT);
    enterLobby();
    tutorial()->setStepForTesting(UITutorialController::STEP_LOBBY);
    ASSERT_TRUE(tutorial()->isTutorialing());

    tutorial()->openTutorial();
    UIBasicUnit* lobbyHint = ui()->getController(EUITAG_TUTORIAL_LOBBY);
    ASSERT_NE(dynamic_cast<UITutorial_01_Lobby*>(lobbyHint), nullptr);
    EXPECT_EQ(tutorial()->getOpenTutorial(), lobbyHint);
    // Queued with the pop-ups that open one after another; a second open changes nothing.
    tutorial()->openTutorial();
    ui()->openStoredUI();
    EXPECT_TRUE(lobbyHint->isOpen());
    // An empty queue after one opening shows that the second openTutorial did not store the hint
    // twice.
    EXPECT_TRUE(ui()->getStoredQueue().empty());

    // Closing does two things: it shuts the open overlay and advances the step. No overlay counts
    // as open until openTutorial is called again.
    tutorial()->closeTutorial();
    EXPECT_FALSE(lobbyHint->isOpen());
    EXPECT_EQ(tutorial()->getStep(), UITutorialController::STEP_SLOT_PIRATE);
    EXPECT_EQ(tutorial()->getOpenTutorial(), nullptr);

    tutorial()->openTutorial();
    UIBasicUnit* pirateHint = ui()->getController(EUITAG_TUTORIAL_SLOT_PIRATE);
    ASSERT_NE(dynamic_cast<UITutorial_02_SlotPirate*>(pirateHint), nullptr);
    EXPECT_TRUE(pirateHint->isOpen()) << "the machine's hint opens at once";
    // Showing the last hint is not enough; the flag is set only when that hint is closed.
    EXPECT_FALSE(Player::getInstance()->getGameFlag(400));

    tutorial()->closeTutorial();
    EXPECT_FALSE(pirateHint->isOpen());
    EXPECT_FALSE(tutorial()->isTutorialing());
    EXPECT_TRUE(Player::getInstance()->getGameFlag(400));
    EXPECT_TRUE(sentTutorialDone());
}
#endif

TEST_F(TutorialTest, DoneItOpensAndClosesNothingAndEnteringTheMainSceneEndsIt) {
    // An unrelated open window shows that closeTutorial leaves other units alone when no step is
    // running.
    TestUnit* window = defineAndGet(EUITAG_MESSAGE_WINDOW, popup());
    ASSERT_TRUE(window->openUI());
    tutorial()->openTutorial();
    tutorial()->closeTutorial();
    EXPECT_TRUE(window->isOpen());
    EXPECT_EQ(tutorial()->getStep(), UITutorialController::STEP_DONE);
    // Being done from the start differs from finishing the last step: neither the flag nor the
    // server call may follow.
    EXPECT_FALSE(Player::getInstance()->getGameFlag(400));
    EXPECT_TRUE(ui()->getStoredQueue().empty());

    // Here the step is set before the lobby is entered, the reverse of the other tests, so that
    // entering has something to end.
    tutorial()->setStepForTesting(UITutorialController::STEP_LOBBY);
    enterLobby();
    EXPECT_FALSE(tutorial()->isTutorialing());
    EXPECT_FALSE(sentTutorialDone());
}

TEST_F(TutorialTest, TheBackKeyDoesNothingWhileATutorialRuns) {
    enterLobby();
    // The lobby's exit dialog is asked for before the tutorial check.
    tutorial()->setStepForTesting(UITutorialController::STEP_LOBBY);
    engine::testing::pressBackKey();
    EXPECT_EQ(platform.exitDialogs, 1);

    TestUnit* window = defineAndGet(EUITAG_MESSAGE_WINDOW, popup());
    ASSERT_TRUE(window->openUI());
    // With a window open and a step running, the key press is swallowed and the window stays.
    tutorial()->setStepForTesting(UITutorialController::STEP_SLOT_PIRATE);
    engine::testing::pressBackKey();
    EXPECT_TRUE(window->isOpen());

    // The same press closes the window after initTutorial, which shows that the running step was
    // what blocked it.
    tutorial()->initTutorial();
    engine::testing::pressBackKey();
    EXPECT_FALSE(window->isOpen());
}

#ifdef CASINO_RESOURCE_ROOT
TEST_F(TutorialTest, TheOverlaysShowTheOutlinedHintAndThePlayingArrow) {
    setResourceRoot(CASINO_RESOURCE_ROOT);
    enterLobby();
    // The layout path serves twice: it names the case in failure output and is the key under which
    // the action manager finds the arrow's animation.
    struct Case {
        EUITAG tag;
        const char* layout;
        const char* hint;
    };
    const Case cases[] = {
        {EUITAG_TUTORIAL_LOBBY, "GUI/UITutorial/Tutorial01_Lobby.ExportJson", "Tap a machine"},
        {EUITAG_TUTORIAL_SLOT_PIRATE, "GUI/UITutorial/Tutorial02_UISlot_Pirate.ExportJson", "Tap the wheel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        // Both overlays are opened directly, without a tutorial step, so only their own setup is
        // under test.
        auto* overlay = dynamic_cast<UITutorialBase*>(ui()->getController(c.tag));
        ASSERT_NE(overlay, nullptr);
        ASSERT_TRUE(overlay->openUI());
        ASSERT_NE(overlay->getLayout(), nullptr);
        EXPECT_FALSE(overlay->getLayout()->isTouchEnabled());
        auto* hint = dynamic_cast<engine::ui::Text*>(engine::ui::Helper::seekWidgetByName(overlay->getLayout(), "txt_hint"));
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->getString(), c.hint);
        EXPECT_EQ(hint->getOutlineSize(), 3.0f);
        EXPECT_EQ(hint->getOutlineColor(), engine::Color4B(0, 0, 0, 255));
        engine::ui::ActionObject* arrow =
            engine::ui::ActionManagerEx::getInstance()->getActionByName(c.layout, "animation_arrow");
        ASSERT_NE(arrow, nullptr);
        // A few frames later the arrow must still be playing, not merely have been started.
        engine::testing::stepFrames(3);
        EXPECT_TRUE(arrow->isPlaying());
    }
    UIBasicUnit* pirate = ui()->getController(EUITAG_TUTORIAL_SLOT_PIRATE);
    EXPECT_EQ(pirate->getMainNode()->getLocalZOrder(), 50);
    // Against the bottom of the 1334 x 750 band of the 1334 x 1000 design area.
    auto* pirateOverlay = dynamic_cast<UITutorialBase*>(pirate);
    // The band is centred in the design area, so its bottom edge lies at (1000 - 750) / 2 = 125.
    EXPECT_FLOAT_EQ(pirateOverlay->getLayout()->getPosition().y, 125.0f);
    // The lobby hint is a pop-up: it lives on the window stack.
    ASSERT_FALSE(ui()->getUIStack().empty());
    // The machine's hint was opened last, yet the lobby hint is on top of the stack, so the
    // machine's hint was not pushed above it.
    EXPECT_EQ(ui()->getUIStack().back(), ui()->getController(EUITAG_TUTORIAL_LOBBY));
}
#endif

}  // namespace
