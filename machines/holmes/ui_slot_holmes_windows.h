/*
 * Declares a pick bonus game, its per-object record, two free-spin windows and a pay table for one
 * machine. The game overrides its base's hooks and keeps two things between them: the objects of
 * the current round and the pair of characters. Both refer to widgets of the loaded layouts and
 * are let go in onLayoutsDropped. The other classes mostly hand their base a layout and a few
 * names.
 */
#pragma once

#include <vector>

#include "machines/frames/art_pay_table.h"
#include "machines/frames/free_spin_window.h"
#include "machines/frames/pick_bonus_game.h"
#include "machines/holmes/holmes_characters.h"

// One object of Holmes's pick game: its picture (also the only widget that picks it), its light
// and the label its prize shows on.
struct HolmesGamePokObject {
    // None of these pointers owns its widget; the layout does.
    engine::ui::Widget* pic = nullptr;
    engine::ui::Widget* light = nullptr;
    std::vector<engine::ui::Widget*> attachments;
    // layOutObjects enters the picture itself here.
    std::vector<engine::ui::Widget*> touches;
    engine::ui::TextBMFont* score = nullptr;
    // Set by playPokeTreasure; playPokeDone skips objects that have it.
    bool picked = false;
};

// Holmes's pick game: ten objects on one three-page layout with both characters.
class UISlotHolmesBonusGame : public PickBonusGameOf<UISlotHolmesBonusGame> {
public:
    static constexpr int kMachineId = 11;
    // Also the highest picture number: the layout's pictures are sought as "Img_01" to "Img_10".
    static constexpr int kObjectCount = 10;
    static constexpr const char* kLayout = "GUI/UISlot_DL_Machine0011_Holmes/UISlot_Holmes_BonusGame.ExportJson";
    // Looked up together with kLayout, so the two must match the same exported file.
    static constexpr const char* kTimeline = "Animation0";
    static constexpr int kStartEffect = 11025;
    static constexpr int kReplyEffect = 11024;

    UISlotHolmesBonusGame();
    ~UISlotHolmesBonusGame() override;

    static PickGameLook holmesLook();

    void touchSceneObj(int character) { _characters.talk(character); }

    // ---- inspection ----
    const std::vector<HolmesGamePokObject>& getObjects() const { return objects; }
    const HolmesCharacters& characters() const { return _characters; }

protected:
    void onLayoutsLoaded() override;
    void onLayoutsDropped() override;
    void resetAllObject() override;
    int layOutObjects(const std::vector<int>& order) override;
    void onGameStarted() override;
    void playPokeTreasure(int index, int prize) override;
    void playPokeDone() override;
    engine::Vec2 objectTouchPoint(int index) const override;

private:
    engine::ui::Widget* numberedIn(const char* panel, const char* format, int number) const;

    // Rebuilt for a round by layOutObjects; indices from an earlier round mean nothing afterwards.
    std::vector<HolmesGamePokObject> objects;
    HolmesCharacters _characters;
};

class UISlotHolmesFreeSpinStart : public FreeSpinWindowOf<UISlotHolmesFreeSpinStart> {
public:
    UISlotHolmesFreeSpinStart();
};

class UISlotHolmesFreeSpinResult : public FreeSpinWindowOf<UISlotHolmesFreeSpinResult> {
public:
    UISlotHolmesFreeSpinResult();
};

// Holmes's pay table: four pages of art.
class UISlotHolmesPayTable : public UIArtPayTable {
public:
    static constexpr const char* kLayout = "GUI/UISlot_DL_Machine0011_Holmes/UISlot_Holmes_Paytable.ExportJson";
    static constexpr int kPages = 4;

    static UISlotHolmesPayTable* create() { return engine::createWith<UISlotHolmesPayTable>(); }
    UISlotHolmesPayTable() : UIArtPayTable(kLayout, kPages) {}

    bool createUI() override;
};
