/*
 * Lists the Facebook friends the player can still invite, lets the player tick some, and passes
 * the ticked ones to the platform. updateUI throws the list away and resets the cursors; Update
 * then refills it bit by bit over the following frames, from platform friend to _entries to a row
 * in the view. Row i shows entry i, but _rows may be shorter than _entries, so ticks live in the
 * entries and the check boxes only mirror them. Handlers that change ticks set _recount, and the
 * next Update brings counts, reward and button up to date. Names stored at the invite button wait
 * in _keptNames until successInviteFriend reports them to the server.
 */
#include "social/ui_invite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/net/request_builders.h"
#include "core/platform/platform_proxy.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/tables/other_records.h"
#include "core/tables/string_table.h"
#include "core/util/money.h"
#include "core/util/url_text.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/base/log.h"
#include "engine/network/http_client.h"
#include "engine/network/http_request.h"
#include "engine/network/http_response.h"
#include "engine/renderer/image.h"
#include "engine/renderer/texture.h"
#include "engine/scene/clipping_node.h"
#include "engine/scene/sprite.h"
#include "engine/ui/check_box.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "engine/ui/text_field.h"
#include "social/invite_progress.h"
#include "ui/framework/photo_manager.h"
#include "ui/framework/ui_typesetting.h"
#include "ui/framework/widget_helpers.h"

using namespace engine;
using widgets::onRelease;
using widgets::seek;
using widgets::show;

namespace {

constexpr int kCloseClick = 5;
// Ids for getGameCounter: the first counter is measured against the daily limit of kMaxSelected,
// the second drives the milestone bar.
constexpr int kDailyInviteCounter = 1;
constexpr int kTotalInviteCounter = 400;
constexpr int kRewardPerFriend = 1000;
constexpr int kMilestones = 5;
// Marks the bar's climbing animation, so that a newer one can find and stop it.
constexpr int kBarActionTag = 5060;
constexpr float kBarStepSeconds = 0.025f;

// Works for both label classes a layout may use. If the widget is absent or of another class, both
// casts give null and nothing happens.
void setText(Node* root, const std::string& name, const std::string& value) {
    ui::Widget* widget = seek(root, name);
    if (auto* text = dynamic_cast<ui::Text*>(widget)) {
        text->setString(value);
    } else if (auto* font = dynamic_cast<ui::TextBMFont*>(widget)) {
        font->setString(value);
    }
}

}  // namespace

UIInvite* UIInvite::create() { return createWith<UIInvite>(); }

UIInvite::UIInvite() {
    _layerKind = UILAYER_FULL_SCREEN_TOP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_HIDE;
    _friendCount = PlatformProxy::getInstance()->getFacebookFriendCount();
}

UIInvite::~UIInvite() = default;

bool UIInvite::isOpenUIEnable() { return social::requireFacebook(); }

bool UIInvite::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        return false;
    }
    _root->setTouchEnabled(true);
    onRelease(seek(seek(_root, "Window"), "window_x_button"), kCloseClick, [this] { onTouchExitButton(); });
    ui::Widget* window = seek(_root, "invite_window");
    onRelease(seek(window, "Button_invite"), 0, [this] { onTouchInviteButton(); });
    setText(window, "text_top", safeGetStringData(366));
    _selectAll = seek<ui::CheckBox>(window, "SelectAll");
    if (_selectAll != nullptr) {
        // Starts ticked because Update copies this state into the friends it scans.
        _selectAll->setSelected(true);
        _selectAll->setTouchEnabled(true);
        _selectAll->addEventListener([this](Ref*, ui::CheckBox::EventType) { onTouchSelectAllButton(); });
    }
    ui::Widget* search = seek(window, "search");
    _search = seek<ui::TextField>(search, "TextField");
    if (_search != nullptr) {
        _search->setPlaceHolder(safeGetStringData(372));
        _search->setString("");
        // Other events of the field, such as gaining or losing the keyboard, leave the text as it
        // is and need no new filtering.
        _search->addEventListener([this](Ref*, ui::TextField::EventType type) {
            if (type == ui::TextField::EventType::INSERT_TEXT || type == ui::TextField::EventType::DELETE_BACKWARD) {
                onTypeSearchName();
            }
        });
    }
    // A tap on the panel around the field opens the keyboard too, not just a tap on the field
    // itself.
    onRelease(search, 0, [this] { onAttachIME(); });
    _view = social::replaceWithRowView(seek(window, "ScrollView"));
    if (_view != nullptr) {
        _view->_keepScrollOffset = true;
        _view->setInertiaScrollEnabled(true);
        _view->setBounceEnabled(true);
        _view->setScrollBarEnabled(true);
        _view->setTouchEnabled(true);
        _view->addEventListener([this](Ref*, ui::ScrollView::EventType type) {
            scrollEvent(type == ui::ScrollView::EventType::SCROLL_TO_BOTTOM);
        });
    }
    _bar = seek<ui::LoadingBar>(seek(_root, "Panel_29"), "Friends_Bar");
    setText(_root, "txt_01", safeGetStringData(93));
    return true;
}

