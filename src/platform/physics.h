#pragma once
// Rigid-body physics on Bullet, hidden behind this header. (Being written.)

#include "platform/physics_settings.h"

namespace sawline {

class Runtime;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Applies a scene's settings (called when the scene starts).
    void configure(const PhysicsSettings& settings);
    // Advances by `scaledDelta` seconds of game time in fixed steps, dispatching contact hooks.
    void step(float scaledDelta);
    // Forgets everything (scene unload).
    void clear();

private:
    Runtime& runtime_;
};

}  // namespace sawline
