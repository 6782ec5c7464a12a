#pragma once

namespace sawline {

class Registry;

// Registers every component type of the platform and of the game, with its fields and its
// bindable operations.
void registerAllComponents(Registry& registry);

}  // namespace sawline
