/*
 * Turns tables of printf patterns into lazy atlas registrations in the sprite-frame cache. The
 * init methods choose patterns and pass them to registerNumberedAtlases, which fills in the
 * numbers and tests for files. Language groups take their row by the player's language setting,
 * and machine patterns are built from the machine id. The setting is read anew at each call and
 * nothing is remembered here, so atlases of a newly chosen language are registered once these
 * methods run again.
 */
#include "ui/framework/texture_manager.h"

#include <cstdio>

#include "core/download/download_manager.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "engine/platform/file_utils.h"
#include "engine/renderer/sprite_frame_cache.h"

namespace {

using Path = char[TextureManager::kPathLength];

// Slots after the last written row are zero-filled, so they read as empty patterns and
// registerNumberedAtlases returns 0 for them. A row has to fit kPathLength with its terminator.
const Path kCommon[TextureManager::kCommonSlots] = {
    "GUI/ExportTexture/SharedButton/SharedButton%d.plist",
    "GUI/ExportTexture/ShareCharacter/ShareCharacter%d.plist",
    "GUI/ExportTexture/SharedFrame/SharedFrame%d.plist",
    "GUI/ExportTexture/SharedIcon/SharedIcon%d.plist",
    "GUI/ExportTexture/SharedPaylines/SharedPaylines%d.plist",
    "GUI/ExportTexture/UIMainMenu/UIMainMenu%d.plist",
    "GUI/ExportTexture/UIlobby/UIlobby%d.plist",
    "GUI/ExportTexture/UILogin/UILogin%d.plist",
    "GUI/ExportTexture/UISlot_PirateBonusGame/UISlot_PirateBonusGame%d.plist",
    "GUI/ExportTexture/UISlot_Pirate/UISlot_Pirate%d.plist",
    "GUI/ExportTexture/UISlot_PirateSymbol/UISlot_PirateSymbol%d.plist",
    "GUI/ExportTexture/BigWin/BigWin%d.plist",
    "GUI/ExportTexture/MegaWin/MegaWin%d.plist",
    "GUI/ExportTexture/UltraWin/UltraWin%d.plist",
    "GUI/ExportTexture/ShareFont/ShareFont%d.plist",
    "GUI/ExportTexture/5OfAKind/5OfAKind%d.plist",
    "GUI/ExportTexture/jackpot/jackpot%d.plist",
    "GUI/ExportTexture/UILevelup/UILevelup%d.plist",
    "GUI/ExportTexture/UIPaylines/UIPaylines%d.plist",
    "GUI/ExportTexture/FixBanner/FixBanner%d.plist",
    "GUI/ExportTexture/UIIAPShop/UIIAPShop%d.plist",
    "GUI/ExportTexture/UIEvent/UIEvent%d.plist",
    "GUI/ExportTexture/UIGameSetting/UIGameSetting%d.plist",
    "GUI/ExportTexture/UIVIP/UIVIP%d.plist",
    "GUI/ExportTexture/UISlot_WaterMargin/UISlot_WaterMargin%d.plist",
    "GUI/ExportTexture/UISlot_WaterMarginSymbol/UISlot_WaterMarginSymbol%d.plist",
    "GUI/ExportTexture/UISlot_Cleopatra/UISlot_Cleopatra%d.plist",
    "GUI/ExportTexture/UISlot_CleopatraBonusGame/UISlot_CleopatraBonusGame%d.plist",
    "GUI/ExportTexture/UISlot_CleopatraSymbol/UISlot_CleopatraSymbol%d.plist",
    "GUI/ExportTexture/UISlot_WaterMarginBonusGame/UISlot_WaterMarginBonusGame%d.plist",
    "GUI/ExportTexture/UISlot_WaterMarginTitle/UISlot_WaterMarginTitle%d.plist",
    "GUI/ExportTexture/UIPopBanner/UIPopBanner%d.plist",
    "GUI/ExportTexture/UIProfile/UIProfile%d.plist",
    "GUI/ExportTexture/UIGift/UIGift%d.plist",
    "GUI/ExportTexture/UIVipRoom/UIVipRoom%d.plist",
    "GUI/ExportTexture/Leader/Leader%d.plist",
    "GUI/ExportTexture/LeadersAward/LeadersAward%d.plist",
};

// The row index is the language number, 0 for en_us and 1 for zh_tw, and the next three tables
// keep the same order. The other rows are empty, so language 5 registers nothing.
const Path kTexts[TextureManager::kLanguageSlots] = {
    "i18n/en_us/i18n_en/i18n_en%d.plist",
    "i18n/zh_tw/i18n_tw/i18n_tw%d.plist",
};
const Path kBanners[TextureManager::kLanguageSlots] = {
    "i18n/en_us/i18n_banner_en/i18n_banner_en%d.plist",
    "i18n/zh_tw/i18n_banner_tw/i18n_banner_tw%d.plist",
};
const Path kPopups[TextureManager::kLanguageSlots] = {
    "i18n/en_us/i18n_pop_en/i18n_pop_en%d.plist",
    "i18n/zh_tw/i18n_pop_tw/i18n_pop_tw%d.plist",
};
const Path kLogin[TextureManager::kLanguageSlots] = {
    "i18n/en_us/i18n_en_Login/i18n_en_Login%d.plist",
    "i18n/zh_tw/i18n_tw_Login/i18n_tw_Login%d.plist",
};
const Path kDownloadTextures[TextureManager::kDownloadTextureSlots] = {
    "GUI/DownloadTexture/UIBag/UIBag%d.plist",
};

// The language setting comes back from the settings file unchecked; outside the tables it has no
// atlases of its own.
const char* languageSlot(const Path (&table)[TextureManager::kLanguageSlots]) {
    const int language = Player::getInstance()->_language;
    if (language < 0 || language >= TextureManager::kLanguageSlots) {
        return "";
    }
    return table[language];
}

}  // namespace

