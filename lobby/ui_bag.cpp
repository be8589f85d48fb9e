/*
 * Shows the player's bag as a grid of rows, opens a detail window for a touched cell and sends the
 * use request for the selected entry. Opening asks the server for the bag; the list reply then
 * redraws the grid from the bag data held by Player. A touched cell is checked against that data
 * and kept as the selection, which the use button tests against the use rules before it sends. The
 * use reply is dispatched by item kind to a machine, the reward page or the coin balance, and then
 * asks for the bag again. The machine noted at opening decides which cells can be touched, which
 * uses are refused and where a machine item takes effect.
 */
#include "lobby/ui_bag.h"

#include <rapidjson/document.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "core/net/reply_reader.h"
#include "core/net/request_builders.h"
#include "core/player/player.h"
#include "core/tables/external_table.h"
#include "core/tables/string_table.h"
#include "core/util/money.h"
#include "engine/actions/actions_ease.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/base/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/list_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_bmfont.h"
#include "lobby/lobby_common.h"
#include "ui/framework/machine_items_protocol.h"
#include "ui/framework/ui_controller.h"
#include "ui/framework/widget_helpers.h"
#include "ui/fx/reward_text.h"

using namespace engine;
using widgets::onRelease;
using widgets::seek;
using widgets::show;

namespace {

constexpr int kExitClick = 5;
constexpr int kItemUseTitle = 10075;
constexpr int kChestUseTitle = 10078;
constexpr int kRewardsDoneTitle = 812;
constexpr int kRewardsTitle = 19000;
// The reward page takes touches for scrolling only above this count, so from five rewards on.
constexpr int kRewardScrollOver = 4;
constexpr float kIconScale = 0.33f;

const ItemData* itemRow(int itemId) { return ExternalTable<ItemData>::getRecordByID(itemId); }

// Two steps: the item's own row gives IndexID, and that id finds the index row with the kind,
// name, text and icon number. Null if either row is missing, so callers must test the result.
const ItemIndexData* indexRow(int itemId) {
    const ItemData* item = itemRow(itemId);
    return item != nullptr ? ExternalTable<ItemIndexData>::getRecordByID(item->IndexID) : nullptr;
}

const ItemPropsData* propsRow(int itemId) { return ExternalTable<ItemPropsData>::getRecordByID(itemId); }

// An item without table rows gives 0, which equals none of the kind constants, so kind tests
// simply fail for it.
int itemKind(int itemId) {
    const ItemIndexData* index = indexRow(itemId);
    return index != nullptr ? index->Category : 0;
}

void setText(ui::Text* text, const std::string& value) {
    if (text != nullptr) {
        text->setString(value);
    }
}

void setIcon(ui::ImageView* image, int itemId) {
    if (image != nullptr) {
        image->loadTexture(UIBag::getIconImage(itemId), ui::Widget::TextureResType::PLIST);
    }
}

void setTitle(ui::Button* button, int stringId) {
    if (button != nullptr) {
        button->setTitleText(safeGetStringData(stringId));
    }
}

std::string countText(int count) { return "*" + std::to_string(count); }

}  // namespace

UIBag* UIBag::create() { return createWith<UIBag>(); }

UIBag::UIBag() {
    _layerKind = UILAYER_FULL_SCREEN_TOP;
    _enterActionType = UIENTER_POP;
    _exitActionType = UIEXIT_HIDE;
}

