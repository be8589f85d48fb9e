#pragma once

#include "machines/frames/touch_slot_machine.h"
#include "machines/holmes/holmes_characters.h"

// Slot machine 11, downloaded: a touch machine with separate spin and stop buttons, its symbols
// from the symbol table, Holmes and Watson beside the reels (idling, reacting to wins, talking
// when touched), one anticipation picture per reel with its own particles, and a four-page pay
// table of art.
class UISlotHolmes : public UITouchSlotMachine {
public:
    static constexpr int kMachineId = 11;
    static constexpr const char* kFolder = "UISlot_DL_Machine0011_Holmes/";
    static constexpr const char* kMainLayout = "GUI/UISlot_DL_Machine0011_Holmes/UISlot_Holmes.ExportJson";
    static constexpr int kReelStopEffect = 11028;

    static UISlotHolmes* create(int machineId);
    UISlotHolmes();

    void performSceneAnim(int anim) override { _characters.performSceneAnim(anim); }
    void touchSceneObj(int character) { _characters.talk(character); }
    // The stop button does what the spin button does while the reels run.
    void touchStop() { touchSpin(); }
    void playEnterUIAction() override {}
    // The result show stops and the pay table opens over the drop-downs as they are.
    void touchPayTable() override;

    const HolmesCharacters& characters() const { return _characters; }

    static TouchMachineSettings holmesSettings();

protected:
    void buildScene() override;
    void onWinShown() override;

private:
    HolmesCharacters _characters;
};
