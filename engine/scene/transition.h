#pragma once

#include "engine/scene/scene.h"

namespace engine {

class LayerColor;

// Plays between the running scene and the next. When it starts, the new scene enters (its timers
// and actions run from then on) while the old one stays shown; when it ends, the old scene exits
// and the new one becomes the running scene. Touches are off while it plays.
class TransitionScene : public Scene {
public:
    static TransitionScene* create(float duration, Scene* scene);
    bool initWithDuration(float duration, Scene* scene);
    ~TransitionScene() override;

    Scene* getInScene() const { return inScene_; }
    Scene* getOutScene() const { return outScene_; }
    float getDuration() const { return duration_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;

    // Hands the screen to the new scene.
    void finish();

protected:
    virtual void progress(float t);

    Scene* inScene_ = nullptr;
    Scene* outScene_ = nullptr;
    float duration_ = 0.0f;
    float elapsed_ = 0.0f;
    bool firstTick_ = true;
    bool finished_ = false;
};

// Fades to a colour over the first half, swaps the scenes, and fades back over the second half.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);

    LayerColor* getFadeLayer() const { return fadeLayer_; }

protected:
    void progress(float t) override;

private:
    LayerColor* fadeLayer_ = nullptr;
    Color3B color_ = Color3B::black();
};

}  // namespace engine
