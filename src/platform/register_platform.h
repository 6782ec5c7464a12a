#pragma once

namespace sawline {

class Registry;

// Registers the platform's own component types (physics, UI, rendering, audio, haptics,
// cameras, animation, road paths, scene-data tweens).
void registerPlatformComponents(Registry& registry);

// One per module, each defined beside the components it registers.
void registerPhysicsComponents(Registry& registry);
void registerAnimationComponents(Registry& registry);
void registerUiComponents(Registry& registry);
void registerCameraComponents(Registry& registry);
void registerRenderComponents(Registry& registry);
void registerAudioComponents(Registry& registry);
void registerHapticsComponents(Registry& registry);
void registerPathComponents(Registry& registry);
void registerTweenComponents(Registry& registry);

}  // namespace sawline
