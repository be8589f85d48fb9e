/*
 * Checks which sprite atlases TextureManager registers when it walks numbered file names, using a
 * small resource tree made for the purpose. The files present there, the player's language and the
 * lobby table decide the outcome, and the tests read it back from SpriteFrameCache. Registrations
 * pile up in that cache, so it is destroyed before a new set of calls is judged.
 */
#include "ui/framework/texture_manager.h"

#include <gtest/gtest.h>

#include "core/download/download_manager.h"
#include "core/platform/platform_proxy.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "engine/renderer/sprite_frame_cache.h"
#include "engine/testing/engine_test.h"

namespace {

class TextureManagerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        setResourceRoot(engine::testing::fixturesDir() + "AtlasWalk/");
    }
    // These singletons outlive a test, so a language, a table row or a registration would
    // otherwise reach the next one.
    void TearDown() override {
        DownloadManager::destoryInstance();
        ExternalTable<Initialize>::onDestroy();
        Player::destroyInstance();
        PlatformProxy::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        EngineTest::TearDown();
    }
    static bool registered(const std::string& atlas) {
        return engine::SpriteFrameCache::getInstance()->isLazyAtlasRegistered(atlas);
    }
    // Empties the cache before changing the setting, so atlases of the previous language cannot
    // satisfy a check. The field is written directly, which lets values outside the valid range
    // through.
    static void language(int value) {
        engine::SpriteFrameCache::destroyInstance();
        Player::getInstance()->_language = value;
    }
};

TEST_F(TextureManagerTest, WalkStopsAtTheFirstMissingNumber) {
    // Numbering starts at 0, so a result of 2 means that files 0 and 1 were found and the walk
    // ended at 2. Number 3 is not reached.
    EXPECT_EQ(TextureManager::registerNumberedAtlases("GUI/ExportTexture/UIMainMenu/UIMainMenu%d.plist"), 2);
    EXPECT_TRUE(registered("GUI/ExportTexture/UIMainMenu/UIMainMenu1.plist"));
    EXPECT_FALSE(registered("GUI/ExportTexture/UIMainMenu/UIMainMenu3.plist"));
    // An empty pattern registers nothing and returns zero.
    EXPECT_EQ(TextureManager::registerNumberedAtlases(""), 0);

    // Forgets the atlases of the direct call, so the checks below depend on the two dictionary
    // calls alone.
    engine::SpriteFrameCache::destroyInstance();
    TextureManager::initDictionaryByPath();
    TextureManager::initDLTDictionaryByPath();
    for (const char* atlas :
         {"GUI/ExportTexture/UIMainMenu/UIMainMenu0.plist", "GUI/ExportTexture/UIMainMenu/UIMainMenu1.plist",
          "GUI/ExportTexture/UIlobby/UIlobby0.plist", "GUI/ExportTexture/5OfAKind/5OfAKind0.plist",
          "GUI/DownloadTexture/UIBag/UIBag0.plist"}) {
        EXPECT_TRUE(registered(atlas)) << atlas;
    }
    EXPECT_FALSE(registered("GUI/ExportTexture/UIMainMenu/UIMainMenu3.plist"));
}

TEST_F(TextureManagerTest, LanguageSetsFollowTheLanguageSetting) {
    const std::vector<std::string> english = {"i18n/en_us/i18n_en/i18n_en0.plist",
                                              "i18n/en_us/i18n_en_Login/i18n_en_Login0.plist"};
    const std::vector<std::string> chinese = {"i18n/zh_tw/i18n_tw/i18n_tw0.plist",
                                              "i18n/zh_tw/i18n_tw/i18n_tw1.plist",
                                              "i18n/zh_tw/i18n_banner_tw/i18n_banner_tw0.plist"};
    struct Case {
        int language;
        bool english;
        bool chinese;
    };
    // A setting outside the tables (read back unchecked from the settings file) registers none.
    for (const Case& c : {Case{0, true, false}, Case{1, false, true}, Case{2, false, false},
                          Case{-1, false, false}, Case{19, false, false}, Case{1000, false, false}}) {
        SCOPED_TRACE(c.language);
        language(c.language);
        TextureManager::initi18nDictionaryByPath();
        TextureManager::initLogini18nDictionaryByPath();
        for (const std::string& atlas : english) {
            EXPECT_EQ(registered(atlas), c.english) << atlas;
        }
        for (const std::string& atlas : chinese) {
            EXPECT_EQ(registered(atlas), c.chinese) << atlas;
        }
    }
}

TEST_F(TextureManagerTest, MachineSetIsItsOwnAtlasesThenItsLanguage) {
    // The machine id is padded to four digits and the walk's number follows directly: 0005 and
    // then 0 gives 00050.
    const std::string own = "GUI/DownloadTexture/UISlot_DL_Machine0005/UISlot_DL_Machine00050.plist";
    const std::string en0 = "GUI/DownloadTexture/UISlot_DL_Machine0005_en/UISlot_DL_Machine0005_en0.plist";
    const std::string en1 = "GUI/DownloadTexture/UISlot_DL_Machine0005_en/UISlot_DL_Machine0005_en1.plist";
    // The machine's own atlas is expected for all three settings, its English set just for 0.
    for (int lang : {0, 1, 2}) {
        SCOPED_TRACE(lang);
        language(lang);
        TextureManager::initDownloadSlotDicitionaryByID(5);
        EXPECT_TRUE(registered(own));
        EXPECT_EQ(registered(en0), lang == 0);
        EXPECT_EQ(registered(en1), lang == 0);
    }
}

TEST_F(TextureManagerTest, AllDictionariesLeaveOutMachinesNotDownloadedInThisRun) {
    LobbyConfigData row;
    row.ID = 1;
    row.SlotMachineID = 5;
    // Marks the machine as one to be downloaded, and no download happens in this test. Its atlas
    // does exist in the resource tree, as the test above registers it, so its absence below comes
    // from this row and not from a missing file.
    row.NeedDownload = 1;
    row.DownloadID = 5;
    ExternalTable<LobbyConfigData>::getInstance()->storeRecord(std::move(row));
    // Has to precede initAllDictionary(), as it empties the cache and picks the language whose
    // login atlas is expected.
    language(0);
    TextureManager::initAllDictionary();
    EXPECT_TRUE(registered("GUI/ExportTexture/UIMainMenu/UIMainMenu0.plist"));
    EXPECT_TRUE(registered("i18n/en_us/i18n_en_Login/i18n_en_Login0.plist"));
    EXPECT_FALSE(registered("GUI/DownloadTexture/UISlot_DL_Machine0005/UISlot_DL_Machine00050.plist"));
}

}  // namespace
