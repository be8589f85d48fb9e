/*
 * Lists the player's gifts for collecting, beside a page for sending coins, with login panels for
 * guests. The gifts live in Player; updateUI picks the panels and updateGift fits the rows to the
 * list, with row index, button tag and entry index the same number. A touch goes through collect,
 * which notes the gifts in _pending before the request is sent, and a pending id blocks a second
 * collect. The reply names the collected gifts; floatCollected takes those out of _pending and
 * floats their coins summed by touch position, and updateUI then redraws.
 */
#include "social/ui_gift.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/leaders/leaders_manager.h"
#include "core/net/reply_reader.h"
#include "core/net/request_builders.h"
#include "core/platform/platform_proxy.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/tables/slot_records.h"
#include "core/tables/string_table.h"
#include "core/util/money.h"
#include "engine/scene/clipping_node.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/list_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "ui/framework/ui_common.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/widget_helpers.h"
#include "ui/fx/reward_text.h"

using namespace engine;
using widgets::onRelease;
using widgets::seek;
using widgets::show;

namespace {

constexpr int kCloseClick = 5;
constexpr int kFacebookLogin = 2;
constexpr int kGiftPageReply = 35;
constexpr int kCollectReply = 36;
constexpr int kFromGameString = 13;
constexpr int kLeaderCoinString = 1237;
constexpr int kLeaderRewardString = 1238;
constexpr int kCoinsString = 10010;

enum GiftKind { FROM_FRIEND = 0, FROM_GAME = 1 };
// These numbers are compared with awardType as it comes in the gift data, so they cannot be
// renumbered here alone. An unlisted value gets an empty description and counts as paying no
// coins.
enum AwardKind { COINS = 1, FREE_SPINS = 2, LEADER_COINS = 3, LEADER_OTHER = 4 };

// Negative amounts from the server count as nothing.
uint64_t amountOf(const GiftData& gift) { return gift.award > 0 ? static_cast<uint64_t>(gift.award) : 0; }

// Decides both what floats after a collect and what the collect-all button takes: types 1 and 3
// pay coins, 2 and 4 do not.
bool paysCoins(const GiftData& gift) { return gift.awardType == COINS || gift.awardType == LEADER_COINS; }

// A label may be a Text or a bitmap-font text, so both casts are tried. A missing widget or one of
// another type is passed over.
void setText(Node* root, const char* name, const std::string& value) {
    ui::Widget* widget = seek(root, name);
    if (auto* text = dynamic_cast<ui::Text*>(widget)) {
        text->setString(value);
    } else if (auto* font = dynamic_cast<ui::TextBMFont*>(widget)) {
        font->setString(value);
    }
}

void outlineWord(ui::Widget* button, int stringId) {
    if (auto* word = seek<ui::Text>(button, "word")) {
        word->setString(safeGetStringData(stringId));
        word->enableOutline(Color4B(0, 0, 0, 255), 1);
    }
}

void openTag(EUITAG tag) {
    if (UIBasicUnit* unit = UIController::getInstance()->getController(tag)) {
        unit->openUI();
    }
}

// The board's name of a leader-board reward; none when the reward-table row is unknown.
bool boardName(int rankID, std::string& out) {
    const int id = LeadersManager::getInstance()->getNameStringIDByTableID(rankID);
    if (id == -1) {
        return false;
    }
    out = safeGetStringData(id);
    return true;
}

// The description of a gift and which icons show (coins, free spins).
std::string describe(const GiftData& gift, bool& coinIcon, bool& spinIcon) {
    coinIcon = false;
    spinIcon = false;
    const std::string amount = GetMoneyFormat(amountOf(gift));
    std::string name;
    switch (gift.awardType) {
        case COINS:
            coinIcon = true;
            return composeStringData(safeGetStringData(gift.infoID), amount);
        case FREE_SPINS:
            // The text needs the machine's name, so a slotID without a table record gives an empty
            // text and leaves the spin icon off.
            if (const SlotMachineData* machine = ExternalTable<SlotMachineData>::getRecordByID(gift.slotID)) {
                spinIcon = true;
                return composeStringData(safeGetStringData(gift.infoID), amount,
                                         safeGetStringData(machine->NameStringID));
            }
            return "";
        case LEADER_COINS:
            if (!boardName(gift.rankID, name)) {
                return "";
            }
            return composeStringData(safeGetStringData(kLeaderCoinString), name, std::to_string(gift.ranking),
                                     safeGetStringData(kCoinsString), amount);
        case LEADER_OTHER:
            if (!boardName(gift.rankID, name)) {
                return "";
            }
            return composeStringData(safeGetStringData(kLeaderRewardString), name, std::to_string(gift.ranking),
                                     safeGetStringData(gift.rewardStringID), std::to_string(amountOf(gift)));
        default:
            return "";
    }
}

}  // namespace

