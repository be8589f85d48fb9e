/*
 * Adapts the shared line slot machine to one themed machine by supplying its settings and symbol
 * list and by adding its own scene effects. The settings go to the base constructor, and
 * buildScene then finds the widgets and creates the bells that the later methods work on. Free
 * spins fade a panel in or out and switch the bells between their idle and scatter animations.
 * Wins pass through the overrides for the overall picture, the win money with its shadow, the
 * placing of tall symbols and the effects round an anticipating reel. Widgets missing from the
 * layout are mostly tolerated by null checks.
 */
#include "machines/heroine/ui_slot_heroine.h"

#include <cstdio>
#include <string>

#include "core/tables/external_table.h"
#include "core/tables/slot_records.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/timeline.h"
#include "engine/ui/ui_helper.h"
#include "engine/ui/widget.h"
#include "machines/heroine/ui_slot_heroine_windows.h"
#include "ui/framework/ui_tag.h"
#include "ui/framework/widget_helpers.h"
#include "ui/fx/custom_sp_anim.h"

using engine::Vec2;
using engine::ui::Helper;
using engine::ui::Widget;

namespace {

constexpr const char* kParticles = "GUI/UISlot_DL_Machine0015_heroine/Particle/";
constexpr const char* kBellSkeleton = "UISlot_DL_Machine0015_heroine/Spine/heroine_obj_sp_bell";
// Shared by the bell animation mix, the free-spin panel's fades and the separators' tint, so
// changing it alters all three.
constexpr float kFade = 0.2f;

struct OverallPicture {
    int symbolId;
    const char* picture;
};
// Ids 158 and 159 have no entry, so overallPicture returns null for them.
constexpr OverallPicture kOverallPictures[] = {
    {157, "All_wild.png"}, {160, "All_foxgirl.png"}, {161, "All_cult.png"}, {162, "All_wu.png"}, {163, "All_witch.png"},
    {164, "All_a.png"},    {165, "All_k.png"},       {166, "All_q.png"},    {167, "All_j.png"},
};

// A null root gives null, so lookups can be chained through a parent that may itself be missing.
Widget* seek(engine::Node* root, const std::string& name) {
    return root != nullptr ? Helper::seekWidgetByName(root, name) : nullptr;
}

// The format must take exactly one int. Results longer than 95 characters are cut off by snprintf.
std::string numbered(const char* format, int n) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, n);
    return buffer;
}

engine::ui::ActionObject* timeline(const char* name) {
    return engine::ui::ActionManagerEx::getInstance()->getActionByName(UISlotHeroine::kLayout, name);
}

}  // namespace

const char* UISlotHeroine::overallPicture(int symbolId) {
    for (const OverallPicture& entry : kOverallPictures) {
        if (entry.symbolId == symbolId) {
            return entry.picture;
        }
    }
    return nullptr;
}

