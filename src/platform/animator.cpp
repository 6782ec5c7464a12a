#include "platform/animator.h"

#include "platform/register_platform.h"

namespace sawline {

void registerAnimationComponents(Registry&) {}

AnimationSystem::AnimationSystem(Runtime& runtime) : runtime_(runtime) {}
AnimationSystem::~AnimationSystem() = default;
void AnimationSystem::update(float) {}
void AnimationSystem::clear() {}

}  // namespace sawline
