#pragma once

#include <string>

#include "engine/platform/application.h"

// The language folders of the string tables and language packs. The player's language setting holds
// the engine's language type as a number: 0 English, 1 Chinese.
class i18nUnit {
public:
    // "en_us" for 0, "zh_tw" for 1, empty for any other setting.
    static std::string getI18nFolder(int language);
    // The writable folder, "Download/i18n/", then the language folder; no separator at the end.
    static std::string getWritablei18nPath(int language);
};

// Position of the language in the language lists of the login scene and the settings window:
// Chinese 0, English 1, any other -1. (The stored setting numbers them the other way round.)
int getLanguageTypeIndexByType(engine::LanguageType type);

// String ID of the language's name: Chinese 601, English 602, any other -1.
int getLanguageStringDataIDByType(engine::LanguageType type);
