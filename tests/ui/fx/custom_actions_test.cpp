/*
 * Checks the actions that count numbers up or down in a text, fill a loading bar and sweep a glow
 * across sprites. The tests start an action on a target by hand, feed it a progress value from 0
 * to 1 and read back what the target shows, so single values can be checked without frame timing.
 * Two tests also run an action through the engine to check its first and last frames. Tables of
 * cases carry the start, the end, the style where there is one, the progress and the expected
 * result.
 */
#include "ui/fx/custom_actions.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/renderer/gl_program_cache.h"
#include "engine/renderer/gl_program_state.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/layout.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "ui/fx/shaders.h"

using namespace engine;
using namespace engine::testing;

namespace {

constexpr const char* kFont = "fonts/digits.fnt";

class CustomActionsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The program cache is global, so programs loaded by an earlier test would still be in it,
        // while the glow test expects none before loadShaders.
        GLProgramCache::destroyInstance();
        bmfont_ = ui::TextBMFont::create("", kFont);
        text_ = ui::Text::create("", "Arial", 20);
        scene()->addChild(bmfont_);
        scene()->addChild(text_);
    }
    void TearDown() override {
        EngineTest::TearDown();
        GLProgramCache::destroyInstance();
    }

    // The text an action shows at t on a target.
    static std::string textAt(ActionInterval* action, Node* target, float t) {
        // Calling the action directly makes t its exact progress. Starting it again on another
        // target is fine, so one action can serve several checks.
        action->startWithTarget(target);
        action->update(t);
        if (auto* bmfont = dynamic_cast<ui::TextBMFont*>(target)) {
            return bmfont->getString();
        }
        if (auto* text = dynamic_cast<ui::Text*>(target)) {
            return text->getString();
        }
        // Whatever is left must be a Label, since the cast result is used unchecked; a plain Node
        // must not be passed in.
        return dynamic_cast<Label*>(target)->getString();
    }

    ui::TextBMFont* bmfont_ = nullptr;
    ui::Text* text_ = nullptr;
};

TEST_F(CustomActionsTest, Uint64CountShowsItsFormatAndEndsExactly) {
    using C = CountTextBMFontToUint64Num;
    struct Case {
        unsigned long long from;
        unsigned long long to;
        C::FormatStyle style;
        float t;
        const char* text;
    };
    // Values in between are from + (to - from) * t: 0 to 1234 at 0.5 gives 617. The value 9 is no
    // named style and is expected to show plain digits. The large middle values can be compared
    // exactly because they suit single precision: ULLONG_MAX rounds to 2^64, and a quarter of
    // that, left at t = 0.75, is 2^62 = 4611686018427387904.
    const Case cases[] = {
        {1000, 1234567, C::FORMAT_DOLLAR, 0.0f, "$1,000"},
        {1000, 1234567, C::FORMAT_DOLLAR, 1.0f, "$1,234,567"},
        {999, 1000, C::FORMAT_GROUPED, 0.0f, "999"},
        {999, 1000, C::FORMAT_GROUPED, 1.0f, "1,000"},
        {0, 1234, C::FORMAT_PLAIN, 1.0f, "1234"},
        {0, 1234, static_cast<C::FormatStyle>(9), 0.5f, "617"},
        {5000, 0, C::FORMAT_PLAIN, 0.5f, "2500"},  // counting down
        {5000, 0, C::FORMAT_PLAIN, 1.0f, "0"},
        // Spans beyond 32 bits count the right way (approximately: single precision).
        {0, 5000000000ULL, C::FORMAT_GROUPED, 0.5f, "2,500,000,000"},
        {4000000000ULL, 0, C::FORMAT_PLAIN, 0.5f, "2000000000"},
        // The last frame is exact whatever the size.
        {0, ULLONG_MAX, C::FORMAT_PLAIN, 1.0f, "18446744073709551615"},
        {ULLONG_MAX, 1, C::FORMAT_PLAIN, 0.75f, "4611686018427387904"},
    };
    for (const Case& c : cases) {
        C* action = C::create(1.0f, c.from, c.to)->setFormat(c.style);
        EXPECT_EQ(textAt(action, bmfont_, c.t), c.text) << c.from << " -> " << c.to << " at " << c.t;
    }

    // Run by the engine: the last frame shows the end value exactly.
    bmfont_->runAction(C::create(0.5f, 1000, 1234567)->setFormat(C::FORMAT_DOLLAR));
    // The first frame only starts the action at progress 0, so the start value still shows; the
    // half second after it covers the whole duration.
    stepFrames(1);
    EXPECT_EQ(bmfont_->getString(), "$1,000");
    advanceSeconds(0.5f);
    EXPECT_EQ(bmfont_->getString(), "$1,234,567");
}

