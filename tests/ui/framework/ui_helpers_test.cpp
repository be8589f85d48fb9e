/*
 * Checks the shared UI helpers on a 16:9 screen: placing bars, styling and focusing tabs, swapping
 * a text field for an edit box, the drop-down list, the flow layouts and coloured rich text. Most
 * tests build small nodes of known size, call one helper and compare positions with numbers worked
 * out by hand. The tab, edit box and list tests also send touches through the scene, so drawing
 * order and clipping count there. The rich text tests first store their strings in a shared table,
 * which the fixture destroys after each test.
 */
#include <string>
#include <vector>

#include "core/tables/external_table.h"
#include "engine/scene/director.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/button.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"
#include "ui/framework/custom_rich_text.h"
#include "ui/framework/ui_common.h"
#include "ui/framework/ui_down_list.h"
#include "ui/framework/ui_typesetting.h"

using engine::Color3B;
using engine::Color4B;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using engine::testing::advanceSeconds;
using engine::testing::tapAt;
using engine::testing::tapNode;
using engine::testing::touchBegin;
using engine::testing::touchEnd;
using engine::testing::touchMove;
using engine::testing::worldCenterOf;
using engine::ui::Button;
using engine::ui::Layout;
using engine::ui::Text;

namespace {

class UIHelpersTest : public engine::testing::EngineTest {
protected:
    // The string table is a singleton and two tests store different texts under id 1, so it is
    // dropped here to keep one test's records out of the next.
    void TearDown() override {
        ExternalTable<StringData>::destroyInstance();
        EngineTest::TearDown();
    }

    // A screen-sized panel in the running scene.
    Layout* screen() {
        Layout* panel = Layout::create();
        // The full design area, 1000 high, of which the 16:9 screen shows only the middle 750.
        panel->setContentSize(Size(1334, 1000));
        scene()->addChild(panel);
        return panel;
    }
    // With the default anchor a child's position is its bottom left corner, which keeps the
    // expected numbers simple.
    static Layout* box(float width, float height, const Vec2& anchor = Vec2::zero()) {
        Layout* child = Layout::create();
        child->setContentSize(Size(width, height));
        child->setAnchorPoint(anchor);
        return child;
    }
    // Compares the lower left corner and the size with a small tolerance, because the layouts add
    // up floats. The label tells apart the rectangles checked in one test.
    static void expectRect(const Rect& actual, const Rect& expected, const std::string& what) {
        EXPECT_NEAR(actual.getMinX(), expected.getMinX(), 1e-3) << what;
        EXPECT_NEAR(actual.getMinY(), expected.getMinY(), 1e-3) << what;
        EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3) << what;
        EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3) << what;
    }
};

// ---- bars against the visible edges ----

struct FixCase {
    // One of the FIXUI_ values, or a number that matches none of them, for which the node must
    // stay where it is.
    int type;
    Size size;
    Vec2 anchor;
    Rect box;  // where the node ends up, in world space, starting from (300, 400)
};

