/*
 * Opens and fills a player's profile window from a server reply. openUIByType stores whose profile
 * is wanted and sends the query; onDispatchResponse later parses the reply, opens or updates the
 * window, and only then hands the data to refreshUIByData. createUI looks up the widgets once and
 * keeps their pointers, which the update and refresh methods share. _type and _playerId must be
 * set before the reply is handled, because they decide what is shown and who would be unfriended.
 * Message edits go out through editBoxReturn and come back as a second kind of reply.
 */
#include "social/ui_profile.h"

#include <cstdio>
#include <cstdlib>

#include "core/net/reply_reader.h"
#include "core/net/request_builders.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/tables/slot_records.h"
#include "core/tables/string_table.h"
#include "core/util/game_utils.h"
#include "core/util/money.h"
#include "engine/actions/actions_ease.h"
#include "engine/scene/sprite.h"
#include "engine/scene/clipping_node.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/list_view.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"
#include "ui/framework/ui_common.h"
#include "ui/framework/ui_confirm_window.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/widget_helpers.h"
#include "ui/fx/custom_actions.h"

using namespace engine;
using widgets::onRelease;
using widgets::seek;
using widgets::show;

namespace {

// The two reply numbers that onDispatchResponse compares with its command text; other commands are
// ignored there.
constexpr int kProfileReply = 39;
constexpr int kExpressReply = 40;
constexpr int kCloseClick = 5;
constexpr int kAskUnfriendString = 360;
constexpr int kOwnPlaceholder = 704;
constexpr int kOtherPlaceholder = 706;
// Shared by the bar's fill and the percent count. Actions are looked up by tag on one node at a
// time, so the same value on two widgets does not clash.
constexpr int kLevelBarTag = 0x509;
// Both level animations run this long, so bar and number finish together.
constexpr float kLevelCountSeconds = 2.0f;
const Color4B kOutline(0, 0, 0, 255);

// Lets callers pass the result of a failed lookup: a label absent from the layout stays null and
// is skipped here.
void setText(ui::Text* text, const std::string& value) {
    if (text != nullptr) {
        text->setString(value);
    }
}

// Returns the label so that a caller can keep it, as createUI does with _idKey; the result is null
// when no such label is found.
ui::Text* labelWith(ui::Widget* root, const char* name, int stringId) {
    auto* text = seek<ui::Text>(root, name);
    setText(text, safeGetStringData(stringId));
    return text;
}

// The pattern must take exactly three ints. Even with three 11-character values, the bracketed
// form needs 38 bytes with its terminator, so the 48 are enough.
std::string dateText(const char* pattern, int y, int m, int d) {
    char text[48];
    std::snprintf(text, sizeof(text), pattern, y, m, d);
    return text;
}

// One history entry; false at a missing or mistyped key.
bool readHistory(const rapidjson::Value& entry, QueryProfileResponse_history& out) {
    // The readers are chained with ||, so the first failure ends the reading. The coin may already
    // be in out by then; the caller drops the entry in that case.
    int y = 0;
    int m = 0;
    int d = 0;
    int slot = 0;
    if (!entry.IsObject() || !readInt(entry, "y", y) || !readInt(entry, "m", m) || !readInt(entry, "d", d) ||
        !readInt(entry, "slot", slot) || !readU64(entry, "coin", out.coin)) {
        return false;
    }
    out.date = dateText("[%d-%02d-%02d]", y, m, d);
    const SlotMachineData* machine = ExternalTable<SlotMachineData>::getRecordByID(slot);
    // A machine id without a table record does not reject the entry: it gets the kNoMachineString
    // text, and the date and coins still show.
    out.slotName = safeGetStringData(machine != nullptr ? machine->NameStringID : UIProfile::kNoMachineString);
    return true;
}

// The list must be present under its name and be a JSON object, not an array; otherwise the result
// is false and out is left as it was.
bool readHistories(const rapidjson::Value& root, const char* name, std::vector<QueryProfileResponse_history>& out) {
    const rapidjson::Value* list = nullptr;
    if (root.IsObject()) {
        // rapidjson asserts when a missing key is read with operator[] or when FindMember is used
        // on a non-object, hence the IsObject test first and the comparison with MemberEnd.
        auto member = root.FindMember(name);
        if (member != root.MemberEnd() && member->value.IsObject()) {
            list = &member->value;
        }
    }
    if (list == nullptr) {
        return false;
    }
    out.clear();
    // Each entry is read into a fresh local and appended only when complete, so a half-read one
    // never reaches out. A bad entry stops the walk instead of being skipped.
    return walkReplyList(*list, [&out](const char*, const rapidjson::Value& entry) {
        QueryProfileResponse_history history;
        if (!readHistory(entry, history)) {
            return ReplyWalk::Stop;
        }
        out.push_back(std::move(history));
        return ReplyWalk::Next;
    });
}

// Replaces the list's lines with one copy of the model per entry, in the order of the entries.
// Without a model the list is left empty, so lines of an earlier player do not remain.
void fillHistoryList(ui::ListView* list, ui::Widget* model, const std::vector<QueryProfileResponse_history>& entries) {
    if (list == nullptr) {
        return;
    }
    // The same window is refilled by later replies; without this the new lines would be added
    // below the old ones.
    list->removeAllItems();
    if (model == nullptr) {
        return;
    }
    for (const QueryProfileResponse_history& entry : entries) {
        ui::Widget* line = model->clone();
        // The copy takes over the model's visibility, so a model hidden in the layout would
        // otherwise give hidden lines.
        line->setVisible(true);
        setText(seek<ui::Text>(line, "lab_date"), entry.date);
        setText(seek<ui::Text>(line, "lab_slotname"), entry.slotName);
        setText(seek<ui::Text>(line, "lab_coin"), GetMoneyFormat(entry.coin));
        list->pushBackCustomItem(line);
    }
}

}  // namespace

