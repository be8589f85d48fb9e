/*
 * Keeps one process-wide pointer to the application object and turns platform events into calls on
 * hooks that a derived class supplies. launch() runs the context attributes hook before the launch
 * hook and returns the latter's result. The language override is a single static string, so it
 * holds for whichever object is asked and outlives that object.
 */
#include "engine/platform/application.h"

#include <cstdlib>

#include "engine/base/log.h"

namespace engine {

namespace {
Application* g_application = nullptr;
std::string& languageOverride() {
    static std::string code;
    return code;
}
}  // namespace

Application::Application() { g_application = this; }

Application::~Application() {
    // If a second object was built meanwhile, the pointer already belongs to it and must survive
    // the end of the older one.
    if (g_application == this) {
        g_application = nullptr;
    }
}

Application* Application::getInstance() { return g_application; }

bool Application::launch() {
    initGLContextAttrs();
    return applicationDidFinishLaunching();
}

void Application::enterBackground() { applicationDidEnterBackground(); }

void Application::enterForeground() { applicationWillEnterForeground(); }

void Application::setLanguageOverride(const std::string& code) { languageOverride() = code; }

std::string Application::getCurrentLanguageCode() const {
    if (!languageOverride().empty()) {
        return languageOverride();
    }
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            std::string code(value);
            // "zh_TW.UTF-8" or "en_US:en" -> "zh_TW", "en_US"
            std::size_t cut = code.find_first_of(".:@");
            if (cut != std::string::npos) {
                code = code.substr(0, cut);
            }
            // "C.UTF-8" is cut to "C", which names no language, so the next variable gets its
            // turn; ":en" is cut to nothing and is passed over likewise.
            if (code == "C" || code == "POSIX" || code.empty()) {
                continue;
            }
            return code;
        }
    }
    return "en";
}

LanguageType Application::getCurrentLanguage() const {
    std::string code = getCurrentLanguageCode();
    // "zh_TW" gives "zh"; a code with no separator, such as "fr", is taken whole because
    // find_first_of then returns npos.
    std::string lang = code.substr(0, code.find_first_of("_-"));
    if (lang == "zh") return LanguageType::CHINESE;
    if (lang == "en") return LanguageType::ENGLISH;
    if (lang == "fr") return LanguageType::FRENCH;
    if (lang == "de") return LanguageType::GERMAN;
    if (lang == "ja") return LanguageType::JAPANESE;
    if (lang == "ko") return LanguageType::KOREAN;
    if (lang == "es") return LanguageType::SPANISH;
    return LanguageType::OTHER;
}

bool Application::openURL(const std::string& url) {
    openedURLs_.push_back(url);
    // A query or fragment may carry a token: the log keeps the address without them.
    log("Application::openURL %s", url.substr(0, url.find_first_of("?#")).c_str());
    return !url.empty();
}

}  // namespace engine