TEST_F(UIHelpersTest, FixUIPositionPutsBarsOnTheVisibleEdgesOfAWideScreen) {
    // The fixture's 16:9 screen shows the band y 125..875 of the design area.
    const Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    const Size visible = engine::Director::getInstance()->getVisibleSize();
    // The numbers in the table below rest on this band, so the test stops here if the screen
    // differs.
    ASSERT_FLOAT_EQ(origin.y, 125.0f);
    ASSERT_FLOAT_EQ(visible.height, 750.0f);

    // The helper aligns the node's box, not its anchor. For the top bar with anchor y 0.25 the box
    // must start at 875 - 80 = 795, which puts the node itself at 795 + 20 = 815. Bottom and top
    // keep x, left and right keep y: the wide bars keep x 300, so their box starts at 300 - 667 =
    // -367. The centre is (667, 500), the middle of the visible band.
    const FixCase cases[] = {
        {FIXUI_BOTTOM, Size(1334, 100), Vec2(0.5f, 0.0f), Rect(-367, 125, 1334, 100)},
        {FIXUI_TOP, Size(1334, 100), Vec2(0.5f, 1.0f), Rect(-367, 775, 1334, 100)},
        {FIXUI_BOTTOM, Size(200, 80), Vec2(0.5f, 0.5f), Rect(200, 125, 200, 80)},
        {FIXUI_TOP, Size(200, 80), Vec2(0.0f, 0.25f), Rect(300, 795, 200, 80)},
        {FIXUI_LEFT, Size(200, 80), Vec2(0.5f, 0.5f), Rect(0, 360, 200, 80)},
        {FIXUI_RIGHT, Size(200, 80), Vec2(0.0f, 0.0f), Rect(1134, 400, 200, 80)},
        {FIXUI_CENTER, Size(200, 80), Vec2(1.0f, 0.0f), Rect(567, 460, 200, 80)},
        {5, Size(200, 80), Vec2(0.0f, 0.0f), Rect(300, 400, 200, 80)},
    };
    for (const FixCase& c : cases) {
        engine::Node* bar = engine::Node::create();
        bar->setContentSize(c.size);
        bar->setAnchorPoint(c.anchor);
        // The same start for each case, away from the edges, so an axis that a type should leave
        // alone shows any change.
        bar->setPosition(Vec2(300, 400));
        scene()->addChild(bar);
        UICommon::fixUIPosition(bar, c.type);
        expectRect(bar->getBoundingBox(), c.box, "type " + std::to_string(c.type));
    }
    // The Part's two bars, by their positions.
    engine::Node* bottom = engine::Node::create();
    // This node has no parent and its anchor lies on the edge that is aligned, so its own y is the
    // screen edge: 125, then 125 + 750 = 875.
    bottom->setContentSize(Size(1334, 100));
    bottom->setAnchorPoint(Vec2(0.5f, 0.0f));
    UICommon::fixUIPosition(bottom, FIXUI_BOTTOM);
    EXPECT_FLOAT_EQ(bottom->getPositionY(), 125.0f);
    bottom->setAnchorPoint(Vec2(0.5f, 1.0f));
    UICommon::fixUIPosition(bottom, FIXUI_TOP);
    EXPECT_FLOAT_EQ(bottom->getPositionY(), 875.0f);
}

// ---- tabs ----

TEST_F(UIHelpersTest, FocusedTabLooksPressedLiesOnTopAndShowsItsPage) {
    std::vector<int> sounds;
    // Collects the sound id of each widget click, so the test can count which touches arrived as
    // clicks.
    engine::ui::Widget::setClickSoundHook([&](int id, engine::ui::Widget*) { sounds.push_back(id); });
    Layout* window = screen();
    std::vector<Button*> tabs;
    std::vector<Layout*> pages;
    // Neighbouring tabs overlap by 20 points, as tab art does.
    for (int n = 0; n < 3; ++n) {
        Button* tab = Button::create();
        // Without this the button would take its size from its art, and the overlaps below would
        // not hold.
        tab->ignoreContentAdaptWithSize(false);
        tab->setContentSize(Size(200, 60));
        tab->setAnchorPoint(Vec2::zero());
        // The tabs span x 100..300, 280..480 and 460..660, so each pair of neighbours shares a
        // strip 20 wide.
        tab->setPosition(Vec2(100.0f + 180.0f * n, 800));
        tab->setTitleText("tab " + std::to_string(n));
        // Deliberately not the index: initTabStyle() has to overwrite the tag with the tab's place
        // in the list.
        tab->setTag(100 + n);
        window->addChild(tab);
        tabs.push_back(tab);
        Layout* page = box(1000, 600);
        window->addChild(page);
        pages.push_back(page);
    }
    UICommon::initTabStyle(tabs);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(tabs[n]->getTag(), n);
        EXPECT_FLOAT_EQ(tabs[n]->getTitleFontSize(), 25.0f);
        EXPECT_TRUE(tabs[n]->getTitleRenderer()->isOutlineEnabled());
        EXPECT_EQ(tabs[n]->getTitleRenderer()->getOutlineColor(), Color4B(0, 0, 0, 255));
        EXPECT_FLOAT_EQ(tabs[n]->getTitleRenderer()->getOutlineSize(), 3.0f);
        // The tag doubles as the page index, so initTabStyle() must have run before the first
        // click.
        tabs[n]->addClickEventListener([&tabs, &pages](engine::Ref* sender) {
            UICommon::setFocusPage(static_cast<Button*>(sender)->getTag(), tabs, pages);
        });
    }

    UICommon::setFocusPage(2, tabs, pages);
    // The focused tab gets the number of tabs, 3; tab n otherwise gets 2 - n, so a tab on the left
    // covers its right neighbour. With tab 2 focused that gives 2, 1, 3, and with tab 0 focused,
    // as at the end, 3, 1, 0.
    const int zOrders[] = {2, 1, 3};
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(tabs[n]->isBright(), n != 2);
        // The focused tab only looks disabled. It still takes touches, which the first tap below
        // relies on.
        EXPECT_EQ(tabs[n]->getLook(), n == 2 ? Button::Look::DISABLED : Button::Look::NORMAL);
        EXPECT_FLOAT_EQ(tabs[n]->getTitleFontSize(), n == 2 ? 30.0f : 25.0f);
        EXPECT_EQ(tabs[n]->getLocalZOrder(), zOrders[n]);
        EXPECT_EQ(pages[n]->isVisible(), n == 2);
    }

    // Where tabs 1 and 2 overlap the focused one takes the touch; where 0 and 1 overlap, tab 0.
    tapAt(Vec2(470, 830));
    // x 470 lies in tabs 1 and 2. Had the touch gone through to tab 1, its page would be showing
    // now.
    EXPECT_TRUE(pages[2]->isVisible());
    EXPECT_FALSE(pages[1]->isVisible());
    // x 290 lies in tabs 0 and 1, and tab 0 wins with order 2 against 1.
    tapAt(Vec2(290, 830));
    EXPECT_TRUE(pages[0]->isVisible());
    EXPECT_FALSE(pages[2]->isVisible());
    EXPECT_FALSE(tabs[0]->isBright());
    EXPECT_EQ(tabs[0]->getLocalZOrder(), 3);
    EXPECT_EQ(tabs[1]->getLocalZOrder(), 1);
    EXPECT_EQ(tabs[2]->getLocalZOrder(), 0);
    // One sound for each of the two taps; the direct call to setFocusPage() made none.
    EXPECT_EQ(sounds, (std::vector<int>{13, 13}));
}

