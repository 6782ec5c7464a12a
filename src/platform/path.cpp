#include "platform/path.h"

#include "platform/register_platform.h"

namespace sawline {

void registerPathComponents(Registry&) {}

}  // namespace sawline
