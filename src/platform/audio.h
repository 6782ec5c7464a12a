#pragma once
// Sound: AudioSource components play the synthesised clips; the AudioSystem owns the voices,
// the global pause and the mixer the audio device will pull from.
//
// Voices advance in `mix`. Until a device is attached (`attachDevice()`), `update` advances
// them by real time instead, so that headless runs see sounds end as they would on a device.
// The device calls `mix` from its own thread: the voice list is guarded by a mutex; the main
// thread's Play/Stop/update take the same lock.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio_clips.h"
#include "platform/component.h"

namespace sawline {

class Runtime;
class AudioSystem;

class AudioSource : public Component {
  public:
    std::string clip;     // a clip name, see clipNames()
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback speed
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;  // a muted source keeps playing silently

    // Starts the clip from the beginning (also when it is already playing).
    void Play();
    void Stop();
    bool isPlaying() const;
    // Playback position in seconds into the clip; 0 when not playing.
    float time() const;

    void onEnabled() override;
    void onDisabled() override;
};

// One play request, kept for tests and the headless dump.
struct PlayRecord {
    double time = 0.0;  // real time of the request
    std::string clip;
    std::string source;    // object path
    bool audible = false;  // known clip, source active, not muted, volume above 0, not paused
};

class AudioSystem {
  public:
    static constexpr std::size_t kRecordLimit = 256;
    // Voices of one clip heard at once: a further play of that clip takes over the voice that
    // has played longest, so rapid fire or a burst of hits never piles up into noise.
    static constexpr int kVoicesPerClip = 4;

    explicit AudioSystem(Runtime& runtime);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Frame end: picks up source settings changed this frame, advances voices when no device
    // drives them, and drops the voices that have ended.
    void update(float unscaledDeltaTime);
    // Scene unload: every voice and source goes; the pause and the play record stay.
    void clear();

    // The global pause: while paused no source is heard and every voice keeps its position;
    // sources played meanwhile start when the pause ends.
    void setPaused(bool paused) { paused_.store(paused); }
    bool paused() const { return paused_.load(); }

    // Writes `frames` frames of `channels` interleaved samples at `sampleRate` into `out`: the
    // sum of every playing voice (mono clips go to every channel, resampled linearly, limited
    // to [-1, 1]), or silence while paused. Advances the voices. Allocates nothing.
    void mix(float* out, int frames, int channels, int sampleRate);
    // From now on only `mix` advances voices (the window game calls this when its device opens).
    void attachDevice() { deviceAttached_.store(true); }
    bool deviceAttached() const { return deviceAttached_.load(); }

    const AudioClip* findClip(std::string_view name) const { return sawline::findClip(name); }
    int voiceCount() const;

    // The most recent play requests (up to kRecordLimit), oldest first, and the count of all.
    // Recording a play allocates nothing: the records are a ring made at construction.
    std::vector<PlayRecord> plays() const;
    std::uint64_t playCount() const { return playCount_; }

  private:
    friend class AudioSource;
    struct Voice {
        const AudioSource* source = nullptr;  // identity only; read on the main thread
        const AudioClip* clip = nullptr;
        double position = 0.0;  // in clip samples
        float gain = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool finished = false;
    };

    void enable(AudioSource& s);
    void disable(AudioSource& s);
    void play(AudioSource& s);
    void stop(const AudioSource& s);
    bool isPlaying(const AudioSource& s) const;
    float time(const AudioSource& s) const;
    void record(const AudioSource& s, bool audible);
    static void sync(Voice& v, const AudioSource& s);
    static void advance(Voice& v, double samples);
    Voice* find(const AudioSource& s);
    const Voice* find(const AudioSource& s) const;

    Runtime& runtime_;
    std::vector<AudioSource*> sources_;
    std::vector<PlayRecord> records_;  // a ring of kRecordLimit
    std::size_t oldest_ = 0;
    std::size_t recorded_ = 0;
    std::uint64_t playCount_ = 0;
    std::atomic<bool> paused_{false};
    std::atomic<bool> deviceAttached_{false};
    mutable std::mutex mutex_;  // guards voices_
    std::vector<Voice> voices_;
};

}  // namespace sawline
