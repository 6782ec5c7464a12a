#include "platform/physics.h"

#include "platform/register_platform.h"

namespace sawline {

void registerPhysicsComponents(Registry&) {}

PhysicsWorld::PhysicsWorld(Runtime& runtime) : runtime_(runtime) {}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::configure(const PhysicsSettings&) {}
void PhysicsWorld::step(float) {}
void PhysicsWorld::clear() {}

}  // namespace sawline