UIProfile* UIProfile::create() { return createWith<UIProfile>(); }

UIProfile::UIProfile() {
    _layerKind = UILAYER_FULL_SCREEN_TOP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_HIDE;
}

// Balances the retain in createUI. The template has no parent by then, so this reference is what
// kept it alive.
UIProfile::~UIProfile() {
    if (_recordTemplate != nullptr) {
        _recordTemplate->release();
    }
}

// Checks the reply code, then the two objects, then their fields, and last the histories.
// Everything is collected in a local that is moved to out at the end, so out is unchanged after a
// failure.
bool UIProfile::parseProfile(const std::string& body, QueryProfileResponse& out) {
    Reply reply(body);
    // Only code 1 counts as success; any other code is refused before the body's objects are
    // looked at.
    if (!reply.ok() || reply.code() != 1) {
        return false;
    }
    const rapidjson::Document& root = reply.document();
    const rapidjson::Value* profile = reply.object("profile");
    const rapidjson::Value* records = reply.object("slotRecords");
    if (profile == nullptr || records == nullptr) {
        return false;
    }
    QueryProfileResponse data;
    QueryProfileResponse_profile& p = data.profile;
    int y = 0;
    int m = 0;
    int d = 0;
    if (!readInt(*profile, "id", p.id) || !readText(*profile, "avatar", p.avatar) ||
        !readText(*profile, "express", p.express) || !readText(*profile, "name", p.name) ||
        !readInt(*profile, "sinceY", y) || !readInt(*profile, "sinceM", m) || !readInt(*profile, "sinceD", d) ||
        !readInt(*profile, "vip", p.vip) || !readU64(*profile, "coin", p.coin) ||
        !readInt(*profile, "level", p.level) || !readU64(*profile, "exp", p.exp)) {
        return false;
    }
    // The three numbers are joined here once, so the window only has to show a finished text.
    p.since = dateText("%d-%02d-%02d", y, m, d);
    QueryProfileResponse_slotRecords& r = data.slotRecords;
    // The biggest win is read in 64 bits: a big winner's profile must still open.
    if (!readU64(*records, "totalWin", r.totalWin) || !readU64(*records, "biggestWin", r.biggestWin) ||
        !readInt(*records, "winningSpins", r.winningSpins) || !readInt(*records, "totalSpins", r.totalSpins)) {
        return false;
    }
    // Both histories are required: a reply that lacks one of the keys is refused as a whole, even
    // if the other list is fine.
    if (!readHistories(root, "jackpotHistory", data.jackpotHistory) ||
        !readHistories(root, "bigWinHistory", data.bigWinHistory)) {
        return false;
    }
    out = std::move(data);
    return true;
}

// For the own profile the playerId argument is ignored and the ids come from the local player. An
// unknown kind changes nothing and sends nothing.
void UIProfile::openUIByType(int kind, int playerId) {
    if (kind == PROFILE_OWN) {
        _type = kind;
        _playerId = social::ownPlayerId();
        RequestQueryProfile(Player::getInstance()->getID());
    } else if (kind == PROFILE_OTHER) {
        _type = kind;
        _playerId = playerId;
        RequestQueryProfile(std::to_string(playerId));
    }
}

