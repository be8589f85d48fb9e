/*
 * Throws a burst of coins from one world point, lets them scatter, then flies them to another,
 * with an optional big coin and amount text. The open methods store the points and amounts in
 * members, open the unit through openForBurst and call burst, which gives each sprite its own
 * action chain ending in its removal. A timer on the layer closes the unit. A burst started while
 * the unit is open adds to the coins in flight and restarts that timer.
 */
#include "ui/framework/ui_coin_explode.h"

#include <cstdio>
#include <cstdlib>

#include "core/audio/audio_manager.h"
#include "core/util/money.h"
#include "engine/actions/actions_ease.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
#include "engine/actions/animation.h"
#include "engine/renderer/texture.h"
#include "engine/renderer/texture_cache.h"
#include "engine/scene/sprite.h"
#include "engine/ui/layout.h"
#include "engine/ui/text_bmfont.h"
#include "ui/fx/custom_particle_system.h"
#include "ui/framework/main_menu_protocol.h"

using namespace engine;

namespace {

constexpr const char* kSparkleFile = "fx008.plist";
constexpr const char* kAmountFont = "JPFont.fnt";
constexpr float kFastFrame = 0.08f;
constexpr float kSlowFrame = 0.16f;
constexpr float kBigCoinFrame = 0.04f;
constexpr float kFlyTime = 0.7f;
constexpr float kSpinTime = 1.5f;

std::string coinFrameName(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "coin%02d.png", n);
    return name;
}

// Each texture is used whole as one frame. A new animation is built per coin because the frame
// time differs between coins.
Animation* coinAnimation(const std::vector<Texture2D*>& frames, float perFrame) {
    Animation* animation = Animation::create();
    for (Texture2D* texture : frames) {
        const Size size = texture->getContentSize();
        animation->addSpriteFrameWithTexture(texture, Rect(0, 0, size.width, size.height));
    }
    animation->setDelayPerUnit(perFrame);
    return animation;
}

}  // namespace

UICoinExplode* UICoinExplode::create() { return createWith<UICoinExplode>(); }

UICoinExplode::UICoinExplode() {
    _layerKind = UILAYER_FREE;
    _enterActionType = UIENTER_NONE;
    _exitActionType = UIEXIT_HIDE;
}

UICoinExplode::~UICoinExplode() {
    // Balances the retain in createUI. destroyUI leaves the textures alone, so a rebuilt layout
    // finds them loaded.
    for (Texture2D* texture : _frames) {
        texture->release();
    }
}

bool UICoinExplode::createUI() {
    _layer = ui::Layout::create();
    _mainNode->addChild(_layer);
    setUIZOrder(kZOrder);
    _sparkle = CustomParticleSystem::create(kSparkleFile);
    if (_sparkle != nullptr) {
        _mainNode->addChild(_sparkle);
        // Kept silent until a coin arrives; without the emitter the coins still fly.
        _sparkle->stopSystem();
    }
    if (_frames.empty()) {
        // The coin turns from its edge: frames 7 to 12, then 1 to 6.
        for (int k = 0; k < 12; ++k) {
            // k = 0 gives 7, k = 5 gives 12, k = 6 wraps to 1 and k = 11 gives 6. A texture that
            // does not load is left out, which shortens the turn.
            if (Texture2D* texture = TextureCache::getInstance()->addImage(coinFrameName((k + 6) % 12 + 1))) {
                texture->retain();
                _frames.push_back(texture);
            }
        }
    }
    return true;
}

void UICoinExplode::destroyUI() {
    if (_layer != nullptr) {
        _layer->removeFromParent();
        // The pointer is cleared because openForBurst tests it before a burst may use the layer.
        _layer = nullptr;
    }
    if (_sparkle != nullptr) {
        _sparkle->removeFromParent();
        _sparkle = nullptr;
    }
}

bool UICoinExplode::openUI(const Vec2& from) {
    MainMenuProtocol* topBar = findMainMenu();
    // Without a top bar the coins fly to the world origin.
    return openUI(from, topBar != nullptr ? topBar->getCoinWorldPosition() : Vec2(0, 0));
}

bool UICoinExplode::openUI(const Vec2& from, int count) {
    // The count stays in the member, so later bursts that pass none use it too.
    _coinCount = count;
    return openUI(from);
}

bool UICoinExplode::openUI(const Vec2& from, const Vec2& to) {
    if (!openForBurst()) {
        return false;
    }
    _start = from;
    _target = to;
    burst(false);
    return true;
}

bool UICoinExplode::openUIWithBigCoin(const Vec2& from, uint64_t amount) {
    if (!openForBurst()) {
        return false;
    }
    MainMenuProtocol* topBar = findMainMenu();
    _start = from;
    _target = topBar != nullptr ? topBar->getCoinWorldPosition() : Vec2(0, 0);
    _amount = amount;
    burst(true);
    return true;
}

bool UICoinExplode::openForBurst() {
    // Already open, the base refuses; the burst still starts and the close timer restarts.
    const bool opened = UIBasicUnit::openUI();
    return (opened || isOpen()) && _layer != nullptr;
}

Vec2 UICoinExplode::toLayer(const Vec2& world) const { return _layer->convertToNodeSpace(world); }

