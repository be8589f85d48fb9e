/*
 * Animates particles by swapping the texture of a whole particle system every few quad updates,
 * and bundles several such systems under one node. The group builds them from one particle file,
 * gives them the same texture list and scatters their speeds and starting textures. Its setters
 * reach just the systems that exist at the time, so they belong after initWithFile, whose new
 * systems start at the default speed and texture 0.
 */
#include "ui/fx/custom_particle_system.h"

#include <stdlib.h>

#include <algorithm>

#include "engine/renderer/texture.h"

// ---- CustomParticleSystem ----

CustomParticleSystem* CustomParticleSystem::create(const std::string& plistFile) {
    CustomParticleSystem* system = new CustomParticleSystem();
    if (system->initWithFile(plistFile)) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

CustomParticleSystem* CustomParticleSystem::create() {
    CustomParticleSystem* system = new CustomParticleSystem();
    if (system->init()) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

CustomParticleSystem::~CustomParticleSystem() { releaseTextures(); }

void CustomParticleSystem::releaseTextures() {
    for (engine::Texture2D* texture : _textures) {
        if (texture) {
            texture->release();
        }
    }
    _textures.clear();
}

void CustomParticleSystem::InsertSpriteList(const std::vector<engine::Texture2D*>& textures) {
    // Equal lists also cover a caller passing back this system's own getSpriteList(), which
    // releaseTextures would empty before it could be copied.
    if (textures == _textures) {
        return;
    }
    // The new textures are retained before the old ones are released, because a texture in both
    // lists could otherwise lose its last reference in between.
    for (engine::Texture2D* texture : textures) {
        if (texture) {
            texture->retain();
        }
    }
    releaseTextures();
    _textures = textures;
    _playedIndex = 0;
    _frameCounter = 0;
}

void CustomParticleSystem::setSpeed(int frames) {
    if (frames >= 0) {
        _speed = frames;
    }
}

void CustomParticleSystem::setPlayedIndex(int index) {
    // With no list yet the index becomes 0, so textures must be inserted before a start index is
    // set.
    _playedIndex = index >= 0 && index < static_cast<int>(_textures.size()) ? index : 0;
}

void CustomParticleSystem::playSystem() {
    isActive_ = true;
    elapsed_ = 0.0f;
}

// _playedIndex names the texture for the next change, not the one on screen. With 3 textures and
// speed 2 set right after InsertSpriteList, calls 2, 4 and 6 show textures 0, 1 and 2, leaving the
// index at 3; call 8 wraps it to 0.
void CustomParticleSystem::updateParticleQuads() {
    ++_frameCounter;
    if (_frameCounter >= _speed) {
        if (_playedIndex >= static_cast<int>(_textures.size())) {
            _playedIndex = 0;
        }
        if (_playedIndex < static_cast<int>(_textures.size()) && _textures[_playedIndex]) {
            setTexture(_textures[_playedIndex]);
            ++_playedIndex;
        }
        _frameCounter = 0;
    }
    ParticleSystemQuad::updateParticleQuads();
}

// ---- CustomParticleSystemGroup ----

CustomParticleSystemGroup* CustomParticleSystemGroup::create(const std::string& plistFile,
                                                             const std::vector<engine::Texture2D*>& textures,
                                                             unsigned count) {
    CustomParticleSystemGroup* group = new CustomParticleSystemGroup();
    if (group->init() && group->initWithFile(plistFile, textures, count)) {
        group->autorelease();
        group->scheduleUpdate();
        return group;
    }
    delete group;
    return nullptr;
}

CustomParticleSystemGroup* CustomParticleSystemGroup::create() {
    CustomParticleSystemGroup* group = new CustomParticleSystemGroup();
    if (group->init()) {
        group->autorelease();
        return group;
    }
    delete group;
    return nullptr;
}

CustomParticleSystemGroup::~CustomParticleSystemGroup() {
    clearSystems();
    for (engine::Texture2D* texture : _textures) {
        if (texture) {
            texture->release();
        }
    }
}

void CustomParticleSystemGroup::clearSystems() {
    for (CustomParticleSystem* system : _systems) {
        // Other code may have taken the system out of the group; the retain from initWithFile
        // keeps the pointer valid here and is given back below.
        if (system->getParent() == this) {
            removeChild(system, true);
        }
        system->release();
    }
    _systems.clear();
}

bool CustomParticleSystemGroup::initWithFile(const std::string& plistFile,
                                             const std::vector<engine::Texture2D*>& textures,
                                             unsigned count) {
    // The group's own texture references outlast this call, so rebuilding with the same list
    // cannot free the textures between the old systems and the new.
    clearSystems();
    for (unsigned i = 0; i < count; ++i) {
        CustomParticleSystem* system = CustomParticleSystem::create(plistFile);
        if (!system) {
            continue;
        }
        system->InsertSpriteList(textures);
        system->retain();
        _systems.push_back(system);
        addChild(system);
    }
    if (textures != _textures) {
        for (engine::Texture2D* texture : textures) {
            if (texture) {
                texture->retain();
            }
        }
        for (engine::Texture2D* texture : _textures) {
            if (texture) {
                texture->release();
            }
        }
        _textures = textures;
    }
    _plistFile = plistFile;
    return true;
}

void CustomParticleSystemGroup::setSpeed(unsigned speed, unsigned variance) {
    _speed = speed;
    _speedVariance = variance;
    for (CustomParticleSystem* system : _systems) {
        // Signed 64-bit, so that a draw below zero stays negative until the clamp: speed 2 with
        // variance 5 gives -3 to 6, and anything under 1 becomes 1. The upper clamp keeps the
        // value within the int that the system takes.
        long long value = speed;
        if (variance > 0) {
            value += static_cast<long long>(lrand48() % (2 * static_cast<long>(variance))) - variance;
        }
        system->setSpeed(static_cast<int>(std::min<long long>(std::max<long long>(value, 1), INT32_MAX)));
    }
}

void CustomParticleSystemGroup::setFrameVariance(unsigned n) {
    _frameVariance = n;
    for (CustomParticleSystem* system : _systems) {
        // A draw past the end of the list becomes 0 in setPlayedIndex: with 6 textures and n of 8,
        // draws 6 and 7 also start at texture 0.
        system->setPlayedIndex(n > 0 ? static_cast<int>(lrand48() % static_cast<long>(n)) : 0);
    }
}

// The limit holds for each system, so 4 systems at 50 can show 200 particles together.
void CustomParticleSystemGroup::setMaxParticles(int count) {
    for (CustomParticleSystem* system : _systems) {
        system->setTotalParticles(count);
    }
}

void CustomParticleSystemGroup::setStartRadius(float radius) {
    for (CustomParticleSystem* system : _systems) {
        system->setStartRadius(radius);
    }
}

void CustomParticleSystemGroup::setStartRadiusVar(float radiusVar) {
    for (CustomParticleSystem* system : _systems) {
        system->setStartRadiusVar(radiusVar);
    }
}

void CustomParticleSystemGroup::setEndRadius(float radius) {
    for (CustomParticleSystem* system : _systems) {
        system->setEndRadius(radius);
    }
}

void CustomParticleSystemGroup::setEndRadiusVar(float radiusVar) {
    for (CustomParticleSystem* system : _systems) {
        system->setEndRadiusVar(radiusVar);
    }
}

void CustomParticleSystemGroup::stopSystem() {
    for (CustomParticleSystem* system : _systems) {
        system->stopSystem();
    }
}

void CustomParticleSystemGroup::resetSystem() {
    for (CustomParticleSystem* system : _systems) {
        system->resetSystem();
    }
}
