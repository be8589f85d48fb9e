/*
 * Builds a screen of three tabbed pages over lists kept in Player: friends, requests and
 * recommendations. createUI loads the layout, pairs tabs with pages and prepares a row view per
 * page; Update then moves a cursor through each list and builds or refreshes one row at a time
 * through rowAt. A row's vector position, its tag and the index of its entry in the Player list
 * are the same number, which is why rows are dropped from the tail or all together. Touches find
 * the entry by that tag and send requests, and onDispatchResponse adjusts the rows when replies
 * arrive.
 */
#include "social/ui_friends.h"

#include <cstdlib>

#include "core/net/request_builders.h"
#include "core/player/player.h"
#include "core/tables/string_table.h"
#include "core/util/money.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/scene/clipping_node.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/text.h"
#include "ui/framework/profile_protocol.h"
#include "ui/framework/ui_common.h"
#include "ui/framework/ui_confirm_window.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/ui_typesetting.h"
#include "ui/framework/widget_helpers.h"

using namespace engine;
using widgets::onRelease;
using widgets::seek;
using widgets::show;

namespace {

constexpr int kCloseClick = 5;
// Reply numbers that onDispatchResponse compares with the command text after atoi. Text that is
// not a number converts to 0, which matches none of them and is ignored.
constexpr int kDeleteReply = 25;
constexpr int kRejectReply = 29;
constexpr int kAcceptReply = 30;
constexpr int kRefreshReply = 32;
constexpr int kAddRecommendReply = 33;
constexpr int kAcceptedString = 363;
constexpr int kAskAddString = 364;
constexpr int kRefreshedString = 365;
constexpr int kCoinsSentString = 376;

void setText(ui::Widget* root, const char* name, const std::string& value) {
    if (auto* text = seek<ui::Text>(root, name)) {
        text->setString(value);
    }
}

void openTag(EUITAG tag) {
    if (UIBasicUnit* unit = UIController::getInstance()->getController(tag)) {
        unit->openUI();
    }
}

// The cast guards the call: nothing opens unless the unit found under the profile tag implements
// ProfileProtocol. Callers pass kind 0 with id 0 for the player's own profile and kind 1 with the
// id for someone else's.
void openProfile(int kind, int playerId) {
    if (auto* profile = dynamic_cast<ProfileProtocol*>(UIController::getInstance()->getController(EUITAG_PROFILE))) {
        profile->openUIByType(kind, playerId);
    }
}

// The button of a row, tagged like its row and acting on the end of a touch with that tag.
void wire(ui::Widget* row, const char* name, int tag, std::function<void(int)> action) {
    ui::Widget* button = seek(row, name);
    if (button == nullptr) {
        return;
    }
    button->setTag(tag);
    // The closure takes over the action and reads the tag when the touch ends, so what counts is
    // the button's tag at that moment, not the number passed to wire.
    onRelease(button, 0, [button, action = std::move(action)] { action(button->getTag()); });
}

}  // namespace

UIFriends* UIFriends::create() { return createWith<UIFriends>(); }

UIFriends::UIFriends() {
    _layerKind = UILAYER_FULL_SCREEN_TOP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_HIDE;
}

UIFriends::~UIFriends() = default;

bool UIFriends::isOpenUIEnable() { return social::requireFacebook(); }

