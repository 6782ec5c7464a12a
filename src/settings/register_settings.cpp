/*
 * Registers the settings components with their fields, their click ops and a check each. The
 * checks are plain functions handed over by address, and each reports an unset reference under the
 * name that field is registered with.
 */
#include "platform/haptics.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/ui_image.h"
#include "settings/haptic_on_off_controller.h"
#include "settings/settings_button.h"
#include "settings/sound_manager.h"

namespace sawline {

namespace {

void checkSound(const SoundManager& s, const SceneCheck& ctx) {
    if (!s.activeImage) ctx.fail("activeImage", "needs the icon shown while sound is on");
    if (!s.disableImage) ctx.fail("disableImage", "needs the icon shown while sound is off");
}

// HapticOnOffController skips unset references when it runs, so without this check a missing
// haptic would go unnoticed: the icons and the stored flag would still change while no controller
// was switched. The icons are required on templates too.
void checkHaptic(const HapticOnOffController& h, const SceneCheck& ctx) {
    if (!h.activeImage) ctx.fail("activeImage", "needs the icon shown while haptics are on");
    if (!h.disableImage) ctx.fail("disableImage", "needs the icon shown while haptics are off");
    // The controller lives with the managers, outside any template: the scene sets it.
    if (!h.object().isTemplate() && !h.haptic)
        ctx.fail("haptic", "needs the scene's HapticController that gates every pulse");
}

void checkSettingsButton(const SettingsButton& b, const SceneCheck& ctx) {
    // Without the panel, Click still plays its pulse and flips open, but nothing folds.
    if (!b.subObject) ctx.fail("subObject", "needs the settings sub-panel to open and close");
}

}  // namespace

void registerSettings(Registry& r) {
    r.add<SoundManager>("SoundManager")
        .field("activeImage", &SoundManager::activeImage)
        .field("disableImage", &SoundManager::disableImage)
        .field("soundOff", &SoundManager::soundOff)
        .op("ClickButton", &SoundManager::ClickButton)
        .check(&checkSound);
    // A scene value for hapticOff does not outlast onBegin, which replaces it with the stored
    // setting.
    r.add<HapticOnOffController>("HapticOnOffController")
        .field("haptic", &HapticOnOffController::haptic)
        .field("activeImage", &HapticOnOffController::activeImage)
        .field("disableImage", &HapticOnOffController::disableImage)
        .field("hapticOff", &HapticOnOffController::hapticOff)
        .op("ClickButton", &HapticOnOffController::ClickButton)
        .check(&checkHaptic);
    // The open field should match the panel's starting width, because Click chooses its target
    // from it before flipping it: false unfolds to 1.7, true folds to 0.
    r.add<SettingsButton>("SettingsButton")
        .field("subObject", &SettingsButton::subObject)
        .field("open", &SettingsButton::open)
        .op("Click", &SettingsButton::Click)
        .check(&checkSettingsButton);
}

}  // namespace sawline
