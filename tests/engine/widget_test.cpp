/*
 * Drives widgets with simulated touches and checks who receives them, what buttons, images and
 * texts show, and where layouts put their children. A touch goes to the frontmost widget that can
 * take it, its ancestors hear of it and may take the click away, and a release on the still
 * highlighted widget makes a click. Many tests build a tree under scene(), attach listeners, send
 * taps or single touch steps and read the result back. The caches and the click sound hook are
 * shared by the whole process, so the fixture resets them.
 */
#include "engine/ui/widget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/renderer/sprite_frame.h"
#include "engine/renderer/sprite_frame_cache.h"
#include "engine/renderer/texture_cache.h"
#include "engine/scene/bmfont.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/ui_helper.h"

using namespace engine;
using namespace engine::testing;
using ui::Button;
using ui::CheckBox;
using ui::Layout;
using ui::Widget;
using TouchType = ui::Widget::TouchEventType;

namespace {

class WidgetTest : public EngineTest {
protected:
    void SetUp() override {
        dropCaches();
        EngineTest::SetUp();
    }
    void TearDown() override {
        // The hook is static, and a test's lambda captures its locals by reference, so a hook left
        // in place would write to a dead vector.
        Widget::setClickSoundHook(nullptr);
        dropCaches();
        EngineTest::TearDown();
    }
    static void dropCaches() {
        // Frames go before the textures they refer to.
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        BMFontCache::purgeCachedData();
    }

    // A button without pictures: it keeps the size it is given.
    Button* addButton(Node* parent, const Rect& box, const std::string& name = "") {
        Button* button = Button::create();
        button->setName(name);
        button->setContentSize(box.size);
        // The anchor is in the middle, so the box's centre makes the button cover exactly the
        // given rectangle.
        button->setPosition(Vec2(box.getMidX(), box.getMidY()));
        parent->addChild(button);
        return button;
    }

    // Frames named for the tests, cut from a 32 x 16 fixture picture.
    static void addFrame(const std::string& name, const Rect& rect) {
        // Buttons and images created with TextureResType::PLIST find the frame by this name, so it
        // has to be added before they are created. The rectangle decides the picture's size.
        SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create("textures/coin_32x16.png", rect),
                                                        name);
    }
};

// Collects what a widget reports to its listeners. Both listeners capture this, so a Recorder has
// to stay at its address for as long as the widget can be touched.
struct Recorder {
    std::vector<TouchType> events;
    int clicks = 0;

    void attach(Widget* widget) {
        widget->addTouchEventListener([this](Ref*, TouchType type) { events.push_back(type); });
        widget->addClickEventListener([this](Ref*) { ++clicks; });
    }
};

TEST_F(WidgetTest, TapRunsTheClickOnceAndReportsTheClickSound) {
    Button* button = addButton(scene(), Rect(400, 400, 100, 60));
    button->setClickSoundID(13);
    Button* silent = addButton(scene(), Rect(700, 400, 100, 60));
    std::vector<std::pair<int, Widget*>> sounds;
    Widget::setClickSoundHook([&](int id, Widget* w) { sounds.emplace_back(id, w); });
    Recorder r;
    r.attach(button);

    tapNode(button);
    tapNode(silent);

    EXPECT_EQ(r.clicks, 1);
    EXPECT_EQ(r.events, (std::vector<TouchType>{TouchType::BEGAN, TouchType::ENDED}));
    ASSERT_EQ(sounds.size(), 1u);  // id 0 plays nothing
    EXPECT_EQ(sounds[0].first, 13);
    EXPECT_EQ(sounds[0].second, button);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_TRUE(button->getTouchEndPosition().fuzzyEquals(worldCenterOf(button), 0.01f));
}

TEST_F(WidgetTest, SwallowingDecidesWhetherTheWidgetBehindHearsTheTouch) {
    // Both boxes have their centre at (500, 450). The front button is added later, so it is asked
    // first, and swallowing alone decides whether the touch goes on to the one behind.
    for (bool swallow : {true, false}) {
        Button* back = addButton(scene(), Rect(400, 400, 200, 100));
        Button* front = addButton(scene(), Rect(450, 420, 100, 60));
        front->setSwallowTouches(swallow);
        Recorder behind;
        Recorder inFront;
        behind.attach(back);
        inFront.attach(front);

        tapNode(front);

        EXPECT_EQ(inFront.clicks, 1) << swallow;
        EXPECT_EQ(behind.clicks, swallow ? 0 : 1) << swallow;
        back->removeFromParent();
        front->removeFromParent();
    }
}

