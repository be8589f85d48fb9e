/*
 * Covers the shared game helpers: splitting text, easing counters, weighted random picks, guest
 * tokens, MD5 digests, language lookups, level progress and node tree searches. The pure functions
 * run as plain tests over case tables. Those that need files, tables or nodes use a fixture on top
 * of the engine's own. Random results depend on one global source, so tests that check particular
 * draws or proportions seed it first, and the order of draws after a seed matters.
 */
#include "core/util/game_utils.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/tables/external_table.h"
#include "core/util/i18n.h"
#include "core/util/md5.h"
#include "engine/base/random.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/node.h"
#include "engine/testing/engine_test.h"

namespace {

// With at least one separator, n separators give n + 1 pieces, empty ones included. A text with no
// separator gives no pieces at all, not the whole text, so "ab" leaves the output empty.
TEST(SplitStringTest, PiecesBetweenSeparators) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"a,,b", {"a", "", "b"}},
        {"ab", {}},
        {"", {}},
        {",", {"", ""}},
        {"a,b,", {"a", "b", ""}},
        {",a", {"", "a"}},
        {"1,2,3", {"1", "2", "3"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> out;
        splitString(c.text, ',', out);
        EXPECT_EQ(out, c.pieces) << c.text;
    }
    std::vector<std::string> out = {"kept"};
    splitString("x;y", ';', out);
    EXPECT_EQ(out, (std::vector<std::string>{"kept", "x", "y"}));  // appends
}

// The step is the distance to the target divided by the divisor in integers, and a step under the
// minimum jumps to the target. From 90 to 100 with divisor 10 the step is 10 / 10 = 1, which gives
// 91. In the last case the distance is 4,000,000,000 and half of it added to -2,000,000,000 gives
// 0.
TEST(EaseCountTest, StepsTowardTheTarget) {
    struct Case {
        int current;
        int target;
        int divisor;
        int minStep;
        int expected;
    };
    const Case cases[] = {
        {0, 100, 10, 1, 10},
        {90, 100, 10, 1, 91},
        {95, 100, 10, 1, 100},  // step 0 below the minimum: the target
        {0, 100, 10, 20, 100},
        {0, 100, 10, 10, 10},  // a step equal to the minimum is taken
        {100, 100, 10, 1, 100},
        {150, 100, 10, 1, 100},              // already past: the target
        {0, 100, 0, 1, 0},                   // no divisor: stays
        {-2000000000, 2000000000, 2, 1, 0},  // the distance passes int
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetEaseCount(c.current, c.target, c.divisor, c.minStep), c.expected)
            << c.current << " -> " << c.target << " / " << c.divisor;
    }
}

TEST(EaseCountTest, SixtyFourBitAmountsStepPastInt) {
    const int64_t big = int64_t{1} << 40;
    EXPECT_EQ(GetEaseCount(int64_t{0}, big, 10, 1), big / 10);
    EXPECT_EQ(GetEaseCount(big - 5, big, 10, 1), big);  // the last small share: the target
    EXPECT_EQ(GetEaseCount(big + 1, big, 10, 1), big);
    // The distance is 2^64 - 1, half of it is 2^63 - 1, and added to -2^63 that gives -1. A signed
    // 64-bit subtraction would overflow here.
    EXPECT_EQ(GetEaseCount(INT64_MIN, INT64_MAX, 2, 1), int64_t{-1});  // the distance passes int64
    EXPECT_EQ(GetEaseCount(int64_t{0}, big, 0, 1), 0);
}

TEST(RandomPickTest, WeightedPickWithASeededSource) {
    // The weights add up to 100, so 10,000 draws should give about 1000, 3000 and 6000 picks. The
    // allowed deviations below are about five standard deviations, wide enough for another
    // generator or seed to pass as well.
    const std::vector<RandomData> list = {{1, 10, 100}, {2, 0, 200}, {3, 30, 300}, {4, 60, 400}};
    engine::random::seed(42);
    std::map<int, int> picks;
    for (int i = 0; i < 10000; ++i) {
        ++picks[GetRandomObj(list).ID];
    }
    // count() comes before the operator[] reads because it does not insert missing keys. ID 0
    // belongs to the entry returned when nothing was picked, which must not happen when the total
    // equals the sum of the weights.
    EXPECT_EQ(picks.count(2), 0u) << "a weight of 0 is never picked";
    EXPECT_EQ(picks.count(0), 0u);
    EXPECT_NEAR(picks[1], 1000, 150);
    EXPECT_NEAR(picks[3], 3000, 250);
    EXPECT_NEAR(picks[4], 6000, 250);

    // The same seed gives the same sequence.
    engine::random::seed(7);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) {
        // The total is passed explicitly here and equals the sum of the weights, so each draw
        // lands on an entry.
        first.push_back(GetRandomObj(list, 100).Value);
    }
    engine::random::seed(7);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(GetRandomObj(list, 100).Value, first[i]);
    }
}