// Returns false just when the layout fails to load. A missing tab, page or row view switches off
// that part, and the code using it first checks for an empty _tabs or a null view.
bool UIFriends::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        return false;
    }
    _root->setTouchEnabled(true);
    ui::Widget* window = seek(_root, "Window");
    // This order is shared by the tabs, the holders array further down and the List enum: 0 is
    // friends, 1 is requests, 2 is recommendations. Change one and the others must follow.
    const char* pageNames[] = {"Page_Friends", "Page_request", "Page_add_me"};
    for (int n = 0; n < 3; ++n) {
        auto* tab = seek<ui::Button>(window, "Bookmark_button_0" + std::to_string(n + 1));
        auto* page = seek<ui::Layout>(_root, pageNames[n]);
        // Tabs and pages must stay parallel, because setFocusPage takes both with one index. A
        // single missing piece therefore empties both vectors, and the screen goes on without tab
        // switching.
        if (tab == nullptr || page == nullptr) {
            _tabs.clear();
            _pages.clear();
            break;
        }
        // The titles have consecutive string ids, so n = 0, 1, 2 gives 351, 352, 353 for
        // Bookmark_button_01 to Bookmark_button_03.
        tab->setTitleText(safeGetStringData(351 + n));
        _tabs.push_back(tab);
        _pages.push_back(page);
    }
    if (!_tabs.empty()) {
        UICommon::initTabStyle(_tabs);
        for (ui::Button* tab : _tabs) {
            onRelease(tab, tab->getClickSoundID(), [this, tab] { onTouchPageButton(tab->getTag()); });
        }
        UICommon::setFocusPage(0, _tabs, _pages);
    }
    onRelease(seek(window, "window_x_button"), kCloseClick, [this] { onTouchExitButton(); });
    _redDot = seek(seek(window, "Bookmark_button_02"), "ball");

    ui::Widget* friends = seek(_root, "Page_Friends");
    _noFriends = seek(friends, "Page_NoFriendsPlaying");
    setText(_noFriends, "txt01", safeGetStringData(358));
    setText(_noFriends, "txt02", safeGetStringData(359));
    setText(_noFriends, "txt03", safeGetStringData(375));
    _friendsPage = seek(friends, "Page_friends");
    // The invite and add buttons exist on both the empty page and the filled one. showEmptyStates
    // shows one of these pages at a time, so both copies need the handler.
    for (ui::Widget* invite : {seek(_noFriends, "Btn_invite"), seek(_friendsPage, "Button_1")}) {
        onRelease(invite, 0, [this] { onTouchInviteButton(); });
    }
    for (ui::Widget* add : {seek(_noFriends, "Btn_addfriend"), seek(_friendsPage, "Button_2")}) {
        onRelease(add, 0, [this] { onTouchAddFriendButton(); });
    }
    ui::Widget* requests = seek(_root, "Page_request");
    _noRequests = seek(requests, "Label_None");
    setText(requests, "Label_None", safeGetStringData(23));
    ui::Widget* addMe = seek(_root, "Page_add_me");
    setText(addMe, "Text01", safeGetStringData(367));
    _refresh = seek(addMe, "refresh");
    onRelease(_refresh, 0, [this] { onTouchRefreshButton(); });

    ui::Widget* holders[3] = {_friendsPage, requests, addMe};
    for (int n = 0; n < 3; ++n) {
        UITypesettingScrollView* view = social::replaceWithRowView(seek(holders[n], "ScrollView"));
        _views[n] = view;
        if (view == nullptr) {
            continue;
        }
        view->_keepScrollOffset = true;
        view->setBounceEnabled(true);
        // The player cannot scroll the recommendations; their rows still take touches.
        const bool scrolls = n != ADD_ME;
        view->setTouchEnabled(scrolls);
        view->setInertiaScrollEnabled(scrolls);
        view->setScrollBarEnabled(scrolls);
    }
    return true;
}

// The row widgets leave with the root, so the vectors that point at them are emptied and the views
// set to null. From here rowAt returns null until createUI has run again.
void UIFriends::destroyUI() {
    if (_root != nullptr) {
        _root->removeFromParent();
        _root = nullptr;
    }
    _friendRows.clear();
    _requestRows.clear();
    _addMeRows.clear();
    for (auto*& view : _views) {
        view = nullptr;
    }
}

void UIFriends::updateUI() {
    updateRequestRedDot();
    showEmptyStates();
    updateFriend();
    updateRequest();
}

// Judges by the Player data and not by the built rows, which lag behind the list while Update is
// still creating them.
void UIFriends::showEmptyStates() {
    Player* player = Player::getInstance();
    const bool noFriends = player->getFriendData().empty();
    show(_noFriends, noFriends);
    show(_friendsPage, !noFriends);
    show(_noRequests, player->getRequestData().empty());
}

// Goes back to the first tab, so that a hidden screen does not reappear on the page used last. The
// sent notices are cleared here because updateFriendCom does not touch them.
void UIFriends::notifyCloseUI() {
    if (!_tabs.empty()) {
        UICommon::setFocusPage(0, _tabs, _pages);
    }
    setSentMessageDisappear();
}

void UIFriends::setSentMessageDisappear() {
    for (Row& row : _friendRows) {
        if (auto* sent = seek<ui::Text>(row.widget, "Type_CoinsWereSent")) {
            sent->setString(safeGetStringData(kCoinsSentString));
            sent->setVisible(false);
        }
    }
}

