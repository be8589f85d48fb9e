/*
 * Supplies the effects and small widget steps that win windows share: looping fireworks, coin
 * fountains, the fade-out, the share row and the closing timer. It keeps no state of its own;
 * nodes belong to the tree they are added to, and the caller holds the pointers, tags and sound
 * ids. The lookup helpers give null for a null root, and the timeline and visibility helpers
 * accept null, so their calls can be chained without checks.
 */
#include "slot/win_show.h"

#include <cstdio>

#include "core/audio/audio_manager.h"
#include "core/player/player.h"
#include "core/tables/string_table.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/renderer/texture_cache.h"
#include "engine/ui/check_box.h"
#include "engine/ui/text.h"
#include "engine/ui/timeline.h"
#include "engine/ui/ui_helper.h"
#include "engine/ui/widget.h"
#include "ui/framework/ui_basic_unit.h"
#include "ui/fx/custom_particle_system.h"
#include "ui/fx/procedure_fx.h"

using namespace engine;

namespace winshow {

namespace {

constexpr int kBurstZOrder = 25;
constexpr float kBurstLife = 3.0f;
constexpr int kFacebookLogin = 2;
constexpr int kStringShare = 407;

}  // namespace

// Only builds the loop; the caller runs it. The root is held as a plain pointer, so it must
// outlive the action. With waits of 0.5, 0 and 1 s, shots start at 0, 0.5 and 0.5 s, and the loop
// restarts at 1.5 s.
Action* fireworkShow(Node* root, const std::vector<Firework>& show, int z) {
    std::vector<FiniteTimeAction*> steps;
    for (const Firework& shot : show) {
        // The shot is captured by value because the loop goes on after the caller's list may be
        // gone.
        steps.push_back(CallFunc::create([root, shot, z] {
            Node* node = Node::create();
            node->setName("Firework");
            root->addChild(node, z);
            ProcedureFx::FireworkParticle(node, shot.launch, shot.burst, shot.rise,
                                          static_cast<ProcedureFx::FireworkParticleType>(shot.type));
            // The rocket rises at the caller's z, then moves to the burst z. With a rise of 0.8 s
            // the node removes itself at 3.8 s; otherwise each pass of the loop would leave more
            // nodes behind.
            node->runAction(Sequence::create(DelayTime::create(shot.rise),
                                             CallFuncN::create([](Node* self) { self->setLocalZOrder(kBurstZOrder); }),
                                             DelayTime::create(kBurstLife), RemoveSelf::create()));
        }));
        if (shot.waitAfter > 0.0f) {
            steps.push_back(DelayTime::create(shot.waitAfter));
        }
    }
    return RepeatForever::create(Sequence::create(steps));
}

// The time of one pass, from launch to launch. It leaves out the rise and burst of the last shot,
// which may run on into the next pass.
float showLength(const std::vector<Firework>& show) {
    float total = 0.0f;
    for (const Firework& shot : show) {
        total += shot.waitAfter;
    }
    return total;
}

std::vector<Texture2D*> coinTextures() {
    std::vector<Texture2D*> coins;
    for (int n = 1; n <= 12; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "coin%02d.png", n);
        // A picture that does not load is skipped, so the list can be shorter than 12 or even
        // empty.
        if (Texture2D* texture = TextureCache::getInstance()->addImage(name)) {
            coins.push_back(texture);
        }
    }
    return coins;
}

CustomParticleSystemGroup* addFountain(Node* root, const std::vector<Texture2D*>& coins, const FountainSpec& spec) {
    CustomParticleSystemGroup* group = CustomParticleSystemGroup::create(spec.plist, coins, spec.systems);
    if (group == nullptr) {
        return nullptr;
    }
    group->setPosition(spec.position);
    group->setLocalZOrder(spec.z);
    group->setSpeed(5, 2);
    group->setFrameVariance(spec.frameVariance);
    // Stopped before it joins the tree, so that it does not start spraying on its own; the caller
    // starts it when the show begins.
    group->stopSystem();
    root->addChild(group, spec.z);
    return group;
}

