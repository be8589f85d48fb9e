#pragma once

#include "machines/frames/slot_machine_base.h"
#include "ui/framework/ui_basic_unit.h"

class CustomSpAnim;
namespace engine {
namespace ui {
class Widget;
}
}  // namespace engine

// The Dragon machine's pick: five dragon heads, one pick. The pick is the player's moment, not the
// prize: the game the server granted plays whatever head is picked, and the window hands the
// machine the game id it was given (a resumed pick, given none, hands the head's number).
class UISlotDragonBonusGame : public UIBasicUnit, public BonusGameProtocol {
public:
    // Its own steps (Pirate's pick counts its steps otherwise).
    enum eBonusGamePokeStep : int { POKE_STEP_WAITING = 0, POKE_STEP_AUTO_PICK = 1, POKE_STEP_PICKED = 4 };

    static constexpr int kHeads = 5;
    static constexpr int kMusicMachine = 9;
    static constexpr float kPickedWait = 2.0f;
    // Seconds of waiting before an automatic pick is due; it is made the second after.
    static constexpr int kAutoPickAfter = 4;
    static constexpr int kSkeletonNumbers[kHeads] = {6, 2, 5, 4, 3};
    static constexpr const char* kLayout =
        "GUI/UISlot_DL_Machine0009_Dragon/UISlot_DL_Machine0009_Dragon_BonusGame.ExportJson";

    static UISlotDragonBonusGame* create();
    UISlotDragonBonusGame();

    bool createUI() override;
    void destroyUI() override {}
    void updateUI() override { setData(); }
    void notifyOpenUI() override;
    void notifyCloseUI() override {}
    void Update(float) override {}
    void UpdatePerSecond(float dt) override;

    void setGameInfo(int gameId, int bet, bool autoPick) override;
    bool openUI(int gameId, int bet);
    using UIBasicUnit::openUI;
    void setData();
    // A release on head `index` (0..4): only the first pick of an opening counts.
    void onTouchSelectBoardEvent(int index);
    // Hands the game to the open machine and closes.
    void requestPokeResult();

    // ---- inspection ----
    int getGameId() const { return _gameId; }
    int getBet() const { return _bet; }
    bool isAutoPick() const { return _autoPick; }
    int getStep() const { return _step; }
    bool isPicked() const { return _picked; }
    int getPickedHead() const { return _pickedHead; }
    engine::ui::Widget* getHead(int index) const;
    CustomSpAnim* getHeadAnim(int index) const;

private:
    int _gameId = 0;
    int _bet = 0;
    bool _autoPick = false;
    int _step = POKE_STEP_WAITING;
    int _seconds = 0;
    bool _picked = false;
    int _pickedHead = -1;
    engine::ui::Widget* _root = nullptr;
    engine::ui::Widget* _heads[kHeads] = {};
    CustomSpAnim* _headAnims[kHeads] = {};
};
