// Profile photos and the tutorial flag against the local game server over real HTTP.
#include <map>
#include <string>

#include "core/net/request_builders.h"
#include "engine/renderer/texture.h"
#include "engine/scene/sprite.h"
#include "server/demo_players.h"
#include "tests/integration/game_run.h"
#include "ui/framework/photo_manager.h"
#include "ui/tutorial/ui_tutorial_controller.h"

using namespace gamerun;

namespace {

// The demo players' picture addresses on the server: player id -> picture address.
std::map<int, std::string> friendPictures(const localserver::LocalGameServer& server) {
    std::map<int, std::string> pictures;
    for (const localserver::DemoAvatar& player : localserver::demoPlayers()) {
        pictures[player.id] = server.rootUrl() + "avatars/" + player.picture;
    }
    return pictures;
}

TEST_F(GameRunTest, TheDemoFriendsPhotosComeFromTheServerAndBrokenOnesLeaveTheGuestPicture) {
    launch();
    ASSERT_TRUE(runUntil(inLobby)) << "stuck in state " << state();
    const std::map<int, std::string> pictures = friendPictures(*server);
    ASSERT_EQ(pictures.size(), 4u);

    PhotoManager* photos = PhotoManager::getInstance();
    std::map<int, engine::Sprite*> sprites;
    for (const auto& [id, url] : pictures) {
        engine::Sprite* sprite = engine::Sprite::create();
        sprite->retain();
        // Shown first as a player without a picture: the guest icon of the shared atlas.
        photos->setSpriteFrameByID(sprite, -id, "");
        ASSERT_NE(sprite->getTexture(), nullptr);
        photos->setSpriteFrameByID(sprite, id, url);
        sprites[id] = sprite;
    }
    engine::Texture2D* guest = sprites.begin()->second->getTexture();
    ASSERT_TRUE(runUntil([&] { return !photos->isBusy(); }, 10.0f));

    EXPECT_EQ(sprites[20001]->getTexture()->getContentSize(), engine::Size(16, 16));
    EXPECT_EQ(sprites[20004]->getTexture()->getContentSize(), engine::Size(16, 16));
    EXPECT_EQ(sprites[20002]->getTexture(), guest) << "404";
    EXPECT_EQ(sprites[20003]->getTexture(), guest) << "not a picture";

    // Asked again, as a screen refreshing its rows would: the broken ones are not fetched again,
    // the good ones come from the memory cache.
    for (const auto& [id, url] : pictures) {
        photos->setSpriteFrameByID(sprites[id], id, url);
    }
    runFor(0.5f);
    std::map<std::string, int> fetched;
    for (const std::string& path : server->downloads()) {
        fetched[path] += path.rfind("avatars/", 0) == 0 ? 1 : 0;
    }
    for (const char* file : {"avatars/20001.png", "avatars/20002.png", "avatars/20003.png", "avatars/20004.png"}) {
        EXPECT_EQ(fetched[file], 1) << file;
    }
    for (auto& [id, sprite] : sprites) {
        EXPECT_EQ(sprite->getReferenceCount(), 1u) << id;
        sprite->release();
    }
}

TEST_F(GameRunTest, FinishingTheTutorialSetsFlag400OnTheAccount) {
    launch();
    ASSERT_TRUE(runUntil(inLobby)) << "stuck in state " << state();
    UITutorialController::getInstance()->setStepForTesting(UITutorialController::STEP_SLOT_PIRATE);
    UITutorialController::getInstance()->closeTutorial();
    ASSERT_TRUE(runUntil([&] { return calls("login/tutorial") == 1; }, 10.0f));
    EXPECT_EQ(server->accounts().front().flags.count(400), 1u);

    // The next launch reads it back with the flags.
    quit();
    launch();
    ASSERT_TRUE(runUntil(inLobby)) << "stuck in state " << state();
    EXPECT_TRUE(Player::getInstance()->getGameFlag(400));
    EXPECT_FALSE(UITutorialController::getInstance()->isTutorialing());
}

}  // namespace
