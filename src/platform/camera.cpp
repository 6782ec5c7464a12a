#include "platform/camera.h"

#include "platform/register_platform.h"

namespace sawline {

void registerCameraComponents(Registry&) {}

CameraSystem::CameraSystem(Runtime& runtime) : runtime_(runtime) {}
CameraSystem::~CameraSystem() = default;
void CameraSystem::update() {}
void CameraSystem::clear() {}

}  // namespace sawline
