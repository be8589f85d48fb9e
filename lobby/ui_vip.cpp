/*
 * Shows the player's VIP level, the points towards the next one and a table of what the higher
 * levels give. createUI looks up the widgets once, stores their pointers and sets the fixed texts.
 * updateUI then reads level and points from the player and passes them to the setters, which
 * change only stored widgets and skip those the layout lacks. The tables supply the points needed
 * and the benefits, while the bar and the points text are animated under a shared tag so that a
 * redraw can stop the earlier run.
 */
#include "lobby/ui_vip.h"

#include <algorithm>
#include <cstdint>

#include "core/net/request_builders.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/tables/string_table.h"
#include "core/util/global_time.h"
#include "engine/actions/actions_ease.h"
#include "engine/ui/image_view.h"
#include "engine/ui/label_widget.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "lobby/lobby_common.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/widget_helpers.h"
#include "ui/fx/custom_actions.h"

using namespace engine;
using widgets::onRelease;
using widgets::seek;
using widgets::show;
using engine::ui::Widget;

namespace {

constexpr int kZOrder = 29;
constexpr int kExitClick = 5;
constexpr int kBuyClick = 0;
constexpr int kTextLevelNames = 127;  // + level: the level's name
constexpr int kTextPermanent = 127;
constexpr int kTextTerm = 140;
constexpr int kTextNoPoints = 124;
constexpr int kTextLevel2Points = 122;
constexpr int kTextPointsSuffix = 135;
constexpr int kMaxLevel = 7;
constexpr int64_t kTermSeconds = 2592000;  // 30 days

void setText(ui::Text* text, const std::string& value) {
    if (text != nullptr) {
        text->setString(value);
    }
}

void setStringId(Node* root, const char* name, int id) { setText(seek<ui::Text>(root, name), safeGetStringData(id)); }

void setFrame(ui::ImageView* image, int level) {
    if (image != nullptr) {
        // The level is padded to two digits: level 3 loads "UIVIP_vipcard_Lv03.png".
        image->loadTexture(lobby::formatId("UIVIP_vipcard_Lv%02d.png", level), ui::Widget::TextureResType::PLIST);
    }
}

// Places `text` right after `after`, on its line.
void placeAfter(ui::Text* text, ui::Text* after) {
    if (text != nullptr && after != nullptr) {
        // Adding the width gives the right edge only when `after` is anchored at its left side.
        // Its string must be set first, since the width follows from it.
        text->setPosition(Vec2(after->getPositionX() + after->getContentSize().width, after->getPositionY()));
    }
}

// Zero means no bonus and shows a dash; 15 becomes "+15%".
std::string percentOrDash(int value) { return value == 0 ? "-" : "+" + std::to_string(value) + "%"; }

}  // namespace

UIVip* UIVip::create() { return createWith<UIVip>(); }

UIVip::UIVip() {
    _layerKind = UILAYER_FULL_SCREEN_TOP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_HIDE;
}

UIVip::~UIVip() = default;