// Widgets are found by name in the loaded layout and kept as plain pointers for the later updates.
// Both detail windows share the use and close handlers, so those work from the stored selection
// and not from the window that was touched.
bool UIBag::createUI() {
    _root = loadLayoutUnderMainNode(kLayoutFile);
    if (_root == nullptr) {
        log("Fail to load %s", kLayoutFile);
        return false;
    }
    onRelease(seek(seek(_root, "Window"), "window_x_button"), kExitClick, [this] { onTouchExitButton(); });
    ui::Widget* page = seek(_root, "Page01");
    _listView = seek<ui::ListView>(page, "ListView");
    _count = seek<ui::Text>(page, "txt_num");

    _itemWindow = seek(_root, "little_window");
    ui::Widget* itemPage = seek(_itemWindow, "page_01");
    _item = {seek<ui::Text>(itemPage, "txt_content"), seek<ui::Text>(itemPage, "txt_title"),
             seek<ui::Text>(itemPage, "txt_time"), seek<ui::ImageView>(itemPage, "Img_icon")};
    _itemTime01 = seek<ui::Text>(itemPage, "txt_time01");
    _itemText01 = seek<ui::Text>(itemPage, "Text01");
    _itemDiamond = seek<ui::ImageView>(itemPage, "Img_diamond");
    _itemUseButton = seek<ui::Button>(itemPage, "Btn_01");
    setTitle(_itemUseButton, kItemUseTitle);
    onRelease(_itemUseButton, 0, [this] { onTouchUseObjBtn(); });
    onRelease(seek(seek(_itemWindow, "window"), "window_x_button_0"), kExitClick,
              [this] { onTouchCloseInforBtn(); });

    _chestWindow = seek(_root, "little_window_2");
    _chestFirstPage = seek(_chestWindow, "page_01");
    _chest = {seek<ui::Text>(_chestFirstPage, "txt_content"), seek<ui::Text>(_chestFirstPage, "txt_title"),
              seek<ui::Text>(_chestFirstPage, "txt_time"),
              seek<ui::ImageView>(seek(_chestFirstPage, "Layout_icon"), "Img_icon")};
    _chestUseButton = seek<ui::Button>(_chestFirstPage, "Btn_01");
    setTitle(_chestUseButton, kChestUseTitle);
    onRelease(_chestUseButton, 0, [this] { onTouchUseObjBtn(); });
    onRelease(seek(seek(_chestWindow, "window"), "window_x_button_0"), kExitClick,
              [this] { onTouchCloseInforBtn(); });

    _chestRewardPage = seek(_chestWindow, "page_02");
    auto* done = seek<ui::Button>(_chestRewardPage, "Btn_01");
    setTitle(done, kRewardsDoneTitle);
    onRelease(done, 0, [this] { CloseAllSmallWindows(); });
    setText(seek<ui::Text>(_chestRewardPage, "txt_title"), safeGetStringData(kRewardsTitle));
    _rewardsView = seek<ui::ScrollView>(_chestRewardPage, "ScrollView");
    // The cells are numbered from 1 in the layout: i = 0 finds Layout_icon_01 and i = 7 finds
    // Layout_icon_08. The name format allows for one digit only, so kRewardCells must stay below
    // ten.
    for (int i = 0; i < kRewardCells; ++i) {
        RewardCell& cell = _rewardCells[static_cast<std::size_t>(i)];
        char name[24];
        std::snprintf(name, sizeof(name), "Layout_icon_0%d", i + 1);
        cell.cell = seek(_rewardsView, name);
        cell.icon = seek<ui::ImageView>(cell.cell, "Img_icon");
        cell.name = seek<ui::Text>(cell.cell, "txt_content");
        cell.count = seek<ui::TextBMFont>(cell.cell, "Bmp_quantity");
    }
    // The bag starts with the grid alone; a detail window appears only after a cell touch or a
    // chest reply.
    CloseAllSmallWindows();
    return true;
}

// _rows mirrors the items of the list view and must be emptied along with it. The null _root makes
// a late use reply skip its windows and texts, and the null _listView makes updateBag return at
// once.
void UIBag::destroyUI() {
    if (_root != nullptr) {
        _root->removeFromParent();
        _root = nullptr;
    }
    _rows.clear();
    _listView = nullptr;
}

