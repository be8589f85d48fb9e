/*
 * Loads small fixture pictures and checks what ends up in the texture cache. Bytes are decoded
 * into an Image, the cache turns that into a Texture2D stored under a key, and sprites or sprite
 * frames then hold the texture. The tests follow reference counts, load counts and keys along this
 * path, including input that cannot be decoded. The caches are process-wide singletons, so the
 * fixture destroys them around each test and the counts start from zero.
 */
#include "engine/renderer/texture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/animation.h"
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/renderer/image.h"
#include "engine/renderer/sprite_frame.h"
#include "engine/renderer/sprite_frame_cache.h"
#include "engine/renderer/texture_cache.h"
#include "engine/scene/sprite.h"
#include "engine/testing/engine_test.h"

using namespace engine;
using engine::testing::fixturesDir;

namespace {

class TextureTest : public engine::testing::EngineTest {
protected:
    // The caches are singletons of their own: start empty and leave nothing for the leak check.
    void SetUp() override {
        dropCaches();
        EngineTest::SetUp();
    }
    void TearDown() override {
        dropCaches();
        EngineTest::TearDown();
    }
    static void dropCaches() {
        // Frames hold a reference to their texture, so the caches of frames and animations are
        // dropped before the texture cache.
        SpriteFrameCache::destroyInstance();
        AnimationCache::destroyInstance();
        TextureCache::destroyInstance();
    }
    TextureCache* cache() { return TextureCache::getInstance(); }
    static Data fileBytes(const std::string& name) { return FileUtils::getInstance()->getDataFromFile(name); }
};

struct PictureCase {
    const char* file;
    int width;
    int height;
    int channels;
    Image::Format format;
};

TEST_F(TextureTest, SizesComeFromTheDecodedFiles) {
    // Width and height differ in each row, so a swapped pair would show. The channel count comes
    // from the file: the gray PNG and the JPG decode to 1 channel, the coin to 4.
    const std::vector<PictureCase> cases = {
        {"textures/coin_32x16.png", 32, 16, 4, Image::Format::PNG},
        {"textures/gray_10x6.png", 10, 6, 1, Image::Format::PNG},
        {"textures/photo_16x8.jpg", 16, 8, 1, Image::Format::JPG},
    };
    for (const PictureCase& c : cases) {
        Image image;
        ASSERT_TRUE(image.initWithImageFile(c.file)) << c.file;
        EXPECT_EQ(image.getWidth(), c.width) << c.file;
        EXPECT_EQ(image.getHeight(), c.height) << c.file;
        EXPECT_EQ(image.getChannels(), c.channels) << c.file;
        EXPECT_EQ(image.getFileType(), c.format) << c.file;
        // The short name is resolved to the full path in the fixtures directory, and the texture
        // below reports the same path.
        EXPECT_EQ(image.getFilePath(), fixturesDir() + c.file);

        Texture2D* texture = cache()->addImage(c.file);
        ASSERT_NE(texture, nullptr) << c.file;
        EXPECT_EQ(texture->getPixelsWide(), c.width) << c.file;
        EXPECT_EQ(texture->getPixelsHigh(), c.height) << c.file;
        EXPECT_EQ(texture->getContentSize(), Size(c.width, c.height)) << c.file;
        EXPECT_EQ(texture->getPath(), fixturesDir() + c.file);
    }
}

TEST_F(TextureTest, AFileIsDecodedOnceWhateverNameReachesIt) {
    const std::string full = fixturesDir() + "textures/coin_32x16.png";
    Texture2D* texture = cache()->addImage("textures/coin_32x16.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(cache()->addImage("textures/coin_32x16.png"), texture);
    // The full path and the short name lead to one entry, because the key is the resolved path.
    // Three calls to addImage() thus give one file load and one texture.
    EXPECT_EQ(cache()->addImage(full), texture);
    EXPECT_EQ(cache()->getFileLoadCount(), 1);
    EXPECT_EQ(cache()->getTextureCount(), 1u);

    EXPECT_EQ(cache()->getTextureForKey(full), texture);
    EXPECT_EQ(cache()->getTextureForKey("textures/coin_32x16.png"), texture);
    EXPECT_EQ(cache()->getTextureForKey("textures/gray_10x6.png"), nullptr) << "a lookup never loads";
    EXPECT_EQ(cache()->getTextureKey(texture), full);
    // addImage() hands out a borrowed pointer: a caller who wants to keep the texture past its
    // removal from the cache must retain it.
    EXPECT_EQ(texture->getReferenceCount(), 1u) << "owned by the cache alone";
}

TEST_F(TextureTest, MissingOrUndecodablePicturesGiveNullAndOneLogLine) {
    struct FileCase {
        const char* file;
        const char* logged;
    };
    for (const FileCase& c : std::vector<FileCase>{{"textures/none.png", "cannot find"},
                                                   {"textures/broken.png", "cannot decode"}}) {
        // A new capture in each round, so the count covers this file alone. It is checked before
        // Sprite::create() tries the same name again and could log once more.
        LogCapture log;
        EXPECT_EQ(cache()->addImage(c.file), nullptr) << c.file;
        ASSERT_EQ(log.records().size(), 1u) << c.file;
        EXPECT_NE(log.records()[0].message.find(c.logged), std::string::npos) << log.records()[0].message;
        EXPECT_EQ(Sprite::create(c.file), nullptr) << c.file;
    }

    const Data png = fileBytes("textures/coin_32x16.png");
    // None of these is a complete picture. The first 8 bytes of a PNG are its signature, so the
    // last row looks like a PNG but has no picture data.
    const std::vector<std::pair<const char*, Data>> bodies = {
        {"html error page", "<html><body>404</body></html>"},
        {"empty body", ""},
        {"png cut short", png.substr(0, png.size() / 2)},
        {"png header only", png.substr(0, 8)},
    };
    for (const auto& body : bodies) {
        LogCapture log;
        Image image;
        EXPECT_FALSE(image.initWithImageData(reinterpret_cast<const unsigned char*>(body.second.data()),
                                             body.second.size()))
            << body.first;
        EXPECT_FALSE(image.isDecoded()) << body.first;
        EXPECT_EQ(log.records().size(), 1u) << body.first;
        // An image that failed to decode is refused here as well, so the key stays free and the
        // count below is 0.
        EXPECT_EQ(cache()->addImage(&image, "photo:1"), nullptr) << body.first;
    }
    EXPECT_EQ(cache()->getTextureCount(), 0u);
}

TEST_F(TextureTest, DownloadedBytesBecomeATextureUnderTheirKey) {
    const Data jpg = fileBytes("textures/photo_16x8.jpg");
    auto* image = new Image();
    ASSERT_TRUE(image->initWithImageData(reinterpret_cast<const unsigned char*>(jpg.data()), jpg.size()));
    Texture2D* texture = cache()->addImage(image, "photo:42");
    // Gives up the reference from new. The texture has to stay usable without the Image it was
    // made from.
    image->release();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getContentSize(), Size(16, 8));
    EXPECT_EQ(cache()->getTextureForKey("photo:42"), texture);

    Image other;
    ASSERT_TRUE(other.initWithImageFile("textures/coin_32x16.png"));
    // The coin is 32 x 16, but the 16 x 8 photo comes back: an occupied key ignores the new image.
    // To replace a picture, remove the old texture first.
    EXPECT_EQ(cache()->addImage(&other, "photo:42"), texture) << "the cached texture of the key wins";

    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), texture);
    EXPECT_EQ(sprite->getContentSize(), Size(16, 8));
}

