#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/types.h"
#include "ui/framework/ui_basic_unit.h"

class CustomParticleSystem;

namespace engine {
class Texture2D;
namespace ui {
class Layout;
}
}  // namespace engine

// The coin burst: spinning coins burst out of the point that gave them and fly to the top bar's
// coin counter, where a sparkle flashes as each one arrives; the unit closes itself when the burst
// is over. Every call bursts, also while a burst is still flying (the close timer restarts).
// Points are in world space.
class UICoinExplode : public UIBasicUnit {
public:
    static UICoinExplode* create();
    UICoinExplode();
    ~UICoinExplode() override;

    // To the top bar's coin counter ((0, 0) while the top bar has none).
    bool openUI(const engine::Vec2& from);
    bool openUI(const engine::Vec2& from, const engine::Vec2& to);
    // The count stays for later bursts of this unit until set again.
    bool openUI(const engine::Vec2& from, int count);
    // With a big coin and the amount rising over it.
    bool openUIWithBigCoin(const engine::Vec2& from, uint64_t amount);
    using UIBasicUnit::openUI;

    bool createUI() override;
    void destroyUI() override;
    void playEnterUIAction() override {}

    int getCoinCount() const { return _coinCount; }
    engine::ui::Layout* getCoinLayer() const { return _layer; }
    CustomParticleSystem* getSparkle() const { return _sparkle; }

    static constexpr int kDefaultCoinCount = 40;
    static constexpr int kDelayClasses = 13;
    static constexpr int kZOrder = 60;
    static constexpr int kSoundEffect = 16;

private:
    // Opens the unit, or finds it open already; false when it cannot show.
    bool openForBurst();
    void burst(bool bigCoin);
    engine::Vec2 toLayer(const engine::Vec2& world) const;

    engine::ui::Layout* _layer = nullptr;
    uint64_t _amount = 0;
    int _coinCount = kDefaultCoinCount;
    engine::Size _spread{400.0f, 400.0f};
    int _startRotationRange = 360;
    int _spinRange = 360;
    engine::Vec2 _start;
    engine::Vec2 _target;
    std::vector<engine::Texture2D*> _frames;  // retained
    CustomParticleSystem* _sparkle = nullptr;
};
