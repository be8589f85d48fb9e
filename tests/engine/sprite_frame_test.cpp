/*
 * Checks how sprite frames get from atlas files into SpriteFrameCache, from there onto sprites,
 * and through Animate into timed sequences. Besides results, the tests watch the cache's read
 * counts and the captured log lines, because reading an atlas once, decoding a picture late and
 * reporting a miss once are part of the behaviour. The counts are absolute, so the fixture
 * destroys the frame, animation and texture caches around each test. Frames are shared objects:
 * the cache, sprites and animations may each keep one alive, which decides what survives a
 * removal.
 */
#include "engine/renderer/sprite_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/actions_interval.h"
#include "engine/actions/animation.h"
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/renderer/sprite_frame_cache.h"
#include "engine/renderer/texture.h"
#include "engine/renderer/texture_cache.h"
#include "engine/scene/sprite.h"
#include "engine/testing/engine_test.h"

using namespace engine;
using engine::testing::fixturesDir;
using engine::testing::stepFrames;

namespace {

// Paths are relative to the fixtures folder, while a frame reports its texture with fixturesDir()
// in front.
const char* const kSymbols = "textures/atlas/symbols.plist";
// The two lazy atlases overlap on purpose: both contain lazy_a1.png, so the order of registration
// can be tested.
const char* const kLazyA = "textures/atlas/lazy_a.plist";
const char* const kLazyB = "textures/atlas/lazy_b.plist";

class SpriteFrameTest : public engine::testing::EngineTest {
protected:
    // The caches are singletons of their own: start empty and leave nothing for the leak check.
    void SetUp() override {
        // Done before the base set-up so that frames or counts left by earlier code cannot reach
        // this test.
        dropCaches();
        EngineTest::SetUp();
    }
    void TearDown() override {
        dropCaches();
        EngineTest::TearDown();
    }
    // Frames hold on to their textures, so the frame and animation caches go before the texture
    // cache. The next getInstance() starts with no frames and with read counts of zero.
    static void dropCaches() {
        SpriteFrameCache::destroyInstance();
        AnimationCache::destroyInstance();
        TextureCache::destroyInstance();
    }
    // Fetched on each call, since a stored pointer would dangle once dropCaches() has run.
    SpriteFrameCache* frames() { return SpriteFrameCache::getInstance(); }
    // A sprite on the running scene.
    Sprite* shown(Sprite* sprite) {
        scene()->addChild(sprite);
        return sprite;
    }
};

struct FrameCase {
    const char* atlas;
    const char* name;
    // Width and height are those of the upright picture, even where the atlas stores it rotated.
    Rect rect;
    bool rotated;
    // How far the trimmed picture's centre lies from the centre of the untrimmed one.
    Vec2 offset;
    // The size before transparent borders were trimmed, which is also the size a sprite takes on.
    Size originalSize;
    const char* texture;  // below the fixtures folder
};

TEST_F(SpriteFrameTest, AtlasFramesKeepTheirGeometryInEveryFormat) {
    const std::vector<FrameCase> cases = {
        {kSymbols, "sym_a.png", Rect(0, 0, 20, 30), false, Vec2(0, 0), Size(20, 30),
         "textures/atlas/symbols.png"},
        {kSymbols, "sym_b.png", Rect(20, 0, 24, 16), true, Vec2(2, -1), Size(30, 20),
         "textures/atlas/symbols.png"},
        {kSymbols, "sym_c.png", Rect(0, 32, 32, 32), false, Vec2(0, 0), Size(32, 32),
         "textures/atlas/symbols.png"},
        // Format 0 names no texture: the atlas's own name with ".png".
        {"textures/atlas/format0.plist", "old.png", Rect(4, 6, 10, 12), false, Vec2(1.5f, -2), Size(14, 18),
         "textures/atlas/format0.png"},
        {"textures/atlas/format3.plist", "new.png", Rect(4, 6, 10, 12), true, Vec2(1.5f, -2), Size(14, 18),
         "textures/atlas/symbols.png"},
        {"textures/atlas/format3.plist", "new_alias.png", Rect(4, 6, 10, 12), true, Vec2(1.5f, -2),
         Size(14, 18), "textures/atlas/symbols.png"},
    };
    for (const FrameCase& c : cases) {
        // Several cases share an atlas; adding it again succeeds without another read.
        ASSERT_TRUE(frames()->addSpriteFramesWithFile(c.atlas)) << c.atlas;
        SpriteFrame* frame = frames()->getSpriteFrameByName(c.name);
        ASSERT_NE(frame, nullptr) << c.name;
        EXPECT_EQ(frame->getRect(), c.rect) << c.name;
        EXPECT_EQ(frame->isRotated(), c.rotated) << c.name;
        EXPECT_EQ(frame->getOffset(), c.offset) << c.name;
        EXPECT_EQ(frame->getOriginalSize(), c.originalSize) << c.name;
        EXPECT_EQ(frame->getTextureFilename(), fixturesDir() + c.texture) << c.name;
    }
    // The six cases use three different atlases.
    EXPECT_EQ(frames()->getAtlasReadCount(), 3) << "an atlas already read is not read again";
    EXPECT_EQ(TextureCache::getInstance()->getFileLoadCount(), 0) << "no picture decoded before one is shown";

    // Asking the frame for its texture is what loads the picture; until then the frame knows just
    // the file name.
    Texture2D* texture = frames()->getSpriteFrameByName("sym_a.png")->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getContentSize(), Size(64, 64));
    // Frames of one atlas share a single texture object, so the picture is not decoded a second
    // time.
    EXPECT_EQ(frames()->getSpriteFrameByName("sym_b.png")->getTexture(), texture);
}

