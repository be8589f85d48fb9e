// A build without the developer tools: the game library must carry nothing of the two panels or of
// the reel-assignment call, and the request queue must know no call 20.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/net/message_center.h"

namespace {

std::string libraryBytes() {
    std::ifstream in(CASINO_GAME_LIBRARY, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ReleaseBuild, GameLibraryCarriesNoDeveloperTool) {
    const std::string bytes = libraryBytes();
    ASSERT_GT(bytes.size(), 100000u) << "read " << CASINO_GAME_LIBRARY;
    // Class names reach the library through symbols and type names, the call through its path;
    // the layout folders would only be named by the panels' code.
    for (const char* name : {"UIDashBoard", "UISlotDebugger", "RequestCheatCodes", "ResponseCheatCodes",
                             "slot/assign", "UIDashboard/", "UISlot_Debugger"}) {
        EXPECT_EQ(bytes.find(name), std::string::npos) << name;
    }
    // The scan does see what is there.
    EXPECT_NE(bytes.find("RequestSlotSpin"), std::string::npos);
    EXPECT_NE(bytes.find("slot/spin"), std::string::npos);
}

TEST(ReleaseBuild, MessageTableHasNoReelAssignment) {
    for (const MessageHandler* entry = messageTable(); entry->handler != nullptr; ++entry) {
        EXPECT_NE(entry->tag, EMSGTAG_CHEAT_CODES);
        EXPECT_NE(std::string(entry->path), "slot/assign");
    }
}

}  // namespace