TEST_F(CustomActionsTest, FloatCountOnABitmapFontShowsItsStyles) {
    using C = CountTextBMFontToNum;
    struct Case {
        float from;
        float to;
        C::FormatStyle style;
        float t;
        const char* text;
    };
    // Fractions are cut, not rounded: 12 to 13 at 0.9 still shows 12. In the percent styles 95 to
    // 5 climbs through 100: at 0.4 it is 95 + 4 = 99, at 0.6 it is 101, shown as 1%. Reaching 100
    // exactly, at 0.5, already shows 0.0%.
    const Case cases[] = {
        {0.0f, 1234.7f, C::FORMAT_DOLLAR, 1.0f, "$1,234"},
        {999.0f, 1000.0f, C::FORMAT_GROUPED, 0.0f, "999"},
        {999.0f, 1000.0f, C::FORMAT_GROUPED, 1.0f, "1,000"},
        {-5000.0f, 0.0f, C::FORMAT_GROUPED, 0.0f, "-5,000"},
        {20.0f, 80.0f, C::FORMAT_PERCENT, 0.5f, "50%"},
        {95.0f, 5.0f, C::FORMAT_PERCENT, 0.4f, "99%"},  // wraps past 100: span 10
        {95.0f, 5.0f, C::FORMAT_PERCENT, 0.6f, "1%"},
        {95.0f, 5.0f, C::FORMAT_PERCENT_ONE_DECIMAL, 0.0f, "95.0%"},
        {95.0f, 5.0f, C::FORMAT_PERCENT_ONE_DECIMAL, 0.49f, "99.9%"},
        {95.0f, 5.0f, C::FORMAT_PERCENT_ONE_DECIMAL, 0.5f, "0.0%"},
        {95.0f, 5.0f, C::FORMAT_PERCENT_ONE_DECIMAL, 1.0f, "5.0%"},
        {12.0f, 13.0f, C::FORMAT_PLAIN, 0.9f, "12"},
        {0.0f, 1e12f, C::FORMAT_PLAIN, 1.0f, "2147483647"},  // beyond int: held at its end
    };
    for (const Case& c : cases) {
        C* action = C::create(1.0f, c.from, c.to);
        action->setFormat(c.style);
        EXPECT_EQ(textAt(action, bmfont_, c.t), c.text) << c.from << " -> " << c.to << " at " << c.t;
    }
    C* wrapping = C::create(1.0f, 95.0f, 5.0f);
    // The span is the plain difference, 5 - 95 = -90, until a percent style is set; then 100 is
    // added and it becomes 10. The style therefore changes the path of the count, not just its
    // text.
    EXPECT_FLOAT_EQ(wrapping->getSpan(), -90.0f);
    wrapping->setFormat(C::FORMAT_PERCENT_ONE_DECIMAL);
    EXPECT_FLOAT_EQ(wrapping->getSpan(), 10.0f);
}

