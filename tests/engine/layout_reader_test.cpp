/*
 * Tests how layout files become widget trees: options, placing of children, custom kinds,
 * failures, timelines and the cache of parsed files. A load parses the file or reuses the parsed
 * form, builds a new tree and binds the file's timelines to it in ActionManagerEx, where they are
 * fetched by file and timeline name. Reader and manager are singletons holding this state, so the
 * fixture destroys both around each test. Log captures show what a load reported, and the
 * parsed-file count tells a cache hit from a new parse.
 */
#include "engine/ui/layout_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/renderer/sprite_frame_cache.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/list_view.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/page_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/text_field.h"
#include "engine/ui/timeline.h"
#include "engine/ui/ui_helper.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Written with the prefix; several tests name the same files without it to show that both forms
// mean one file.
const char* const kWidgets = "GUI/TestLayouts/Widgets.ExportJson";
const char* const kTimeline = "GUI/TestLayouts/Timeline.ExportJson";

class LayoutReaderTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        dropSingletons();
        EngineTest::SetUp();
        // As the game has it: layouts are named with and without "GUI/".
        FileUtils::getInstance()->setSearchPaths({"GUI"});
        // Must come before any load: the layouts name images such as sym_a.png that are frames of
        // this atlas, not files of their own.
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("textures/atlas/symbols.plist");
    }
    void TearDown() override {
        dropSingletons();
        EngineTest::TearDown();
    }
    // Parsed files, registered kinds and timelines live in these two. Without this, the
    // FancyWidget kind registered in one test would change what another reads.
    static void dropSingletons() {
        ActionManagerEx::destroyInstance();
        GUIReader::destroyInstance();
    }
    static GUIReader* reader() { return GUIReader::getInstance(); }

    // Puts the tree into the scene, so it has a parent while the test works with bare pointers.
    // Null passes through for the caller to check, which the tests of broken files avoid by
    // calling the reader themselves.
    Widget* load(const std::string& file) {
        Widget* root = reader()->widgetFromJsonFile(file);
        if (root) {
            scene()->addChild(root);
        }
        return root;
    }
    template <class T>
    static T* find(Widget* root, const std::string& name) {
        // Null for a missing name as well as for a wrong class. EXPECT records the failure but
        // does not stop the test, so callers still need an ASSERT before they use the pointer.
        T* widget = dynamic_cast<T*>(Helper::seekWidgetByName(root, name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
};

TEST_F(LayoutReaderTest, ReadsNestedWidgetsOfEveryKindWithTheirOptions) {
    // Opened before the load, so that a texture or font that failed and was logged would add to
    // the count checked at the end.
    LogCapture logs;
    Widget* root = load(kWidgets);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "root");
    // Asked without the prefix although the load used it: the design size is kept per file, not
    // per spelling.
    EXPECT_EQ(reader()->getFileDesignSize("TestLayouts/Widgets.ExportJson"), Size(400, 300));

    auto* panel = dynamic_cast<Layout*>(root);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getContentSize(), Size(400, 300));
    EXPECT_FALSE(panel->isTouchEnabled());
    EXPECT_EQ(panel->getBackGroundColorType(), Layout::BackGroundColorType::SOLID);
    EXPECT_EQ(panel->getBackGroundColor(), Color3B(10, 20, 30));
    EXPECT_EQ(panel->getBackGroundColorOpacity(), 128);

    auto* header = find<Layout>(root, "header");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->getTag(), 10);
    EXPECT_EQ(header->getPosition(), Vec2(0, 250));
    EXPECT_EQ(header->getContentSize(), Size(400, 50));
    EXPECT_TRUE(header->isClippingEnabled());
    EXPECT_EQ(header->getLocalZOrder(), 2);

    // Nested below the header, found by path as well as by name.
    auto* close = dynamic_cast<Button*>(Helper::seekWidgetByPath(root, "header/btn_close"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getTag(), 11);
    EXPECT_TRUE(close->isTouchEnabled());
    EXPECT_EQ(close->getPosition(), Vec2(380, 25));
    EXPECT_EQ(close->getNormalTextureName(), "textures/gray_10x6.png");
    EXPECT_EQ(close->getPressedTextureName(), "sym_b.png");
    EXPECT_EQ(close->getContentSize(), Size(10, 6));
    EXPECT_EQ(close->getTitleText(), "Close");
    EXPECT_EQ(close->getTitleFontSize(), 18.0f);
    EXPECT_EQ(close->getTitleColor(), Color3B(255, 0, 0));

    auto* title = find<Text>(root, "title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Lobby");
    EXPECT_EQ(title->getFontName(), "Arial");
    EXPECT_EQ(title->getFontSize(), 24.0f);
    EXPECT_EQ(title->getColor(), Color3B(255, 200, 0));
    // Compared with a Text made in code, so the check holds whatever the text metric is, as long
    // as string, font and size were all passed on.
    EXPECT_EQ(title->getContentSize(), Text::create("Lobby", "Arial", 24)->getContentSize());

    // A sprite frame, sized by it, with the node's own transform and opacity.
    auto* icon = find<ImageView>(root, "icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getTextureFile(), "sym_a.png");
    EXPECT_EQ(icon->getTextureResType(), TextureResType::PLIST);
    EXPECT_TRUE(icon->isTextureLoaded());
    // The content size is the frame's own and leaves scale out: it stays 20 by 30 although the
    // node is scaled by 2 and 0.5.
    EXPECT_EQ(icon->getContentSize(), Size(20, 30));
    EXPECT_EQ(icon->getTag(), 20);
    EXPECT_EQ(icon->getActionTag(), 101);
    EXPECT_EQ(icon->getScaleX(), 2.0f);
    EXPECT_EQ(icon->getScaleY(), 0.5f);
    EXPECT_EQ(icon->getRotation(), 30.0f);
    EXPECT_EQ(icon->getOpacity(), 128);

    // A file named relative to the layout's own folder; nine-slice with its size and insets.
    auto* coin = find<ImageView>(root, "coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_TRUE(coin->isTextureLoaded());
    EXPECT_TRUE(coin->isScale9Enabled());
    EXPECT_EQ(coin->getContentSize(), Size(64, 32));
    EXPECT_EQ(coin->getCapInsets(), Rect(4, 4, 24, 8));

    auto* score = find<TextBMFont>(root, "score");
    ASSERT_NE(score, nullptr);
    EXPECT_TRUE(score->isFontLoaded());
    EXPECT_EQ(score->getString(), "101");
    EXPECT_EQ(score->getContentSize(), TextBMFont::create("101", "fonts/digits.fnt")->getContentSize());

    auto* bar = find<LoadingBar>(root, "bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 40.0f);
    EXPECT_EQ(bar->getDirection(), LoadingBar::Direction::RIGHT);
    EXPECT_EQ(bar->getTextureFile(), "textures/gray_10x6.png");

    auto* check = find<CheckBox>(root, "check");
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isSelected());
    // Hidden, yet found by name above: the search does not skip invisible widgets.
    EXPECT_FALSE(check->isVisible());

    // A plain node keeps its children reachable.
    Node* stencil = Helper::seekNodeByName(root, "StencilNode");
    ASSERT_NE(stencil, nullptr);
    EXPECT_EQ(dynamic_cast<Widget*>(stencil), nullptr);
    EXPECT_EQ(stencil->getPosition(), Vec2(10, 20));
    EXPECT_EQ(stencil->getTag(), 30);
    auto* image = dynamic_cast<ImageView*>(Helper::seekWidgetByPath(root, "StencilNode/Image_1"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getTextureFile(), "sym_c.png");

    // An unknown class is a panel with its common options; it is the only thing logged.
    auto* fancy = find<Layout>(root, "fancy");
    ASSERT_NE(fancy, nullptr);
    EXPECT_EQ(fancy->getPosition(), Vec2(5, 6));
    EXPECT_EQ(fancy->getContentSize(), Size(7, 8));
    // Exactly one record for the whole file; the messages are printed on failure to show which
    // other option went wrong.
    ASSERT_EQ(logs.records().size(), 1u) << ::testing::PrintToString(logs.messages());
    EXPECT_TRUE(logs.containsSubstring("FancyWidget"));
}

TEST_F(LayoutReaderTest, ContainersTakeTheirChildrenTheirOwnWay) {
    LogCapture logs;
    Widget* root = load("TestLayouts/Containers.ExportJson");
    ASSERT_NE(root, nullptr);

    auto* terms = find<ScrollView>(root, "terms");
    ASSERT_NE(terms, nullptr);
    EXPECT_EQ(terms->getDirection(), ScrollView::Direction::VERTICAL);
    EXPECT_TRUE(terms->isBounceEnabled());
    EXPECT_EQ(terms->getContentSize(), Size(100, 200));
    // The view is 200 high and its content 600, so the inner size has to be read apart from the
    // widget's own.
    EXPECT_EQ(terms->getInnerContainerSize(), Size(100, 600));
    Widget* termsText = find<Text>(root, "terms_text");
    ASSERT_NE(termsText, nullptr);
    // A scroll view hands its children to the inner container, so the text's parent is that
    // container and not the scroll view.
    EXPECT_EQ(termsText->getParent(), terms->getInnerContainer());

    auto* rows = find<ListView>(root, "rows");
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->getDirection(), ScrollView::Direction::HORIZONTAL);
    EXPECT_EQ(rows->getGravity(), ListView::Gravity::CENTER_VERTICAL);
    EXPECT_EQ(rows->getItemsMargin(), 5.0f);
    ASSERT_EQ(rows->getItemCount(), 3u);
    EXPECT_EQ(rows->getItem(0)->getName(), "row_a");
    EXPECT_EQ(rows->getItem(2)->getName(), "row_c");
    // Laid out from the left with the margin between.
    EXPECT_FLOAT_EQ(rows->getItem(1)->getLeftBoundary(), 45.0f);
    EXPECT_FLOAT_EQ(rows->getItem(2)->getLeftBoundary(), 90.0f);

    auto* pages = find<PageView>(root, "pages");
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->getPageCount(), 2u);
    EXPECT_EQ(pages->getPage(1)->getName(), "page_2");
    EXPECT_EQ(pages->getPage(1)->getContentSize(), Size(120, 80));

    // The limit applies to the text of the file too.
    auto* code = find<TextField>(root, "code");
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->getPlaceHolder(), "Enter code");
    EXPECT_EQ(code->getFontSize(), 20.0f);
    EXPECT_TRUE(code->isMaxLengthEnabled());
    EXPECT_EQ(code->getMaxLength(), 4);
    EXPECT_TRUE(code->isPasswordEnabled());
    EXPECT_EQ(code->getString(), "1234");
    // Only the shown text is masked, one mark for each of the four characters; getString still
    // gives the real ones.
    EXPECT_EQ(code->getDisplayedString(), "####");
    EXPECT_TRUE(logs.records().empty()) << ::testing::PrintToString(logs.messages());
}