void playFadeExit(UIBasicUnit* unit, Node* mainNode) {
    if (mainNode == nullptr) {
        return;
    }
    // Without the cascade only the node itself would fade, not its children.
    mainNode->setCascadeOpacityEnabled(true);
    const uint8_t opacity = mainNode->getOpacity();
    // The node hides at 1.5 s, and only then gets back the opacity read before the fade. Restoring
    // it earlier would make the window flash, and leaving it out would reopen the window
    // transparent.
    mainNode->runAction(Sequence::create(FadeOut::create(0.5f), DelayTime::create(1.0f), Hide::create(),
                                         CallFuncN::create([opacity](Node* node) { node->setOpacity(opacity); })));
    unit->delayToCancelPlayingAction(0.5f);
}

bool isFacebookPlayer() { return Player::getInstance()->_loginType == kFacebookLogin; }

void showShareRow(ui::Widget* label, ui::CheckBox* box, bool checked) {
    const bool facebook = isFacebookPlayer();
    setShown(label, facebook);
    if (box == nullptr) {
        return;
    }
    box->setVisible(facebook);
    if (facebook) {
        box->setEnabled(true);
        box->setSelected(checked);
    } else {
        // The hidden box is also unticked, so code reading it finds no wish to share.
        box->setSelected(false);
    }
}

// `label` must point to a variable; it is written even when the search fails, and is then null.
// The result is null when the box is missing or is not a check box.
ui::CheckBox* findShareRow(ui::Widget* root, const char* labelName, const char* boxName, ui::Widget** label) {
    *label = seek(root, labelName);
    if (auto* text = dynamic_cast<ui::Text*>(*label)) {
        text->setString(safeGetStringData(kStringShare));
    }
    return dynamic_cast<ui::CheckBox*>(seek(root, boxName));
}

// The timer lives on the node, so stopping that node's actions, or the one with this tag, cancels
// it. The unit is held as a plain pointer and must still exist when the delay ends.
void runAutoClose(UIBasicUnit* unit, Node* node, float delay, int tag) {
    if (delay <= 0.0f || node == nullptr) {
        return;
    }
    Action* close = Sequence::create(DelayTime::create(delay), CallFunc::create([unit] { unit->closeUI(); }));
    close->setTag(tag);
    node->runAction(close);
}

// Zeroing the caller's id makes a second call harmless and keeps it from stopping a sound that is
// no longer its own.
void stopEffect(unsigned int& playId) {
    if (playId != 0) {
        AudioManager::getInstance()->stopEff(playId);
        playId = 0;
    }
}

// Empty slots are allowed, since addFountain returns null when its group cannot be made. `count`
// must not exceed the array's length.
void stopFountains(CustomParticleSystemGroup* const* fountains, int count) {
    for (int k = 0; k < count; ++k) {
        if (fountains[k] != nullptr) {
            fountains[k]->stopSystem();
        }
    }
}

ui::Widget* seek(ui::Widget* root, const std::string& name) {
    return root != nullptr ? ui::Helper::seekWidgetByName(root, name) : nullptr;
}

ui::ActionObject* timeline(const char* file, const char* name) {
    return ui::ActionManagerEx::getInstance()->getActionByName(file, name);
}

// A missing timeline counts as 0 s, so a delay built from it simply adds no time.
float lengthOf(ui::ActionObject* timeline) { return timeline != nullptr ? timeline->getTotalTime() : 0.0f; }

void play(ui::ActionObject* timeline) {
    if (timeline != nullptr) {
        timeline->play();
    }
}

void stop(ui::ActionObject* timeline) {
    if (timeline != nullptr) {
        timeline->stop();
    }
}

// showShareRow relies on the null check: it passes its label on without knowing whether
// findShareRow found one.
void setShown(Node* node, bool visible) {
    if (node != nullptr) {
        node->setVisible(visible);
    }
}

}  // namespace winshow
