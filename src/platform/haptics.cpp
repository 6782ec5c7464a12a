#include "platform/haptics.h"

#include "platform/register_platform.h"

namespace sawline {

void registerHapticsComponents(Registry&) {}

HapticsService::HapticsService(Runtime& runtime) : runtime_(runtime) {}
HapticsService::~HapticsService() = default;
void HapticsService::update(float) {}
void HapticsService::clear() {}

}  // namespace sawline
