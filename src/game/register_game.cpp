/*
 * Gathers the registration of the platform's components and of each game area behind one call,
 * platform first. The area functions have no headers: they are declared below and resolved by the
 * linker, so a definition must match in name, signature and namespace.
 */
#include "game/register_game.h"

#include "platform/register_platform.h"
#include "platform/registry.h"

namespace sawline {

// A new area needs a declaration here and a call in registerAllComponents; with the declaration
// alone the program still builds, but the area's types stay unregistered.
void registerFlow(Registry& r);
void registerPlayer(Registry& r);
void registerGates(Registry& r);
void registerShooting(Registry& r);
void registerRoadgen(Registry& r);
void registerRewards(Registry& r);
void registerFinish(Registry& r);
void registerAvatar(Registry& r);
void registerScenery(Registry& r);
void registerSettings(Registry& r);
void registerBreakables(Registry& r);
void registerStation(Registry& r);
void registerSaw(Registry& r);
void registerStack(Registry& r);
void registerPresentation(Registry& r);

void registerAllComponents(Registry& registry) {
    registerPlatformComponents(registry);
    registerFlow(registry);
    registerPlayer(registry);
    registerGates(registry);
    registerShooting(registry);
    registerRoadgen(registry);
    registerRewards(registry);
    registerFinish(registry);
    registerAvatar(registry);
    registerScenery(registry);
    registerSettings(registry);
    registerBreakables(registry);
    registerStation(registry);
    registerSaw(registry);
    registerStack(registry);
    registerPresentation(registry);
}

}  // namespace sawline
