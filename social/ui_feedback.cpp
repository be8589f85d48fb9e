/*
 * Runs the player's support mail: writing one, listing the mails and reading an answer. UIFeedback
 * builds the form and the list; a row calls back with its mail number, which opens
 * UIFeedbackResponseMail, and a refused send opens UIFeedbackMailHint. Mails, limits and read
 * marks come from FeedbackManager. An opening needs notifyOpenUI before updateUI, as the first
 * sets the flag that lets the second rebuild the list. The keyboard flag changes in the text
 * field's attach and detach events, not in the taps that ask for them.
 */
#include "social/ui_feedback.h"

#include "core/feedback/feedback_manager.h"
#include "core/net/request_builders.h"
#include "core/player/player.h"
#include "core/tables/string_table.h"
#include "engine/base/log.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/timeline.h"
#include "social/feedback_texts.h"
#include "ui/framework/ui_common.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/ui_down_list.h"
#include "ui/framework/widget_helpers.h"

using namespace engine;
using widgets::onRelease;
using widgets::seek;
using widgets::show;

namespace {

// Goes to onRelease in the place where the tab buttons pass their click sound id.
constexpr int kCloseClick = 5;
constexpr int kMaxIssueChars = 500;
constexpr const char* kInputAnim = "inputAnim";
constexpr const char* kEndInputAnim = "endInputAnim";

void setText(ui::Widget* root, const char* name, const std::string& value) {
    if (auto* text = seek<ui::Text>(root, name)) {
        text->setString(value);
    }
}

// Id 0 means that there is no string for the value, and the text becomes empty instead of being
// looked up.
std::string textOf(int stringId) { return stringId != 0 ? safeGetStringData(stringId) : std::string(); }

// Timelines are looked up by layout file and name. The result can be null, so callers test it
// before use.
ui::ActionObject* timeline(const char* name) {
    return ui::ActionManagerEx::getInstance()->getActionByName(UIFeedback::kLayoutFile, name);
}

// Plays a timeline of the screen's layout from its first frame.
void playFromStart(const char* name) {
    if (ui::ActionObject* action = timeline(name)) {
        action->play();
    }
}

FeedbackManager* mailBox() { return FeedbackManager::getInstance(); }

// A wrapping text in a scroll view: the text hangs from the view's top when it is shorter than the
// view, and the inner container takes the text's height when it is longer.
void fillScrolledText(ui::Widget* root, const char* viewName, const char* textName, const std::string& value) {
    auto* view = seek<ui::ScrollView>(root, viewName);
    auto* text = seek<ui::Text>(view, textName);
    if (view == nullptr || text == nullptr) {
        return;
    }
    // The text is set before its size is read, since the new height decides the placement. In a
    // view 200 high, a text of 120 is placed at y 200 and the inner container stays 200; a text of
    // 350 is placed at y 350 and the container grows to 350, which makes it scroll.
    text->setString(value);
    const Size viewSize = view->getContentSize();
    const Size textSize = text->getContentSize();
    if (viewSize.height > textSize.height) {
        text->setPosition(Vec2(0.0f, viewSize.height));
        view->setInnerContainerSize(viewSize);
    } else {
        text->setPosition(Vec2(0.0f, textSize.height));
        view->setInnerContainerSize(textSize);
    }
}

// A text that wraps at its own width and grows in height.
void wrapAtOwnWidth(ui::Text* text) {
    if (text != nullptr) {
        // Height 0 leaves the height open while the width stays as the layout gave it.
        // fillScrolledText relies on this, because it compares the grown height with the view's.
        text->setTextAreaSize(Size(text->getContentSize().width, 0.0f));
    }
}

}  // namespace

// ---------------------------------------------------------------- UIFeedbackResponseComponent

UIFeedbackResponseComponent* UIFeedbackResponseComponent::create() {
    return createWith<UIFeedbackResponseComponent>();
}