TEST_F(WidgetTest, TouchEnabledLayoutInFrontBlocksTheButtonBehind) {
    Button* button = addButton(scene(), Rect(400, 400, 100, 60));
    Recorder r;
    r.attach(button);
    Layout* cover = Layout::create();
    cover->setContentSize(Size(1334, 1000));
    scene()->addChild(cover);

    tapNode(button);  // a layout takes no touches until asked
    EXPECT_EQ(r.clicks, 1);

    cover->setTouchEnabled(true);
    tapNode(button);
    EXPECT_EQ(r.clicks, 1);
    EXPECT_EQ(r.events.size(), 2u);
}

TEST_F(WidgetTest, HighlightFollowsTheTouchAndReleaseOffTheButtonCancels) {
    Button* button = addButton(scene(), Rect(400, 400, 100, 60));
    Recorder r;
    r.attach(button);
    Vec2 on = worldCenterOf(button);
    Vec2 off(300, 300);

    touchBegin(on);
    EXPECT_TRUE(button->isHighlighted());
    // The button keeps receiving the touch it took at BEGAN, even outside its box; just the
    // highlight goes off.
    touchMove(off);
    EXPECT_FALSE(button->isHighlighted());
    touchMove(on);
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_TRUE(button->getTouchMovePosition().fuzzyEquals(on, 0.01f));
    touchMove(off);
    touchEnd(off);

    EXPECT_EQ(r.clicks, 0);
    // One MOVED for each of the three moves. The release lies off the button, so CANCELED replaces
    // ENDED and no click follows.
    EXPECT_EQ(r.events, (std::vector<TouchType>{TouchType::BEGAN, TouchType::MOVED, TouchType::MOVED,
                                                TouchType::MOVED, TouchType::CANCELED}));
    EXPECT_FALSE(button->isHighlighted());

    // Back on the button before the release: a click.
    touchBegin(on);
    touchMove(off);
    touchMove(on);
    touchEnd(on);
    EXPECT_EQ(r.clicks, 1);
    // A release at another point without a move in between counts where it lands.
    touchBegin(on);
    touchEnd(off);
    // The button was still highlighted before this release, so the release point itself has to be
    // tested.
    EXPECT_EQ(r.clicks, 1);
}

TEST_F(WidgetTest, WidgetsThatCannotTakeTouchesLetThemThrough) {
    struct Case {
        const char* what;
        void (*apply)(Layout* parent, Button* button);
    };
    const std::vector<Case> cases = {
        {"disabled", [](Layout*, Button* b) { b->setEnabled(false); }},
        {"hidden", [](Layout*, Button* b) { b->setVisible(false); }},
        {"hidden parent", [](Layout* p, Button*) { p->setVisible(false); }},
        {"disabled parent widget", [](Layout* p, Button*) { p->setEnabled(false); }},
        {"touch disabled", [](Layout*, Button* b) { b->setTouchEnabled(false); }},
        {"scaled to nothing", [](Layout*, Button* b) { b->setScaleX(0.0f); }},
    };
    for (const Case& c : cases) {
        // Surrounds the button and is added first, so it lies behind and gets what the button lets
        // through. The layout between them takes no touches by default.
        Button* catcher = addButton(scene(), Rect(300, 300, 400, 300));
        Layout* parent = Layout::create();
        parent->setContentSize(Size(1334, 1000));
        scene()->addChild(parent);
        Button* button = addButton(parent, Rect(400, 400, 100, 60));
        Recorder hit;
        Recorder behind;
        hit.attach(button);
        behind.attach(catcher);
        c.apply(parent, button);

        tapAt(Vec2(450, 430));

        EXPECT_TRUE(hit.events.empty()) << c.what;
        EXPECT_EQ(behind.clicks, 1) << c.what;
        parent->removeFromParent();
        catcher->removeFromParent();
    }
}

