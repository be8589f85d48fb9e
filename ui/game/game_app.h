#pragma once

#include "engine/platform/application.h"

// The application object the engine creates when the library starts. It holds no data: launching
// sets up the GL view and hands over to the game-state machine; its destruction ends the game.
class GameApp : public engine::Application {
public:
    static constexpr const char* kViewName = "projectLMR";
    static constexpr double kFrameInterval = 1.0 / 60.0;

    GameApp() = default;
    // Runs the exit teardown, then deletes the game-state machine, the last service to go.
    ~GameApp() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
