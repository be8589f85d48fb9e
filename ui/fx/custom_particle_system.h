#pragma once

#include <string>
#include <vector>

#include "engine/particles/particle_system.h"

namespace engine {
class Texture2D;
}

// A particle system whose texture cycles through a list, one change every `speed` frames (all its
// particles show the same texture at a time): spinning coins.
class CustomParticleSystem : public engine::ParticleSystemQuad {
public:
    // Null when the file does not load.
    static CustomParticleSystem* create(const std::string& plistFile);
    // An empty system.
    static CustomParticleSystem* create();
    ~CustomParticleSystem() override;

    // Replaces the list (unless it is the same list), retaining each texture, and starts it over
    // from texture 0.
    void InsertSpriteList(const std::vector<engine::Texture2D*>& textures);
    const std::vector<engine::Texture2D*>& getSpriteList() const { return _textures; }
    // Frames per texture change; a negative value is ignored.
    void setSpeed(int frames);
    int getSpeed() const { return _speed; }
    // The next texture to show; an index outside the list gives 0.
    void setPlayedIndex(int index);
    int getPlayedIndex() const { return _playedIndex; }
    // Emits again from elapsed 0, keeping the particles that are alive.
    void playSystem();

    void updateParticleQuads() override;

private:
    void releaseTextures();

    std::vector<engine::Texture2D*> _textures;
    int _playedIndex = 0;
    int _frameCounter = 1;
    int _speed = 1;
};

// Several texture-cycling systems made from one particle file, each at its own speed and starting
// texture, so that a fountain of coins does not spin in step. Its owner removes the group; it does
// not remove itself when its systems end. Draws use lrand48.
class CustomParticleSystemGroup : public engine::Node {
public:
    static CustomParticleSystemGroup* create(const std::string& plistFile,
                                             const std::vector<engine::Texture2D*>& textures, unsigned count);
    // An empty group.
    static CustomParticleSystemGroup* create();
    ~CustomParticleSystemGroup() override;

    // Replaces the systems by `count` new ones from the file, each given the textures; a system
    // that cannot be made is skipped. Always succeeds.
    bool initWithFile(const std::string& plistFile, const std::vector<engine::Texture2D*>& textures,
                      unsigned count);

    // Each system gets speed + r - variance, r drawn from 0 .. 2 x variance - 1; a variance of 0
    // gives every system the speed itself. A speed below 1 becomes 1 (a change every frame).
    void setSpeed(unsigned speed, unsigned variance);
    // Each system starts at texture r, r drawn from 0 .. n - 1; n of 0 starts them all at 0.
    void setFrameVariance(unsigned n);

    void setMaxParticles(int count);
    void setStartRadius(float radius);
    void setStartRadiusVar(float radiusVar);
    void setEndRadius(float radius);
    void setEndRadiusVar(float radiusVar);
    void stopSystem();
    void resetSystem();

    const std::vector<CustomParticleSystem*>& getSystems() const { return _systems; }
    const std::string& getPlistFile() const { return _plistFile; }
    unsigned getSpeed() const { return _speed; }
    unsigned getSpeedVariance() const { return _speedVariance; }
    unsigned getFrameVariance() const { return _frameVariance; }

private:
    void clearSystems();

    std::vector<CustomParticleSystem*> _systems;
    std::vector<engine::Texture2D*> _textures;
    std::string _plistFile;
    unsigned _frameVariance = 1;
    unsigned _speed = 1;
    unsigned _speedVariance = 1;
};
