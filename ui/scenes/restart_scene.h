#pragma once

#include "engine/scene/scene.h"

// A short pause between the old game and the new login scene: it lets the fade-out end, then, a
// second after it started updating, restarts the game.
class RestartScene : public engine::Layer {
public:
    static constexpr float kCountdown = 1.0f;

    // A new scene holding a new restart layer.
    static engine::Scene* createScene();
    static RestartScene* create();

    bool init() override;
    // Counts down; from 0 on, every frame asks for the restart, which acts only the first time.
    void update(float dt) override;

    float getCountdown() const { return _countdown; }

private:
    float _countdown = kCountdown;
};