TEST_F(SpriteFrameTest, ASpriteShowsItsFrameAtTheFramesUntrimmedSize) {
    ASSERT_TRUE(frames()->addSpriteFramesWithFile(kSymbols));
    SpriteFrame* frame = frames()->getSpriteFrameByName("sym_b.png");
    Sprite* sprite = shown(Sprite::createWithSpriteFrameName("sym_b.png"));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(30, 20));
    EXPECT_EQ(sprite->getTextureRect(), Rect(20, 0, 24, 16));
    // The rectangle stays 24 x 16 and the rotation is a separate flag, so code that copies a
    // picture has to carry over both.
    EXPECT_TRUE(sprite->isTextureRectRotated());
    EXPECT_EQ(sprite->getTexture(), frame->getTexture());
    // Trimmed 6 x 4 and moved by the frame's offset (2, -1).
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(5, 1));
    sprite->setFlippedX(true);
    // Flipping in x negates the x offset, 3 - 2 = 1, and leaves y alone.
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(1, 1));
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    EXPECT_EQ(sprite->getSpriteFrame(), frame);

    // Taking over another sprite's picture as the reels do: texture, rectangle with rotation, size.
    Sprite* copy = shown(Sprite::create());
    copy->setTexture(sprite->getTexture());
    // The untrimmed size has to be passed on its own: the rectangle is just 24 x 16 and says
    // nothing of the 30 x 20 around it.
    copy->setTextureRect(sprite->getTextureRect(), sprite->isTextureRectRotated(), sprite->getContentSize());
    EXPECT_EQ(copy->getContentSize(), Size(30, 20));
    EXPECT_TRUE(copy->isTextureRectRotated());

    sprite->setTextureRect(Rect(0, 0, 8, 8));
    EXPECT_FALSE(sprite->isFrameDisplayed(frame));
    // With a rectangle set by hand no cached frame matches, so the sprite gives out a different
    // frame that describes what it shows now.
    SpriteFrame* now = sprite->getSpriteFrame();
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, frame) << "a frame no longer shown is not handed out";
    EXPECT_EQ(now->getRect(), Rect(0, 0, 8, 8));
    EXPECT_EQ(now->getTexture(), frame->getTexture());
}

TEST_F(SpriteFrameTest, AFrameWhosePictureIsMissingStillGivesItsSize) {
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("textures/atlas/format0.plist"));
    // Started after the atlas was read, so the count below covers just what showing the frame
    // logs.
    LogCapture log;
    // The size comes from the atlas description, which is why layout still works when the picture
    // cannot be loaded.
    Sprite* sprite = shown(Sprite::createWithSpriteFrameName("old.png"));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(14, 18));
    EXPECT_EQ(log.records().size(), 1u) << "the missing picture is reported once";
    // Setting the same frame again neither gives up its size nor reports the picture a second
    // time.
    sprite->setSpriteFrame("old.png");
    EXPECT_EQ(log.records().size(), 1u);
    EXPECT_EQ(sprite->getSpriteFrame(), frames()->getSpriteFrameByName("old.png"));
}

