#include "platform/audio_clips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace sawline {

namespace {

constexpr std::string_view kNames[] = {"sawHit",   "gateBreak", "coin",  "chest", "collect",
                                       "purchase", "win",       "click", "fail",  "whoosh",
                                       "deny",     "start",     "thud"};

constexpr float kRate = static_cast<float>(kClipSampleRate);
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kRelease = 0.005f;  // every sound fades out over its last 5 ms: no clicks

enum class Wave { sine, triangle, softSquare };

// One cycle of a sine, looked up with linear interpolation: far cheaper than std::sin per
// sample, and within 3e-7 of it.
class SineTable {
  public:
    static constexpr std::size_t kSize = 4096;

    SineTable() : v_(kSize + 1) {
        for (std::size_t i = 0; i <= kSize; ++i) {
            v_[i] = std::sin(kTwoPi * static_cast<float>(i) / static_cast<float>(kSize));
        }
    }

    // `phase` in cycles, any value.
    float operator()(float phase) const {
        float x = (phase - std::floor(phase)) * static_cast<float>(kSize);
        auto i = std::min(static_cast<std::size_t>(x), kSize - 1);
        float frac = x - static_cast<float>(i);
        return v_[i] + (v_[i + 1] - v_[i]) * frac;
    }

    float wave(Wave w, float phase) const {
        switch (w) {
            case Wave::triangle:
                return 4.0f * std::abs(phase - 0.5f) - 1.0f;
            case Wave::softSquare:
                // The first three odd harmonics: a square's colour without its harshness.
                return 0.8f * ((*this)(phase) + (*this)(3.0f * phase) / 3.0f +
                               (*this)(5.0f * phase) / 5.0f);
            case Wave::sine:
                break;
        }
        return (*this)(phase);
    }

  private:
    std::vector<float> v_;
};

// Linear attack, exponential decay, and a short release at the end of the sound; stepped one
// sample at a time.
class Envelope {
  public:
    Envelope(float length, float attack, float decay)
        : length_(length * kRate),
          attack_(attack * kRate),
          fall_(std::exp(-1.0f / (decay * kRate))) {}

    float next() {
        float n = static_cast<float>(n_++);
        float a = n < attack_ ? n / attack_ : 1.0f;
        float r = std::clamp((length_ - n) / (kRelease * kRate), 0.0f, 1.0f);
        float v = a * level_ * r;
        if (n >= attack_) level_ *= fall_;
        return v;
    }

  private:
    float length_;
    float attack_;
    float fall_;
    float level_ = 1.0f;
    std::size_t n_ = 0;
};

class Synth {
  public:
    Synth(const SineTable& sine, float seconds)
        : sine_(sine), s_(static_cast<std::size_t>(seconds * kRate)) {}

    // A tone starting at `at` for `length` seconds, gliding exponentially from f0 to f1 Hz.
    void tone(float at, float length, float f0, float f1, float amp, float attack, float decay,
              Wave w = Wave::sine) {
        Envelope env(length, attack, decay);
        float phase = 0.0f;
        float step = f0 / kRate;
        const float glide = std::pow(f1 / f0, 1.0f / (length * kRate));
        forEach(at, length, [&](float& out) {
            out += amp * env.next() * sine_.wave(w, phase);
            phase += step;
            phase -= std::floor(phase);
            step *= glide;
        });
    }

    // White noise through a one-pole low-pass at `cutoff` Hz; `high` keeps what the low-pass
    // takes out instead (hiss and crackle).
    void noise(float at, float length, float amp, float attack, float decay, float cutoff,
               bool high, std::uint32_t seed) {
        std::uint32_t state = seed * 2654435761u + 1u;
        float alpha = 1.0f - std::exp(-kTwoPi * cutoff / kRate);
        float low = 0.0f;
        Envelope env(length, attack, decay);
        forEach(at, length, [&](float& out) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            float white = static_cast<float>(state) / 2147483648.0f - 1.0f;
            low += alpha * (white - low);
            out += amp * env.next() * (high ? white - low : low);
        });
    }

    // A struck note: the fundamental, an octave above and a slightly sharp partial for sheen.
    void note(float at, float length, float f, float amp, float decay, Wave w) {
        tone(at, length, f, f, amp, 0.003f, decay, w);
        tone(at, length, 2.0f * f, 2.0f * f, 0.3f * amp, 0.003f, 0.6f * decay);
    }

