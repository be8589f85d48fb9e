/*
 * Draws the ranking screen from boards held by LeadersManager, together with its list rows, its
 * rules window and the window that announces earned rewards. updateUI wipes the screen, checks the
 * board's error code and expiry, then copies the rows and sizes the list; Update places them one
 * per frame, podium first. If the board is not in yet, a loading overlay goes up and drawing
 * starts again from updateUI when the manager redraws the screen. _kind and _period choose the
 * board for all of these steps, so a tab or period change sets them before redrawing.
 * UpdatePerSecond runs the countdown and blanks the board once when its period ends.
 */
#include "social/ui_leaders.h"

#include <cstdio>

#include "core/player/player.h"
#include "core/tables/string_table.h"
#include "core/util/global_time.h"
#include "core/util/money.h"
#include "engine/base/log.h"
#include "engine/particles/particle_system.h"
#include "engine/renderer/sprite_frame_cache.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "social/leaders_texts.h"
#include "social/social_common.h"
#include "ui/framework/photo_manager.h"
#include "ui/framework/profile_protocol.h"
#include "ui/framework/ui_common.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/ui_short_message.h"
#include "ui/framework/widget_helpers.h"

using namespace engine;
using widgets::onRelease;
using widgets::seek;
using widgets::show;

namespace {

// Click sound id, the second argument of onRelease; the close buttons pass this one, the tabs pass
// the sound set on the button itself.
constexpr int kCloseClick = 5;
// Codes returned by getLeadersErrorCodes. checkErrorCode gives the two closed states their own
// hint and treats any other code except kOk as a board not fetched yet.
constexpr int kOk = 1;
constexpr int kBoardClosed = 2300;
constexpr int kBoardNotStarted = 2301;
// Ids in the string table, resolved through safeGetStringData.
constexpr int kExpiredString = 1248;
constexpr int kNeverFetchedString = 1232;
constexpr int kNotStartedString = 1233;
constexpr int kClosedString = 1254;
constexpr int kMachineBoard = 4;
constexpr int kExpBoard = 3;
const char* const kParticles[] = {"point.plist", "star.plist"};

// Covers both label classes the layouts use. A null node or another widget type fails both casts
// and is ignored, so callers can pass the result of seek unchecked.
void setText(Node* node, const std::string& value) {
    if (auto* text = dynamic_cast<ui::Text*>(node)) {
        text->setString(value);
    } else if (auto* font = dynamic_cast<ui::TextBMFont*>(node)) {
        font->setString(value);
    }
}

LeadersManager* manager() { return LeadersManager::getInstance(); }

// Puts the game clock on the same scale as the expiry times of the manager, so the two can be
// compared and subtracted.
int64_t serverNow() { return ConvertGlobalTimeToTimeT(Player::getInstance()->_gameTime); }

// Empties a photo holder and puts a photo of the player in it, filling the holder's height.
void putPhoto(ui::Widget* holder, int playerId, const std::string& avatar) {
    if (holder == nullptr) {
        return;
    }
    // Holders are reused on each redraw; without this the new photo would be stacked on the old
    // one.
    holder->removeAllChildren();
    Sprite* photo = Sprite::create();
    photo->setName("Photo");
    photo->setAnchorPoint(Vec2::zero());
    // Scales by height alone: a holder half as high as kPhotoHeight gives 0.5, and the width
    // follows in proportion.
    photo->setScale(holder->getContentSize().height / social::kPhotoHeight);
    holder->addChild(photo);
    PhotoManager::getInstance()->setSpriteFrameByID(photo, playerId, avatar);
}

// Shows the picture from the sprite-frame cache; a picture missing there leaves the image hidden.
bool loadRewardPicture(ui::ImageView* image, const std::string& frame) {
    // An empty name returns before the visibility is touched, so a caller that wants the image
    // hidden then has to do it itself: UILeader hides the podium pictures in clearLeadersRank
    // beforehand, UILeadersRules hides its picture after a false result.
    if (image == nullptr || frame.empty()) {
        return false;
    }
    if (SpriteFrameCache::getInstance()->getSpriteFrameByName(frame) == nullptr) {
        log("Leader board: reward picture %s is not loaded, left hidden", frame.c_str());
        image->setVisible(false);
        return false;
    }
    image->loadTexture(frame, ui::Widget::TextureResType::PLIST);
    image->setVisible(true);
    return true;
}

UIBasicUnit* loadingOverlay() { return UIController::getInstance()->getController(EUITAG_LOADING); }

}  // namespace