TEST_F(WidgetTest, ClippingLayoutHidesTouchesOutsideItsBox) {
    // Both ways of clipping must treat touches alike, although they cut the drawing differently.
    for (Layout::ClippingType type : {Layout::ClippingType::SCISSOR, Layout::ClippingType::STENCIL}) {
        Layout* panel = Layout::create();
        panel->setContentSize(Size(200, 100));
        panel->setPosition(Vec2(400, 400));
        panel->setClippingEnabled(true);
        panel->setClippingType(type);
        scene()->addChild(panel);
        // Half of the button lies right of the panel.
        Button* button = addButton(panel, Rect(150, 20, 100, 60));
        Recorder r;
        r.attach(button);

        // The panel covers x from 400 to 600 and the button 550 to 650, so 620 is on the button
        // alone and 580 on both.
        tapAt(Vec2(620, 450));  // on the button, outside the panel
        EXPECT_EQ(r.clicks, 0);
        EXPECT_FALSE(button->isClippingParentContainsPoint(Vec2(620, 450)));
        tapAt(Vec2(580, 450));
        EXPECT_EQ(r.clicks, 1);

        panel->setClippingEnabled(false);
        tapAt(Vec2(620, 450));
        EXPECT_EQ(r.clicks, 2);
        panel->removeFromParent();
    }
}

TEST_F(WidgetTest, HitTestFollowsRotationAndScale) {
    Button* button = addButton(scene(), Rect(400, 400, 200, 20));
    EXPECT_TRUE(button->hitTest(Vec2(590, 410)));
    button->setRotation(90.0f);  // now 20 wide and 200 high about (500, 410)
    // x now runs from 490 to 510 and y from 310 to 510, which leaves 590 out and takes (505, 500)
    // in.
    EXPECT_FALSE(button->hitTest(Vec2(590, 410)));
    EXPECT_TRUE(button->hitTest(Vec2(505, 500)));
    // Half size about the same centre: x from 495 to 505 and y from 360 to 460, so y = 500 is now
    // outside and (502, 450) inside.
    button->setScale(0.5f);
    EXPECT_FALSE(button->hitTest(Vec2(505, 500)));
    EXPECT_TRUE(button->hitTest(Vec2(502, 450)));
}

// A container that takes over a child's touch once it has moved far enough, as a scroll view does.
class DragCatcher : public Layout {
public:
    static DragCatcher* create() { return createWith<DragCatcher>(); }
    std::vector<TouchType> seen;

protected:
    // Hears the touch steps of widgets below it. Dropping the sender's highlight is enough to take
    // the click away, since a release on a widget that is not highlighted is reported as CANCELED.
    void interceptTouchEvent(TouchType event, Widget* sender, Touch* touch) override {
        seen.push_back(event);
        // Measured from where the touch began, not from the last move, so small moves in one
        // direction add up to a drag.
        if (event == TouchType::MOVED && touch->getLocation().distance(touch->getStartLocation()) > 10.0f) {
            sender->setHighlighted(false);
        }
        Layout::interceptTouchEvent(event, sender, touch);
    }
};

TEST_F(WidgetTest, AncestorsInterceptTouchesOfTheirDescendants) {
    DragCatcher* outer = DragCatcher::create();
    DragCatcher* inner = DragCatcher::create();
    outer->setContentSize(Size(1334, 1000));
    inner->setContentSize(Size(1334, 1000));
    Node* plain = Node::create();  // plain nodes between widgets do not stop the chain
    scene()->addChild(outer);
    outer->addChild(plain);
    plain->addChild(inner);
    Button* button = addButton(inner, Rect(400, 400, 200, 100));
    Recorder r;
    r.attach(button);
    Vec2 start = worldCenterOf(button);

    touchBegin(start);
    // 5 is within the limit of 10 and changes nothing; 30 is over it, though x = 530 is still
    // inside the button's 400 to 600.
    touchMove(start + Vec2(5, 0));
    touchMove(start + Vec2(30, 0));  // still on the button, but now a drag
    EXPECT_FALSE(button->isHighlighted());
    touchEnd(start + Vec2(30, 0));

    EXPECT_EQ(r.clicks, 0);
    EXPECT_EQ(r.events.back(), TouchType::CANCELED);
    // The ancestors get ENDED for the same release that the button's listener gets as CANCELED.
    const std::vector<TouchType> expected = {TouchType::BEGAN, TouchType::MOVED, TouchType::MOVED,
                                             TouchType::ENDED};
    EXPECT_EQ(inner->seen, expected);
    EXPECT_EQ(outer->seen, expected);

    // Cuts the chain at the button: it is clicked as usual, and the containers record nothing
    // more.
    button->setPropagateTouchEvents(false);
    tapNode(button);
    EXPECT_EQ(r.clicks, 1);
    EXPECT_EQ(inner->seen.size(), expected.size());
}

