/*
 * Shows a reward amount as a rising, fading text and hands the node back to the caller. The
 * position is used as given, in the parent's own coordinates, and one action sequence runs the
 * whole life of the text.
 */
#include "ui/fx/reward_text_effect.h"

#include "core/util/money.h"
#include "engine/actions/actions_ease.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/ui/text_bmfont.h"

using namespace engine;

namespace {
constexpr int kRewardTextZ = 100;
}  // namespace

ui::TextBMFont* playRewardTextBMFontEffect(Node* parent, const Vec2& position, uint64_t amount) {
    if (parent == nullptr) {
        return nullptr;
    }
    ui::TextBMFont* text = ui::TextBMFont::create("+" + GetMoneyFormat(amount), "JPFont.fnt");
    text->setName("RewardText");
    text->setOpacity(0);
    text->setPosition(position);
    text->setScale(2.0f);
    parent->addChild(text, kRewardTextZ);
    auto* fade = Sequence::create({FadeIn::create(0.2f), DelayTime::create(0.6f), FadeOut::create(0.5f)});
    auto* rise = EaseIn::create(MoveBy::create(1.3f, Vec2(0.0f, 200.0f)), 0.5f);
    // Removal comes 2.8 seconds after the start, so a kept pointer must not be relied on beyond
    // that.
    text->runAction(Sequence::create({DelayTime::create(0.2f), Spawn::create({fade, rise}), DelayTime::create(1.3f),
                                      RemoveSelf::create()}));
    return text;
}
