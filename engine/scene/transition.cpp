/*
 * Runs a transition as a scene of its own that holds the outgoing and the incoming scene. onEnter
 * starts the incoming scene and schedules update, which turns elapsed time into a value from 0 to
 * 1 for progress and calls finish at the end. finish has the director replace the transition with
 * the incoming scene, and onExit retires the old one. Event dispatch is off between onEnter and
 * onExit, so the two must be paired.
 */
#include "engine/scene/transition.h"

#include <algorithm>

#include "engine/events/event_dispatcher.h"
#include "engine/scene/director.h"

namespace engine {

TransitionScene* TransitionScene::create(float duration, Scene* scene) {
    auto* t = new TransitionScene();
    if (t->initWithDuration(duration, scene)) {
        t->autorelease();
        return t;
    }
    // Init may fail after retaining both scenes; the destructor releases them.
    delete t;
    return nullptr;
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (!scene || !Scene::init()) {
        return false;
    }
    duration_ = std::max(0.0f, duration);
    inScene_ = scene;
    inScene_->retain();
    outScene_ = Director::getInstance()->getRunningScene();
    if (!outScene_) {
        // An empty scene stands in when nothing is running, so later code can use outScene_
        // without null checks.
        outScene_ = Scene::create();
    }
    outScene_->retain();
    // A transition from a scene to itself is refused.
    return inScene_ != outScene_;
}

TransitionScene::~TransitionScene() {
    if (inScene_) {
        inScene_->release();
    }
    if (outScene_) {
        outScene_->release();
    }
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    outScene_->onExitTransitionDidStart();
    inScene_->onEnter();
    scheduleUpdate();
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    if (outScene_->isRunning()) {
        outScene_->onExit();
    }
    inScene_->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    // The incoming scene is left out, since it goes on running after the transition.
    if (Director::getInstance()->isSendCleanupToScene()) {
        outScene_->cleanup();
    }
}

void TransitionScene::update(float dt) {
    if (finished_) {
        return;
    }
    // The engine's action timing: the first step shows t = 0.
    if (firstTick_) {
        firstTick_ = false;
    } else {
        elapsed_ += dt;
    }
    // A zero duration goes straight to 1, avoiding the division, and finishes on the first step.
    // With duration 1 and steps of 0.4, t runs 0, 0.4, 0.8, 1.
    float t = duration_ > 0.0f ? std::min(1.0f, elapsed_ / duration_) : 1.0f;
    progress(t);
    if (elapsed_ >= duration_) {
        finish();
    }
}

void TransitionScene::progress(float) {}

void TransitionScene::finish() {
    if (finished_) {
        return;
    }
    // Set before the scene is replaced, so a repeated call cannot replace it twice.
    finished_ = true;
    unscheduleUpdate();
    // progress may have hidden either scene, so both are made visible again.
    inScene_->setVisible(true);
    outScene_->setVisible(true);
    Director::getInstance()->replaceScene(inScene_);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return create(duration, scene, Color3B::black());
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* t = new TransitionFade();
    if (t->initWithDuration(duration, scene, color)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    if (!TransitionScene::initWithDuration(duration, scene)) {
        return false;
    }
    color_ = color;
    fadeLayer_ = LayerColor::create(Color4B(color, 0));
    addChild(fadeLayer_, 1);
    return true;
}

void TransitionFade::progress(float t) {
    if (t < 0.5f) {
        outScene_->setVisible(true);
        inScene_->setVisible(false);
        fadeLayer_->setOpacity(static_cast<uint8_t>(255.0f * t * 2.0f));
    } else {
        outScene_->setVisible(false);
        inScene_->setVisible(true);
        fadeLayer_->setOpacity(static_cast<uint8_t>(255.0f * (1.0f - t) * 2.0f));
    }
}

}  // namespace engine
