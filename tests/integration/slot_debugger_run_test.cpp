// The slot debugger end to end: its grid goes to the local game server, whose reply reaches the
// open machine and parses into exactly that grid.
#ifdef CASINO_DEVELOPER_TOOLS
#include <string>
#include <vector>

#include "core/net/request_builders.h"
#include "engine/ui/ui_helper.h"
#include "slot/dev/ui_slot_debugger.h"
#include "slot/ui_slot_utils.h"
#include "tests/integration/game_run.h"

using namespace gamerun;

namespace {

constexpr int kPirate = 1;

// A machine of the tests under the Pirate's tag: it keeps the replies it is handed, by tag.
class ReplyMachine : public LobbyPart {
public:
    ReplyMachine() : LobbyPart(0) {
        _layerKind = UILAYER_SLOT_MACHINE;
        _keepCached = false;
    }
    static ReplyMachine* make() {
        auto* machine = new ReplyMachine();
        machine->autorelease();
        return machine;
    }
    void onDispatchResponse(const std::string& command, const std::string& body) override {
        replies.emplace_back(command, body);
    }
    std::vector<std::pair<std::string, std::string>> replies;
};

class SlotDebuggerRunTest : public GameRunTest {};

TEST_F(SlotDebuggerRunTest, SpinGetsAReplyOfTheGrid) {
    overrideUnitMaker(EUITAG_SLOT_PIRATE, [](EUITAG) { return ReplyMachine::make(); });
    server->setDeveloperTools(true);
    launch();
    ASSERT_TRUE(runUntil(inLobby)) << "stuck in state " << state();
    RequestSlotSelect(server->accounts().front().guestAuth, kPirate);
    ReplyMachine* machine = nullptr;
    ASSERT_TRUE(runUntil([&machine] {
        machine = dynamic_cast<ReplyMachine*>(UIController::getInstance()->getCurrentSlotMachine());
        return machine != nullptr;
    }));
    // The way in has ended: no transition or waiting overlay over the panel.
    ASSERT_TRUE(runUntil([] { return !isOpen(EUITAG_TRANSITION) && !isOpen(EUITAG_LOADING_REQUEST); }));

    auto* debugger = dynamic_cast<UISlotDebugger*>(UIController::getInstance()->getController(EUITAG_DEV_SLOT_DEBUGGER));
    ASSERT_NE(debugger, nullptr);
    ASSERT_TRUE(debugger->openUI());
    ASSERT_EQ(debugger->getCellWidgets().size(), 5u);
    const auto tap = [debugger](const char* name) {
        engine::testing::tapNode(engine::ui::Helper::seekWidgetByName(debugger->getRootLayout(), name));
    };
    tap("PEN");  // step mode: each touch moves a cell to the next symbol
    for (int reel = 0; reel < 5; ++reel) {
        for (int steps = 0; steps <= reel; ++steps) {
            engine::testing::tapNode(debugger->getCellWidgets()[reel][1]);
        }
    }
    const std::vector<std::vector<int>> grid = debugger->getCellSymbols();
    EXPECT_EQ(grid[4], (std::vector<int>{1, 6, 1}));
    tap("SPIN");
    ASSERT_TRUE(runUntil([machine] { return !machine->replies.empty(); }));
    EXPECT_TRUE(debugger->isOpen());

    ASSERT_EQ(machine->replies.size(), 1u);
    EXPECT_EQ(machine->replies[0].first, "20");
    SpinResult result;
    ASSERT_TRUE(UISlotUtils::parseResponse(kPirate, machine->replies[0].second, result));
    ASSERT_EQ(result.columns.size(), 5u);
    for (std::size_t reel = 0; reel < 5; ++reel) {
        std::vector<int> indexes;
        for (int symbol : grid[reel]) {
            indexes.push_back(symbol - 1);
        }
        EXPECT_EQ(result.columns[reel], indexes) << "reel " << reel + 1;
    }
    EXPECT_EQ(calls("slot/assign"), 1u);
    EXPECT_EQ(calls("error/report"), 0u);
}

}  // namespace
#endif
