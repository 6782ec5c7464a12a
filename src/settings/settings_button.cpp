#include "settings/settings_button.h"

#include "platform/haptics.h"
#include "platform/object.h"
#include "platform/runtime.h"

namespace sawline {

namespace {
constexpr float kOpenWidth = 1.7f;
constexpr float kFoldSeconds = 0.2f;
}  // namespace

void SettingsButton::Click() {
    runtime().haptics().playPreset(HapticPreset::MediumImpact, false);
    if (subObject) {
        // A click during a fold turns it round from where it is.
        fold_.kill();
        fold_ = runtime().tweens().scaleX(*subObject, open ? 0.0f : kOpenWidth, kFoldSeconds);
    }
    open = !open;
}

}  // namespace sawline
