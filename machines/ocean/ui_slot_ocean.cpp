/*
 * Supplies the shared line machine with the ocean settings and adds a gun skeleton to its
 * controls. buildScene creates the gun and starts its idle loop; a touch on the listener area or a
 * scene reset makes it aim. Both go through performSceneAnim, which does nothing without a gun.
 */
#include "machines/ocean/ui_slot_ocean.h"

#include "engine/ui/ui_helper.h"
#include "engine/ui/widget.h"
#include "ui/framework/widget_helpers.h"
#include "ui/fx/custom_sp_anim.h"

using engine::Vec2;
using engine::ui::Helper;
using engine::ui::Widget;

namespace {

// A null root gives null, so lookups can be nested and the caller tests only the final result.
Widget* seek(engine::Node* root, const char* name) {
    return root != nullptr ? Helper::seekWidgetByName(root, name) : nullptr;
}

}  // namespace

LineMachineSettings UISlotOcean::oceanSettings() {
    LineMachineSettings s;
    s.machineId = kMachineId;
    s.resourceFolder = kFolder;
    s.mainLayout = kMainLayout;
    s.payLineLayout = "UISlot_DL_Machine0008_Ocean/UISlot_DL_Machine0008_Payline.ExportJson";
    s.payTableLayout = "UISlot_DL_Machine0008_Ocean/UISlot_DL_Machine0008_Paytable.ExportJson";
    s.payTableTag = EUITAG_OCEAN_PAYTABLE;
    s.bonusGameTag = EUITAG_OCEAN_BONUS_GAME;
    s.freeSpinStartTag = EUITAG_OCEAN_FREE_SPIN_START;
    s.freeSpinResultTag = EUITAG_OCEAN_FREE_SPIN_RESULT;
    s.busyWindows = {EUITAG_OCEAN_BONUS_GAME, EUITAG_OCEAN_FREE_SPIN_START, EUITAG_OCEAN_FREE_SPIN_RESULT};
    // The view is one cell wide and four rows high: 4 * 140 = 560.
    s.reelView = engine::Size(180, 560);
    s.rows = 4;
    s.cellSize = engine::Size(180, 140);
    s.fiveOfAKindSize = engine::Size(165, 165);
    s.nextReelDelay = 0.6f;
    s.allLinesTime = 3.0f;
    s.singleLineTime = 2.5f;
    // These match the line times above, 3.0 s for all lines and 2.5 s for a single one, so symbols
    // and lines change together.
    s.symbolWinAllLines = 3.0f;
    s.symbolWinSingleLine = 2.5f;
    s.coinBurst = false;
    s.betListOpener = "btn_bet";
    s.betAndLinesFollowSpin = true;
    s.page1Types = {4, 3, 2};
    s.page1Texts = {{10072}, {10002, 10003, 10004, 10005}, {10017}};
    s.particleFolder = "Particle/";
    s.expectHolders = "layout_expect";
    s.expectHolderName = "layout_expectbg_particle_%d";
    s.expectSparks = {{"pfx_pirate_expect_bg.plist", Vec2(82, 282)},
                      {"pfx_pirate_expect_edge.plist", Vec2(20, 282)},
                      {"pfx_pirate_expect_edge.plist", Vec2(200, 282)}};
    s.expectFades = false;
    s.bigWinBesideScatter = true;
    s.anticipationSoundNeedsBonus = false;
    // The number is padded to two digits: 3 gives "Animation_payline03".
    s.payLineTimeline = "Animation_payline%02d";
    s.winCountSeconds = 1.5f;
    s.symbolsInReelContainers = true;
    return s;
}

UISlotOcean::UISlotOcean() : UILineSlotMachine(oceanSettings()) {}

UISlotOcean* UISlotOcean::create(int machineId) { return engine::createWith<UISlotOcean>(machineId); }

void UISlotOcean::buildScene() {
    widgets::show(seek(layoutWidget("layout_slot_background"), "img_gun"), false);
    // Lets a tint set on the holder reach the separators inside it.
    if (auto* separators = seek(_slotArea, "layout_separators")) {
        separators->setCascadeColorEnabled(true);
    }
    _gun = CustomSpAnim::createWithFile(kGun);
    if (_gun != nullptr) {
        if (Widget* holder = seek(_controls, "layout_dummy_sceneobj1")) {
            holder->addChild(_gun);
        }
        performSceneAnim(SCENE_IDLE);
    }
    if (Widget* area = seek(_controls, "layout_listener_sceneobj1_1")) {
        area->setTouchEnabled(true);
        area->addTouchEventListener([this](engine::Ref*, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::ENDED) {
                onTouchGun();
            }
        });
    }
}

void UISlotOcean::destroyUI() {
    UILineSlotMachine::destroyUI();
    // After the teardown a late performSceneAnim finds null and returns instead of using a gun
    // that went with the layout.
    _gun = nullptr;
}

void UISlotOcean::performSceneAnim(int anim) {
    if (_gun == nullptr) {
        return;
    }
    if (anim == SCENE_IDLE) {
        // Clears what the previous animation left in the bones and slots before the idle pose is
        // applied.
        _gun->setToSetupPose();
        // A loop already running is left alone, so repeated calls don't make it jump back to its
        // first frame.
        if (!_gun->isPlayingAnimation("idle01", 0)) {
            _gun->setAnimation(0, "idle01", true);
        }
    } else if (anim == SCENE_AIM) {
        _gun->setToSetupPose();
        // Aiming uses track 1, over the idle loop on track 0, so the loop needs no restart
        // afterwards. A second touch during the aim doesn't restart it, though the sound below
        // plays again.
        if (!_gun->isPlayingAnimation("idle02", 1)) {
            _gun->setAnimation(1, "idle02", false);
        }
        // A reset may come while the machine is not open; the gun then moves without sound.
        if (isOpen()) {
            playEffect(kAimEffect);
        }
    }
}

void UISlotOcean::onTouchGun() { performSceneAnim(SCENE_AIM); }