TEST_F(SpriteFrameTest, AMissingFrameGivesNullAndOneLogLine) {
    ASSERT_TRUE(frames()->addSpriteFramesWithFile(kSymbols));
    LogCapture log;
    EXPECT_EQ(frames()->getSpriteFrameByName("nope.png"), nullptr);
    // An assertion, not an expectation, because the next line indexes the first record.
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_NE(log.records()[0].message.find("nope.png"), std::string::npos);
    EXPECT_FALSE(frames()->hasSpriteFrame("nope.png"));
    EXPECT_EQ(log.records().size(), 1u) << "asking whether it exists is silent";
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nope.png"), nullptr);

    Sprite* sprite = shown(Sprite::createWithSpriteFrameName("sym_a.png"));
    // A failed lookup by name leaves the sprite's frame alone instead of clearing it.
    sprite->setSpriteFrame("nope.png");
    EXPECT_EQ(sprite->getSpriteFrame(), frames()->getSpriteFrameByName("sym_a.png")) << "kept as it was";

    // Asked for every frame, a missing name is logged once; frames coming in may bring it.
    log.clear();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(frames()->getSpriteFrameByName("nope.png"), nullptr);
        EXPECT_EQ(frames()->getSpriteFrameByName("none.png"), nullptr);
    }
    EXPECT_EQ(log.records().size(), 1u) << "nope.png was logged already, none.png once";
    // New frames might have supplied the missing name, so adding an atlas makes the cache forget
    // which misses it reported; nope.png is logged once more and the total goes from 1 to 2.
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("textures/atlas/format0.plist"));
    EXPECT_EQ(frames()->getSpriteFrameByName("nope.png"), nullptr);
    EXPECT_EQ(log.records().size(), 2u);
}

TEST_F(SpriteFrameTest, LazyAtlasesAreReadOnTheFirstMissAndOnlyOnce) {
    ASSERT_TRUE(frames()->addSpriteFramesWithFile(kSymbols));
    ASSERT_TRUE(frames()->registerLazyAtlas(kLazyA));
    ASSERT_TRUE(frames()->registerLazyAtlas(kLazyB));
    ASSERT_TRUE(frames()->registerLazyAtlas(kLazyA)) << "registering twice is harmless";
    // Registering just notes the atlas; the single read so far is the symbols atlas, which was
    // added directly.
    EXPECT_EQ(frames()->getAtlasReadCount(), 1);
    EXPECT_FALSE(frames()->isAtlasLoaded(kLazyA));
    EXPECT_TRUE(frames()->isLazyAtlasRegistered(kLazyB));

    EXPECT_NE(frames()->getSpriteFrameByName("sym_a.png"), nullptr);
    EXPECT_EQ(frames()->getAtlasReadCount(), 1) << "a frame already there reads nothing";

    // The first miss reads the registered atlases: one read before, plus both lazy ones, makes
    // three.
    SpriteFrame* b1 = frames()->getSpriteFrameByName("lazy_b1.png");
    ASSERT_NE(b1, nullptr);
    EXPECT_EQ(frames()->getAtlasReadCount(), 3);
    EXPECT_TRUE(frames()->isAtlasLoaded(kLazyA));
    EXPECT_TRUE(frames()->isAtlasLoaded(kLazyB));
    EXPECT_EQ(b1->getTextureFilename(), fixturesDir() + "textures/atlas/lazy_b.png");
    // Both atlases name lazy_a1.png; the one registered first keeps it.
    EXPECT_EQ(frames()->getSpriteFrameByName("lazy_a1.png")->getRect(), Rect(0, 0, 8, 8));

    EXPECT_NE(frames()->getSpriteFrameByName("lazy_a2.png"), nullptr);
    EXPECT_EQ(frames()->getSpriteFrameByName("nope.png"), nullptr);
    // The miss on nope.png finds no registered atlas still unread, so it costs no file access.
    EXPECT_EQ(frames()->getAtlasReadCount(), 3) << "read once, misses included";

    // A registration after everything was read is read on the next miss.
    ASSERT_TRUE(frames()->registerLazyAtlas("textures/atlas/format3.plist"));
    EXPECT_NE(frames()->getSpriteFrameByName("new.png"), nullptr);
    EXPECT_EQ(frames()->getAtlasReadCount(), 4);
}