TEST_F(CustomActionsTest, FloatCountOnAPlainTextShowsItsStyles) {
    struct Case {
        float from;
        float to;
        int style;
        float maximum;
        float t;
        const char* text;
    };
    // Styles are bare ints here. In style 2, 0 to 101 at 0.5 is 50.5 and shows as 50%. Style 3
    // does wrap, so 150 becomes 50.0%, and style 4 puts the whole part of 4.5 before the maximum
    // as "4/10". Style 7 shows just the number, 3 + 6 * 0.5 = 6.
    const Case cases[] = {
        {0.0f, 1234.0f, 1, 0.0f, 1.0f, "$1,234"}, {0.0f, 101.0f, 2, 0.0f, 0.5f, "50%"},
        {0.0f, 150.0f, 2, 0.0f, 1.0f, "150%"},  // no wrap in this style
        {0.0f, 150.0f, 3, 0.0f, 1.0f, "50.0%"},   {0.0f, 9.0f, 3, 0.0f, 0.5f, "4.5%"},
        {0.0f, 9.0f, 4, 10.0f, 0.5f, "4/10"},     {3.0f, 9.0f, 7, 0.0f, 0.5f, "6"},
    };
    for (const Case& c : cases) {
        CountTextToNum* action = CountTextToNum::create(1.0f, c.from, c.to);
        action->_style = c.style;
        action->_maximum = c.maximum;
        EXPECT_EQ(textAt(action, text_, c.t), c.text) << "style " << c.style << " at " << c.t;
    }
}

TEST_F(CustomActionsTest, CountsLeaveTargetsOfTheWrongKindAlone) {
    Label* bitmapLabel = Label::createWithBMFont(kFont, "");
    Label* systemLabel = Label::createWithSystemFont("", "Arial", 20);
    Node* plain = Node::create();
    text_->setString("keep");
    bmfont_->setString("keep");

    // An untouched "keep" or empty text proves that the action wrote nothing. Labels are told
    // apart by their font: the 64-bit count writes to the bitmap-font label and skips the
    // system-font one, while CountTextToNum writes to the system-font one.
    CountTextBMFontToUint64Num* uint64 = CountTextBMFontToUint64Num::create(1.0f, 0, 10);
    EXPECT_EQ(textAt(uint64, text_, 1.0f), "keep");
    EXPECT_EQ(textAt(uint64, systemLabel, 1.0f), "");
    EXPECT_EQ(textAt(uint64, bitmapLabel, 1.0f), "10");
    CountTextBMFontToNum* number = CountTextBMFontToNum::create(1.0f, 0, 10);
    EXPECT_EQ(textAt(number, text_, 1.0f), "keep");
    CountTextToNum* plainCount = CountTextToNum::create(1.0f, 0, 10);
    EXPECT_EQ(textAt(plainCount, bmfont_, 1.0f), "keep");
    EXPECT_EQ(textAt(plainCount, systemLabel, 1.0f), "10");
    // There is nothing to expect here; the loop passes if update gets through a target without
    // text and then a null target without crashing. textAt can't be used, as it needs a Label at
    // the end.
    for (ActionInterval* action : std::initializer_list<ActionInterval*>{uint64, number, plainCount}) {
        action->startWithTarget(plain);
        action->update(0.5f);
        action->setTarget(nullptr);
        action->update(0.5f);
    }
}

TEST_F(CustomActionsTest, ReversesCountBackWithoutTheStyleAndClonesKeepOnlyTheValues) {
    CountTextBMFontToUint64Num* uint64 = CountTextBMFontToUint64Num::create(2.0f, 100, 300);
    uint64->setFormat(CountTextBMFontToUint64Num::FORMAT_DOLLAR);
    // The ends are swapped and the duration stays. With the dollar style kept, the first text
    // would be "$300", so a caller who wants the style on the way back has to set it again.
    CountTextBMFontToUint64Num* back = uint64->reverse();
    EXPECT_FLOAT_EQ(back->getDuration(), 2.0f);
    EXPECT_EQ(back->getFormat(), CountTextBMFontToUint64Num::FORMAT_PLAIN);
    EXPECT_EQ(textAt(back, bmfont_, 0.0f), "300");
    EXPECT_EQ(textAt(back, bmfont_, 1.0f), "100");
    CountTextBMFontToUint64Num* copy = uint64->clone();
    EXPECT_EQ(copy->getFormat(), CountTextBMFontToUint64Num::FORMAT_PLAIN);
    EXPECT_EQ(textAt(copy, bmfont_, 1.0f), "300");

    CountTextBMFontToNum* percent = CountTextBMFontToNum::create(1.0f, 95.0f, 5.0f);
    percent->setFormat(CountTextBMFontToNum::FORMAT_PERCENT);
    // Without the percent style the clone has no wrap either, so its span is -90 where the
    // original's is 10.
    EXPECT_FLOAT_EQ(percent->clone()->getSpan(), -90.0f);
    EXPECT_EQ(textAt(percent->reverse(), bmfont_, 1.0f), "95");

    CountTextToNum* plain = CountTextToNum::create(1.0f, 1.0f, 5.0f);
    plain->_style = 4;
    plain->_maximum = 5.0f;
    EXPECT_EQ(plain->clone()->_style, 0);
    EXPECT_FLOAT_EQ(plain->clone()->_maximum, 0.0f);
    EXPECT_EQ(textAt(plain->reverse(), text_, 1.0f), "1");

    // A fill has no way back: reverse gives null, which a caller must not run or put into a
    // sequence.
    EXPECT_EQ(LoagingBarIncrease::create(1.0f, 0, 50)->reverse(), nullptr);
}

