/*
 * Tests the two text inputs, TextField and EditBox, without a real keyboard: taps open them, and
 * insertText(), typeText() and pressReturn() stand in for the user. Both kinds let one owner at a
 * time have the keyboard and report to a listener or a delegate. The recorders here keep those
 * reports in order and are emptied when read, so each expectation covers one stretch of actions.
 * Changes made by code and a node leaving the scene are expected to be silent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/engine_test.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text_field.h"

using namespace engine;
using namespace engine::testing;
using ui::EditBox;
using ui::EditBoxDelegate;
using ui::TextField;
using FieldEvent = ui::TextField::EventType;

namespace {

class TextInputTest : public EngineTest {
protected:
    // The font size of 20 matters: the sizes expected in the tests follow from it.
    TextField* addField(const std::string& placeholder, const Vec2& position) {
        TextField* field = TextField::create(placeholder, "Arial", 20);
        field->setPosition(position);
        // Events of all fields in a test go into one list, so the order between two fields can be
        // checked; the sender is compared here because the list does not keep it.
        field->addEventListener([this, field](Ref* sender, FieldEvent type) {
            EXPECT_EQ(sender, field);
            fieldEvents_.push_back(type);
        });
        scene()->addChild(field);
        return field;
    }

    // Empties the list as it reads it, so later checks see just new events.
    std::vector<FieldEvent> takeFieldEvents() {
        std::vector<FieldEvent> events;
        events.swap(fieldEvents_);
        return events;
    }

    std::vector<FieldEvent> fieldEvents_;
};

TEST_F(TextInputTest, TextFieldTakesTypingWithinItsMaxLengthAndMasksPasswords) {
    TextField* field = addField("Name", Vec2(400, 400));
    field->setPlaceHolderColor(Color3B(110, 56, 128));
    field->setTextColor(Color4B(255, 255, 255, 255));
    field->setMaxLengthEnabled(true);
    // The limit applies to input, not to the placeholder, and counts characters rather than bytes.
    field->setMaxLength(4);
    // The placeholder shows, in its colour, and sizes the field: 20 pt is 10 a character, 24 a line.
    EXPECT_EQ(field->getDisplayedString(), "Name");
    EXPECT_EQ(field->getTextRenderer()->getTextColor(), Color4B(110, 56, 128, 255));
    // Four characters x 10 wide, one line of 24.
    EXPECT_EQ(field->getContentSize(), Size(40, 24));

    // The keyboard types only into an attached field; a click attaches it.
    EXPECT_FALSE(field->insertText("ab"));
    EXPECT_TRUE(takeFieldEvents().empty());
    tapNode(field);
    EXPECT_TRUE(field->isAttachedWithIME());
    EXPECT_EQ(TextField::getAttachedTextField(), field);

    // Cut to four characters, counted as characters: the wide one is 20 across.
    EXPECT_TRUE(field->insertText("h\xC3\xA9llo"));
    EXPECT_EQ(field->getString(), "h\xC3\xA9ll");
    EXPECT_EQ(field->getStringLength(), 4);
    // 10 + 20 + 10 + 10 = 50.
    EXPECT_EQ(field->getContentSize(), Size(50, 24));
    EXPECT_EQ(field->getTextRenderer()->getTextColor(), Color4B(255, 255, 255, 255));
    EXPECT_FALSE(field->insertText("x"));  // full: nothing goes in, nothing is reported

    EXPECT_TRUE(field->deleteBackward());
    EXPECT_TRUE(field->deleteBackward());
    // This one removes the accented character, both bytes at once; deleting by bytes would leave a
    // broken string.
    EXPECT_TRUE(field->deleteBackward());
    EXPECT_EQ(field->getString(), "h");
    EXPECT_TRUE(field->deleteBackward());
    // Nothing is left to delete, so the call fails and adds no event.
    EXPECT_FALSE(field->deleteBackward());
    EXPECT_EQ(field->getDisplayedString(), "Name");

    field->setPasswordEnabled(true);
    field->insertText("ab");
    // Masking changes just what is displayed; getString() still gives the real text.
    EXPECT_EQ(field->getDisplayedString(), "**");
    field->setPasswordStyleText("#");
    EXPECT_EQ(field->getDisplayedString(), "##");
    EXPECT_EQ(field->getString(), "ab");

    // The return key types what comes before it and closes the keyboard.
    field->insertText("c\nd");
    EXPECT_EQ(field->getString(), "abc");
    EXPECT_FALSE(field->isAttachedWithIME());

    // One attach, the cut insertion, four deletions, the insertions of "ab" and "c", and the
    // detach. The refused x and the deletion on an empty field leave no trace, and an insertion is
    // reported once however many characters it brings.
    EXPECT_EQ(takeFieldEvents(),
              (std::vector<FieldEvent>{
                  FieldEvent::ATTACH_WITH_IME, FieldEvent::INSERT_TEXT, FieldEvent::DELETE_BACKWARD,
                  FieldEvent::DELETE_BACKWARD, FieldEvent::DELETE_BACKWARD, FieldEvent::DELETE_BACKWARD,
                  FieldEvent::INSERT_TEXT, FieldEvent::INSERT_TEXT, FieldEvent::DETACH_WITH_IME}));

    // Text set by code is cut as well, and says nothing.
    field->setString("123456");
    EXPECT_EQ(field->getString(), "1234");
    EXPECT_TRUE(takeFieldEvents().empty());
}

TEST_F(TextInputTest, OneTextFieldHasTheKeyboardAtATime) {
    TextField* first = addField("first", Vec2(300, 400));
    TextField* second = addField("second", Vec2(600, 400));
    first->attachWithIME();
    first->attachWithIME();  // already attached: nothing new
    second->attachWithIME();
    // Attaching the second field detaches the first before its own event is sent, so there are
    // never two owners.
    EXPECT_FALSE(first->isAttachedWithIME());
    EXPECT_TRUE(second->isAttachedWithIME());
    EXPECT_EQ(takeFieldEvents(),
              (std::vector<FieldEvent>{FieldEvent::ATTACH_WITH_IME, FieldEvent::DETACH_WITH_IME,
                                       FieldEvent::ATTACH_WITH_IME}));
    EXPECT_FALSE(first->insertText("a"));

    // Closing from code; a field that leaves the scene lets the keyboard go quietly.
    second->didNotSelectSelf();
    EXPECT_EQ(takeFieldEvents(), (std::vector<FieldEvent>{FieldEvent::DETACH_WITH_IME}));
    first->attachWithIME();
    takeFieldEvents();
    // Leaving the scene must also clear the static owner, or it would point to a field that may be
    // gone.
    first->removeFromParent();
    EXPECT_EQ(TextField::getAttachedTextField(), nullptr);
    EXPECT_TRUE(takeFieldEvents().empty());

    // A field that does not take touches is not attached by one.
    second->setTouchEnabled(false);
    tapNode(second);
    EXPECT_FALSE(second->isAttachedWithIME());
}

// ---- EditBox ----

struct DelegateRecorder : EditBoxDelegate {
    // One readable string per callback, in the order they arrive.
    std::vector<std::string> calls;

    void editBoxEditingDidBegin(EditBox*) override { calls.push_back("begin"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override {
        calls.push_back("changed " + text);
    }
    // Reduces the action to whether return closed the keyboard; any other action is recorded the
    // same way.
    void editBoxEditingDidEndWithAction(EditBox*, EditBoxEndAction action) override {
        calls.push_back(action == EditBoxEndAction::RETURN ? "end with return" : "end with other");
    }
    void editBoxEditingDidEnd(EditBox*) override { calls.push_back("end"); }
    void editBoxReturn(EditBox*) override { calls.push_back("return"); }

    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
};

using Calls = std::vector<std::string>;

// The box keeps its delegate as a plain pointer argument, and the tests pass the address of a
// local recorder.
EditBox* makeEditBox(Node* parent, const Vec2& position, EditBoxDelegate* delegate) {
    EditBox* box = EditBox::create(Size(300, 60), ui::Scale9Sprite::create());
    box->setPosition(position);
    box->setDelegate(delegate);
    parent->addChild(box);
    return box;
}

TEST_F(TextInputTest, EditBoxTellsItsDelegateInThePlatformsOrder) {
    DelegateRecorder delegate;
    EditBox* box = makeEditBox(scene(), Vec2(500, 400), &delegate);
    box->setMaxLength(16);
    box->setFontSize(25);
    box->setPlaceHolder("Code");
    box->setPlaceholderFontColor(Color3B(145, 100, 150));
    box->setPlaceholderFontSize(25);
    box->setReturnType(EditBox::KeyboardReturnType::DONE);
    box->setInputFlag(EditBox::InputFlag::INITIAL_CAPS_SENTENCE);
    EXPECT_EQ(box->getContentSize(), Size(300, 60));
    // Two labels share the box: with no text the placeholder one is visible and the other hidden.
    EXPECT_EQ(box->getDisplayedString(), "Code");
    EXPECT_TRUE(box->getPlaceholderLabel()->isVisible());
    EXPECT_FALSE(box->getTextLabel()->isVisible());
    EXPECT_EQ(box->getPlaceholderLabel()->getTextColor(), Color4B(145, 100, 150, 255));

    // Nothing types while the keyboard is closed.
    box->typeText("lost");
    EXPECT_STREQ(box->getText(), "");
    EXPECT_TRUE(delegate.take().empty());

    tapNode(box);
    EXPECT_TRUE(box->isKeyboardOpen());
    box->openKeyboard();  // already open: nothing new
    EXPECT_EQ(box->getKeyboardOpenCount(), 1);

    // The line break is removed first and the rest cut to the limit of 16, which leaves a to p.
    box->typeText("abc\ndefghijklmnopqrstuvwxyz");
    box->typeText("abcdefghijklmnopqrstuvwxyz");  // the same text after the cut: no change
    box->pressReturn();
    EXPECT_FALSE(box->isKeyboardOpen());
    EXPECT_STREQ(box->getText(), "abcdefghijklmnop");
    // Text is reported after the cut, and just when it has changed. On return the end with its
    // action comes first, then the plain end, then the return.
    EXPECT_EQ(delegate.take(),
              (Calls{"begin", "changed abcdefghijklmnop", "end with return", "end", "return"}));
    box->pressReturn();  // closed already
    EXPECT_TRUE(delegate.take().empty());

    // Text from code is shown and reported to nobody.
    box->setText("");
    EXPECT_EQ(box->getDisplayedString(), "Code");
    box->setInputFlag(EditBox::InputFlag::PASSWORD);
    box->setText("abc");
    // The placeholder gives way to the mask, and switching the flag needs no new keyboard session.
    EXPECT_EQ(box->getDisplayedString(), "***");
    EXPECT_TRUE(delegate.take().empty());
}

TEST_F(TextInputTest, EditBoxKeyboardGoesToOneBoxAndFollowsItsInputMode) {
    DelegateRecorder first;
    DelegateRecorder second;
    EditBox* a = makeEditBox(scene(), Vec2(300, 400), &first);
    EditBox* b = makeEditBox(scene(), Vec2(800, 400), &second);
    a->openKeyboard();
    b->openKeyboard();
    EXPECT_EQ(EditBox::getKeyboardOwner(), b);
    // Losing the keyboard to another box ends editing with an action other than return, so there
    // is no "return" call.
    EXPECT_EQ(first.take(), (Calls{"begin", "end with other", "end"}));
    EXPECT_EQ(second.take(), (Calls{"begin"}));
    b->closeKeyboard();
    EXPECT_EQ(second.take(), (Calls{"end with other", "end"}));

    struct Case {
        EditBox::InputMode mode;
        const char* typed;
        const char* kept;
    };
    // NUMERIC keeps just digits, so the point in "a1b2.3" goes too. DECIMAL keeps the first point
    // and drops the second, giving 1.23. PHONE_NUMBER keeps the plus, spaces, brackets and hyphen.
    // Only ANY keeps the line break.
    const Case cases[] = {
        {EditBox::InputMode::ANY, "a\nb", "a\nb"},
        {EditBox::InputMode::SINGLE_LINE, "a\nb", "ab"},
        {EditBox::InputMode::NUMERIC, "a1b2.3", "123"},
        {EditBox::InputMode::DECIMAL, "1.2.3x", "1.23"},
        {EditBox::InputMode::PHONE_NUMBER, "+1 (555) 12-34x", "+1 (555) 12-34"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        a->setText("");
        // Set before typing, because the mode filters characters as they come in.
        a->setInputMode(c.mode);
        a->openKeyboard();
        a->typeText(c.typed);
        // Closes the keyboard so that the next case opens it afresh.
        a->pressReturn();
        EXPECT_STREQ(a->getText(), c.kept);
    }

    // A box that takes no touches does not open on one; one that leaves the scene closes quietly.
    first.take();
    a->setTouchEnabled(false);
    tapNode(a);
    EXPECT_FALSE(a->isKeyboardOpen());
    b->openKeyboard();
    // Drops the "begin" from opening, so that the check after the removal sees just what the
    // removal causes.
    second.take();
    b->removeFromParent();
    // The owner is cleared even though the delegate hears nothing.
    EXPECT_EQ(EditBox::getKeyboardOwner(), nullptr);
    EXPECT_TRUE(second.take().empty());
}

}  // namespace