// ---------------------------------------------------------------- UILeaderCom

UILeaderCom* UILeaderCom::create() { return createWith<UILeaderCom>(); }

// Loads the row layout as a child and takes over its size, since this widget has no size of its
// own. Returns false when the layout cannot be loaded.
bool UILeaderCom::init() {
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
    _head = seek(_row, "layout_head");
    // Cuts off whatever part of the photo reaches past the holder, as putPhoto fits the height and
    // not the width.
    if (auto* holder = dynamic_cast<ui::Layout*>(_head)) {
        holder->setClippingEnabled(true);
        holder->setClippingType(ui::Layout::ClippingType::SCISSOR);
    }
    onRelease(_head, 0, [this] { onTouchProfile(); });
    for (int n = 0; n < 5; ++n) {
        char name[8];
        // Gives txt_01 to txt_05: six characters and the terminator, which fit the eight bytes.
        std::snprintf(name, sizeof name, "txt_%02d", n + 1);
        _texts[n] = seek<ui::Text>(_row, name);
    }
    return true;
}

void UILeaderCom::setData(int playerId, const std::string& avatar, const std::string& rank, const std::string& info,
                          const std::string& name, const std::string& score, const std::string& reward) {
    _playerId = playerId;
    putPhoto(_head, playerId, avatar);
    // The order here is the column order of txt_01 to txt_05 in the layout; setting them through
    // pointers avoids copying the strings.
    const std::string* values[] = {&rank, &info, &name, &score, &reward};
    for (int n = 0; n < 5; ++n) {
        setText(_texts[n], *values[n]);
    }
}

void UILeaderCom::onTouchProfile() { UILeader::onTouchProfile(_playerId); }

// ---------------------------------------------------------------- UILeader

UILeader* UILeader::create() { return createWith<UILeader>(); }

UILeader::UILeader() {
    _layerKind = UILAYER_FULL_SCREEN_TOP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_HIDE;
}

