/*
 * Builds and animates the scenery around the cell reels: two Spine trees, twelve leaf emitters and
 * the entry title. buildScene fills the tree and leaf pointers, then starts an endless wind script
 * on the layout. Its steps go through setLeafSpeedRate, which scales the leaves' sideways gravity
 * and hands the running product to setTreeSpeedRate, where the trees change pace or lean. A touch
 * reads the last wind rate to choose the idle that follows. The raw node pointers are borrowed
 * from the scene, so destroyUI clears them before the base class tears the layout down.
 */
#include "machines/watermargin/ui_slot_water_margin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/audio/audio_manager.h"
#include "core/util/game_utils.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/particles/particle_system.h"
#include "engine/renderer/gl_program_cache.h"
#include "engine/renderer/gl_program_state.h"
#include "engine/scene/clipping_node.h"
#include "engine/scene/sprite.h"
#include "engine/spine/skeleton_animation.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/timeline.h"
#include "engine/ui/ui_helper.h"
#include "engine/ui/widget.h"
#include "ui/framework/ui_common.h"
#include "ui/framework/widget_helpers.h"
#include "ui/fx/custom_actions.h"
#include "ui/fx/shaders.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::Sequence;
using engine::Vec2;
using engine::ui::Helper;
using engine::ui::Widget;

namespace {

// Water Margin's leaf emitters, foreground first.
struct LeafEmitter {
    const char* plist;
    Vec2 at;
    bool foreground;
};
// The foreground rows must stay first and number exactly kForegroundLeaves: setForegroundLeaves
// and notifyOpenUI tell the two groups apart by index, while the flag only picks the parent and
// z-order in buildScene.
const LeafEmitter kLeafEmitters[UISlotWaterMargin::kLeaves] = {
    {"Particle/leaf_all01.plist", Vec2(1350, 700), true},  {"Particle/leaf_all02.plist", Vec2(1350, 900), true},
    {"Particle/leaf_all01.plist", Vec2(-20, 700), true},   {"Particle/leaf_all02.plist", Vec2(-20, 900), true},
    {"Particle/leaf_all01.plist", Vec2(1354, 389), false}, {"Particle/leaf_all02.plist", Vec2(1354, 289), false},
    {"Particle/leaf_all01.plist", Vec2(300, 389), false},  {"Particle/leaf_all02.plist", Vec2(300, 389), false},
    {"Particle/leaf_all01.plist", Vec2(-20, 389), false},  {"Particle/leaf_all02.plist", Vec2(-20, 289), false},
    {"Particle/leaf_all01.plist", Vec2(1000, 389), false}, {"Particle/leaf_all02.plist", Vec2(1000, 389), false},
};

// makeTree sets a blend for each ordered pair of these names, so an animation missing from this
// list would switch without that blend.
const char* const kTreeAnimations[] = {"idle_wind_L", "idle_wind_R", "touch"};
const char* const kTouchBursts[] = {"Particle/leaf01_touch.plist", "Particle/leaf02_touch.plist"};

// A null root gives null, so a lookup inside a group the layout lacks needs no check of its own.
Widget* seek(engine::Node* root, const char* name) {
    return root != nullptr ? Helper::seekWidgetByName(root, name) : nullptr;
}

// The pattern must hold exactly one int conversion; snprintf cuts a result longer than 63
// characters short instead of overrunning the buffer.
std::string numbered(const char* pattern, int n) {
    char name[64];
    std::snprintf(name, sizeof(name), pattern, n);
    return name;
}

}  // namespace

// Factors are relative to the current wind, not absolute strengths. From 1, the first three steps
// give 2, 1 and 0.5, and the fourth (-2) gives -1, which turns the wind. One pass lasts 220
// seconds and multiplies out to about 0.98, so the next pass starts near the original strength.
// Changing one factor shifts every later step.
const UISlotWaterMargin::WindStep UISlotWaterMargin::kWind[24] = {
    {10, 2.0f}, {10, 0.5f}, {10, 0.5f}, {5, -2.0f}, {10, -2.0f}, {10, 0.5f}, {15, 0.5f},  {5, 2.0f},
    {10, 3.0f}, {5, 0.33f}, {10, 0.5f}, {10, -2.0f}, {10, 2.0f}, {10, 0.5f}, {10, 0.5f}, {5, 2.0f},
    {10, 2.0f}, {10, 0.5f}, {15, -0.5f}, {5, 2.0f}, {10, -3.0f}, {5, 0.33f}, {10, 0.5f}, {10, -2.0f},
};