TEST_F(TextureTest, RemovingUnusedTexturesKeepsTheOnesInUse) {
    Sprite* sprite = Sprite::create("textures/coin_32x16.png");
    ASSERT_NE(sprite, nullptr);
    scene()->addChild(sprite);
    Texture2D* shown = sprite->getTexture();
    ASSERT_NE(cache()->addImage("textures/gray_10x6.png"), nullptr);
    Texture2D* framed = cache()->addImage("textures/photo_16x8.jpg");
    SpriteFrame* frame = SpriteFrame::createWithTexture(framed, Rect(0, 0, 4, 4));
    // Keeps the frame, and through it the photo texture, until the release() below.
    frame->retain();

    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->getTextureForKey("textures/coin_32x16.png"), shown);
    EXPECT_EQ(cache()->getTextureForKey("textures/photo_16x8.jpg"), framed) << "a frame holds it";
    EXPECT_EQ(cache()->getTextureForKey("textures/gray_10x6.png"), nullptr);

    frame->release();
    sprite->removeFromParent();
    engine::testing::stepFrames(1);  // the pool lets go of the sprite
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->getTextureCount(), 0u);
}

TEST_F(TextureTest, TexturesCanBeRemovedByKeyOrPointer) {
    Texture2D* coin = cache()->addImage("textures/coin_32x16.png");
    Texture2D* gray = cache()->addImage("textures/gray_10x6.png");
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(gray, nullptr);
    cache()->removeTextureForKey("textures/coin_32x16.png");
    cache()->removeTexture(gray);
    EXPECT_EQ(cache()->getTextureCount(), 0u);
    EXPECT_NE(cache()->addImage("textures/coin_32x16.png"), nullptr);
    // Two first loads plus this one: removal does not lower the load count.
    EXPECT_EQ(cache()->getFileLoadCount(), 3) << "a removed texture is read again";
}

TEST_F(TextureTest, TheDumpListsEveryTextureWithATotal) {
    Sprite* sprite = Sprite::create("textures/coin_32x16.png");
    ASSERT_NE(sprite, nullptr);
    scene()->addChild(sprite);
    ASSERT_NE(cache()->addImage("textures/gray_10x6.png"), nullptr);

    const std::string dump = cache()->getCachedTextureInfo();
    EXPECT_EQ(dump.rfind("TextureCache dumpDebugInfo:", 0), 0u) << dump;
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; start < dump.size(); start = end + 1) {
        end = dump.find('\n', start);
        lines.push_back(dump.substr(start, end - start));
    }
    // One heading, one line for each of the two textures and one total.
    ASSERT_EQ(lines.size(), 4u) << dump;
    // The count is 2 for the cache and the sprite; the gray texture below has just the cache,
    // hence 1.
    EXPECT_EQ(lines[1].find("\"" + fixturesDir() + "textures/coin_32x16.png\" rc=2 "), 0u) << lines[1];
    EXPECT_NE(lines[1].find("32 x 16"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2].find("\"" + fixturesDir() + "textures/gray_10x6.png\" rc=1 "), 0u) << lines[2];
    EXPECT_EQ(lines[3].rfind("total: 2 textures", 0), 0u) << lines[3];
    EXPECT_EQ(cache()->getCachedTextureInfo(), dump);
}

}  // namespace