// ---- text field to edit box ----

TEST_F(UIHelpersTest, EditBoxTakesTheTextFieldsPlaceAndLook) {
    Layout* form = screen();
    auto* field = engine::ui::TextField::create("Your name", "Arial", 24);
    field->ignoreContentAdaptWithSize(false);
    field->setContentSize(Size(400, 50));
    field->setAnchorPoint(Vec2(0.0f, 1.0f));
    // Place, anchor, colours and order are all given distinct values, so a property that is not
    // carried over shows up below.
    field->setPosition(Vec2(120, 640));
    field->setTextColor(Color4B(10, 20, 30, 255));
    field->setPlaceHolderColor(Color4B(110, 56, 128, 255));
    field->setString("Ann");
    form->addChild(field, 7);

    // The helper takes the pointer by reference and sets it to null once the field is replaced.
    // The separate copy makes that visible; field itself is not used after the call.
    engine::ui::TextField* slot = field;
    engine::ui::EditBox* edit = UICommon::replaceTextfieldWithEditBox(slot);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(edit->getParent(), form);
    EXPECT_EQ(form->getChildrenCount(), 1u) << "the field is gone";
    EXPECT_EQ(edit->getLocalZOrder(), 7);
    EXPECT_EQ(edit->getContentSize(), Size(400, 50));
    EXPECT_EQ(edit->getAnchorPoint(), Vec2(0.0f, 1.0f));
    EXPECT_EQ(edit->getPosition(), Vec2(120, 640));
    EXPECT_EQ(edit->getFontSize(), 24);
    EXPECT_EQ(edit->getFontColor(), Color4B(10, 20, 30, 255));
    EXPECT_STREQ(edit->getText(), "Ann");
    EXPECT_STREQ(edit->getPlaceHolder(), "Your name");
    EXPECT_EQ(edit->getPlaceholderFontColor(), Color4B(110, 56, 128, 255));
    EXPECT_EQ(edit->getPlaceholderFontSize(), 24);
    // The test sets none of these three on the field; they are what the helper gives a box for a
    // single line of text.
    EXPECT_EQ(edit->getReturnType(), engine::ui::EditBox::KeyboardReturnType::DONE);
    EXPECT_EQ(edit->getInputMode(), engine::ui::EditBox::InputMode::SINGLE_LINE);
    EXPECT_EQ(edit->getInputFlag(), engine::ui::EditBox::InputFlag::INITIAL_CAPS_SENTENCE);

    // The player types into the box where the field was.
    tapNode(edit);
    ASSERT_TRUE(edit->isKeyboardOpen());
    edit->typeText("Bob");
    // The typed text takes the place of the old "Ann" and is not added to it.
    EXPECT_EQ(edit->getDisplayedString(), "Bob");

    // A field without a parent stays; the box comes back on its own.
    auto* loose = engine::ui::TextField::create("code", "Arial", 20);
    engine::ui::TextField* looseSlot = loose;
    engine::ui::EditBox* looseBox = UICommon::replaceTextfieldWithEditBox(looseSlot);
    ASSERT_NE(looseBox, nullptr);
    // With no parent there is nothing to swap in, so the caller's pointer is left as it was and
    // the caller has to place the new box.
    EXPECT_EQ(looseSlot, loose);
    EXPECT_EQ(looseBox->getParent(), nullptr);

    // A null field is allowed and gives null back.
    engine::ui::TextField* none = nullptr;
    EXPECT_EQ(UICommon::replaceTextfieldWithEditBox(none), nullptr);
}

