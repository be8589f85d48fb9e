/*
 * Describes one slot machine to the touch machine base and animates the character standing beside
 * its reels. The settings go to the base constructor and the symbol table is turned into a list of
 * specs, while buildScene hangs the character in the layout and starts it idling. From then on
 * performSceneAnim is the one place that switches clips: wins pick one of the win animations, and
 * idle requests lead back out of whichever clip is playing.
 */
#include "machines/cleopatra/ui_slot_cleopatra.h"

#include <string>

#include "engine/base/random.h"
#include "engine/ui/timeline.h"
#include "engine/ui/widget.h"
#include "ui/fx/custom_sp_anim.h"

using engine::Size;
using engine::Vec2;
using engine::ui::Widget;

namespace {

// The character's cross-fades, 0.2 s each.
const char* const kCharacterMixes[][2] = {
    {"idle", "win01"},
    {"idle", "win02_in"},
    {"win02_in", "win02_loop"},
    {"win02_loop", "win02_out"},
};

}  // namespace

// Runs as the argument of the base constructor, before this class's own members exist, so it may
// use constants but must not read instance state.
TouchMachineSettings UISlotCleopatra::cleopatraSettings() {
    TouchMachineSettings s;
    s.machineId = kMachineId;
    s.layoutFolder = "GUI/UISlot_Cleopatra/";
    s.resourceFolder = kFolder;
    s.mainLayout = kMainLayout;
    s.payLineLayout = "UISlot_Cleopatra/UISlot_Cleopatra_Payline.ExportJson";
    s.payTableLayout = "GUI/UISlot_Cleopatra/UISlot_Cleopatra_PayTable.ExportJson";
    s.payTableTag = EUITAG_CLEOPATRA_PAYTABLE;
    s.bonusGameTag = EUITAG_CLEOPATRA_BONUS_GAME;
    s.freeSpinStartTag = EUITAG_CLEOPATRA_FREE_SPIN_START;
    s.freeSpinResultTag = EUITAG_CLEOPATRA_FREE_SPIN_RESULT;
    // Three rows of 165 take up 495, so the 520 view leaves 25 over.
    s.reelView = Size(165, 520);
    s.rows = 3;
    s.symbolSize = Size(165, 165);
    s.reelStopEffect = 7;
    s.controlKind = ETouchControlKind::Captioned;
    s.expectImages.scatter = "expect_scatter_%d";
    s.expectImages.bonus = "expect_bonus_%d";
    s.expectImages.hybrid = "expect_hybrid_%d";
    // Four fires, at x -10 and 145 combined with y 355 and 104; the two effects added after the
    // loop share a single point.
    for (const Vec2& at : {Vec2(-10, 355), Vec2(-10, 104), Vec2(145, 355), Vec2(145, 104)}) {
        s.expectParticles.push_back({"Particle/cleopatra_expect_fire.plist", at});
    }
    s.expectParticles.push_back({"Particle/cleopatra_expect_point.plist", Vec2(84, 242)});
    s.expectParticles.push_back({"Particle/cleopatra_expect_bg.plist", Vec2(84, 242)});
    s.fiveOfAKindSize = Size(165, 165);
    s.enterAnimation = kEnterAnimation;
    s.payLinePosition = Vec2(-221, -172);
    // These are the type numbers used in cleopatraSymbols: 4 is the bonus row, 3 the scatter, 2
    // the wild. The texts below have one list per type in the same order, so the scatter gets four
    // strings; keep both in step.
    s.page1Types = {4, 3, 2};
    s.page1Texts = {{10071}, {10002, 10003, 10004, 10005}, {10007}};
    return s;
}

UISlotCleopatra::UISlotCleopatra() : UITouchSlotMachine(cleopatraSettings()) {}

UISlotCleopatra* UISlotCleopatra::create(int machineId) { return engine::createWith<UISlotCleopatra>(machineId); }

