/*
 * Runs two windows: one finds a player by id and sends a friend request, the other sends free
 * coins to ticked friends. In the first, a search request goes out and updateFriendInfo() swaps
 * the search panel for the result, keeping the found id for the add button. In the second,
 * updateUI() copies the friend list and Update() builds one row per call from that copy. Row tags
 * are list positions, and sending turns them back into player ids.
 */
#include "social/ui_add_friend.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "core/net/request_builders.h"
#include "core/platform/platform_proxy.h"
#include "core/player/player.h"
#include "core/tables/string_table.h"
#include "engine/scene/clipping_node.h"
#include "engine/scene/sprite.h"
#include "engine/ui/check_box.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_helper.h"
#include "ui/framework/photo_manager.h"
#include "ui/framework/ui_common.h"
#include "ui/framework/ui_typesetting.h"
#include "ui/framework/widget_helpers.h"

using namespace engine;
using widgets::onRelease;
using widgets::seek;
using widgets::show;

namespace {

constexpr int kCloseClick = 5;
constexpr int kCopiedString = 91;
constexpr int kPlaceholderString = 369;
constexpr int kFriendIdString = 368;
constexpr int kMyIdString = 370;
constexpr int kSendGiftString = 366;
constexpr int kResultPhotoZ = 100;

// A label missing from the layout is skipped, so it does not stop the window from being built.
void setText(ui::Widget* root, const char* name, const std::string& value) {
    if (auto* text = seek<ui::Text>(root, name)) {
        text->setString(value);
    }
}

}  // namespace

// ================================================================ UIAddFriend

UIAddFriend* UIAddFriend::create() { return createWith<UIAddFriend>(); }

UIAddFriend::UIAddFriend() {
    _layerKind = UILAYER_FULL_SCREEN_TOP;
    _enterActionType = UIENTER_NONE;
    _exitActionType = UIEXIT_HIDE;
}

// Reads the leading digits: "12ab" gives 12, while "ab12", "-5" and an empty text give 0. Base 10
// keeps leading zeros harmless, so "0000012345", the padded form shown as the own id, gives 12345.
int UIAddFriend::searchIdOf(const std::string& text) {
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        ++digits;
    }
    if (digits == 0) {
        return 0;
    }
    const std::string number = text.substr(0, digits);
    errno = 0;
    const long value = std::strtol(number.c_str(), nullptr, 10);
    // Both tests are needed: where long is 32 bits an oversized number shows up as ERANGE, where
    // it is wider as a value above INT_MAX. 9999999999 gives 0 either way.
    if (errno == ERANGE || value > INT_MAX) {
        return 0;
    }
    return static_cast<int>(value);
}

// Fails only when the layout cannot be loaded. The edit box, the name label and the photo holder
// may be missing, so the methods that use them allow for null.
bool UIAddFriend::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        return false;
    }
    _root->setTouchEnabled(true);
    onRelease(seek(seek(_root, "Window"), "window_x_button"), kCloseClick, [this] { onTouchExitButton(); });

    _searchPanel = seek(_root, "FRIENDS_window");
    ui::Widget* search = seek(_searchPanel, "searchID");
    if (auto* field = seek<ui::TextField>(search, "TextField")) {
        _editBox = UICommon::replaceTextfieldWithEditBox(field);
        if (_editBox != nullptr) {
            // Keeps the name of the field it replaces, so a lookup by that name can still find the
            // input.
            _editBox->setName("TextField");
            _editBox->setPlaceHolder(safeGetStringData(kPlaceholderString));
            _editBox->setText("");
        }
    }
    // The whole search area opens the keyboard, not just the edit box inside it.
    onRelease(search, 0, [this] { onAttachIME(); });
    setText(_searchPanel, "FriendID", safeGetStringData(kFriendIdString));
    setText(_searchPanel, "Txt_My_ID", safeGetStringData(kMyIdString));
    char id[16];
    // 12345 is shown as "0000012345". The copy button takes the player's id string itself, without
    // this padding.
    std::snprintf(id, sizeof(id), "%010d", social::ownPlayerId());
    setText(_searchPanel, "Label_42", id);
    onRelease(seek(_searchPanel, "Btn_Serach"), 0, [this] { onTouchSearchButton(); });
    onRelease(seek(_searchPanel, "Btn_Copy"), 0, [this] { onTouchCopyButton(); });

    _resultPanel = seek(_root, "FRIENDS_window_1");
    _friendName = seek<ui::Text>(_resultPanel, "Friend_Name");
    onRelease(seek(_resultPanel, "Btn_Add"), 0, [this] { onTouchAddFriendButton(); });
    if (ui::Widget* mask = seek(_resultPanel, "head_mask")) {
        // Here the holder lies on the result panel itself, above its other widgets.
        ClippingNode* holder = social::switchToClipNode(mask);
        if (holder != nullptr) {
            // Removal drops the parent's reference, which could destroy the holder before it is
            // added again. The extra reference bridges that gap and is given back once the result
            // panel holds its own.
            holder->retain();
            holder->removeFromParent();
            _resultPanel->addChild(holder, kResultPhotoZ);
            holder->release();
            _photoHolder = holder;
        }
    }
    return true;
}