// The command is a number in text form; atoi gives 0 for text without a number, which matches
// neither reply.
void UIProfile::onDispatchResponse(const std::string& command, const std::string& body) {
    const int tag = std::atoi(command.c_str());
    if (tag == kProfileReply) {
        QueryProfileResponse data;
        // Parsing comes before any change to the window, so a bad reply neither opens it nor
        // disturbs what it shows.
        if (!parseProfile(body, data)) {
            return;
        }
        // An open window is only switched to the current _type and _playerId; a closed one has to
        // open first. The data goes in last because refreshUIByData writes to widgets that must
        // already exist, and a failed opening skips it.
        if (isOpen()) {
            updateUI();
        } else if (!openUI()) {
            return;
        }
        refreshUIByData(data);
    } else if (tag == kExpressReply) {
        Reply reply(body);
        std::string express;
        // The box takes the text the server sends back, not the text that was typed. A refused or
        // unreadable reply leaves the box alone.
        if (reply.ok() && reply.code() == 1 && readText(reply.document(), "express", express) && _express != nullptr) {
            _express->setText(express);
        }
    }
}

// Fails only when the layout itself cannot be loaded. Other lookups may leave null pointers, so
// code using them has to allow for that, as setText does.
bool UIProfile::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        return false;
    }
    _root->setTouchEnabled(true);
    onRelease(seek(seek(_root, "layout_window"), "btn_exit"), kCloseClick, [this] { onTouchExitButton(); });

    ui::Widget* tabs = seek(_root, "layout_tabs");
    const std::pair<const char*, int> tabNames[] = {
        {"btn_profile_tab", 701}, {"btn_records_tab", 702}, {"btn_history_tab", 703}};
    const char* pageNames[] = {"layout_profile", "layout_records", "layout_history"};
    // Tabs and pages are paired by index, so it is all three pairs or none. If the second page
    // were missing, the first pair would be dropped too, and the empty vectors switch off tab
    // handling in the rest of the class.
    for (int n = 0; n < 3; ++n) {
        auto* tab = seek<ui::Button>(tabs, tabNames[n].first);
        auto* page = seek<ui::Layout>(_root, pageNames[n]);
        if (tab == nullptr || page == nullptr) {
            _tabs.clear();
            _pages.clear();
            break;
        }
        tab->setTitleText(safeGetStringData(tabNames[n].second));
        _tabs.push_back(tab);
        _pages.push_back(page);
    }
    if (!_tabs.empty()) {
        UICommon::initTabStyle(_tabs);
        for (ui::Button* tab : _tabs) {
            // The tag is read when the tab is released, not when the handler is made, and serves
            // as the index of the page to show.
            onRelease(tab, tab->getClickSoundID(), [this, tab] { onTouchTabButton(tab->getTag()); });
        }
        UICommon::setFocusPage(0, _tabs, _pages);
    }

    ui::Widget* photo = seek(_root, "layout_photo");
    _photo.attach(social::photoOf(social::switchToClipNode(seek(photo, "img_photo_mask"))));
    _name = seek<ui::Text>(photo, "lab_name");
    _idKey = labelWith(photo, "lab_key_id", 252);
    _idValue = seek<ui::Text>(photo, "lab_value_id");
    labelWith(photo, "lab_key_playedsince", 705);
    _since = seek<ui::Text>(photo, "lab_value_playedsince");
    _vipCard = seek<ui::ImageView>(photo, "img_vipcard");
    onRelease(_vipCard, 0, [this] { onTouchVipCard(); });

    ui::Widget* express = seek(_root, "layout_express");
    if (auto* field = seek<ui::TextField>(express, "txf_express")) {
        // The layout's text field is replaced by an edit box. The box gets the field's name, so a
        // search by that name finds it, and this window as delegate, so finished input arrives in
        // editBoxReturn.
        _express = UICommon::replaceTextfieldWithEditBox(field);
        if (_express != nullptr) {
            _express->setName("txf_express");
            _express->setDelegate(this);
        }
    }
    _editMark = seek(express, "img_edit");

    ui::Widget* progress = seek(_root, "layout_progress");
    labelWith(progress, "lab_key_coins", 28);
    labelWith(progress, "lab_key_level", 29);
    _coins = seek<ui::Text>(progress, "lab_value_coins");
    _levelExp = seek<ui::Text>(progress, "lab_value_levelexp");
    for (ui::Text* text : {_coins, _levelExp}) {
        if (text != nullptr) {
            text->enableOutline(kOutline, 3);
        }
    }
    _level = seek<ui::Text>(progress, "lab_value_level");
    _levelBar = seek<ui::LoadingBar>(progress, "bar_levelbar");
    _barHead = seek(progress, "img_barhead");
    _buyNow = seek(progress, "btn_buynow");
    onRelease(_buyNow, 0, [this] { onTouchBuyNowButton(); });
    _unfriend = seek(seek(_root, "layout_profile"), "btn_unfriend");
    onRelease(_unfriend, 0, [this] { onTouchDeleteFriendButton(); });

    ui::Widget* slot = seek(seek(_root, "layout_records"), "layout_slot");
    labelWith(slot, "lab_title", 33);
    labelWith(slot, "lab_key_totalwin", 707);
    labelWith(slot, "lab_key_biggestwin", 708);
    labelWith(slot, "lab_key_winningspins", 709);
    labelWith(slot, "lab_key_totalspins", 710);
    _totalWin = seek<ui::Text>(slot, "lab_value_totalwin");
    _biggestWin = seek<ui::Text>(slot, "lab_value_biggestwin");
    _winningSpins = seek<ui::Text>(slot, "lab_value_winningspins");
    _totalSpins = seek<ui::Text>(slot, "lab_value_totalspins");

    ui::Widget* history = seek(_root, "layout_history");
    labelWith(history, "lab_jp_title", 30);
    labelWith(history, "lab_bigwin_title", 31);
    _jackpotList = seek<ui::ListView>(history, "list_history_jp");
    _bigWinList = seek<ui::ListView>(history, "list_history_bigwin");
    for (ui::ListView* list : {_jackpotList, _bigWinList}) {
        if (list != nullptr) {
            list->setBounceEnabled(true);
            list->setScrollBarEnabled(true);
        }
    }
    // The template line is kept aside for the copies; the lists hold only copies.
    _recordTemplate = seek(history, "layout_singlerecord");
    if (_recordTemplate != nullptr) {
        // Retained before it is removed: the parent's reference goes away with removeFromParent,
        // and without another one the template could be freed before the first copy is made.
        _recordTemplate->retain();
        _recordTemplate->removeFromParent();
    }
    return true;
}

