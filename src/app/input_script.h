#pragma once
// The headless input script: JSON Lines, one line per frame that changes anything.
//
//   {"frame": 1, "touches": [{"id": 0, "phase": "began", "x": 360, "y": 900}], "held": true,
//    "mouseX": 1.5, "invoke": [{"object": "/UI/Start", "component": "StartEvent",
//    "op": "OnMouseDowns", "args": []}]}
//
// Frames count from 1. Touches and the held flag carry over to later frames (a touch that began
// or moved then rests as stationary; an ended or cancelled touch is gone the frame after);
// "mouseX" and "invoke" apply to their frame only. Lines must come in frame order.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/input.h"

namespace sawline {

class ScriptError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct ScriptTouch {
    int id = 0;
    TouchPhase phase = TouchPhase::began;
    Vec2 position{0.0f};
};

struct ScriptInvoke {
    std::string object;
    std::string component;
    std::string op;
    std::vector<float> args;
};

struct ScriptFrame {
    std::uint64_t frame = 0;
    std::size_t line = 0;
    std::vector<ScriptTouch> touches;
    std::optional<bool> held;
    float mouseX = 0.0f;
    float mouseY = 0.0f;
    std::vector<ScriptInvoke> invokes;
    std::vector<std::string> clicks;  // UI buttons by object path
};

class InputScript final : public InputSource {
  public:
    // Parses the whole script; throws ScriptError naming the file, line and problem.
    static InputScript fromFile(const std::filesystem::path& file);
    static InputScript fromText(const std::string& text, const std::string& name = "script");

    void sample(Input& input, Runtime& runtime) override;

    // A failed invocation stops the run: the first error, with its line.
    const std::string& error() const { return error_; }
    const std::vector<ScriptFrame>& frames() const { return frames_; }
    std::uint64_t lastFrame() const { return frames_.empty() ? 0 : frames_.back().frame; }

  private:
    std::string name_;
    std::vector<ScriptFrame> frames_;
    std::size_t next_ = 0;
    std::string error_;
};

}  // namespace sawline
