/*
 * Runs particle emitters as pure bookkeeping, where a particle is nothing but its remaining
 * lifetime. The create functions build a system from a count or a property list, and each of those
 * paths goes through initWithTotalParticles(), which sets the starting state before file values
 * are laid over it. Once the node enters a scene, update() emits, ages and drops particles. It
 * then either detaches a finished system or calls updateParticleQuads(), where the quad subclass
 * takes its count. The particle total limits emission through isFull().
 */
#include "engine/particles/particle_system.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/platform/file_utils.h"
#include "engine/renderer/texture.h"
#include "engine/renderer/texture_cache.h"

namespace engine {

namespace {

// A missing key reads as 0, which is not always neutral: without "duration" the system gets a
// duration of 0 and stops in its first update with a positive dt, instead of emitting forever.
float number(const ValueMap& dictionary, const char* key) {
    auto it = dictionary.find(key);
    return it == dictionary.end() ? 0.0f : it->second.asFloat();
}

// A particle count from a file: anything outside 0..kMaxParticles (or not a number) is clamped,
// never cast as it stands.
int particleCount(const ValueMap& dictionary, const char* key) {
    auto it = dictionary.find(key);
    const double value = it == dictionary.end() ? 0.0 : it->second.asDouble();
    // Written as a negated test so that NaN, which fails every comparison, ends up here as well.
    if (!(value > 0.0)) {
        return 0;
    }
    if (value > ParticleSystem::kMaxParticles) {
        log("ParticleSystem: %s of %g kept at %d", key, value, ParticleSystem::kMaxParticles);
        return ParticleSystem::kMaxParticles;
    }
    // The fraction is dropped: 12.7 gives 12, and 0.5 gives 0.
    return static_cast<int>(value);
}

std::string text(const ValueMap& dictionary, const char* key) {
    auto it = dictionary.find(key);
    return it == dictionary.end() ? std::string() : it->second.asString();
}

// The caller gets an autoreleased object and must retain it, or add it to a parent, to keep it.
// One that fails to initialise was never handed out, so it is deleted directly.
template <class T>
T* createFromFile(const std::string& plistFile) {
    T* system = new T();
    if (system->initWithFile(plistFile)) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

template <class T>
T* createWithTotal(int numberOfParticles) {
    T* system = new T();
    if (system->initWithTotalParticles(numberOfParticles)) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return createFromFile<ParticleSystem>(plistFile);
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int numberOfParticles) {
    return createWithTotal<ParticleSystem>(numberOfParticles);
}

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() {
    if (texture_) {
        texture_->release();
    }
}

bool ParticleSystem::init() { return initWithTotalParticles(0); }

// Restarts the life cycle but leaves values such as life, speed and size alone. The rate becomes
// 0, so a system made from a count emits nothing until setEmissionRate() is called. A negative
// count becomes 0.
bool ParticleSystem::initWithTotalParticles(int numberOfParticles) {
    if (!Node::init()) {
        return false;
    }
    if (numberOfParticles > kMaxParticles) {
        log("ParticleSystem: %d particles asked for, %d kept", numberOfParticles, kMaxParticles);
    }
    totalParticles_ = std::clamp(numberOfParticles, 0, kMaxParticles);
    particles_.clear();
    particles_.reserve(static_cast<std::size_t>(totalParticles_));
    isActive_ = true;
    elapsed_ = 0.0f;
    emitCounter_ = 0.0f;
    duration_ = DURATION_INFINITY;
    emissionRate_ = 0.0f;
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plistFile);
    if (fullPath.empty()) {
        return false;
    }
    ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(fullPath);
    std::size_t slash = fullPath.rfind('/');
    // The slash stays on, so "fx/fire.plist" gives "fx/" and a texture name can be appended as it
    // is.
    std::string dirname = slash == std::string::npos ? std::string() : fullPath.substr(0, slash + 1);
    if (!initWithDictionary(dictionary, dirname)) {
        return false;
    }
    // Set only after success, and to the name as the caller gave it, not the resolved path.
    plistFile_ = plistFile;
    return true;
}

bool ParticleSystem::initWithDictionary(const ValueMap& dictionary, const std::string& dirname) {
    if (dictionary.empty()) {
        log("ParticleSystem: no particle values");
        return false;
    }
    // Has to come before the values below, since it resets the duration and the emission rate.
    if (!initWithTotalParticles(particleCount(dictionary, "maxParticles"))) {
        return false;
    }
    duration_ = number(dictionary, "duration");
    life_ = number(dictionary, "particleLifespan");
    lifeVar_ = number(dictionary, "particleLifespanVariance");
    // 100 particles living 2 seconds give 50 a second, so births keep pace with deaths at a full
    // system. A life of 0 gives rate 0, which avoids the division and emits nothing.
    emissionRate_ = life_ > 0.0f ? static_cast<float>(totalParticles_) / life_ : 0.0f;
    // Any value other than 1 after truncation falls back to gravity.
    emitterMode_ = static_cast<int>(number(dictionary, "emitterType")) == 1 ? Mode::RADIUS : Mode::GRAVITY;
    gravity_ = Vec2(number(dictionary, "gravityx"), number(dictionary, "gravityy"));
    speed_ = number(dictionary, "speed");
    speedVar_ = number(dictionary, "speedVariance");
    angle_ = number(dictionary, "angle");
    angleVar_ = number(dictionary, "angleVariance");
    radialAccel_ = number(dictionary, "radialAcceleration");
    radialAccelVar_ = number(dictionary, "radialAccelVariance");
    tangentialAccel_ = number(dictionary, "tangentialAcceleration");
    tangentialAccelVar_ = number(dictionary, "tangentialAccelVariance");
    startRadius_ = number(dictionary, "maxRadius");
    startRadiusVar_ = number(dictionary, "maxRadiusVariance");
    endRadius_ = number(dictionary, "minRadius");
    endRadiusVar_ = number(dictionary, "minRadiusVariance");
    rotatePerSecond_ = number(dictionary, "rotatePerSecond");
    rotatePerSecondVar_ = number(dictionary, "rotatePerSecondVariance");
    startSize_ = number(dictionary, "startParticleSize");
    startSizeVar_ = number(dictionary, "startParticleSizeVariance");
    endSize_ = number(dictionary, "finishParticleSize");
    endSizeVar_ = number(dictionary, "finishParticleSizeVariance");
    setPosition(Vec2(number(dictionary, "sourcePositionx"), number(dictionary, "sourcePositiony")));
    posVar_ =
        Vec2(number(dictionary, "sourcePositionVariancex"), number(dictionary, "sourcePositionVariancey"));

    textureFileName_ = text(dictionary, "textureFileName");
    if (!textureFileName_.empty()) {
        std::string path = textureFileName_;
        if (!FileUtils::isAbsolutePath(path) && !dirname.empty() &&
            FileUtils::getInstance()->isFileExist(dirname + path)) {
            path = dirname + path;
        }
        // Initialisation succeeds even if no picture loads, and textureFileName_ still holds the
        // name.
        if (Texture2D* texture = TextureCache::getInstance()->addImage(path)) {
            setTexture(texture);
        }
    }
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Scheduled on entering, not at creation, so a system removed with cleanup and added again runs.
    scheduleUpdate();
}

void ParticleSystem::stopSystem() {
    isActive_ = false;
    elapsed_ = duration_;
    // Throws away time saved towards the next particle, so that a later resetSystem() does not
    // start with it.
    emitCounter_ = 0.0f;
}

void ParticleSystem::resetSystem() {
    isActive_ = true;
    elapsed_ = 0.0f;
    particles_.clear();
}

void ParticleSystem::setTotalParticles(int total) {
    // The emission rate is not recomputed: a system loaded with 100 particles at 50 a second still
    // emits 50 a second after its total is raised to 200.
    totalParticles_ = std::max(0, total);
    if (particles_.size() > static_cast<std::size_t>(totalParticles_)) {
        // Cuts from the back of the vector, which is not sorted by age, so the particles lost are
        // not necessarily the oldest.
        particles_.resize(static_cast<std::size_t>(totalParticles_));
    }
}

// The system owns one reference to its current texture, and null gives it up. The new texture is
// retained first, so that releasing the old one cannot end the new one's life.
void ParticleSystem::setTexture(Texture2D* texture) {
    if (texture == texture_) {
        return;
    }
    if (texture) {
        texture->retain();
    }
    if (texture_) {
        texture_->release();
    }
    texture_ = texture;
}

void ParticleSystem::addParticle() {
    if (isFull()) {
        return;
    }
    Particle particle;
    // A life of 2 with a variance of 0.5 gives 1.5 to 2.5 seconds. A variance larger than the life
    // could go below zero, so the result is held at 0.
    particle.timeToLive = std::max(0.0f, life_ + lifeVar_ * random::randomReal(-1.0f, 1.0f));
    particles_.push_back(particle);
}

void ParticleSystem::update(float dt) {
    if (isActive_) {
        if (emissionRate_ > 0.0f) {
            // Seconds per particle, despite the name: 50 a second gives 0.02.
            const float rate = 1.0f / emissionRate_;
            // A full system saves up no time, so places that free up later are not filled by a
            // burst.
            if (!isFull()) {
                emitCounter_ += dt;
            }
            // With 0.02 seconds per particle and a dt of 0.05, two particles are emitted and about
            // 0.01 is carried into the next frame.
            while (!isFull() && emitCounter_ > rate) {
                addParticle();
                emitCounter_ -= rate;
            }
        }
        elapsed_ += dt;
        // Any negative duration emits for ever, not only exactly -1.
        if (duration_ >= 0.0f && duration_ < elapsed_) {
            stopSystem();
        }
    }

    // New particles are aged in the same frame. A dead one is overwritten by the last, which is
    // cheap but does not keep the order; i stays put then, because the particle moved into the
    // slot has not been aged yet.
    std::size_t i = 0;
    while (i < particles_.size()) {
        particles_[i].timeToLive -= dt;
        if (particles_[i].timeToLive <= 0.0f) {
            particles_[i] = particles_.back();
            particles_.pop_back();
        } else {
            ++i;
        }
    }

    if (!isActive_ && particles_.empty() && autoRemoveOnFinish_ && getParent()) {
        unscheduleUpdate();
        // The parent may hold the only reference; the pool keeps this alive to the end of the frame.
        retain();
        autorelease();
        removeFromParentAndCleanup(true);
        // Leaves before the rebuild, so a system that removes itself keeps the quad count of its
        // previous rebuild.
        return;
    }
    updateParticleQuads();
}

// Starts with a total of 0, which counts as full, so both a total and an emission rate must be set
// before anything is emitted.
ParticleSystemQuad* ParticleSystemQuad::create() {
    ParticleSystemQuad* system = new ParticleSystemQuad();
    if (system->init()) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    return createFromFile<ParticleSystemQuad>(plistFile);
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int numberOfParticles) {
    return createWithTotal<ParticleSystemQuad>(numberOfParticles);
}

// Runs after ageing, so the count covers only this frame's survivors. A frame with no particles
// still counts as a rebuild.
void ParticleSystemQuad::updateParticleQuads() {
    quadCount_ = getParticleCount();
    ++quadRebuilds_;
}

}  // namespace engine