int TextureManager::registerNumberedAtlases(const char* pattern) {
    // A pattern has to change with n. One without a "%d" would name the same file at each step,
    // and if that file exists the loop below would never end.
    if (pattern == nullptr || pattern[0] == '\0') {
        return 0;
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    int count = 0;
    // With files 0, 1 and 3 present, 0 and 1 are registered, the missing 2 ends the walk, and the
    // result is 2; file 3 is never looked for.
    for (int n = 0;; ++n) {
        char name[kPathLength];
        // The finished name is cut at 99 characters plus the terminator, so a longer path would be
        // looked up in its shortened form.
        std::snprintf(name, sizeof(name), pattern, n);
        if (!files->isFileExist(name)) {
            break;
        }
        cache->registerLazyAtlas(name);
        ++count;
    }
    return count;
}

void TextureManager::initAllDictionary() {
    initDictionaryByPath();
    initi18nDictionaryByPath();
    initLogini18nDictionaryByPath();
    initDLTDictionaryByPath();
    initDownloadDicitionaryByPath();
}

void TextureManager::initDictionaryByPath() {
    clear();
    for (const Path& pattern : kCommon) {
        registerNumberedAtlases(pattern);
    }
}

void TextureManager::initi18nDictionaryByPath() {
    // The three tables are walked separately, so a language without a banner atlas still gets its
    // pop-up atlases.
    registerNumberedAtlases(languageSlot(kTexts));
    registerNumberedAtlases(languageSlot(kBanners));
    registerNumberedAtlases(languageSlot(kPopups));
}

void TextureManager::initLogini18nDictionaryByPath() { registerNumberedAtlases(languageSlot(kLogin)); }

void TextureManager::initDLTDictionaryByPath() {
    for (const Path& pattern : kDownloadTextures) {
        registerNumberedAtlases(pattern);
    }
}

void TextureManager::initDownloadDicitionaryByPath() {
    DownloadManager* downloads = DownloadManager::getInstance();
    for (const auto& [id, row] : ExternalTable<LobbyConfigData>::getInstance()->_records) {
        // A machine whose files are not there yet is passed over. It can be registered later by
        // calling initDownloadSlotDicitionaryByID with its id, which makes no such check itself.
        if (row.NeedDownload != 0 && downloads->isMachineResourceExist(row.SlotMachineID)) {
            initDownloadSlotDicitionaryByID(row.SlotMachineID);
        }
    }
}

void TextureManager::initDownloadSlotDicitionaryByID(int machineId) {
    char pattern[kPathLength * 2];
    // Formatting happens in two steps: "%.4d" pads the id to four digits now, while "%%d" survives
    // as the "%d" for the atlas number. Machine 12 gives
    // "UISlot_DL_Machine0012/UISlot_DL_Machine0012%d.plist" under the download folder.
    std::snprintf(pattern, sizeof(pattern),
                  "GUI/DownloadTexture/UISlot_DL_Machine%.4d/UISlot_DL_Machine%.4d%%d.plist", machineId,
                  machineId);
    registerNumberedAtlases(pattern);
    // The setting needs no range check here, because it picks between fixed suffixes and does not
    // index a table.
    const int language = Player::getInstance()->_language;
    const char* suffix = language == 0 ? "_en" : language == 1 ? "_tw" : "";
    std::snprintf(pattern, sizeof(pattern),
                  "GUI/DownloadTexture/UISlot_DL_Machine%.4d%s/UISlot_DL_Machine%.4d%s%%d.plist", machineId,
                  suffix, machineId, suffix);
    registerNumberedAtlases(pattern);
}
