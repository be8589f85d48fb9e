#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machines/frames/cell_slot_machine.h"

class CustomSpAnim;

// Slot machine 10, downloaded: a cell machine with a hunter in the scene who shoots when the
// machine opens and whenever a winning line shows the special symbol, a win label that pops up
// with a pulse, looping line animations, and a staged animation of the special symbol when the
// single lines are shown.
class UISlotHuGo : public UICellSlotMachine {
public:
    static constexpr int kMachineId = 10;
    static constexpr const char* kMainLayout = "GUI/UISlot_DL_Machine0010_Hugo/UISlot_DL_Machine0010_Hugo.ExportJson";
    static constexpr const char* kPayLineLayout = "UISlot_DL_Machine0010_Hugo/UISlot_DL_Machine0010_Hugo_Payline.ExportJson";
    static constexpr const char* kHunterSkeleton = "UISlot_DL_Machine0010_Hugo/Spine/hugo_obj_sp_man";
    static constexpr const char* kSpecialSkeleton = "UISlot_DL_Machine0010_Hugo/Spine/hugo_sym_sp_bw";
    static constexpr const char* kHunterAttack = "attack";
    static constexpr int kHunterEffect = 10005;
    // The line symbol whose single-line show keeps the special symbol's still picture.
    static constexpr int kStillLineSymbol = 118;
    static constexpr float kPopCountSeconds = 1.5f;
    static constexpr float kTotalWinCountSeconds = 1.0f;
    static constexpr float kPulseStep = 0.2f;
    static constexpr float kPopHold = 1.0f;
    static constexpr float kPopFade = 0.5f;
    static constexpr float kSpecialWinSeconds = 4.0f;

    static UISlotHuGo* create(int machineId);
    UISlotHuGo();

    void destroyUI() override;
    void playEnterUIAction() override {}
    void performWinMoney(uint64_t win) override;
    void playAllPayLineSymbol(const std::vector<SpinResponse_PayLine>& lines) override;
    void playSinglePayLineSymbol(const SpinResponse_PayLine& line) override;
    void hunterShoot();

    // ---- inspection ----
    CustomSpAnim* getHunter() const { return _hunter; }
    engine::ui::Widget* getWinPopLabel() const { return _winPop; }
    bool isHunterAttacking() const;

protected:
    void buildScene() override;
    void onOpened() override { hunterShoot(); }
    void onButtonsChanged(int state) override;
    engine::Node* makeWinCell(const SymbolSpec& spec) override;
    void onWinCellDrawn(int reel, int row, const SymbolSpec& spec, engine::Node* cell,
                        const engine::Vec2& position) override;

private:
    static CellMachineSettings hugoSettings();
    CustomSpAnim* makeHunter(engine::ui::Widget* holder);
    // The staged show of the special symbol in one line's show: the line symbol's skeleton comes in
    // behind it for a while.
    void stageSpecialCell(engine::Node* frame, engine::Node* still);

    CustomSpAnim* _hunter = nullptr;
    engine::ui::Widget* _winPop = nullptr;
    engine::ui::Widget* _betPicture = nullptr;
    // The line of the single-line show being drawn (its symbol id), 0 outside it.
    int _singleLineSymbol = 0;
    bool _inSingleLine = false;
    // A cell of the show being drawn showed the special symbol.
    bool _specialDrawn = false;
};