TEST_F(WidgetTest, ClickHandlerMayRemoveItsOwnButton) {
    Button* button = addButton(scene(), Rect(400, 400, 100, 60));
    int clicks = 0;
    // The handler removes the button while its touch is still being handled, so the engine must
    // not rely on the parent to keep it alive until the call returns.
    button->addClickEventListener([&](Ref* sender) {
        ++clicks;
        static_cast<Node*>(sender)->removeFromParent();
    });
    Vec2 at = worldCenterOf(button);
    tapAt(at);
    stepFrames(1);
    tapAt(at);
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, CustomWidgetStepsEveryFrameWhileRunning) {
    class Ticker : public Widget {
    public:
        int frames = 0;
        void update(float) override { ++frames; }
    };
    RefPtr<Ticker> ticker(new Ticker());
    ticker->release();  // the holder's reference is the only one
    ticker->init();
    ticker->scheduleUpdate();
    stepFrames(3);
    EXPECT_EQ(ticker->frames, 0);  // not in the running scene yet
    scene()->addChild(ticker.get());
    stepFrames(3);
    // Frames that passed before the widget joined the scene are not made up for: 3, not 6.
    EXPECT_EQ(ticker->frames, 3);
}

TEST_F(WidgetTest, CloneCopiesPropertiesCallbacksAndWidgetChildren) {
    addFrame("btn_normal.png", Rect(0, 0, 32, 16));
    Layout* panel = Layout::create();
    panel->setName("row");
    panel->setContentSize(Size(300, 80));
    panel->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    panel->setBackGroundColor(Color3B(10, 20, 30));
    panel->setClippingEnabled(true);
    panel->setOpacity(128);
    Button* button = Button::create("btn_normal.png", "", "", ui::TextureResType::PLIST);
    button->setName("buy");
    button->setTag(7);
    button->setClickSoundID(5);
    button->setPosition(Vec2(100, 40));
    button->setTitleText("Buy");
    button->setTitleFontSize(25);
    button->getTitleRenderer()->enableOutline(Color4B(0, 0, 0, 255), 3);
    // The copy's listener refers to this same counter, so a tap on the copy shows up here.
    int clicks = 0;
    button->addClickEventListener([&](Ref*) { ++clicks; });
    panel->addChild(button, 3);
    ui::Text* text = ui::Text::create("terms", "Arial", 20);
    text->setName("txt");
    text->setTextAreaSize(Size(100, 0));
    panel->addChild(text);
    panel->addChild(Sprite::create());  // not a widget: not copied

    auto* copy = static_cast<Layout*>(panel->clone());
    copy->setPosition(Vec2(500, 500));
    // The original panel stays out of the scene, so the tap below can reach the copy alone.
    scene()->addChild(copy);

    EXPECT_EQ(copy->getName(), "row");
    EXPECT_EQ(copy->getContentSize(), Size(300, 80));
    EXPECT_EQ(copy->getBackGroundColor(), Color3B(10, 20, 30));
    EXPECT_TRUE(copy->isClippingEnabled());
    EXPECT_EQ(copy->getOpacity(), 128);
    EXPECT_EQ(copy->getChildrenCount(), 2u);
    auto* buy = dynamic_cast<Button*>(ui::Helper::seekWidgetByName(copy, "buy"));
    ASSERT_NE(buy, nullptr);
    EXPECT_NE(buy, button);
    EXPECT_EQ(buy->getTag(), 7);
    EXPECT_EQ(buy->getLocalZOrder(), 3);
    EXPECT_EQ(buy->getClickSoundID(), 5);
    EXPECT_EQ(buy->getPosition(), Vec2(100, 40));
    EXPECT_EQ(buy->getContentSize(), Size(32, 16));
    EXPECT_EQ(buy->getNormalTextureName(), "btn_normal.png");
    EXPECT_EQ(buy->getTitleText(), "Buy");
    EXPECT_EQ(buy->getTitleFontSize(), 25.0f);
    EXPECT_EQ(buy->getTitleRenderer()->getOutlineSize(), 3.0f);
    auto* txt = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(copy, "txt"));
    ASSERT_NE(txt, nullptr);
    EXPECT_EQ(txt->getString(), "terms");
    EXPECT_EQ(txt->getContentSize(), text->getContentSize());

    tapNode(buy);
    EXPECT_EQ(clicks, 1);
    txt->setString("changed");
    EXPECT_EQ(text->getString(), "terms");
}