    // A bell: inharmonic partials that die away faster the higher they are.
    void bell(float at, float length, float f, float amp) {
        tone(at, length, f, f, amp, 0.001f, 0.16f);
        tone(at, length, 2.76f * f, 2.76f * f, 0.4f * amp, 0.001f, 0.07f);
        tone(at, length, 5.4f * f, 5.4f * f, 0.2f * amp, 0.001f, 0.03f);
    }

    // Scales the loudest sample to `peak`.
    std::vector<float> finish(float peak = 0.8f) {
        float max = 0.0f;
        for (float v : s_)
            max = std::max(max, std::abs(v));
        if (max > 0.0f) {
            for (float& v : s_)
                v *= peak / max;
        }
        return std::move(s_);
    }

  private:
    template <class F>
    void forEach(float at, float length, F&& f) {
        auto first = static_cast<std::size_t>(at * kRate);
        auto count = static_cast<std::size_t>(length * kRate);
        for (std::size_t i = 0; i < count && first + i < s_.size(); ++i) {
            f(s_[first + i]);
        }
    }

    const SineTable& sine_;
    std::vector<float> s_;
};

// A bright metallic tick: three inharmonic partials over a hiss transient.
std::vector<float> sawHit(const SineTable& sine) {
    Synth s(sine, 0.16f);
    s.tone(0.0f, 0.16f, 2350.0f, 2200.0f, 0.5f, 0.001f, 0.03f);
    s.tone(0.0f, 0.16f, 3590.0f, 3400.0f, 0.35f, 0.001f, 0.022f);
    s.tone(0.0f, 0.16f, 5210.0f, 5000.0f, 0.2f, 0.001f, 0.015f);
    s.noise(0.0f, 0.05f, 0.6f, 0.0005f, 0.008f, 3000.0f, true, 11);
    return s.finish();
}

// A falling thump under a crunch of low noise and two crackles.
std::vector<float> gateBreak(const SineTable& sine) {
    Synth s(sine, 0.5f);
    s.tone(0.0f, 0.3f, 170.0f, 50.0f, 0.9f, 0.002f, 0.09f);
    s.noise(0.0f, 0.45f, 1.6f, 0.001f, 0.09f, 1800.0f, false, 21);
    s.noise(0.05f, 0.2f, 0.5f, 0.001f, 0.03f, 4000.0f, true, 22);
    s.noise(0.12f, 0.2f, 0.4f, 0.001f, 0.025f, 4000.0f, true, 23);
    return s.finish();
}

// Two quick notes a fourth apart, B5 then E6.
std::vector<float> coin(const SineTable& sine) {
    Synth s(sine, 0.34f);
    s.tone(0.0f, 0.08f, 988.0f, 988.0f, 0.5f, 0.002f, 0.2f, Wave::softSquare);
    s.tone(0.07f, 0.27f, 1319.0f, 1319.0f, 0.5f, 0.002f, 0.09f, Wave::softSquare);
    return s.finish();
}

// A wooden knock, then a rising C major arpeggio.
std::vector<float> chest(const SineTable& sine) {
    Synth s(sine, 0.8f);
    s.tone(0.0f, 0.2f, 130.0f, 70.0f, 0.7f, 0.002f, 0.06f);
    s.noise(0.0f, 0.12f, 0.8f, 0.001f, 0.03f, 900.0f, false, 31);
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (int i = 0; i < 4; ++i) {
        s.note(0.12f + 0.08f * static_cast<float>(i), 0.44f, notes[i], 0.45f, 0.16f,
               Wave::triangle);
    }
    return s.finish();
}

// An upward sweep.
std::vector<float> collect(const SineTable& sine) {
    Synth s(sine, 0.22f);
    s.tone(0.0f, 0.22f, 700.0f, 1600.0f, 0.6f, 0.004f, 0.08f);
    s.tone(0.0f, 0.22f, 1400.0f, 3200.0f, 0.15f, 0.004f, 0.05f);
    return s.finish();
}

// A till: a hiss and two bells, G6 then C7.
std::vector<float> purchase(const SineTable& sine) {
    Synth s(sine, 0.56f);
    s.noise(0.0f, 0.06f, 0.5f, 0.0005f, 0.01f, 6000.0f, true, 41);
    s.bell(0.02f, 0.44f, 1568.0f, 0.5f);
    s.bell(0.11f, 0.44f, 2093.0f, 0.5f);
    return s.finish();
}