TEST_F(LayoutReaderTest, RegisteredKindsAreMadeAndReadByTheirOwnReader) {
    GUIReader::WidgetKind kind;
    kind.create = []() -> Node* { return Text::create(); };
    // Called with the node that create made, which is why the static_cast to Text holds: change
    // the type in one function and the other must follow. Here stars is 3, giving "***".
    kind.readOptions = [](Node* node, const LayoutOptions& options) {
        static_cast<Text*>(node)->setString(std::string(options.getInt("stars"), '*'));
    };
    // Registered before the load, since the kind is looked up while the tree is built. It goes
    // away with the reader when the fixture destroys it.
    reader()->registerWidgetKind("FancyWidget", kind);
    ASSERT_TRUE(reader()->isWidgetKindRegistered("FancyWidget"));

    LogCapture logs;
    Widget* root = load(kWidgets);
    ASSERT_NE(root, nullptr);
    auto* fancy = find<Text>(root, "fancy");
    ASSERT_NE(fancy, nullptr);
    EXPECT_EQ(fancy->getString(), "***");
    // The custom reader handles only stars; the position shows that common options are still
    // applied to registered kinds.
    EXPECT_EQ(fancy->getPosition(), Vec2(5, 6));
    // With the class now known, the one record the same file causes elsewhere is gone too.
    EXPECT_TRUE(logs.records().empty()) << ::testing::PrintToString(logs.messages());
}

