#include "engine/ui/rich_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/label.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/web_view.h"

using namespace engine;
using namespace engine::testing;
using ui::RichElement;
using ui::RichElementCustomNode;
using ui::RichElementNewLine;
using ui::RichElementText;
using ui::RichText;
using ui::WebView;

namespace {

// 20 pt text: 10 a character (20 for a wide one), 24 a line.
RichElement* text(const std::string& s, float size = 20, const Color3B& color = Color3B::white()) {
    return RichElementText::create(0, color, 255, s, "Arial", size);
}

// Wraps a plain node of fixed size as an element. The anchor can be chosen because it changes the
// position the layout has to give the node, though not the space it takes up.
RichElement* node(float w, float h, const Vec2& anchor = Vec2::zero()) {
    Node* n = Node::create();
    n->setAnchorPoint(anchor);
    n->setContentSize(Size(w, h));
    return RichElementCustomNode::create(0, Color3B::white(), 255, n);
}

RichElement* newLine() { return RichElementNewLine::create(0, Color3B::white(), 255); }

// The text of each label piece, line by line ("|" between lines).
std::string piecesOf(const RichText* rich) {
    std::string out;
    for (const RichText::Line& line : rich->getLines()) {
        if (!out.empty()) {
            out += "|";
        }
        for (Node* piece : line.renderers) {
            auto* label = dynamic_cast<Label*>(piece);
            out += label ? "[" + label->getString() + "]" : "[node]";
        }
    }
    return out;
}

using RichTextTest = EngineTest;

TEST_F(RichTextTest, WrapsAtItsWidthAndGrowsInHeight) {
    // The elements come from a function, so each row makes its own when its turn comes. The
    // heights are those of the lines alone, without the space between them.
    struct Case {
        const char* name;
        std::function<std::vector<RichElement*>()> elements;
        std::string pieces;
        std::vector<float> heights;
        float verticalSpace;
    };
    // All rows wrap at a width of 100, which is ten plain characters. "hello world" needs 110 and
    // breaks at its space, which then belongs to neither line. In the third row the long word
    // finds 80 left after "ab", moves to the next line as a whole and, at 140, is still split
    // there after ten characters. Three wide characters and " ab" take 90, so the second " ab" no
    // longer fits. The 50 wide node after 60 of text makes 110 and wraps as a word would.
    const Case cases[] = {
        {"break at the space",
         [] { return std::vector<RichElement*>{text("hello world")}; },
         "[hello]|[world]",
         {24, 24},
         0},
        {"a word wider than the line",
         [] { return std::vector<RichElement*>{text("abcdefghijklmno")}; },
         "[abcdefghij]|[klmno]",
         {24, 24},
         0},
        {"a word that does not fit moves whole",
         [] {
             return std::vector<RichElement*>{text("ab"), text("cdefghijklmnop")};
         },
         "[ab]|[cdefghijkl]|[mnop]",
         {24, 24, 24},
         0},
        {"the space that breaks is dropped",
         [] {
             return std::vector<RichElement*>{text("aaaa "), text("bbbb cccc")};
         },
         "[aaaa ][bbbb]|[cccc]",
         {24, 24},
         0},
        {"wide characters",
         [] { return std::vector<RichElement*>{text("\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80 ab ab")}; },
         "[\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80 ab]|[ab]",
         {24, 24},
         0},
        {"new lines",
         [] {
             return std::vector<RichElement*>{text("abc"), newLine(), text("de\nf")};
         },
         "[abc]|[de]|[f]",
         {24, 24, 24},
         0},
        {"a trailing new line is an empty line",
         [] {
             return std::vector<RichElement*>{text("abc"), newLine()};
         },
         "[abc]|",
         {24, 0},
         0},
        {"a node that does not fit starts a line",
         [] {
             return std::vector<RichElement*>{text("abcdef"), node(50, 40)};
         },
         "[abcdef]|[node]",
         {24, 40},
         0},
        {"the tallest piece sets the line",
         [] {
             return std::vector<RichElement*>{text("ab"), node(30, 40), text("cd")};
         },
         "[ab][node][cd]",
         {40},
         0},
        {"font sizes mix",
         [] {
             return std::vector<RichElement*>{text("ab"), text("c", 40)};
         },
         "[ab][c]",
         {48},
         0},
        {"space between lines",
         [] { return std::vector<RichElement*>{text("hello world")}; },
         "[hello]|[world]",
         {24, 24},
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RichText* rich = RichText::create();
        // With this off, the width set on the next line is kept and used for wrapping. The height
        // of 0 is just a start and is replaced by the height of the lines.
        rich->ignoreContentAdaptWithSize(false);
        rich->setContentSize(Size(100, 0));
        rich->setVerticalSpace(c.verticalSpace);
        for (RichElement* element : c.elements()) {
            rich->pushBackElement(element);
        }
        EXPECT_EQ(piecesOf(rich), c.pieces);
        std::vector<float> heights;
        float total = 0.0f;
        for (const RichText::Line& line : rich->getLines()) {
            heights.push_back(line.height);
            total += line.height;
        }
        EXPECT_EQ(heights, c.heights);
        // Space goes between lines only, so n lines have n - 1 gaps: two lines of 24 with a space
        // of 5 make 53.
        total += c.verticalSpace * static_cast<float>(heights.size() - 1);
        EXPECT_EQ(rich->getContentSize(), Size(100, total));
    }
}

TEST_F(RichTextTest, PiecesSitOnTheirLinesInTheirElementsColours) {
    RichText* rich = RichText::create();
    scene()->addChild(rich);
    // Without wrapping: one line as wide as its pieces.
    rich->pushBackElement(text("ab", 20, Color3B::red()));
    rich->pushBackElement(node(30, 40, Vec2::anchorMiddle()));
    rich->pushBackElement(text("cd", 20, Color3B::green()));
    ASSERT_EQ(rich->getLineCount(), 1u);
    // The widths add up to 20 + 30 + 20 = 70, and the node sets the height of 40.
    EXPECT_EQ(rich->getContentSize(), Size(70, 40));
    const std::vector<Node*>& pieces = rich->getLines()[0].renderers;
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0]->getPosition(), Vec2(0, 0));
    EXPECT_EQ(pieces[0]->getColor(), Color3B::red());
    // The position is that of the anchor, here the middle: 20 + 15 across and 0 + 20 up. The text
    // pieces stand on the bottom of the line.
    EXPECT_EQ(pieces[1]->getPosition(), Vec2(35, 20));  // its box from (20, 0)
    EXPECT_EQ(pieces[2]->getPosition(), Vec2(50, 0));
    EXPECT_EQ(pieces[2]->getColor(), Color3B::green());
    EXPECT_EQ(pieces[1]->getParent(), rich->getRenderersContainer());