// Looks up the widgets once and wires the buttons; the texts and pictures of a board come later
// from updateUI. Fails only when the layout itself cannot be loaded, while a missing part is left
// null and skipped where it is used.
bool UILeader::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        return false;
    }
    _root->setTouchEnabled(true);
    ui::Widget* window = seek(_root, "windows");
    onRelease(seek(window, "btn_close"), kCloseClick, [this] { onTouchClose(); });
    for (int n = 0; n < 4; ++n) {
        auto* tab = seek<ui::Button>(window, "Button_0" + std::to_string(n + 1));
        // The tabs are all or nothing: one missing button empties the list, and the later code
        // then skips tab styling, tab touches and focus.
        if (tab == nullptr) {
            _tabs.clear();
            break;
        }
        // Tabs 0 to 3 take strings 1201 to 1204.
        tab->setTitleText(safeGetStringData(1201 + n));
        _tabs.push_back(tab);
    }
    if (!_tabs.empty()) {
        UICommon::initTabStyle(_tabs);
        for (ui::Button* tab : _tabs) {
            // Tags count from zero and onTouchLeaderType counts tabs from one, hence the added
            // one.
            onRelease(tab, tab->getClickSoundID(), [this, tab] { onTouchLeaderType(tab->getTag() + 1); });
        }
    }

    ui::Widget* page = seek(_root, "Page_01");
    const char* periodNames[] = {"btn_today", "btn_Weakly", "btn_Hall"};
    // Button n stands for period n + 1, which updateUI relies on when it marks the chosen one.
    // Titles are strings 1205 to 1207.
    for (int n = 0; n < 3; ++n) {
        _periodButtons[n] = seek<ui::Button>(page, periodNames[n]);
        if (_periodButtons[n] != nullptr) {
            _periodButtons[n]->setTitleText(safeGetStringData(1205 + n));
        }
    }
    onRelease(_periodButtons[0], 0, [this] { onTouchToday(); });
    onRelease(_periodButtons[1], 0, [this] { onTouchWeekly(); });
    onRelease(_periodButtons[2], 0, [this] { onTouchAllTime(); });
    // The all-time boards are not offered.
    show(_periodButtons[2], false);

    _rankList = seek<ui::ScrollView>(page, "scrollview_rank");
    for (int k = 1; k <= kPodiumPlaces; ++k) {
        Podium& slot = _podium[k - 1];
        const std::string n = std::to_string(k);
        slot.reward = seek<ui::ImageView>(page, "img_reward_" + n);
        slot.head = seek(page, "img_head_" + n);
        slot.name = seek<ui::Text>(page, "txt_name_" + n);
        slot.score = seek<ui::Text>(page, "txt_score_" + n);
        slot.rewardText = seek<ui::Text>(page, "txt_reward_" + n);
        // Captures the place, not the player: the id is read at the moment of the touch, because
        // the podium is refilled for each board.
        onRelease(slot.head, 0, [this, k] {
            // A place not filled (yet) belongs to nobody.
            if (_podium[k - 1].playerId != 0) {
                onTouchProfile(_podium[k - 1].playerId);
            }
        });
    }
    // The header height becomes part of the offset that keeps list rows below the column titles;
    // without a title it stays 0.
    ui::Widget* title = seek(page, "RankTitle");
    if (title != nullptr) {
        _headerHeight = title->getContentSize().height;
    }
    _rankPlayer = seek(page, "RankPlayer");
    _ownHead = seek(_rankPlayer, "layout_head");
    // The header and the player's own row use the same five names, so index n is the same column
    // in both.
    for (int n = 0; n < 5; ++n) {
        char name[8];
        std::snprintf(name, sizeof name, "txt_%02d", n + 1);
        _titles[n] = seek<ui::Text>(title, name);
        _ownTexts[n] = seek<ui::Text>(_rankPlayer, name);
    }
    _info = seek(page, "Layout_info");
    _leftTime = seek(_info, "bmf_left_time");
    _rules = seek(_info, "btn_rules");
    onRelease(_rules, 0, [this] { onTouchRules(); });
    setText(seek(_info, "txt_time_left"), safeGetStringData(1239));
    _description = seek<ui::Text>(page, "LeadersInfo");
    _hint = seek<ui::Text>(page, "LeadersHint");
    if (page != nullptr) {
        for (const char* file : kParticles) {
            if (ParticleSystemQuad* particle = ParticleSystemQuad::create(file)) {
                particle->setPosition(Vec2(650.0f, 450.0f));
                particle->setScale(0.8f);
                page->addChild(particle, 1);
            }
        }
    }
    return true;
}

// The rows belong to the list and go with the tree, so their pointers are dropped here. Clearing
// _building keeps Update from placing rows into a removed window, and a null _root makes updateUI
// and UpdatePerSecond return early.
void UILeader::destroyUI() {
    if (_root != nullptr) {
        _root->removeFromParent();
        _root = nullptr;
    }
    _rowWidgets.clear();
    _rows.clear();
    _building = false;
}

// Only chooses the board to start on, without drawing it. Three or more weekly entries keep the
// weekly board; two or fewer switch to today.
void UILeader::notifyOpenUI() {
    _kind = LEADERS_TYPE_1;
    _period = LEADERS_TIME_WEEK;
    std::vector<LeadersRankData> weekly;
    manager()->getLeadersRankData(LEADERS_TYPE_1, LEADERS_TIME_WEEK, weekly);
    // A weekly board this short is still being walked or nearly empty: today says more.
    if (weekly.size() <= 2) {
        _period = LEADERS_TIME_TODAY;
    }
    if (!_tabs.empty()) {
        UICommon::setFocusPage(0, _tabs);
    }
}

