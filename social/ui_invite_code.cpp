/*
 * Shows the player's own invite code and the progress of friends who used it, and lets the player
 * enter someone else's code. createUI fills the fixed texts and leaves the input locked; updateUI
 * then asks the server for the state, and recvMyInviteCode unlocks the input or keeps it locked.
 * An entered code goes out through sendInputInviteCode, and recvInputInviteCode locks the input
 * again. The milestone counts read by readTable are shared by the bar and the count label, so the
 * table must be read before either is set.
 */
#include "social/ui_invite_code.h"

#include <algorithm>
#include <cstdio>

#include "core/net/request_builders.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/tables/other_records.h"
#include "core/tables/string_table.h"
#include "core/util/money.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "social/invite_progress.h"
#include "social/social_common.h"
#include "ui/framework/widget_helpers.h"

using namespace engine;
using widgets::onRelease;
using widgets::seek;

namespace {

constexpr int kCloseClick = 5;
constexpr int kMilestones = 5;
// Ids in the string table, not texts: the first two fill the edit box, the third is shown as a
// toast.
constexpr int kPlaceholderString = 25;
constexpr int kAlreadyEnteredString = 299;
constexpr int kAcceptedString = 276;
constexpr int kFontSize = 25;
constexpr int kEditBoxZ = 100;

// A missing widget, or one that is neither label class, is passed over silently.
void setText(Node* root, const std::string& name, const std::string& value) {
    ui::Widget* widget = seek(root, name);
    if (auto* text = dynamic_cast<ui::Text*>(widget)) {
        text->setString(value);
    } else if (auto* font = dynamic_cast<ui::TextBMFont*>(widget)) {
        font->setString(value);
    }
}

}  // namespace

UIInviteCode* UIInviteCode::create() { return createWith<UIInviteCode>(); }

UIInviteCode::UIInviteCode() {
    _layerKind = UILAYER_FULL_SCREEN_TOP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_HIDE;
}

UIInviteCode::~UIInviteCode() = default;

bool UIInviteCode::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        return false;
    }
    _root->setVisible(true);
    _root->setTouchEnabled(true);
    ui::Widget* texts = seek(_root, "Txt");
    const std::pair<const char*, int> fixed[] = {{"text_title", 268},
                                                 {"text_event_1", 269},
                                                 {"text_attention", 270},
                                                 {"text_event_2", 271},
                                                 {"text_already", 272}};
    for (const auto& [name, id] : fixed) {
        setText(texts, name, safeGetStringData(id));
    }
    setText(texts, "text_my_invite_code", Player::getInstance()->getInviteCode());
    _ok = seek(_root, "Button_ok");
    onRelease(_ok, 0, [this] { touchOKBtn(); });
    onRelease(seek(seek(_root, "Window_0"), "window_x_button"), kCloseClick, [this] { touchCloseBtn(); });

    // Without this frame in the layout no edit box is made, which is why the methods below test
    // _editBox for null.
    if (ui::Widget* frame = seek(_root, "Image_57")) {
        _editBox = ui::EditBox::create(frame->getContentSize(), ui::Scale9Sprite::create());
        _editBox->setAnchorPoint(Vec2(0.5f, 0.5f));
        // The frame's position is relative to its own parent, but the box becomes a child of the
        // root, so the point goes through world space. With an unscaled parent at (100, 50) in the
        // root and the frame at (20, 10), the box lands at (120, 60).
        _editBox->setPosition(frame->getParent() != nullptr
                                  ? _root->convertToNodeSpace(frame->getParent()->convertToWorldSpace(frame->getPosition()))
                                  : frame->getPosition());
        _editBox->setMaxLength(kMaxCodeLength);
        _editBox->setFontSize(kFontSize);
        _editBox->setFontColor(Color3B(255, 255, 255));
        _editBox->setReturnType(ui::EditBox::KeyboardReturnType::DONE);
        _editBox->setInputMode(ui::EditBox::InputMode::SINGLE_LINE);
        _editBox->setInputFlag(ui::EditBox::InputFlag::INITIAL_CAPS_SENTENCE);
        _editBox->setText("");
        _editBox->setPlaceHolder(safeGetStringData(kPlaceholderString));
        _editBox->setPlaceholderFontColor(Color3B(145, 100, 150));
        _editBox->setPlaceholderFontSize(kFontSize);
        _root->addChild(_editBox, kEditBoxZ);
    }
    // Comes before the next two steps: it finds _bar and fills _sizes, without which
    // setAlreadyInviteNum writes nothing.
    readTable();
    setAlreadyInviteNum(0);
    if (_bar != nullptr) {
        _bar->setPercent(0.0f);
    }
    // Stays locked until the server's answer tells whether a code may still be entered.
    setInputEnable(false);
    return true;
}

