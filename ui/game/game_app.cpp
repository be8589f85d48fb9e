/*
 * Connects the engine's application callbacks to the game. Launching prepares the view, installs
 * the UI links, runs the first step of the game flow and then shows the login scene; going to the
 * background and coming back stop and restart the animation and update the notifications.
 */
#include "ui/game/game_app.h"

#include "core/platform/push_notification.h"
#include "engine/scene/director.h"
#include "engine/scene/glview.h"
#include "ui/framework/ui_basic_unit.h"
#include "ui/game/game_logic.h"
#include "ui/game/ui_links.h"
#include "ui/scenes/login_scene.h"

using namespace engine;

// EndGame runs on the GameLogic instance, so the instance can be deleted only afterwards.
GameApp::~GameApp() {
    GameStateProtocol* flow = GameLogic::getInstance();
    flow->EndGame();
    GameLogic::destroyInstance();
}

void GameApp::initGLContextAttrs() {
    GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    GLView::setGLContextAttrs(attrs);
}

bool GameApp::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    // A view that the director already has is kept; one is created only when there is none.
    if (view == nullptr) {
        view = GLView::create(kViewName);
        director->setOpenGLView(view);
    }
    director->setAnimationInterval(kFrameInterval);
    view->setCriticalSize(Size(kCriticalWidth, kCriticalHeight));
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, ResolutionPolicy::CRITICAL_AREA);
    installUILinks();
    GameStateProtocol* flow = GameLogic::getInstance();
    flow->StartInitGame();
    // The login scene is built after StartInitGame, which has by then set the search paths and
    // loaded the settings and tables.
    director->runWithScene(LoginScene::createScene());
    return true;
}

void GameApp::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    PushNotification::getInstance()->CheckNotification();
}

void GameApp::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    PushNotification::getInstance()->cancelAllNotification();
}