void UILeader::updateUI() {
    // The manager redraws a screen that waited for a board even after it closed.
    if (_root == nullptr || !isOpen()) {
        return;
    }
    // A redraw may show another board or a new period, so its end may be announced again.
    _expiryShown = false;
    show(_info, _period != LEADERS_TIME_ALL);
    for (int n = 0; n < 3; ++n) {
        if (_periodButtons[n] != nullptr) {
            // The button of the current period is the one that is not bright.
            _periodButtons[n]->setBright(n + 1 != _period);
        }
    }
    const leaders::BoardTexts texts = leaders::boardTextsOf(_kind);
    for (int n = 0; n < 5; ++n) {
        setText(_titles[n], safeGetStringData(texts.columns[n]));
    }
    setText(_description, safeGetStringData(texts.description));

    // Must come before the checks below: each of them can return early, and the screen then has to
    // be blank instead of showing the previous board's players.
    clearLeadersRank();
    for (int k = 1; k <= kPodiumPlaces; ++k) {
        // Rewards are filled in before the error check, so the podium prizes are visible even when
        // the board has no players to show.
        const LeadersRewardData reward = manager()->getRewardData(k, _kind, _period);
        loadRewardPicture(_podium[k - 1].reward, reward.picFileName);
        setText(_podium[k - 1].rewardText, reward.rewardText);
    }
    if (!checkErrorCode()) {
        return;
    }
    if (!manager()->isLeadersDataDone(_kind, _period)) {
        openLoading();
        return;
    }

    std::vector<LeadersRankData> own;
    std::vector<LeadersRankData> rows;
    manager()->getPlayerRankData(_kind, _period, own);
    manager()->getLeadersRankData(_kind, _period, rows);
    // Both the player's own entry and the rows are needed; with either one missing the board stays
    // cleared and nothing is built.
    if (own.empty() || rows.empty()) {
        return;
    }
    const LeadersRankData& me = own.front();
    // Places 1 to 3 are already on the podium, so the separate own row appears from rank 4 on.
    const bool ownShown = me.rank > kPodiumPlaces;
    show(_rankPlayer, ownShown);
    if (ownShown) {
        setText(_ownTexts[0], leaders::rankText(me.rank));
        setText(_ownTexts[1], leaders::infoText(_kind, me.info));
        setText(_ownTexts[2], me.name);
        setText(_ownTexts[3], GetMoneyFormat(me.score));
        setText(_ownTexts[4], manager()->getRewardData(me.rank, _kind, _period).rewardText);
        putPhoto(_ownHead, me.id, me.avatar);
    }
    if (_rankList != nullptr) {
        Size inner = _rankList->getContentSize();
        // Space kept free at the top of the list: the header, plus one row when the player's own
        // rank is shown. With a header of 30 and the own row it is 30 + 41 = 71.
        _offset = _headerHeight + (ownShown ? kRowHeight : 0.0f);
        if (rows.size() > kPodiumPlaces) {
            // Podium places take no list row. Ten rows with an offset of 71 need 41 * 7 + 71 =
            // 358; with three rows or fewer the inner size stays that of the view.
            inner.height = kRowHeight * static_cast<float>(rows.size() - kPodiumPlaces) + _offset;
        }
        _rankList->setInnerContainerSize(inner);
        _rankList->jumpToTop();
    }
    // The rows move into the member only after their count has been used above. From here Update
    // works on this copy, starting at index 0.
    _rows = std::move(rows);
    _building = true;
    _cursor = 0;
}