// Fails when the base widget or the row layout cannot be set up, so create can give no row and
// callers must check. The widget takes the size of the loaded layout, and the dot stays hidden
// until setData decides on it.
bool UIFeedbackResponseComponent::init() {
    if (!Widget::init()) {
        return false;
    }
    _row = ui::GUIReader::getInstance()->widgetFromJsonFile(kLayoutFile);
    if (_row == nullptr) {
        return false;
    }
    _row->setTouchEnabled(true);
    addChild(_row);
    setContentSize(_row->getContentSize());
    _redBall = seek(_row, "img_redball");
    show(_redBall, false);
    onRelease(seek(_row, "btn_go"), 0, [this] { onTouchGoBtn(); });
    return true;
}

// Keeps the mail's values and redraws the row. The dot needs both an answered status and an unread
// mail: a mail still waiting shows none, whatever its read flag says.
void UIFeedbackResponseComponent::setData(int mailNumber, int type, const std::string& issue, int status, bool read) {
    _mailNumber = mailNumber;
    _type = type;
    _issue = issue;
    _status = status;
    show(_redBall, status == FeedbackManager::kAnsweredStatus && !read);
    updateData();
}

void UIFeedbackResponseComponent::updateData() {
    setText(_row, "txt_index", feedback::mailNumberText(_mailNumber));
    setText(_row, "txt_type", textOf(feedback::listTypeStringOf(_type)));
    setText(_row, "txt_status", textOf(feedback::statusStringOf(_status)));
    // Only the label gets the shortened text; _issue keeps the full one.
    setText(_row, "txt_issues", feedback::shortenIssue(_issue));
}

// Without a callback the tap changes nothing, not even the dot. With one, the dot goes out before
// the callback runs, as the tap counts as reading the row.
void UIFeedbackResponseComponent::onTouchGoBtn() {
    if (!_callback) {
        return;
    }
    show(_redBall, false);
    _callback(_mailNumber);
}

// ---------------------------------------------------------------- UIFeedback

UIFeedback* UIFeedback::create() { return createWith<UIFeedback>(); }

UIFeedback::UIFeedback() {
    _layerKind = UILAYER_FULL_SCREEN_TOP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_HIDE;
}