    // Wrapped, the first line sits above the second; a custom node survives the new layout.
    RefPtr<Node> custom(pieces[1]);
    rich->ignoreContentAdaptWithSize(false);
    rich->setContentSize(Size(40, 0));
    // At a width of 40 neither "ab" with the node nor the node with "cd" fits, as each pair needs
    // 50.
    EXPECT_EQ(piecesOf(rich), "[ab]|[node]|[cd]");
    EXPECT_EQ(rich->getContentSize(), Size(40, 88));
    // y counts up from the bottom. The total is 24 + 40 + 24 = 88, so the first line starts at 88
    // - 24 = 64.
    EXPECT_EQ(rich->getLines()[0].renderers[0]->getPosition(), Vec2(0, 64));
    EXPECT_EQ(rich->getLines()[1].renderers[0], custom.get());
    // The node's line lies above the 24 of the last one, and half its height of 40 brings the
    // middle to 44.
    EXPECT_EQ(custom->getPosition(), Vec2(15, 44));

    // Elements come and go by index or by element.
    rich->removeElement(1);
    // "ab" and "cd" fill the 40 exactly, which still counts as fitting.
    EXPECT_EQ(piecesOf(rich), "[ab][cd]");
    EXPECT_EQ(custom->getParent(), nullptr);
    RichElement* inserted = text("x");
    rich->insertElement(inserted, 0);
    // The extra 10 in front pushes "cd" over the limit and onto a second line.
    EXPECT_EQ(piecesOf(rich), "[x][ab]|[cd]");
    rich->removeElement(inserted);
    EXPECT_EQ(rich->getElementCount(), 2u);
}

// ---- WebView ----

using WebViewTest = EngineTest;

TEST_F(WebViewTest, RecordsWhatItIsAskedToShowAndAnswersOnTheNextFrame) {
    WebView* web = WebView::create();
    web->setScalesPageToFit(true);
    web->setContentSize(Size(600, 450));
    scene()->addChild(web);
    std::vector<std::string> calls;
    // The return value decides whether the page may load. Refusing it leads to the fail callback
    // instead of the finish callback.
    web->setOnShouldStartLoading([&](WebView*, const std::string& url) {
        calls.push_back("start " + url);
        return url.find("blocked") == std::string::npos;
    });
    web->setOnDidFinishLoading([&](WebView*, const std::string& url) { calls.push_back("finish " + url); });
    web->setOnDidFailLoading([&](WebView*, const std::string& url) { calls.push_back("fail " + url); });

    web->loadURL("https://pay.example/card");
    EXPECT_EQ(web->getURL(), "https://pay.example/card");
    // Nothing may be called from within loadURL itself, although the address can be read back at
    // once.
    EXPECT_TRUE(calls.empty());
    stepFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"start https://pay.example/card",
                                               "finish https://pay.example/card"}));
    EXPECT_FALSE(web->canGoBack());

    // The latest of two requests in one frame is the one that loads.
    calls.clear();
    web->loadURL("https://a.example/");
    web->loadURL("https://b.example/");
    // Two frames are stepped to show that the replaced request does not turn up late.
    stepFrames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"start https://b.example/", "finish https://b.example/"}));
    // The page from the first part of the test is now one step back in the history.
    EXPECT_TRUE(web->canGoBack());

    calls.clear();
    web->loadURL("https://blocked.example/");
    stepFrames(1);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"start https://blocked.example/", "fail https://blocked.example/"}));
    // A refused page does not become the current one, so the history still stands at the page
    // before it.
    EXPECT_EQ(web->getCurrentURL(), "https://b.example/");

    // Going back is a request like any other and takes effect on the next frame.
    web->goBack();
    stepFrames(1);
    EXPECT_EQ(web->getCurrentURL(), "https://pay.example/card");
    EXPECT_TRUE(web->canGoForward());
    web->loadURL("https://c.example/");
    // Stopping in the same frame drops the request before it is carried out, so the current page
    // stays.
    web->stopLoading();
    stepFrames(1);
    EXPECT_EQ(web->getCurrentURL(), "https://pay.example/card");

    // The record is of requests, not of pages shown: it includes the replaced, the refused and the
    // stopped one, and going back adds the first page a second time.
    EXPECT_EQ(web->getLoadedURLs(),
              (std::vector<std::string>{"https://pay.example/card", "https://a.example/",
                                        "https://b.example/", "https://blocked.example/",
                                        "https://pay.example/card", "https://c.example/"}));
    EXPECT_TRUE(web->isScalesPageToFit());
    web->setVisible(false);
    EXPECT_FALSE(web->isVisible());
}

}  // namespace
