/*
 * Translates a language into a folder name, a list position or a string ID with fixed switches and
 * no shared state. The folder functions take the stored setting number, while the other two take
 * the engine's enum value.
 */
#include "core/util/i18n.h"

#include "engine/platform/file_utils.h"

std::string i18nUnit::getI18nFolder(int language) {
    switch (language) {
        case static_cast<int>(engine::LanguageType::ENGLISH):
            return "en_us";
        case static_cast<int>(engine::LanguageType::CHINESE):
            return "zh_tw";
        default:
            return std::string();
    }
}

// An unsupported setting such as 7 adds an empty folder name, which leaves the common
// "Download/i18n/" root as the result.
std::string i18nUnit::getWritablei18nPath(int language) {
    return engine::FileUtils::getInstance()->getWritablePath() + "Download/i18n/" + getI18nFolder(language);
}

int getLanguageTypeIndexByType(engine::LanguageType type) {
    switch (type) {
        case engine::LanguageType::CHINESE:
            return 0;
        case engine::LanguageType::ENGLISH:
            return 1;
        default:
            return -1;
    }
}

int getLanguageStringDataIDByType(engine::LanguageType type) {
    switch (type) {
        case engine::LanguageType::CHINESE:
            return 601;
        case engine::LanguageType::ENGLISH:
            return 602;
        default:
            return -1;
    }
}
