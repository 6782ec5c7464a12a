#pragma once
// Vibration pulses. Game code asks for a preset; the service spaces pulses out, lets the
// scene's HapticController switch them off, records every request, and hands the pulses that
// play to a device hook (the window game connects a controller's rumble).
//
// Gating: while the scene holds a HapticController that is disabled or on an inactive object,
// no pulse plays, forced or not. A scene without one plays pulses.
// Spacing: a pulse within `minInterval` seconds of real time after the last played one is
// skipped unless forced.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"

namespace sawline {

class Runtime;
class Scene;

enum class HapticPreset { LightImpact, MediumImpact };

enum class PulseResult { played, skippedInterval, skippedDisabled };

struct PulseRecord {
    double time = 0.0;  // real time of the request
    HapticPreset preset = HapticPreset::LightImpact;
    bool forced = false;
    PulseResult result = PulseResult::played;
};

// Its enabled flag is the player's haptics setting.
class HapticController : public Component {};

class HapticsService {
  public:
    static constexpr std::size_t kRecordLimit = 1024;

    explicit HapticsService(Runtime& runtime);
    ~HapticsService();
    HapticsService(const HapticsService&) = delete;
    HapticsService& operator=(const HapticsService&) = delete;

    // Returns whether the pulse plays.
    bool playPreset(HapticPreset preset, bool force = false);

    float minInterval() const { return minInterval_; }
    void setMinInterval(float seconds) { minInterval_ = seconds < 0.0f ? 0.0f : seconds; }

    // Receives each played pulse at the end of the frame that asked for it.
    void setDevice(std::function<void(HapticPreset)> device) { device_ = std::move(device); }

    // The most recent requests (up to kRecordLimit), oldest first.
    std::span<const PulseRecord> pulses() const { return records_; }
    std::uint64_t playedCount() const { return played_; }
    std::uint64_t requestCount() const { return requests_; }

    // Frame end: delivers this frame's pulses to the device.
    void update(float unscaledDeltaTime);
    // Scene unload: undelivered pulses and the known controllers go; the record stays.
    void clear();

  private:
    bool gated();
    void findControllers(const Scene& scene);

    Runtime& runtime_;
    float minInterval_ = 0.1f;
    double lastPulse_ = 0.0;
    bool anyPulse_ = false;
    std::function<void(HapticPreset)> device_;
    std::vector<HapticPreset> pending_;
    std::vector<PulseRecord> records_;
    std::uint64_t played_ = 0;
    std::uint64_t requests_ = 0;
    // The scene's controllers, found again when the scene or its component count changes.
    std::vector<Ref<HapticController>> controllers_;
    const Scene* scannedScene_ = nullptr;
    std::size_t scannedCount_ = 0;
    const Component* lastScanned_ = nullptr;
};

}  // namespace sawline