bool UIFeedback::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        return false;
    }
    _root->setTouchEnabled(true);
    onRelease(seek(_root, "btn_close"), kCloseClick, [this] { onTouchCloseBtn(); });
    // Emptied before the lookup, so that a build that misses a widget leaves both lists empty and
    // focusPage does not touch the pages.
    _tabs.clear();
    _pages.clear();
    auto* write = seek<ui::Button>(_root, "btn_01");
    auto* replies = seek<ui::Button>(_root, "btn_02");
    auto* writePage = seek<ui::Layout>(_root, "layout_feedback");
    auto* repliesPage = seek<ui::Layout>(_root, "layout_response");
    // The tabs work only as a complete set: if one of the four widgets is missing, no tab is
    // titled, styled or wired.
    if (write != nullptr && replies != nullptr && writePage != nullptr && repliesPage != nullptr) {
        write->setTitleText(safeGetStringData(260));
        replies->setTitleText(safeGetStringData(298));
        // The order must match the Page enum, because focusPage passes the page number on with
        // these two lists: 0 is the write page, 1 the replies.
        _tabs = {write, replies};
        _pages = {writePage, repliesPage};
        UICommon::initTabStyle(_tabs);
        onRelease(write, write->getClickSoundID(), [this] { onTouchFeedbackBtn(); });
        onRelease(replies, replies->getClickSoundID(), [this] { onTouchResponseBtn(); });
    }
    onRelease(seek(_root, "mask"), 0, [this] { onTouchMask(); });
    _redBall = seek(_root, "img_redball");

    setText(writePage, "txt_title_01", safeGetStringData(262));
    setText(writePage, "txt_title_02", safeGetStringData(263));
    setText(writePage, "txt_date_title", safeGetStringData(264));
    setText(writePage, "txt_issue_title", safeGetStringData(265));
    _date = seek<ui::Text>(writePage, "txt_date_content");
    _issueTypeText = seek<ui::Text>(writePage, "txt_issue_type");
    // The button and the listener area beside it share one handler, so a tap on either toggles the
    // type list.
    onRelease(seek(writePage, "btn_issue_type"), 0, [this] { onTouchSelectIssueType(); });
    onRelease(seek(writePage, "layout_type_listener"), 0, [this] { onTouchSelectIssueType(); });
    onRelease(seek(writePage, "layout_input_listener"), 0, [this] { onTouchInputIssue(); });
    onRelease(seek(writePage, "btn_send"), 0, [this] { onTouchSend(); });

    _input = seek<ui::TextField>(writePage, "textfield_issue_input");
    if (_input != nullptr) {
        // The field starts without touches of its own. Taps go to layout_input_listener, whose
        // handler holds back while an input timeline plays and then attaches the keyboard.
        _input->setTouchEnabled(false);
        _input->setPlaceHolder(safeGetStringData(267));
        _input->setPlaceHolderColor(Color3B(110, 56, 128));
        _input->setTextHorizontalAlignment(TextHAlignment::LEFT);
        _input->setTextVerticalAlignment(TextVAlignment::TOP);
        // The wrapping area and the widget have the same size, and the anchor (0, 1) below makes
        // the position mean the top left corner, where the text begins.
        _input->setTextAreaSize(Size(950.0f, 160.0f));
        _input->setContentSize(Size(950.0f, 160.0f));
        _input->setAnchorPoint(Vec2(0.0f, 1.0f));
        _input->setMaxLengthEnabled(true);
        _input->setMaxLength(kMaxIssueChars);
        _input->setFontSize(24.0f);
        _input->setTextColor(Color4B(255, 255, 255, 255));
        _input->setString("");
        // The one place where the screen learns that the keyboard came or went; the handler sets
        // _keyboardOpen and plays the matching timeline.
        _input->addEventListener([this](Ref*, ui::TextField::EventType event) { onTouchInputFeedback(event); });
    }

    if (_issueTypeText != nullptr && writePage != nullptr) {
        _downList = UIDownList::create(_issueTypeText, Size(400.0f, 200.0f));
        if (_downList != nullptr) {
            _downList->setPosition(Vec2(577.0f, 258.0f));
            _downList->setVisible(false);
            writePage->addChild(_downList, 100);
            // Rows are added in type order, 1 to 4. selectIssueTypeCB stores the number it
            // receives as the type without converting it, so reordering the rows would send wrong
            // types.
            for (int type = 1; type <= 4; ++type) {
                _downList->addItem(textOf(feedback::writeTypeStringOf(type)));
            }
            _downList->setSelectCallback([this](int row) { selectIssueTypeCB(row); });
        }
    }

    setText(repliesPage, "txt_hint", safeGetStringData(288));
    setText(repliesPage, "txt_no", safeGetStringData(289));
    setText(repliesPage, "txt_type", safeGetStringData(290));
    setText(repliesPage, "txt_issues", safeGetStringData(291));
    setText(repliesPage, "txt_status", safeGetStringData(292));
    setText(repliesPage, "txt_view", safeGetStringData(293));
    _mailList = seek<ui::ScrollView>(repliesPage, "scrollview_mail");
    if (_mailList != nullptr) {
        _mailList->setBounceEnabled(true);
    }
    // Runs last because it writes into the date, type and input widgets found above.
    initFeedback();
    return true;
}

// Marks the next updateUI as part of an opening. The write page is only the first choice; updateUI
// may still move to the replies.
void UIFeedback::notifyOpenUI() {
    focusPage(WRITE_PAGE);
    _opening = true;
}

void UIFeedback::updateUI() {
    // Only an opening rebuilds: the controller also refreshes the screen when a window over it
    // closes, and the rows must outlive that.
    if (_root == nullptr || !_opening) {
        return;
    }
    _opening = false;
    setRedBallVisible(mailBox()->isMailUnread());
    updateFeedbackComponent();
    // With a full box or the daily limit reached, the form could not be sent, so the opening lands
    // on the replies instead.
    if (!mayWrite()) {
        focusPage(REPLIES_PAGE);
    }
    show(_downList, false);
}

// Puts the input timeline back to time 0, so the layout is not left in the position it reached
// while the player was typing.
void UIFeedback::notifyCloseUI() {
    if (ui::ActionObject* action = timeline(kInputAnim)) {
        action->updateToFrameByTime(0.0f);
    }
}

