/*
 * Runs PhotoManager against a scripted HTTP transport, so that replies, their order and their
 * failures are chosen by the test. A test queues replies by URL, asks for pictures by id, steps
 * frames through settle() and then reads what the sprites show and which requests went out.
 * Pictures are told apart by size: the PNG is 32 x 16, the JPEG 16 x 8 and the guest picture 10 x
 * 6. Request counts run on through a whole test, so the numbers given to settle() are totals, not
 * increments.
 */
#include "ui/framework/photo_manager.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/util/md5.h"
#include "engine/platform/file_utils.h"
#include "engine/renderer/image.h"
#include "engine/renderer/sprite_frame.h"
#include "engine/renderer/sprite_frame_cache.h"
#include "engine/renderer/texture_cache.h"
#include "engine/scene/sprite.h"
#include "engine/ui/image_view.h"
#include "tests/ui/framework/ui_test_support.h"

using namespace uitest;
using engine::FileUtils;
using engine::Sprite;
using engine::SpriteFrame;
using engine::network::ScriptedReply;
using engine::network::ScriptedTransport;

namespace {

// Holds what the photo tests share: the scripted transport, the picture bytes, the guest texture
// and the sprites made during a test. Sprites stay referenced here until TearDown, which uses
// their reference counts to find a hold that a download did not give back.
class PhotoManagerTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // Has to come before the first picture is asked for, since from here on requests go to the
        // script instead of the network.
        engine::network::HttpClient::getInstance()->setTransport(script);
        png = fixture("coin_32x16.png");
        jpg = fixture("photo_16x8.jpg");
        // The guest picture, as the shared atlas gives it.
        engine::Texture2D* gray = engine::TextureCache::getInstance()->addImage(
            engine::testing::fixturesDir() + "/textures/gray_10x6.png");
        ASSERT_NE(gray, nullptr);
        guest = gray;
        // The frame covers the whole 10 x 6 texture and keeps its pointer, so a test recognises
        // the guest picture by comparing getTexture() with `guest`.
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            SpriteFrame::createWithTexture(gray, engine::Rect(0, 0, 10, 6)), PhotoManager::kGuestFrameName);
    }
    void TearDown() override {
        // One reference is the fixture's own retain() from sprite(). A higher count means that
        // somebody else still holds the sprite after the test has ended.
        for (Sprite* sprite : sprites) {
            EXPECT_EQ(sprite->getReferenceCount(), 1u) << "a sprite is still held for a download";
            sprite->release();
        }
        UITest::TearDown();
    }

    static std::string fixture(const std::string& name) {
        return FileUtils::getInstance()->getDataFromFile(engine::testing::fixturesDir() + "/textures/" + name);
    }
    static PhotoManager* photos() { return PhotoManager::getInstance(); }
    // The extra retain() keeps the sprite alive once frames run and the reference that came with
    // create() is dropped; the list lets TearDown give it back.
    Sprite* sprite() {
        Sprite* made = Sprite::create();
        made->retain();
        sprites.push_back(made);
        return made;
    }
    // A sprite without a texture gives the empty size, so a picture that did not arrive fails the
    // size comparison instead of dereferencing null.
    static engine::Size pictureOf(const Sprite* shown) {
        return shown->getTexture() ? shown->getTexture()->getContentSize() : engine::Size();
    }
    // Frames, with short real pauses for the client's workers, until the manager is idle and
    // `answered` requests have come back.
    void settle(std::size_t answered) {
        // Real time, not stepped frames: the client's workers run on their own threads. Reaching
        // the limit reports nothing by itself; the expectations after settle() then fail.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The body runs before the condition is read, so settle(0) on an idle manager still steps
        // three frames: one here and two after the loop.
        do {
            engine::testing::stepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while ((photos()->isBusy() || script->requestCount() < answered) &&
                 std::chrono::steady_clock::now() < limit);
        // Leaves room for work that the last reply queued for a following frame.
        engine::testing::stepFrames(2);
    }
    // Checks the tag and the method of the recorded requests on the way, so a test that only
    // compares URLs covers these too.
    std::vector<std::string> requestedUrls() const {
        std::vector<std::string> urls;
        for (const auto& record : script->requests()) {
            EXPECT_EQ(record.tag, "GET PHOTO");
            EXPECT_EQ(record.type, engine::network::HttpRequest::Type::GET);
            urls.push_back(record.url);
        }
        return urls;
    }
    // With room for zero files nothing is kept on disk, so a repeated download has to reach the
    // transport, where it can be counted.
    static void diskOff() {
        PhotoDiskCache::Limits off;
        off.maxFiles = 0;
        photos()->diskCache().setLimits(off);
    }

    // Shared with HttpClient; the fixture keeps its own reference to queue replies and read the
    // recorded requests.
    std::shared_ptr<ScriptedTransport> script = std::make_shared<ScriptedTransport>();
    std::string png;  // 32 x 16
    std::string jpg;  // 16 x 8
    engine::Texture2D* guest = nullptr;
    std::vector<Sprite*> sprites;
};