CellMachineSettings UISlotWaterMargin::waterMarginSettings() {
    CellMachineSettings s;
    s.machineId = kMachineId;
    s.mainLayout = kMainLayout;
    s.payLineLayout = kPayLineLayout;
    s.lampLit = "UISlot_WM_line_s_%.2d.png";
    s.lampOut = "UISlot_WM_line_%.2d.png";
    s.bonusGameTag = EUITAG_WATERMARGIN_BONUS_GAME;
    s.payTableTag = EUITAG_WATERMARGIN_PAYTABLE;
    s.overallFirst = 15;
    // The order of this list is the order of overallPictures; 12 becomes
    // "SharedFrame_cntype12.png" and 5 becomes "SharedFrame_cntype05.png".
    for (int picture : {12, 5, 1, 6, 7, 8, 9, 10, 13, 4, 2}) {
        s.overallPictures.push_back(numbered("SharedFrame_cntype%02d.png", picture));
    }
    s.autoTitleSize = 36.0f;
    return s;
}

// The returned machine is autoreleased, so a caller that wants to keep it must retain it or add it
// to a parent. A failed init deletes it at once and gives null.
UISlotWaterMargin* UISlotWaterMargin::create(int machineId) {
    auto* machine = new UISlotWaterMargin();
    if (machine->init(machineId)) {
        machine->autorelease();
        return machine;
    }
    delete machine;
    return nullptr;
}

// The settings are built before the base class exists, which is why waterMarginSettings is static
// and must not touch members.
UISlotWaterMargin::UISlotWaterMargin() : UICellSlotMachine(waterMarginSettings()) {}

// Null means either an index out of range or an emitter that could not be created or had no
// holder.
engine::ParticleSystem* UISlotWaterMargin::getLeaf(int index) const {
    return index >= 0 && index < static_cast<int>(_leaves.size()) ? _leaves[static_cast<std::size_t>(index)]
                                                                 : nullptr;
}

// ---------------------------------------------------------------- the scene

void UISlotWaterMargin::buildScene() {
    Widget* leftHolder = findWidget("fx_left_tree");
    Widget* rightHolder = findWidget("fx_right_tree");
    _leftTree = makeTree(leftHolder, true);
    _rightTree = makeTree(rightHolder, false);
    for (Widget* holder : {leftHolder, rightHolder}) {
        if (holder == nullptr) {
            continue;
        }
        // The side is worked out now and captured by value, because the loop variable is gone by
        // the time a touch arrives.
        const bool left = holder == leftHolder;
        holder->setTouchEnabled(true);
        holder->addTouchEventListener([this, holder, left](engine::Ref*, Widget::TouchEventType type) {
            if (type != Widget::TouchEventType::ENDED) {
                return;
            }
            if (left) {
                onTouchLeftTree(holder->getTouchEndPosition());
            } else {
                onTouchRightTree(holder->getTouchEndPosition());
            }
        });
    }

    _foregroundLeaves = findWidget("fx_leaf_foreground");
    _backgroundLeaves = findWidget("fx_leaf_background");
    _leaves.clear();
    // One entry is stored per table row, null when the emitter or its holder is missing. Skipping
    // a failed row would shift later indices and mix foreground with background.
    for (const LeafEmitter& emitter : kLeafEmitters) {
        engine::ParticleSystem* leaf = engine::ParticleSystemQuad::create(emitter.plist);
        engine::Node* parent = emitter.foreground ? _foregroundLeaves : _backgroundLeaves;
        if (leaf != nullptr && parent != nullptr) {
            leaf->setPosition(emitter.at);
            leaf->resetSystem();
            parent->addChild(leaf, emitter.foreground ? 10 : 0);
        } else {
            leaf = nullptr;
        }
        _leaves.push_back(leaf);
    }
    // Runs last, so the wind script finds the trees and leaves in place.
    initLeafAnimation();
}

