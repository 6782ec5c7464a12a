/*
 * Each request is judged at once but delivered later: playPreset checks the scene's controllers,
 * then the spacing, records the outcome and queues a pulse that passes, and update hands the queue
 * to the device hook. The controller list is a cache over the scene's component list, which gated
 * refreshes when that list has visibly changed.
 */
#include "platform/haptics.h"

#include "platform/clock.h"
#include "platform/register_platform.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace sawline {

void registerHapticsComponents(Registry& r) {
    r.add<HapticController>("HapticController");
}

HapticsService::HapticsService(Runtime& runtime) : runtime_(runtime) {
    pending_.reserve(4);
    records_.reserve(kRecordLimit);  // requests in play do not allocate
    controllers_.reserve(8);
}
HapticsService::~HapticsService() = default;

void HapticsService::findControllers(const Scene& scene) {
    // Components are appended, and destroyed ones swept out: while the entries scanned last
    // time stand where they stood (the last of them unchanged), only the new ones need a look.
    const std::vector<Component*>& all = scene.components();
    std::size_t from = scannedCount_;
    // With 10 entries scanned, 12 present now and entry 9 unchanged, only entries 10 and 11 are
    // examined.
    if (&scene != scannedScene_ || all.size() < scannedCount_ ||
        (scannedCount_ > 0 && all[scannedCount_ - 1] != lastScanned_)) {
        controllers_.clear();
        from = 0;
    }
    for (std::size_t i = from; i < all.size(); ++i) {
        Component* c = all[i];
        if (!c->alive()) continue;
        if (auto* h = dynamic_cast<HapticController*>(c)) controllers_.emplace_back(h);
    }
    scannedScene_ = &scene;
    scannedCount_ = all.size();
    lastScanned_ = all.empty() ? nullptr : all.back();
}

bool HapticsService::gated() {
    const Scene* scene = runtime_.scene();
    if (!scene) return false;
    if (scene != scannedScene_ || scene->components().size() != scannedCount_ ||
        (scannedCount_ > 0 && scene->components()[scannedCount_ - 1] != lastScanned_)) {
        findControllers(*scene);
    }
    for (const Ref<HapticController>& h : controllers_) {
        // One disabled controller is enough to block the pulse, whatever the others say.
        if (h && !h->isActiveAndEnabled()) return true;
    }
    return false;
}

bool HapticsService::playPreset(HapticPreset preset, bool force) {
    double now = runtime_.clock().unscaledTimePrecise();
    PulseResult result = PulseResult::played;
    // This test comes before the spacing test, so force cannot get past it, and a request that
    // fails both is recorded as skippedDisabled.
    if (gated()) {
        result = PulseResult::skippedDisabled;
    } else if (!force && anyPulse_ && now - lastPulse_ < static_cast<double>(minInterval_)) {
        result = PulseResult::skippedInterval;
    }
    // Dropping the older 512 records together keeps the vector within its reserve and pays for the
    // move once per 512 requests.
    if (records_.size() >= kRecordLimit) {
        records_.erase(records_.begin(), records_.begin() + kRecordLimit / 2);
    }
    records_.push_back({now, preset, force, result});
    ++requests_;
    if (result != PulseResult::played) return false;
    ++played_;
    // Skipped requests do not get here, so they never lengthen the wait.
    lastPulse_ = now;
    anyPulse_ = true;
    pending_.push_back(preset);
    return true;
}

void HapticsService::update(float) {
    if (device_) {
        for (HapticPreset p : pending_)
            device_(p);
    }
    // Without a device the pulses are dropped, not kept for a hook set later.
    pending_.clear();
}

void HapticsService::clear() {
    pending_.clear();
    controllers_.clear();
    // Forgetting the scene forces a full scan next time. lastScanned_ can stay as it is, because
    // it is compared only when scannedCount_ is above zero.
    scannedScene_ = nullptr;
    scannedCount_ = 0;
}

}  // namespace sawline