TEST_F(PhotoManagerTest, DownloadsOneAtATimeLowestIdFirstAndLogsNoQuery) {
    engine::LogCapture logs;
    script->replyTo("http://pics/7?token=secret", ScriptedReply::answer(png));
    script->replyTo("http://pics/3", ScriptedReply::answer(jpg));
    script->replyTo("http://pics/5", ScriptedReply::answer(png));
    Sprite* seven = sprite();
    Sprite* three = sprite();
    Sprite* five = sprite();
    // Asked while the manager is idle, so 7 starts at once although it is the highest id. 3 and 5
    // have to wait, and the expected order is 7, 3, 5.
    photos()->setSpriteFrameByID(seven, 7, "http://pics/7?token=secret");
    photos()->setSpriteFrameByID(three, 3, "http://pics/3");
    photos()->setSpriteFrameByID(five, 5, "http://pics/5");
    settle(3);

    EXPECT_EQ(requestedUrls(), (std::vector<std::string>{"http://pics/7?token=secret", "http://pics/3", "http://pics/5"}));
    for (const auto& record : script->requests()) {
        EXPECT_EQ(record.totalTimeout, engine::network::HttpClient::kDefaultReadTimeout);
    }
    EXPECT_EQ(pictureOf(seven), engine::Size(32, 16));
    EXPECT_EQ(pictureOf(three), engine::Size(16, 8));
    EXPECT_EQ(pictureOf(five), engine::Size(32, 16));
    // The logged address ends before the question mark, while the request itself carries the whole
    // URL. The next check looks for the token's value anywhere in the log.
    EXPECT_TRUE(logs.contains("request Facebook photo , ID : 7, url : http://pics/7"));
    EXPECT_FALSE(logs.containsSubstring("secret"));
    ASSERT_NE(photos()->getSpriteFrameByID(3), nullptr);
}

TEST_F(PhotoManagerTest, OneDownloadServesEverySpriteAndAnIdAskedInFlightIsFetchedAgain) {
    diskOff();
    // Replies queued for one URL are used in turn: the first request is held without an answer,
    // the second gets the JPEG.
    script->replyTo("http://pics/9", ScriptedReply::silence());
    script->replyTo("http://pics/9", ScriptedReply::answer(jpg));
    Sprite* first = sprite();
    Sprite* second = sprite();
    Sprite* third = sprite();
    photos()->setSpriteFrameByID(first, 9, "http://pics/9");
    // Without this wait the second call could come before the first request is out, and the test
    // would no longer cover an id asked for in flight.
    ASSERT_TRUE(script->waitForHeld(1));
    // Asked again while in flight: the reply in flight serves it, and a second download follows.
    photos()->setSpriteFrameByID(second, 9, "http://pics/9");
    // Answers the held request with the PNG. The sprite sizes below therefore show which of the
    // two downloads served whom.
    ASSERT_TRUE(script->release(ScriptedReply::answer(png)));
    settle(2);

    EXPECT_EQ(requestedUrls().size(), 2u);
    EXPECT_EQ(pictureOf(first), engine::Size(32, 16));
    EXPECT_EQ(pictureOf(second), engine::Size(32, 16));
    // The second download refreshed the cache.
    photos()->setSpriteFrameByID(third, 9, "http://pics/9");
    // Read without stepping a frame: the picture comes straight from the memory cache and is
    // already the JPEG of the second download.
    EXPECT_EQ(pictureOf(third), engine::Size(16, 8));
    EXPECT_EQ(requestedUrls().size(), 2u);

    // Two sprites asking for one uncached id while idle share one download: the turn the second
    // call queues is answered from the disk.
    photos()->diskCache().setLimits(PhotoDiskCache::Limits());
    script->replyTo("http://pics/4", ScriptedReply::answer(jpg));
    Sprite* a = sprite();
    Sprite* b = sprite();
    photos()->setSpriteFrameByID(a, 4, "http://pics/4");
    photos()->setSpriteFrameByID(b, 4, "http://pics/4");
    // Two requests from the first half plus one for id 4.
    settle(3);
    EXPECT_EQ(requestedUrls().size(), 3u);
    EXPECT_EQ(pictureOf(a), engine::Size(16, 8));
    EXPECT_EQ(pictureOf(b), engine::Size(16, 8));
}