// Runs before the base class is constructed, so it may use constants but must not read any member
// of the machine.
LineMachineSettings UISlotHeroine::heroineSettings() {
    LineMachineSettings s;
    s.machineId = kMachineId;
    s.resourceFolder = kFolder;
    s.mainLayout = kLayout;
    s.payLineLayout = "UISlot_DL_Machine0015_heroine/UISlot_DL_Machine0015_heroine_payline.ExportJson";
    s.payTableTag = EUITAG_HEROINE_PAYTABLE;
    s.freeSpinStartTag = EUITAG_HEROINE_FREE_SPIN_START;
    s.freeSpinResultTag = EUITAG_HEROINE_FREE_SPIN_RESULT;
    s.busyWindows = {EUITAG_HEROINE_FREE_SPIN_START, EUITAG_HEROINE_FREE_SPIN_RESULT};
    // The view height is the three rows of 170 that make 510. Change reelView, rows and cellSize
    // together.
    s.reelView = engine::Size(180, 510);
    s.rows = 3;
    s.cellSize = engine::Size(180, 170);
    s.fiveOfAKindSize = engine::Size(180, 170);
    s.spinSeconds = 0.2f;
    // The first id the reels must not draw, hence the one after kLastDrawnSymbol. The symbol list
    // itself goes further.
    s.excludedFromSymbolId = kLastDrawnSymbol + 1;
    s.nextReelDelay = 0.3f;
    s.allLinesTime = 4.0f;
    s.singleLineTime = 2.0f;
    // The symbol win times equal the line times above, 4 seconds for all lines and 2 for a single
    // one, so symbols and lines keep the same pace.
    s.symbolWinAllLines = 4.0f;
    s.symbolWinSingleLine = 2.0f;
    s.jackpotRedrawsReels = true;
    s.coinBurst = false;
    s.bigWinBesideScatter = true;
    s.anticipationSoundNeedsBonus = true;
    s.winCountSeconds = 1.5f;
    s.showsOverall = true;
    s.overallFillSeconds = 4.0f;
    s.particleFolder = "UISlot_DL_Machine0015_heroine/Particle/";
    // Lights and leaves round an anticipating 180 x 510 reel, restarted as they finish.
    s.expectHolders = "layout_expect_particle";
    // Numbered from 1; buildScene turns on clipping for holders of this same name, so the two must
    // change together.
    s.expectHolderName = "layout_expectbg_particle_%d";
    s.expectSparks = {
        {"expect_light_h.plist", Vec2(-16, 294)},    {"expect_leaf01_h.plist", Vec2(-15, 156)},
        {"expect_leaf02_h.plist", Vec2(-16, 294)},   {"expect_light_h.plist", Vec2(185, 294)},
        {"expect_leaf01_h.plist", Vec2(185, 156)},   {"expect_leaf02_h.plist", Vec2(185, 294)},
        {"expect_light_w_top.plist", Vec2(87, 541)}, {"expect_leaf01_w_top.plist", Vec2(87, 541)},
        {"expect_light_w.plist", Vec2(87, 13)},      {"expect_leaf01_w.plist", Vec2(87, 13)},
    };
    s.expectFades = false;
    return s;
}

UISlotHeroine::UISlotHeroine() : UILineSlotMachine(heroineSettings()) {}

UISlotHeroine* UISlotHeroine::create(int machineId) { return engine::createWith<UISlotHeroine>(machineId); }

// ---------------------------------------------------------------- building

std::vector<SymbolSpec> UISlotHeroine::buildSymbolSpecs() {
    // The list runs twelve ids past the machine's range: the server-only symbols keep their
    // indexes, and the reels never draw them (excludedFromSymbolId).
    std::vector<SymbolSpec> specs;
    // The end is inclusive. An id without a record adds no entry, so a spec's position equals its
    // id minus SymbolIDStart only while no earlier id is missing.
    for (int id = _row.SymbolIDStart; id <= _row.SymbolIDEnd + 12; ++id) {
        const SymbolInfoData* symbol = ExternalTable<SymbolInfoData>::getRecordByID(id);
        if (symbol == nullptr) {
            continue;
        }
        specs.push_back(makeSymbolSpec(*symbol, SymbolFile_SpriteFrame, _row.Folder));
        // _wildSpec is filled here only when the wild id falls inside the loop's range and has a
        // record.
        if (id == _wildId) {
            _wildSpec = specs.back();
        }
    }
    return specs;
}