TEST_F(WidgetTest, ButtonShowsThePictureOfItsState) {
    addFrame("n.png", Rect(0, 0, 32, 16));
    addFrame("p.png", Rect(0, 0, 30, 14));
    addFrame("d.png", Rect(0, 0, 28, 12));
    Button* full = Button::create("n.png", "p.png", "d.png", ui::TextureResType::PLIST);
    Button* plain = Button::create("n.png", "", "", ui::TextureResType::PLIST);
    EXPECT_EQ(full->getContentSize(), Size(32, 16));

    EXPECT_EQ(full->getDisplayedTextureName(), "n.png");
    full->setHighlighted(true);
    EXPECT_EQ(full->getDisplayedTextureName(), "p.png");
    full->setBright(false);  // a not-bright button shows its disabled look, pressed or not
    EXPECT_EQ(full->getDisplayedTextureName(), "d.png");
    full->setBright(true);
    // The highlight was still set underneath and shows again.
    EXPECT_EQ(full->getDisplayedTextureName(), "p.png");
    full->setHighlighted(false);
    // Disabling also turns brightness off, and enabling turns it on again, so no separate
    // setBright() is needed.
    full->setEnabled(false);
    EXPECT_EQ(full->getDisplayedTextureName(), "d.png");
    EXPECT_FALSE(full->isBright());
    full->setEnabled(true);
    EXPECT_EQ(full->getDisplayedTextureName(), "n.png");

    // Without pressed and disabled pictures the normal one zooms or greys.
    plain->setHighlighted(true);
    EXPECT_EQ(plain->getDisplayedRenderer(), plain->getRendererNormal());
    EXPECT_FLOAT_EQ(plain->getRendererNormal()->getScale(), 1.1f);
    plain->setHighlighted(false);
    plain->setBright(false);
    EXPECT_EQ(plain->getRendererNormal()->getState(), ui::Scale9Sprite::State::GRAY);
    EXPECT_FLOAT_EQ(plain->getRendererNormal()->getScale(), 1.0f);
}

TEST_F(WidgetTest, ImagesTakeTheirPictureSizeAndSurviveMissingOnes) {
    addFrame("icon.png", Rect(0, 0, 20, 10));
    ui::ImageView* image = ui::ImageView::create("icon.png", ui::TextureResType::PLIST);
    EXPECT_EQ(image->getContentSize(), Size(20, 10));
    ui::ImageView* file = ui::ImageView::create("textures/gray_10x6.png");
    EXPECT_EQ(file->getContentSize(), Size(10, 6));
    EXPECT_TRUE(file->isTextureLoaded());

    // With nine-part scaling on, the image takes the size it is given instead of its picture's.
    image->setScale9Enabled(true);
    // A 1 x 1 middle piece at (9, 4) of the 20 x 10 picture: the 9 columns on its left and 10 on
    // its right keep their width, and the middle stretches to fill the 200.
    image->setCapInsets(Rect(9, 4, 1, 1));
    image->setContentSize(Size(200, 50));
    EXPECT_EQ(image->getContentSize(), Size(200, 50));
    EXPECT_EQ(image->getImageRenderer()->getContentSize(), Size(200, 50));
    EXPECT_EQ(image->getImageRenderer()->getOriginalSize(), Size(20, 10));

    LogCapture logs;
    ui::ImageView* missing = ui::ImageView::create();
    missing->setContentSize(Size(40, 40));
    missing->loadTexture("nowhere.png", ui::TextureResType::PLIST);
    EXPECT_FALSE(logs.records().empty());
    // A failed load keeps the box and the requested name, so the widget does not collapse and can
    // still be tapped.
    EXPECT_EQ(missing->getContentSize(), Size(40, 40));
    EXPECT_EQ(missing->getTextureFile(), "nowhere.png");
    EXPECT_FALSE(missing->isTextureLoaded());
    missing->setTouchEnabled(true);
    missing->setPosition(Vec2(500, 500));
    scene()->addChild(missing);
    int clicks = 0;
    missing->addClickEventListener([&](Ref*) { ++clicks; });
    tapNode(missing);
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, TextWithATextAreaFollowsItsLines) {
    ui::Text* text = ui::Text::create("aaaa bbbb", "Arial", 20);  // 10 per character, lines of 24
    EXPECT_EQ(text->getContentSize(), Size(90, 24));
    // 60 holds six characters of 10, so each word of four gets its own line: 2 x 24 = 48. The
    // third word makes it 72. An outline of 2 adds twice its size to the height, 76, while the
    // width stays at the area's 60.
    text->setTextAreaSize(Size(60, 0));
    EXPECT_EQ(text->getContentSize(), Size(60, 48));
    text->setString("aaaa bbbb cccc");
    EXPECT_EQ(text->getContentSize(), Size(60, 72));
    text->enableOutline(Color4B(0, 0, 0, 255), 2);
    EXPECT_EQ(text->getContentSize(), Size(60, 76));

    // Not following its text and without an area, a text keeps its box.
    ui::Text* boxed = ui::Text::create("aaaa bbbb", "Arial", 20);
    boxed->ignoreContentAdaptWithSize(false);
    boxed->setContentSize(Size(50, 100));
    // The width of 50 holds five characters, so the four words wrap to four lines.
    boxed->setString("aaaa bbbb cccc dddd");
    EXPECT_EQ(boxed->getContentSize(), Size(50, 100));
    EXPECT_EQ(boxed->getLabelRenderer()->getStringNumLines(), 4);
}