// ---- drop-down list ----

TEST_F(UIHelpersTest, DropDownOfSixRowsShowsFourScrollsToTheRestAndReportsTheTouchedRow) {
    Layout* window = screen();
    Text* label = Text::create("5", "Arial", 30);
    label->setPosition(Vec2(200, 700));
    window->addChild(label);
    // The list is tied to this label and writes the text of the picked row into it.
    UIDownList* list = UIDownList::create(label, Size(150, 200));
    ASSERT_NE(list, nullptr);
    list->setPosition(Vec2(150, 450));
    window->addChild(list, 100);
    std::vector<int> picked;
    // Rows are reported counting from 1, as getItemLayout() counts them too.
    list->setSelectCallback([&](int row) { picked.push_back(row); });
    for (const char* choice : {"5", "10", "20", "50", "100", "300"}) {
        list->addItem(choice);
    }

    EXPECT_EQ(list->getContentSize(), Size(150, 200));
    // Six rows of 50 make 300, while the frame of 200 has room for four.
    EXPECT_FLOAT_EQ(list->getScrollView()->getInnerContainerSize().height, 300.0f);
    const Rect view = list->getScrollView()->getWorldBoundingBox();
    // True only if the whole row lies within the frame, with a little slack for float error. The
    // frame is measured once, which is enough because the list itself does not move.
    auto inView = [&view](int row, UIDownList* l) {
        const Rect box = l->getItemLayout(row)->getWorldBoundingBox();
        return box.getMinY() >= view.getMinY() - 1e-3f && box.getMaxY() <= view.getMaxY() + 1e-3f;
    };
    for (int row = 1; row <= 6; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(inView(row, list), row <= 4);
        // The dark stripe lies under the odd rows.
        bool striped = false;
        // The stripe is a direct child of the row, known by its image name.
        for (engine::Node* child : list->getItemLayout(row)->getChildren()) {
            auto* sprite = dynamic_cast<engine::ui::Scale9Sprite*>(child);
            striped = striped || (sprite && sprite->getImageName() == "SharedFrame_black_2.png");
        }
        EXPECT_EQ(striped, row % 2 == 1);
    }
    EXPECT_GT(list->getItemLayout(1)->getWorldPosition().y, list->getItemLayout(2)->getWorldPosition().y)
        << "row 1 at the top";

    // Row 5 lies below the frame: a touch there reaches no row.
    tapNode(list->getItemLayout(5));
    EXPECT_TRUE(picked.empty());

    // Row 4 is the last one fully in the frame and holds the fourth choice, "50". Picking it also
    // hides the list.
    tapNode(list->getItemLayout(4));
    EXPECT_EQ(picked, (std::vector<int>{4}));
    EXPECT_EQ(label->getString(), "50");
    EXPECT_EQ(list->getSelectIndex(), 4);
    EXPECT_FALSE(list->isVisible());

    // Opened again, a drag brings the last rows up; the dragged row is not picked.
    list->setVisible(true);
    // Taken before the drag, since the row moves along with the content.
    const Vec2 start = worldCenterOf(list->getItemLayout(2));
    touchBegin(start);
    // Ten steps of 20 drag the content up by 200, more than the 100 it can scroll (300 - 200), so
    // the list surely reaches its end.
    for (int step = 1; step <= 10; ++step) {
        touchMove(start + Vec2(0.0f, 20.0f * step));
        advanceSeconds(0.02f);
    }
    touchEnd(start + Vec2(0.0f, 200.0f));
    // Gives the scrolling time to come to rest before positions are read.
    advanceSeconds(1.5f);
    // Still only the earlier pick: a touch that turned into a drag does not count as a choice.
    EXPECT_TRUE(picked == std::vector<int>{4});
    EXPECT_TRUE(inView(6, list));
    // Scrolled by 100, the frame shows rows 3 to 6, and row 2 ends just above it.
    EXPECT_FALSE(inView(2, list));
    tapNode(list->getItemLayout(6));
    EXPECT_EQ(picked, (std::vector<int>{4, 6}));
    EXPECT_EQ(label->getString(), "300");
}

