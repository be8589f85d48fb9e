#pragma once

#include <string>

// Where the packages are downloaded from. Values of the build: the members "resourcesBaseUrl" and
// "languageBaseUrl" of config/build_settings.json, read at run time from "build_settings.json" at
// the engine's resource root (so the build ships that file with the resources). A host or a test may
// set other values before the download manager starts.
struct DownloadSettings {
    std::string resourcesBaseUrl;  // its path ends "/lmr/Resources"; no trailing '/'
    std::string languageBaseUrl;   // its path ends "/lmr/i18n"; no trailing '/'

    // Set values, else those read from the resource root on first use (empty, and logged, when the
    // file is missing or lacks them).
    static const DownloadSettings& current();
    static void set(const DownloadSettings& settings);
    // Forgets set or read values, so the next current() reads the file again.
    static void reset();

    // False, with a message, unless the text is a JSON object with both URLs as non-empty texts.
    static bool fromJson(const std::string& json, DownloadSettings& out, std::string* error = nullptr);

    static constexpr const char* kFileName = "build_settings.json";
};
