/*
 * Checks the window that shows a web page over the game, from its layout to its closing. The tests
 * are compiled only when CASINO_RESOURCE_ROOT is defined. They reach the window through the
 * controller, give it a URL, then look at the web view and the exit button. The web view is built
 * once, at the first opening, so a URL may come before it exists or after, and both orders are
 * tested.
 */
#include "ui/framework/ui_custom_web_view.h"

#include <string>
#include <vector>

#include "engine/scene/glview.h"
#include "engine/ui/ui_helper.h"
#include "engine/ui/web_view.h"
#include "tests/ui/framework/ui_test_support.h"

using namespace uitest;
using engine::Director;
using engine::Size;
using engine::Vec2;

namespace {

class CustomWebViewTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
#ifdef CASINO_RESOURCE_ROOT
        setResourceRoot(CASINO_RESOURCE_ROOT);
#endif
    }
    // Looks the unit up anew on each call, so no pointer is kept when a test resets the
    // controller. EXPECT is used because ASSERT does not compile in a function that returns a
    // value.
    static UICustomWebView* page() {
        auto* unit = dynamic_cast<UICustomWebView*>(ui()->getController(EUITAG_CUSTOM_WEBVIEW));
        EXPECT_NE(unit, nullptr);
        return unit;
    }
    static engine::ui::Widget* exitButton() {
        return engine::ui::Helper::seekWidgetByName(page()->getLayout(), "ExitButton");
    }
};

#ifdef CASINO_RESOURCE_ROOT
TEST_F(CustomWebViewTest, APageOfFourToThreeIsCentredWithTheExitAtItsCorner) {
    struct Case {
        const char* name;
        int frameWidth;
        int frameHeight;
        Size page;
        // Measured from the visible origin, 50 right of and 10 below the page's top right corner:
        // on the 16:9 screen 667 + 450 + 50 = 1167 and 375 + 337.5 - 10 = 702.5.
        Vec2 exitFromOrigin;
    };
    const Case cases[] = {
        {"16:9 screen", 1334, 750, Size(900, 675), Vec2(1167, 702.5f)},
        {"4:3 screen", 1024, 768, Size(1200, 900), Vec2(1317, 940)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The screen gets its size before the window is built, because the page is sized from it:
        // 675 is nine tenths of the visible 750, and 900 is 675 * 4 / 3.
        Director::getInstance()->getOpenGLView()->setFrameSize(static_cast<float>(c.frameWidth),
                                                               static_cast<float>(c.frameHeight));
        page()->openWithURL("https://pay.example/card");
        const Size visible = Director::getInstance()->getVisibleSize();
        const Vec2 origin = Director::getInstance()->getVisibleOrigin();
        engine::ui::WebView* web = page()->getWebView();
        ASSERT_NE(web, nullptr);
        EXPECT_NEAR(web->getContentSize().width, c.page.width, 0.5f);
        EXPECT_NEAR(web->getContentSize().height, c.page.height, 0.5f);
        const Vec2 centre = web->getPosition() - origin;
        EXPECT_NEAR(centre.x, visible.width / 2, 0.5f);
        EXPECT_NEAR(centre.y, visible.height / 2, 0.5f);
        EXPECT_TRUE(web->isScalesPageToFit());
        EXPECT_EQ(web->getLocalZOrder(), 100);
        const Vec2 exit = exitButton()->getPosition() - origin;
        EXPECT_NEAR(exit.x, c.exitFromOrigin.x, 0.5f);
        EXPECT_NEAR(exit.y, c.exitFromOrigin.y, 0.5f);
        EXPECT_EQ(exitButton()->getLocalZOrder(), 10);
        EXPECT_TRUE(page()->getLayout()->isTouchEnabled());
        // Built once per unit: the next size needs a fresh controller.
        UIController::destroyInstance();
        // The new controller gets the fixture's layer before the next round looks up its unit.
        UIController::getInstance()->RegisterParent(layer);
    }
}

TEST_F(CustomWebViewTest, AUrlGivenBeforeTheWindowLoadsWhenItIsBuilt) {
    // With no web view yet the URL is only kept; openUI() builds the view and loads it, exactly
    // once.
    page()->setURL("https://pay.example/first");
    EXPECT_EQ(page()->getWebView(), nullptr);
    ASSERT_TRUE(page()->openUI());
    ASSERT_NE(page()->getWebView(), nullptr);
    EXPECT_EQ(page()->getWebView()->getLoadedURLs(), std::vector<std::string>{"https://pay.example/first"});

    // Built already: the next page loads and shows at once.
    page()->getWebView()->setVisible(false);
    // The view was hidden by hand, so the visibility check passes only if this call shows it
    // again.
    page()->openWithURL("http://offer.example/2");
    EXPECT_EQ(page()->getWebView()->getLoadedURLs().back(), "http://offer.example/2");
    EXPECT_TRUE(page()->getWebView()->isVisible());
}

TEST_F(CustomWebViewTest, TheExitHidesThePageAndClosesTheWindow) {
    page()->openWithURL("https://pay.example/card");
    engine::testing::advanceSeconds(1.0f);
    ASSERT_TRUE(page()->isOpen());
    // The platform's page draws over the game: it goes at the release, not with the window.
    engine::testing::tapNode(exitButton());
    EXPECT_FALSE(page()->getWebView()->isVisible());
    EXPECT_FALSE(page()->isOpen());
}

TEST_F(CustomWebViewTest, OnlyWebPagesAreLoaded) {
    for (const std::string url : {"javascript:alert(document.cookie)", "file:///data/data/app/AccountInfo.txt",
                                  "intent://pay#Intent;end", "no-scheme"}) {
        SCOPED_TRACE(url);
        // Made anew for each URL, so the checks see only what this one logged.
        engine::LogCapture logs;
        page()->openWithURL(url);
        EXPECT_FALSE(page()->isOpen());
        EXPECT_TRUE(page()->getURL().empty());
        EXPECT_TRUE(logs.containsSubstring("UICustomWebView: refused a page of scheme"));
        EXPECT_FALSE(logs.containsSubstring(url)) << "the URL is never logged";
    }
    // A single entry in the loaded list shows that no refused URL reached the web view, and that
    // the query is passed on whole.
    page()->openWithURL("https://pay.example/?auth=secret");
    EXPECT_TRUE(page()->isOpen());
    EXPECT_EQ(page()->getWebView()->getLoadedURLs(), std::vector<std::string>{"https://pay.example/?auth=secret"});
}
#endif

}  // namespace