UIGift* UIGift::create() { return createWith<UIGift>(); }

UIGift::UIGift() {
    _layerKind = UILAYER_FULL_SCREEN_TOP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_HIDE;
}

UIGift::~UIGift() = default;

bool UIGift::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        return false;
    }
    _root->setTouchEnabled(true);
    ui::Widget* window = seek(_root, "window");
    ui::Widget* tabBar = seek(window, "Button");
    ui::Widget* sendPage = seek(_root, "SEND_GIFT");
    ui::Widget* inbox = seek(_root, "INBOX");
    const int titles[] = {507, 508};
    // The order must match the tab buttons: Button_1 belongs to SEND_GIFT and Button_2 to INBOX.
    // If one tab or page is missing, both vectors are emptied and later calls to setFocusPage are
    // skipped.
    ui::Widget* pages[] = {sendPage, inbox};
    for (int n = 0; n < 2; ++n) {
        auto* tab = seek<ui::Button>(tabBar, "Button_" + std::to_string(n + 1));
        auto* page = dynamic_cast<ui::Layout*>(pages[n]);
        if (tab == nullptr || page == nullptr) {
            _tabs.clear();
            _pages.clear();
            break;
        }
        tab->setTitleText(safeGetStringData(titles[n]));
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
    _ball = seek(window, "ball");
    onRelease(seek(window, "ExitButton"), kCloseClick, [this] { onTouchExitButton(); });

    _facebookLogin = seek(sendPage, "FacebookLogin");
    setText(_facebookLogin, "word", safeGetStringData(501));
    ui::Widget* sendCoins = seek(_facebookLogin, "SEND_FREE_COINS");
    outlineWord(sendCoins, 516);
    outlineWord(seek(_facebookLogin, "SEND_FREE_SPINS"), 517);
    onRelease(sendCoins, 0, [this] { onTouchSendCoinButton(); });

    _sendGuest = seek(sendPage, "GuestLogin");
    _inboxGuest = seek(inbox, "GuestLogin");
    for (ui::Widget* guest : {_sendGuest, _inboxGuest}) {
        setText(guest, "Title", safeGetStringData(356));
        setText(guest, "Txt_01", safeGetStringData(357));
        onRelease(seek(guest, "Btn_CONNECT"), 0, [this] { onTouchConnectFacebookButton(); });
    }

    _items = seek(inbox, "Items");
    setText(_items, "word", safeGetStringData(506));
    _list = seek<ui::ListView>(_items, "ListView");
    if (_list != nullptr) {
        _list->setDirection(ui::ScrollView::Direction::VERTICAL);
        _list->setBounceEnabled(true);
    }
    _collectAll = seek(_items, "btn_GetAllCoins");
    onRelease(_collectAll, 0, [this] { onTouchCollectAllCoin(); });

    _noItems = seek(inbox, "NoItems");
    setText(_noItems, "Txt_01", safeGetStringData(504));
    setText(_noItems, "Txt_02", safeGetStringData(505));
    onRelease(seek(_noItems, "Button_1"), 0, [this] { onTouchSendCoinButton(); });
    onRelease(seek(_noItems, "Button_2"), 0, [this] { onTouchInviteButton(); });
    return true;
}

// The rows hold raw pointers into the removed tree, so they are dropped with it. The null _list
// makes getGiftCom return early until the screen is built again.
void UIGift::destroyUI() {
    if (_root != nullptr) {
        _root->removeFromParent();
        _root = nullptr;
    }
    _rows.clear();
    _list = nullptr;
}

void UIGift::notifyOpenUI() {
    // A collect refused by the server never comes back: its gifts may be touched again.
    _pending.clear();
    Player* player = Player::getInstance();
    player->refreshGiftData();
    player->syncPartOfGiftData();
}