void UIInvite::destroyUI() {
    if (_root != nullptr) {
        _root->removeFromParent();
        _root = nullptr;
    }
    _rows.clear();
    _view = nullptr;
}

void UIInvite::notifyOpenUI() {
    if (_bar != nullptr) {
        // A climb still running would overwrite the zero below with its next step. From zero, the
        // next updateInvitedCount makes the bar rise to its target again.
        _bar->stopAllActions();
        _bar->setPercent(0.0f);
    }
}

void UIInvite::updateUI() {
    _friendCount = PlatformProxy::getInstance()->getFacebookFriendCount();
    if (_view != nullptr) {
        _view->removeAllChildren();
    }
    _rows.clear();
    _entries.clear();
    _scanCursor = 0;
    _rowsBuilt = 0;
    _rowLimit = kMaxSelected;
    updateInvitedCount();
    if (_selectAll != nullptr) {
        // Must be ticked before the scan restarts, since new entries take their first state from
        // this box.
        _selectAll->setSelected(true);
    }
    // Makes the next Update refresh the counts even when no row gets built, for instance with an
    // empty friend list.
    _recount = true;
}

void UIInvite::Update(float) {
    Player* player = Player::getInstance();
    // kLastScanned is itself scanned, so indexes 0 to 500 are read, at most 501 friends.
    if (_scanCursor <= kLastScanned && _scanCursor < _friendCount) {
        PlatformProxy* platform = PlatformProxy::getInstance();
        const std::string name = platform->getFacebookFriendNameByIndex(_scanCursor);
        if (!player->isFBFriendInvited(name)) {
            InvitableFriendData entry;
            entry.name = name;
            entry.pic = platform->getFacebookFriendPicByIndex(_scanCursor);
            entry.index = _scanCursor;
            // The size is read before the push, so entries 0 to 49 start ticked and the 51st,
            // which sees a size of 50, starts unticked. This keeps the automatic ticks within
            // kMaxSelected.
            entry.selected = _selectAll != nullptr && _selectAll->isSelected() &&
                             static_cast<int>(_entries.size()) < kMaxSelected;
            _entries.push_back(std::move(entry));
        }
        ++_scanCursor;
    }
    // A row needs its entry first, and rows stop at _rowLimit until scrollEvent raises it. While a
    // filter is on, setFilter builds the rows it needs itself, so this step pauses.
    if (_rowsBuilt < static_cast<int>(_entries.size()) && _rowsBuilt < _rowLimit && !_filterActive) {
        updateFriendCom(_rowsBuilt, getFriendCom(_rowsBuilt));
        ++_rowsBuilt;
        _recount = true;
    }
    if (_recount) {
        // Several changes within one frame cost a single recount, because they all just set this
        // flag.
        _recount = false;
        recount();
    }
}

