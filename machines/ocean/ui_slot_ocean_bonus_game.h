/*
 * Declares the window of a bonus game in which the server settles each shot and the client tracks
 * progress as a step value. The owner hands in the game id, bet and auto-play flag through
 * setGameInfo and the shots to resume through setRemainCount, or opens it with openUI. Replies
 * enter through onDispatchResponse, and the step, shots left, running total and waiting flag are
 * the state the methods share. The getters expose that state without changing it.
 */
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/types.h"
#include "machines/frames/slot_machine_base.h"
#include "ui/framework/ui_basic_unit.h"

// Only pointers to these types appear below, so forward declarations are enough and including this
// header does not pull in theirs.
class CustomSpAnim;
namespace engine {
namespace ui {
class Widget;
class TextBMFont;
}  // namespace ui
}  // namespace engine

// The Ocean machine's shark-shooting game: each shot is one server call whose reply grows the
// running total; the last one ends the game with total × bet and the coins the server credited.
// While the machine auto-spins the game plays itself.
class UISlotOceanBonusGame : public UIBasicUnit, public BonusGameProtocol {
public:
    // The values skip 1, and 3 and 4 lie past the end of the three-entry _pages array, so a step
    // cannot be used as a page index as it stands.
    enum eBonusGamePokeStep { STEP_START = 0, STEP_GAME = 2, STEP_RESULT = 3, STEP_END = 4 };
    enum ESharkAnim { SHARK_IDLE = 0, SHARK_FIRST_ATTACK = 1, SHARK_ATTACK = 2 };
    enum EGunAnim { GUN_IDLE = 0, GUN_ATTACK = 1 };

    static constexpr int kMachineRow = 8;
    static constexpr int kShotReplyTag = 34;
    static constexpr int kAutoToastString = 680;
    static constexpr int kStartString = 10053;
    static constexpr int kResultString = 10011;
    static constexpr int kShotEffect = 8102;
    static constexpr int kSharkEffect = 8103;
    static constexpr int kStartEffect = 8104;
    static constexpr int kHitEffect = 8206;
    static constexpr const char* kLayout = "UISlot_DL_Machine0008_Ocean/UISlot_DL_Machine0008_BonusGame.ExportJson";
    static constexpr const char* kGun = "UISlot_DL_Machine0008_Ocean/Spine/ocean_obj_sp_gun02";
    static constexpr const char* kShark = "UISlot_DL_Machine0008_Ocean/Spine/ocean_obj_sp_shark";
    static constexpr const char* kHitParticles[2] = {
        "GUI/UISlot_DL_Machine0008_Ocean/Particle/bonus_hunrt_fx01.plist",
        "GUI/UISlot_DL_Machine0008_Ocean/Particle/bonus_hunrt_fx02.plist"};
    // The random aim of a shot at the gun, inclusive.
    static constexpr int kAimMinX = 280, kAimMaxX = 880, kAimMinY = 420, kAimMaxY = 820;

    static UISlotOceanBonusGame* create();
    UISlotOceanBonusGame();
    ~UISlotOceanBonusGame() override;

    void setGameInfo(int gameId, int bet, bool autoPlay) override;
    // Only stores the count; it neither draws nor sends anything by itself.
    void setRemainCount(int remain) override { _shotsToRestore = remain; }
    // Declaring this overload would hide the openUI inherited from UIBasicUnit, so the using line
    // after it brings the inherited ones back.
    bool openUI(int gameId, int bet, int shotsToRestore);
    using UIBasicUnit::openUI;

    bool createUI() override;
    void destroyUI() override;
    void updateUI() override { setData(); }
    void notifyOpenUI() override;
    void notifyCloseUI() override;
    void onDispatchResponse(const std::string& command, const std::string& body) override;
    // Deliberately empty: no work is done per frame, and UpdatePerSecond is the timed hook.
    void Update(float) override {}
    void UpdatePerSecond(float dt) override;

    void setData();
    void setStep(int step);
    void requestPokeResult();
    void responsePokeResult(int action, int gift, int bet, uint64_t totalGift, uint64_t coins);
    void onTouchGun(int area, const engine::Vec2& where);

    // The result page's product: the total times the bet, in full.
    static uint64_t resultProduct(uint64_t total, int bet);

    // ---- inspection ----
    int getStep() const { return _step; }
    int getShotsLeft() const { return _shotsLeft; }
    uint64_t getTotal() const { return _total; }
    bool isWaiting() const { return _waiting; }
    CustomSpAnim* getShark() const { return _shark; }
    CustomSpAnim* getGun() const { return _gun; }
    engine::ui::Widget* getPage(int page) const;
    // Returns a reference into this object, so copy it if it must outlive the window.
    const engine::Vec2& getLastShot() const { return _shotAt; }

private:
    bool refusedInAutoPlay() const;
    void touchStartButton();
    void touchEndButton();
    void shootAt(const engine::Vec2& where);
    engine::Vec2 randomAim() const;
    void playShark(int anim);
    void playGun(int anim);

    int _gameId = 0;
    int _bet = 0;
    bool _autoPlay = false;
    int _shotsToRestore = 0;
    int _shotsLeft = 0;
    int _step = STEP_START;
    uint64_t _previousTotal = 0;
    // Held in 64 bits because it is multiplied by the bet: a total of 3,000,000 at a bet of 1,000
    // gives 3,000,000,000, more than a 32-bit int holds.
    uint64_t _total = 0;
    uint64_t _coins = 0;
    uint64_t _coinBalances = 0;
    bool _waiting = false;
    int _seconds = 0;
    engine::Vec2 _shotAt;

    // These raw pointers start null and keep no widget alive, so they are good only while the
    // layout exists.
    engine::ui::Widget* _root = nullptr;
    engine::ui::Widget* _pages[3] = {nullptr, nullptr, nullptr};
    engine::ui::Widget* _particles = nullptr;
    engine::ui::TextBMFont* _totalLabel = nullptr;
    engine::ui::TextBMFont* _shotsLabel = nullptr;
    engine::ui::Widget* _resultValue = nullptr;
    engine::ui::Widget* _resultSum = nullptr;
    CustomSpAnim* _gun = nullptr;
    CustomSpAnim* _shark = nullptr;
};