// ---- flow layout ----

TEST_F(UIHelpersTest, RowsWrapWhenTheNextChildPassesTheWidth) {
    // Where each child lands does not depend on its anchor.
    for (const Vec2& anchor : {Vec2(0.0f, 0.0f), Vec2(0.5f, 0.5f), Vec2(1.0f, 0.25f)}) {
        SCOPED_TRACE(anchor.x);
        UITypesettingLayout* flow = UITypesettingLayout::create();
        flow->setDirection(UITypesettingLayout::ROWS);
        // The width of 300 is the limit for a row; the height of 500 is replaced by that of the
        // rows.
        flow->setContentSize(Size(300, 500));
        flow->ignoreContentAdaptWithSize(true);
        Layout* a = box(100, 40, anchor);
        // Larger than the flow itself, so if hidden children took up room, every position after it
        // would shift.
        Layout* hidden = box(500, 500, anchor);
        hidden->setVisible(false);
        Layout* b = box(150, 60, anchor);
        Layout* c = box(100, 30, anchor);
        for (Layout* child : {a, hidden, b, c}) {
            flow->addChild(child);
        }
        // Adding children does not place them in this test's flow of calls; the positions are read
        // only after this one pass over all of them.
        flow->typesetChildren();

        // Two rows: 60 high (the taller child), then the third child's.
        EXPECT_EQ(flow->getContentSize(), Size(300, 90));
        // a and b fill 250 of 300, and c would reach 350, so it wraps. Children hang from the top
        // of their row: a starts at 90 - 40 = 50 and b at 90 - 60 = 30.
        expectRect(a->getBoundingBox(), Rect(0, 50, 100, 40), "a");
        expectRect(b->getBoundingBox(), Rect(100, 30, 150, 60), "b");
        expectRect(c->getBoundingBox(), Rect(0, 0, 100, 30), "c starts the second row 60 lower");
    }
}

TEST_F(UIHelpersTest, ColumnsWrapLeftwardsWhenTheNextChildPassesTheHeight) {
    UITypesettingLayout* flow = UITypesettingLayout::create();
    EXPECT_EQ(flow->getDirection(), UITypesettingLayout::COLUMNS);
    // The height of 100 limits a column: a and b use 90, and c would reach 140, so it opens a
    // second column. The width becomes 50 + 30 = 80, each column being as wide as its widest
    // child.
    flow->setContentSize(Size(500, 100));
    flow->ignoreContentAdaptWithSize(true);
    Layout* a = box(40, 60);
    Layout* b = box(50, 30, Vec2(0.5f, 0.5f));
    Layout* c = box(30, 50);
    for (Layout* child : {a, b, c}) {
        flow->addChild(child);
    }
    flow->typesetChildren();

    EXPECT_EQ(flow->getContentSize(), Size(80, 100));
    // Columns run from right to left and children are flush with the right side of theirs, so a
    // covers x 40..80 and b x 30..80.
    expectRect(a->getBoundingBox(), Rect(40, 40, 40, 60), "a at the top-right corner");
    expectRect(b->getBoundingBox(), Rect(30, 10, 50, 30), "b under a");
    expectRect(c->getBoundingBox(), Rect(0, 50, 30, 50), "c starts a column to the left");
}