TEST_F(WidgetTest, BitmapFontTextSizesFromTheFont) {
    ui::TextBMFont* text = ui::TextBMFont::create("10", "fonts/digits.fnt");
    EXPECT_TRUE(text->isFontLoaded());
    // The digit 1 is 8 wide and 0 is 12, so 8 + 12 = 20. The longer text adds 5 for its comma.
    EXPECT_EQ(text->getContentSize(), Size(20, 24));
    text->setString("1,000");
    EXPECT_EQ(text->getContentSize(), Size(8 + 5 + 12 * 3, 24));

    LogCapture logs;
    ui::TextBMFont* missing = ui::TextBMFont::create();
    missing->setContentSize(Size(30, 30));
    missing->setFntFile("fonts/none.fnt");
    missing->setString("123");
    EXPECT_FALSE(missing->isFontLoaded());
    EXPECT_EQ(missing->getContentSize(), Size(30, 30));
    EXPECT_TRUE(logs.containsSubstring("fonts/none.fnt"));
}

TEST_F(WidgetTest, CheckBoxTogglesOnAClickOnly) {
    CheckBox* box = CheckBox::create();
    box->setContentSize(Size(40, 40));
    box->setPosition(Vec2(500, 500));
    scene()->addChild(box);
    std::vector<bool> seenAtEnd;
    std::vector<CheckBox::EventType> events;
    box->addTouchEventListener([&](Ref*, TouchType type) {
        // The state is flipped before listeners hear ENDED, so a touch listener can read the
        // result of the click.
        if (type == TouchType::ENDED) {
            seenAtEnd.push_back(box->isSelected());
        }
    });
    box->addEventListener([&](Ref*, CheckBox::EventType type) { events.push_back(type); });

    tapNode(box);
    EXPECT_TRUE(box->isSelected());
    tapNode(box);
    EXPECT_FALSE(box->isSelected());
    EXPECT_EQ(seenAtEnd, (std::vector<bool>{true, false}));  // handlers see the new state
    EXPECT_EQ(events, (std::vector<CheckBox::EventType>{CheckBox::EventType::SELECTED,
                                                        CheckBox::EventType::UNSELECTED}));

    // A press dragged off the box is cancelled and does not toggle; neither does a tap on a
    // disabled box.
    touchBegin(worldCenterOf(box));
    touchMove(Vec2(100, 100));
    touchEnd(Vec2(100, 100));
    box->setEnabled(false);
    tapNode(box);
    EXPECT_FALSE(box->isSelected());
    EXPECT_EQ(events.size(), 2u);

    box->setSelected(true);  // set in code: no event
    EXPECT_EQ(events.size(), 2u);
    EXPECT_TRUE(box->getRendererFrontCross()->isVisible());
}

TEST_F(WidgetTest, LoadingBarClampsItsPercent) {
    // NAN needs a row of its own: ordered comparisons with it are false, so a plain test against 0
    // and 100 would let it through.
    const std::vector<std::pair<float, float>> cases = {{-5.0f, 0.0f},    {0.0f, 0.0f},     {37.5f, 37.5f},
                                                        {100.0f, 100.0f}, {250.0f, 100.0f}, {NAN, 0.0f}};
    ui::LoadingBar* bar = ui::LoadingBar::create("textures/coin_32x16.png", 50.0f);
    EXPECT_EQ(bar->getContentSize(), Size(32, 16));
    for (const auto& c : cases) {
        bar->setPercent(c.first);
        EXPECT_EQ(bar->getPercent(), c.second) << c.first;
    }
    bar->setPercent(25.0f);
    // 25 percent of 32 is 8 columns. With RIGHT the strip ends at the right edge and so starts at
    // 32 - 8 = 24.
    EXPECT_EQ(bar->getShownRect(), Rect(0, 0, 8, 16));
    bar->setDirection(ui::LoadingBar::Direction::RIGHT);
    EXPECT_EQ(bar->getShownRect(), Rect(24, 0, 8, 16));
}