void UIProfile::destroyUI() {
    if (_root != nullptr) {
        _root->removeFromParent();
        _root = nullptr;
    }
    // The edit box goes with the root's tree; with the pointer null, the checks in updateUI,
    // refreshUIByData and the message reply skip it.
    _express = nullptr;
}

// Goes back to the first page, so the window does not open on the tab where it was left.
void UIProfile::notifyOpenUI() {
    if (!_tabs.empty()) {
        UICommon::setFocusPage(0, _tabs, _pages);
    }
}

// Sets only what depends on whose profile it is; the values come from refreshUIByData. Unfriending
// needs another player who is currently a friend, while id, edit mark and buy button belong to the
// own profile.
void UIProfile::updateUI() {
    const bool own = _type == PROFILE_OWN;
    show(_unfriend, !own && Player::getInstance()->isFriend(_playerId));
    show(_idKey, own);
    show(_idValue, own);
    show(_editMark, own);
    if (_express != nullptr) {
        // Another player's message is shown in the same box, so touch is turned off there to keep
        // it from being edited.
        _express->setTouchEnabled(own);
    }
    show(_buyNow, own);
}

void UIProfile::notifyCloseUI() {
    if (_levelBar != nullptr) {
        _levelBar->stopActionByTag(kLevelBarTag);
    }
}

// Sends the text without changing anything locally; the reply handler sets the box once the server
// has accepted it.
void UIProfile::editBoxReturn(ui::EditBox* editBox) {
    if (editBox == _express && _express != nullptr) {
        RequestUpdateProfileExpress(_express->getText());
    }
}