// Returns the screen to an empty board and stops a build in progress, so that no row of the old
// board lands on the new one. The list destroys its rows, so _rowWidgets has to be emptied along
// with it.
void UILeader::clearLeadersRank() {
    show(_rankPlayer, false);
    if (_rankList != nullptr) {
        _rankList->removeAllChildren();
    }
    _rowWidgets.clear();
    _rows.clear();
    setCountdown("00:00:00");
    for (Podium& slot : _podium) {
        show(slot.reward, false);
        setText(slot.name, "");
        setText(slot.score, "");
        setText(slot.rewardText, "");
        if (slot.head != nullptr) {
            slot.head->removeAllChildren();
        }
        // Zero marks a place without a player, and the touch handler of the photo then does
        // nothing.
        slot.playerId = 0;
    }
    _building = false;
}

// Returns true only when the board may be drawn. Otherwise it has already told the player why,
// through the hint text or, for a finished period, through expire().
bool UILeader::checkErrorCode() {
    const int code = manager()->getLeadersErrorCodes(_kind, _period);
    if (code == kOk) {
        setText(_hint, "");
        show(_hint, false);
        // The all-time board has no end, so its expiry is not looked at.
        if (_period == LEADERS_TIME_ALL) {
            return true;
        }
        const int64_t expiry = manager()->getLeadersExpiiryTime(_kind, _period);
        // An expiry of 0 means no valid end time and is handled like a finished period.
        if (expiry != 0 && expiry >= serverNow()) {
            return true;
        }
        expire();
        return false;
    }
    // The default covers each code that is neither kOk nor one of the two closed states.
    int hint = kNeverFetchedString;
    if (code == kBoardNotStarted) {
        hint = kNotStartedString;
    } else if (code == kBoardClosed) {
        hint = kClosedString;
    } else {
        // Still being fetched: the manager redraws the screen once the board is in.
        manager()->isLeadersDataDone(_kind, _period);
    }
    setText(_hint, safeGetStringData(hint));
    show(_hint, true);
    return false;
}

// Sets the flag that keeps UpdatePerSecond from announcing the same end every second, until
// updateUI resets it. The toast is optional: without that window the countdown is still zeroed.
void UILeader::expire() {
    _expiryShown = true;
    if (auto* toast = dynamic_cast<UIShortMessage*>(UIController::getInstance()->getController(EUITAG_SHORT_MESSAGE))) {
        toast->clearMessage();
        toast->pushMessage(safeGetStringData(kExpiredString));
    }
    setCountdown("00:00:00");
}

// Places one row per frame, so a long board does not stall a single frame with all its layouts and
// photos.
void UILeader::Update(float) {
    if (!_building) {
        return;
    }
    // The board can stop being available while it is being built. Building then ends, and the next
    // updateUI starts over from the first row.
    if (!manager()->isLeadersDataDone(_kind, _period)) {
        openLoading();
        _building = false;
        return;
    }
    // Runs on each building frame but acts once, because closeLoading checks whether this screen
    // opened the overlay.
    closeLoading();
    if (_cursor < static_cast<int>(_rows.size())) {
        buildOne(_cursor);
        ++_cursor;
    }
    // Checked after the step, so building ends in the same frame as the last row; an empty list
    // ends here as well.
    if (_cursor >= static_cast<int>(_rows.size())) {
        _building = false;
    }
}

// The index decides the place: 0 to 2 fill the podium and the rest become list rows, so the rows
// must arrive sorted by rank. The rank printed in a list row comes from the data instead.
void UILeader::buildOne(int n) {
    const LeadersRankData& row = _rows[static_cast<std::size_t>(n)];
    if (n < kPodiumPlaces) {
        Podium& slot = _podium[n];
        setText(slot.name, row.name);
        slot.playerId = row.id;
        putPhoto(slot.head, row.id, row.avatar);
        // Podium scores carry a unit, experience on kExpBoard and money on the others; list rows
        // show the bare number.
        setText(slot.score, (_kind == kExpBoard ? "EXP " : "$") + GetMoneyFormat(row.score));
        return;
    }
    if (_rankList == nullptr) {
        return;
    }
    // If the row cannot be created it is skipped, and Update still moves on to the next one.
    UILeaderCom* com = UILeaderCom::create();
    if (com == nullptr) {
        return;
    }
    com->setData(row.id, row.avatar, std::to_string(row.rank), leaders::infoText(_kind, row.info), row.name,
                 GetMoneyFormat(row.score), row.rewardText);
    const float height = _rankList->getInnerContainerSize().height;
    // Positions count up from the bottom of the inner container. Index 3 sits one row height below
    // the offset, and each further row 41 lower: with height 358 and offset 71, index 3 is at 246
    // and index 9 at 0, the bottom edge.
    com->setPosition(Vec2(0.0f, height - _offset + kRowHeight * static_cast<float>(2 - n)));
    com->setCascadeOpacityEnabled(true);
    _rankList->addChild(com);
    _rowWidgets.push_back(com);
}

