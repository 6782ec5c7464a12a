/*
 * Opens SDL's default output and lets its callback pull mixed samples from the AudioSystem. The
 * constructor stores the granted rate and channel count before it unpauses the device, because the
 * callback reads both on SDL's thread. The AudioSystem is held by reference and must outlive this
 * object.
 */
#include "app/window_audio.h"

#include "platform/audio.h"

namespace sawline {

AudioDevice::AudioDevice(AudioSystem& audio) : audio_(audio) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = std::string("no sound (") + SDL_GetError() + ")";
        return;
    }
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // about 11 ms at 48 kHz
    want.callback = &AudioDevice::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Rate and channels may differ from the request, but the format may not: SDL converts if
    // needed, so the callback can treat its buffer as floats.
    device_ =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) {
        error_ = std::string("no sound (") + SDL_GetError() + ")";
        return;
    }
    rate_ = have.freq;
    channels_ = have.channels;
    // From here on only the device advances the voices.
    audio_.attachDevice();
    SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
    // Closing the device ends the callbacks before the subsystem goes.
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string AudioDevice::driver() const {
    const char* name = subsystem_ ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? name : "none";
}

void AudioDevice::setPaused(bool paused) {
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void AudioDevice::callback(void* self, Uint8* stream, int bytes) {
    auto* device = static_cast<AudioDevice*>(self);
    int channels = device->channels_ > 0 ? device->channels_ : 2;
    // In stereo, 4096 bytes / 4 / 2 gives 512 frames.
    int frames = bytes / static_cast<int>(sizeof(float)) / channels;
    device->audio_.mix(reinterpret_cast<float*>(stream), frames, channels, device->rate_);
}

}  // namespace sawline