TEST_F(SpriteFrameTest, LazyRegistrationNeedsAnExistingFileAndABrokenOneIsReadOnce) {
    LogCapture log;
    // The file's existence is checked at registration, and the refusal is logged there and then.
    EXPECT_FALSE(frames()->registerLazyAtlas("textures/atlas/none.plist"));
    EXPECT_EQ(log.records().size(), 1u);

    const std::string broken = writableDir() + "broken.plist";
    // The file exists but its XML breaks off, so registration succeeds and the failure shows up at
    // the first lookup.
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("<plist><dict><key>frames", broken));
    ASSERT_TRUE(frames()->registerLazyAtlas(broken));
    EXPECT_EQ(frames()->getSpriteFrameByName("a.png"), nullptr);
    EXPECT_EQ(frames()->getSpriteFrameByName("b.png"), nullptr);
    // A failed read counts as done. Otherwise each miss, possibly one per frame, would parse the
    // broken file again.
    EXPECT_EQ(frames()->getAtlasReadCount(), 1);
}

TEST_F(SpriteFrameTest, ForgettingLazyAtlasesDropsTheirFramesUntilRegisteredAgain) {
    ASSERT_TRUE(frames()->addSpriteFramesWithFile(kSymbols));
    ASSERT_TRUE(frames()->registerLazyAtlas(kLazyA));
    // This lookup misses and pulls in the lazy atlas, the second read after the symbols.
    Sprite* sprite = shown(Sprite::createWithSpriteFrameName("lazy_a1.png"));
    ASSERT_NE(sprite, nullptr);
    // A plain pointer is enough, as the sprite keeps the frame alive after the cache lets go of
    // it.
    SpriteFrame* old = sprite->getSpriteFrame();

    frames()->forgetLazyAtlases();
    EXPECT_FALSE(frames()->isLazyAtlasRegistered(kLazyA));
    EXPECT_FALSE(frames()->isAtlasLoaded(kLazyA));
    // The three left are sym_a, sym_b and sym_c, which were added directly and not through
    // registration.
    EXPECT_EQ(frames()->getSpriteFrameCount(), 3u) << "frames of atlases read at once stay";
    EXPECT_FALSE(frames()->hasSpriteFrame("lazy_a1.png"));
    EXPECT_EQ(frames()->getAtlasReadCount(), 2) << "nothing is registered to read";
    EXPECT_TRUE(sprite->isFrameDisplayed(old)) << "the sprite keeps what it shows";

    ASSERT_TRUE(frames()->registerLazyAtlas(kLazyA));
    SpriteFrame* again = frames()->getSpriteFrameByName("lazy_a1.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(frames()->getAtlasReadCount(), 3);
    // The sprite still holds the old frame, so its address cannot have been reused and comparing
    // the pointers is meaningful.
    EXPECT_NE(again, old);
    // A frame counts as displayed by its content, not its identity, so frames read anew still
    // match sprites from before.
    EXPECT_TRUE(sprite->isFrameDisplayed(again)) << "same texture, rectangle and offset";
}

TEST_F(SpriteFrameTest, RemovingUnusedFramesKeepsTheShownOnesAndRereadsOnNeed) {
    ASSERT_TRUE(frames()->registerLazyAtlas(kLazyA));
    Sprite* sprite = shown(Sprite::createWithSpriteFrameName("lazy_a1.png"));
    ASSERT_NE(sprite, nullptr);
    SpriteFrame* kept = frames()->getSpriteFrameByName("lazy_a1.png");
    // The test holds this as a plain pointer and no sprite shows it, so the cache has the last
    // reference. The pointer must not be used after the removal below.
    SpriteFrame* dropped = frames()->getSpriteFrameByName("lazy_a2.png");
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(frames()->getAtlasReadCount(), 1);

    frames()->removeUnusedSpriteFrames();
    EXPECT_EQ(frames()->getSpriteFrameCount(), 1u);
    // Losing even one frame marks the atlas as not loaded; otherwise a later lookup of lazy_a2.png
    // would miss without reading the file again.
    EXPECT_FALSE(frames()->isAtlasLoaded(kLazyA));
    // Textures are purged after the frames because a frame in the cache would keep its texture in
    // use.
    TextureCache::getInstance()->removeUnusedTextures();
    EXPECT_NE(TextureCache::getInstance()->getTextureForKey("textures/atlas/lazy_a.png"), nullptr)
        << "the shown frame holds its texture";

    EXPECT_NE(frames()->getSpriteFrameByName("lazy_a2.png"), nullptr) << "the atlas is read again";
    EXPECT_EQ(frames()->getAtlasReadCount(), 2);
    // The second read brings lazy_a1.png again, but the entry already there wins, so sprites and
    // cache go on sharing one object.
    EXPECT_EQ(frames()->getSpriteFrameByName("lazy_a1.png"), kept) << "a frame in the cache is not replaced";
}

TEST_F(SpriteFrameTest, FramesCanBeRemovedByNameFileOrTexture) {
    ASSERT_TRUE(frames()->addSpriteFramesWithFile(kSymbols));
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("textures/atlas/format3.plist"));
    Texture2D* coin = TextureCache::getInstance()->addImage("textures/coin_32x16.png");
    frames()->addSpriteFrame(SpriteFrame::createWithTexture(coin, Rect(0, 0, 32, 16)), "coin.png");
    // Three from the symbols atlas, two from format3 (new.png and its alias) and the coin added by
    // hand.
    EXPECT_EQ(frames()->getSpriteFrameCount(), 6u);

    frames()->removeSpriteFrameByName("coin.png");
    EXPECT_FALSE(frames()->hasSpriteFrame("coin.png"));
    // Removing by file also clears the loaded mark, which lets the atlas be added again at the
    // end.
    frames()->removeSpriteFramesFromFile(kSymbols);
    EXPECT_FALSE(frames()->isAtlasLoaded(kSymbols));
    EXPECT_FALSE(frames()->hasSpriteFrame("sym_a.png"));
    EXPECT_TRUE(frames()->hasSpriteFrame("new.png"));

    // The two format3 frames also use this picture, but their texture was never asked for, so they
    // can be matched just by file name.
    Texture2D* symbols = TextureCache::getInstance()->addImage("textures/atlas/symbols.png");
    frames()->removeSpriteFramesFromTexture(symbols);
    EXPECT_EQ(frames()->getSpriteFrameCount(), 0u) << "matched by file before the texture is loaded";

    ASSERT_TRUE(frames()->addSpriteFramesWithFile(kSymbols));
    // The reads are symbols, format3 and symbols again.
    EXPECT_EQ(frames()->getAtlasReadCount(), 3) << "a removed atlas is read again";
}

