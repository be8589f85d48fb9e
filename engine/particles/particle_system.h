#pragma once

#include <string>
#include <vector>

#include "engine/base/value.h"
#include "engine/scene/node.h"

namespace engine {

class Texture2D;

// A particle emitter, headless: no particle is drawn or moved, but the life cycle is kept exactly
// as a renderer would see it, one frame step at a time (the node's per-frame update, so nothing
// advances while the system is not in the running scene).
//
// Each frame, while active: the emission counter gains dt (only while the system is not full) and
// one particle is emitted for every 1 / emission rate in it; the elapsed time gains dt, and once
// it passes a finite duration the system stops. Then every live particle ages by dt and those at
// the end of their life go. An inactive system with no particle left removes itself from its
// parent when auto-remove is on (at the end of that frame's update). Last, updateParticleQuads() runs, the
// per-frame rebuild that subclasses extend.
//
// Values read from a particle property-list file: "maxParticles", "duration", "particleLifespan"
// and "particleLifespanVariance" (the emission rate is maxParticles / particleLifespan),
// "emitterType" (0 gravity, 1 radius), "gravityx"/"gravityy", "speed"/"speedVariance",
// "angle"/"angleVariance", "radialAcceleration"/"radialAccelVariance",
// "tangentialAcceleration"/"tangentialAccelVariance", "maxRadius"/"maxRadiusVariance" (start
// radius), "minRadius"/"minRadiusVariance" (end radius), "rotatePerSecond"/"rotatePerSecondVariance",
// "sourcePositionx"/"sourcePositiony" (the node's position), "sourcePositionVariancex"/"...y",
// "startParticleSize", "finishParticleSize" and their variances, and "textureFileName" (looked up
// next to the file first, then along the search paths; a missing picture is logged and the system
// runs without a texture). Particle lives draw from the engine's random source (engine::random),
// so that they repeat after it is seeded and do not disturb the game's own lrand48 draws.
class ParticleSystem : public Node {
public:
    enum class Mode { GRAVITY = 0, RADIUS = 1 };

    static constexpr float DURATION_INFINITY = -1.0f;
    // The most particles one system holds; a file or caller asking for more gets this many.
    static constexpr int kMaxParticles = 10000;

    // Null when the file is missing or holds no particle values.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithTotalParticles(int numberOfParticles);

    ParticleSystem();
    ~ParticleSystem() override;

    // An empty system: no particles, no file, active, emitting forever at rate 0.
    bool init() override;
    virtual bool initWithFile(const std::string& plistFile);
    virtual bool initWithDictionary(const ValueMap& dictionary, const std::string& dirname);
    virtual bool initWithTotalParticles(int numberOfParticles);

    // ---- life cycle ----
    // Ends the emission; the live particles run out their lives.
    virtual void stopSystem();
    // Active again from elapsed 0, with every live particle gone.
    virtual void resetSystem();
    bool isActive() const { return isActive_; }
    bool isFull() const { return static_cast<int>(particles_.size()) >= totalParticles_; }
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    float getElapsed() const { return elapsed_; }
    void setAutoRemoveOnFinish(bool autoRemove) { autoRemoveOnFinish_ = autoRemove; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

    void onEnter() override;
    void update(float dt) override;
    // The per-frame rebuild of what is drawn, once a frame after the particles are advanced.
    virtual void updateParticleQuads() {}

    // ---- source ----
    // The file the system was made from; "" for one made in code.
    const std::string& getResourceFile() const { return plistFile_; }

    // ---- emission ----
    int getTotalParticles() const { return totalParticles_; }
    // Live particles beyond a smaller total go at once.
    virtual void setTotalParticles(int total);
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }
    float getEmissionRate() const { return emissionRate_; }
    void setEmissionRate(float rate) { emissionRate_ = rate; }
    float getLife() const { return life_; }
    void setLife(float life) { life_ = life; }
    float getLifeVar() const { return lifeVar_; }
    void setLifeVar(float lifeVar) { lifeVar_ = lifeVar; }
    const Vec2& getPosVar() const { return posVar_; }
    void setPosVar(const Vec2& posVar) { posVar_ = posVar; }