TEST_F(WidgetTest, LookupsFindTheFirstMatchAndPathsTellRepeatedNamesApart) {
    Layout* root = Layout::create();
    Layout* first = Layout::create();
    Layout* second = Layout::create();
    first->setName("panel_a");
    second->setName("panel_b");
    Node* plain = Node::create();
    plain->setName("holder");
    root->addChild(first);
    root->addChild(second);
    first->addChild(plain);
    // Two buttons share a name and a tag, one below panel_a and its plain node, one directly in
    // panel_b. A name or tag alone gives the first in child order.
    Button* a = Button::create();
    Button* b = Button::create();
    a->setName("btn_ok");
    b->setName("btn_ok");
    a->setTag(11);
    b->setTag(11);
    plain->addChild(a);  // below a plain node: still found
    second->addChild(b);

    EXPECT_EQ(ui::Helper::seekWidgetByName(root, "btn_ok"), a);
    EXPECT_EQ(ui::Helper::seekWidgetByTag(root, 11), a);
    EXPECT_EQ(ui::Helper::seekWidgetByPath(root, "panel_b/btn_ok"), b);
    // A path part need not be a direct child of the one before: holder is skipped here and named
    // in the next line.
    EXPECT_EQ(ui::Helper::seekWidgetByPath(root, "panel_a/btn_ok"), a);
    EXPECT_EQ(ui::Helper::seekWidgetByPath(root, "panel_a/holder/btn_ok"), a);
    EXPECT_EQ(ui::Helper::seekWidgetByPath(root, "panel_b/holder"), nullptr);
    EXPECT_EQ(ui::Helper::seekWidgetByPath(root, "panel_a/holder"), nullptr);  // not a widget
    EXPECT_EQ(ui::Helper::seekNodeByPath(root, "panel_a/holder"), plain);
    EXPECT_EQ(ui::Helper::seekNodeByName(root, "holder"), plain);
    EXPECT_EQ(ui::Helper::seekWidgetByName(root, "missing"), nullptr);
    EXPECT_EQ(ui::Helper::seekWidgetByPath(root, ""), nullptr);
    // Child order counts, not the order of adding: a lower z comes first.
    b->setLocalZOrder(0);
    // Puts panel_b before panel_a in child order, so the search enters it first and meets its
    // button.
    second->setLocalZOrder(-1);
    EXPECT_EQ(ui::Helper::seekWidgetByName(root, "btn_ok"), b);
}

TEST_F(WidgetTest, LinearLayoutsStackTheirChildren) {
    Layout* column = Layout::create();
    column->setContentSize(Size(200, 300));
    Widget* top = Widget::create();
    Widget* middle = Widget::create();
    top->setContentSize(Size(50, 40));
    middle->setContentSize(Size(60, 30));
    auto* centred = ui::LinearLayoutParameter::create();
    centred->setGravity(ui::LinearLayoutParameter::LinearGravity::CENTER_HORIZONTAL);
    centred->setMargin(ui::Margin(0, 10, 0, 0));
    middle->setLayoutParameter(centred);
    column->addChild(top);
    column->addChild(middle);
    // Setting the type places the children already added. Top: x = 50 / 2 = 25, y = 300 - 20 =
    // 280. Middle: y = 300 - 40 - margin 10 - 15 = 235, and its gravity puts x at 200 / 2 = 100.
    column->setLayoutType(Layout::Type::VERTICAL);

    // Anchors are in the middle: positions are box centres.
    EXPECT_EQ(top->getPosition(), Vec2(25, 280));
    EXPECT_EQ(middle->getPosition(), Vec2(100, 235));
    top->setContentSize(Size(50, 100));  // the stack follows a child's new size
    // 300 - 100 - 10 - 15 = 175, without the test asking for a new layout.
    EXPECT_EQ(middle->getPosition(), Vec2(100, 175));

    // Now a row: middle starts after top's 50, so x = 50 + 30 = 80. Its horizontal centring does
    // not apply along a row, but its top margin still does: y = 300 - 10 - 15 = 275.
    column->setLayoutType(Layout::Type::HORIZONTAL);
    EXPECT_EQ(top->getPosition(), Vec2(25, 250));
    EXPECT_EQ(middle->getPosition(), Vec2(80, 275));
}