engine::spine::SkeletonAnimation* UISlotWaterMargin::makeTree(Widget* holder, bool left) {
    if (holder == nullptr) {
        return nullptr;
    }
    const std::string base = std::string("UISlot_WaterMargin/Spine/water_obj_sp_tree_") + (left ? "L" : "R");
    engine::spine::SkeletonAnimation* tree =
        engine::spine::SkeletonAnimation::createWithJsonFile(base + ".json", base + ".atlas", 1.0f);
    if (tree == nullptr) {
        return nullptr;
    }
    // Spine mixes are directional, so both from-to and to-from are set: three names give six
    // pairs, each blended over kTreeMix seconds.
    for (const char* from : kTreeAnimations) {
        for (const char* to : kTreeAnimations) {
            if (from != to) {
                tree->setMix(from, to, kTreeMix);
            }
        }
    }
    // Matches the initial _treeWindRate of 1, for which idleByWind also gives "idle_wind_L".
    // setTreeSpeedRate swaps the idle only on a sign change, so the two have to agree at the
    // start.
    tree->setAnimation(0, "idle_wind_L", true);
    const float y = holder->getPositionY();
    // The negative y cancels the holder's own vertical position; the left tree stands at its
    // holder's left edge, the right one at the right edge.
    tree->setPosition(Vec2(left ? 0.0f : holder->getContentSize().width, -y));
    holder->addChild(tree);
    return tree;
}

void UISlotWaterMargin::onTouchLeftTree(const Vec2& worldPoint) { touchTree(_leftTree, worldPoint); }

void UISlotWaterMargin::onTouchRightTree(const Vec2& worldPoint) { touchTree(_rightTree, worldPoint); }

void UISlotWaterMargin::touchTree(engine::spine::SkeletonAnimation* tree, const Vec2& worldPoint) {
    if (_foregroundLeaves != nullptr) {
        // The touch comes in world coordinates, while a child's position is relative to its
        // parent, so it is converted before the bursts are placed.
        const Vec2 at = _foregroundLeaves->convertToNodeSpace(worldPoint);
        for (const char* burst : kTouchBursts) {
            if (engine::ParticleSystem* leaves = engine::ParticleSystemQuad::create(burst)) {
                leaves->setPosition(at);
                // Each touch adds new emitters; removing themselves when finished keeps repeated
                // touches from piling up nodes.
                leaves->setAutoRemoveOnFinish(true);
                _foregroundLeaves->addChild(leaves, 20);
            }
        }
    }
    playEffect(kTreeTouchEffect);
    if (tree != nullptr) {
        // The touch animation plays once and the idle is queued behind it on the same track,
        // chosen by the wind at the moment of the touch. If the wind turns meanwhile,
        // setTreeSpeedRate replaces both.
        tree->setAnimation(0, "touch", false);
        tree->addAnimation(0, idleByWind(_treeWindRate), true);
    }
}

void UISlotWaterMargin::initLeafAnimation() {
    std::vector<engine::FiniteTimeAction*> steps;
    for (const WindStep& step : kWind) {
        // Copied into a local so the callback holds its own value.
        const float factor = step.factor;
        steps.push_back(DelayTime::create(step.wait));
        steps.push_back(CallFunc::create([this, factor] { setLeafSpeedRate(factor); }));
    }
    // The script runs on the layout, so its callbacks, which use this object, stop when the layout
    // is destroyed. Without a layout there is no wind.
    if (Widget* layout = getLayout()) {
        layout->runAction(engine::RepeatForever::create(Sequence::create(steps)));
    }
}

void UISlotWaterMargin::setLeafSpeedRate(float factor) {
    for (engine::ParticleSystem* leaf : _leaves) {
        if (leaf != nullptr) {
            const Vec2 gravity = leaf->getGravity();
            // Only the sideways pull changes, so the leaves keep falling at the same rate. The new
            // value builds on the current gravity, and a negative factor reverses the drift.
            leaf->setGravity(Vec2(gravity.x * factor, gravity.y));
        }
    }
    // Keeps the product of all factors so far, since the trees need the total wind and not the
    // latest step.
    _leafWindFactor *= factor;
    setTreeSpeedRate(_leafWindFactor);
}