TEST_F(UIHelpersTest, FlowScrollViewKeepsShortContentAtTheTopAndWhatIsInViewWhenItGrows) {
    UITypesettingScrollView* view = UITypesettingScrollView::create();
    view->setContentSize(Size(300, 200));
    view->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    // The scroll view sets its inner layout to rows, although a layout on its own starts with
    // columns.
    EXPECT_EQ(view->getTypesettingLayout()->getDirection(), UITypesettingLayout::ROWS);
    view->getInnerContainer()->ignoreContentAdaptWithSize(true);
    scene()->addChild(view);
    std::vector<Layout*> cells;
    // Adds a batch and then places all the cells in one pass. At 100 wide, three cells fill a row
    // of the 300 view.
    auto addCells = [&](int count) {
        for (int i = 0; i < count; ++i) {
            cells.push_back(box(100, 50));
            view->addChild(cells.back());
        }
        view->typesetChildren();
    };

    addCells(3);
    // One row needs only 50, but the inner container is not made smaller than the view.
    EXPECT_EQ(view->getInnerContainerSize(), Size(300, 200));
    EXPECT_NEAR(cells[0]->getWorldBoundingBox().getMaxY(), view->getWorldBoundingBox().getMaxY(), 1e-3)
        << "one short row at the top of the view";

    addCells(21);  // 8 rows, 400 high
    EXPECT_EQ(view->getInnerContainerSize(), Size(300, 400));
    view->jumpToPercentVertical(50.0f);
    // Set before the content grows, so that the next pass keeps the place the player has scrolled
    // to.
    view->_keepScrollOffset = true;
    // Cell 9 opens the fourth row, 150 to 200 below the top. Halfway down, the view shows 100 to
    // 300, so the cell is in sight.
    const float before = cells[9]->getWorldPosition().y;
    // A ninth row makes the content 50 higher. It is added at the bottom, so the rows above must
    // not appear to move.
    addCells(3);
    EXPECT_EQ(view->getInnerContainerSize(), Size(300, 450));
    EXPECT_NEAR(cells[9]->getWorldPosition().y, before, 1e-3) << "what was in view stays in view";
}

// ---- coloured rich text ----

struct RichCase {
    const char* text;
    // The parts expected in order, each with its colour; empty when the text yields nothing to
    // show.
    std::vector<std::pair<std::string, Color3B>> pieces;
};

// A marker is a percent sign and one letter, and colours the text up to the next marker. Text
// before the first marker has the label's own colour. An unknown letter drops its part:
// "a%Qgone%Gkept%" loses "gone", keeps "a" and a green "kept", and the lone percent sign at the
// end adds nothing.
TEST_F(UIHelpersTest, RichTextColoursThePartsAfterEachMarker) {
    const Color3B plain(200, 180, 50);
    const Color3B red(255, 0, 0);
    const Color3B green(0, 255, 0);
    const Color3B white(255, 255, 255);
    const RichCase cases[] = {
        {"%RBonus %Wwins", {{"Bonus ", red}, {"wins", white}}},
        {"Win %Gbig", {{"Win ", plain}, {"big", green}}},
        {"%Xlost", {}},
        {"plain text", {{"plain text", plain}}},
        {"a%Qgone%Gkept%", {{"a", plain}, {"kept", green}}},
    };
    // Raised before each use, so each case has a record of its own, from 9001 on.
    int id = 9000;
    for (const RichCase& c : cases) {
        SCOPED_TRACE(c.text);
        ExternalTable<StringData>::getInstance()->storeRecord(StringData{++id, c.text});
        Layout* panel = screen();
        Text* label = Text::create("placeholder", "Arial", 26);
        // The label's colour is the source for text without a marker, so it has to be set before
        // the call.
        label->setColor(plain);
        panel->addChild(label);
        engine::ui::RichText* rich = CustomRichText::setCustomRichText(label, 500, {id});
        ASSERT_NE(rich, nullptr);

        std::vector<std::pair<std::string, Color3B>> pieces;
        for (std::size_t i = 0; i < rich->getElementCount(); ++i) {
            auto* custom =
                dynamic_cast<engine::ui::RichElementCustomNode*>(rich->getElement(static_cast<int>(i)));
            // Line breaks are elements too, but hold no custom node, so they are passed over here.
            if (custom == nullptr) {
                continue;
            }
            auto* part = dynamic_cast<Text*>(custom->getCustomNode());
            ASSERT_NE(part, nullptr);
            EXPECT_FLOAT_EQ(part->getFontSize(), 26.0f);
            EXPECT_EQ(part->getFontName(), "Arial");
            // The colour is read from the element and the string from the text node inside it.
            pieces.emplace_back(part->getString(), custom->getColor());
        }
        EXPECT_EQ(pieces, c.pieces);
    }
}