    // ---- emitter mode and its values (kept whatever the mode) ----
    Mode getEmitterMode() const { return emitterMode_; }
    void setEmitterMode(Mode mode) { emitterMode_ = mode; }
    const Vec2& getGravity() const { return gravity_; }
    void setGravity(const Vec2& gravity) { gravity_ = gravity; }
    float getSpeed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }
    float getSpeedVar() const { return speedVar_; }
    void setSpeedVar(float speedVar) { speedVar_ = speedVar; }
    float getAngle() const { return angle_; }
    void setAngle(float angle) { angle_ = angle; }
    float getAngleVar() const { return angleVar_; }
    void setAngleVar(float angleVar) { angleVar_ = angleVar; }
    float getRadialAccel() const { return radialAccel_; }
    void setRadialAccel(float accel) { radialAccel_ = accel; }
    float getRadialAccelVar() const { return radialAccelVar_; }
    void setRadialAccelVar(float accelVar) { radialAccelVar_ = accelVar; }
    float getTangentialAccel() const { return tangentialAccel_; }
    void setTangentialAccel(float accel) { tangentialAccel_ = accel; }
    float getTangentialAccelVar() const { return tangentialAccelVar_; }
    void setTangentialAccelVar(float accelVar) { tangentialAccelVar_ = accelVar; }
    float getStartRadius() const { return startRadius_; }
    void setStartRadius(float radius) { startRadius_ = radius; }
    float getStartRadiusVar() const { return startRadiusVar_; }
    void setStartRadiusVar(float radiusVar) { startRadiusVar_ = radiusVar; }
    float getEndRadius() const { return endRadius_; }
    void setEndRadius(float radius) { endRadius_ = radius; }
    float getEndRadiusVar() const { return endRadiusVar_; }
    void setEndRadiusVar(float radiusVar) { endRadiusVar_ = radiusVar; }
    float getRotatePerSecond() const { return rotatePerSecond_; }
    void setRotatePerSecond(float degrees) { rotatePerSecond_ = degrees; }
    float getRotatePerSecondVar() const { return rotatePerSecondVar_; }
    void setRotatePerSecondVar(float degrees) { rotatePerSecondVar_ = degrees; }

    // ---- particle size ----
    float getStartSize() const { return startSize_; }
    void setStartSize(float size) { startSize_ = size; }
    float getStartSizeVar() const { return startSizeVar_; }
    void setStartSizeVar(float sizeVar) { startSizeVar_ = sizeVar; }
    float getEndSize() const { return endSize_; }
    void setEndSize(float size) { endSize_ = size; }
    float getEndSizeVar() const { return endSizeVar_; }
    void setEndSizeVar(float sizeVar) { endSizeVar_ = sizeVar; }

    // ---- texture ----
    // Retained while shown.
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    // The picture named by the file; "" when it named none.
    const std::string& getTextureFileName() const { return textureFileName_; }

protected:
    struct Particle {
        float timeToLive = 0.0f;
    };

    void addParticle();

    bool isActive_ = true;
    float elapsed_ = 0.0f;
    float emitCounter_ = 0.0f;
    std::vector<Particle> particles_;

private:
    std::string plistFile_;
    bool autoRemoveOnFinish_ = false;
    int totalParticles_ = 0;
    float duration_ = DURATION_INFINITY;
    float emissionRate_ = 0.0f;
    float life_ = 0.0f;
    float lifeVar_ = 0.0f;
    Vec2 posVar_;
    Mode emitterMode_ = Mode::GRAVITY;
    Vec2 gravity_;
    float speed_ = 0.0f;
    float speedVar_ = 0.0f;
    float angle_ = 0.0f;
    float angleVar_ = 0.0f;
    float radialAccel_ = 0.0f;
    float radialAccelVar_ = 0.0f;
    float tangentialAccel_ = 0.0f;
    float tangentialAccelVar_ = 0.0f;
    float startRadius_ = 0.0f;
    float startRadiusVar_ = 0.0f;
    float endRadius_ = 0.0f;
    float endRadiusVar_ = 0.0f;
    float rotatePerSecond_ = 0.0f;
    float rotatePerSecondVar_ = 0.0f;
    float startSize_ = 0.0f;
    float startSizeVar_ = 0.0f;
    float endSize_ = 0.0f;
    float endSizeVar_ = 0.0f;
    Texture2D* texture_ = nullptr;
    std::string textureFileName_;
};

// The particle system that draws each particle as a textured quad. Headless, the rebuild records
// how many quads it made.
class ParticleSystemQuad : public ParticleSystem {
public:
    static ParticleSystemQuad* create();
    static ParticleSystemQuad* create(const std::string& plistFile);
    static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);

    void updateParticleQuads() override;
    // Quads made by the last rebuild, and rebuilds since creation.
    int getQuadCount() const { return quadCount_; }
    int getQuadRebuildCount() const { return quadRebuilds_; }

private:
    int quadCount_ = 0;
    int quadRebuilds_ = 0;
};

}  // namespace engine
