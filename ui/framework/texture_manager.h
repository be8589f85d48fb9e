#pragma once

// Tells the sprite-frame cache which atlas files exist, through its lazy registration: an atlas is
// read only when one of its frames is first asked for. A screen area comes in atlases numbered 0, 1,
// 2 ...; each pattern is walked from 0 and the walk stops at the first number whose file is not found
// along the search paths (so downloaded copies are the ones registered).
class TextureManager {
public:
    static constexpr int kPathLength = 100;
    static constexpr int kCommonSlots = 100;
    static constexpr int kLanguageSlots = 19;  // indexed by the player's language setting
    static constexpr int kDownloadTextureSlots = 19;

    // Common, language (texts, banners, pop-up offers), login, downloaded-texture tables, then the
    // downloaded machines.
    static void initAllDictionary();
    static void initDictionaryByPath();
    static void initi18nDictionaryByPath();
    static void initLogini18nDictionaryByPath();
    static void initDLTDictionaryByPath();
    // Every downloadable lobby machine that the download manager has finished in this run.
    static void initDownloadDicitionaryByPath();
    // The machine's own atlases, then those of the current language ("_en", "_tw"; for any other
    // language the machine's own names again).
    static void initDownloadSlotDicitionaryByID(int machineId);
    // Nothing to drop: registrations live in the sprite-frame cache.
    static void clear() {}

    // Registers pattern(0), pattern(1) ... up to the first number without a file; `pattern` holds one
    // "%d" or is empty. Returns how many were registered.
    static int registerNumberedAtlases(const char* pattern);
};
