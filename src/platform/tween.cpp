#include "platform/tween.h"

namespace sawline {

TweenSystem::TweenSystem(Runtime& runtime) : runtime_(runtime) {}
TweenSystem::~TweenSystem() = default;
void TweenSystem::update(float, float) {}
void TweenSystem::clear() {}

}  // namespace sawline
