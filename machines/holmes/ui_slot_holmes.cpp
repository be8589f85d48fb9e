/*
 * Sets up a touch slot machine through a settings record and adds the two characters beside its
 * reels. holmesSettings names the layouts, widgets, sizes and effects that the base class works
 * from. buildScene creates the characters and starts both idling, and onWinShown makes both react.
 * Touches on a character come back through touchSceneObj to the character class, which decides
 * whether he may talk.
 */
#include "machines/holmes/ui_slot_holmes.h"

#include <string>

#include "engine/base/random.h"
#include "engine/ui/widget.h"

using engine::Size;
using engine::Vec2;

TouchMachineSettings UISlotHolmes::holmesSettings() {
    TouchMachineSettings s;
    s.machineId = kMachineId;
    s.layoutFolder = "GUI/UISlot_DL_Machine0011_Holmes/";
    s.resourceFolder = kFolder;
    s.mainLayout = kMainLayout;
    s.payLineLayout = "UISlot_DL_Machine0011_Holmes/UISlot_Holmes_Payline.ExportJson";
    s.names.group = "mainGame_UI";
    s.names.betList = "layout_dropdown_bet";
    s.names.autoList = "layout_dropdown_auto";
    s.names.autoEntry = "btn_autonum_%d";
    s.names.freeSpinPanel = "layout_freespin";
    s.names.freeSpinLabel = "bmf_value_freespin";
    s.payTableTag = EUITAG_HOLMES_PAYTABLE;
    s.bonusGameTag = EUITAG_HOLMES_BONUS_GAME;
    s.freeSpinStartTag = EUITAG_HOLMES_FREE_SPIN_START;
    s.freeSpinResultTag = EUITAG_HOLMES_FREE_SPIN_RESULT;
    // The view holds exactly the three rows: 3 x 177 = 531 high, and one symbol, 187, wide.
    s.reelView = Size(187, 531);
    s.rows = 3;
    s.symbolSize = Size(187, 177);
    s.reelStopEffect = kReelStopEffect;
    s.controlKind = ETouchControlKind::SpinAndStop;
    // One picture for every kind of anticipation.
    s.expectImages.scatter = "expect_hybrid_%d";
    s.expectImages.bonus = "expect_hybrid_%d";
    s.expectImages.hybrid = "expect_hybrid_%d";
    const std::string particles = std::string(kFolder) + "Particle/";
    constexpr int kOver = 9;
    // The stars stand at both sides of the 187-wide reel, near x = -3 and x = 207. The last three
    // entries give no order and take the default instead of kOver.
    s.expectParticles = {
        {particles + "sherlock_bg_01.plist", Vec2(102, 294), kOver},
        {particles + "sherlock_bg_02.plist", Vec2(102, 293), kOver},
        {particles + "sherlock_bg_03.plist", Vec2(102, 293), kOver},
        {particles + "sherlock_star_01.plist", Vec2(-3, 0), kOver},
        {particles + "sherlock_star_01.plist", Vec2(207, 0)},
        {particles + "sherlock_star_02.plist", Vec2(-4, 547)},
        {particles + "sherlock_star_02.plist", Vec2(206, 547)},
    };
    s.fiveOfAKindSize = Size(187, 177);
    s.payLinePosition = Vec2(-170, -172);
    return s;
}

// The settings function is static because it runs before the base class is constructed.
UISlotHolmes::UISlotHolmes() : UITouchSlotMachine(holmesSettings()) {}

UISlotHolmes* UISlotHolmes::create(int machineId) { return engine::createWith<UISlotHolmes>(machineId); }

void UISlotHolmes::buildScene() {
    _characters.build(findWidget("layout_dummy_sceneobj"), findWidget("layout_dummy_sceneobj_0"),
                      [this](int character) { touchSceneObj(character); });
    // Has to follow build: before it the characters are null and the requests would be lost.
    performSceneAnim(HOLMES_IDLE);
    performSceneAnim(WATSON_IDLE);
}

void UISlotHolmes::onWinShown() {
    performSceneAnim(HOLMES_WIN);
    // Picks Watson's reaction from the range 4 to 5, so WATSON_LOOK and WATSON_WINK must stay
    // neighbours in the enum.
    performSceneAnim(engine::random::randomInt(WATSON_LOOK, WATSON_WINK));
}

void UISlotHolmes::touchPayTable() {
    stopPerformSpinResult();
    // Without a pay table window the touch still ends the result show.
    if (UIBasicUnit* payTable = windowUnit(EUITAG_HOLMES_PAYTABLE)) {
        payTable->openUI();
    }
}
