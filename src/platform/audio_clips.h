#pragma once
// The game's sound effects, synthesised in code at start-up (no binary assets): short tones,
// chirps and noise bursts with envelopes, 44,100 Hz mono float samples in [-1, 1].

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sawline {

inline constexpr int kClipSampleRate = 44100;

struct AudioClip {
    std::string name;
    int sampleRate = kClipSampleRate;
    std::vector<float> samples;

    float duration() const {
        return static_cast<float>(samples.size()) / static_cast<float>(sampleRate);
    }
};

// The names of every clip, in a fixed order.
std::span<const std::string_view> clipNames();
bool isKnownClip(std::string_view name);
// "sawHit, gateBreak, ..." for error messages.
std::string knownClipList();

// Builds every clip, in clipNames() order. Deterministic: the same samples on every machine
// and run.
std::vector<AudioClip> synthesizeClips();

// The clips of this process: synthesised once, on first use (about 12 ms), and constant from
// then on, so every runtime shares them.
std::span<const AudioClip> clipLibrary();
// A clip of the library by name, or null.
const AudioClip* findClip(std::string_view name);

}  // namespace sawline