void UISlotHeroine::buildScene() {
    _separators = seek(_reelFrame, "layout_separators");
    // Cascading lets the tint that setPayLineBG runs on this one widget colour its children too.
    if (_separators != nullptr) {
        _separators->setCascadeColorEnabled(true);
    }
    if (auto* reels = dynamic_cast<engine::ui::Layout*>(seek(_reelFrame, "layout_reels"))) {
        reels->setClippingEnabled(true);
    }
    Widget* expectLayers = seek(_foreground, "layout_expect_particle");
    for (int reel = 1; reel <= _reelCount; ++reel) {
        if (auto* clip = dynamic_cast<engine::ui::Layout*>(seek(expectLayers, numbered("layout_expectbg_particle_%d", reel)))) {
            clip->setClippingEnabled(true);
        }
    }
    // The panel starts fully transparent rather than hidden, because showFreeSpinCount reads its
    // opacity to tell whether it is showing.
    if (Widget* box = seek(_controls, "layout_freespin")) {
        box->setCascadeOpacityEnabled(true);
        box->setOpacity(0);
    }
    // Both labels are made visible but transparent, so an animation only has to raise their
    // opacity to show them.
    for (const char* name : {"bmf_winmoney_anim", "bmf_winmoney_shadow"}) {
        if (Widget* label = seek(_controls, name)) {
            label->setVisible(true);
            label->setOpacity(0);
        }
    }
    _shadow.bind(seek(_controls, "bmf_winmoney_shadow"));
    _overall = seek(_controls, "layout_overall");
    _overallImage = dynamic_cast<engine::ui::ImageView*>(seek(_overall, "overall"));
    widgets::show(_overall, false);
    // Puts the overall animation on its first frame while the panel is hidden.
    if (engine::ui::ActionObject* overall = timeline("Animation_overall")) {
        overall->updateToFrameByTime(0.0f);
    }
    for (int i = 0; i < kBells; ++i) {
        _bells[i] = CustomSpAnim::createWithFile(kBellSkeleton, "");
        if (_bells[i] == nullptr) {
            continue;
        }
        // Blends over kFade when a bell goes from idle to the scatter animation. No mix is set
        // here for the way back.
        _bells[i]->setMix("idle", "scatter_animation", kFade);
        // Array index 0 goes into layout_listener_frame01, as the frames count from 1 with two
        // digits.
        if (Widget* frame = layoutWidget(numbered("layout_listener_frame%.2d", i + 1).c_str())) {
            frame->addChild(_bells[i]);
        }
    }
    // Comes last because it animates the bells created just above.
    performSceneAnim(SCENE_IDLE);
}

// Takes a 1-based number and returns null outside 1 to kBells, or when that bell's skeleton could
// not be created.
CustomSpAnim* UISlotHeroine::getBell(int index) const {
    return index >= 1 && index <= kBells ? _bells[index - 1] : nullptr;
}

void UISlotHeroine::openPayTable() {
    if (auto* table = dynamic_cast<UIArtPayTable*>(windowUnit(EUITAG_HEROINE_PAYTABLE))) {
        table->openUI(_machineId);
    }
}

// ---------------------------------------------------------------- bells and the free-spin panel

void UISlotHeroine::performSceneAnim(int anim) {
    // The scatter animation starts on all bells at once, while idle is staggered below.
    if (anim == SCENE_SCATTER) {
        for (CustomSpAnim* bell : _bells) {
            if (bell != nullptr) {
                bell->setAnimation(0, "scatter_animation", true);
            }
        }
        return;
    }
    if (!_mainNode) {
        return;
    }
    // From the fourth bell to the first, one after another.
    std::vector<engine::FiniteTimeAction*> steps;
    for (int i = kBells - 1; i >= 0; --i) {
        CustomSpAnim* bell = _bells[i];
        if (bell == nullptr) {
            continue;
        }
        // With four bells the fourth starts at once, the third after one kBellStagger, the second
        // after two and the first after three.
        steps.push_back(engine::CallFunc::create([bell] { bell->setAnimation(0, "idle", true); }));
        steps.push_back(engine::DelayTime::create(kBellStagger));
    }
    // With no bells there are no steps, and no sequence is built from an empty list.
    if (!steps.empty()) {
        _mainNode->runAction(engine::Sequence::create(steps));
    }
}

void UISlotHeroine::showFreeSpinCount(bool show) {
    Widget* box = layoutWidget("layout_freespin");
    if (box == nullptr) {
        return;
    }
    engine::ui::ActionManagerEx* timelines = engine::ui::ActionManagerEx::getInstance();
    // Opacity serves as the state: 255 is shown and 0 is hidden. Repeating a call once its fade
    // has finished does nothing, so the bells and timelines are not restarted.
    if (show && box->getOpacity() != 255) {
        box->runAction(engine::FadeIn::create(kFade));
        timelines->playActionByName(kLayout, "scatter_in");
        performSceneAnim(SCENE_SCATTER);
    } else if (!show && box->getOpacity() != 0) {
        box->runAction(engine::FadeOut::create(kFade));
        timelines->playActionByName(kLayout, "scatter_out");
        performSceneAnim(SCENE_IDLE);
    }
}