bool UIVip::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        return false;
    }
    _root->setTouchEnabled(true);
    setUIZOrder(kZOrder);
    show(seek(_root, "Btn_rule"), false);
    _exitButton = seek(seek(_root, "window"), "ExitButton");
    onRelease(_exitButton, kExitClick, [this] { closeUI(); });
    Widget* bigCard = seek(_root, "bigcard");
    _card = seek<ui::ImageView>(bigCard, "01");
    _nextCard = seek<ui::ImageView>(bigCard, "02");
    Widget* arrows = seek(_root, "arrow");
    _arrow1 = seek(arrows, "01");
    _arrow2 = seek(arrows, "02");
    _text09 = seek<ui::Text>(_root, "09");
    _text10 = seek<ui::Text>(_root, "10");
    _text11 = seek<ui::Text>(_root, "11");
    _text12 = seek<ui::Text>(_root, "12");
    Widget* exp = seek(_root, "Exp");
    _bar = seek<ui::LoadingBar>(exp, "ProgressBar");
    _barHead = seek(exp, "exp_bling");
    _pointsText = seek<ui::Text>(_root, "exp");
    auto* scroll = seek<ui::ScrollView>(_root, "scrollview");
    if (scroll != nullptr) {
        scroll->setBounceEnabled(true);
        scroll->setClippingEnabled(true);
    }
    Widget* word = seek(_root, "word");
    static const char* const kColumns[] = {"txt_vip_point_%d", "03", "04", "05", "06", "07", "08", "09"};
    // Row 0 stands for level 2, because level 1 has no line in the table. Its points text is
    // "txt_vip_point_1", searched from the root, while its other seven texts are searched inside
    // "word_2". Row 5 ends with level 7.
    for (int row = 0; row < kBenefitRows; ++row) {
        Widget* line = seek(word, lobby::formatId("word_%d", row + 2));
        _rows[row][0] = seek<ui::Text>(_root, lobby::formatId(kColumns[0], row + 1));
        for (int column = 1; column < 8; ++column) {
            _rows[row][column] = seek<ui::Text>(line, kColumns[column]);
        }
    }
    Widget* cards = seek(_root, "card");
    for (int column = 0; column < kBenefitRows; ++column) {
        Widget* card = seek(cards, lobby::formatId("%02d", column + 1));
        // Remembers where each card column stands, so that setDetailFocus can move the marker
        // there. Index 0 is the card of level 2.
        _columnX[column] = card != nullptr ? card->getPositionX() : 0.0f;
    }
    _buyButton = seek(_root, "Button");
    // Opens the shop without closing this window. The lambda captures nothing, as the shop is
    // looked up at the time of the click.
    onRelease(_buyButton, kBuyClick, [] {
        if (UIBasicUnit* shop = UIController::getInstance()->getController(EUITAG_IAP_SHOP)) {
            shop->openUI();
        }
    });
    _focus = seek(cards, "limitedtimeoffer");
    _maxPanel = seek(_root, "maxligh");
    _maxText = seek<ui::Text>(_root, "MAXLevelof_VIP");
    if (_maxText != nullptr) {
        _maxText->setTextAreaSize(Size(180, 0));
    }

    setStringId(_root, "txt_benefit", 111);
    setStringId(_root, "txt_vipppoint_required", 115);
    setStringId(word, "txt_term", 116);
    setStringId(word, "txt_purchase_privilege", 117);
    setStringId(word, "txt_vip_room", 136);
    setStringId(word, "txt_LvUp_bonus", 119);
    setStringId(word, "txt_lobby_bonus", 120);
    setStringId(word, "txt_lobby_bonus_limit", 121);
    setStringId(word, "txt_vip_point_bonus", 118);
    setText(_text09, safeGetStringData(113));
    setText(_text11, safeGetStringData(114));
    setText(_maxText, safeGetStringData(125));
    for (int column = 1; column <= kBenefitRows; ++column) {
        // Column 1 is level 2 and takes string 129, the same id that setStatus reaches as level 2
        // + 127. The two sums must stay in step if the strings move.
        setStringId(_root, lobby::formatId("txt_card_%d", column).c_str(), 128 + column);
    }
    return true;
}

// Adds the fixed term to the stored timer and compares the sum with the game's own clock, not the
// device's. The comparison is strict, so the level still counts at exactly 30 days and has run out
// one second later. A level without a table row is treated as limited in time.
bool UIVip::isExpired() {
    Player* player = Player::getInstance();
    const VipData* row = ExternalTable<VipData>::getRecordByID(player->getVipLv());
    if (row != nullptr && row->Validity == 1) {
        return false;
    }
    return ConvertGlobalTimeToTimeT(player->getGameTimer(201)) + kTermSeconds <
           ConvertGlobalTimeToTimeT(player->_gameTime);
}

void UIVip::notifyOpenUI() {
    if (isExpired()) {
        RequestSyncPlayerData();
    }
}

void UIVip::notifyCloseUI() {
    // Stops the fill so that it does not go on running in a closed window.
    if (_bar != nullptr) {
        _bar->stopActionByTag(kBarActionTag);
    }
}

void UIVip::updateUI() {
    if (_root == nullptr) {
        return;
    }
    Player* player = Player::getInstance();
    const int level = player->getVipLv();
    setStatus(level);
    // The points are unsigned and are capped before the cast, since a value above INT32_MAX would
    // not fit the signed parameter.
    setVipPoint(level, static_cast<int>(std::min<uint32_t>(player->getVipPoint(), INT32_MAX)));
    setDetailFocus(level);
    setDetail();
}

// Chooses between two views. Below level 7 the next card, its name and the arrow are shown; at 7
// the maximum panel and text replace them, and no picture or name is looked up for a level 8.
void UIVip::setStatus(int level) {
    setFrame(_card, level);
    setText(_text10, safeGetStringData(level + kTextLevelNames));
    placeAfter(_text10, _text09);
    const bool below = level < kMaxLevel;
    show(_nextCard, below);
    show(_text11, below);
    show(_text12, below);
    show(_arrow2, below);
    show(_maxPanel, !below);
    show(_maxText, !below);
    if (below) {
        setFrame(_nextCard, level + 1);
        setText(_text12, safeGetStringData(level + 1 + kTextLevelNames));
        // Comes after the name is set, and relies on the caption in _text11 that createUI has
        // already filled in.
        placeAfter(_text12, _text11);
    }
}