// A pick that cannot be made returns an entry with all fields 0, so callers can tell it apart only
// if no real entry uses ID 0. An empty list, a total of 0 and a negative total all end there.
TEST(RandomPickTest, EdgesGiveAnEntryOfZeros) {
    struct Case {
        std::vector<RandomData> list;
        int total;
    };
    const Case cases[] = {
        {{}, 10},
        {{{1, 5, 9}}, 0},
        {{{1, 5, 9}}, -3},
    };
    for (const Case& c : cases) {
        const RandomData r = GetRandomObj(c.list, c.total);
        EXPECT_EQ(r.ID, 0);
        EXPECT_EQ(r.Weight, 0);
        EXPECT_EQ(r.Value, 0);
    }
    EXPECT_EQ(GetRandomObj({}).ID, 0);
    EXPECT_EQ(GetRandomObj({{1, 0, 9}}).ID, 0);  // all weights 0

    // A total larger than the weights: draws past them give zeros, the others the entry.
    engine::random::seed(3);
    // One entry of weight 1 against a total of 4 is hit by a quarter of the draws, so about 750 of
    // 1000 give zeros. The tolerance of 80 is nearly six standard deviations.
    int zeros = 0;
    for (int i = 0; i < 1000; ++i) {
        const RandomData r = GetRandomObj({{5, 1, 50}}, 4);
        EXPECT_TRUE(r.ID == 0 || r.ID == 5);
        zeros += r.ID == 0;
    }
    EXPECT_NEAR(zeros, 750, 80);
}

TEST(GuestTokenTest, ThirtyTwoDigitsAndLowercaseLetters) {
    engine::random::seed(11);
    const std::string token = getNewGusetRand();
    ASSERT_EQ(token.size(), 32u);
    for (char c : token) {
        EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) << c;
    }
    // Reseeding repeats the token. The call after it continues the same random sequence instead of
    // restarting it, so it must give a different one.
    engine::random::seed(11);
    EXPECT_EQ(getNewGusetRand(), token);
    EXPECT_NE(getNewGusetRand(), token);

    // Every one of the 36 characters turns up.
    std::string seen;
    // A hundred tokens make 3200 characters, so a character missing from them means the alphabet
    // is wrong, not bad luck. The draws continue from the seed above, which keeps the outcome
    // repeatable.
    for (int i = 0; i < 100; ++i) {
        seen += getNewGusetRand();
    }
    for (char c : std::string("0123456789abcdefghijklmnopqrstuvwxyz")) {
        EXPECT_NE(seen.find(c), std::string::npos) << c;
    }
}

