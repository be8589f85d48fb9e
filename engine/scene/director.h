#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/types.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class GLView;
class Node;
class Scene;
class Scheduler;

// Owns the frame loop, the running scene and the engine's services. Time advances only through
// mainLoop(dt): one call is one frame.
//
// A frame: the scheduler runs (actions first, then updates, timers and functions posted from other
// threads); then a scene change asked for since the previous frame takes effect (the old scene
// exits, the new one enters); then the autorelease pool is drained.
class Director {
public:
    static Director* getInstance();

    GLView* getOpenGLView() const { return glView_; }
    void setOpenGLView(GLView* view);

    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }

    Size getWinSize() const;       // the design size
    Size getVisibleSize() const;   // the part of the design area on screen
    Vec2 getVisibleOrigin() const;

    // The first scene; it becomes the running scene at the next frame.
    void runWithScene(Scene* scene);
    // At the next frame; a transition scene plays before its scene takes over.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_; }
    Scene* getNextScene() const { return nextScene_; }
    bool isSendCleanupToScene() const { return sendCleanupToScene_; }

    void mainLoop(float dt);
    // Steps one frame of the configured interval.
    void mainLoop();

    // Background: frames stop; foreground: they start again.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // Ends the engine at the next frame: the running scene exits and the loop stops for good.
    void end();
    bool hasEnded() const { return ended_; }

    void setDisplayStats(bool show) { displayStats_ = show; }
    bool isDisplayStats() const { return displayStats_; }
    float getSecondsPerFrame() const { return secondsPerFrame_; }
    unsigned int getTotalFrames() const { return totalFrames_; }
    double getTotalTime() const { return totalTime_; }
    float getDeltaTime() const { return deltaTime_; }

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }

    // Tears everything down to a fresh engine: scenes exit and go, every timer, action and
    // listener goes, the pool is drained, the view and counters are cleared.
    void reset();

    // Hooks run after each frame (tests, statistics).
    void setAfterFrameHook(std::function<void()> hook) { afterFrame_ = std::move(hook); }

private:
    Director();
    void setNextScene();
    void purge();

    GLView* glView_ = nullptr;
    Scene* runningScene_ = nullptr;
    Scene* nextScene_ = nullptr;
    bool sendCleanupToScene_ = true;
    bool purgeNextLoop_ = false;
    bool ended_ = false;
    bool animating_ = true;
    bool paused_ = false;
    bool displayStats_ = false;
    double animationInterval_ = 1.0 / 60.0;
    float secondsPerFrame_ = 0.0f;
    float deltaTime_ = 0.0f;
    unsigned int totalFrames_ = 0;
    double totalTime_ = 0.0;

    Scheduler* scheduler_ = nullptr;
    ActionManager* actionManager_ = nullptr;
    EventDispatcher* eventDispatcher_ = nullptr;
    std::function<void()> afterFrame_;
};

}  // namespace engine
