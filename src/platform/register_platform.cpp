#include "platform/register_platform.h"

namespace sawline {

void registerPlatformComponents(Registry& registry) {
    // Order matters only for base types, which come before the types deriving from them.
    registerPhysicsComponents(registry);
    registerRenderComponents(registry);
    registerUiComponents(registry);
    registerCameraComponents(registry);
    registerAnimationComponents(registry);
    registerAudioComponents(registry);
    registerHapticsComponents(registry);
    registerPathComponents(registry);
    registerTweenComponents(registry);
}

}  // namespace sawline
