/*
 * Drives the engine one frame per mainLoop call and owns the scheduler, action manager and event
 * dispatcher for the life of the process. Scene changes and the end of the engine are only
 * recorded when asked for: replaceScene fills nextScene_ and end sets a flag, and mainLoop acts on
 * them at fixed points, so no scene is torn down inside its own callback. The director holds one
 * reference each to the running scene, the pending scene and the view. After end, mainLoop does
 * nothing until reset.
 */
#include "engine/scene/director.h"

#include "engine/actions/action_manager.h"
#include "engine/actions/animation.h"
#include "engine/events/event_dispatcher.h"
#include "engine/renderer/sprite_frame_cache.h"
#include "engine/renderer/texture_cache.h"
#include "engine/scene/bmfont.h"
#include "engine/scene/glview.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"
#include "engine/scene/transition.h"

namespace engine {

Director* Director::getInstance() {
    static Director* director = new Director();  // lives for the process; reset() empties it
    return director;
}

Director::Director() {
    scheduler_ = new Scheduler();
    actionManager_ = new ActionManager();
    eventDispatcher_ = new EventDispatcher();
    // Actions advance only through this entry; reset has to add it again after clearing the
    // scheduler.
    scheduler_->scheduleUpdate(actionManager_, Scheduler::PRIORITY_SYSTEM, false);
}

void Director::setOpenGLView(GLView* view) {
    if (view == glView_) {
        return;
    }
    // Retain first, then release; passing null just lets the old view go.
    if (view) {
        view->retain();
    }
    if (glView_) {
        glView_->release();
    }
    glView_ = view;
}

Size Director::getWinSize() const { return glView_ ? glView_->getDesignResolutionSize() : Size(); }

Size Director::getVisibleSize() const { return glView_ ? glView_->getVisibleSize() : Size(); }

Vec2 Director::getVisibleOrigin() const { return glView_ ? glView_->getVisibleOrigin() : Vec2(); }

void Director::runWithScene(Scene* scene) {
    // Ignored once a scene is running. Before the first frame nothing runs yet, so a second call
    // replaces the pending scene.
    if (!scene || runningScene_) {
        return;
    }
    replaceScene(scene);
    startAnimation();
}

void Director::replaceScene(Scene* scene) {
    if (!scene || scene == nextScene_) {
        return;
    }
    scene->retain();
    // The last request before the change wins; the scene it displaces is released without having
    // been entered.
    if (nextScene_) {
        nextScene_->release();
    }
    nextScene_ = scene;
}

void Director::setNextScene() {
    bool runningIsTransition = dynamic_cast<TransitionScene*>(runningScene_) != nullptr;
    bool nextIsTransition = dynamic_cast<TransitionScene*>(nextScene_) != nullptr;
    Scene* old = runningScene_;
    // A transition keeps the old scene until it ends, then exits it itself.
    if (!nextIsTransition && old) {
        old->onExitTransitionDidStart();
        old->onExit();
        if (sendCleanupToScene_) {
            old->cleanup();
        }
    }
    // The reference moves from nextScene_ to runningScene_ without a retain. nextScene_ is cleared
    // before onEnter, so a replaceScene made there stays queued for the next frame.
    runningScene_ = nextScene_;
    nextScene_ = nullptr;
    // After a transition the new scene is not entered here; entering it is left to the transition.
    if (runningScene_ && !runningIsTransition) {
        runningScene_->onEnter();
        runningScene_->onEnterTransitionDidFinish();
    }
    if (old) {
        old->release();
    }
}

void Director::mainLoop() { mainLoop(static_cast<float>(animationInterval_)); }

void Director::mainLoop(float dt) {
    if (ended_) {
        return;
    }
    // Tested before animating_, so end() takes effect even while frames are stopped.
    if (purgeNextLoop_) {
        purge();
        return;
    }
    if (!animating_) {
        return;
    }
    deltaTime_ = dt;
    // Pausing skips just the scheduler: scene changes, counters, the hook and the pool still run.
    if (!paused_) {
        scheduler_->update(dt);
    }
    // After the scheduler, so a replaceScene called from a timer takes effect in the same frame.
    if (nextScene_) {
        setNextScene();
    }
    ++totalFrames_;
    totalTime_ += dt;
    secondsPerFrame_ = dt;
    if (afterFrame_) {
        afterFrame_();
    }
    // Last, so autoreleased objects live through the hook.
    AutoreleasePool::getInstance()->clear();
}

void Director::stopAnimation() { animating_ = false; }

void Director::startAnimation() { animating_ = true; }

void Director::pause() { paused_ = true; }

void Director::resume() { paused_ = false; }

void Director::end() { purgeNextLoop_ = true; }

void Director::purge() {
    purgeNextLoop_ = false;
    if (runningScene_) {
        runningScene_->onExitTransitionDidStart();
        runningScene_->onExit();
        // Cleanup runs here whatever sendCleanupToScene_ says.
        runningScene_->cleanup();
        runningScene_->release();
        runningScene_ = nullptr;
    }
    if (nextScene_) {
        nextScene_->release();
        nextScene_ = nullptr;
    }
    stopAnimation();
    ended_ = true;
    if (glView_) {
        glView_->end();
    }
    AutoreleasePool::getInstance()->clear();
}

void Director::reset() {
    if (runningScene_) {
        Scene* scene = runningScene_;
        // Cleared first, so callbacks run during the exit see no running scene.
        runningScene_ = nullptr;
        if (scene->isRunning()) {
            scene->onExitTransitionDidStart();
            scene->onExit();
        }
        scene->cleanup();
        scene->release();
    }
    if (nextScene_) {
        nextScene_->release();
        nextScene_ = nullptr;
    }
    // Objects released by the pool may still unschedule and remove listeners; drain before clearing.
    for (int i = 0; i < 8 && AutoreleasePool::getInstance()->size() > 0; ++i) {
        // Releasing objects can put new ones in the pool, hence the repeats; the limit of 8 ends
        // the loop if it keeps refilling.
        AutoreleasePool::getInstance()->clear();
    }
    AnimationCache::destroyInstance();
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    BMFontCache::purgeCachedData();
    eventDispatcher_->removeAllEventListeners();
    eventDispatcher_->setEnabled(true);
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    scheduler_->setTimeScale(1.0f);
    scheduler_->update(0.0f);  // runs functions posted from other threads, drops removed entries
    // unscheduleAll dropped the action manager as well; without this line no action would advance
    // after a reset.
    scheduler_->scheduleUpdate(actionManager_, Scheduler::PRIORITY_SYSTEM, false);
    // Functions run by the update above may have autoreleased objects.
    AutoreleasePool::getInstance()->clear();
    setOpenGLView(nullptr);
    // These values repeat the initializers in the header; a new state field needs a line here too,
    // or it carries over into the fresh engine.
    sendCleanupToScene_ = true;
    purgeNextLoop_ = false;
    ended_ = false;
    animating_ = true;
    paused_ = false;
    displayStats_ = false;
    animationInterval_ = 1.0 / 60.0;
    secondsPerFrame_ = 0.0f;
    deltaTime_ = 0.0f;
    totalFrames_ = 0;
    totalTime_ = 0.0;
    afterFrame_ = nullptr;
}

}  // namespace engine
