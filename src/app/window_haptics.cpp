/*
 * Plays haptic presets as rumble on one SDL game controller. The constructor opens the first
 * controller found, handle() opens or replaces it as devices come and go, and pulse() sends the
 * preset's motor strengths to the open one. While the object lives, a null controller_ goes with
 * an instance_ of -1.
 */
#include "app/window_haptics.h"

namespace sawline {

RumblePreset rumbleFor(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::LightImpact:
            return {0x1800, 0x7000, 25};
        case HapticPreset::MediumImpact:
            return {0x7000, 0xA000, 45};
    }
    return {};
}

ControllerRumble::ControllerRumble() {
    subsystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (subsystem_) openFirst();
}

ControllerRumble::~ControllerRumble() {
    if (controller_) SDL_GameControllerClose(controller_);
    // Balances a successful init only; the controller has to be closed before its subsystem goes.
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void ControllerRumble::openFirst() {
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
        if (!SDL_IsGameController(i)) continue;
        controller_ = SDL_GameControllerOpen(i);
        if (controller_)
            instance_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_));
    }
}

void ControllerRumble::handle(const SDL_Event& event) {
    if (!subsystem_) return;
    // `which` is a device index when added but an instance id when removed, so only removal
    // compares it with instance_.
    if (event.type == SDL_CONTROLLERDEVICEADDED && !controller_) {
        openFirst();
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED && controller_ &&
               event.cdevice.which == instance_) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
        instance_ = -1;
        // Another controller may have been connected all along, passed over while this one was
        // open.
        openFirst();
    }
}

bool ControllerRumble::pulse(HapticPreset preset) {
    if (!controller_) return false;
    RumblePreset r = rumbleFor(preset);
    return SDL_GameControllerRumble(controller_, r.low, r.high, r.milliseconds) == 0;
}

std::string ControllerRumble::name() const {
    const char* n = controller_ ? SDL_GameControllerName(controller_) : nullptr;
    return n ? n : "";
}

}  // namespace sawline