// A fanfare: C5, E5, G5 and a held C6.
std::vector<float> win(const SineTable& sine) {
    Synth s(sine, 1.4f);
    const float notes[] = {523.25f, 659.25f, 783.99f};
    for (int i = 0; i < 3; ++i) {
        s.note(0.13f * static_cast<float>(i), 0.18f, notes[i], 0.5f, 0.2f, Wave::triangle);
    }
    s.note(0.39f, 1.0f, 1046.5f, 0.55f, 0.45f, Wave::triangle);
    s.note(0.39f, 1.0f, 659.25f, 0.25f, 0.4f, Wave::sine);
    return s.finish();
}

// A short tick for buttons.
std::vector<float> click(const SineTable& sine) {
    Synth s(sine, 0.06f);
    s.tone(0.0f, 0.06f, 1800.0f, 1200.0f, 0.5f, 0.0005f, 0.012f);
    s.noise(0.0f, 0.02f, 0.3f, 0.0003f, 0.004f, 5000.0f, true, 51);
    return s.finish(0.6f);
}

// Three falling notes, the last one sagging.
std::vector<float> fail(const SineTable& sine) {
    Synth s(sine, 0.9f);
    s.tone(0.0f, 0.22f, 392.0f, 392.0f, 0.5f, 0.003f, 0.2f, Wave::triangle);
    s.tone(0.2f, 0.22f, 329.63f, 329.63f, 0.5f, 0.003f, 0.2f, Wave::triangle);
    s.tone(0.4f, 0.5f, 261.63f, 220.0f, 0.55f, 0.003f, 0.25f, Wave::triangle);
    return s.finish();
}

// A saw leaving the gun: a soft band of noise sweeping down, quiet so that steady fire stays
// in the background.
std::vector<float> whoosh(const SineTable& sine) {
    Synth s(sine, 0.16f);
    s.noise(0.0f, 0.16f, 0.7f, 0.03f, 0.05f, 2200.0f, false, 61);
    s.noise(0.0f, 0.1f, 0.25f, 0.02f, 0.03f, 5000.0f, true, 62);
    s.tone(0.0f, 0.12f, 420.0f, 260.0f, 0.12f, 0.02f, 0.05f);
    return s.finish(0.45f);
}

// A dull double buzz for a button that cannot be pressed.
std::vector<float> deny(const SineTable& sine) {
    Synth s(sine, 0.26f);
    s.tone(0.0f, 0.1f, 160.0f, 150.0f, 0.5f, 0.003f, 0.08f, Wave::softSquare);
    s.tone(0.13f, 0.12f, 140.0f, 125.0f, 0.5f, 0.003f, 0.08f, Wave::softSquare);
    return s.finish(0.6f);
}

// The run begins: a quick rising sweep under two bright notes.
std::vector<float> start(const SineTable& sine) {
    Synth s(sine, 0.45f);
    s.tone(0.0f, 0.25f, 300.0f, 900.0f, 0.4f, 0.005f, 0.12f);
    s.note(0.08f, 0.2f, 783.99f, 0.45f, 0.1f, Wave::triangle);
    s.note(0.18f, 0.27f, 1174.66f, 0.5f, 0.12f, Wave::triangle);
    return s.finish();
}

// A cube striking the station's target: a low knock with a little rattle.
std::vector<float> thud(const SineTable& sine) {
    Synth s(sine, 0.2f);
    s.tone(0.0f, 0.18f, 210.0f, 90.0f, 0.8f, 0.001f, 0.05f);
    s.noise(0.0f, 0.08f, 0.5f, 0.0005f, 0.015f, 1200.0f, false, 71);
    s.tone(0.0f, 0.08f, 1250.0f, 1100.0f, 0.15f, 0.001f, 0.012f);
    return s.finish(0.75f);
}

}  // namespace

std::span<const std::string_view> clipNames() {
    return kNames;
}

bool isKnownClip(std::string_view name) {
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

std::string knownClipList() {
    std::string list;
    for (std::string_view n : kNames) {
        if (!list.empty()) list += ", ";
        list += n;
    }
    return list;
}

std::vector<AudioClip> synthesizeClips() {
    std::vector<float> (*const builders[])(const SineTable&) = {
        sawHit, gateBreak, coin,   chest, collect, purchase, win,
        click,  fail,      whoosh, deny,  start,   thud};
    static_assert(std::size(builders) == std::size(kNames));
    const SineTable sine;
    std::vector<AudioClip> clips;
    clips.reserve(std::size(kNames));
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        clips.push_back({std::string(kNames[i]), kClipSampleRate, builders[i](sine)});
    }
    return clips;
}

std::span<const AudioClip> clipLibrary() {
    static const std::vector<AudioClip> library = synthesizeClips();
    return library;
}

const AudioClip* findClip(std::string_view name) {
    for (const AudioClip& c : clipLibrary()) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

}  // namespace sawline