// Notes which machine the bag was opened over. The id held by Player counts only while that
// machine's unit is really open; otherwise it becomes 0, which means "used outside a machine" in
// the rest of the class. The value is not refreshed until the next opening.
void UIBag::notifyOpenUI() {
    _currentMachine = Player::getInstance()->_currentSlotID;
    if (_currentMachine != 0) {
        UIBasicUnit* machine = UIController::getInstance()->findUnit(slotMachineTagOfId(_currentMachine));
        if (machine == nullptr || !machine->isOpen()) {
            _currentMachine = 0;
        }
    }
}

// Draws nothing itself: the grid is filled when the list reply arrives in onDispatchResponse.
void UIBag::updateUI() { RequestBagData(); }

// ---------------------------------------------------------------- the grid

int UIBag::getComNum() const {
    // Rounds up to whole rows: 12 entries give (12 + 5) / 6 = 2, 13 entries give 18 / 6 = 3, and
    // an empty bag gives 0.
    const auto entries = static_cast<int>(Player::getInstance()->getBagData().size());
    return (entries + kColumns - 1) / kColumns;
}

// Builds an empty row: the boards stay visible while their contents are hidden until updateBagCom
// fills them. Returns null if the row layout can't be loaded.
ui::Widget* UIBag::getBagCom(int row) {
    ui::Widget* widget = ui::GUIReader::getInstance()->widgetFromJsonFile(kRowFile);
    if (widget == nullptr) {
        return nullptr;
    }
    widget->setTag(row);
    for (int column = 0; column < kColumns; ++column) {
        show(seek(seek(widget, "board_0" + std::to_string(column)), "layout_icon"), false);
    }
    return widget;
}

// Brings the number of rows in line with the bag, then refills each cell, so existing row widgets
// are reused between replies. Rows are added and removed only at the end, in _rows and the list
// view together, which keeps a row's place equal to the tag it was given.
void UIBag::updateBag() {
    if (_listView == nullptr) {
        return;
    }
    const int rows = getComNum();
    while (static_cast<int>(_rows.size()) > rows) {
        _listView->removeLastItem();
        _rows.pop_back();
    }
    while (static_cast<int>(_rows.size()) < rows) {
        ui::Widget* row = getBagCom(static_cast<int>(_rows.size()));
        // Without this break a row that fails to load would keep the loop running forever, since
        // _rows would not grow.
        if (row == nullptr) {
            break;
        }
        _listView->pushBackCustomItem(row);
        _rows.push_back(row);
    }
    for (std::size_t row = 0; row < _rows.size(); ++row) {
        for (int column = 0; column < kColumns; ++column) {
            // The cell index counts along the rows: row 2, column 3 is 2 * 6 + 3 = 15, the
            // sixteenth entry of the bag. updateBagCom gets the column back as 15 % 6 = 3.
            updateBagCom(static_cast<int>(row), _rows[row], static_cast<int>(row) * kColumns + column);
        }
    }
    char count[32];
    std::snprintf(count, sizeof(count), "%d/%d", static_cast<int>(Player::getInstance()->getBagData().size()),
                  kCapacity);
    setText(_count, count);
}

float UIBag::countLabelX(int count) {
    if (count <= 9) {
        return 78.0f;
    }
    if (count <= 99) {
        return 58.0f;
    }
    return count <= 999 ? 40.0f : 25.0f;
}

