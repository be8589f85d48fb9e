/*
 * Builds two skeleton characters into their holders and moves them between idle, reaction and talk
 * animations. build creates both and hooks the holders' touches to the caller's callback; the
 * caller is expected to come back through talk, which ends in performSceneAnim. That switch plays
 * everything on track 0, so a new animation replaces the running one and a queued one follows it.
 * A character that could not be built stays null, and its cases do nothing.
 */
#include "machines/holmes/holmes_characters.h"

#include "core/audio/audio_manager.h"
#include "engine/ui/widget.h"
#include "ui/fx/custom_sp_anim.h"

using engine::ui::Widget;

namespace {

// A cross-fade of `seconds` between two animations. It holds for one direction, so the way back
// needs an entry of its own.
struct Mix {
    const char* from;
    const char* to;
    float seconds;
};

const Mix kHolmesMixes[] = {
    {"idel_in", "idel_out", 0.4f},   {"idel_out", "idel_in", 0.4f}, {"idel_in", "idel_out02", 0.4f},
    {"idel_out02", "idel_in", 0.4f}, {"idel_in", "talk", 0.2f},     {"talk", "idel_in", 0.2f},
};

// Under the names Watson's skeleton has: his animations are "idle", "idle_look" and "idle_wink".
const Mix kWatsonMixes[] = {
    {"idle", "idle_look", 0.4f},
    {"idle", "idle_wink", 0.4f},
    {"idle", "talk", 0.4f},
};

template <std::size_t N>
CustomSpAnim* buildOne(Widget* holder, const char* file, const Mix (&mixes)[N], int character,
                       const std::function<void(int)>& onTouch) {
    // Null here or below leaves the character out; the holder then gets neither a child nor a
    // listener.
    if (holder == nullptr) {
        return nullptr;
    }
    CustomSpAnim* anim = CustomSpAnim::createWithFile(file, "");
    if (anim == nullptr) {
        return nullptr;
    }
    for (const Mix& mix : mixes) {
        anim->setMix(mix.from, mix.to, mix.seconds);
    }
    holder->addChild(anim);
    holder->setTouchEnabled(true);
    // The callback is captured by value, since the listener outlives the call that `onTouch` was
    // passed to by reference.
    holder->addTouchEventListener([onTouch, character](engine::Ref*, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::ENDED && onTouch) {
            onTouch(character);
        }
    });
    return anim;
}

void playEffect(int id) { AudioManager::getInstance()->playEffectWithFileID(id); }

}  // namespace

void HolmesCharacters::build(Widget* holmesHolder, Widget* watsonHolder, const std::function<void(int)>& onTouch) {
    _holmes = buildOne(holmesHolder, kHolmesSkeleton, kHolmesMixes, HOLMES, onTouch);
    _watson = buildOne(watsonHolder, kWatsonSkeleton, kWatsonMixes, WATSON, onTouch);
}

// Asks both skeletons, so a talk request is refused while either talks, the same character
// included. A missing character counts as quiet.
bool HolmesCharacters::anyoneTalks() const {
    return (_holmes != nullptr && _holmes->isPlayingAnimation("talk")) ||
           (_watson != nullptr && _watson->isPlayingAnimation("talk"));
}

void HolmesCharacters::performSceneAnim(int anim) {
    CustomSpAnim* h = _holmes;
    CustomSpAnim* w = _watson;
    switch (anim) {
        case HOLMES_IDLE:
            // Both animations of the idle sequence are checked, so a repeated request does not
            // start it over.
            if (h != nullptr && !h->isPlayingAnimation("idel_in") && !h->isPlayingAnimation("idel_out02")) {
                h->setToSetupPose();
                h->setAnimation(0, "idel_in", true);
                h->addAnimation(0, "idel_out02", false);
            }
            break;
        case HOLMES_WIN:
            if (h != nullptr) {
                // No guard here: a win cuts into whatever Holmes is doing, a talk included, and
                // idel_in takes over afterwards.
                h->setToSetupPose();
                h->setAnimation(0, "idel_out", false);
                h->addAnimation(0, "idel_in", true);
            }
            break;
        case HOLMES_TALK:
            if (h != nullptr && !anyoneTalks()) {
                h->setToSetupPose();
                h->setAnimation(0, "talk", false);
                h->addAnimation(0, "idel_in", true);
                playEffect(kHolmesTalkEffect);
            }
            break;
        case WATSON_IDLE:
            // Look and wink queue "idle" behind themselves, so they are left to finish.
            if (w != nullptr && !w->isPlayingAnimation("idle_look") && !w->isPlayingAnimation("idle_wink")) {
                w->setToSetupPose();
                w->setAnimation(0, "idle", true);
            }
            break;
        case WATSON_LOOK:
        case WATSON_WINK: {
            const char* name = anim == WATSON_LOOK ? "idle_look" : "idle_wink";
            // Compares with the requested animation alone, so a look may replace a wink and the
            // other way round.
            if (w != nullptr && !w->isPlayingAnimation(name)) {
                w->setToSetupPose();
                w->setAnimation(0, name, false);
                w->addAnimation(0, "idle", true);
            }
            break;
        }
        case WATSON_TALK:
            if (w != nullptr && !anyoneTalks()) {
                w->setToSetupPose();
                w->setAnimation(0, "talk", false);
                w->addAnimation(0, "idle", true);
                // Played inside the guard, so a refused talk makes no sound either.
                playEffect(kWatsonTalkEffect);
            }
            break;
        default:
            break;
    }
}
