/*
 * Plays clips for scene components through a list of voices shared by the main thread and the
 * audio device. A source registers when enabled, and a play request is logged in a ring of records
 * and then given a voice. Once per frame, update copies the source settings into the voices and
 * removes finished ones; mix reads only those copies, so the device thread never touches a
 * component. Positions move in update until a device is attached, and in mix whenever it runs
 * unpaused.
 */
#include "platform/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/register_platform.h"
#include "platform/registry.h"
#include "platform/runtime.h"

namespace sawline {

// --- AudioSource ---

void AudioSource::Play() {
    runtime().audio().play(*this);
}
void AudioSource::Stop() {
    runtime().audio().stop(*this);
}
bool AudioSource::isPlaying() const {
    return runtime().audio().isPlaying(*this);
}
float AudioSource::time() const {
    return runtime().audio().time(*this);
}

void AudioSource::onEnabled() {
    // Registered before playing, so a source that starts at once is already in the system's list.
    runtime().audio().enable(*this);
    if (playOnAwake) Play();
}

void AudioSource::onDisabled() {
    runtime().audio().disable(*this);
}

namespace {
// An empty clip name passes the load check; play reports it if the source is ever played.
void checkSource(const AudioSource& s, const SceneCheck& ctx) {
    if (!s.clip.empty() && !isKnownClip(s.clip))
        ctx.fail("clip", "unknown clip \"" + s.clip + "\"; known clips: " + knownClipList());
}
}  // namespace

void registerAudioComponents(Registry& r) {
    r.add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume, {.min = 0, .max = 1})
        .field("pitch", &AudioSource::pitch, {.above = 0})
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .op("Play", &AudioSource::Play)
        .op("Stop", &AudioSource::Stop)
        .check(&checkSource);
}

// --- AudioSystem ---

AudioSystem::AudioSystem(Runtime& runtime) : runtime_(runtime) {
    clipLibrary();  // synthesised now rather than at the first sound
    voices_.reserve(32);
    // Room for the texts of every record, so that recording a play does not allocate.
    records_.resize(kRecordLimit);
    for (PlayRecord& r : records_) {
        r.clip.reserve(32);
        r.source.reserve(96);
    }
}

AudioSystem::~AudioSystem() = default;

int AudioSystem::voiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

// The caller must hold mutex_, and the pointer is good only until voices_ next grows or shrinks.
AudioSystem::Voice* AudioSystem::find(const AudioSource& s) {
    for (Voice& v : voices_) {
        if (v.source == &s) return &v;
    }
    return nullptr;
}

const AudioSystem::Voice* AudioSystem::find(const AudioSource& s) const {
    for (const Voice& v : voices_) {
        if (v.source == &s) return &v;
    }
    return nullptr;
}

void AudioSystem::enable(AudioSource& s) {
    if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
}

void AudioSystem::disable(AudioSource& s) {
    std::erase(sources_, &s);
    // Dropping the voice as well means update never reads settings through a pointer to a disabled
    // source.
    stop(s);
}

// Muting sets the gain to 0 but leaves the voice advancing. A negative pitch becomes 0, which
// holds the position, so playback never runs backwards.
void AudioSystem::sync(Voice& v, const AudioSource& s) {
    v.gain = s.mute ? 0.0f : std::clamp(s.volume, 0.0f, 1.0f);
    v.pitch = std::max(s.pitch, 0.0f);
    v.loop = s.loop;
}

void AudioSystem::record(const AudioSource& s, bool audible) {
    // While the ring fills, this is the next free slot. Once full it is the oldest: with oldest_ 0
    // and 256 records, index 256 % 256 = 0 is overwritten and oldest_ moves to 1.
    PlayRecord& r = records_[(oldest_ + recorded_) % kRecordLimit];
    if (recorded_ < kRecordLimit) {
        ++recorded_;
    } else {
        oldest_ = (oldest_ + 1) % kRecordLimit;
    }
    r.time = runtime_.clock().unscaledTimePrecise();
    r.clip.assign(s.clip);
    s.object().writePath(r.source);
    r.audible = audible;
    ++playCount_;
}

std::vector<PlayRecord> AudioSystem::plays() const {
    std::vector<PlayRecord> out;
    for (std::size_t i = 0; i < recorded_; ++i)
        out.push_back(records_[(oldest_ + i) % kRecordLimit]);
    return out;
}

void AudioSystem::play(AudioSource& s) {
    if (!s.isActiveAndEnabled()) {
        record(s, false);
        runtime_.log().write("AudioSource " + s.object().path() +
                             ": cannot play while disabled or inactive");
        return;
    }
    const AudioClip* clip = findClip(s.clip);
    if (!clip) {
        record(s, false);
        runtime_.log().write("AudioSource " + s.object().path() +
                             (s.clip.empty() ? std::string(": no clip to play")
                                             : ": unknown clip \"" + s.clip +
                                                   "\"; known clips: " + knownClipList()));
        return;
    }
    // Recorded before the lock is taken, since the records are outside what the mutex guards.
    record(s, !paused() && !s.mute && s.volume > 0.0f);
    std::lock_guard lock(mutex_);
    // A source has at most one voice: playing again reuses it and restarts from position 0.
    Voice* v = find(s);
    if (!v) {
        Voice* oldest = nullptr;
        int same = 0;
        // Counts unfinished voices of this clip and remembers the one furthest into it. With four
        // already sounding, a fifth play overwrites that one, and the source that owned it then
        // reads as not playing.
        for (Voice& other : voices_) {
            if (other.clip != clip || other.finished) continue;
            ++same;
            if (!oldest || other.position > oldest->position) oldest = &other;
        }
        v = same >= kVoicesPerClip ? oldest : &voices_.emplace_back();
    }
    *v = Voice{&s, clip};
    sync(*v, s);
}