void UIInvite::recount() {
    Player* player = Player::getInstance();
    const int invited = static_cast<int>(player->getInvitedFBFriends().size());
    // The platform's friend count and the player's invited list come from different sources, so
    // the difference is kept from going below zero. With 120 friends and 30 invited, 90 remain.
    const int possible = std::max(0, _friendCount - invited);
    _selected = static_cast<int>(std::count_if(_entries.begin(), _entries.end(),
                                               [](const InvitableFriendData& e) { return e.selected; }));
    ui::Widget* window = seek(_root, "invite_window");
    widgets::setActive(seek(window, "Button_invite"), _selected > 0);
    show(seek(window, "Txt_4"), _selected > 0);
    show(seek(window, "coin"), _selected > 0);
    // Runs after a single row was touched, not after a scan or a tap on the select-all box. The
    // box then shows ticked when every entry is ticked, say 12 of 12, or when the limit is
    // reached, say 50 of 80.
    if (_selected > 0 && _tieSelectAll && _selectAll != nullptr) {
        _selectAll->setSelected(_selected == static_cast<int>(_entries.size()) || _selected > kMaxSelected - 1);
    }
    _tieSelectAll = false;

    const int today = player->getGameCounter(kDailyInviteCounter);
    const bool all = _selectAll != nullptr && _selectAll->isSelected();
    int shown = 0;
    int reward = 0;
    // The count shown is capped at 50, and the reward also by what is left of the day. With 90
    // possible, 20 already invited today and select-all ticked, shown is 50 and reward is min(50,
    // 30) = 30, giving "50/90" and "+30000".
    if (all && possible >= kMaxSelected) {
        shown = kMaxSelected;
        reward = std::min(kMaxSelected, kMaxSelected - today);
    } else if (all) {
        shown = possible;
        reward = std::min(possible, kMaxSelected - today);
    } else {
        shown = _selected;
        if (static_cast<int>(_entries.size()) >= kMaxSelected && possible < _selected) {
            shown = kMaxSelected;
        }
        reward = std::min(shown, kMaxSelected - today);
    }
    setText(window, "Txt_3", std::to_string(shown) + "/" + std::to_string(possible));
    // The reward turns negative once today's counter passes 50: at 60 it is -10. It is then shown
    // as "+0".
    setText(window, "Txt_4", "+" + std::to_string(static_cast<int64_t>(kRewardPerFriend) * std::max(0, reward)));
}

void UIInvite::UpdatePerSecond(float) {
    const GlobalTime& now = Player::getInstance()->_gameTime;
    // The clock's fields stay in their ranges; clamped so the text always fits.
    const int hours = std::min(99, std::max(0, 23 - now.hour));
    const int minutes = std::min(99, std::max(0, 59 - now.minute));
    const int seconds = std::min(99, std::max(0, 59 - static_cast<int>(now.second)));
    char left[16];
    std::snprintf(left, sizeof(left), "%.2d:%.2d:%.2d", hours, minutes, seconds);
    setText(_root, "txt_02", left);
}

// Neither the command nor the body is looked at: a reply that arrives while the screen is open
// restarts the whole list. Friends the player model now counts as invited drop out during the new
// scan, and hand-made ticks are lost.
void UIInvite::onDispatchResponse(const std::string&, const std::string&) {
    if (isOpen()) {
        updateUI();
    }
}

// Sends the names stored by the last press of the invite button. Clearing them afterwards keeps a
// second call from reporting the same friends again.
void UIInvite::successInviteFriend() {
    if (!_keptNames.empty()) {
        RequestInviteFBFriend(_keptNames);
    }
    _keptNames.clear();
}