// Exactly one inbox panel is visible: the items when there are gifts, otherwise NoItems for a
// Facebook login or the guest panel. A guest who has gifts therefore still sees the list. The send
// page depends on the login alone.
void UIGift::updateUI() {
    if (_root == nullptr) {
        return;
    }
    Player* player = Player::getInstance();
    const bool facebook = player->_loginType == kFacebookLogin;
    const bool empty = player->getGiftData().empty();
    show(_ball, !empty);
    show(_items, !empty);
    show(_noItems, empty && facebook);
    show(_inboxGuest, empty && !facebook);
    show(_facebookLogin, facebook);
    show(_sendGuest, !facebook);
    updateGift();
}

// Trims from the tail so that index and tag still match, then builds or refreshes rows for the
// whole list in one call. Rows are reused: when the first gift is gone, row 0 shows the one that
// has moved up.
void UIGift::updateGift() {
    const size_t gifts = Player::getInstance()->getGiftData().size();
    while (_rows.size() > gifts) {
        if (_list != nullptr) {
            _list->removeItem(_list->getIndex(_rows.back().widget));
        }
        _rows.pop_back();
    }
    for (size_t i = 0; i < gifts; ++i) {
        updateGiftCom(static_cast<int>(i), getGiftCom(static_cast<int>(i)));
    }
}

void UIGift::notifyCloseUI() {
    if (!_tabs.empty()) {
        UICommon::setFocusPage(0, _tabs, _pages);
    }
}

// The cursor stops at the end and does not wrap: with 3 gifts it does rows 0, 1, 2 and then idles
// until a fourth is added. Changes to earlier entries reach the rows through updateUI.
void UIGift::Update(float) {
    if (_cursor < static_cast<int>(Player::getInstance()->getGiftData().size())) {
        updateGiftCom(_cursor, getGiftCom(_cursor));
        ++_cursor;
    }
}

void UIGift::UpdatePerSecond(float) {
    Player* player = Player::getInstance();
    if (player->isGiftDataDirty()) {
        player->syncPartOfGiftData();
    }
}

void UIGift::onDispatchResponse(const std::string& command, const std::string& body) {
    const int tag = std::atoi(command.c_str());
    // A collect reply is handled even while the screen is closed, so that its pending entries are
    // settled; updateUI returns early if there is no root. A gift page reply is acted on just
    // while the screen is open.
    if (tag == kCollectReply) {
        floatCollected(body);
        updateUI();
    } else if (tag == kGiftPageReply && isOpen()) {
        updateUI();
    }
}

// Returns the row widget, building whatever rows are missing up to the index. Null means no list,
// a negative index or a row file that did not load.
ui::Widget* UIGift::getGiftCom(int index) {
    if (_list == nullptr || index < 0) {
        return nullptr;
    }
    if (static_cast<size_t>(index) < _rows.size()) {
        return _rows[static_cast<size_t>(index)].widget;
    }
    // Rows are made in order, so the one asked for is always the next.
    while (_rows.size() <= static_cast<size_t>(index)) {
        ui::Widget* row = ui::GUIReader::getInstance()->widgetFromJsonFile(kRowFile);
        if (row == nullptr) {
            return nullptr;
        }
        // Row and buttons get the vector position as their tag. The list and _rows are appended to
        // together below, so their order stays equal.
        const int tag = static_cast<int>(_rows.size());
        row->setTag(tag);
        for (const char* name : {"Button_collect", "Button_GiftBack"}) {
            if (ui::Widget* button = seek(row, name)) {
                button->setTag(tag);
            }
        }
        ui::Widget* collect = seek(row, "Button_collect");
        onRelease(collect, 0, [this, collect] { onTouchCollectGiftButton(collect->getTag()); });
        ui::Widget* back = seek(row, "Button_GiftBack");
        onRelease(back, 0, [this, back] { onTouchCollectAndGiftBackButton(back->getTag()); });
        Row entry;
        entry.widget = row;
        ClippingNode* holder = social::switchToClipNode(seek(row, "photo_mask"));
        entry.photo.attach(social::photoOf(holder));
        _list->pushBackCustomItem(row);
        _rows.push_back(std::move(entry));
    }
    return _rows[static_cast<size_t>(index)].widget;
}