// Builds one spec per table row, in table order. Type 1 is shared by the nine p and letter or ten
// symbols, so the type alone does not identify a picture; the name does.
std::vector<SymbolSpec> UISlotCleopatra::cleopatraSymbols() {
    // A null skeleton or mask means the symbol has none, and a sound of 0 is passed on as it is.
    struct Row {
        int type;
        const char* picture;
        Vec2 offset;
        Size size;
        const char* skeleton;
        const char* mask;
        int sound;
    };
    static const Row kRows[] = {
        {5, "cleopatra_sym_st_jp.png", Vec2(50, 0), Size(216, 165), nullptr, nullptr, 0},
        {4, "cleopatra_sym_st_bonus.png", Vec2(9, 10), Size(174, 208), "cleopatra_sym_sp_bonus", nullptr, 3201},
        {2, "cleopatra_sym_st_wild.png", Vec2(0, 12), Size(165, 207), "cleopatra_sym_sp_wild", "cleopatra_sym_ma_wild", 0},
        {3, "cleopatra_sym_st_scatter.png", Vec2(10, 12), Size(175, 193), "cleopatra_sym_sp_scatter",
         "cleopatra_sym_ma_scatter", 3202},
        {1, "cleopatra_sym_st_p1.png", Vec2(0, 0), Size(165, 165), "cleopatra_sym_sp_p1", nullptr, 3203},
        {1, "cleopatra_sym_st_p2.png", Vec2(0, 0), Size(165, 165), "cleopatra_sym_sp_p2", nullptr, 3203},
        {1, "cleopatra_sym_st_p3.png", Vec2(0, 0), Size(165, 165), "cleopatra_sym_sp_p3", nullptr, 3203},
        {1, "cleopatra_sym_st_p4.png", Vec2(0, 0), Size(165, 165), "cleopatra_sym_sp_p4", "cleopatra_sym_ma_p4", 3203},
        {1, "cleopatra_sym_st_a.png", Vec2(0, 0), Size(165, 165), "cleopatra_sym_sp_a", "cleopatra_sym_ma_a", 3204},
        {1, "cleopatra_sym_st_k.png", Vec2(0, 0), Size(165, 165), "cleopatra_sym_sp_k", "cleopatra_sym_ma_k", 3204},
        {1, "cleopatra_sym_st_q.png", Vec2(0, 0), Size(165, 165), "cleopatra_sym_sp_q", "cleopatra_sym_ma_q", 3204},
        {1, "cleopatra_sym_st_j.png", Vec2(0, 0), Size(165, 165), "cleopatra_sym_sp_j", "cleopatra_sym_ma_j", 3204},
        {1, "cleopatra_sym_st_ten.png", Vec2(0, 0), Size(165, 165), "cleopatra_sym_sp_ten", "cleopatra_sym_ma_ten",
         3204},
    };
    const std::string spine = std::string(kFolder) + "Spine/";
    std::vector<SymbolSpec> specs;
    for (const Row& row : kRows) {
        SymbolSpec spec;
        spec.type = row.type;
        spec.name = row.picture;
        spec.fileType = SymbolFile_SpriteFrame;
        spec.offset = row.offset;
        spec.size = row.size;
        // The null check must come first, since appending a null pointer to a string is undefined;
        // a missing skeleton becomes an empty name instead of the bare folder path.
        spec.skeletonFile = row.skeleton != nullptr ? spine + row.skeleton : "";
        spec.maskSkeletonFile = row.mask != nullptr ? spine + row.mask : "";
        spec.blurType = Blur_None;
        spec.soundId = row.sound;
        specs.push_back(spec);
    }
    return specs;
}