// Counts down only for a board that is loaded, without error and has an end. In the other states
// updateUI has already set what the screen shows.
void UILeader::UpdatePerSecond(float) {
    if (_root == nullptr || _period == LEADERS_TIME_ALL || manager()->getLeadersErrorCodes(_kind, _period) != kOk ||
        !manager()->isLeadersDataDone(_kind, _period)) {
        return;
    }
    const int64_t expiry = manager()->getLeadersExpiiryTime(_kind, _period);
    const int64_t left = expiry - serverNow();
    if (expiry != 0 && left > 0) {
        setCountdown(leaders::countdownText(left));
        return;
    }
    // The clock steps by frames and can pass the end without reading zero: the end counts once.
    if (!_expiryShown) {
        // Clearing first also stops any rows still being built; expire() then sets the flag, so
        // the next second does not repeat this.
        clearLeadersRank();
        expire();
    }
}

void UILeader::setCountdown(const std::string& text) { setText(_leftTime, text); }

// Remembers that this screen asked for the overlay, so that closeLoading does not close one opened
// by someone else.
void UILeader::openLoading() {
    if (UIBasicUnit* loading = loadingOverlay()) {
        loading->openUI();
        _loadingOpened = true;
    }
}

void UILeader::closeLoading() {
    if (!_loadingOpened) {
        return;
    }
    // Reset before closing, so one opening leads to one closing even when the overlay is already
    // gone or closed.
    _loadingOpened = false;
    if (UIBasicUnit* loading = UIController::getInstance()->findUnit(EUITAG_LOADING)) {
        if (loading->isOpen()) {
            loading->closeUI();
        }
    }
}

// Touching the current period again does nothing, which spares clearing and rebuilding the whole
// list.
void UILeader::setPeriod(int period) {
    if (_period == period) {
        return;
    }
    _period = period;
    updateUI();
}

// Takes the tab counted from one. Tab 2 shows LEADERS_TYPE_5, while the others use their number as
// the board kind. Each tab starts on the weekly period, without the fallback to today that
// notifyOpenUI has.
void UILeader::onTouchLeaderType(int tab) {
    _kind = tab == 2 ? LEADERS_TYPE_5 : tab;
    _period = LEADERS_TIME_WEEK;
    updateUI();
    // Without tabs, or for a number outside them, the board still changes but no tab is focused.
    if (!_tabs.empty() && tab >= 1 && tab <= static_cast<int>(_tabs.size())) {
        UICommon::setFocusPage(tab - 1, _tabs);
    }
}

void UILeader::onTouchToday() { setPeriod(LEADERS_TIME_TODAY); }
void UILeader::onTouchWeekly() { setPeriod(LEADERS_TIME_WEEK); }
void UILeader::onTouchAllTime() { setPeriod(LEADERS_TIME_ALL); }

void UILeader::onTouchRules() {
    auto* rules = dynamic_cast<UILeadersRules*>(UIController::getInstance()->getController(EUITAG_LEADERS_RULES));
    if (rules != nullptr) {
        // Has to precede openUI, so that the rules window draws the board currently on screen.
        rules->setType(_kind, _period);
        rules->openUI();
    }
}

