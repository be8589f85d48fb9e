#pragma once
// The engine's reference frame: a busy scene of 10,000 idle nodes, 1,000 running actions and 1,000
// timers, made in the running scene of a fresh director. Benchmarks measure one frame of it
// beside frames of their own.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/actions/actions_interval.h"
#include "engine/scene/director.h"
#include "engine/scene/glview.h"
#include "engine/scene/scene.h"

namespace bench {

// Resets the director and builds the scene; `fired` counts the timers.
inline void makeBusyScene(long& fired) {
    using namespace engine;
    Director* director = Director::getInstance();
    director->reset();
    GLView* view = GLView::createWithRect("bench", Rect(0, 0, 1334, 750));
    view->setDesignResolutionSize(1334, 1000, ResolutionPolicy::SHOW_ALL);
    director->setOpenGLView(view);
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    director->mainLoop(0.0f);

    for (int i = 0; i < 10000; ++i) {
        Node* idle = Node::create();
        idle->setPosition(static_cast<float>(i % 1334), static_cast<float>(i % 1000));
        scene->addChild(idle, i % 7);
    }
    for (int i = 0; i < 1000; ++i) {
        Node* busy = Node::create();
        scene->addChild(busy);
        busy->runAction(RepeatForever::create(Sequence::create(MoveBy::create(1.0f, Vec2(10, 0)),
                                                               MoveBy::create(1.0f, Vec2(-10, 0)), nullptr)));
        busy->schedule([&fired](float) { ++fired; }, 0.25f, "timer");
    }
    director->mainLoop(1.0f / 60.0f);
}

// Frames of the busy scene for the benchmark's iterations; the director is reset after them. The
// mean frame time in microseconds.
inline double busySceneFrames(benchmark::State& state) {
    long fired = 0;
    makeBusyScene(fired);
    engine::Director* director = engine::Director::getInstance();
    long frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        director->mainLoop(1.0f / 60.0f);
        ++frames;
    }
    const double micros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(fired);
    director->reset();
    return frames > 0 ? micros / static_cast<double>(frames) : 0.0;
}

}  // namespace bench