struct AnimationCase {
    const char* name;
    // Seconds for which each frame is shown.
    float delay;
    // Rounds within one Animate; endless repetition is set by the flag below and wraps the action
    // instead.
    unsigned int loops;
    // Whether the picture from before the animation comes back once it ends.
    bool restore;
    bool forever;
    int steps;
    // Per 1/60 s step from the first: the index of the frame shown, -1 for the picture from before.
    std::vector<int> shown;
};

// Expands pairs of value and length, so {0, 3}, {1, 2} becomes 0 0 0 1 1.
std::vector<int> runs(std::initializer_list<std::pair<int, int>> pieces) {
    std::vector<int> out;
    for (const auto& piece : pieces) {
        out.insert(out.end(), static_cast<std::size_t>(piece.second), piece.first);
    }
    return out;
}

TEST_F(SpriteFrameTest, AnAnimationShowsEachFrameFromItsStartTime) {
    ASSERT_TRUE(frames()->addSpriteFramesWithFile(kSymbols));
    // The position in this vector is the index that the expected sequences refer to.
    const std::vector<SpriteFrame*> pictures = {frames()->getSpriteFrameByName("sym_a.png"),
                                                frames()->getSpriteFrameByName("sym_b.png"),
                                                frames()->getSpriteFrameByName("sym_c.png")};
    Texture2D* coin = TextureCache::getInstance()->addImage("textures/coin_32x16.png");
    SpriteFrame* before = SpriteFrame::createWithTexture(coin, Rect(0, 0, 32, 16));
    RefPtr<SpriteFrame> keepBefore(before);  // outlives each case's sprite

    // The first step runs at time 0, so step n shows the time (n - 1) / 60 s. With a delay of 0.1
    // s the seventh step is the first to show frame 1, and the two loops fill 2 x 3 x 6 = 36 of
    // the 40 steps.
    const std::vector<AnimationCase> cases = {
        // Frame i from i x 0.1 s: six steps each, two loops, then the picture from before.
        {"two loops, restored", 0.1f, 2, true, false, 40,
         runs({{0, 6}, {1, 6}, {2, 6}, {0, 6}, {1, 6}, {2, 6}, {-1, 4}})},
        // 0.08 s is 4.8 steps: frame 1 from the sixth step (0.0833 s), frame 2 from the eleventh.
        {"uneven delay, kept", 0.08f, 1, false, false, 16, runs({{0, 5}, {1, 5}, {2, 6}})},
        // Repeated for ever, each round starting where the last ended.
        {"for ever", 0.05f, 1, false, true, 21,
         runs({{0, 3}, {1, 3}, {2, 3}, {0, 3}, {1, 3}, {2, 3}, {0, 3}})},
    };
    for (const AnimationCase& c : cases) {
        Sprite* sprite = shown(Sprite::createWithSpriteFrame(before));
        Animation* animation = Animation::createWithSpriteFrames(pictures, c.delay, c.loops);
        animation->setRestoreOriginalFrame(c.restore);
        Animate* animate = Animate::create(animation);
        // Three frames x delay x loops: 0.6, 0.24 and 0.15 s for the cases above.
        EXPECT_FLOAT_EQ(animate->getDuration(), 3 * c.delay * c.loops) << c.name;
        if (c.forever) {
            sprite->runAction(RepeatForever::create(animate));
        } else {
            sprite->runAction(animate);
        }
        std::vector<int> seen;
        for (int step = 0; step < c.steps; ++step) {
            stepFrames(1);
            // Stays -1 when none of the three pictures is shown, which is how the frame from
            // before appears in the sequence.
            int index = -1;
            for (std::size_t i = 0; i < pictures.size(); ++i) {
                if (sprite->isFrameDisplayed(pictures[i])) {
                    index = static_cast<int>(i);
                }
            }
            seen.push_back(index);
        }
        EXPECT_EQ(seen, c.shown) << c.name;
        // An endless action never finishes, so the check for no running actions applies to the
        // others.
        if (!c.forever) {
            EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u) << c.name;
        }
        if (c.restore) {
            EXPECT_TRUE(sprite->isFrameDisplayed(before)) << c.name;
            // Restoring brings back the size along with the picture; the last animation frame was
            // 32 x 32.
            EXPECT_EQ(sprite->getContentSize(), Size(32, 16)) << c.name;
        }
        // Takes the endless action out with its sprite, so each case starts on an empty scene.
        sprite->removeFromParent();
    }
}