void UIGift::updateGiftCom(int index, ui::Widget* row) {
    const std::vector<GiftData>& gifts = Player::getInstance()->getGiftData();
    // updateGift and Update call getGiftCom as an argument, so a new row is already in _rows when
    // this check runs. A row that failed to load arrives as null and ends here.
    if (row == nullptr || index < 0 || static_cast<size_t>(index) >= gifts.size() ||
        static_cast<size_t>(index) >= _rows.size()) {
        return;
    }
    const GiftData& gift = gifts[static_cast<size_t>(index)];
    // Three ints take at most 11 characters each; with two slashes and the terminator that makes
    // 36, which fits in 48.
    char date[48];
    std::snprintf(date, sizeof(date), "%d/%d/%d", gift.date.year, gift.date.month, gift.date.day);
    setText(row, "Lbl_time", date);

    Node* holder = row->getChildByName("ClipNode");
    if (holder == nullptr) {
        holder = ui::Helper::seekNodeByName(row, "ClipNode");
    }
    ui::Widget* collect = seek(row, "Button_collect");
    ui::Widget* back = seek(row, "Button_GiftBack");
    // Exactly one of the two buttons is shown: gift back for a friend who can still be sent a
    // coin, plain collect otherwise. A game gift keeps giftBack false and shows pic_woman in place
    // of the photo.
    bool giftBack = false;
    bool fromFriend = false;
    std::string sender;
    if (gift.giftType == FROM_GAME) {
        sender = safeGetStringData(kFromGameString);
    } else if (gift.giftType == FROM_FRIEND) {
        fromFriend = true;
        sender = gift.name;
        giftBack = Player::getInstance()->isSendFreeCoinEnable(gift.playerID);
        _rows[static_cast<size_t>(index)].photo.show(gift.playerID, gift.avatar);
    }
    setText(row, "Txt_1", sender);
    show(seek(row, "pic_woman"), gift.giftType == FROM_GAME);
    show(holder, fromFriend);
    show(collect, !giftBack);
    show(back, giftBack);

    bool coinIcon = false;
    bool spinIcon = false;
    // describe sets both icon flags, so it has to run before the two show calls that read them.
    setText(row, "Txt_2", describe(gift, coinIcon, spinIcon));
    show(seek(row, "Image_1"), coinIcon);
    show(seek(row, "Image_2"), spinIcon);
}

void UIGift::onTouchPageButton(int page) {
    if (!_tabs.empty()) {
        UICommon::setFocusPage(page, _tabs, _pages);
    }
}

void UIGift::onTouchExitButton() { closeUI(); }

void UIGift::onTouchSendCoinButton() { openTag(EUITAG_SEND_GIFT); }

void UIGift::onTouchInviteButton() { openTag(EUITAG_INVITE); }

void UIGift::onTouchConnectFacebookButton() {
    PlatformProxy::getInstance()->facebookLogin();
    openTag(EUITAG_LOADING);
}

// An id stays pending from collect until a reply names it or the screen is opened again. Meanwhile
// another touch on the same gift sends nothing.
bool UIGift::isPending(int uniqueID) const {
    for (const Pending& p : _pending) {
        if (p.uniqueID == uniqueID) {
            return true;
        }
    }
    return false;
}

// Records the gifts before asking the server, because floatCollected works from these records and
// not from the Player list. The position is taken at the touch, as the row may be gone or hold
// another gift by the time of the reply. Awards other than coins are stored with amount 0: they
// get confirmed but add nothing to a float.
void UIGift::collect(const std::vector<const GiftData*>& gifts, bool onekey, const Vec2& position) {
    std::vector<int> ids;
    for (const GiftData* gift : gifts) {
        ids.push_back(gift->uniqueID);
        _pending.push_back(Pending{gift->uniqueID, paysCoins(*gift) ? amountOf(*gift) : 0, position});
    }
    if (!ids.empty()) {
        RequestCollectGift(ids, onekey);
    }
}

