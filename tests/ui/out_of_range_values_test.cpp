// Values out of range in downloaded effect files and in server replies. The sanitizer build runs
// each row: a blind cast, an unbounded allocation or a clock overflow fails it there.
#include <climits>
#include <fstream>
#include <functional>
#include <string>

#include "core/net/response_handlers.h"
#include "ui/scenes/login_replies.h"
#include "engine/network/http_response.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/file_utils.h"
#include "engine/spine/skeleton_animation.h"
#include "tests/ui/scenes/scene_test_support.h"
#include "ui/fx/custom_sp_anim.h"

namespace {

using engine::spine::SkeletonAnimation;

// Feeds extreme values through the real loaders and reply handler. The helpers write small effect
// files, build a particle dictionary or deliver a server reply, and return one value for a row of
// the table to check.
class OutOfRangeValuesTest : public scenetest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // With the writable folder as the only search path, files written by the helpers are found
        // by their bare names and nothing else can be picked up instead.
        engine::FileUtils::getInstance()->setSearchPaths({writableDir()});
    }
    // A skeleton of one page whose file holds `json`, loaded as the game loads a downloaded one.
    SkeletonAnimation* skeleton(const std::string& json) {
        write("fx.json", json);
        write("fx.atlas", "fx.png\nsize: 4,4\n");
        SkeletonAnimation* node = SkeletonAnimation::createWithJsonFile("fx.json", "fx.atlas");
        if (node != nullptr) {
            // The node joins the scene so that stepping frames also advances its animation. A
            // failed load returns null, which the callers assert on.
            scene()->addChild(node);
        }
        return node;
    }
    // A skeleton whose only animation lasts `seconds`.
    static std::string lasting(const char* seconds) {
        // The text goes into the JSON unchanged, so forms such as 1e-30 reach the loader's own
        // number parsing. The last rotate key sets the length, and the single event at time 0
        // makes each loop countable.
        return std::string(R"({"animations":{"a":{"events":[{"time":0,"name":"e"}],"bones":{"b":{"rotate":[{"time":)") +
               seconds + "}]}}}}}";
    }
    // Plays queued behind the first when an animation of `duration` fills `seconds`.
    std::size_t queuedFor(const std::string& name, const char* duration, float seconds) {
        write(name + ".json", lasting(duration));
        write(name + ".atlas", "fx.png\n");
        CustomSpAnim* anim = CustomSpAnim::createWithFile(name);
        if (anim == nullptr) {
            // The ASSERT macros return without a value and so cannot be used in a function that
            // returns a number; the failure is recorded by hand.
            ADD_FAILURE() << name << " did not load";
            return 0;
        }
        anim->playAnimationRoundInTime("a", seconds);
        // The round that is already playing is not counted. Filling 0.3 s with a 0.1 s animation
        // takes three rounds, so two are queued. Filling 0.25 s at 1e-10 s would take 2.5e9
        // rounds, more than an int holds, and at 1e-8 s it would take 2.5e7; both must stop at
        // kMaxRounds.
        return anim->getMainAnimation()->getQueuedCount(0);
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(writableDir() + name, std::ios::binary) << text;
        // Cached lookups are dropped after each write, so that a new or rewritten file is found
        // under its name.
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    static void deliverServerTime(const std::string& body) {
        engine::RefPtr<engine::network::HttpRequest> request(new engine::network::HttpRequest());
        // The RefPtr holds its own reference, so the one from new is given back here and the
        // object is freed when the RefPtr goes. The response below is handled the same way.
        request->release();
        engine::RefPtr<engine::network::HttpResponse> response(new engine::network::HttpResponse(request.get()));
        response->release();
        response->setResponseCode(200);
        response->setSucceed(true);
        response->setResponseData(body.data(), body.size());
        // Calls the handler directly with a finished reply, so no network is involved and the
        // clock has changed, or not, by the time this returns.
        ResponseSyncServerTime(nullptr, response.get());
    }
    static int particlesFor(const engine::Value& maxParticles) {
        engine::ValueMap values{{"maxParticles", maxParticles}, {"particleLifespan", engine::Value(1.0)}};
        engine::RefPtr<engine::ParticleSystem> system(new engine::ParticleSystem());
        system->release();
        // A refused dictionary gives -1, which keeps it apart from a count clamped to 0. Of the
        // large inputs, 3e9 does not fit an int while 1e9 does, yet both must end at
        // kMaxParticles.
        return system->initWithDictionary(values, "") ? system->getTotalParticles() : -1;
    }
    // The server clock as a reply with `field` set to INT_MAX leaves it, a few frames on.
    GlobalTime clockAfterServerTime(const char* field) {
        // The clock starts on 1 June at 12:00 and the reply says 2 June at 03:04:05, so the day
        // alone tells whether the reply was applied.
        Player::getInstance()->_gameTime = MakeGlobalTime(2024, 6, 1, 12, 0);
        std::string body = R"({"ERR_CODE":1,"year":2024,"mon":6,"day":2,"hour":3,"min":4,"sec":5})";
        const std::string key = std::string("\"") + field + "\":";
        // Finds the start of the value, just after the colon, and the replacement runs up to the
        // next comma or closing brace: "hour":3 becomes "hour":2147483647. The field has to be one
        // of the keys in the body.
        const std::size_t at = body.find(key) + key.size();
        body.replace(at, body.find_first_of(",}", at) - at, std::to_string(INT_MAX));
        deliverServerTime(body);
        // Lets the running clock advance, so that a bad value stored in it would go through the
        // carry arithmetic too.
        engine::testing::stepFrames(3);
        return Player::getInstance()->_gameTime;
    }
};

