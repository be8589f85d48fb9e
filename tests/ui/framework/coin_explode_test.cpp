#include <cstdlib>
#include <string>

#include "engine/platform/file_utils.h"
#include "engine/ui/layout.h"
#include "engine/ui/text_bmfont.h"
#include "tests/ui/framework/ui_test_support.h"
#include "ui/framework/ui_coin_explode.h"
#include "ui/fx/custom_particle_system.h"

using namespace uitest;
using engine::Vec2;
using engine::testing::advanceSeconds;

namespace {

// A top bar whose coin counter stands somewhere.
class CounterTopBar : public TestTopBar {
public:
    static CounterTopBar* make() {
        auto* bar = new CounterTopBar();
        bar->autorelease();
        return bar;
    }
    Vec2 getCoinWorldPosition() const override { return Vec2(1200, 950); }
};

class CoinExplodeTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        srand48(5);
        setResourceRoot(std::string(CASINO_RESOURCE_ROOT) + "/");
        engine::FileUtils::getInstance()->setSearchPaths({"FX/Particle", "FX", "BMFonts"});
    }
    static UICoinExplode* burst() {
        return dynamic_cast<UICoinExplode*>(ui()->getController(EUITAG_COIN_EXPLODE));
    }
    static std::size_t coins() { return burst()->getCoinLayer()->getChildren().size(); }
};

TEST_F(CoinExplodeTest, LastWaveLandsAndTheUnitClosesOnTime) {
    overrideUnitMaker(EUITAG_MAINMENU, [](EUITAG) { return CounterTopBar::make(); });
    ui()->getController(EUITAG_MAINMENU);
    UICoinExplode* unit = burst();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->getLayerKind(), UILAYER_FREE);
    ASSERT_TRUE(unit->openUI(Vec2(300, 200)));
    EXPECT_EQ(unit->getMainNode()->getLocalZOrder(), UICoinExplode::kZOrder);
    EXPECT_EQ(coins(), 40u);
    CustomParticleSystem* sparkle = unit->getSparkle();
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->getParent()->convertToWorldSpace(sparkle->getPosition()), Vec2(1200, 950));
    EXPECT_FALSE(sparkle->isActive());

    // Coins 12, 25 and 38 land last, at 1.45 s, and reach the counter 0.7 s later.
    advanceSeconds(1.0f);
    EXPECT_TRUE(sparkle->isActive()) << "the first coins have arrived";
    advanceSeconds(1.1f);
    EXPECT_EQ(coins(), 3u);
    advanceSeconds(0.1f);  // 2.2 s
    EXPECT_EQ(coins(), 0u);
    advanceSeconds(0.55f);
    EXPECT_TRUE(unit->isOpen());
    advanceSeconds(0.1f);  // 2.85 s
    EXPECT_FALSE(unit->isOpen());
}

TEST_F(CoinExplodeTest, CountStaysAndEveryCallBursts) {
    UICoinExplode* unit = burst();
    // No top bar: the coins fly to the origin.
    ASSERT_TRUE(unit->openUI(Vec2(300, 200), 10));
    EXPECT_EQ(coins(), 10u);
    CustomParticleSystem* sparkle = unit->getSparkle();
    EXPECT_EQ(sparkle->getParent()->convertToWorldSpace(sparkle->getPosition()), Vec2(0, 0));
    advanceSeconds(2.0f);
    // A burst while the last still flies: it bursts too, and the close waits 2.8 s from it.
    EXPECT_TRUE(unit->openUI(Vec2(300, 200)));
    EXPECT_EQ(coins(), 10u) << "the count of 10 stays";
    advanceSeconds(1.0f);  // 3.0 s: the first burst would have closed at 2.8 s
    EXPECT_TRUE(unit->isOpen());
    advanceSeconds(1.9f);
    EXPECT_FALSE(unit->isOpen());
}

TEST_F(CoinExplodeTest, BigCoinShowsTheAmount) {
    UICoinExplode* unit = burst();
    ASSERT_TRUE(unit->openUIWithBigCoin(Vec2(667, 400), 1234567));
    auto* amount = dynamic_cast<engine::ui::TextBMFont*>(unit->getCoinLayer()->getChildByName("BigCoinAmount"));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->getString(), "1,234,567");
    EXPECT_EQ(amount->getLocalZOrder(), 37);  // one above the big coin at 40 x 9 / 10
    EXPECT_EQ(coins(), 42u);                  // 40 coins, the big one and the amount
    advanceSeconds(0.3f);
    EXPECT_GT(amount->getOpacity(), 0);
    advanceSeconds(2.6f);
    EXPECT_FALSE(unit->isOpen());
}

}  // namespace
