#pragma once

#include <rapidjson/fwd.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/player/player_records.h"
#include "core/tables/other_records.h"
#include "engine/base/types.h"
#include "ui/framework/ui_basic_unit.h"

namespace engine {
namespace ui {
class Button;
class ImageView;
class ListView;
class ScrollView;
class Text;
class TextBMFont;
class Widget;
}  // namespace ui
}  // namespace engine

class MachineItemsProtocol;

// The item bag (UI tag 514): the player's bag entries in rows of six, an item's or a chest's
// details, and using an item through the server. A used machine item starts free spins (or the
// fever game) on the open machine, a chest lists what it held, a coin item adds coins.
class UIBag : public UIBasicUnit {
public:
    static constexpr const char* kLayoutFile = "GUI/UIBag/UIBag.ExportJson";
    static constexpr const char* kRowFile = "GUI/UIBag/UIBag_window.ExportJson";
    static constexpr const char* kFallbackIcon = "item_999906.png";
    static constexpr int kColumns = 6;
    static constexpr int kCapacity = 255;
    static constexpr int kRewardCells = 8;
    static constexpr int kBagListReply = 61;
    static constexpr int kUseReply = 62;
    // Item kinds (ItemIndex c4) and the effect kind that a machine keeps when used outside it.
    static constexpr int kMachineItem = 1;
    static constexpr int kChest = 2;
    static constexpr int kChest2 = 3;
    static constexpr int kCoinItem = 99;
    static constexpr int kKeptEffect = 3;
    static constexpr int kFruitMachine = 7;
    // Texts.
    static constexpr int kUsedString = 19002;
    static constexpr int kNoItemString = 19003;
    static constexpr int kLevelString = 19004;
    static constexpr int kSpinningString = 19005;
    static constexpr int kBagFullString = 19006;
    static constexpr int kEndDateString = 853;

    static UIBag* create();
    UIBag();

    bool createUI() override;
    void destroyUI() override;
    void notifyOpenUI() override;
    void updateUI() override;
    void onDispatchResponse(const std::string& command, const std::string& body) override;

    // The grid.
    void updateBag();
    int getComNum() const;
    engine::ui::Widget* getBagCom(int row);
    void updateBagCom(int row, engine::ui::Widget* widget, int index);

    void onTouchObjInfor(engine::ui::Widget* area, int index, const BagData& entry);
    void onTouchUseObjBtn();
    void onTouchCloseInforBtn() { CloseAllSmallWindows(); }
    void onTouchExitButton() { closeUI(); }

    // The detail windows.
    void setItemInfor(const BagData& entry);
    void setChestInfor(const BagData& entry);
    void setGrabInfor();
    void OpenGrabInfor();
    void OpenGrab_ItemInfor();
    void CloseAllSmallWindows();

    // The use rules.
    bool CheckCanUseItem(int itemId, int index, int entryId) const;
    bool ItemLimt(int itemId);
    bool SlotIsRuning(int machineId) const;

    // Table look-ups by item id.
    static std::string getItemName(int itemId);
    static std::string getIconImage(int itemId);
    static int GetItemRank(int itemId);
    static bool NeedCheckGrid(int itemId);
    static int getMatchSlot(int itemId);
    static int getItemEffects(int itemId);
    // The x of a stack count's label: further left for more digits.
    static float countLabelX(int count);

    void playRewardTextBMFontEffect(const engine::Vec2& position, uint64_t coins);

    int getCurrentMachine() const { return _currentMachine; }
    int getSelectedItem() const { return _selectedItem; }
    const std::vector<std::pair<int, int>>& getRewards() const { return _rewards; }
    engine::ui::Widget* getRoot() const { return _root; }
    engine::ui::ListView* getListView() const { return _listView; }

private:
    struct RewardCell {
        engine::ui::Widget* cell = nullptr;
        engine::ui::ImageView* icon = nullptr;
        engine::ui::Text* name = nullptr;
        engine::ui::TextBMFont* count = nullptr;
    };
    struct DetailWindow {
        engine::ui::Text* description = nullptr;
        engine::ui::Text* title = nullptr;
        engine::ui::Text* endDate = nullptr;
        engine::ui::ImageView* icon = nullptr;
    };

    // The open unit of the machine when it takes bag items; null otherwise.
    static MachineItemsProtocol* openMachineItems(int machineId);
    static void fillDetails(DetailWindow& window, const BagData& entry);
    void useMachineItem(int itemId, bool open);
    void useChest(const rapidjson::Value& list, bool open);

    int _currentMachine = 0;
    int _selectedItem = 0;
    int _selectedEntry = 0;
    engine::ui::Button* _itemUseButton = nullptr;
    engine::ui::Button* _chestUseButton = nullptr;
    engine::Vec2 _touchPoint;
    std::array<RewardCell, kRewardCells> _rewardCells{};
    engine::ui::Widget* _root = nullptr;
    engine::ui::Widget* _itemWindow = nullptr;
    engine::ui::Widget* _chestWindow = nullptr;
    std::vector<engine::ui::Widget*> _rows;
    engine::ui::ListView* _listView = nullptr;
    DetailWindow _item;
    engine::ui::Text* _itemTime01 = nullptr;
    engine::ui::Text* _itemText01 = nullptr;
    engine::ui::Text* _count = nullptr;
    engine::ui::ImageView* _itemDiamond = nullptr;
    DetailWindow _chest;
    engine::ui::Widget* _chestFirstPage = nullptr;
    engine::ui::Widget* _chestRewardPage = nullptr;
    std::vector<std::pair<int, int>> _rewards;
    engine::ui::ScrollView* _rewardsView = nullptr;
};