TEST_F(LayoutReaderTest, BrokenOrMissingFilesGiveNullAndOneLogLine) {
    const std::vector<std::string> files = {
        "GUI/TestLayouts/Missing.ExportJson",
        "TestLayouts/Broken.ExportJson",  // cut off mid-object
        "GUI/TestLayouts/Empty.ExportJson",
        "GUI/TestLayouts/NoTree.ExportJson",  // the tree is an array
    };
    for (const std::string& file : files) {
        // A new capture for each file, so each failure must account for exactly one line of its
        // own.
        LogCapture logs;
        EXPECT_EQ(reader()->widgetFromJsonFile(file), nullptr) << file;
        EXPECT_EQ(logs.records().size(), 1u) << file << ": " << ::testing::PrintToString(logs.messages());
        // The message carries the path as the caller wrote it, with or without the prefix.
        EXPECT_TRUE(logs.containsSubstring(file)) << file;
    }
    // A failed read leaves no timeline entry behind, so a later lookup cannot find a file without
    // a tree.
    EXPECT_EQ(ActionManagerEx::getInstance()->getFileCount(), 0u);
}

TEST_F(LayoutReaderTest, BothPathFormsReadTheSameFileAndShareItsTimelines) {
    Widget* withPrefix = load(kTimeline);
    ASSERT_NE(withPrefix, nullptr);
    ActionManagerEx* timelines = ActionManagerEx::getInstance();
    ActionObject* fade = timelines->getActionByName("TestLayouts/Timeline.ExportJson", "Fade");
    ASSERT_NE(fade, nullptr);
    // The same object, not an equal one: both spellings lead to one entry.
    EXPECT_EQ(fade, timelines->getActionByName(kTimeline, "Fade"));
    EXPECT_EQ(fade->getRootNode(), withPrefix);

    // Read again without the prefix: still one file, now bound to the newer instance.
    Widget* withoutPrefix = load("TestLayouts/Timeline.ExportJson");
    ASSERT_NE(withoutPrefix, nullptr);
    // Two entries here would mean the spelling had become the key, and the timelines of the older
    // tree would stay reachable under the other name.
    EXPECT_EQ(timelines->getFileCount(), 1u);
    ActionObject* again = timelines->getActionByName(kTimeline, "Fade");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getRootNode(), withoutPrefix);
}