TEST_F(CustomActionsTest, LoadingBarWrapsPastFullAndDragsItsHeadAndClipping) {
    ui::LoadingBar* bar = ui::LoadingBar::create();
    // Keeps the widget from sizing itself to its content; the sums below rely on 200 x 20.
    bar->ignoreContentAdaptWithSize(false);
    bar->setContentSize(Size(200, 20));
    bar->setAnchorPoint(Vec2(0.5f, 0.5f));
    bar->setPosition(Vec2(100, 50));
    bar->setScaleX(2.0f);
    bar->setScaleY(1.5f);
    // Neither this layout nor the head gets a parent, so they last only until the autorelease pool
    // is next emptied. The test steps no frames for that reason to matter.
    ui::Layout* clipping = ui::Layout::create();
    Sprite* head = Sprite::create();
    scene()->addChild(bar);

    // 90 -> 100, then 0 -> 10 (span 20); 89 -> 5 (span 16) puts 97 and 3 on exact t values. The
    // head hides from 97 through 3.
    struct Case {
        int from;
        int to;
        float t;
        float percent;
        bool headVisible;
    };
    // With a span of 20, t = 0.375 gives 97.5 and t = 0.625 gives 102.5, which wraps to 2.5. With
    // a span of 16 the cases land on both sides of each limit: t = 0.4375 gives 96 and shows the
    // head, t = 0.5 gives 97 and hides it, 0.875 gives 3 and hides it, 0.9375 gives 4 and shows
    // it.
    const Case cases[] = {
        {90, 10, 0.0f, 90.0f, true},  {90, 10, 0.25f, 95.0f, true},  {90, 10, 0.375f, 97.5f, false},
        {90, 10, 0.5f, 0.0f, false},  {90, 10, 0.625f, 2.5f, false}, {90, 10, 0.6875f, 3.75f, true},
        {90, 10, 1.0f, 10.0f, true},  {89, 5, 0.4375f, 96.0f, true}, {89, 5, 0.5f, 97.0f, false},
        {89, 5, 0.875f, 3.0f, false}, {89, 5, 0.9375f, 4.0f, true},  {20, 60, 0.5f, 40.0f, true},
        // A fill that ends at the top stays full.
        {0, 100, 1.0f, 100.0f, false}, {50, 100, 1.0f, 100.0f, false},
    };
    for (const Case& c : cases) {
        LoagingBarIncrease* fill = LoagingBarIncrease::create(1.0f, c.from, c.to);
        fill->_clippingLayout = clipping;
        fill->_headSprite = head;
        fill->startWithTarget(bar);
        fill->update(c.t);
        EXPECT_FLOAT_EQ(fill->percentAt(c.t), c.percent);
        EXPECT_FLOAT_EQ(bar->getPercent(), c.percent) << c.from << " -> " << c.to << " at " << c.t;
        EXPECT_EQ(head->isVisible(), c.headVisible) << c.from << " -> " << c.to << " at " << c.t;
        // The fill's leading edge on the bar's vertical centre: the bar spans 400 px from x = -100.
        EXPECT_FLOAT_EQ(head->getPositionX(), -100.0f + 400.0f * c.percent / 100.0f);
        EXPECT_FLOAT_EQ(head->getPositionY(), 50.0f);
        // The clipping uses the bar's unscaled size, 200 wide and 20 high, so each percent is 2
        // px. The head is placed in scaled coordinates: at 95 percent the clipping is 190 wide and
        // the head sits at x = 280.
        EXPECT_FLOAT_EQ(clipping->getContentSize().width, 2.0f * c.percent);
        EXPECT_FLOAT_EQ(clipping->getContentSize().height, 20.0f);
    }
    bar->setAnchorPoint(Vec2(0.0f, 0.0f));
    LoagingBarIncrease* fill = LoagingBarIncrease::create(1.0f, 90, 10);
    // No clipping layout is set this time, so the fill must also cope without one.
    fill->_headSprite = head;
    fill->startWithTarget(bar);
    fill->update(0.0f);
    // With the anchor at the bottom left, the scaled bar starts at x = 100 and 90 percent of its
    // 400 px is 360. Its height is 20 * 1.5 = 30, so the centre lies 15 above y = 50.
    EXPECT_FLOAT_EQ(head->getPositionX(), 100.0f + 360.0f);
    EXPECT_FLOAT_EQ(head->getPositionY(), 50.0f + 15.0f);

    // Only loading bars are filled.
    fill->startWithTarget(text_);
    // On a loading bar this progress means 0 percent, which hides the head; it stays visible
    // because the text target is passed over.
    fill->update(0.5f);
    EXPECT_TRUE(head->isVisible());
}