TEST_F(SpriteFrameTest, AnimationFramesFromWholeTextures) {
    // Built without an atlas: each file becomes a frame covering its whole picture.
    Animation* animation = Animation::create();
    animation->addSpriteFrameWithFile("textures/coin_32x16.png");
    animation->addSpriteFrameWithFile("textures/none.png");
    animation->addSpriteFrameWithFile("textures/gray_10x6.png");
    animation->setDelayPerUnit(0.04f);
    ASSERT_EQ(animation->getFrames().size(), 2u) << "a missing picture adds no frame";
    // Two frames x 0.04 s; the missing file takes up no time either.
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.08f);

    Sprite* sprite = shown(Sprite::create());
    Animate* animate = Animate::create(animation);
    RefPtr<Animate> keepAnimate(animate);  // looked at after it finished
    sprite->runAction(animate);
    // The first step is at time 0 and shows the coin, whose size the empty sprite takes on.
    stepFrames(1);
    EXPECT_EQ(sprite->getContentSize(), Size(32, 16));
    // The sixth step is at 5 / 60 = 0.0833 s, past the end at 0.08, so the last frame is shown and
    // stays.
    stepFrames(5);
    EXPECT_EQ(sprite->getContentSize(), Size(10, 6));
    EXPECT_EQ(animate->getCurrentFrameIndex(), 1);

    Animate* back = animate->reverse();
    ASSERT_NE(back, nullptr);
    // Reversing puts the gray picture, the last one added, in front.
    EXPECT_EQ(back->getAnimation()->getFrames().front()->getSpriteFrame()->getOriginalSize(), Size(10, 6));

    AnimationCache::getInstance()->addAnimation(animation, "coin");
    // The cache hands back the same object, not a copy.
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("coin"), animation);
    AnimationCache::getInstance()->removeAnimation("coin");
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("coin"), nullptr);
}

}  // namespace
