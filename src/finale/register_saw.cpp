/*
 * Registers SawController by name, with no fields, ops or check.
 */
#include "finale/saw_controller.h"
#include "platform/registry.h"

namespace sawline {

void registerSaw(Registry& r) {
    r.add<SawController>("SawController");
}

}  // namespace sawline