TEST_F(PhotoManagerTest, NoUrlGivesTheGuestPictureToSpritesButLeavesImageViewsAlone) {
    Sprite* shown = sprite();
    photos()->setSpriteFrameByID(shown, 12, "");
    EXPECT_EQ(shown->getTexture(), guest);
    // Cached under the id: a real URL later is served from the cache without a download.
    Sprite* later = sprite();
    photos()->setSpriteFrameByID(later, 12, "http://pics/12");
    EXPECT_EQ(later->getTexture(), guest);
    // Gives a wrongly queued download the chance to show up before the request list is checked.
    settle(0);
    EXPECT_TRUE(requestedUrls().empty());

    engine::ui::ImageView* view = engine::ui::ImageView::create();
    view->retain();
    engine::Texture2D* before = view->getImageRenderer()->getTexture();
    photos()->setSpriteFrameByID(view, 13, "");
    EXPECT_EQ(view->getImageRenderer()->getTexture(), before);
    // An image view without a URL also leaves no guest picture cached under its id, unlike the
    // sprite case above.
    EXPECT_EQ(photos()->getSpriteFrameByID(13), nullptr);

    script->replyTo("http://pics/14", ScriptedReply::answer(png));
    photos()->setSpriteFrameByID(view, 14, "http://pics/14");
    settle(1);
    EXPECT_EQ(pictureOf(view->getImageRenderer()), engine::Size(32, 16));
    // The view is not in the fixture's list, so its reference count is checked here: the download
    // has let go of it.
    EXPECT_EQ(view->getReferenceCount(), 1u);
    view->release();

    SpriteFrame* handed = nullptr;
    // The callback has run by the time the call returns; no frame is stepped before `handed` is
    // compared.
    photos()->getSpriteFrameByID(15, [&](SpriteFrame* frame) { handed = frame; }, "");
    EXPECT_EQ(handed, photos()->getSpriteFrameByID(15));
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(handed->getTexture(), guest);
}

// One way for a picture to fail. `fetched` says whether a request reaches the transport; an empty
// `logLines` means that no log line is checked for that case.
struct FailureCase {
    const char* name;
    std::string url;
    ScriptedReply reply;
    bool fetched;
    std::vector<std::string> logLines;
};