// Fills one cell, which may have shown a different entry before, so each state set here has to be
// set or reset on each call.
void UIBag::updateBagCom(int, ui::Widget* widget, int index) {
    ui::Widget* area = seek(seek(widget, "board_0" + std::to_string(index % kColumns)), "layout_icon");
    if (area == nullptr) {
        return;
    }
    const std::vector<BagData>& bag = Player::getInstance()->getBagData();
    // The last row is often only partly used: with 13 entries, indexes 13 to 17 have no entry and
    // their cells are hidden.
    if (index < 0 || index >= static_cast<int>(bag.size())) {
        show(area, false);
        return;
    }
    // A copy, because the touch handler below keeps it beyond this call, while the bag vector may
    // change with a later reply.
    const BagData entry = bag[static_cast<std::size_t>(index)];
    // onTouchObjInfor reads the item id back from this tag.
    area->setTag(entry.ItemId);
    show(area, true);
    widgets::setActive(area, true);
    onRelease(area, 0, [this, area, index, entry] { onTouchObjInfor(area, index, entry); });
    if (auto* icon = seek<ui::ImageView>(area, "Img_Icon")) {
        icon->loadTexture(getIconImage(entry.ItemId), ui::Widget::TextureResType::PLIST);
        icon->setScale(kIconScale);
    }
    ui::Widget* noTouch = seek(area, "Image_DontTouch");
    show(noTouch, false);
    const int rank = GetItemRank(entry.ItemId);
    ui::Widget* stars = seek(area, "layout_star");
    show(stars, rank != 0);
    if (auto* star = seek<ui::TextBMFont>(stars, "TextBmf_star"); star != nullptr && rank != 0) {
        star->setString(std::to_string(rank));
    }
    if (auto* count = seek<ui::TextBMFont>(area, "TextBmf")) {
        // Only entries marked as stacks show a number, and the label is moved to suit its digits:
        // 12 shows "*12" at x 58.
        const bool stackable = entry.Stack == 1;
        count->setVisible(stackable);
        if (stackable) {
            count->setString(countText(entry.Number));
            count->setPosition(Vec2(countLabelX(entry.Number), 0.0f));
        }
    }
    const int machine = getMatchSlot(entry.ItemId);
    // Over an open machine, items tied to another machine are covered and can't be touched. Items
    // with machine 0 stay touchable, and with no open machine nothing is blocked. The comparison
    // uses the base id of the current machine, as the item table's ids are matched against that
    // form throughout.
    if (_currentMachine != 0 && machine != 0 && machine != slotMachineBaseId(_currentMachine)) {
        widgets::setActive(area, false);
        show(noTouch, true);
    }
}

// ---------------------------------------------------------------- details

bool UIBag::CheckCanUseItem(int itemId, int index, int entryId) const {
    // Confirms that the cell still stands for the same entry in the current bag, since the touch
    // handler carries a copy from the last redraw. Positions count from 1, so index 4 must hold
    // position 5, and both the item id and the entry id must agree.
    const std::vector<BagData>& bag = Player::getInstance()->getBagData();
    if (itemId <= 0 || entryId <= 0 || index < 0 || index >= static_cast<int>(bag.size())) {
        return false;
    }
    const BagData& entry = bag[static_cast<std::size_t>(index)];
    return entry.position == index + 1 && entry.ItemId == itemId && entry.ID == entryId;
}

void UIBag::onTouchObjInfor(ui::Widget* area, int index, const BagData& entry) {
    const int itemId = area->getTag();
    // Cleared before the checks, so a refused touch doesn't leave the previous selection behind
    // for the use button.
    _selectedItem = 0;
    _selectedEntry = 0;
    if (itemRow(itemId) == nullptr || indexRow(itemId) == nullptr ||
        !CheckCanUseItem(itemId, index, entry.ID)) {
        return;
    }
    // Kept for the coin effect, which starts here when the use reply arrives.
    _touchPoint = area->getTouchEndPosition();
    widgets::setActive(_itemUseButton, true);
    widgets::setActive(_chestUseButton, true);
    const int kind = itemKind(itemId);
    // Coin items share the chest window with both chest kinds; the other kinds open the item
    // window. Only one of the two windows is shown at a time.
    if (kind == kCoinItem || kind == kChest || kind == kChest2) {
        setChestInfor(entry);
        OpenGrabInfor();
    } else {
        setItemInfor(entry);
        show(_itemWindow, true);
        show(_chestWindow, false);
    }
    // Two ids are kept: the item id drives the use rules, while the entry id names the bag entry
    // in the request.
    _selectedItem = itemId;
    _selectedEntry = entry.ID;
}

