#pragma once
// The window game's input: SDL events turned into the game's touches, pointer and axes.
//
// - Holding the left mouse button is a touch (began, moved while held, stationary, ended) and
//   the mouse is the primary pointer; each finger on a touch screen is a touch too. A new
//   touch takes the lowest free id, so the mouse alone is touch 0. Mouse events SDL makes up
//   from touches are ignored, so a finger counts once.
// - A touch that begins and ends within one frame reports began in that frame and ended in
//   the next, so the game always sees the press.
// - "Mouse X" / "Mouse Y": pointer travel since the previous frame, one unit per 10 pixels of a
//   screen 720 pixels wide (72 units across the screen whatever its size); x right, y up.
// - A press on a UI button (the top one under the point, as buttonAt finds it) clicks it; a
//   button that is not interactable ignores it. The press is a touch as well, so the player
//   taps start and keeps holding to fire.
// - Escape (or closing the window) quits; R restarts the level; F3 shows the debug line.
// - Losing focus or minimising the window pauses the game; touches held then are cancelled.
//
// - A pointer driver (the autoplay player), when set, acts after the frame's SDL events are
//   taken: its presses, moves and releases become left-button mouse events handled exactly
//   like the real mouse's, so it reaches the game only the way a hand on the mouse does.
//
// Positions are game screen pixels: the letterboxed picture's, origin bottom-left, y up.

#include <SDL.h>

#include <functional>
#include <vector>

#include "app/pointer_action.h"
#include "platform/input.h"
#include "render/viewport.h"

namespace sawline {

// From window coordinates (points, origin top-left) to game screen pixels.
struct PointerMapping {
    Vec2 windowSize{720.0f, 1280.0f};    // points
    Vec2 drawableSize{720.0f, 1280.0f};  // pixels (larger on high-DPI screens)
    Viewport viewport{0, 0, 720, 1280};  // the picture inside the drawable

    Vec2 toScreen(Vec2 windowPoint) const;
    Vec2 toWindow(Vec2 screenPoint) const;
    static PointerMapping of(SDL_Window* window);
};

inline constexpr float kAxisPixelsPerUnit = 10.0f;
inline constexpr float kAxisReferenceWidth = 720.0f;

// The left-button mouse event a pointer action makes, in window points; `from` is where the
// pointer was (a motion carries its travel).
SDL_Event mouseEvent(const PointerAction& action, Vec2 from, const PointerMapping& mapping);

class WindowInput final : public InputSource {
  public:
    // `window` may be null (tests set the mapping by hand). `overlay`, when given, is sampled
    // after the live input every frame (a scripted input on top of the player's).
    explicit WindowInput(SDL_Window* window, InputSource* overlay = nullptr);

    // Takes every pending SDL event (none without a window) and the driver's actions, then
    // applies what they did to `input`.
    void sample(Input& input, Runtime& runtime) override;
    void setDriver(PointerDriver* driver) { driver_ = driver; }

    // One event (sample() calls this for each one it takes from SDL).
    void handle(const SDL_Event& event);
    // Applies the events handled since the last call (sample() without pumping SDL).
    void apply(Input& input, Runtime& runtime);
    // Takes pending events without applying them (while the game is paused); waits up to
    // `timeoutMs` for the first.
    void pump(int timeoutMs = 0);

    void setMapping(const PointerMapping& mapping) { mapping_ = mapping; }
    const PointerMapping& mapping() const { return mapping_; }
    // Every SDL event also goes here (the controller rumble watches devices come and go).
    void setListener(std::function<void(const SDL_Event&)> listener) {
        listener_ = std::move(listener);
    }

    bool quitRequested() const { return quit_; }
    bool paused() const { return !focused_ || minimised_; }
    bool debugLine() const { return debugLine_; }

  private:
    struct Pending {
        int id = 0;
        bool began = false;
        bool moved = false;
        bool ended = false;
        bool cancelled = false;
        Vec2 position{0.0f};
    };
    Pending& pending(int id);
    int freeId() const;
    int fingerTouch(SDL_FingerID finger) const;
    void press(int id, Vec2 position);
    void move(int id, Vec2 position);
    void release(int id, Vec2 position);
    void endAll();

    SDL_Window* window_;
    InputSource* overlay_;
    PointerDriver* driver_ = nullptr;
    std::vector<PointerAction> actions_;
    PointerMapping mapping_;
    std::function<void(const SDL_Event&)> listener_;
    std::vector<Pending> pending_;
    std::vector<Pending> carried_;  // ends of touches that began in the frame they ended
    std::vector<int> down_;         // touch ids on the screen now
    std::vector<std::pair<SDL_FingerID, int>> fingers_;
    std::vector<Vec2> presses_;  // where presses landed this frame, for the buttons
    int mouseTouch_ = -1;        // the mouse's touch id while the button is held
    bool pointerMoved_ = false;
    Vec2 pointer_{0.0f};
    Vec2 axis_{0.0f};
    bool quit_ = false;
    bool restart_ = false;
    bool focused_ = true;
    bool minimised_ = false;
    bool debugLine_ = false;
};

}  // namespace sawline
