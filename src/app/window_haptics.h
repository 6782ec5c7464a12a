#pragma once
// Haptic pulses on a game controller's rumble motors: the first controller connected plays the
// light and medium presets; controllers may come and go while the game runs. Without one the
// pulses are only recorded (by the haptics service), as on a phone with vibration off.

#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/haptics.h"

namespace sawline {

struct RumblePreset {
    std::uint16_t low = 0;   // the heavy motor, 0..65535
    std::uint16_t high = 0;  // the light motor
    std::uint32_t milliseconds = 0;
};

// Light is a short tick on the light motor, medium a firmer thump on both.
RumblePreset rumbleFor(HapticPreset preset);

class ControllerRumble {
  public:
    ControllerRumble();
    ~ControllerRumble();
    ControllerRumble(const ControllerRumble&) = delete;
    ControllerRumble& operator=(const ControllerRumble&) = delete;

    // Watches controllers being connected and removed.
    void handle(const SDL_Event& event);
    // Rumbles the connected controller; false when there is none or it cannot rumble.
    bool pulse(HapticPreset preset);

    bool connected() const { return controller_ != nullptr; }
    std::string name() const;

  private:
    void openFirst();

    bool subsystem_ = false;
    SDL_GameController* controller_ = nullptr;
    SDL_JoystickID instance_ = -1;
};

}  // namespace sawline