// Shared by both windows. An entry whose year, month and day add up to 0 has no end date, and its
// date line is hidden. Otherwise the date follows the label text, for example 2030/03/05 07:09,
// with the year alone not padded.
void UIBag::fillDetails(DetailWindow& window, const BagData& entry) {
    const ItemIndexData* index = indexRow(entry.ItemId);
    setText(window.description, index != nullptr ? safeGetStringData(index->LabelStringID) : std::string());
    setText(window.title, getItemName(entry.ItemId));
    const GlobalTime& end = entry.end;
    const bool dated = end.year + end.month + end.day != 0;
    show(window.endDate, dated);
    if (dated) {
        char date[48];
        std::snprintf(date, sizeof(date), "%d/%02d/%02d %02d:%02d", end.year, end.month, end.day, end.hour,
                      end.minute);
        setText(window.endDate, safeGetStringData(kEndDateString) + date);
    }
    setIcon(window.icon, entry.ItemId);
}

void UIBag::setItemInfor(const BagData& entry) { fillDetails(_item, entry); }

void UIBag::setChestInfor(const BagData& entry) { fillDetails(_chest, entry); }

void UIBag::OpenGrabInfor() {
    show(_itemWindow, false);
    show(_chestWindow, true);
    show(_chestFirstPage, true);
    show(_chestRewardPage, false);
}

void UIBag::OpenGrab_ItemInfor() {
    show(_itemWindow, false);
    show(_chestWindow, true);
    show(_chestFirstPage, false);
    show(_chestRewardPage, true);
}

void UIBag::CloseAllSmallWindows() {
    show(_itemWindow, false);
    show(_chestWindow, false);
    show(_chestFirstPage, false);
    show(_chestRewardPage, false);
}

// Shows the chest's contents and switches to the reward page; with no rewards the windows stay as
// they are. Five rewards fill cells 0 to 4, hide cells 5 to 7 and turn scrolling on, as 5 is more
// than 4.
void UIBag::setGrabInfor() {
    if (_rewards.empty()) {
        return;
    }
    if (_rewardsView != nullptr) {
        _rewardsView->setTouchEnabled(_rewards.size() > static_cast<std::size_t>(kRewardScrollOver));
    }
    for (std::size_t i = 0; i < _rewardCells.size(); ++i) {
        RewardCell& cell = _rewardCells[i];
        const bool used = i < _rewards.size();
        show(cell.cell, used);
        if (!used) {
            continue;
        }
        const auto [itemId, count] = _rewards[i];
        setIcon(cell.icon, itemId);
        setText(cell.name, getItemName(itemId));
        if (cell.count != nullptr) {
            cell.count->setString(countText(count));
        }
    }
    OpenGrab_ItemInfor();
}

// ---------------------------------------------------------------- use

void UIBag::onTouchUseObjBtn() {
    if (!ItemLimt(_selectedItem)) {
        return;
    }
    // Until the next cell touch: one use per selection.
    widgets::setActive(_itemUseButton, false);
    widgets::setActive(_chestUseButton, false);
    RequestUseItem(_selectedEntry);
}

// Returns true if the item may be used now; otherwise it shows one text with the reason. The first
// matching rule wins, so the order decides which text appears. The missing-row test must stay
// before the level test, which reads the row without checking it again.
bool UIBag::ItemLimt(int itemId) {
    const int machine = getMatchSlot(itemId);
    const int current = slotMachineBaseId(_currentMachine);
    int refusal = 0;
    if (_currentMachine != 0 && machine == current && SlotIsRuning(_currentMachine)) {
        refusal = kSpinningString;
    } else if (itemRow(itemId) == nullptr) {
        refusal = kNoItemString;
    } else if (Player::getInstance()->getLevel() < itemRow(itemId)->UseLevel) {
        // A player whose level equals UseLevel may use the item; only a lower level is refused.
        refusal = kLevelString;
    } else if (NeedCheckGrid(itemId) && Player::getInstance()->getBagData().size() >= kCapacity) {
        refusal = kBagFullString;
    } else if (itemKind(itemId) == kMachineItem &&
               (machine == 0 || (machine != current && getItemEffects(itemId) != kKeptEffect))) {
        // The server would consume it and nothing would come of it.
        refusal = kUsedString;
    }
    if (refusal != 0) {
        lobby::toast(refusal);
        return false;
    }
    return true;
}