void UIGift::onTouchCollectGiftButton(int tag) {
    const auto gift = social::entryAt(Player::getInstance()->getGiftData(), tag);
    if (!gift || isPending(gift->uniqueID)) {
        return;
    }
    ui::Widget* button = static_cast<size_t>(tag) < _rows.size() ? seek(_rows[static_cast<size_t>(tag)].widget, "Button_collect")
                                                                  : nullptr;
    collect({&*gift}, false, button != nullptr ? button->getWorldPosition() : Vec2());
    // Free spins belong to one machine, so the state of that slotID is requested after the collect
    // request.
    if (gift->awardType == FREE_SPINS) {
        RequestSyncSlotMachineState({gift->slotID});
    }
}

void UIGift::onTouchCollectAndGiftBackButton(int tag) {
    const auto gift = social::entryAt(Player::getInstance()->getGiftData(), tag);
    if (!gift || isPending(gift->uniqueID)) {
        return;
    }
    RequestSendFriendCoin({gift->playerID});
    ui::Widget* button = static_cast<size_t>(tag) < _rows.size() ? seek(_rows[static_cast<size_t>(tag)].widget, "Button_GiftBack")
                                                                  : nullptr;
    collect({&*gift}, false, button != nullptr ? button->getWorldPosition() : Vec2());
    if (gift->awardType == FREE_SPINS) {
        RequestSyncSlotMachineState({gift->slotID});
    }
}

void UIGift::onTouchCollectAllCoin() {
    Player* player = Player::getInstance();
    // A copy, because coins keeps pointers to its elements while the requests go out; a change to
    // the Player list cannot move them.
    const std::vector<GiftData> gifts = player->getGiftData();
    std::vector<int> giftBack;
    std::vector<const GiftData*> coins;
    for (const GiftData& gift : gifts) {
        if (!paysCoins(gift) || isPending(gift.uniqueID)) {
            continue;
        }
        // One coin per friend and day: a sender who had it already, or twice in the list, gets none.
        if (gift.giftType == FROM_FRIEND && player->isSendFreeCoinEnable(gift.playerID) &&
            std::find(giftBack.begin(), giftBack.end(), gift.playerID) == giftBack.end()) {
            giftBack.push_back(gift.playerID);
        }
        // Two coin gifts from friend 7 put 7 into giftBack once, yet both gifts are collected.
        coins.push_back(&gift);
    }
    if (!giftBack.empty()) {
        RequestSendFriendCoin(giftBack);
    }
    // The batch shares one position, so its amounts end up in a single float.
    collect(coins, true, _collectAll != nullptr ? _collectAll->getWorldPosition() : Vec2());
}

// A reply that cannot be read, or has no giftData list, leaves _pending as it was.
void UIGift::floatCollected(const std::string& body) {
    Reply reply(body);
    const rapidjson::Value* list = reply.ok() ? reply.list("giftData") : nullptr;
    if (list == nullptr) {
        return;
    }
    std::vector<Pending> confirmed;
    walkReplyList(*list, [this, &confirmed](const char*, const rapidjson::Value& entry) {
        int uniqueID = 0;
        if (!entry.IsObject() || !readInt(entry, "uniqueID", uniqueID)) {
            // A malformed entry ends the walk, but gifts confirmed before it still float.
            return ReplyWalk::Stop;
        }
        for (auto it = _pending.begin(); it != _pending.end(); ++it) {
            if (it->uniqueID == uniqueID) {
                confirmed.push_back(*it);
                // Erasing invalidates the iterator, so the loop has to be left at once. An id that
                // is not pending simply finds no match.
                _pending.erase(it);
                break;
            }
        }
        return ReplyWalk::Next;
    });
    // One float per touched button: the gifts collected together rise together.
    while (!confirmed.empty()) {
        // A copy, since the front element is erased below. The front matches its own position, so
        // each round removes at least one entry and the loop ends. Amounts of 100 and 200 at one
        // button and 50 at another give floats of 300 and 50.
        const Vec2 at = confirmed.front().position;
        uint64_t total = 0;
        for (auto it = confirmed.begin(); it != confirmed.end();) {
            if (it->position == at) {
                total += it->amount;
                it = confirmed.erase(it);
            } else {
                ++it;
            }
        }
        // Without a root there is nothing to float on, but the entries have left _pending all the
        // same.
        if (total != 0 && _root != nullptr) {
            playRewardTextBMFontEffect(_root, at, total);
        }
    }
}
