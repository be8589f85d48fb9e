/*
 * Adds the particle show to the free-spin start window. onCreated loads the systems, keeps them
 * stopped and hangs them under one holder; onFilled sets them running without end, and onClosed
 * stops them. destroyUI drops the pointers before the base takes the window down.
 */
#include "machines/superclassic/superclassic_free_spins.h"

#include <string>

#include "engine/particles/particle_system.h"
#include "engine/ui/widget.h"
#include "slot/win_show.h"

using namespace engine;

void UISlotSuperClassicFreeSpinStart::onCreated() {
    ui::Widget* holder = winshow::seek(getRoot(), "freespins_win_fx");
    if (holder == nullptr) {
        return;
    }
    holder->setVisible(true);
    for (int k = 0; k < kParticles; ++k) {
        // File numbers start at 1: k = 0 loads freespins_win01.plist and k = 3 loads
        // freespins_win04.plist. A failed load leaves null, which the later loops skip.
        _particles[k] =
            ParticleSystemQuad::create("Particle/freespins_win0" + std::to_string(k + 1) + ".plist");
        if (_particles[k] != nullptr) {
            _particles[k]->stopSystem();
            holder->addChild(_particles[k]);
        }
    }
}

void UISlotSuperClassicFreeSpinStart::onFilled() {
    for (ParticleSystem* particle : _particles) {
        if (particle != nullptr) {
            particle->setDuration(ParticleSystem::DURATION_INFINITY);
            particle->resetSystem();
        }
    }
}

void UISlotSuperClassicFreeSpinStart::onClosed() {
    for (ParticleSystem* particle : _particles) {
        if (particle != nullptr) {
            particle->stopSystem();
        }
    }
}

void UISlotSuperClassicFreeSpinStart::destroyUI() {
    for (ParticleSystem*& particle : _particles) {
        particle = nullptr;  // they go with the layout
    }
    UIFreeSpinWindow::destroyUI();
}