TEST_F(PhotoManagerTest, FailedPicturesLeaveSpritesAloneAndAreNotFetchedAgainUntilTheCacheIsEmptied) {
    // The oversized body is one byte past kMaxPhotoBytes, the smallest that breaks the limit. The
    // file URL is refused before a request is made, so the valid PNG queued for it stays unused
    // and the expected count does not rise.
    const std::vector<FailureCase> cases = {
        {"not found", "http://pics/404", ScriptedReply::answer("missing", 404), true,
         {"PhotoResponse - Response failed", "PhotoResponse - Error buffer: HTTP status 404"}},
        {"no answer", "http://pics/down", ScriptedReply::failure("Connection refused"), true,
         {"PhotoResponse - Response failed", "PhotoResponse - Error buffer: Connection refused"}},
        {"not a picture", "http://pics/text", ScriptedReply::answer("<html>hello</html>"), true, {}},
        {"over 1 MiB", "https://pics/huge", ScriptedReply::answer(std::string(PhotoManager::kMaxPhotoBytes + 1, 'x')),
         true, {"PhotoResponse - Response failed", "PhotoResponse - Error buffer: response body over the size limit"}},
        {"a file", "file:///etc/passwd", ScriptedReply::answer(png), false,
         {"PhotoResponse - Response failed", "PhotoResponse - Error buffer: unsupported URL scheme"}},
    };
    int id = 100;
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture logs;
        const std::size_t before = script->requestCount();
        script->replyTo(c.url, c.reply);
        Sprite* shown = sprite();
        // A known picture beforehand shows that a failure leaves the sprite as it was, rather than
        // clearing it.
        shown->setTexture(guest);
        // Ids run from 101 to 105 here and from 151 to 155 in the second question below, so no id
        // is used twice.
        photos()->setSpriteFrameByID(shown, ++id, c.url);
        settle(before + (c.fetched ? 1 : 0));
        EXPECT_EQ(script->requestCount(), before + (c.fetched ? 1 : 0));
        EXPECT_EQ(shown->getTexture(), guest);
        EXPECT_EQ(photos()->getSpriteFrameByID(id), nullptr);
        for (const std::string& line : c.logLines) {
            EXPECT_TRUE(logs.contains(line)) << line;
        }

        // Asked again, by another id too: answered with nothing, no download.
        bool answered = false;
        // A new id with the same URL shows that the failure is remembered by address. `answered`
        // turns true only if the callback runs at once and is handed null.
        photos()->getSpriteFrameByID(id + 50, [&](SpriteFrame* frame) { answered = frame == nullptr; }, c.url);
        EXPECT_TRUE(answered);
        settle(0);
        EXPECT_EQ(script->requestCount(), before + (c.fetched ? 1 : 0));
    }

    // Once the cache is emptied a broken link may be tried again.
    photos()->clearCache();
    script->replyTo("http://pics/404", ScriptedReply::answer(jpg));
    Sprite* retried = sprite();
    const std::size_t before = script->requestCount();
    photos()->setSpriteFrameByID(retried, 200, "http://pics/404");
    settle(before + 1);
    EXPECT_EQ(pictureOf(retried), engine::Size(16, 8));
}

TEST_F(PhotoManagerTest, PicturesOnDiskServeAFreshManagerAtTheNextFrame) {
    int64_t now = 1000000;
    // Reads `now` by reference, so adding to the variable ages the stored files without waiting.
    const auto clock = [&now] { return now; };
    photos()->diskCache().setClock(clock);
    script->replyTo("http://pics/1", ScriptedReply::answer(png));
    photos()->setSpriteFrameByID(sprite(), 1, "http://pics/1");
    settle(1);
    // The file is named by the MD5 of the URL, not by the photo id, and holds the received bytes
    // unchanged.
    const std::string file = FileUtils::getInstance()->getWritablePath() + "PhotoCache/" + md5("http://pics/1");
    ASSERT_TRUE(FileUtils::getInstance()->isFileExist(file));
    EXPECT_EQ(FileUtils::getInstance()->getDataFromFile(file), png);

    // A new manager (a new run) reads the disk in that photo's turn and answers a frame later.
    PhotoManager::destroyInstance();
    photos()->diskCache().setClock(clock);
    // Six days, inside the seven a file may be used.
    now += 6 * 24 * 3600;
    Sprite* fromDisk = sprite();
    photos()->setSpriteFrameByID(fromDisk, 1, "http://pics/1");
    // A picture from disk is not set during the call, unlike one in the memory cache; the single
    // frame below brings it.
    EXPECT_EQ(fromDisk->getTexture(), nullptr);
    engine::testing::stepFrames(1);
    EXPECT_EQ(pictureOf(fromDisk), engine::Size(32, 16));
    EXPECT_FALSE(photos()->isBusy());
    EXPECT_EQ(script->requestCount(), 1u);

    // Older than seven days: fetched again.
    PhotoManager::destroyInstance();
    photos()->diskCache().setClock(clock);
    // Now 6 + 2 = 8 days after the download. Reading the file on day six did not renew it, or its
    // age would be two days and no request would follow.
    now += 2 * 24 * 3600;
    script->replyTo("http://pics/1", ScriptedReply::answer(jpg));
    Sprite* stale = sprite();
    photos()->setSpriteFrameByID(stale, 1, "http://pics/1");
    settle(2);
    EXPECT_EQ(script->requestCount(), 2u);
    EXPECT_EQ(pictureOf(stale), engine::Size(16, 8));

    // A damaged file is removed and the picture fetched again.
    PhotoManager::destroyInstance();
    photos()->diskCache().setClock(clock);
    // The junk has the length of the stored JPEG, so the damage shows in the content and not in
    // the size.
    ASSERT_TRUE(FileUtils::getInstance()->writeDataToFile(std::string(jpg.size(), 'z'), file));
    script->replyTo("http://pics/1", ScriptedReply::answer(png));
    Sprite* repaired = sprite();
    photos()->setSpriteFrameByID(repaired, 1, "http://pics/1");
    settle(3);
    EXPECT_EQ(script->requestCount(), 3u);
    EXPECT_EQ(pictureOf(repaired), engine::Size(32, 16));
    EXPECT_EQ(FileUtils::getInstance()->getDataFromFile(file), png);
}