void UISlotWaterMargin::setTreeSpeedRate(float rate) {
    // The sign only decides the lean; pace comes from the magnitude. A rate of 0.5 gives 0.6, 1
    // gives 0.85, and 2 would give 1.35 but is held at 1.3. Even a very weak wind keeps the trees
    // moving at 0.35 or more.
    const float scale = std::min((std::fabs(rate) + 0.7f) * 0.5f, 1.3f);
    for (engine::spine::SkeletonAnimation* tree : {_leftTree, _rightTree}) {
        if (tree == nullptr) {
            continue;
        }
        // The wind turned: the trees lean the other way at once.
        if (rate * _treeWindRate <= 0.0f) {
            tree->setAnimation(0, idleByWind(rate), true);
        }
        tree->setTimeScale(scale);
    }
    // Stored after the loop so that both trees are compared with the previous rate; updating it
    // earlier would hide the turn from the second tree.
    _treeWindRate = rate;
}

// Stopping ends emission only, so leaves already in the air finish their fall. The second bound
// covers an empty list before buildScene or after destroyUI.
void UISlotWaterMargin::setForegroundLeaves(bool running) {
    for (int i = 0; i < kForegroundLeaves && i < static_cast<int>(_leaves.size()); ++i) {
        if (engine::ParticleSystem* leaf = _leaves[static_cast<std::size_t>(i)]) {
            if (running) {
                leaf->resetSystem();
            } else {
                leaf->stopSystem();
            }
        }
    }
}

// Acts on transitions, not on every count. Going from 0 to 10 stops the leaves, 10 to 9 changes
// nothing, and 1 to 0 starts them again; a counted run that becomes infinite starts them too.
void UISlotWaterMargin::onAutoSpinCountChanged(int oldCount, bool oldInfinite, int count, bool infinite) {
    // A counted auto-spin rests the foreground leaves until its count ends.
    if (oldCount <= 0 && count > 0) {
        setForegroundLeaves(false);
    } else if (!oldInfinite) {
        if (count <= 0 || infinite) {
            setForegroundLeaves(true);
        }
    } else if (infinite) {
        if (count <= 0) {
            setForegroundLeaves(true);
        }
    } else {
        setForegroundLeaves(false);
    }
}

void UISlotWaterMargin::decorateWinCell(engine::Node* frame, const SymbolSpec& spec) {
    if (spec.skeletonFile != kSpecialSkeleton) {
        return;
    }
    auto* clip = dynamic_cast<engine::ui::Layout*>(frame);
    if (clip == nullptr) {
        return;
    }
    // Its animation leaves the cell for a moment: the frame stops clipping meanwhile.
    auto clipping = [clip](bool on) { return CallFunc::create([clip, on] { clip->setClippingEnabled(on); }); };
    // Clipping is off from 0.33 to 1.03 seconds of each 1.963-second round, and two rounds are
    // played. The action belongs to the same node it changes, so the captured pointer cannot
    // outlive it.
    frame->runAction(engine::Repeat::create(Sequence::create(DelayTime::create(0.33f), clipping(false),
                                                             DelayTime::create(0.7f), clipping(true),
                                                             DelayTime::create(0.933f)),
                                            2));
}

// ---------------------------------------------------------------- opening and closing

void UISlotWaterMargin::destroyUI() {
    // The scene goes with the layout.
    _leaves.clear();
    _leftTree = nullptr;
    _rightTree = nullptr;
    _foregroundLeaves = nullptr;
    _backgroundLeaves = nullptr;
    if (_word != nullptr) {
        _word->removeFromParent();
        _word = nullptr;
    }
    UICellSlotMachine::destroyUI();
}

void UISlotWaterMargin::notifyOpenUI() {
    UICellSlotMachine::notifyOpenUI();
    // Begins after the foreground group, so opening restarts the background emitters only; the
    // foreground ones are restarted through setForegroundLeaves.
    for (int i = kForegroundLeaves; i < static_cast<int>(_leaves.size()); ++i) {
        if (engine::ParticleSystem* leaf = _leaves[static_cast<std::size_t>(i)]) {
            leaf->resetSystem();
        }
    }
}

void UISlotWaterMargin::notifyCloseUI() {
    UICellSlotMachine::notifyCloseUI();
    for (engine::ParticleSystem* leaf : _leaves) {
        if (leaf != nullptr) {
            leaf->stopSystem();
        }
    }
    if (_word != nullptr) {
        _word->removeFromParent();
        _word = nullptr;
    }
}

