#pragma once

#include "engine/scene/scene.h"

// The scene of the game from the end of login until a restart or the exit: it hosts every UI unit
// (the UI controller's global node moves under it) and turns the back key into the controller's
// back action.
class MainScene : public engine::Layer {
public:
    // A new scene holding a new main layer.
    static engine::Scene* createScene();
    static MainScene* create();

    bool init() override;
};