TEST_F(PhotoManagerTest, TheDiskCapDropsTheOldestPictures) {
    int64_t now = 5000;
    photos()->diskCache().setClock([&now] { return now; });
    PhotoDiskCache::Limits limits;
    limits.maxFiles = 2;
    photos()->diskCache().setLimits(limits);
    for (int id = 1; id <= 3; ++id) {
        const std::string url = "http://pics/" + std::to_string(id);
        script->replyTo(url, ScriptedReply::answer(png));
        photos()->setSpriteFrameByID(sprite(), id, url);
        settle(static_cast<std::size_t>(id));
        // Spaces the files ten seconds apart (5000, 5010, 5020), which makes the oldest one
        // unambiguous: storing the third drops the first.
        now += 10;
    }
    const std::string folder = FileUtils::getInstance()->getWritablePath() + "PhotoCache/";
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist(folder + md5("http://pics/1")));
    EXPECT_TRUE(FileUtils::getInstance()->isFileExist(folder + md5("http://pics/2")));
    EXPECT_TRUE(FileUtils::getInstance()->isFileExist(folder + md5("http://pics/3")));

    // The byte cap: two pictures no longer fit, the older goes.
    limits.maxBytes = static_cast<int64_t>(png.size()) + 1;
    photos()->diskCache().setLimits(limits);
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist(folder + md5("http://pics/2")));
    EXPECT_TRUE(FileUtils::getInstance()->isFileExist(folder + md5("http://pics/3")));
}

TEST_F(PhotoManagerTest, LeavingAMachineEmptiesTheMemoryCache) {
    enterLobby();
    script->replyTo("http://pics/21", ScriptedReply::answer(png));
    photos()->setSpriteFrameByID(sprite(), 21, "http://pics/21");
    settle(1);
    // Makes sure the picture was cached, as the null after leaving the machine would prove nothing
    // otherwise.
    ASSERT_NE(photos()->getSpriteFrameByID(21), nullptr);
    flow()->EnterSlotMachine();
    flow()->ExitSlotMachine();
    EXPECT_EQ(photos()->getSpriteFrameByID(21), nullptr);
}

TEST_F(PhotoManagerTest, SpritesWaitingWhenTheManagerGoesAreLetGo) {
    script->replyTo("http://pics/31", ScriptedReply::silence());
    Sprite* waiting = sprite();
    photos()->setSpriteFrameByID(waiting, 31, "http://pics/31");
    // Id 31 is in flight and 32 waits behind it, so both kinds of hold exist when the manager
    // goes. This second sprite is checked by the count in TearDown.
    photos()->setSpriteFrameByID(sprite(), 32, "http://pics/32");
    // Compared relative to this value, because no frame has run yet and the reference from
    // create() may still be counted beside the fixture's and the manager's.
    const unsigned held = waiting->getReferenceCount();
    ASSERT_TRUE(script->waitForHeld(1));
    PhotoManager::destroyInstance();
    EXPECT_EQ(waiting->getReferenceCount(), held - 1);
    // The late reply finds no manager.
    ASSERT_TRUE(script->release(ScriptedReply::answer(png)));
    // The request count is already one; this steps frames so that the late reply can be delivered
    // while a new, idle manager exists.
    settle(1);
    EXPECT_EQ(waiting->getTexture(), nullptr);
}

}  // namespace
