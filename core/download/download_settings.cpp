/*
 * Keeps one process-wide pair of base URLs in a function-local static optional and fills it on
 * demand. current() hands out the stored pair and reads the JSON file only when the slot is empty,
 * so a set() made earlier means the file is not read at all. Nothing here locks the slot, so
 * callers on several threads must order set(), reset() and current() themselves.
 */
#include "core/download/download_settings.h"

#include <rapidjson/document.h>

#include <filesystem>
#include <optional>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace {

std::optional<DownloadSettings>& stored() {
    static std::optional<DownloadSettings> settings;
    return settings;
}

std::string withoutTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    return url;
}

}  // namespace

bool DownloadSettings::fromJson(const std::string& json, DownloadSettings& out, std::string* error) {
    rapidjson::Document doc;
    // The iterative parser keeps deeply nested input from using up the call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    // Must be called only after the IsObject() check below, because FindMember() requires an
    // object.
    auto text = [&doc](const char* key) -> std::string {
        auto it = doc.FindMember(key);
        return it != doc.MemberEnd() && it->value.IsString() ? it->value.GetString() : std::string();
    };
    if (doc.HasParseError() || !doc.IsObject()) {
        if (error) {
            *error = "not a JSON object";
        }
        return false;
    }
    DownloadSettings read{withoutTrailingSlash(text("resourcesBaseUrl")),
                          withoutTrailingSlash(text("languageBaseUrl"))};
    if (read.resourcesBaseUrl.empty() || read.languageBaseUrl.empty()) {
        if (error) {
            *error = "resourcesBaseUrl and languageBaseUrl must be non-empty texts";
        }
        return false;
    }
    // Written only once both URLs have passed, so a failed read leaves the caller's value
    // untouched.
    out = read;
    return true;
}

// The reference points into the static slot: a later set() changes what it shows, and reset()
// leaves it dangling.
const DownloadSettings& DownloadSettings::current() {
    std::optional<DownloadSettings>& settings = stored();
    if (!settings) {
        // Filled before the read, so a failure is remembered as empty URLs and is neither retried
        // nor logged again until reset().
        settings.emplace();
        // The resource root directly: a downloaded file of this name must never redirect downloads.
        engine::FileUtils* files = engine::FileUtils::getInstance();
        std::string root = files->getDefaultResourceRootPath();
        if (!root.empty() && root.back() != '/') {
            root += '/';
        }
        std::string path = root + kFileName;
        if (!engine::FileUtils::isAbsolutePath(path)) {
            path = std::filesystem::absolute(path).string();
        }
        // Preset for the case where the file does not exist and fromJson() never runs to write a
        // message.
        std::string error = "missing";
        if (!files->isFileExist(path) || !fromJson(files->getStringFromFile(path), *settings, &error)) {
            engine::log("DownloadSettings: %s: %s; downloads have no server", path.c_str(), error.c_str());
        }
    }
    return *settings;
}

void DownloadSettings::set(const DownloadSettings& settings) {
    stored() = DownloadSettings{withoutTrailingSlash(settings.resourcesBaseUrl),
                                withoutTrailingSlash(settings.languageBaseUrl)};
}

void DownloadSettings::reset() { stored().reset(); }
