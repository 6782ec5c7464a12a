#include "game/register_game.h"

#include "platform/registry.h"

namespace sawline {

void registerFlow(Registry& r);

void registerAllComponents(Registry& registry) { registerFlow(registry); }

}  // namespace sawline
