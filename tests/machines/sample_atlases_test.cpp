// The sample resources against their own tables: every picture a machine's symbol rows name is a
// frame of the atlases that machine registers, so the reels never draw a frame that is not there.
#include <cstdio>
#include <string>

#include "core/tables/external_table.h"
#include "core/tables/other_records.h"
#include "core/tables/slot_records.h"
#include "slot/symbol_description.h"
#include "engine/platform/file_utils.h"
#include "engine/renderer/sprite_frame_cache.h"
#include "tests/slot/spin_test_support.h"
#include "ui/framework/texture_manager.h"

namespace {

using SampleAtlasTest = slottest::SlotTest;

TEST_F(SampleAtlasTest, EverySymbolFrameAMachineNamesIsInTheAtlasesItRegisters) {
    const auto& machines = ExternalTable<SlotMachineData>::getInstance()->_records;
    ASSERT_FALSE(machines.empty());
    for (const auto& [id, machine] : machines) {
        SCOPED_TRACE("machine " + std::to_string(id));
        // Variants (4000 + a base id and so on) use the base machine's package.
        const int base = id % 1000;
        char package[16];
        std::snprintf(package, sizeof(package), "Machines/%04d", base);
        engine::FileUtils::getInstance()->setSearchPaths({package, "i18n/en_us", "Table", ""});
        engine::SpriteFrameCache::destroyInstance();
        TextureManager::initDictionaryByPath();
        TextureManager::initDownloadSlotDicitionaryByID(base);
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        int rows = 0;
        for (int symbol = machine.SymbolIDStart; symbol <= machine.SymbolIDEnd; ++symbol) {
            const SymbolInfoData* row = ExternalTable<SymbolInfoData>::getRecordByID(symbol);
            if (row == nullptr) {
                continue;
            }
            ++rows;
            EXPECT_TRUE(frames->hasSpriteFrame(row->Image + ".png")) << "symbol " << symbol << " " << row->Image;
            if (row->BlurType == Blur_Image) {
                EXPECT_TRUE(frames->hasSpriteFrame(row->Image + "_blur.png")) << "symbol " << symbol << " blurred";
            }
        }
        EXPECT_GT(rows, 0) << "no symbol rows";
    }
}

// Every poster row of the lobby shows its picture before its machine is downloaded.
TEST_F(SampleAtlasTest, EveryLobbyPosterFrameIsInTheLobbyAtlas) {
    engine::FileUtils::getInstance()->setSearchPaths({"GUI", "i18n/en_us", "Table", ""});
    engine::SpriteFrameCache::destroyInstance();
    TextureManager::initDictionaryByPath();
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    const auto& rows = ExternalTable<LobbyConfigData>::getInstance()->_records;
    ASSERT_FALSE(rows.empty());
    for (const auto& [id, row] : rows) {
        char frame[40];
        std::snprintf(frame, sizeof(frame), "SlotEntryButton%.4d.png", row.PosterNumber);
        EXPECT_TRUE(frames->hasSpriteFrame(frame)) << "row " << id << " " << frame;
    }
}

}  // namespace