TEST(Md5Test, DigestsOfTheReferenceSuite) {
    struct Case {
        // A std::string, not a char pointer, because one case holds a zero byte in the middle and
        // needs its length given explicitly.
        std::string text;
        const char* digest;
    };
    // MD5 works on 64-byte blocks and appends one marker byte and an 8-byte length. 55 bytes
    // therefore still fit one block (55 + 9 = 64), while 56 need a second; 120 bytes need a third,
    // since 120 + 9 passes 128.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // Lengths around the padding boundary, and bytes above 127.
        {std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},
        {std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b"},
        {std::string(63, 'x'), "7dc2ca208106a2f703567bdff99d8981"},
        {std::string(64, 'x'), "c1bb4f81d892b2d57947682aeb252456"},
        {std::string(65, 'x'), "1bc932052302d074bdec39795fe00cf6"},
        {std::string(120, 'x'), "fb98667f98096de92620b64f46e1c5b5"},
        {std::string("\xff\x00\x80", 3), "60cdccd4000580a3c394b8ad6ea9b899"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(md5(c.text), c.digest) << c.text.size() << " bytes";
    }
}

// Two numberings are in play and must not be mixed. The language setting counts English as 0 and
// traditional Chinese as 1, while the index by language type counts Chinese as 0 and English as 1.
// Unknown settings give an empty folder name, and types outside the two give -1 for both lookups.
TEST(LanguageTest, FoldersListPositionsAndNames) {
    struct Case {
        int setting;
        const char* folder;
    };
    const Case folders[] = {{0, "en_us"}, {1, "zh_tw"}, {2, ""}, {-1, ""}};
    for (const Case& c : folders) {
        EXPECT_EQ(i18nUnit::getI18nFolder(c.setting), c.folder) << c.setting;
    }
    struct TypeCase {
        engine::LanguageType type;
        int index;
        int stringID;
    };
    const TypeCase types[] = {
        {engine::LanguageType::CHINESE, 0, 601},
        {engine::LanguageType::ENGLISH, 1, 602},
        {engine::LanguageType::JAPANESE, -1, -1},
        {engine::LanguageType::OTHER, -1, -1},
    };
    for (const TypeCase& c : types) {
        EXPECT_EQ(getLanguageTypeIndexByType(c.type), c.index) << static_cast<int>(c.type);
        EXPECT_EQ(getLanguageStringDataIDByType(c.type), c.stringID) << static_cast<int>(c.type);
    }
}

class GameUtilsEngineTest : public engine::testing::EngineTest {
protected:
    // The table is destroyed first, while the engine fixture is still up, and the base teardown
    // goes last.
    void TearDown() override {
        ExternalTable<Initialize>::onDestroy();
        EngineTest::TearDown();
    }
};

TEST_F(GameUtilsEngineTest, WritableLanguagePath) {
    EXPECT_EQ(i18nUnit::getWritablei18nPath(1), writableDir() + "Download/i18n/zh_tw");
    EXPECT_EQ(i18nUnit::getWritablei18nPath(0), writableDir() + "Download/i18n/en_us");
}

// The result is experience divided by what the level's row requires, times 100. Level 1 requires
// 5,000,000,000, so 2,500,000,000 gives 50; this also proves that the column is not read in 32
// bits. Level 5 gives 10 percent for 150, so its row requires 1500.
TEST_F(GameUtilsEngineTest, LevelProgress) {
    // The resource root and search path must be set before loadTable, which finds the table's file
    // through them.
    setResourceRoot(std::string(CASINO_TABLE_FIXTURES) + "/");
    engine::FileUtils::getInstance()->setSearchPaths({"rules"});
    ExternalTable<LevelUpData>::getInstance()->loadTable("LevelUp");
    struct Case {
        int level;
        unsigned long long exp;
        float percent;
    };
    const Case cases[] = {
        {1, 0, 0.0f},
        {1, 2500000000ULL, 50.0f},  // a level of 5,000,000,000 experience
        {1, 5000000000ULL, 100.0f},
        {5, 150, 10.0f},
        {3, 100, 0.0f},   // experience 0 in the row: 0, not a division by zero
        {99, 100, 0.0f},  // no row
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(getLvExpPercent(c.level, c.exp), c.percent) << c.level << " " << c.exp;
    }
}

// Two siblings share the name "btn", and the one added later is returned, so the search does not
// stop at its first hit. The leading "//" looks through all descendants: "btn" is no direct child
// of the root, yet it is found. A missing last part or a null root gives null.
TEST_F(GameUtilsEngineTest, NodeByPathGivesTheLastMatch) {
    engine::Node* root = engine::Node::create();
    engine::Node* panel = engine::Node::create();
    engine::Node* first = engine::Node::create();
    engine::Node* second = engine::Node::create();
    panel->setName("Panel");
    first->setName("btn");
    second->setName("btn");
    root->addChild(panel);
    panel->addChild(first);
    panel->addChild(second);
    scene()->addChild(root);

    EXPECT_EQ(getChildByNodePath(root, "Panel"), panel);
    EXPECT_EQ(getChildByNodePath(root, "Panel/btn"), second);
    EXPECT_EQ(getChildByNodePath(root, "//btn"), second);
    EXPECT_EQ(getChildByNodePath(root, "Panel/none"), nullptr);
    EXPECT_EQ(getChildByNodePath(nullptr, "Panel"), nullptr);
}

TEST_F(GameUtilsEngineTest, CascadingReachesEveryDescendant) {
    engine::Node* root = engine::Node::create();
    engine::Node* child = engine::Node::create();
    engine::Node* grandChild = engine::Node::create();
    root->addChild(child);
    child->addChild(grandChild);
    scene()->addChild(root);

    setTraversalCascadeOpacityEnabled(root, true);
    for (engine::Node* n : {root, child, grandChild}) {
        EXPECT_TRUE(n->isCascadeOpacityEnabled());
        EXPECT_FALSE(n->isCascadeColorEnabled());
    }
    root->setOpacity(128);
    // The root's opacity reaches the grandchild only if each level in between passes it on, so
    // this checks the effect of the flags and not just their values.
    EXPECT_EQ(grandChild->getDisplayedOpacity(), 128);

    // Switching color on and opacity off in turn shows that the two helpers leave each other's
    // flag alone, and that false travels down the tree as true does.
    setTraversalCascadeColorEnabled(root, true);
    setTraversalCascadeOpacityEnabled(root, false);
    for (engine::Node* n : {root, child, grandChild}) {
        EXPECT_FALSE(n->isCascadeOpacityEnabled());
        EXPECT_TRUE(n->isCascadeColorEnabled());
    }
    setTraversalCascadeColorEnabled(nullptr, true);  // nothing to do
}

}  // namespace
