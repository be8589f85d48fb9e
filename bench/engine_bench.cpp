// One frame of a busy scene: 10,000 idle nodes, 1,000 running actions and 1,000 timers.
#include <benchmark/benchmark.h>

#include "engine/actions/actions_interval.h"
#include "engine/scene/director.h"
#include "engine/scene/glview.h"
#include "engine/scene/scene.h"

using namespace engine;

static void BM_FrameWithBusyScene(benchmark::State& state) {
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
    long fired = 0;
    for (int i = 0; i < 1000; ++i) {
        Node* busy = Node::create();
        scene->addChild(busy);
        busy->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(1.0f, Vec2(10, 0)), MoveBy::create(1.0f, Vec2(-10, 0)), nullptr)));
        busy->schedule([&fired](float) { ++fired; }, 0.25f, "timer");
    }
    director->mainLoop(1.0f / 60.0f);

    for (auto _ : state) {
        director->mainLoop(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(fired);
    director->reset();
}
BENCHMARK(BM_FrameWithBusyScene)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