void UILeader::onTouchClose() { closeUI(); }

// Static, so a list row can call it without knowing the screen. The player's own id opens the
// profile as type 0 with no id, any other as type 1 with that id.
void UILeader::onTouchProfile(int playerId) {
    auto* profile = dynamic_cast<ProfileProtocol*>(UIController::getInstance()->getController(EUITAG_PROFILE));
    if (profile == nullptr) {
        return;
    }
    if (playerId == social::ownPlayerId()) {
        profile->openUIByType(0, 0);
    } else {
        profile->openUIByType(1, playerId);
    }
}

// ---------------------------------------------------------------- UILeadersRules

UILeadersRules* UILeadersRules::create() { return createWith<UILeadersRules>(); }

UILeadersRules::UILeadersRules() {
    _layerKind = UILAYER_FULL_SCREEN_TOP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_HIDE;
}

bool UILeadersRules::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        return false;
    }
    _root->setTouchEnabled(true);
    onRelease(seek(seek(_root, "windows"), "btn_close"), kCloseClick, [this] { onTouchClose(); });
    return true;
}

void UILeadersRules::destroyUI() {
    if (_root != nullptr) {
        _root->removeFromParent();
        _root = nullptr;
    }
}

// Only stores the choice; the window shows it at the next updateUI.
void UILeadersRules::setType(int kind, int period) {
    _kind = kind;
    _period = period;
}

void UILeadersRules::updateUI() {
    if (_root == nullptr) {
        return;
    }
    LeadersManager* leaders = manager();
    for (int k = 1; k <= 3; ++k) {
        // Reward ranges 1 to 3 are the podium places and have a picture each; a picture that is
        // unnamed or not loaded is hidden.
        const LeadersRewardData reward = leaders->getRewardDataByRange(k, _kind, _period);
        const std::string n = std::to_string(k);
        auto* image = seek<ui::ImageView>(_root, "img_reward_" + n);
        if (!loadRewardPicture(image, reward.picFileName)) {
            show(image, false);
        }
        setText(seek(_root, "txt_reward_" + n), reward.rewardText);
    }
    for (int k = 1; k <= 4; ++k) {
        const std::string n = std::to_string(k);
        setText(seek(_root, "txt_range_" + n), safeGetStringData(1226 + k));
        setText(seek(_root, "txt_range_" + n + "_reward"), leaders->getRewardDataByRange(k + 3, _kind, _period).rewardText);
    }
    auto* rules = seek<ui::Text>(_root, "txt_rules");
    setText(rules, safeGetStringData(1231));
    auto* view = seek<ui::ScrollView>(_root, "ScrollView");
    if (view != nullptr) {
        // Measured after the rules text was set above, since the height depends on that text.
        const float textHeight = rules != nullptr ? rules->getContentSize().height : 0.0f;
        Size inner = view->getContentSize();
        // Starts from the view's own size and not from the current inner size, so repeated redraws
        // do not add up. A view of 300 with a text of 400 gives 300 + 400 - 160 = 540.
        inner.height += textHeight - kHeightAllowance;
        view->setInnerContainerSize(inner);
        view->setClippingEnabled(true);
        view->setBounceEnabled(true);
        // The vertical origin is at the bottom, so the container has to be moved to the new top
        // whenever the inner height changes.
        if (ui::Widget* container = seek(view, "layout_container")) {
            container->setPosition(Vec2(0.0f, view->getInnerContainerSize().height));
        }
    }
}

// ---------------------------------------------------------------- UILeadersReward

UILeadersReward* UILeadersReward::create() { return createWith<UILeadersReward>(); }

UILeadersReward::UILeadersReward() {
    _layerKind = UILAYER_POPUP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_HIDE;
}

bool UILeadersReward::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        return false;
    }
    _root->setTouchEnabled(true);
    setText(seek(_root, "txt_you_won"), safeGetStringData(1224));
    onRelease(seek(_root, "Btn_ok"), 0, [this] { onTouchOK(); });
    return true;
}