// ---------------------------------------------------------------- the result

void UISlotHeroine::setPayLineBG(bool dark) {
    if (_separators == nullptr) {
        return;
    }
    // White leaves the separators in their own colours, so it undoes the dark tint.
    const engine::Color4B to = dark ? PAYLINEBG_DARKCOLOR : engine::Color4B(255, 255, 255, 255);
    // A tint still running is stopped first; otherwise both would set the colour and the result
    // would depend on which ended last.
    _separators->stopAllActions();
    _separators->runAction(engine::TintTo::create(kFade, to.r, to.g, to.b));
}

// Changes position and particleRect only for tall symbols that have a skeleton; for others both
// keep the values the caller passed in.
void UISlotHeroine::placeWinningSymbol(const SymbolSpec& spec, int row, Vec2& position,
                                       engine::Rect& particleRect) const {
    if (spec.type != kTallSymbolType || spec.skeletonFile.empty()) {
        return;
    }
    // A tall symbol is drawn from the reel's bottom: a top or middle cell moves down to it, and its
    // particle runs round the whole reel.
    const float height = settings().cellSize.height;
    // With cells 170 high, row 1 moves down 340 and row 2 moves down 170. Row 3 is already at the
    // bottom and stays.
    if (row == 1) {
        position.y -= 2 * height;
    } else if (row == 2) {
        position.y -= height;
    }
    // Built after the move, so the rectangle starts at the reel's bottom cell and spans the full
    // 180 by 510 view.
    particleRect = engine::Rect(position.x, position.y, settings().reelView.width, settings().reelView.height);
}

void UISlotHeroine::setOverAllVisible(bool visible) { widgets::show(_overall, visible); }

void UISlotHeroine::onceOverAll(const SpinResponse_Overall& overall) {
    if (overall.overall <= 0) {
        return;
    }
    setOverAllVisible(true);
    if (engine::ui::ActionObject* show = timeline("Animation_overall")) {
        // Stopped and rewound first, so a second overall win plays from the beginning even if the
        // last one is still running.
        show->stop();
        show->updateToFrameByTime(0.0f);
        show->play();
    }
    const char* picture = overallPicture(overall.gamesymbol_id);
    // The picture changes only if the symbol is in the table above and has a game symbol record.
    // Otherwise the panel still plays, with the image it already has.
    if (picture != nullptr && _overallImage != nullptr &&
        ExternalTable<GameSymbolData>::getRecordByID(overall.gamesymbol_id) != nullptr) {
        _overallImage->loadTexture(picture, engine::ui::TextureResType::PLIST);
    }
}

void UISlotHeroine::performWinMoney(uint64_t win) {
    // A zero win leaves both the base display and the shadow untouched.
    if (win == 0) {
        return;
    }
    UILineSlotMachine::performWinMoney(win);
    _shadow.show(win);
}

void UISlotHeroine::performExpectBG(int reel, int kind) {
    // Reels count from 1 while _expect counts from 0; a reel outside the range is ignored.
    if (reel < 1 || reel > static_cast<int>(_expect.size())) {
        return;
    }
    const std::size_t index = static_cast<std::size_t>(reel - 1);
    // The kind is stored before any particles are started or stopped, and EXPECT_NONE is stored as
    // well.
    _expect[index].kind = kind;
    if (kind == EXPECT_NONE) {
        stopExpectParticles(reel);
        return;
    }
    // The flag limits the sound to one play per reel until it is cleared, which this method does
    // not do. It is set only when the sound really plays, so a call while the window is closed
    // does not use it up.
    if (kind == EXPECT_SCATTER && !_expectSoundPlayed[index] && isOpen()) {
        _expectSoundPlayed[index] = true;
        playEffect(kExpectBackgroundEffect);
    }
    performExpectParticles(reel, kind);
}