TEST_F(CustomActionsTest, GlowSweepsTheSharedDirectionOfTheGlowingProgram) {
    Sprite* first = Sprite::create();
    Sprite* second = Sprite::create();
    scene()->addChild(first);
    scene()->addChild(second);
    LogCapture log;
    SpriteGlowing* early = SpriteGlowing::create(1.0f, Vec2(1, 0), Vec2(0, 1));
    early->startWithTarget(first);
    early->update(0.5f);
    EXPECT_EQ(first->getGLProgramState(), nullptr);  // nothing before the shaders are loaded

    loadShaders();
    // The action puts this very state object on the sprite, so its uniform can be read here to
    // follow the sweep.
    GLProgramState* glowing = GLProgramState::getOrCreateWithGLProgramName("Glowing");
    ASSERT_NE(glowing, nullptr);
    first->runAction(SpriteGlowing::create(1.0f, Vec2(1, 0), Vec2(-1, 2)));
    stepFrames(1);
    EXPECT_EQ(first->getGLProgramState(), glowing);
    Vec2 direction;
    ASSERT_TRUE(glowing->getUniformVec2("Direction", &direction));
    EXPECT_EQ(direction, Vec2(1, 0));
    advanceSeconds(0.5f);
    ASSERT_TRUE(glowing->getUniformVec2("Direction", &direction));
    // Halfway from (1, 0) to (-1, 2) is (0, 1). It is only near because the time adds up from
    // whole frames; at the end the progress is held at 1, so the last direction is compared
    // exactly.
    EXPECT_NEAR(direction.x, 0.0f, 0.02f);
    EXPECT_NEAR(direction.y, 1.0f, 0.04f);
    advanceSeconds(0.5f);
    ASSERT_TRUE(glowing->getUniformVec2("Direction", &direction));
    EXPECT_EQ(direction, Vec2(-1, 2));

    // One value for every node drawn with the program: the last sweep sets it for both.
    second->setGLProgramState(glowing);
    // The reversed sweep ends at (1, 0). It runs on the first sprite but is read through the
    // second, which shows that both use the same value.
    SpriteGlowing* back = SpriteGlowing::create(1.0f, Vec2(1, 0), Vec2(-1, 2))->reverse();
    back->startWithTarget(first);
    back->update(1.0f);
    ASSERT_TRUE(second->getGLProgramState()->getUniformVec2("Direction", &direction));
    EXPECT_EQ(direction, Vec2(1, 0));
}

}  // namespace
