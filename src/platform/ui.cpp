#include "platform/ui.h"

#include "platform/register_platform.h"

namespace sawline {

void registerUiComponents(Registry&) {}

}  // namespace sawline