TEST_F(UIHelpersTest, RichTextTakesTheLabelsPlaceWithOneLineEachForItsTexts) {
    ExternalTable<StringData>::getInstance()->storeRecord(StringData{1, "%RBonus %Wwins"});
    ExternalTable<StringData>::getInstance()->storeRecord(StringData{2, "Win %Gbig"});
    Layout* panel = screen();
    Text* label = Text::create("placeholder", "Arial", 26);
    label->setAnchorPoint(Vec2(0.0f, 1.0f));
    label->setPosition(Vec2(100, 600));
    panel->addChild(label, 6);

    // Id 404 is not in the table, and stands between two that are to show that a gap leaves no
    // empty line.
    engine::ui::RichText* rich = CustomRichText::setCustomRichText(label, 500, {1, 404, 2});
    ASSERT_NE(rich, nullptr);
    // The label is hidden, not removed; the rich text is added beside it under the same parent.
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(rich->getParent(), panel);
    EXPECT_EQ(rich->getLocalZOrder(), 6);
    EXPECT_EQ(rich->getAnchorPoint(), Vec2(0.0f, 1.0f));
    EXPECT_EQ(rich->getPosition(), Vec2(100, 600));
    EXPECT_FLOAT_EQ(rich->getContentSize().width, 500.0f);
    EXPECT_EQ(rich->getElementCount(), 6u) << "four parts and two line breaks; the missing text adds nothing";
    for (int i = 0; i < 6; ++i) {
        // Tags count from 1 through all the elements, line breaks included, and do not start again
        // on the next line.
        EXPECT_EQ(rich->getElement(i)->getTag(), i + 1);
    }

    // The coloured parts of a text sit side by side on its line.
    ASSERT_GE(rich->getLineCount(), 2u);
    // Collects the strings of the text nodes on one line, leaving out any other kind of node.
    auto stringsOf = [](const engine::ui::RichText::Line& line) {
        std::vector<std::string> texts;
        for (engine::Node* node : line.renderers) {
            if (auto* text = dynamic_cast<Text*>(node)) {
                texts.push_back(text->getString());
            }
        }
        return texts;
    };
    EXPECT_EQ(stringsOf(rich->getLines()[0]), (std::vector<std::string>{"Bonus ", "wins"}));
    EXPECT_EQ(stringsOf(rich->getLines()[1]), (std::vector<std::string>{"Win ", "big"}));
    EXPECT_GT(rich->getContentSize().height, 0.0f);
}

TEST_F(UIHelpersTest, RichTextPartWiderThanTheTextWrapsAtItsWidth) {
    ExternalTable<StringData>::getInstance()->storeRecord(
        StringData{1, "%Gthis green part is far too long to fit on a single line of the text"});
    Layout* panel = screen();
    Text* label = Text::create("", "Arial", 26);
    panel->addChild(label);
    engine::ui::RichText* rich = CustomRichText::setCustomRichText(label, 200, {1});
    // The string opens with a marker, so the green part is the first element, with no empty part
    // before it.
    auto* custom = dynamic_cast<engine::ui::RichElementCustomNode*>(rich->getElement(0));
    ASSERT_NE(custom, nullptr);
    // The part wraps inside its own text node, which takes the full 200 as its width instead of
    // running past it.
    EXPECT_FLOAT_EQ(custom->getCustomNode()->getContentSize().width, 200.0f);
    EXPECT_LE(rich->getContentSize().width, 200.0f);
    // One line at size 26 stays below 39, so a greater height means that the text has wrapped.
    EXPECT_GT(custom->getCustomNode()->getContentSize().height, 26.0f * 1.5f) << "several lines";
}

}  // namespace
