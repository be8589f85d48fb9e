/*
 * Configures the shared light chase for mahjong and puts flipping tiles in its centre. The
 * settings reach the base through the constructor, and the specs built here feed the tile reels. A
 * round has two halves: spinCentreReels gives each tile its result and starts an endless spin, and
 * showAfterReels later ends those spins in turn and shows the pattern.
 */
#include "machines/mahjong/ui_slot_mahjong_bonus_game.h"

#include "core/tables/external_table.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "slot/ui_mahjong_reel.h"

LightChaseSettings UISlotMahjongBonusGame::mahjongSettings() {
    LightChaseSettings s;
    s.machineId = kMachineId;
    s.ringSize = 24;
    s.groups = LightChaseSettings::ring24Groups();
    s.minPath = 54;
    s.step4Extra = 0.0f;
    s.enterEffect = 6101;
    s.hitHold = 1.5f;
    s.lampEffect = 6002;
    s.patternDelay = 3.0f;
    s.patternEffect = 6002;
    s.boardLayout = kBoardLayout;
    s.startLayout = kStartLayout;
    s.centre = "center";
    s.skeletonFolder = "UISlot_DL_Machine0006_mahjong/Spine/";
    return s;
}

UISlotMahjongBonusGame::UISlotMahjongBonusGame()
    : LightChaseBonusGameOf<UISlotMahjongBonusGame>(mahjongSettings()) {}

SymbolSpec UISlotMahjongBonusGame::centreSpec(const SymbolInfoData& row) const {
    // The base fills the spec first; only the drawing is then switched to a skeleton under the
    // machine's Spine folder.
    SymbolSpec spec = UILightChaseBonusGame::centreSpec(row);
    spec.fileType = SymbolFile_Skeleton;
    spec.skeletonFile = _settings.skeletonFolder + row.Skeleton;
    spec.maskSkeletonFile = row.Mask;
    return spec;
}

UIReelBase* UISlotMahjongBonusGame::makeCentreReel(const std::vector<SymbolSpec>& specs) {
    return UIMahjongReel::createWithReelView(_settings.reelSize, 1, specs, _settings.reelSize);
}

void UISlotMahjongBonusGame::spinCentreReels(const std::vector<int>& columns) {
    const std::vector<UIReelBase*>& reels = getCentreReels();
    // Stops at the shorter list, so a reel without a column is not started.
    for (std::size_t n = 0; n < reels.size() && n < columns.size(); ++n) {
        reels[n]->setSpinResult(std::vector<int>{columns[n]});
        if (auto* tile = dynamic_cast<UIMahjongReel*>(reels[n])) {
            tile->spin(0.15f, kTileSpeed, UIMahjongReel::spinStyle_Infinite_1);
        }
    }
}

void UISlotMahjongBonusGame::showAfterReels(int reelsHit) {
    // The tiles stop one after another; the pattern follows the last.
    std::vector<engine::FiniteTimeAction*> steps;
    // With four tiles the stops fall at 0.35, 0.70, 1.05 and 1.40 s, and the pattern 3 s later, at
    // 4.40 s.
    for (UIReelBase* reel : getCentreReels()) {
        steps.push_back(engine::DelayTime::create(kReelStopStep));
        steps.push_back(engine::CallFunc::create([reel] { reel->stopInfinite(); }));
    }
    steps.push_back(engine::DelayTime::create(_settings.patternDelay));
    steps.push_back(engine::CallFunc::create([this, reelsHit] {
        playReelPattern(reelsHit);
        playReelSymbol(reelsHit);
    }));
    _mainNode->runAction(engine::Sequence::create(steps));
}
