#pragma once
// The sound device: SDL's default output, float stereo at 48 kHz (or what the device offers),
// whose callback pulls every sample from AudioSystem::mix on SDL's audio thread. When no device
// opens (no sound card, a server) the game plays on silently and `error()` says why.

#include <SDL.h>

#include <string>

namespace sawline {

class AudioSystem;

class AudioDevice {
  public:
    explicit AudioDevice(AudioSystem& audio);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool isOpen() const { return device_ != 0; }
    const std::string& error() const { return error_; }
    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }
    std::string driver() const;

    // Stops pulling while the game is paused (the voices keep their places).
    void setPaused(bool paused);

  private:
    static void callback(void* self, Uint8* stream, int bytes);

    AudioSystem& audio_;
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 0;
    int channels_ = 0;
    bool subsystem_ = false;
    std::string error_;
};

}  // namespace sawline
