#include "platform/renderers.h"

#include "platform/register_platform.h"

namespace sawline {

void registerRenderComponents(Registry&) {}

}  // namespace sawline