// Gives an empty form: current game time, no type chosen, placeholder shown. It serves both the
// first build and a successful send, and onTouchSend refuses until a type and a text are entered
// again.
void UIFeedback::initFeedback() {
    setDate(Player::getInstance()->_gameTime);
    _issueType = feedback::kNoIssueType;
    if (_issueTypeText != nullptr) {
        _issueTypeText->setString(safeGetStringData(266));
    }
    if (_input != nullptr) {
        _input->setPlaceHolder(safeGetStringData(267));
        _input->setString("");
    }
}

void UIFeedback::setDate(const GlobalTime& time) {
    _dateShown = time;
    if (_date != nullptr) {
        _date->setString(feedback::dateText(time, false));
    }
}

// The form is emptied only here, after success, so a send that fails leaves the player's text in
// place for another try.
void UIFeedback::sendFeedbackMailSuccess() {
    initFeedback();
    focusPage(REPLIES_PAGE);
}

// A number outside 1 to 4 is ignored and the earlier choice stands: after 3, a call with 0 still
// leaves type 3.
void UIFeedback::selectIssueTypeCB(int index) {
    if (index >= 1 && index <= 4) {
        _issueType = index;
    }
}

void UIFeedback::setRedBallVisible(bool on) { show(_redBall, on); }

// Replaces the whole list, so row pointers taken from rows() before this call must not be used
// after it. For the same reason it must not run from a row's own button callback.
void UIFeedback::updateFeedbackComponent() {
    if (_mailList == nullptr) {
        return;
    }
    const int count = static_cast<int>(mailBox()->getMails().size());
    _mailList->setInnerContainerSize(Size(_mailList->getContentSize().width, kRowHeight * static_cast<float>(count)));
    _mailList->removeAllChildren();
    // The height is read back from the view, not computed, so the rows hang from the top of the
    // height the container really has. At 730 for ten mails, row 1 is placed at 730 - 73 = 657 and
    // row 10 at 0.
    const float height = _mailList->getInnerContainerSize().height;
    // getFeedbackMailByIndex is called with positions starting at 1, which also makes the first
    // row one row height below the top.
    for (int i = 1; i <= count; ++i) {
        const FeedbackMailData mail = mailBox()->getFeedbackMailByIndex(i);
        UIFeedbackResponseComponent* row = UIFeedbackResponseComponent::create();
        // A row that cannot be built ends the fill; the rows added before it stay.
        if (row == nullptr) {
            return;
        }
        row->setData(mail.fid, mail.type, mail.issue, mail.status, mail.isPlayerRead);
        row->setPosition(Vec2(0.0f, height - kRowHeight * static_cast<float>(i)));
        row->setCallback([this](int mailNumber) { responseComponentCB(mailNumber); });
        _mailList->addChild(row);
    }
}

// Looks in the inner container, where the scroll view keeps its children, and the cast skips
// whatever is not a mail row.
std::vector<UIFeedbackResponseComponent*> UIFeedback::rows() const {
    std::vector<UIFeedbackResponseComponent*> found;
    if (_mailList != nullptr) {
        for (Node* child : _mailList->getInnerContainer()->getChildren()) {
            if (auto* row = dynamic_cast<UIFeedbackResponseComponent*>(child)) {
                found.push_back(row);
            }
        }
    }
    return found;
}

// Takes the mail's own number, not its position in the list as updateFeedbackComponent does.
void UIFeedback::responseComponentCB(int mailNumber) {
    const FeedbackMailData mail = mailBox()->getFeedbackMailByMailIndex(mailNumber);
    auto* window =
        dynamic_cast<UIFeedbackResponseMail*>(UIController::getInstance()->getController(EUITAG_FEEDBACK_RESPONSE_MAIL));
    // The window is filled only after it opened. If it is missing or refuses, the function ends
    // before any read request is sent.
    if (window == nullptr || !window->openUI()) {
        return;
    }
    window->setIssue(mail.issue);
    window->setResponse(mail.response);
    window->setResponseTime(mail.answerTime);
    // A mail still waiting shows its issue alone and is not marked read, so its later answer can
    // still count as unread.
    if (mail.status != FeedbackManager::kAnsweredStatus) {
        window->setResponseVisible(false);
        return;
    }
    window->setResponseVisible(true);
    if (!mail.isPlayerRead) {
        // The server is told, then the local box is marked, and the screen's dot is worked out
        // last. Asking isMailUnread before setMailRead would still count this mail and keep the
        // dot on.
        RequestPlayerReadMail(mailNumber);
        mailBox()->setMailRead(mailNumber);
        setRedBallVisible(mailBox()->isMailUnread());
    }
}

