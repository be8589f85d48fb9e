#pragma once

#include <vector>

#include "core/tables/other_records.h"
#include "machines/frames/fever_mode.h"
#include "machines/frames/line_slot_machine.h"
#include "slot/spin_response.h"

namespace engine {
namespace ui {
class Widget;
class TextBMFont;
}  // namespace ui
}  // namespace engine

// Slot machine 7, a downloaded package: nine one-cell reels in three columns, each column with its
// stop button; picture buttons under touch areas; the bell and cherry fever games (free fever spins
// drawn from five symbols, started by the server or a bag item, resumed on return) counted down on
// a free-spin panel; overall wins on a banner, the all-fruit overall counted up in the fever window.
class UISlotFruit : public UILineSlotMachine {
public:
    static constexpr int kMachineId = 7;
    static constexpr const char* kFolder = "UISlot_DL_Machine0007_FruitMachine/";
    static constexpr const char* kLayout = "UISlot_DL_Machine0007_FruitMachine/UISlot_FruitMachine.ExportJson";
    static constexpr float kLineAnimTime = 2.0f;
    static constexpr float kFeverWindowDelay = 5.0f;
    static constexpr float kPressedTextDrop = 14.0f;
    static constexpr int kFeverOnlySymbol = 84;
    static constexpr int kFruitOverall = 82;
    static constexpr int kFirstArtFontOverall = 70;
    static constexpr int kControlClickSound = 4;
    static constexpr float kNumberTilt = -50.0f;

    static UISlotFruit* create(int machineId);
    UISlotFruit();

    bool createUI() override;
    void updateUI() override;
    void onDispatchResponse(const std::string& command, const std::string& body) override;
    void performSpinResult() override;
    bool isHitBonus() const override;
    bool isShowBigWin() const override;
    void setOverAllVisible(bool visible) override;
    void onceOverAll(const SpinResponse_Overall& overall) override;

    // ---- the item bag ----
    int startItemFeverGame(int itemId) override;
    bool openFeverGameUI() override;

    // The overall win is the all-fruit combination.
    bool isFruitOverAll() const;

    // ---- inspection ----
    const FeverMode& getFever() const { return _fever; }
    const std::vector<int>& getNormalExclusion() const { return _normalExclusion; }
    int getItemPropsId() const { return _itemProps.ID; }

protected:
    std::unique_ptr<SpinControl> makeSpinControl() override;
    std::vector<SymbolSpec> buildSymbolSpecs() override;
    void performWinMoney(uint64_t amount) override { (void)amount; }
    void buildScene() override;
    bool sendOwnSpin() override;
    void afterSpinReply() override;
    void openPayTable() override;
    void resumeLostBonus(const LostBonusGame& lost) override { (void)lost; }
    void onClosed() override;

private:
    static LineMachineSettings fruitSettings();
    void drawSpinPictures(const SpinControlLook& look);
    // The fever spins left: on the panel and in the fever game.
    void writeSpinsLeft(int spins);
    // Fever mode on with the game, the reels drawing from its symbols; false without its row.
    bool startFever(int gameId, int spins);
    void resumeFeverGame();
    // The fever window of tag 56 with one occasion's settings; null when it cannot be made.
    class UISlotFruitFeverGameStart* feverWindow(int mode, uint64_t amount, bool setGame) const;
    void showFreeSpinPanel();

    FeverMode _fever;
    std::vector<int> _normalExclusion;
    ItemPropsData _itemProps;
    engine::ui::Widget* _spinArea = nullptr;
    engine::ui::Widget* _spinPicture = nullptr;
    engine::ui::Widget* _stopPicture = nullptr;
    engine::ui::Widget* _overallLayout = nullptr;
    engine::ui::TextBMFont* _winText = nullptr;
    int _replyTag = 0;
};