// The three cursors move independently. Reaching the end costs a frame that just sets the cursor
// back: a list of 3 does rows 0, 1, 2 and then resets, so a row is refreshed once in 4 frames.
// With an empty list the cursor stays at 0.
void UIFriends::Update(float) {
    Player* player = Player::getInstance();
    auto step = [this](int& cursor, size_t length, List list) {
        if (cursor < static_cast<int>(length)) {
            if (Row* row = rowAt(list, cursor)) {
                switch (list) {
                    case FRIENDS:
                        updateFriendCom(cursor, *row);
                        break;
                    case ADD_ME:
                        updateAddMeCom(cursor, *row);
                        break;
                    case REQUESTS:
                        updateRequestCom(cursor, *row);
                        break;
                }
            }
            ++cursor;
        } else {
            cursor = 0;
        }
    };
    step(_friendCursor, player->getFriendData().size(), FRIENDS);
    step(_addMeCursor, player->getRecommendFriendData().size(), ADD_ME);
    step(_requestCursor, player->getRequestData().size(), REQUESTS);
}

// Runs one sync step per list and call while its dirty flag is set. The rows are not touched here;
// the cursors in Update reach the new entries later.
void UIFriends::UpdatePerSecond(float) {
    Player* player = Player::getInstance();
    if (player->isFriendDataDirty()) {
        player->syncPartOfFriendData();
    }
    if (player->isRequestDataDirty()) {
        player->syncPartOfRequestData();
    }
}