// Looks the unit up afresh on each call, as the machine may have closed since the bag was opened.
// The cast gives null for a unit that doesn't implement the protocol.
MachineItemsProtocol* UIBag::openMachineItems(int machineId) {
    if (machineId == 0) {
        return nullptr;
    }
    UIBasicUnit* unit = UIController::getInstance()->findUnit(slotMachineTagOfId(machineId));
    if (unit == nullptr || !unit->isOpen()) {
        return nullptr;
    }
    return dynamic_cast<MachineItemsProtocol*>(unit);
}

// Counts both automatic and single spins; a machine that isn't open, or doesn't take items, counts
// as not running.
bool UIBag::SlotIsRuning(int machineId) const {
    MachineItemsProtocol* machine = openMachineItems(machineId);
    return machine != nullptr && (machine->isAutoSpining() || machine->isScrolling());
}

// ---------------------------------------------------------------- look-ups

std::string UIBag::getItemName(int itemId) {
    const ItemData* item = itemRow(itemId);
    const ItemIndexData* index = indexRow(itemId);
    if (item == nullptr || index == nullptr) {
        return "";
    }
    const ItemPropsData* props = propsRow(itemId);
    // Turns one parameter column into text. An item without a props row gets empty strings for the
    // three parameters, but still its rank.
    auto value = [props](int ItemPropsData::*column) {
        return props != nullptr ? std::to_string(props->*column) : std::string();
    };
    return composeStringData(safeGetStringData(index->NameStringID), value(&ItemPropsData::Param1),
                             value(&ItemPropsData::Param2), value(&ItemPropsData::Param3),
                             std::to_string(item->Rank));
}

std::string UIBag::getIconImage(int itemId) {
    const ItemIndexData* index = indexRow(itemId);
    if (index == nullptr) {
        return kFallbackIcon;
    }
    char name[32];
    // The precision pads the number with zeros to six digits: icon 42 becomes item_000042.png.
    std::snprintf(name, sizeof(name), "item_%.6d.png", index->IconNumber);
    return name;
}

int UIBag::GetItemRank(int itemId) {
    const ItemData* item = itemRow(itemId);
    return item != nullptr ? item->Rank : 0;
}

// Both chest kinds need a free place before use; ItemLimt refuses them once the bag holds 255
// entries.
bool UIBag::NeedCheckGrid(int itemId) {
    const int kind = itemKind(itemId);
    return kind == kChest || kind == kChest2;
}

// 0 means that the item is tied to no machine, or has no props row; callers treat the two alike.
int UIBag::getMatchSlot(int itemId) {
    const ItemPropsData* props = propsRow(itemId);
    return props != nullptr ? props->SlotMachineID : 0;
}

int UIBag::getItemEffects(int itemId) {
    const ItemPropsData* props = propsRow(itemId);
    return props != nullptr ? props->Effect : 0;
}

// ---------------------------------------------------------------- replies