void UISlotWaterMargin::playEnterUIAction() {
    if (_entryTitleShown || !_mainNode) {
        return;
    }
    // A title still playing from an earlier entry is dropped first, so two never overlap.
    if (_word != nullptr) {
        _word->removeFromParent();
        _word = nullptr;
    }
    engine::ui::ActionManagerEx* timelines = engine::ui::ActionManagerEx::getInstance();
    Widget* word = engine::ui::GUIReader::getInstance()->widgetFromJsonFile(kWordLayout);
    if (word == nullptr) {
        return;
    }
    timelines->playActionByName(kWordLayout, "Animation0");
    UICommon::fixUIPosition(word, 1);
    _mainNode->addChild(word, 10);
    _word = word;
    timelines->playActionByName(kWordLayout, "Animation1");
    // Stopped before playing so that the main layout's animation starts from its beginning even if
    // it is already running.
    if (engine::ui::ActionObject* main = timelines->getActionByName(kMainLayout, "Animation0")) {
        main->stop();
        main->play();
    }
    setTraversalCascadeOpacityEnabled(word, true);

    Widget* stencils = seek(word, "StencilNode");
    Widget* images = seek(word, "ImageNode");
    Widget* title = seek(word, "Word");
    widgets::show(stencils, false);
    widgets::show(images, true);
    if (title != nullptr) {
        title->setVisible(false);
        title->setLocalZOrder(5);
    }
    if (Widget* clip = seek(word, "BGClip")) {
        clip->setCascadeColorEnabled(true);
        clip->setColor(engine::Color3B(240, 235, 215));
        clip->setVisible(false);
    }
    // Pairs the picture and the stencil that share a name, Image_1 to Image_20, and puts each
    // picture back under a clipper shaped by its stencil. A number missing on either side is
    // skipped.
    for (int i = 1; i <= kWordClips && images != nullptr && stencils != nullptr; ++i) {
        const std::string name = numbered("Image_%d", i);
        // RefPtr holds both widgets while they have no parent; without it removeFromParent could
        // free them before the clipper takes them.
        engine::RefPtr<Widget> content = seek(images, name.c_str());
        engine::RefPtr<Widget> stencil = seek(stencils, name.c_str());
        if (!content || !stencil) {
            continue;
        }
        content->removeFromParent();
        stencil->removeFromParent();
        stencil->setVisible(true);
        engine::ClippingNode* clipper = engine::ClippingNode::create(stencil.get());
        clipper->setInverted(false);
        // With a threshold below 1 the stencil's transparency counts: the picture shows only where
        // the stencil's alpha exceeds 0.05, not over its whole rectangle.
        clipper->setAlphaThreshold(0.05f);
        clipper->addChild(content.get());
        images->addChild(clipper, 4);
    }

    if (engine::Sprite* glow = engine::Sprite::createWithSpriteFrameName(kTitleFrame)) {
        glow->setPosition(title != nullptr ? title->getPosition() : Vec2(0, 0));
        glow->setOpacity(0);
        // If the shader is not registered, the sprite keeps its default drawing and still fades
        // in.
        if (engine::GLProgramCache::getInstance()->hasGLProgram(kShaderGlowing)) {
            engine::GLProgramState* state = engine::GLProgramState::getOrCreateWithGLProgramName(kShaderGlowing);
            state->setUniformVec2("Direction", Vec2(1, 0));
            state->setUniformFloat("Intensity", 0.06f);
            glow->setGLProgramState(state);
        }
        word->addChild(glow, 6);
        glow->runAction(Sequence::create(
            DelayTime::create(kTitleDelay),
            engine::Spawn::create(engine::FadeIn::create(kTitleFade),
                                  SpriteGlowing::create(kTitleFade, Vec2(-0.5f, -0.5f), Vec2(-0.5f, 0.25f))),
            SpriteGlowing::create(kTitleFade, Vec2(-0.5f, 0.25f), Vec2(-0.5f, 0.75f)), engine::RemoveSelf::create()));
    }
    // After 3.5 seconds the finished title replaces the clipped pictures, then everything fades
    // for 0.5 seconds. _word is cleared just before the node removes itself, so it never points at
    // a freed title.
    word->runAction(Sequence::create(DelayTime::create(kTitleDelay), CallFunc::create([title, images] {
                                         widgets::show(title, true);
                                         widgets::show(images, false);
                                     }),
                                     engine::FadeOut::create(kTitleFade), CallFunc::create([this] { _word = nullptr; }),
                                     engine::RemoveSelf::create()));
}
