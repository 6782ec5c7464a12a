/*
 * Keeps the stored flag, hapticOff, the icons and the haptic controller in step. Starting up reads
 * the store and applies it; a click flips the flag, applies it and writes it back.
 */
#include "settings/haptic_on_off_controller.h"

#include "flow/progress_keys.h"
#include "platform/haptics.h"
#include "platform/store.h"
#include "platform/ui_image.h"

namespace sawline {

void HapticOnOffController::onBegin() {
    // Written only when the key is missing, so a saved choice survives.
    if (!store().hasKey(keys::kHapticOff)) store().setInt(keys::kHapticOff, 0);
    LoadSettings();
    ClickIconChange();
    // With haptics on, the controller keeps whatever state the scene gave it.
    if (hapticOff && haptic) haptic->setEnabled(false);
}

void HapticOnOffController::ClickButton() {
    hapticOff = !hapticOff;
    if (haptic) haptic->setEnabled(!hapticOff);
    SaveSettings();
    ClickIconChange();
}

void HapticOnOffController::LoadSettings() {
    // Only a stored 1 means off; 0 or 2 reads as on.
    hapticOff = store().getInt(keys::kHapticOff, 0) == 1;
}

void HapticOnOffController::SaveSettings() {
    store().setInt(keys::kHapticOff, hapticOff ? 1 : 0);
}

void HapticOnOffController::ClickIconChange() {
    if (activeImage) activeImage->setEnabled(!hapticOff);
    if (disableImage) disableImage->setEnabled(hapticOff);
}

}  // namespace sawline