// Returns the existing row for the index or makes a new one. A new row goes to the end of _rows
// whatever the index says, so callers must ask for the next free index, as Update and setFilter
// do; otherwise rows and entries no longer match.
ui::Widget* UIInvite::getFriendCom(int index) {
    if (index < 0 || _view == nullptr) {
        return nullptr;
    }
    if (static_cast<size_t>(index) < _rows.size()) {
        ui::Widget* row = _rows[static_cast<size_t>(index)];
        if (ui::Widget* tick = seek(row, "CheckBox")) {
            tick->setTag(index);
        }
        return row;
    }
    ui::Widget* row = ui::GUIReader::getInstance()->widgetFromJsonFile(kRowFile);
    if (row == nullptr) {
        return nullptr;
    }
    row->setTag(index);
    if (auto* tick = seek<ui::CheckBox>(row, "CheckBox")) {
        tick->setTag(index);
        tick->setTouchEnabled(true);
        // The tag is read when the box is touched, not captured here, so the handler gets the
        // index last written to it.
        tick->addEventListener([this, tick](Ref*, ui::CheckBox::EventType) { onTouchInviteComButton(tick->getTag()); });
    }
    // fetchPicture later looks the holder up by this same name, so the two strings must stay
    // equal.
    if (ClippingNode* holder = social::switchToClipNode(seek(row, "photo_mask"), "clipNode")) {
        holder->removeAllChildren();
    }
    setText(row, "have_money", "+" + std::to_string(kRewardPerFriend));
    _view->addChild(row);
    _view->typesetChildren();
    _rows.push_back(row);
    return row;
}

void UIInvite::updateFriendCom(int index, ui::Widget* row) {
    if (row == nullptr || index < 0 || static_cast<size_t>(index) >= _entries.size()) {
        return;
    }
    const InvitableFriendData& entry = _entries[static_cast<size_t>(index)];
    setText(row, "Label_27", entry.name);
    if (auto* tick = seek<ui::CheckBox>(row, "CheckBox")) {
        tick->setSelected(entry.selected);
    }
    // The per-friend reward shows while today's invitations still pay.
    const bool pays = Player::getInstance()->getGameCounter(kDailyInviteCounter) < kMaxSelected;
    // With 49 invitations today the reward still shows; from 50 on it is hidden.
    show(seek(row, "have_money"), pays);
    show(seek(row, "coin"), pays);
    fetchPicture(index, entry.pic);
}

// The index must already have its row in _rows; both paths into updateFriendCom get the row from
// getFriendCom first.
void UIInvite::fetchPicture(int index, const std::string& url) {
    // Addresses come from the platform: only web pictures, of bounded size, and never logged.
    if (!isWebUrl(url)) {
        return;
    }
    ui::Widget* row = _rows[static_cast<size_t>(index)];
    // The reply may come after updateUI has removed the row from the view. This reference keeps
    // the widget alive until the callback releases it. The callback captures the row alone, not
    // the screen or the index, so a rebuilt list cannot send the picture to the wrong friend.
    row->retain();
    auto* request = new network::HttpRequest();
    request->setUrl(url);
    request->setRequestType(network::HttpRequest::Type::GET);
    request->setTag("GETPHOTO");
    request->setMaxResponseSize(PhotoManager::kMaxPhotoBytes);
    request->setResponseCallback([row](network::HttpClient*, network::HttpResponse* response) {
        if (response == nullptr) {
            log("facebookPictureResponse - No Response");
        } else if (!response->isSucceed()) {
            log("facebookPictureResponse - Response failed");
            log("facebookPictureResponse - Error buffer: %s", response->getErrorBuffer());
        } else {
            ui::Widget* mask = seek(row, "photo_mask");
            Node* holder = ui::Helper::seekNodeByName(row, "clipNode");
            const std::string bytes = response->getResponseDataString();
            auto* image = new Image();
            if (mask != nullptr && holder != nullptr &&
                image->initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())) {
                auto* texture = new Texture2D();
                if (texture->initWithImage(image)) {
                    Sprite* photo = Sprite::createWithTexture(texture);
                    const float height = photo->getContentSize().height;
                    if (height > 0.0f) {
                        // Scales the photo to the height the mask has on screen, keeping its
                        // proportions: a mask 80 high at scale 1.5 and a photo 200 high give 1.5 *
                        // 80 / 200 = 0.6. A photo of zero height skips the division.
                        photo->setScale(mask->getScaleY() * mask->getContentSize().height / height);
                    }
                    photo->setAnchorPoint(mask->getAnchorPoint());
                    photo->setPosition(mask->getPosition());
                    // The row may have been filled before, so an older photo is taken out first.
                    holder->removeAllChildren();
                    holder->addChild(photo);
                }
                texture->release();
            }
            image->release();
        }
        // Reached on missing, failed and successful replies alike, so the retain made before
        // sending is matched once. An early return above would leak the row.
        row->release();
    });
    network::HttpClient::getInstance()->send(request);
    request->release();
}