// Starts from the search panel; the result panel appears when updateFriendInfo() brings a player.
void UIAddFriend::updateUI() {
    show(_searchPanel, true);
    show(_resultPanel, false);
}

void UIAddFriend::clearSearch() {
    _foundId = 0;
    if (_editBox != nullptr) {
        _editBox->setText("");
    }
}

void UIAddFriend::notifyCloseUI() { clearSearch(); }

// Neither argument is looked at: whichever response is dispatched here closes the window if it is
// open.
void UIAddFriend::onDispatchResponse(const std::string&, const std::string&) {
    if (isOpen()) {
        closeUI();
    }
}

void UIAddFriend::updateFriendInfo(const std::string& name, const std::string& avatar, int playerID) {
    show(_searchPanel, false);
    show(_resultPanel, true);
    if (_friendName != nullptr) {
        _friendName->setString(name);
    }
    // onTouchAddFriendButton() sends this id, so it must change together with the name and photo
    // on show.
    _foundId = playerID;
    if (Sprite* photo = social::photoOf(_photoHolder)) {
        PhotoManager::getInstance()->setSpriteFrameByID(photo, playerID, avatar);
    }
}

void UIAddFriend::onTouchExitButton() {
    clearSearch();
    closeUI();
}

void UIAddFriend::onTouchSearchButton() {
    // A missing edit box counts as empty text, and a text without a usable id is sent as 0.
    RequestSearchFriend(searchIdOf(_editBox != nullptr ? _editBox->getText() : ""));
}

void UIAddFriend::onTouchCopyButton() {
    PlatformProxy::getInstance()->copyToClipboard(Player::getInstance()->getID());
    social::toast(kCopiedString);
}

void UIAddFriend::onTouchAddFriendButton() { RequestAddFriend(_foundId); }

void UIAddFriend::onAttachIME() {
    if (_editBox != nullptr) {
        _editBox->openKeyboard();
    }
}

// ================================================================ UISendGift

UISendGift* UISendGift::create() { return createWith<UISendGift>(); }

UISendGift::UISendGift() {
    _layerKind = UILAYER_FULL_SCREEN_TOP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_HIDE;
}

UISendGift::~UISendGift() = default;

// For a player without a Facebook login this also opens the connect offer, so asking has a visible
// side effect.
bool UISendGift::isOpenUIEnable() { return social::requireFacebook(); }

bool UISendGift::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        return false;
    }
    _root->setTouchEnabled(true);
    onRelease(seek(seek(_root, "window"), "ExitButton"), kCloseClick, [this] { onTouchExitButton(); });
    _selectAll = seek<ui::CheckBox>(_root, "CheckBox");
    if (_selectAll != nullptr) {
        // Starts ticked to match the rows, which getGiftCom() also creates ticked.
        _selectAll->setSelected(true);
        _selectAll->setTouchEnabled(true);
        _selectAll->addEventListener(
            [this](Ref*, ui::CheckBox::EventType) { onTouchSelectAllButton(); });
    }
    onRelease(seek(_root, "send"), 0, [this] { onTouchSendCoinButton(); });
    setText(_root, "txt01", safeGetStringData(kSendGiftString));
    _rows = social::replaceWithRowView(seek(_root, "ListView"));
    if (_rows != nullptr) {
        _rows->setDirection(ui::ScrollView::Direction::VERTICAL);
        _rows->setInertiaScrollEnabled(true);
        _rows->setBounceEnabled(true);
        _rows->setScrollBarEnabled(false);
        _rows->setTouchEnabled(true);
    }
    return true;
}