// A missing widget or skeleton drops only its own part of the scene; the rest is still set up.
void UISlotCleopatra::buildScene() {
    _character = CustomSpAnim::createWithFile(kCharacterSkeleton, "");
    if (_character != nullptr) {
        // Set before the first clip starts, so the fades are in place for every later switch. Each
        // pair is directional, from the first clip to the second.
        for (const auto& mix : kCharacterMixes) {
            _character->setMix(mix[0], mix[1], 0.2f);
        }
        if (Widget* holder = findWidget("layout_dummy_sceneobj")) {
            holder->addChild(_character);
        }
        // Nothing is playing yet, so this takes the last idle branch and starts the loop at once.
        performSceneAnim(CLEOPATRA_IDLE);
    }
    if (Widget* area = findWidget("layout_sceneobj_listener")) {
        area->setTouchEnabled(true);
        area->addTouchEventListener([this](engine::Ref*, Widget::TouchEventType type) {
            // Reacts only on release inside the area, so one tap triggers a single reaction
            // instead of one per touch phase.
            if (type == Widget::TouchEventType::ENDED) {
                touchSceneObjCleopatra();
            }
        });
    }
    // The enter animation rests on its first frame until the machine opens.
    if (engine::ui::ActionObject* enter =
            engine::ui::ActionManagerEx::getInstance()->getActionByName(kMainLayout, kEnterAnimation)) {
        enter->updateToFrameByTime(0.0f);
    }
}

void UISlotCleopatra::playEnterUIAction() {
    engine::ui::ActionManagerEx::getInstance()->playActionByName(kMainLayout, kEnterAnimation);
}

bool UISlotCleopatra::isEnterAnimationPlaying() const {
    const engine::ui::ActionObject* enter =
        engine::ui::ActionManagerEx::getInstance()->getActionByName(kMainLayout, kEnterAnimation);
    // A layout without this animation counts as not playing.
    return enter != nullptr && enter->isPlaying();
}

// Draws afresh for every win, so the same animation can come up twice in a row.
void UISlotCleopatra::onWinShown() {
    performSceneAnim(engine::random::randomInt(CLEOPATRA_WIN_1, CLEOPATRA_WIN_2));
}

// All clips run on track 0, where setAnimation replaces the current clip at once and addAnimation
// queues behind it. Without a character nothing happens, and the touch sound stays silent too.
void UISlotCleopatra::performSceneAnim(int anim) {
    if (_character == nullptr) {
        return;
    }
    CustomSpAnim* c = _character;
    switch (anim) {
        case CLEOPATRA_IDLE:
            // The way back depends on the current clip. The looping win01 finishes its pass before
            // the queued idle takes over.
            if (c->isPlayingAnimation("win01")) {
                c->setToSetupPose();
                c->addAnimation(0, "idle", true);
            } else if (c->isPlayingAnimation("win02_loop")) {
                // win02 has its own exit clip: the loop is cut, win02_out plays once, then idle
                // loops.
                c->setToSetupPose();
                c->setAnimation(0, "win02_out", false);
                c->addAnimation(0, "idle", true);
            } else if (!c->isPlayingAnimation("idle") && !c->isPlayingAnimation("win02_out")) {
                // With idle or win02_out running there is nothing to do, as idle is already there
                // or queued; restarting would make the character jump. Any other clip, such as
                // win02_in, is replaced at once.
                c->setToSetupPose();
                c->setAnimation(0, "idle", true);
            }
            break;
        case CLEOPATRA_WIN_1:
            c->setToSetupPose();
            // Queued, not set: a running idle completes its pass before win01 starts looping.
            c->addAnimation(0, "win01", true);
            break;
        case CLEOPATRA_WIN_2:
            c->setToSetupPose();
            // Starts at once, plays the entry clip once and holds in the loop until another
            // request ends it.
            c->setAnimation(0, "win02_in", false);
            c->addAnimation(0, "win02_loop", true);
            break;
        case CLEOPATRA_TOUCH:
            c->setToSetupPose();
            // Interrupts whatever is playing, runs both touch clips once and returns to idle by
            // itself, so no later idle request is needed.
            c->setAnimation(0, "touch01", false);
            c->addAnimation(0, "touch02", false);
            c->addAnimation(0, "idle", true);
            playEffect(kTouchEffect);
            break;
        default:
            break;
    }
}
