#pragma once

#include <string>
#include <vector>

namespace engine {

enum class LanguageType { ENGLISH, CHINESE, FRENCH, GERMAN, JAPANESE, KOREAN, SPANISH, OTHER };

// The application object: the game derives from it and the platform calls its hooks. There is one
// at a time; creating it makes it the instance.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* getInstance();

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // What the platform does at launch: context attributes, then the game's launch hook.
    bool launch();
    // The platform's background and foreground notifications.
    void enterBackground();
    void enterForeground();

    // The device language: the override when set, else the environment (LANGUAGE, LC_ALL, LC_MESSAGES,
    // LANG), else English. Chinese covers both scripts; the code keeps the region ("zh_TW").
    LanguageType getCurrentLanguage() const;
    std::string getCurrentLanguageCode() const;
    static void setLanguageOverride(const std::string& code);

    // Hands an address to the system browser: recorded and logged here.
    bool openURL(const std::string& url);
    const std::vector<std::string>& getOpenedURLs() const { return openedURLs_; }

private:
    std::vector<std::string> openedURLs_;
};

}  // namespace engine