// Changes nothing on screen by itself; the display follows when recvMyInviteCode gets the answer.
void UIInviteCode::updateUI() { sendMyInviteCode(); }

// Clears the old counts first, so that a second call doesn't append them twice.
void UIInviteCode::readTable() {
    _sizes.clear();
    _bar = seek<ui::LoadingBar>(seek(_root, "Bar"), "ProgressBar");
    for (int id = 1; id <= kMilestones; ++id) {
        const InviteCodeData* row = ExternalTable<InviteCodeData>::getRecordByID(id);
        if (row == nullptr) {
            // Stops at the first missing record, so _sizes has no gaps and milestone n sits at
            // position n - 1. If record 4 is missing, three counts remain and the third becomes
            // the goal shown.
            break;
        }
        const std::string name = std::to_string(id);
        setText(seek(_root, "Txt_2"), name, "$" + GetMoneyFormat(static_cast<uint64_t>(std::max(0, row->Reward))));
        setText(seek(_root, "Txt_3"), name, std::to_string(row->Count));
        _sizes.push_back(row->Count);
    }
}

void UIInviteCode::setAlreadyInviteNum(int count) {
    // back() must not be called on an empty vector, so without milestones the label keeps its
    // text.
    if (_sizes.empty()) {
        return;
    }
    char text[32];
    // With 7 invited and a last milestone of 50 this gives "7/50". Two ints of up to 11
    // characters, the slash and the end mark need 24 bytes at most.
    std::snprintf(text, sizeof(text), "%d/%d", count, _sizes.back());
    setText(seek(_root, "Txt"), "text_invite_count", text);
}

// Switches the button, the box and the flag together. Both branches replace the box's text, so a
// call with true also wipes what the player has typed.
void UIInviteCode::setInputEnable(bool on) {
    _inputEnabled = on;
    widgets::setActive(_ok, on);
    if (_editBox == nullptr) {
        return;
    }
    _editBox->setEnabled(on);
    if (on) {
        _editBox->setPlaceHolder(safeGetStringData(kPlaceholderString));
        _editBox->setText("");
    } else {
        // Set as text rather than as placeholder, so the notice fills the locked box itself;
        // unlocking empties it again.
        _editBox->setText(safeGetStringData(kAlreadyEnteredString));
    }
}

void UIInviteCode::recvMyInviteCode(int alreadyInviteCount, int isInviteDone) {
    // Only the value 1 locks the input; any other number leaves it open.
    setInputEnable(isInviteDone != 1);
    if (_bar != nullptr) {
        _bar->setPercent(social::getInvitePercent(alreadyInviteCount, _sizes));
    }
    setAlreadyInviteNum(alreadyInviteCount);
}

void UIInviteCode::recvInputInviteCode() {
    // Locked as soon as the code is accepted, so it can't be sent a second time.
    setInputEnable(false);
    social::toast(kAcceptedString);
}

void UIInviteCode::sendMyInviteCode() { RequestMyInviteCode(); }

void UIInviteCode::sendInputInviteCode() {
    // The flag is tested as well as the button being inactive, so a direct call while locked can't
    // send the notice text as a code.
    if (_editBox != nullptr && _inputEnabled) {
        RequestInputInviteCode(_editBox->getText());
    }
}

void UIInviteCode::touchOKBtn() { sendInputInviteCode(); }

void UIInviteCode::touchCloseBtn() { closeUI(); }