void UIBag::onDispatchResponse(const std::string& command, const std::string& body) {
    // A command that isn't a number becomes 0 here and is dropped with the other tags that don't
    // concern the bag.
    const int tag = std::atoi(command.c_str());
    if (tag != kBagListReply && tag != kUseReply) {
        return;
    }
    Reply reply(body);
    // Only a reply that parses and carries code 1 is acted on; after any other the bag and the
    // windows stay as they were.
    if (!reply.ok() || reply.code() != 1) {
        return;
    }
    const bool open = isOpen() && _root != nullptr;
    if (tag == kBagListReply) {
        if (open) {
            updateBag();
        }
        return;
    }
    // The server has consumed the item: its effect applies whether or not the bag is still open;
    // windows and texts only while it is.
    const rapidjson::Document& document = reply.document();
    int itemId = 0;
    // The item is taken from the reply and not from the selection, which may have changed since
    // the request.
    if (!readInt(document, "itemID", itemId) || itemRow(itemId) == nullptr || indexRow(itemId) == nullptr) {
        return;
    }
    switch (itemKind(itemId)) {
        case kMachineItem:
            useMachineItem(itemId, open);
            break;
        case kChest:
        case kChest2: {
            auto list = document.FindMember("item_list");
            // A chest reply without an item_list object ends here, before the bag is requested
            // again.
            if (list == document.MemberEnd() || !list->value.IsObject()) {
                return;
            }
            useChest(list->value, open);
            break;
        }
        case kCoinItem: {
            uint64_t coins = 0;
            if (readU64(document, "Coin", coins)) {
                // Only the effect and the windows depend on the open bag; the coins are added in
                // both cases.
                if (open) {
                    playRewardTextBMFontEffect(_touchPoint, coins);
                    CloseAllSmallWindows();
                }
                Player::getInstance()->addCoin(coins);
            }
            break;
        }
        default:
            break;
    }
    // The use has changed the bag, so a new list is fetched. Its reply only redraws the grid and
    // sends nothing, so the exchange ends there.
    RequestBagData();
}

// Applies a used machine item. Outside a machine, a kept effect only needs the state of its
// machine fetched again. Over a machine, the item must belong to it, and the unit must still be
// open to receive the item. The bag then closes so that the machine can be seen.
void UIBag::useMachineItem(int itemId, bool open) {
    const int machine = getMatchSlot(itemId);
    if (_currentMachine == 0) {
        if (machine != 0 && getItemEffects(itemId) == kKeptEffect) {
            RequestSyncSlotMachineState({machine});
        }
        if (open) {
            CloseAllSmallWindows();
            lobby::toast(kUsedString);
        }
        return;
    }
    if (machine != slotMachineBaseId(_currentMachine)) {
        return;
    }
    MachineItemsProtocol* unit = openMachineItems(_currentMachine);
    if (unit == nullptr) {
        return;
    }
    if (machine != kFruitMachine) {
        unit->startItemFreeSpin(itemId);
        CloseAllSmallWindows();
        if (open) {
            closeUI();
        }
        return;
    }
    // A result other than 0 means that no fever screen is opened: the bag stays and shows the
    // "used" text. On 0 the bag closes first, and the fever screen opens after it.
    if (unit->startItemFeverGame(itemId) != 0) {
        CloseAllSmallWindows();
        if (open) {
            lobby::toast(kUsedString);
        }
        return;
    }
    CloseAllSmallWindows();
    if (open) {
        closeUI();
    }
    unit->openFeverGameUI();
}

// Reads the rewards from the members' values; their names play no part. The first member that
// isn't an object with both numbers ends the reading, and the rewards read before it are kept. The
// list is replaced even when the bag is closed, but shown only while it is open.
void UIBag::useChest(const rapidjson::Value& list, bool open) {
    _rewards.clear();
    for (auto member = list.MemberBegin(); member != list.MemberEnd(); ++member) {
        int itemId = 0;
        int count = 0;
        if (!member->value.IsObject() || !readInt(member->value, "item_id", itemId) ||
            !readInt(member->value, "item_num", count)) {
            break;
        }
        _rewards.emplace_back(itemId, count);
    }
    if (open) {
        setGrabInfor();
    }
}

// The call needs its leading :: to reach the free function; this method's own name hides it inside
// the class.
void UIBag::playRewardTextBMFontEffect(const Vec2& position, uint64_t coins) {
    ::playRewardTextBMFontEffect(_mainNode.get(), position, coins);
}