// Fills the milestone labels and moves the bar towards the player's total. The counts gathered in
// the loop are what inviteLevelPercent measures the total against.
void UIInvite::updateInvitedCount() {
    ui::Widget* panel = seek(_root, "Panel_29");
    const int total = Player::getInstance()->getGameCounter(kTotalInviteCounter);
    std::vector<int> sizes;
    for (int i = 1; i <= kMilestones; ++i) {
        const InviteLevelData* row = ExternalTable<InviteLevelData>::getRecordByID(i);
        if (row == nullptr) {
            // A gap in the table leaves that milestone's labels untouched, and the later ones are
            // still filled.
            continue;
        }
        const std::string id = std::to_string(i);
        setText(seek(panel, "Txt_1"), id, std::to_string(row->Count) + safeGetStringData(378));
        // A negative reward would become a huge number in the unsigned cast, so it is shown as
        // zero.
        setText(seek(panel, "Txt_2"), id, GetMoneyFormat(static_cast<uint64_t>(std::max(0, row->Reward))));
        show(seek(panel, "Tick_" + id), total >= row->Count);
        sizes.push_back(row->Count);
    }
    setText(panel, "Txt_3", composeStringData(safeGetStringData(377), std::to_string(total)));
    if (_bar == nullptr) {
        return;
    }
    const float target = social::inviteLevelPercent(total, sizes);
    const float current = _bar->getPercent();
    // An earlier climb is stopped so that two sequences don't write to the bar in turn. The new
    // one starts from wherever the old one had got to.
    _bar->stopActionByTag(kBarActionTag);
    const float delta = target - current;
    // One step for each whole percent to climb. From 10 to 34.5 the delta is 24.5, giving 24 steps
    // of about 1.02 over 0.6 seconds. A rise of less than one percent, or a fall, is set at once.
    const int steps = static_cast<int>(std::floor(delta));
    if (steps <= 0) {
        _bar->setPercent(target);
        return;
    }
    std::vector<FiniteTimeAction*> actions;
    ui::LoadingBar* bar = _bar;
    for (int step = 0; step < steps; ++step) {
        const float value = current + delta / static_cast<float>(steps) * static_cast<float>(step);
        actions.push_back(CallFunc::create([bar, value] { bar->setPercent(value); }));
        actions.push_back(DelayTime::create(kBarStepSeconds));
    }
    // The loop's last value lies one step short of the target, so the exact end value is written
    // here.
    actions.push_back(CallFunc::create([bar, target] { bar->setPercent(target); }));
    Action* run = Sequence::create(actions);
    run->setTag(kBarActionTag);
    _bar->runAction(run);
}

// Shows the rows whose name contains the text, case included: "ann" finds "Joanna" but not "Anna".
// Empty text turns the filter off and shows the built rows again. Friends without a row yet are
// checked too, and a match gets its row at once.
void UIInvite::setFilter(const std::string& text) {
    _filterText = text;
    _filterActive = !text.empty();
    for (size_t i = 0; i < _entries.size(); ++i) {
        const bool matches = _entries[i].name.find(text) != std::string::npos;
        if (i < _rows.size()) {
            _rows[i]->setVisible(!_filterActive || matches);
        } else if (_filterActive && matches) {
            // Rows are made in order: those before it are built too, hidden unless they match.
            while (_rows.size() <= i) {
                const int next = static_cast<int>(_rows.size());
                ui::Widget* row = getFriendCom(next);
                if (row == nullptr) {
                    break;
                }
                updateFriendCom(next, row);
                row->setVisible(_entries[static_cast<size_t>(next)].name.find(text) != std::string::npos);
            }
            // Lets Update carry on after the rows made here instead of filling them again. With 50
            // rows and a match at entry 70, rows 50 to 70 are built and this becomes 71.
            _rowsBuilt = std::max(_rowsBuilt, static_cast<int>(_rows.size()));
        }
    }
    if (_view != nullptr) {
        _view->typesetChildren();
    }
}