// Writing needs room in the box and a send left for the day; either limit alone blocks it.
bool UIFeedback::mayWrite() const { return !mailBox()->isBoxFull() && !mailBox()->isOverDailySendLimit(); }

void UIFeedback::focusPage(int page) {
    // The page is remembered even when the tabs are missing and nothing can be switched.
    _page = page;
    if (!_tabs.empty()) {
        UICommon::setFocusPage(page, _tabs, _pages);
    }
}

void UIFeedback::openHint(int panel) {
    auto* hint = dynamic_cast<UIFeedbackMailHint*>(UIController::getInstance()->getController(EUITAG_FEEDBACK_MAIL_HINT));
    // The panel is chosen after opening, because createUI hides all three and would undo an
    // earlier choice if the opening builds the window.
    if (hint != nullptr && hint->openUI()) {
        hint->setHintType(panel);
    }
}

// When writing is blocked the current page stays in focus and the limit hint explains why.
void UIFeedback::onTouchFeedbackBtn() {
    if (mayWrite()) {
        focusPage(WRITE_PAGE);
    } else {
        openHint(UIFeedbackMailHint::LIMIT);
    }
}

void UIFeedback::onTouchResponseBtn() { focusPage(REPLIES_PAGE); }

void UIFeedback::onTouchMask() {
    if (_keyboardOpen) {
        closeKeyboard();
    }
}

// Covers both directions, opening and closing; a timeline that was not found counts as not
// playing.
bool UIFeedback::inputAnimationPlays() const {
    const ui::ActionObject* in = timeline(kInputAnim);
    const ui::ActionObject* out = timeline(kEndInputAnim);
    return (in != nullptr && in->isPlaying()) || (out != nullptr && out->isPlaying());
}

// A tap during either timeline is dropped, so the two movements cannot overlap. Otherwise the tap
// toggles the keyboard.
void UIFeedback::onTouchInputIssue() {
    if (inputAnimationPlays() || _input == nullptr) {
        return;
    }
    if (_keyboardOpen) {
        closeKeyboard();
    } else {
        _input->attachWithIME();
    }
}

// Only asks the field to let go of the keyboard. _keyboardOpen and the closing timeline follow
// from the detach event.
void UIFeedback::closeKeyboard() {
    if (_input != nullptr) {
        _input->detachWithIME();
    }
}

void UIFeedback::onTouchSelectIssueType() {
    if (_downList != nullptr) {
        _downList->setVisible(!_downList->isVisible());
    }
}

void UIFeedback::onTouchSend() {
    if (_keyboardOpen) {
        closeKeyboard();
    }
    // Limits are checked before the content, so a player over the limit sees that hint even with
    // an empty form. Below the limit, type 2 with a text is sent, while type 2 with an empty text
    // opens the NOT_SENT panel.
    if (!mayWrite()) {
        openHint(UIFeedbackMailHint::LIMIT);
        return;
    }
    const std::string text = _input != nullptr ? _input->getString() : std::string();
    if (_issueType != feedback::kNoIssueType && !text.empty()) {
        RequestSendFeedbackMail(_issueType, text);
        return;
    }
    openHint(UIFeedbackMailHint::NOT_SENT);
}