TEST_F(LayoutReaderTest, EachReadBindsTheTimelinesToTheInstanceJustRead) {
    // One instance per list row, as the game loads row layouts.
    Widget* first = load(kTimeline);
    // Holds its own reference, because the second load puts a new set of timelines in the
    // manager's entry for this file.
    RefPtr<ActionObject> firstFade(ActionManagerEx::getInstance()->getActionByName(kTimeline, "Fade"));
    Widget* second = load(kTimeline);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Widget* firstImage = Helper::seekWidgetByName(first, "fade");
    Widget* secondImage = Helper::seekWidgetByName(second, "fade");

    // Moves the timeline to a time without playing it. Fade gives 255 at 1.0 and 0 at 0.0, and 77
    // is the opacity in the file, so an image still at 77 has not been touched.
    ActionManagerEx::getInstance()->getActionByName(kTimeline, "Fade")->updateToFrameByTime(1.0f);
    EXPECT_EQ(secondImage->getOpacity(), 255);
    EXPECT_EQ(firstImage->getOpacity(), 77);
    // A timeline fetched before the second read keeps animating its own row.
    firstFade->updateToFrameByTime(0.0f);
    EXPECT_EQ(firstImage->getOpacity(), 0);
    EXPECT_EQ(secondImage->getOpacity(), 255);
}

// A one-panel layout named `name`, written behind FileUtils' back as an archive extraction would.
void writeLayout(const std::string& path, const std::string& name) {
    // The stream is a temporary and closes at the end of the statement, so the file is complete on
    // return. An existing one is replaced. The name goes into the JSON unescaped, so it must hold
    // no quote or backslash.
    std::ofstream(path, std::ios::trunc)
        << R"({"widgetTree":{"classname":"Panel","options":{"name":")" << name << R"("}}})";
}

TEST_F(LayoutReaderTest, AFileIsParsedOnceAndEveryReadBuildsItsOwnTreeAndTimelines) {
    Widget* first = load(kTimeline);
    ASSERT_NE(first, nullptr);
    // Taken after the first read, so the check below asks only whether the second one added a
    // parse.
    const std::size_t parsed = reader()->getParsedFileCount();
    // What one instance does to itself must not show in the next one.
    Widget* firstImage = Helper::seekWidgetByName(first, "fade");
    ASSERT_NE(firstImage, nullptr);
    firstImage->setOpacity(5);
    // Were this rename to reach the parsed form, the search for "fade" in the second tree would
    // find nothing.
    firstImage->setName("changed");

    Widget* second = load("TestLayouts/Timeline.ExportJson");  // the same file by its other name
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(reader()->getParsedFileCount(), parsed);
    EXPECT_NE(second, first);
    Widget* secondImage = Helper::seekWidgetByName(second, "fade");
    ASSERT_NE(secondImage, nullptr);
    EXPECT_EQ(secondImage->getOpacity(), 77);  // as the file has it
    ActionObject* fade = ActionManagerEx::getInstance()->getActionByName(kTimeline, "Fade");
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getRootNode(), second);
    fade->updateToFrameByTime(1.0f);
    EXPECT_EQ(secondImage->getOpacity(), 255);
    // Still the 5 set by hand: the timeline moved only the second tree.
    EXPECT_EQ(firstImage->getOpacity(), 5);
}

