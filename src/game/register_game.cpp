#include "game/register_game.h"

#include "platform/register_platform.h"
#include "platform/registry.h"

namespace sawline {

void registerFlow(Registry& r);

void registerAllComponents(Registry& registry) {
    registerPlatformComponents(registry);
    registerFlow(registry);
}

}  // namespace sawline
