#include "platform/audio.h"

#include "platform/register_platform.h"

namespace sawline {

void registerAudioComponents(Registry&) {}

AudioSystem::AudioSystem(Runtime& runtime) : runtime_(runtime) {}
AudioSystem::~AudioSystem() = default;
void AudioSystem::update(float) {}
void AudioSystem::clear() {}

}  // namespace sawline
