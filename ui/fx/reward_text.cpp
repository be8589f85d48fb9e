/*
 * Shows a reward amount as a text that is invisible at first, then fades in, rises and removes
 * itself, all through one action sequence that needs no further calls. The caller gives a world
 * position, which is converted for the parent.
 */
#include "ui/fx/reward_text.h"

#include "core/util/money.h"
#include "engine/actions/actions_ease.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/ui/text_bmfont.h"

using namespace engine;

namespace {

constexpr int kRewardTextZ = 100;

}  // namespace

void playRewardTextBMFontEffect(Node* parent, const Vec2& worldPosition, uint64_t amount) {
    if (parent == nullptr) {
        return;
    }
    ui::TextBMFont* text = ui::TextBMFont::create("+" + GetMoneyFormat(amount), "JPFont.fnt");
    if (text == nullptr) {
        return;
    }
    text->setOpacity(0);
    text->setScale(2.0f);
    text->setPosition(parent->convertToNodeSpace(worldPosition));
    text->setName("RewardText");  // so that scripts can find it
    parent->addChild(text, kRewardTextZ);
    // The fade's 0.2 + 0.6 + 0.5 seconds match the 1.3 of the rise; with both waits the node lives
    // 2.8 seconds.
    text->runAction(Sequence::create(
        {DelayTime::create(0.2f),
         Spawn::create(
             {Sequence::create({FadeIn::create(0.2f), DelayTime::create(0.6f), FadeOut::create(0.5f)}),
              EaseIn::create(MoveBy::create(1.3f, Vec2(0.0f, 200.0f)), 0.5f)}),
         DelayTime::create(1.3f), RemoveSelf::create()}));
}