void AudioSystem::stop(const AudioSource& s) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&s](const Voice& v) { return v.source == &s; });
}

bool AudioSystem::isPlaying(const AudioSource& s) const {
    std::lock_guard lock(mutex_);
    const Voice* v = find(s);
    return v && !v->finished;
}

float AudioSystem::time(const AudioSource& s) const {
    std::lock_guard lock(mutex_);
    const Voice* v = find(s);
    // A finished voice stays in the list until the next update, so it is treated as not playing
    // here.
    if (!v || v->finished) return 0.0f;
    return static_cast<float>(v->position / static_cast<double>(v->clip->sampleRate));
}

// With a length of 1000, a looping voice at 990 that moves 25 samples lands on 15. The remainder
// also copes with a step longer than the whole clip. An empty clip finishes even when looping.
void AudioSystem::advance(Voice& v, double samples) {
    v.position += samples;
    auto length = static_cast<double>(v.clip->samples.size());
    if (v.position < length) return;
    if (v.loop && length > 0.0) {
        v.position = std::fmod(v.position, length);
    } else {
        v.finished = true;
    }
}

void AudioSystem::update(float unscaledDeltaTime) {
    // Only one side may move the voices, otherwise a clip would run too fast once a device is
    // pulling samples.
    bool advanceHere = !deviceAttached() && !paused() && unscaledDeltaTime > 0.0f;
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (v.finished) continue;
        sync(v, *v.source);
        if (advanceHere) {
            advance(v, static_cast<double>(unscaledDeltaTime) * v.pitch * v.clip->sampleRate);
        }
    }
    // Voices that mix marked as finished are removed here too, as mix itself never changes the
    // list.
    std::erase_if(voices_, [](const Voice& v) { return v.finished; });
}

void AudioSystem::clear() {
    std::lock_guard lock(mutex_);
    voices_.clear();
    sources_.clear();
}

void AudioSystem::mix(float* out, int frames, int channels, int sampleRate) {
    if (!out || frames <= 0 || channels <= 0) return;
    const auto stride = static_cast<std::size_t>(channels);
    const std::size_t total = static_cast<std::size_t>(frames) * stride;
    // Cleared first, so the early returns below leave silence in the buffer and voices can simply
    // be added.
    std::fill(out, out + total, 0.0f);
    if (sampleRate <= 0) return;
    std::lock_guard lock(mutex_);
    if (paused()) return;
    for (Voice& v : voices_) {
        if (v.finished) continue;
        // Locals: the output writes could otherwise alias the voice's fields.
        const float* samples = v.clip->samples.data();
        const std::size_t n = v.clip->samples.size();
        // Clip samples per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz output steps by
        // 0.5.
        const auto length = static_cast<double>(n);
        const double step =
            static_cast<double>(v.pitch) * v.clip->sampleRate / static_cast<double>(sampleRate);
        const float gain = v.gain;
        const bool loop = v.loop;
        // The neighbour of the last sample: the first sample for a loop, so the seam is smooth, or
        // 0 so that a one-shot fades out.
        const float wrapSample = loop && n > 0 ? samples[0] : 0.0f;
        double position = v.position;
        // An empty clip ends before the loop runs, so samples[i] is never read out of range.
        bool finished = n == 0;
        float* frame = out;
        for (int f = 0; f < frames && !finished; ++f, frame += stride) {
            auto i = static_cast<std::size_t>(position);
            auto frac = static_cast<float>(position - static_cast<double>(i));
            float a = samples[i];
            float b = i + 1 < n ? samples[i + 1] : wrapSample;
            // Linear blend: a = 0.2, b = 0.6 and frac = 0.25 give 0.3 before gain.
            float value = gain * (a + (b - a) * frac);
            if (stride == 2) {
                frame[0] += value;
                frame[1] += value;
            } else {
                for (std::size_t c = 0; c < stride; ++c)
                    frame[c] += value;
            }
            position += step;
            // Checked after every step, which keeps position below length for the next read.
            if (position >= length) {
                if (loop) {
                    position = std::fmod(position, length);
                } else {
                    finished = true;
                }
            }
        }
        v.position = position;
        v.finished = finished;
    }
    // Limited only after all voices are summed, so the result does not depend on their order.
    for (std::size_t k = 0; k < total; ++k)
        out[k] = std::clamp(out[k], -1.0f, 1.0f);
}

}  // namespace sawline
