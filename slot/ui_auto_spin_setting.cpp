/*
 * Shows the player's auto-spin choices in a pop-up and writes them back on OK. createUI() finds
 * the widgets and wires the clicks, updateUI() copies the stored settings into them, and
 * onTouchOK() hands the state of the boxes and the chosen multiple to Player before closing. Until
 * then a picked multiple lives only in _winTimesChoice, so closing another way leaves the stored
 * settings as they were.
 */
#include "slot/ui_auto_spin_setting.h"

#include <string>

#include "core/player/player.h"
#include "core/tables/string_table.h"
#include "engine/ui/check_box.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helper.h"
#include "ui/framework/ui_down_list.h"

using namespace engine;

namespace {

constexpr const char* kLayoutFile = "GUI/SharedUI/Setting.ExportJson";
constexpr int kListZOrder = 100;
const Size kListSize(150.0f, 200.0f);
const Vec2 kListPosition(153.0f, 35.0f);

struct TextOfLabel {
    const char* name;
    int stringId;
};
constexpr TextOfLabel kTexts[] = {{"txt_1", 686}, {"txt_2", 687}, {"txt_2_1", 688}, {"txt_3", 689}};

}  // namespace

// Before C++17 a static constexpr array needs this definition outside the class once it is
// odr-used, as the range-for in createUI() does.
constexpr int UIAutoSpinSetting::kTimesChoices[6];

UIAutoSpinSetting* UIAutoSpinSetting::create() { return createWith<UIAutoSpinSetting>(); }

UIAutoSpinSetting::UIAutoSpinSetting() {
    _layerKind = UILAYER_POPUP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_FADE;
}

bool UIAutoSpinSetting::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        return false;
    }
    _root->setVisible(true);
    _root->setTouchEnabled(true);
    ui::Widget* content = ui::Helper::seekWidgetByName(_root, "SettingContent");
    // Without the inner panel the lookups below run from the root instead, so the window still
    // works.
    if (content == nullptr) {
        content = _root;
    }
    for (const TextOfLabel& label : kTexts) {
        if (auto* text = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(content, label.name))) {
            text->setString(safeGetStringData(label.stringId));
        }
    }
    // Boxes are named from 1 but stored from 0: "checkBox_1" goes to _boxes[0]. One that is
    // missing or of another type is left null.
    for (int box = 0; box < 3; ++box) {
        _boxes[box] = dynamic_cast<ui::CheckBox*>(
            ui::Helper::seekWidgetByName(content, "checkBox_" + std::to_string(box + 1)));
    }
    _times = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(content, "txt_times"));
    if (_times != nullptr) {
        _times->setString(std::to_string(kTimesChoices[0]));
        _downList = UIDownList::create(_times, kListSize);
    }
    // The list is created from the _times label, so a layout without that label has no list and
    // the openers below do nothing.
    if (_downList != nullptr) {
        _downList->setPosition(kListPosition);
        _downList->setVisible(false);
        _downList->setSelectCallback([this](int row) { selectTimes(row); });
        content->addChild(_downList, kListZOrder);
        for (int choice : kTimesChoices) {
            // Items go in the order of kTimesChoices, because selectTimes() turns a row number
            // straight into an index of that table.
            _downList->addItem(std::to_string(choice));
        }
    }
    for (const char* opener : {"btn_times", "layout_times_listener"}) {
        if (ui::Widget* widget = ui::Helper::seekWidgetByName(content, opener)) {
            widget->setTouchEnabled(true);
            widget->addClickEventListener([this](Ref*) { onTouchSelectTimes(); });
        }
    }
    if (ui::Widget* ok = ui::Helper::seekWidgetByName(content, "btn_ok")) {
        ok->setTouchEnabled(true);
        ok->addClickEventListener([this](Ref*) { onTouchOK(); });
    }
    return true;
}

void UIAutoSpinSetting::updateUI() {
    if (_downList != nullptr) {
        _downList->setVisible(false);
    }
    Player* player = Player::getInstance();
    // Same order as the boxes and as the arguments in onTouchOK(); changing one without the others
    // would save a choice under the wrong setting.
    const bool stored[3] = {player->_stopSuddenly, player->_stopWinTimes, player->_stopWinBonusGame};
    for (int box = 0; box < 3; ++box) {
        if (_boxes[box] != nullptr) {
            _boxes[box]->setSelected(stored[box]);
        }
    }
    // A stored 0 is replaced by the first choice, 5, so the label and a later OK use a multiple
    // from the table.
    _winTimesChoice = player->_winTimes == 0 ? kTimesChoices[0] : player->_winTimes;
    if (_times != nullptr) {
        _times->setString(std::to_string(_winTimesChoice));
    }
}

void UIAutoSpinSetting::selectTimes(int row) {
    // Rows count from 1: row 4 picks kTimesChoices[3], which is 50. Rows outside 1 to 6 keep the
    // previous choice.
    if (row < 1 || row > 6) {
        return;
    }
    _winTimesChoice = kTimesChoices[row - 1];
}

void UIAutoSpinSetting::onTouchSelectTimes() {
    if (_downList != nullptr) {
        _downList->setVisible(!_downList->isVisible());
    }
}

void UIAutoSpinSetting::onTouchOK() {
    // A box the layout lacks counts as unticked, so OK stores false for it.
    auto checked = [this](int box) { return _boxes[box] != nullptr && _boxes[box]->isSelected(); };
    Player::getInstance()->setAutoSpinSetting(checked(0), checked(1), checked(2), _winTimesChoice);
    closeUI();
}