TEST_F(WidgetTest, LinearGravityPlacesAChildOnTheCrossAxisOfItsKind) {
    using Gravity = ui::LinearLayoutParameter::LinearGravity;
    // Margins are left 5, top 10, right 15 and bottom 20. No gravity: x = 5 + 25 = 30, y = 300 -
    // 10 - 20 = 270. RIGHT in a column: 200 - 15 - 25 = 160. Centring shifts by the margins'
    // difference: 100 + 5 - 15 = 90 in a column, 150 + 20 - 10 = 160 in a row. BOTTOM in a row: 20
    // + 20 = 40. A gravity along the stacking direction is ignored.
    const struct {
        Layout::Type type;
        Gravity gravity;
        Vec2 first;
    } cases[] = {
        {Layout::Type::VERTICAL, Gravity::NONE, Vec2(30, 270)},
        {Layout::Type::VERTICAL, Gravity::RIGHT, Vec2(160, 270)},
        {Layout::Type::VERTICAL, Gravity::CENTER_HORIZONTAL, Vec2(90, 270)},
        {Layout::Type::VERTICAL, Gravity::BOTTOM, Vec2(30, 270)},  // not of this axis
        {Layout::Type::HORIZONTAL, Gravity::NONE, Vec2(30, 270)},
        {Layout::Type::HORIZONTAL, Gravity::BOTTOM, Vec2(30, 40)},
        {Layout::Type::HORIZONTAL, Gravity::CENTER_VERTICAL, Vec2(30, 160)},
        {Layout::Type::HORIZONTAL, Gravity::RIGHT, Vec2(30, 270)},
    };
    for (const auto& c : cases) {
        Layout* panel = Layout::create();
        panel->setContentSize(Size(200, 300));
        Widget* first = Widget::create();
        // Has no parameter, thus no margins or gravity, and shows where the first child's space
        // ends: y = 300 - 10 - 40 - 20 - 5 = 225 in a column, x = 5 + 50 + 15 + 5 = 75 in a row.
        Widget* next = Widget::create();
        first->setContentSize(Size(50, 40));
        next->setContentSize(Size(10, 10));
        auto* parameter = ui::LinearLayoutParameter::create();
        parameter->setGravity(c.gravity);
        parameter->setMargin(ui::Margin(5, 10, 15, 20));
        first->setLayoutParameter(parameter);
        panel->addChild(first);
        panel->addChild(next);
        panel->setLayoutType(c.type);
        const bool vertical = c.type == Layout::Type::VERTICAL;
        EXPECT_EQ(first->getPosition(), c.first)
            << static_cast<int>(c.gravity) << (vertical ? " column" : " row");
        // The next child starts past the first one's far margin.
        EXPECT_EQ(next->getPosition(), vertical ? Vec2(5, 225) : Vec2(75, 295))
            << static_cast<int>(c.gravity);
    }
}

TEST_F(WidgetTest, RelativeLayoutPlacesAgainstParentAndSiblings) {
    Layout* panel = Layout::create();
    panel->setContentSize(Size(400, 200));
    panel->setLayoutType(Layout::Type::RELATIVE);
    Widget* anchor = Widget::create();
    Widget* below = Widget::create();
    anchor->setContentSize(Size(100, 50));
    below->setContentSize(Size(40, 20));
    auto* topRight = ui::RelativeLayoutParameter::create();
    topRight->setAlign(ui::RelativeLayoutParameter::RelativeAlign::PARENT_TOP_RIGHT);
    // The name siblings refer to; it belongs to the parameter and is not the widget's own name.
    topRight->setRelativeName("title");
    topRight->setMargin(ui::Margin(0, 5, 10, 0));
    anchor->setLayoutParameter(topRight);
    auto* under = ui::RelativeLayoutParameter::create();
    under->setAlign(ui::RelativeLayoutParameter::RelativeAlign::LOCATION_BELOW_CENTER);
    under->setRelativeToWidgetName("title");
    below->setLayoutParameter(under);
    panel->addChild(below);  // placed after the sibling it depends on, whatever the order
    panel->addChild(anchor);

    // x = 400 - 10 - 50 = 340 and y = 200 - 5 - 25 = 170. This box ends at y = 145, so the one
    // below is centred at 145 - 10 = 135, with the same x.
    EXPECT_EQ(anchor->getPosition(), Vec2(340, 170));
    EXPECT_EQ(below->getPosition(), Vec2(340, 135));
}

}  // namespace
