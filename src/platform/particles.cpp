/*
 * Simulates particle effects in one array, pool_, whose first alive_ entries are the live
 * particles. prepare() seeds the random source and sizes the pool, emit() fills free entries
 * through spawn(), and onFrame() ages, moves and removes them. A frame handles the live particles
 * before it emits, so a new one stays at its start position with age 0 until the next frame.
 */
#include "platform/particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace sawline {

namespace {

constexpr EnumName kShapeNames[] = {{"sphere", static_cast<int>(ParticleShape::sphere)},
                                    {"cone", static_cast<int>(ParticleShape::cone)}};
constexpr EnumName kSpaceNames[] = {{"local", static_cast<int>(SimulationSpace::local)},
                                    {"world", static_cast<int>(SimulationSpace::world)}};

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kShortestCycle = 1e-3f;

// For one seed, different ordinals cannot collide: the multipliers are odd and the xor-shifts
// reversible, so each step maps 64-bit values one to one. Unsigned overflow simply wraps.
std::uint64_t mixSeed(std::uint64_t seed, std::uint64_t ordinal) {
    std::uint64_t z = seed ^ (ordinal * 0x9E3779B97F4A7C15ull + 0x7F4A7C159E3779B9ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

std::span<const EnumName> enumNames(ParticleShape) {
    return kShapeNames;
}
std::span<const EnumName> enumNames(SimulationSpace) {
    return kSpaceNames;
}

void ParticleSystem::prepare() {
    // Seeded once, so playing again continues the random sequence instead of repeating it.
    if (!seeded_) {
        // The place among the scene's components, counted from the first one created.
        const auto& all = scene().components();
        // Searching from the back gives index + 1: the third component gets 3, and one that is not
        // in the list gets 0.
        auto it = std::find(all.rbegin(), all.rend(), this);
        auto ordinal = static_cast<std::uint64_t>(std::distance(it, all.rend()));
        random_.reseed(mixSeed(runtime().config().seed, ordinal));
        seeded_ = true;
    }
    int size = std::clamp(maxParticles, 0, kMaxPool);
    if (size != maxParticles) {
        log().write("ParticleSystem " + object().path() + ": maxParticles " +
                    std::to_string(maxParticles) + " is outside 0.." + std::to_string(kMaxPool) +
                    ", using " + std::to_string(size));
        maxParticles = size;
    }
    if (pool_.size() != static_cast<std::size_t>(size)) {
        pool_.resize(static_cast<std::size_t>(size));
        // alive_ must not exceed the pool size, or particles() and onFrame() would read past its
        // end.
        alive_ = std::min(alive_, size);
    }
}

void ParticleSystem::onCreate() {
    prepare();
}

void ParticleSystem::onPrepare() {
    // The pool only; a bad size is reported when the system first runs.
    if (maxParticles >= 0 && maxParticles <= kMaxPool)
        pool_.resize(static_cast<std::size_t>(maxParticles));
}

void ParticleSystem::onEnabled() {
    if (playOnAwake) Play();
}

void ParticleSystem::onDisabled() {
    Stop();
    Clear();
}

void ParticleSystem::Play() {
    if (!isActiveAndEnabled()) {
        log().write("ParticleSystem " + object().path() + ": Play() ignored while inactive");
        return;
    }
    prepare();
    playing_ = true;
    emitting_ = true;
    cycleTime_ = 0.0f;
    emitCarry_ = 0.0f;
    emit(burstCount);
}

// Live particles still finish, as onFrame() moves them without looking at playing_.
void ParticleSystem::Stop() {
    playing_ = false;
    emitting_ = false;
}

void ParticleSystem::Clear() {
    alive_ = 0;
}

void ParticleSystem::emit(int count) {
    int capacity = static_cast<int>(pool_.size());
    // What does not fit is lost, not postponed: with 100 entries and 95 alive, a request for 10
    // spawns 5. A negative count spawns none.
    count = std::min(count, capacity - alive_);
    for (int k = 0; k < count; ++k)
        spawn(pool_[static_cast<std::size_t>(alive_++)]);
}

void ParticleSystem::spawn(Particle& p) {
    // All three are drawn before the shape is looked at, so both shapes use up the same number of
    // random values.
    float u = random_.value();
    float v = random_.value();
    float w = random_.value();
    float phi = kTwoPi * v;
    Vec3 dir;
    Vec3 offset;
    if (shape == ParticleShape::cone) {
        float cosMax = std::cos(degToRad(std::clamp(coneAngle, 0.0f, 90.0f)));
        // Linear in the cosine, which spreads directions evenly over the cone's cap: at 60
        // degrees, u = 0.5 gives 0.75, about 41 degrees off the axis.
        float cosT = 1.0f - u * (1.0f - cosMax);
        float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
        dir = {sinT * std::cos(phi), sinT * std::sin(phi), cosT};
        offset = radius * std::sqrt(w) * Vec3(std::cos(phi), std::sin(phi), 0.0f);
    } else {
        float z = 2.0f * u - 1.0f;
        float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = {r * std::cos(phi), r * std::sin(phi), z};
        // The cube root fills the ball evenly: w = 0.125 starts at half the radius.
        offset = dir * (radius * std::cbrt(w));
    }
    if (simulationSpace == SimulationSpace::world) {
        // The pose is applied once, here, so particles already out do not follow the object when
        // it moves.
        const Transform& t = transform();
        Quat rot = t.rotation();
        p.position = t.position() + rot * offset;
        p.velocity = rot * dir * startSpeed;
    } else {
        p.position = offset;
        p.velocity = dir * startSpeed;
    }
    p.color = startColor;
    p.size = startSize;
    p.age = 0.0f;
    p.lifetime = startLifetime;
}

void ParticleSystem::onFrame() {
    float dt = clock().deltaTime();
    if (dt <= 0.0f) return;

    Vec3 gravity = scene().physicsSettings().gravity * gravityModifier;
    if (simulationSpace == SimulationSpace::local) {
        // Local velocities are in the object's frame, so world gravity has to be turned into it.
        gravity = glm::inverse(transform().rotation()) * gravity;
    }
    for (int i = 0; i < alive_;) {
        Particle& p = pool_[static_cast<std::size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last live particle fills the gap and i stays, so the moved one is aged in this
            // frame too. Particle order is not kept.
            p = pool_[static_cast<std::size_t>(--alive_)];
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        // The check above leaves age below lifetime, so the divisor is above 0.
        p.color = glm::mix(startColor, endColor, p.age / p.lifetime);
        ++i;
    }

    if (emitting_) {
        // At 10 per second and frames of 0.0625 s the carry is 0.625 (none emitted), then 1.25
        // (one emitted, 0.25 left).
        emitCarry_ += std::max(emissionRate, 0.0f) * dt;
        float whole = std::floor(emitCarry_);
        emitCarry_ -= whole;
        emit(static_cast<int>(whole));
        float cycle = std::max(duration, kShortestCycle);
        cycleTime_ += dt;
        if (cycleTime_ >= cycle) {
            if (loop) {
                // The overshoot is kept, but a long frame still gets one burst: with a cycle of 1,
                // a time of 2.5 becomes 0.5.
                cycleTime_ = std::fmod(cycleTime_, cycle);
                emit(burstCount);
            } else {
                emitting_ = false;
            }
        }
    }
    if (!emitting_ && alive_ == 0) playing_ = false;
}

// The fields are public and code can set them past these limits, so prepare(), spawn() and
// onFrame() clamp several of them again.
void registerParticleSystem(Registry& r) {
    r.add<ParticleSystem>("ParticleSystem")
        .base<Renderer>(r)
        .field("duration", &ParticleSystem::duration, {.above = 0})
        .field("loop", &ParticleSystem::loop)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("startLifetime", &ParticleSystem::startLifetime, {.above = 0})
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize, {.min = 0})
        .field("startColor", &ParticleSystem::startColor)
        .field("endColor", &ParticleSystem::endColor)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("maxParticles", &ParticleSystem::maxParticles,
               {.min = 0, .max = ParticleSystem::kMaxPool})
        .field("emissionRate", &ParticleSystem::emissionRate, {.min = 0})
        .field("burstCount", &ParticleSystem::burstCount, {.min = 0})
        .field("shape", &ParticleSystem::shape)
        .field("coneAngle", &ParticleSystem::coneAngle, {.min = 0, .max = 90})
        .field("radius", &ParticleSystem::radius, {.min = 0})
        .field("simulationSpace", &ParticleSystem::simulationSpace)
        .field("material", &ParticleSystem::material)
        .op("Play", &ParticleSystem::Play)
        .op("Stop", &ParticleSystem::Stop)
        .op("Clear", &ParticleSystem::Clear);
}

}  // namespace sawline
