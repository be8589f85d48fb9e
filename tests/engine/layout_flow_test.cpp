// A layout file as a screen uses it: load, find widgets by name, tap, play a timeline to its end.
#include <gtest/gtest.h>

#include "engine/actions/actions_instant.h"
#include "engine/platform/file_utils.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/button.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/text.h"
#include "engine/ui/timeline.h"
#include "engine/ui/ui_helper.h"

using namespace engine;
using namespace engine::ui;
using engine::testing::stepFrames;
using engine::testing::tapNode;

namespace {

class LayoutFlowTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // With GUI searched, "TestLayouts/..." reaches the same file as "GUI/TestLayouts/...",
        // which lets the test load by the short name and play by the long one.
        FileUtils::getInstance()->setSearchPaths({"GUI"});
    }
};

TEST_F(LayoutFlowTest, AButtonFromALayoutClicksOnceAndItsTimelineEndsOnTime) {
    Widget* root = GUIReader::getInstance()->widgetFromJsonFile("TestLayouts/Dialog.ExportJson");
    ASSERT_NE(root, nullptr);
    scene()->addChild(root);

    // Null here means either no widget of that name or one of another class.
    auto* ok = dynamic_cast<Button*>(Helper::seekWidgetByName(root, "btn_ok"));
    auto* message = dynamic_cast<Text*>(Helper::seekWidgetByName(root, "message"));
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getString(), "Hello");

    int clicks = 0;
    std::vector<int> sounds;
    Widget::setClickSoundHook([&](int id, Widget*) { sounds.push_back(id); });
    ok->setClickSoundID(5);
    ok->addClickEventListener([&](Ref*) { ++clicks; });
    // One tap feeds both the sound hook, with the ID set above, and the listener; a tap sent twice
    // would show in either check.
    tapNode(ok);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sounds, std::vector<int>{5});

    // The same file named with "GUI/" shares its timelines.
    int ended = 0;
    ActionObject* appear = ActionManagerEx::getInstance()->playActionByName(
        "GUI/TestLayouts/Dialog.ExportJson", "Appear", CallFunc::create([&] { ++ended; }));
    ASSERT_NE(appear, nullptr);
    EXPECT_FLOAT_EQ(appear->getTotalTime(), 0.5f);
    Widget* window = Helper::seekWidgetByName(root, "window");
    // Thirty frames make up the 0.5 s, so a step is 1/60 s and fifteen are halfway: opacity runs
    // from 0 to 255, about 128, with 2 to spare for rounding.
    stepFrames(15);
    EXPECT_NEAR(window->getOpacity(), 128, 2);
    EXPECT_EQ(ended, 0);
    stepFrames(15);
    // The callback runs once, when the last frame is reached, not at the halfway check.
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(window->getOpacity(), 255);
    EXPECT_FALSE(appear->isPlaying());
    // A name the file does not have gives null, not an empty timeline.
    EXPECT_EQ(ActionManagerEx::getInstance()->getActionByName("GUI/TestLayouts/Dialog.ExportJson", "Vanish"),
              nullptr);
}

}  // namespace