// Writes one parsed reply into the widgets. It can run repeatedly on an open window, so running
// animations are stopped and lists emptied before new content goes in.
void UIProfile::refreshUIByData(const QueryProfileResponse& data) {
    const QueryProfileResponse_profile& p = data.profile;
    // The scale stays the mask's height / 160, set with the holder: a photo still downloading has
    // no height to measure.
    _photo.show(p.id, p.avatar);
    if (_express != nullptr) {
        _express->setText(p.express);
        // The hint is needed only for an empty message, and its wording depends on whether the
        // viewer can write one.
        if (p.express.empty()) {
            _express->setPlaceHolder(safeGetStringData(_type == PROFILE_OWN ? kOwnPlaceholder : kOtherPlaceholder));
        }
    }
    setText(_name, p.name);
    char id[16];
    // Pads to ten digits: 12345 becomes "0000012345". The own id is enough here because updateUI
    // shows this label only for the own profile.
    std::snprintf(id, sizeof(id), "%010d", social::ownPlayerId());
    setText(_idValue, id);
    setText(_since, p.since);
    setText(_coins, GetMoneyFormat(p.coin));
    setText(_level, std::to_string(p.level));
    if (_vipCard != nullptr) {
        char frame[48];
        // "%.2d" gives at least two digits, so level 3 loads "UIVIP_vipcard_Lv03.png". PLIST means
        // the name is a sprite frame, not a file of its own.
        std::snprintf(frame, sizeof(frame), "UIVIP_vipcard_Lv%.2d.png", p.vip);
        _vipCard->loadTexture(frame, ui::Widget::TextureResType::PLIST);
    }

    const float percent = getLvExpPercent(p.level, p.exp);
    if (_levelBar != nullptr) {
        // A fill from an earlier refresh may still be running; two at once would both set the bar.
        // The new one starts again from 0.
        _levelBar->stopActionByTag(kLevelBarTag);
        _levelBar->setPercent(0.0f);
        // The bar's target is cut to a whole percent, 37.9 to 37, while the text below counts to
        // the uncut value.
        auto* fill = LoagingBarIncrease::create(kLevelCountSeconds, 0, static_cast<int>(percent));
        fill->_headSprite = _barHead;
        auto* eased = EaseSineOut::create(fill);
        // The tag goes on the outer ease action because that is the one the bar runs; a tag on the
        // inner fill would not be found by stopActionByTag.
        eased->setTag(kLevelBarTag);
        _levelBar->runAction(eased);
    }
    if (_levelExp != nullptr) {
        _levelExp->stopActionByTag(kLevelBarTag);
        auto* count = CountTextToNum::create(kLevelCountSeconds, 0.0f, percent);
        count->_style = 3;
        count->setTag(kLevelBarTag);
        _levelExp->runAction(count);
    }

    const QueryProfileResponse_slotRecords& r = data.slotRecords;
    setText(_totalWin, GetMoneyFormat(r.totalWin));
    setText(_biggestWin, GetMoneyFormat(r.biggestWin));
    // Negative counts are shown as 0: cast directly, -1 would become 18446744073709551615.
    setText(_winningSpins, GetMoneyFormat(static_cast<unsigned long long>(r.winningSpins < 0 ? 0 : r.winningSpins)));
    setText(_totalSpins, GetMoneyFormat(static_cast<unsigned long long>(r.totalSpins < 0 ? 0 : r.totalSpins)));
    fillHistoryList(_jackpotList, _recordTemplate, data.jackpotHistory);
    fillHistoryList(_bigWinList, _recordTemplate, data.bigWinHistory);
}

void UIProfile::onTouchExitButton() { closeUI(); }

// After an incomplete layout there are no tabs or pages to index, so the call does nothing.
void UIProfile::onTouchTabButton(int page) {
    if (!_tabs.empty()) {
        UICommon::setFocusPage(page, _tabs, _pages);
    }
}

void UIProfile::onTouchVipCard() {
    if (UIBasicUnit* vip = UIController::getInstance()->getController(EUITAG_VIP)) {
        vip->openUI();
    }
}

void UIProfile::onTouchBuyNowButton() {
    if (UIBasicUnit* shop = UIController::getInstance()->getController(EUITAG_IAP_SHOP)) {
        shop->openUI();
    }
}

// Asks first and sends the request only on yes. The friend's name in the question comes from the
// label on screen, or is empty without that label.
void UIProfile::onTouchDeleteFriendButton() {
    auto* confirm = dynamic_cast<UIConfirmWindow*>(UIController::getInstance()->getController(EUITAG_CONFIRM_WINDOW));
    if (confirm == nullptr) {
        return;
    }
    // The id is copied into the callback instead of capturing this, so the answer applies to the
    // player who was asked about, even if _playerId has changed or the window is gone by then.
    const int playerId = _playerId;
    confirm->callback = [playerId](bool yes) {
        if (yes) {
            RequestDeleteFriend(playerId);
        }
    };
    confirm->openUI();
    confirm->setContentText(composeStringData(safeGetStringData(kAskUnfriendString), _name ? _name->getString() : ""));
}