void UICoinExplode::burst(bool bigCoin) {
    const Vec2 start = toLayer(_start);
    const Vec2 target = toLayer(_target);
    if (_sparkle != nullptr) {
        // The emitter hangs under the main node, not the layer, so the target is converted through
        // its own parent. The coins share this one emitter.
        _sparkle->setPosition(_sparkle->getParent()->convertToNodeSpace(_target));
    }
    if (!bigCoin) {
        AudioManager::getInstance()->playEffectWithFileID(kSoundEffect);
    }
    CustomParticleSystem* sparkle = _sparkle;
    // Both numbers are used as divisors of the random values below, so the spread must be at least
    // 1 each way; the two rotation ranges must not be zero either.
    const int width = static_cast<int>(_spread.width);
    const int height = static_cast<int>(_spread.height);
    for (int i = 1; i <= _coinCount; ++i) {
        const float perFrame = lrand48() % 2 == 0 ? kFastFrame : kSlowFrame;
        // With no textures loaded an empty sprite takes the coin's place, so the moves and the
        // arrival callback still run.
        Sprite* coin = _frames.empty() ? Sprite::create() : Sprite::createWithTexture(_frames.front());
        if (coin == nullptr) {
            continue;
        }
        if (!_frames.empty()) {
            coin->runAction(RepeatForever::create(Animate::create(coinAnimation(_frames, perFrame))));
        }
        coin->setScale(0.5f);
        coin->setOpacity(0);
        coin->setPosition(start);
        _layer->addChild(coin, bigCoin ? i : 0);
        const float rx = static_cast<float>(lrand48() % width);
        const float ry = static_cast<float>(lrand48() % height);
        // Centres the scatter on the start: a width of 200 gives rx from 0 to 199, so offsets from
        // -100 to 99.
        const Vec2 landing = start + Vec2(rx - width / 2.0f, ry - height / 2.0f);
        auto* arrive = CallFunc::create([sparkle, bigCoin] {
            if (sparkle == nullptr) {
                return;
            }
            if (bigCoin) {
                sparkle->playSystem();
            } else {
                sparkle->resetSystem();
            }
        });
        // The scatter takes 0.25 seconds when the remainder is 0 and 0.35 when it is 1, so the
        // coins set off for the target in waves. An easing rate of 1 leaves the motion linear.
        auto* out = Spawn::create(FadeIn::create(0.01f),
                                  EaseIn::create(MoveTo::create(0.25f + 0.1f * (i % kDelayClasses), landing), 1.0f));
        auto* in = EaseOut::create(MoveTo::create(kFlyTime, target), 1.0f);
        if (bigCoin) {
            coin->runAction(Sequence::create(DelayTime::create(0.2f), out, in, arrive, RemoveSelf::create()));
        } else {
            coin->runAction(Sequence::create(out, in, arrive, RemoveSelf::create()));
        }
        coin->setRotation(static_cast<float>(lrand48() % _startRotationRange));
        // Runs beside the move sequence and ends with it when RemoveSelf takes the coin away.
        coin->runAction(RotateBy::create(kSpinTime, static_cast<float>(lrand48() % _spinRange)));
    }
    if (bigCoin) {
        // Small coins have z 1 up to the count here, so the big coin sits among the front ones.
        // With 20 coins it gets 18 and the text 19, and coin 20 passes in front of both.
        const int bigZ = _coinCount * 9 / 10;
        Sprite* big = _frames.empty() ? Sprite::create() : Sprite::createWithTexture(_frames.front());
        if (big != nullptr) {
            if (!_frames.empty()) {
                big->runAction(RepeatForever::create(Animate::create(coinAnimation(_frames, kBigCoinFrame))));
            }
            big->setScale(2.19f);
            big->setPosition(start);
            big->setRotation(30.0f);
            _layer->addChild(big, bigZ);
            big->runAction(RotateBy::create(kSpinTime, 90.0f));
            // The flight begins after 1.0 second and takes 0.7; the shrink to the small coins'
            // scale is over in its first 0.25.
            big->runAction(Sequence::create(
                DelayTime::create(1.0f),
                Spawn::create(EaseOut::create(MoveTo::create(kFlyTime, target), 1.0f), ScaleTo::create(0.25f, 0.5f)),
                RemoveSelf::create()));
        }
        auto* amount = ui::TextBMFont::create(GetMoneyFormat(_amount), kAmountFont);
        if (amount != nullptr) {
            amount->setName("BigCoinAmount");
            amount->setOpacity(0);
            amount->setPosition(start);
            amount->setScale(2.0f);
            _layer->addChild(amount, bigZ + 1);
            // The fades and the hold add up to 0.2 + 0.6 + 0.5 = 1.3 seconds, the same as the rise
            // of 200 units.
            amount->runAction(Sequence::create(
                DelayTime::create(0.2f),
                Spawn::create(Sequence::create(FadeIn::create(0.2f), DelayTime::create(0.6f), FadeOut::create(0.5f)),
                              EaseIn::create(MoveBy::create(1.3f, Vec2(0, 200)), 0.5f)),
                DelayTime::create(1.3f), RemoveSelf::create()));
        }
    }
    // Stops the close timer of an earlier burst; the coins run their actions on themselves and
    // keep flying.
    _layer->stopAllActions();
    // The slowest small coin needs 0.25 + 0.1 * (kDelayClasses - 1) + 0.7 seconds, which is 0.65
    // less than this wait, or 0.45 less with the extra delay of a big-coin burst.
    _layer->runAction(Sequence::create(DelayTime::create(kDelayClasses * 0.1f + kSpinTime),
                                       CallFunc::create([this] { closeUI(); })));
    if (bigCoin) {
        AudioManager::getInstance()->playEffectWithFileID(kSoundEffect);
    }
}