void UISendGift::updateUI() {
    // Rows are built over many calls, so they work from a copy that keeps its size and order while
    // the player's own list may change.
    _snapshot = Player::getInstance()->getFriendData();
    if (_rows != nullptr) {
        // The old rows must go before the cursor restarts, or getGiftCom() would find them by tag
        // and reuse their old ticks.
        _rows->removeAllChildren();
    }
    _cursor = 0;
}

// Building a single row per call spreads the cost of loading layouts over time. The cursor moves
// on even when a row could not be made, so a failed row is not tried again until the next
// updateUI().
void UISendGift::Update(float) {
    if (_cursor < static_cast<int>(_snapshot.size())) {
        updateFriendCom(_cursor, getGiftCom(_cursor));
        ++_cursor;
    }
}

// Returns the row already tagged with this index or builds a new one; null without a row view, for
// a negative index or when the row layout fails to load.
ui::Widget* UISendGift::getGiftCom(int index) {
    if (_rows == nullptr || index < 0) {
        return nullptr;
    }
    if (auto* row = dynamic_cast<ui::Widget*>(_rows->getChildByTag(index))) {
        return row;
    }
    ui::Widget* row = ui::GUIReader::getInstance()->widgetFromJsonFile(kRowFile);
    if (row == nullptr) {
        return nullptr;
    }
    row->setTag(index);
    if (auto* tick = seek<ui::CheckBox>(row, "Button")) {
        // The check box carries the index too, because onTouchSendCoinButton() reads the position
        // from it rather than from the row.
        tick->setTag(index);
        tick->setSelected(true);
        tick->setTouchEnabled(true);
    }
    _rows->addChild(row);
    // Uses the default holder name "ClipNode", by which updateFriendCom() finds the photo again.
    social::switchToClipNode(seek(row, "photo_mask"));
    return row;
}

void UISendGift::updateFriendCom(int index, ui::Widget* row) {
    // A row from getGiftCom() implies that _rows exists, so it is used below without a test.
    if (row == nullptr || index < 0 || index >= static_cast<int>(_snapshot.size())) {
        return;
    }
    const FriendData& entry = _snapshot[static_cast<size_t>(index)];
    // A friend without a free coin still gets a row, only hidden. That keeps tags equal to list
    // positions, and sending passes over hidden rows.
    row->setVisible(entry.freeCoin);
    setText(row, "name", entry.name);
    // Hidden rows take no place.
    _rows->typesetChildren();
    if (Sprite* photo = social::photoOf(ui::Helper::seekNodeByName(row, "ClipNode"))) {
        PhotoManager::getInstance()->setSpriteFrameByID(photo, entry.playerID, entry.avatar);
    }
}

void UISendGift::onTouchExitButton() { closeUI(); }

void UISendGift::onTouchSelectAllButton() {
    if (_selectAll == nullptr || _rows == nullptr) {
        return;
    }
    const bool ticked = _selectAll->isSelected();
    // Hidden rows take the new state as well, which has no effect on sending because their
    // visibility is tested there.
    for (Node* row : _rows->getChildren()) {
        if (auto* tick = seek<ui::CheckBox>(row, "Button")) {
            tick->setSelected(ticked);
        }
    }
}

void UISendGift::onTouchSendCoinButton() {
    std::vector<int> ids;
    if (_rows != nullptr) {
        const std::vector<FriendData>& friends = Player::getInstance()->getFriendData();
        for (Node* row : _rows->getChildren()) {
            auto* tick = seek<ui::CheckBox>(row, "Button");
            // Hidden rows are created ticked, so the tick alone would let in friends whose free
            // coin is not available.
            if (tick == nullptr || !tick->isSelected() || !row->isVisible()) {
                continue;
            }
            // The tag is looked up in the player's current list, not in the copy; a tag past its
            // end gives no entry and the row is skipped.
            if (const auto entry = social::entryAt(friends, tick->getTag())) {
                ids.push_back(entry->playerID);
            }
        }
    }
    // With nobody chosen no request goes out, but the window closes all the same.
    if (!ids.empty()) {
        RequestSendFriendCoin(ids);
    }
    closeUI();
}