void UIInvite::onTouchExitButton() { closeUI(); }

// Splits the ticked friends into platform indexes, used right away, and names, kept for
// successInviteFriend. With nothing ticked, the platform isn't called.
void UIInvite::onTouchInviteButton() {
    _keptNames.clear();
    std::vector<int> indexes;
    for (const InvitableFriendData& entry : _entries) {
        if (entry.selected) {
            // The platform's own index, not the place in _entries: friends already invited are
            // left out there, so if friend 0 was invited, the first entry holds index 1.
            indexes.push_back(entry.index);
            _keptNames.push_back(entry.name);
        }
    }
    if (!indexes.empty()) {
        PlatformProxy::getInstance()->facebookInviteFriend(indexes);
    }
}

void UIInvite::onTouchSelectAllButton() {
    if (_selectAll == nullptr) {
        return;
    }
    // The box has already changed when its event arrives. Ticking it keeps the existing ticks and
    // adds more from the top until 50 are reached: with 10 ticked by hand among 80, the first 40
    // unticked ones follow. Unticking clears them all.
    if (_selectAll->isSelected()) {
        int selected = static_cast<int>(std::count_if(_entries.begin(), _entries.end(),
                                                      [](const InvitableFriendData& e) { return e.selected; }));
        for (InvitableFriendData& entry : _entries) {
            if (selected >= kMaxSelected) {
                break;
            }
            if (!entry.selected) {
                entry.selected = true;
                ++selected;
            }
        }
    } else {
        for (InvitableFriendData& entry : _entries) {
            entry.selected = false;
        }
    }
    // Entries beyond the built rows need nothing here; updateFriendCom reads their tick when their
    // row is made.
    for (size_t i = 0; i < _rows.size() && i < _entries.size(); ++i) {
        if (auto* tick = seek<ui::CheckBox>(_rows[i], "CheckBox")) {
            tick->setSelected(_entries[i].selected);
        }
    }
    _recount = true;
}

void UIInvite::onTouchInviteComButton(int tag) {
    if (tag < 0 || static_cast<size_t>(tag) >= _entries.size() || static_cast<size_t>(tag) >= _rows.size()) {
        return;
    }
    auto* tick = seek<ui::CheckBox>(_rows[static_cast<size_t>(tag)], "CheckBox");
    const int selected = static_cast<int>(std::count_if(_entries.begin(), _entries.end(),
                                                        [](const InvitableFriendData& e) { return e.selected; }));
    InvitableFriendData& entry = _entries[static_cast<size_t>(tag)];
    // The box has toggled itself before this handler runs, while the entry still holds the old
    // state. A tick beyond the fiftieth is taken back here, and since no entry changed, no recount
    // is needed.
    if (tick != nullptr && tick->isSelected() && !entry.selected && selected >= kMaxSelected) {
        tick->setSelected(false);
        return;
    }
    entry.selected = !entry.selected;
    if (tick != nullptr) {
        tick->setSelected(entry.selected);
    }
    _recount = true;
    // Asks recount to bring the select-all box in line with this single change.
    _tieSelectAll = true;
}

void UIInvite::onTypeSearchName() { setFilter(_search != nullptr ? _search->getString() : ""); }

void UIInvite::onAttachIME() {
    if (_search != nullptr) {
        _search->attachWithIME();
    }
}

// Allows 50 more rows once the current batch is complete. At the bottom with 50 rows built the
// limit becomes 100; further bottom events while rows 50 to 99 are being made change nothing, so
// one long scroll doesn't raise it repeatedly.
void UIInvite::scrollEvent(bool toBottom) {
    if (toBottom && _rowsBuilt == _rowLimit) {
        _rowLimit += kMaxSelected;
    }
}
