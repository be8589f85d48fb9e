/*
 * Declares the support mail screen, the row widget of its list and the two windows it opens.
 * UIFeedback owns the flow: rows report to it through a callback, and it hands the chosen mail or
 * hint panel to the windows after opening them. The widget pointers are filled by createUI or init
 * from the loaded layout and can stay null when a name is missing, so the methods test them or use
 * helpers that do. Form state lives in UIFeedback, while the mails stay in FeedbackManager.
 */
#pragma once

#include <string>
#include <vector>

#include "core/util/global_time.h"
#include "engine/ui/text_field.h"
#include "engine/ui/widget.h"
#include "ui/framework/screen_protocols.h"
#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class Button;
class Layout;
class ScrollView;
class Text;
}  // namespace ui
}  // namespace engine
class UIDownList;

// One row of the replies list: number, type, issue and status, with a red dot while an answer is
// unread. Its button hands the mail number to the screen.
class UIFeedbackResponseComponent : public engine::ui::Widget {
public:
    static constexpr const char* kLayoutFile = "GUI/UIFeedback/UIFeedback_Response_Component.ExportJson";
    using Callback = std::function<void(int mailNumber)>;

    static UIFeedbackResponseComponent* create();
    bool init() override;

    // Values are copied into the row, so a mail that changes later does not show until setData is
    // called again.
    void setData(int mailNumber, int type, const std::string& issue, int status, bool read);
    void updateData();
    // Needed for the button to work; a row without a callback ignores taps.
    void setCallback(Callback callback) { _callback = std::move(callback); }
    void onTouchGoBtn();

    int getMailNumber() const { return _mailNumber; }
    engine::ui::Widget* getRow() const { return _row; }
    std::string getDescription() const override { return "UIFeedbackResponseComponent"; }

private:
    engine::ui::Widget* _row = nullptr;
    engine::ui::Widget* _redBall = nullptr;
    int _mailNumber = 0;
    int _type = 0;
    int _status = 0;
    std::string _issue;
    Callback _callback;
};

// The support mail (UI tag 511): a write page (issue type, date, text, send) and the replies page
// listing the player's mails. The limits are FeedbackManager's: three mails a day, three waiting.
class UIFeedback : public UIBasicUnit, public FeedbackScreenProtocol {
public:
    static constexpr const char* kLayoutFile = "GUI/UIFeedback/UIFeedback.ExportJson";
    // Height of one row, used both for the container's height and for each row's place: four mails
    // need 4 * 73 = 292.
    static constexpr float kRowHeight = 73.0f;
    // The values are indexes into _tabs and _pages.
    enum Page { WRITE_PAGE = 0, REPLIES_PAGE = 1 };

    static UIFeedback* create();
    UIFeedback();

    bool createUI() override;
    void destroyUI() override {}
    void notifyOpenUI() override;
    void updateUI() override;
    void notifyCloseUI() override;

    void initFeedback();
    void setDate(const GlobalTime& time);
    // Clears the form and turns to the replies; called through the protocol once a send succeeded.
    void sendFeedbackMailSuccess() override;
    void selectIssueTypeCB(int index);
    void setRedBallVisible(bool on);
    void updateFeedbackComponent();
    void responseComponentCB(int mailNumber);

    void onTouchCloseBtn() { closeUI(); }
    void onTouchFeedbackBtn();
    void onTouchResponseBtn();
    void onTouchMask();
    void onTouchInputIssue();
    void onTouchSelectIssueType();
    void onTouchSend();
    void onTouchInputFeedback(engine::ui::TextField::EventType event);

    int getIssueType() const { return _issueType; }
    int getFocusedPage() const { return _page; }
    bool isKeyboardOpen() const { return _keyboardOpen; }
    engine::ui::Widget* getRoot() const { return _root; }
    engine::ui::TextField* getTextField() const { return _input; }
    UIDownList* getDownList() const { return _downList; }
    std::vector<UIFeedbackResponseComponent*> rows() const;

private:
    void focusPage(int page);
    // False when the box is full or the day's sends are used up.
    bool mayWrite() const;
    void openHint(int panel);
    void closeKeyboard();
    bool inputAnimationPlays() const;

    engine::ui::Widget* _root = nullptr;
    // Filled together with _pages in the same order, or both left empty.
    std::vector<engine::ui::Button*> _tabs;
    std::vector<engine::ui::Layout*> _pages;
    int _page = WRITE_PAGE;
    engine::ui::Text* _date = nullptr;
    engine::ui::Text* _issueTypeText = nullptr;
    engine::ui::TextField* _input = nullptr;
    UIDownList* _downList = nullptr;
    // createUI replaces this through initFeedback with feedback::kNoIssueType; a pick from the
    // list then sets 1 to 4.
    int _issueType = 5;
    GlobalTime _dateShown;
    // Follows the text field's events, so it is still false right after attachWithIME is asked for
    // until the attach event arrives.
    bool _keyboardOpen = false;
    // Set by notifyOpenUI and used up by the next updateUI, so a refresh without an opening keeps
    // the rows.
    bool _opening = false;
    engine::ui::ScrollView* _mailList = nullptr;
    engine::ui::Widget* _redBall = nullptr;
};

// One mail with its answer (UI tag 37).
class UIFeedbackResponseMail : public UIBasicUnit {
public:
    static constexpr const char* kLayoutFile = "GUI/UIFeedback/UIFeedback_Response_Mail.ExportJson";

    static UIFeedbackResponseMail* create();
    UIFeedbackResponseMail();

    bool createUI() override;
    void destroyUI() override {}

    void setIssue(const std::string& text);
    // Visibility is separate: the caller also uses setResponseVisible to hide the answer of a mail
    // still waiting.
    void setResponse(const std::string& text);
    void setResponseTime(const GlobalTime& time);
    void setResponseVisible(bool on);
    engine::ui::Widget* getRoot() const { return _root; }

private:
    engine::ui::Widget* _root = nullptr;
};

// The result of a send (UI tag 38): sent, not sent, or a limit reached.
class UIFeedbackMailHint : public UIBasicUnit, public FeedbackMailHintProtocol {
public:
    static constexpr const char* kLayoutFile = "GUI/UIFeedback/UIFeedback_Hint.ExportJson";
    // The numbers index _panels and are the values setHintType accepts.
    enum Panel { SENT = 0, NOT_SENT = 1, LIMIT = 2 };

    static UIFeedbackMailHint* create();
    UIFeedbackMailHint();

    bool createUI() override;
    void destroyUI() override {}
    // Call it after openUI, since building the window hides the panels.
    void setHintType(int hintType) override;
    // The panel showing, or -1 before any.
    int getHintType() const { return _hintType; }
    engine::ui::Widget* getRoot() const { return _root; }

private:
    engine::ui::Widget* _root = nullptr;
    engine::ui::Widget* _panels[3] = {};
    int _hintType = -1;
};