// Handles the two ends first: level 1 without points shows a fixed text and an empty bar, and the
// top level a full bar without text. In between, the text and the bar run for the same
// kBarSeconds, so they finish together.
void UIVip::setVipPoint(int level, int points) {
    if (level == 1 && points == 0) {
        show(_pointsText, true);
        setText(_pointsText, safeGetStringData(kTextNoPoints));
        if (_bar != nullptr) {
            _bar->stopActionByTag(kBarActionTag);
            _bar->setPercent(0);
        }
        show(_barHead, false);
        return;
    }
    // Returning here also keeps the lookup below from asking for level 8.
    if (level > 6) {
        show(_pointsText, false);
        if (_bar != nullptr) {
            _bar->stopActionByTag(kBarActionTag);
            _bar->setPercent(100);
        }
        show(_barHead, false);
        return;
    }
    // The target is the requirement of the following level: a level 3 player is measured against
    // the row of level 4.
    const VipData* next = ExternalTable<VipData>::getRecordByID(level + 1);
    if (next == nullptr) {
        return;
    }
    const int64_t needed = next->VipPoint;
    show(_pointsText, true);
    if (_pointsText != nullptr) {
        // A count left from an earlier redraw would otherwise write to the same text as the new
        // one.
        _pointsText->stopActionByTag(kBarActionTag);
        auto* count = CountTextToNum::create(kBarSeconds, 0.0f, static_cast<float>(points));
        count->_style = 4;
        count->_maximum = static_cast<float>(needed);
        count->setTag(kBarActionTag);
        _pointsText->runAction(count);
    }
    if (_bar == nullptr) {
        return;
    }
    _bar->stopActionByTag(kBarActionTag);
    // A next level that needs no points is reached already.
    const int64_t percent = needed <= 0 ? 100 : std::clamp<int64_t>(int64_t{points} * 100 / needed, 0, 100);
    auto* fill = LoagingBarIncrease::create(kBarSeconds, 0, static_cast<int>(percent));
    fill->_headSprite = _barHead;
    ActionInterval* eased = EaseSineOut::create(fill);
    // The tag goes on the easing wrapper, as that is the action the bar runs and the one
    // stopActionByTag has to find.
    eased->setTag(kBarActionTag);
    _bar->runAction(eased);
}

void UIVip::setDetailFocus(int level) {
    // Limits the level to the range that _columnX covers. Level 2 uses index 0 and level 7 index
    // 5; level 1 has no column, so the marker is hidden.
    level = std::clamp(level, 1, kMaxLevel);
    show(_focus, level > 1);
    if (_focus != nullptr && level > 1) {
        _focus->setPositionX(_columnX[level - 2]);
    }
}

// Writes one line per level from 2 to 7. Indexes into texts follow kColumns, not the order of the
// data fields, so the widget names beside the calls show which column is meant.
void UIVip::setDetail() {
    for (int row = 0; row < kBenefitRows; ++row) {
        const int level = row + 2;
        const VipData* data = ExternalTable<VipData>::getRecordByID(level);
        if (data == nullptr) {
            // Ends the whole fill, not just this line: if level 5 is missing, the lines of 6 and 7
            // keep their earlier texts as well.
            return;
        }
        ui::Text* const* texts = _rows[row];
        // Level 2 shows a fixed text in place of a number of points.
        if (level == 2) {
            setText(texts[0], safeGetStringData(kTextLevel2Points));
        } else {
            setText(texts[0], data->VipPoint == 0 ? "-" : std::to_string(data->VipPoint) + safeGetStringData(kTextPointsSuffix));
        }
        // Only 1 and 2 have a text here; with another value the widget keeps what it showed.
        if (data->Validity == 1) {
            setText(texts[1], safeGetStringData(kTextPermanent));
        } else if (data->Validity == 2) {
            setText(texts[1], safeGetStringData(kTextTerm));
        }
        setText(texts[2], percentOrDash(data->Percent1));     // "04"
        setText(texts[7], percentOrDash(data->Percent2));     // "09"
        setText(texts[4], percentOrDash(data->Percent3));     // "06"
        setText(texts[5], percentOrDash(data->Percent4));     // "07"
        setText(texts[6], data->BonusInterval == 0 ? "-" : std::to_string(data->BonusInterval) + safeGetStringData(kTextTerm));
        setText(texts[3], data->Privilege != 0 ? "O" : "X");  // "05"
    }
}