TEST_F(OutOfRangeValuesTest, AreClampedOrRefusedNeverCastBlindly) {
    struct Case {
        const char* name;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"skeleton animation entry that is not an object",
         [this] {
             // The number in place of an object is skipped, and the valid entry beside it must
             // still load.
             SkeletonAnimation* node = skeleton(R"({"animations":{"bad":5,"good":{}}})");
             ASSERT_NE(node, nullptr);
             EXPECT_EQ(node->findAnimation("bad"), nullptr);
             EXPECT_NE(node->findAnimation("good"), nullptr);
         }},
        {"skeleton event int of 1e30",
         [this] {
             SkeletonAnimation* node = skeleton(
                 R"({"events":{"e":{"int":1e30}},"animations":{"a":{"events":[{"time":0,"name":"e"},)"
                 R"({"time":0.1,"name":"e","int":-1e30}]}}})");
             ASSERT_NE(node, nullptr);
             const auto& events = node->findAnimation("a")->events;
             ASSERT_EQ(events.size(), 2u);
             // The first event has no int of its own and takes 1e30 from the event's definition;
             // the second overrides it with -1e30. Each is clamped to the nearest end of the int
             // range.
             EXPECT_EQ(events[0].intValue, INT_MAX);
             EXPECT_EQ(events[1].intValue, INT_MIN);
         }},
        {"looping animation of 1e-30 s",
         [this] {
             SkeletonAnimation* node = skeleton(lasting("1e-30"));
             ASSERT_NE(node, nullptr);
             int events = 0;
             int loops = 0;
             node->setEventListener([&events](int, const engine::spine::Event&) { ++events; });
             node->setCompleteListener([&loops](int, int count) { loops = count; });
             ASSERT_NE(node->setAnimation(0, "a", true), nullptr);
             engine::testing::stepFrames(2);
             // There is one event per loop, so two frames may deliver at most 202. Without a
             // limit, a single frame would hold an astronomical number of loops of this length.
             EXPECT_LE(events, 2 * 101) << "events of at most 101 loops a frame";
             EXPECT_GT(loops, 0);
         }},
        {"0.25 s of a 1e-10 s animation",
         [this] { EXPECT_EQ(queuedFor("round10", "1e-10", 0.25f), std::size_t(CustomSpAnim::kMaxRounds)); }},
        {"0.25 s of a 1e-8 s animation",
         [this] { EXPECT_EQ(queuedFor("round8", "1e-8", 0.25f), std::size_t(CustomSpAnim::kMaxRounds)); }},
        {"0.3 s of a 0.1 s animation", [this] { EXPECT_EQ(queuedFor("round1", "0.1", 0.3f), 2u); }},
        {"maxParticles of 3e9",
         [] { EXPECT_EQ(particlesFor(engine::Value(3e9)), engine::ParticleSystem::kMaxParticles); }},
        {"maxParticles of 1e9",
         [] { EXPECT_EQ(particlesFor(engine::Value(1e9)), engine::ParticleSystem::kMaxParticles); }},
        {"maxParticles below zero", [] { EXPECT_EQ(particlesFor(engine::Value(-7.0)), 0); }},
        {"maxParticles in range", [] { EXPECT_EQ(particlesFor(engine::Value(30)), 30); }},
        {"server time with hour 2147483647",
         [this] {
             const GlobalTime clock = clockAfterServerTime("hour");
             EXPECT_EQ(clock.year, 2024);
             // The day is still 1, so the valid fields of the reply were not applied either: one
             // bad field refuses the whole of it.
             EXPECT_EQ(clock.day, 1) << "the reply is refused";
             EXPECT_EQ(clock.hour, 12);
         }},
        {"server time with year 2147483647",
         [this] {
             const GlobalTime clock = clockAfterServerTime("year");
             EXPECT_EQ(clock.year, 2024);
             EXPECT_EQ(clock.day, 1) << "the reply is refused";
         }},
        {"a clock at the last second of the last year carries without overflow",
         [] {
             // A reference to the live clock, so the values set here are the ones updateGameTime()
             // works on.
             GlobalTime& clock = Player::getInstance()->_gameTime;
             clock = MakeGlobalTime(9999, 12, 31, 23, 59);
             // Adding 1.0 to 59.5 passes 60, and the carry has to run through minute, hour, day
             // and month into the year, giving 1 January 10000.
             clock.second = 59.5f;
             Player::getInstance()->updateGameTime(1.0f);
             EXPECT_EQ(clock.year, 10000);
             EXPECT_EQ(clock.month, 1);
             EXPECT_EQ(clock.day, 1);
         }},
    };
    for (const Case& c : cases) {
        // Names the row in any failure message. A failed ASSERT inside a check leaves just that
        // lambda, so the remaining rows still run.
        SCOPED_TRACE(c.name);
        c.check();
    }
}

}  // namespace
