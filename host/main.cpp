// The headless host. Until the game itself can start, it runs the engine stand-in on its own:
// a GL view, a scene with animated nodes and timers, stepped frame by frame for a few seconds.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/glview.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"

using namespace engine;

int main(int argc, char** argv) {
    float seconds = 3.0f;
    if (argc > 1) {
        seconds = static_cast<float>(std::atof(argv[1]));
    }
    Director* director = Director::getInstance();
    GLView* view = GLView::createWithRect("projectLMR", Rect(0, 0, 1920, 1080));
    view->setCriticalSize(Size(1334, 750));
    view->setDesignResolutionSize(1334, 1000, ResolutionPolicy::CRITICAL_AREA);
    director->setOpenGLView(view);

    Scene* scene = Scene::create();
    director->runWithScene(scene);
    Node* mover = Node::create();
    scene->addChild(mover);
    mover->runAction(Sequence::create(MoveBy::create(1.0f, Vec2(300, 0)), DelayTime::create(0.5f),
                                      CallFunc::create([] { log("host: the move is done"); }), nullptr));
    int ticks = 0;
    scene->schedule([&ticks](float) { ++ticks; }, 0.5f, "half-second");

    int frames = static_cast<int>(seconds * 60.0f);
    for (int i = 0; i < frames && !director->hasEnded(); ++i) {
        director->mainLoop(1.0f / 60.0f);
    }
    Size visible = director->getVisibleSize();
    std::printf("host: %d frames, %d half-second ticks, node at x=%.1f, visible area %.0f x %.1f\n", frames,
                ticks, mover->getPositionX(), visible.width, visible.height);
    director->end();
    director->mainLoop();
    return 0;
}
