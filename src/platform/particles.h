#pragma once
// Particle effects: a fixed pool of `maxParticles`, emitted in a burst at play and at a steady
// rate while the effect's cycle runs, moved by their start velocity and scaled gravity, fading
// from startColor to endColor over their lifetime.
//
// Play() starts a cycle of `duration` seconds (looping ones start over, with a new burst);
// particles already alive keep going. Stop() ends emission and lets the live particles finish;
// Clear() removes them. With playOnAwake the effect plays each time it becomes active;
// deactivating it stops and clears it.
//
// The draws come from the effect's own random source, seeded from the run's seed and the
// effect's place in the scene's creation order: the same run gives the same particles, and
// particles never consume the game's random draws. Simulation allocates nothing per frame.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/codec.h"
#include "platform/material.h"
#include "platform/random.h"
#include "platform/renderers.h"

namespace sawline {

class Registry;

enum class ParticleShape { sphere, cone };
enum class SimulationSpace { local, world };
std::span<const EnumName> enumNames(ParticleShape);
std::span<const EnumName> enumNames(SimulationSpace);

struct Particle {
    Vec3 position{0.0f};  // in the simulation space
    Vec3 velocity{0.0f};
    Vec4 color{1.0f};
    float size = 1.0f;
    float age = 0.0f;
    float lifetime = 1.0f;
};

class ParticleSystem : public Renderer {
  public:
    static constexpr int kMaxPool = 100000;

    float duration = 1.0f;
    bool loop = false;
    bool playOnAwake = true;
    float startLifetime = 1.0f;
    float startSpeed = 5.0f;
    float startSize = 0.2f;
    Vec4 startColor{1.0f};
    Vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float gravityModifier = 0.0f;  // times the scene's gravity
    int maxParticles = 100;
    float emissionRate = 10.0f;  // particles per second while the cycle runs
    int burstCount = 0;          // emitted at the start of each cycle
    ParticleShape shape = ParticleShape::sphere;
    float coneAngle = 25.0f;  // degrees from the object's forward axis
    float radius = 0.0f;      // emission from within this distance of the object
    SimulationSpace simulationSpace = SimulationSpace::world;
    Material material;

    void Play();
    void Stop();
    void Clear();
    // Played and not stopped: emitting, or its last cycle ended with particles still alive.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int aliveCount() const { return alive_; }

    // The live particles, for the renderer; positions are in world space or relative to the
    // object, as `simulationSpace` says.
    std::span<const Particle> particles() const {
        return {pool_.data(), static_cast<std::size_t>(alive_)};
    }

    void onCreate() override;
    void onEnabled() override;
    void onDisabled() override;
    void onFrame() override;

  protected:
    void onPrepare() override;

  private:
    void prepare();
    void emit(int count);
    void spawn(Particle& p);

    std::vector<Particle> pool_;
    int alive_ = 0;
    Random random_;
    bool seeded_ = false;
    bool playing_ = false;
    bool emitting_ = false;
    float cycleTime_ = 0.0f;
    float emitCarry_ = 0.0f;  // fraction of a particle owed to the next frame
};

void registerParticleSystem(Registry& r);

}  // namespace sawline