// Each event plays its timeline from the start, and the field takes touches only while the
// keyboard is away.
void UIFeedback::onTouchInputFeedback(ui::TextField::EventType event) {
    if (_input == nullptr) {
        return;
    }
    if (event == ui::TextField::EventType::ATTACH_WITH_IME) {
        playFromStart(kInputAnim);
        _input->setTouchEnabled(false);
        _keyboardOpen = true;
        log("UIFeedback ATTACH_WITH_IME");
    } else if (event == ui::TextField::EventType::DETACH_WITH_IME) {
        playFromStart(kEndInputAnim);
        _input->setTouchEnabled(true);
        _keyboardOpen = false;
        log("UIFeedback DETACH_WITH_IME");
    }
}

// ---------------------------------------------------------------- UIFeedbackResponseMail

UIFeedbackResponseMail* UIFeedbackResponseMail::create() { return createWith<UIFeedbackResponseMail>(); }

UIFeedbackResponseMail::UIFeedbackResponseMail() {
    _layerKind = UILAYER_POPUP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_HIDE;
}

bool UIFeedbackResponseMail::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        return false;
    }
    _root->setTouchEnabled(true);
    setText(_root, "txt_issue", safeGetStringData(297));
    setText(_root, "txt_response", safeGetStringData(298));
    for (const char* name : {"scrollview_issue", "scrollview_response"}) {
        if (auto* view = seek<ui::ScrollView>(_root, name)) {
            view->setClippingEnabled(true);
            view->setBounceEnabled(true);
        }
    }
    // Must come before the first setIssue or setResponse, which measure the wrapped height.
    wrapAtOwnWidth(seek<ui::Text>(_root, "txt_issue_content"));
    wrapAtOwnWidth(seek<ui::Text>(_root, "txt_response_content"));
    onRelease(seek(_root, "btn_close"), kCloseClick, [this] { closeUI(); });
    onRelease(seek(_root, "btn_ok"), 0, [this] { closeUI(); });
    return true;
}

void UIFeedbackResponseMail::setIssue(const std::string& text) {
    fillScrolledText(_root, "scrollview_issue", "txt_issue_content", text);
}

void UIFeedbackResponseMail::setResponse(const std::string& text) {
    fillScrolledText(_root, "scrollview_response", "txt_response_content", text);
}

void UIFeedbackResponseMail::setResponseTime(const GlobalTime& time) {
    setText(_root, "txt_date", feedback::dateText(time, true));
}

// Hides the answer's text and date only; the heading txt_response stays visible for a mail without
// an answer.
void UIFeedbackResponseMail::setResponseVisible(bool on) {
    show(seek(_root, "txt_response_content"), on);
    show(seek(_root, "txt_date"), on);
}

// ---------------------------------------------------------------- UIFeedbackMailHint

UIFeedbackMailHint* UIFeedbackMailHint::create() { return createWith<UIFeedbackMailHint>(); }

UIFeedbackMailHint::UIFeedbackMailHint() {
    _layerKind = UILAYER_POPUP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_HIDE;
}

bool UIFeedbackMailHint::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        return false;
    }
    _root->setTouchEnabled(true);
    onRelease(seek(_root, "btn_ok"), 0, [this] { closeUI(); });
    onRelease(seek(_root, "btn_close"), kCloseClick, [this] { closeUI(); });
    // The order must follow the Panel enum, since setHintType compares the array index with the
    // panel number.
    const char* names[] = {"layout_success", "layout_error", "layout_hint"};
    for (int n = 0; n < 3; ++n) {
        _panels[n] = seek(_root, names[n]);
        // No panel shows until setHintType picks one.
        show(_panels[n], false);
    }
    setText(_panels[0], "txt_content", safeGetStringData(285));
    setText(_panels[1], "txt_title", safeGetStringData(287));
    setText(_panels[1], "txt_content", safeGetStringData(282));
    setText(_panels[2], "txt_content", safeGetStringData(283));
    for (ui::Widget* panel : _panels) {
        wrapAtOwnWidth(seek<ui::Text>(panel, "txt_content"));
    }
    return true;
}

// A number outside the enum leaves the current panel as it is. LIMIT, which is 2, shows
// layout_hint and hides the other two.
void UIFeedbackMailHint::setHintType(int hintType) {
    if (hintType < SENT || hintType > LIMIT) {
        return;
    }
    _hintType = hintType;
    for (int n = 0; n < 3; ++n) {
        show(_panels[n], n == hintType);
    }
}
