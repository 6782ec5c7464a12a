#pragma once
// Rigid-body physics: the world that simulates `Rigidbody` objects against colliders, reports
// contacts to components and answers ray casts. Bullet does the work; nothing of it shows here.
//
// Stepping. The world advances in fixed steps of kFixedStep (1/60 s) of scaled game time, run
// from an accumulator: a frame runs 0, 1 or more steps, at most kMaxStepsPerFrame; time beyond
// that is dropped so one long frame cannot make the next ones longer. Each step:
//  1. syncs the world from the scene: collider edits (fields, world scale, a refilled mesh),
//     Rigidbody field edits, static and kinematic poses from their transforms, and dynamic
//     bodies whose object game code moved since the last step (teleported there, velocity kept).
//     Poses, scales and layers are read only for objects that told of a change (their own
//     transform, an ancestor's, or their layer); fields are compared on every collider and body;
//  2. simulates one step (gravity from the scene's settings, default (0, -9.81, 0));
//  3. writes each moving dynamic body's pose back to its object's transform;
//  4. dispatches the contact hooks of the step (see below).
// Kinematic bodies get the velocity of their pose change, so they push dynamic bodies. A dynamic
// body slower than 0.3 units (and radians) per second for two seconds falls asleep until it is
// hit, moved or given a velocity, or what it rests on moves or changes layer.
//
// Contacts. A pair of colliders is considered only when their objects' layers collide in the
// scene's matrix and at least one of the two objects has a Rigidbody (kinematic counts):
//  - at least one is a trigger: onContactEnter in the step the shapes start to overlap,
//    onContactStay in every later step while they do, onContactExit in the step they part;
//  - both are solid and at least one is a dynamic body: onCollide once when they touch (the
//    contact lasts while the shapes stay within a hair of each other).
// Static versus static pairs never meet; colliders of one object never meet each other. Hooks
// go to every active and enabled component of both objects, first object then second, pairs in
// the order their colliders entered the world. Pairs where neither object has a component with
// contact hooks are not tracked at all; a listener added during a contact hears its stays and
// its end, not a beginning. Disabling a collider, deactivating or destroying
// its object takes it out of the world at once and ends its contacts without onContactExit;
// this is safe from inside a contact hook. Coming back while still overlapping is a new Enter.
//
// Ray casts see the poses of the last step (or of the moment a collider entered the world);
// call syncTransforms() first to see transforms game code changed since.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "platform/math.h"
#include "platform/mesh.h"
#include "platform/physics_settings.h"

namespace sawline {

class Runtime;
class Object;
class Collider;
class Rigidbody;

// The layer that ray casts skip by default.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

struct RaycastHit {
    Object* object = nullptr;
    Collider* collider = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
};

class PhysicsWorld {
  public:
    static constexpr float kFixedStep = 1.0f / 60.0f;
    static constexpr int kMaxStepsPerFrame = 8;

    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Applies a scene's settings (called when the scene starts).
    void configure(const PhysicsSettings& settings);
    // Advances by `scaledDelta` seconds of game time in fixed steps, dispatching contact hooks.
    void step(float scaledDelta);
    // Forgets everything (scene unload) and starts from a fresh world, so a reloaded scene
    // plays out exactly as the first time.
    void clear();

    // Nearest solid collider along the ray from `origin` (direction need not be normalised)
    // within `maxDistance`, on a layer of `layerMask`. Triggers are never hit. A zero or
    // non-finite direction writes one log line and hits nothing.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      std::uint32_t layerMask = kDefaultRaycastLayers) const;

    // Applies the transform changes made since the last step now (as the next step would).
    void syncTransforms();

    const PhysicsSettings& settings() const { return settings_; }
    Vec3 gravity() const { return settings_.gravity; }
    void setGravity(Vec3 gravity);
    // Turns collisions between two layers on or off for the rest of the scene.
    void setLayerCollision(int a, int b, bool collide);

    // Fixed steps the last call to step() ran.
    int lastStepCount() const { return lastStepCount_; }

  private:
    friend class Collider;
    friend class Rigidbody;
    struct Impl;

    // Colliders and rigidbodies enter and leave the world from their onEnabled / onDisabled.
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    // The collider's object became inactive: it stays in the world taking part in nothing
    // until it is active again (addCollider), or goes for good when the component does.
    void parkCollider(Collider& collider);
    void forgetCollider(Collider& collider);
    void refreshCollider(Collider& collider);
    Bounds colliderBounds(const Collider& collider) const;
    void addBody(Rigidbody& body);
    void removeBody(Rigidbody& body);
    void parkBody(Rigidbody& body);
    void forgetBody(Rigidbody& body);
    void refreshBody(Rigidbody& body);
    Vec3 bodyVelocity(const Rigidbody& body, bool angular) const;
    void setBodyVelocity(Rigidbody& body, Vec3 velocity, bool angular);

    Runtime& runtime_;
    PhysicsSettings settings_;
    int lastStepCount_ = 0;
    // Grows at every clear(): ids handed out before belong to a world that is gone.
    std::uint64_t generation_ = 1;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sawline
