/*
 * Sets up the machine's two free-spin windows, one for the start and one for the result. Each
 * passes its look, layout file and machine number to the shared window base, and the start window
 * also keeps plain pointers to its particles.
 */
#pragma once

#include "machines/frames/free_spin_window.h"

namespace engine {
class ParticleSystem;
}

// The start window celebrates with four particle systems while it shows a count.
class UISlotSuperClassicFreeSpinStart : public FreeSpinWindowOf<UISlotSuperClassicFreeSpinStart> {
public:
    UISlotSuperClassicFreeSpinStart()
        : FreeSpinWindowOf({FreeSpinWindowLook::START,
                            "UISlot_SuperClassic/UISlot_SuperClassic_FreeSpin_Start.ExportJson", 4}) {}

    void destroyUI() override;
    // k must be 0 to 3, as nothing checks it here. The result is null before onCreated, after
    // destroyUI and when a load failed.
    engine::ParticleSystem* particle(int k) const { return _particles[k]; }
    static constexpr int kParticles = 4;

protected:
    void onCreated() override;
    void onFilled() override;
    void onClosed() override;

private:
    engine::ParticleSystem* _particles[kParticles] = {};
};

class UISlotSuperClassicFreeSpinResult : public FreeSpinWindowOf<UISlotSuperClassicFreeSpinResult> {
public:
    UISlotSuperClassicFreeSpinResult()
        : FreeSpinWindowOf({FreeSpinWindowLook::RESULT,
                            "UISlot_SuperClassic/UISlot_SuperClassic_FreeSpin_Result.ExportJson", 4, 0, false,
                            false, true}) {}
};