TEST_F(LayoutReaderTest, AChangedFileIsReadAfreshOnceTheLookupsAreDropped) {
    FileUtils* files = FileUtils::getInstance();
    const std::string folder = writableDir() + "dl/";
    ASSERT_TRUE(files->createDirectory(folder));
    const std::string path = folder + "Row.ExportJson";
    // How a finished download makes its files seen: new search paths, a purge, a write through FileUtils.
    const struct {
        const char* what;
        // Each one captures by reference, so it acts on the files and folder of this test when the
        // loop calls it.
        std::function<void()> refresh;
    } cases[] = {
        {"search paths",
         [&] {
             files->setSearchPaths({folder, "GUI"});
         }},
        {"purge", [&] { files->purgeCachedEntries(); }},
        {"write", [&] { files->writeStringToFile("x", writableDir() + "other.txt"); }},
    };
    // The download folder comes first, so Row.ExportJson is found there. The first case sets these
    // very paths again, which shows that setting them drops the lookups even when nothing changes.
    files->setSearchPaths({folder, "GUI"});
    writeLayout(path, "old");
    // Read once before the loop, so the first pass already has a cached form to hold on to.
    Widget* row = load("Row.ExportJson");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getName(), "old");
    int version = 0;
    for (const auto& c : cases) {
        const std::string name = "v" + std::to_string(++version);
        writeLayout(path, name);
        const std::size_t parsed = reader()->getParsedFileCount();
        // Until the refresh the name is one version behind: pass 1 writes v1 and still gets "old",
        // pass 2 writes v2 and still gets v1.
        EXPECT_EQ(load("Row.ExportJson")->getName(), version == 1 ? "old" : "v" + std::to_string(version - 1))
            << c.what << ": kept until the lookups are dropped";
        // An unchanged count shows that the old name came from the parsed form and not from a
        // second parse.
        EXPECT_EQ(reader()->getParsedFileCount(), parsed) << c.what;
        c.refresh();
        EXPECT_EQ(load("Row.ExportJson")->getName(), name) << c.what;
        // Just one parse more: the refresh makes the next load read the file again, once.
        EXPECT_EQ(reader()->getParsedFileCount(), parsed + 1) << c.what;
    }
}

TEST_F(LayoutReaderTest, TheLeastRecentlyUsedFileLeavesAFullCache) {
    const std::string folder = writableDir();
    // One file more than the cache holds, so filling it pushes out exactly one.
    const std::size_t files = GUIReader::kMaxCachedFiles + 1;
    for (std::size_t i = 0; i < files; ++i) {
        writeLayout(folder + "L" + std::to_string(i) + ".ExportJson", "L" + std::to_string(i));
    }
    // writeLayout goes around FileUtils, so what it remembers about this folder is dropped before
    // the loads.
    FileUtils::getInstance()->purgeCachedEntries();
    ASSERT_NE(load(folder + "L0.ExportJson"), nullptr);
    // Touching L0 after every new file keeps it the most recent, which leaves L1 as the oldest.
    // With room for 4, say, L0 to L3 fill the cache and L4 pushes out L1.
    for (std::size_t i = 1; i < files; ++i) {
        ASSERT_NE(load(folder + "L" + std::to_string(i) + ".ExportJson"), nullptr);
        load(folder + "L0.ExportJson");  // kept in use: never the one to go
    }
    EXPECT_EQ(reader()->getCachedFileCount(), GUIReader::kMaxCachedFiles);
    // One parse for each file: the repeated loads of L0 were all served from the cache.
    EXPECT_EQ(reader()->getParsedFileCount(), files);
    // L1 went when the last file came; reading it again parses it again and pushes out L2.
    EXPECT_EQ(load(folder + "L1.ExportJson")->getName(), "L1");
    EXPECT_EQ(reader()->getParsedFileCount(), files + 1);
    // L0 and L3 must have survived, L3 being the next in line after L2. The unchanged count shows
    // that reading L1 again pushed out one file and no more.
    load(folder + "L0.ExportJson");
    load(folder + "L3.ExportJson");
    EXPECT_EQ(reader()->getParsedFileCount(), files + 1);
}

}  // namespace