void UILeadersReward::destroyUI() {
    if (_root != nullptr) {
        _root->removeFromParent();
        _root = nullptr;
    }
}

// Adds the reward to the waiting ones and draws nothing; showNext takes them from the end.
void UILeadersReward::setData(int rank, int rankType, int timeType, int rewardType, int rewardCount, int rewardCoin,
                              int stringID, int picFile, int disable) {
    LeadersRewardRank reward;
    reward.rank = rank;
    reward.rankType = rankType;
    reward.timeType = timeType;
    reward.rewardType = rewardType;
    reward.rewardCount = rewardCount;
    reward.rewardCoin = rewardCoin;
    reward.stringID = stringID;
    reward.picFile = picFile;
    reward.disable = disable;
    _rewards.push_back(reward);
}

// Lets the updateUI that follows the opening take one reward; later redraws find the flag cleared.
void UILeadersReward::notifyOpenUI() { _opening = true; }

// Only an opening shows the next reward: the controller also redraws the window when one above it
// closes, which must neither skip a reward nor close the window.
void UILeadersReward::updateUI() {
    if (_opening) {
        _opening = false;
        showNext();
    }
}

// The window stays open between rewards, so the enter animation is replayed to make the next one
// look like a new window. When none is left, showNext has already closed it.
void UILeadersReward::onTouchOK() {
    if (showNext()) {
        playEnterUIAction();
    }
}

bool UILeadersReward::showNext() {
    if (_rewards.empty()) {
        closeUI();
        return false;
    }
    // Copied, not referenced, because pop_back destroys the element.
    const LeadersRewardRank reward = _rewards.back();
    _rewards.pop_back();
    if (_root == nullptr) {
        return true;
    }
    // Zero means there is no text for this pair of rank type and period, and the label is then not
    // touched.
    if (const int content = leaders::rewardContentStringOf(reward.rankType, reward.timeType)) {
        setText(seek(_root, "txt_content"), safeGetStringData(content));
    }
    setText(seek(_root, "txt_rank"), std::to_string(reward.rank));
    const auto money = [](int amount) {
        // Negative amounts become 0; converted straight to unsigned, -1 would turn into a huge
        // number.
        return GetMoneyFormat(amount > 0 ? static_cast<unsigned long long>(amount) : 0ULL);
    };
    // A disabled reward still shows the rank and what it was for, but the amount, picture, hint
    // and heading are hidden at the end.
    const bool enabled = reward.disable == 0;
    std::string text;
    bool pictured = false;
    auto* image = seek<ui::ImageView>(_root, "img_reward");
    if (enabled) {
        // Type 1 is plain money and needs no template. Other types fill the text of stringID with
        // the count, and with the coin amount as a second value when there is one.
        if (reward.rewardType == 1) {
            text = "$" + money(reward.rewardCount);
        } else if (reward.rewardCoin != 0) {
            text = composeStringData(safeGetStringData(reward.stringID), money(reward.rewardCount),
                                     "$" + money(reward.rewardCoin));
        } else {
            text = composeStringData(safeGetStringData(reward.stringID), money(reward.rewardCount));
        }
        char frame[32];
        // The number is padded to four digits: picFile 7 gives LeadersAward0007.png. Even the
        // longest int fits the 32 bytes.
        std::snprintf(frame, sizeof frame, "LeadersAward%.4d.png", reward.picFile);
        pictured = loadRewardPicture(image, frame);
        setText(seek(_root, "txt_hint"), safeGetStringData(reward.rewardType == 1 ? 1225 : 1226));
    }
    setText(seek(_root, "txt_reward"), text);
    show(seek(_root, "txt_reward"), enabled);
    // The picture needs both an enabled reward and a frame that was found, so a picture left from
    // the previous reward does not stay visible.
    show(image, enabled && pictured);
    show(seek(_root, "txt_hint"), enabled);
    show(seek(_root, "txt_you_won"), enabled);
    return true;
}