void UIFriends::onDispatchResponse(const std::string& command, const std::string&) {
    // Replies can arrive while no layout exists. Row updates are skipped then, but toasts, the
    // Player calls and closing the profile still take place.
    const bool built = _root != nullptr;
    switch (std::atoi(command.c_str())) {
        case kDeleteReply:
            // The delete handler toasts the deletion already.
            if (built) {
                updateFriend();
            }
            if (UIBasicUnit* profile = UIController::getInstance()->findUnit(EUITAG_PROFILE)) {
                profile->closeUI();
            }
            break;
        case kRejectReply:
            if (built) {
                updateRequest();
            }
            break;
        case kAcceptReply: {
            Player* player = Player::getInstance();
            // Both Player calls come before updateFriend, because it reads the friend list they
            // work on for its trimming and refreshing.
            player->refreshFriendData();
            player->syncPartOfFriendData();
            if (built) {
                updateFriend();
                updateRequest();
            }
            social::toast(kAcceptedString);
            break;
        }
        case kRefreshReply:
            if (built) {
                updateRecommandFriend();
            }
            social::toast(kRefreshedString);
            break;
        case kAddRecommendReply:
            if (built) {
                updateRecommandFriend();
            }
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- rows

UIFriends::Row* UIFriends::rowAt(List list, int index) {
    if (index < 0 || _root == nullptr) {
        return nullptr;
    }
    std::vector<Row>& rows = list == FRIENDS ? _friendRows : list == REQUESTS ? _requestRows : _addMeRows;
    UITypesettingScrollView* view = _views[list];
    if (view == nullptr) {
        return nullptr;
    }
    const char* file = list == FRIENDS ? kFriendRowFile : list == REQUESTS ? kRequestRowFile : kAddMeRowFile;
    while (static_cast<int>(rows.size()) <= index) {
        // The next tag is the current size, which keeps tag, vector position and entry index
        // equal. With 4 rows built, the new one gets tag 4.
        const int tag = static_cast<int>(rows.size());
        ui::Widget* widget = ui::GUIReader::getInstance()->widgetFromJsonFile(file);
        if (widget == nullptr) {
            return nullptr;
        }
        widget->setTag(tag);
        Row row;
        row.widget = widget;
        switch (list) {
            case FRIENDS:
                wire(widget, "Send", tag, [this](int t) { onTouchSendFreeCoinButton(t); });
                wire(widget, "photo_2", tag, [this](int t) { onTouchFriendPhoto(t); });
                if (auto* sent = seek<ui::Text>(widget, "Type_CoinsWereSent")) {
                    sent->setString(safeGetStringData(kCoinsSentString));
                    sent->setVisible(false);
                }
                break;
            case REQUESTS:
                wire(widget, "Accept", tag, [this](int t) { onTouchAcceptButton(t); });
                wire(widget, "Reject", tag, [this](int t) { onTouchRejectButton(t); });
                wire(widget, "photo_2", tag, [this](int t) { onTouchRequestPhoto(t); });
                break;
            case ADD_ME:
                wire(widget, "addme_01", tag, [this](int t) { onTouchAddMeButton(t); });
                wire(widget, "head03", tag, [this](int t) { onTouchAddMePhoto(t); });
                break;
        }
        row.photo.attach(social::photoOf(social::switchToClipNode(seek(widget, "photo_mask"))));
        view->addChild(widget);
        view->typesetChildren();
        rows.push_back(std::move(row));
    }
    return &rows[static_cast<size_t>(index)];
}

ui::Widget* UIFriends::getFriendCom(int index) {
    Row* row = rowAt(FRIENDS, index);
    return row != nullptr ? row->widget : nullptr;
}

ui::Widget* UIFriends::getRequestCom(int index) {
    Row* row = rowAt(REQUESTS, index);
    return row != nullptr ? row->widget : nullptr;
}

ui::Widget* UIFriends::getAddMeCom(int index) {
    Row* row = rowAt(ADD_ME, index);
    return row != nullptr ? row->widget : nullptr;
}

void UIFriends::updateFriendCom(int index, Row& row) {
    const auto entry = social::entryAt(Player::getInstance()->getFriendData(), index);
    if (!entry) {
        return;
    }
    ui::Widget* w = row.widget;
    // Places 1 to 3 have a picture of their own and hide the number. Position 2 shows
    // No_SecondPlace alone; position 4 shows the text "4." and no picture. A position of 0 or less
    // shows neither.
    const int position = entry->position;
    setText(w, "No", std::to_string(position) + ".");
    show(seek(w, "No"), position > 3);
    show(seek(w, "No_FirstPlace"), position == 1);
    show(seek(w, "No_SecondPlace"), position == 2);
    show(seek(w, "No_ThirdPlace"), position == 3);
    setText(w, "Name", entry->name);
    const bool own = entry->playerID == social::ownPlayerId();
    show(seek(w, "black_myself"), own);
    show(seek(w, "black"), !own);
    setText(w, "Lv", std::to_string(entry->level));
    setText(w, "Money", GetMoneyFormat(entry->coin));
    show(seek(w, "Send"), entry->freeCoin);
    row.photo.show(entry->playerID, entry->avatar);
}

void UIFriends::updateRequestCom(int index, Row& row) {
    const auto entry = social::entryAt(Player::getInstance()->getRequestData(), index);
    if (!entry) {
        return;
    }
    setText(row.widget, "Name", entry->name);
    setText(row.widget, "Lv", std::to_string(entry->level));
    setText(row.widget, "Money", GetMoneyFormat(entry->coin));
    row.photo.show(entry->playerID, entry->avatar);
}

// Recommended entries carry their id in rid, where friends and requests use playerID, and their
// coin label is have_money, written with a dollar sign in front.
void UIFriends::updateAddMeCom(int index, Row& row) {
    const auto entry = social::entryAt(Player::getInstance()->getRecommendFriendData(), index);
    if (!entry) {
        return;
    }
    setText(row.widget, "Name", entry->name);
    setText(row.widget, "have_money", "$" + GetMoneyFormat(entry->coin));
    row.photo.show(entry->rid, entry->avatar);
}

// Cutting from the tail lets the remaining rows keep index and tag. If entry 1 of 4 disappears,
// row 3 is removed and rows 1 and 2 are refilled with the entries that moved up. The widget leaves
// the view first, because its pointer is lost with the Row.
void UIFriends::trimRows(std::vector<Row>& rows, size_t count) {
    while (rows.size() > count) {
        rows.back().widget->removeFromParentAndCleanup(true);
        rows.pop_back();
    }
}

// Trims and refreshes the rows that exist but builds none; added friends get theirs from Update.
// updateRequest differs in building its missing rows at once.
void UIFriends::updateFriend() {
    if (_root == nullptr) {
        return;
    }
    const size_t count = Player::getInstance()->getFriendData().size();
    trimRows(_friendRows, count);
    for (size_t i = 0; i < _friendRows.size(); ++i) {
        updateFriendCom(static_cast<int>(i), _friendRows[i]);
    }
    if (_views[FRIENDS] != nullptr) {
        _views[FRIENDS]->typesetChildren();
    }
    // A cursor past the shortened list starts over. One equal to count may stay, as the next
    // Update resets it.
    if (_friendCursor > static_cast<int>(count)) {
        _friendCursor = 0;
    }
    showEmptyStates();
}

void UIFriends::updateRequest() {
    if (_root == nullptr) {
        return;
    }
    const size_t count = Player::getInstance()->getRequestData().size();
    trimRows(_requestRows, count);
    for (size_t i = 0; i < count; ++i) {
        if (Row* row = rowAt(REQUESTS, static_cast<int>(i))) {
            updateRequestCom(static_cast<int>(i), *row);
        }
    }
    if (_views[REQUESTS] != nullptr) {
        _views[REQUESTS]->typesetChildren();
    }
    if (_requestCursor > static_cast<int>(count)) {
        _requestCursor = 0;
    }
    show(_noRequests, count == 0);
    updateRequestRedDot();
}

// Drops the recommendation rows instead of reusing them. Vector and view are emptied together,
// since the rows point at widgets the view owns, and with the cursor at 0 the next Update starts
// again from the first entry.
void UIFriends::updateRecommandFriend() {
    if (_root == nullptr) {
        return;
    }
    _addMeRows.clear();
    if (_views[ADD_ME] != nullptr) {
        _views[ADD_ME]->removeAllChildren();
    }
    _addMeCursor = 0;
}

void UIFriends::updateRequestRedDot() { show(_redDot, !Player::getInstance()->getRequestData().empty()); }

// ---------------------------------------------------------------- touches

void UIFriends::onTouchPageButton(int page) {
    if (!_tabs.empty()) {
        UICommon::setFocusPage(page, _tabs, _pages);
    }
}

void UIFriends::onTouchExitButton() { closeUI(); }

void UIFriends::onTouchInviteButton() { openTag(EUITAG_INVITE); }

void UIFriends::onTouchAddFriendButton() { openTag(EUITAG_ADD_FRIEND); }

// Shows the notice at the touch, without waiting for a reply. The tag is checked against the rows
// as well as the entries, because the two can differ in length.
void UIFriends::onTouchSendFreeCoinButton(int tag) {
    const auto entry = social::entryAt(Player::getInstance()->getFriendData(), tag);
    if (!entry) {
        return;
    }
    RequestSendFriendCoin({entry->playerID});
    if (tag < static_cast<int>(_friendRows.size())) {
        show(seek(_friendRows[static_cast<size_t>(tag)].widget, "Type_CoinsWereSent"), true);
    }
}

void UIFriends::onTouchFriendPhoto(int tag) {
    const auto entry = social::entryAt(Player::getInstance()->getFriendData(), tag);
    if (!entry) {
        return;
    }
    if (entry->playerID == social::ownPlayerId()) {
        openProfile(0, 0);
    } else {
        openProfile(1, entry->playerID);
    }
}

void UIFriends::onTouchAcceptButton(int tag) {
    if (const auto entry = social::entryAt(Player::getInstance()->getRequestData(), tag)) {
        RequestAcceptFriendRequest(entry->playerID);
    }
}

void UIFriends::onTouchRejectButton(int tag) {
    if (const auto entry = social::entryAt(Player::getInstance()->getRequestData(), tag)) {
        RequestRejectFriendRequest(entry->playerID);
    }
}

void UIFriends::onTouchRequestPhoto(int tag) {
    if (const auto entry = social::entryAt(Player::getInstance()->getRequestData(), tag)) {
        openProfile(1, entry->playerID);
    }
}

void UIFriends::onTouchAddMeButton(int tag) {
    const auto entry = social::entryAt(Player::getInstance()->getRecommendFriendData(), tag);
    if (!entry) {
        return;
    }
    auto* confirm = dynamic_cast<UIConfirmWindow*>(UIController::getInstance()->getController(EUITAG_CONFIRM_WINDOW));
    if (confirm == nullptr) {
        return;
    }
    // The id is copied out because the callback runs when the player answers, after entry has gone
    // out of scope.
    const int playerId = entry->rid;
    confirm->callback = [playerId](bool yes) {
        if (yes) {
            RequestAddRecommendFriend(playerId);
        }
    };
    confirm->openUI();
    confirm->setContentText(composeStringData(safeGetStringData(kAskAddString), entry->name));
}

void UIFriends::onTouchAddMePhoto(int tag) {
    if (const auto entry = social::entryAt(Player::getInstance()->getRecommendFriendData(), tag)) {
        openProfile(1, entry->rid);
    }
}

void UIFriends::onTouchRefreshButton() {
    if (_refresh == nullptr) {
        return;
    }
    RequestRefreshRecommendFriendData();
    // The lock holds its full time whatever the reply says.
    ui::Widget* refresh = _refresh;
    refresh->setTouchEnabled(false);
    refresh->setBright(false);
    // The steps run in order on the button itself: a wait of 10 seconds, then touch is restored,
    // then the bright look.
    refresh->runAction(Sequence::create(DelayTime::create(kRefreshLockSeconds),
                                        CallFunc::create([refresh] { refresh->setTouchEnabled(true); }),
                                        CallFunc::create([refresh] { refresh->setBright(true); })));
}
