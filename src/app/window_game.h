#pragma once
// The window game: a portrait SDL window with an OpenGL 3.3 context, driven by mouse or touch,
// drawing the scene and its HUD, with sound and controller rumble. Frames use real frame times
// (at most kLongestFrame) and are paced at the frame rate the game asks for; while the window
// is minimised or has lost focus no frame is stepped.
//
// In the browser build the window is the page's canvas with WebGL2, the browser's animation
// frames pace the loop (runWindow returns at once and the game runs on), and haptic pulses go
// to the Vibration API.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay.h"

namespace sawline {

inline constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct WindowOptions {
    std::filesystem::path contentRoot;
    std::string scene = "main";
    std::filesystem::path store;          // empty: the player's store (defaultStoreFile())
    std::filesystem::path analytics;      // empty: beside the store
    std::filesystem::path input;          // a scripted input laid over the live one
    std::optional<std::uint64_t> frames;  // quit after this many; none: play until quit
    std::uint64_t seed = 1;
    // Game time per frame whatever the wall clock says, so that a scripted recording plays the
    // same on a slow machine; none: real frame times.
    std::optional<double> fixedFrameTime;
    int width = 720;  // window size in points
    int height = 1280;
    bool sizeGiven = false;  // otherwise the window shrinks to fit a smaller display
    std::filesystem::path screenshot;
    // The frames to capture; none: the last frame of --frames, else 60. With more than one,
    // frame N goes to the screenshot's name with "-N" before its extension.
    std::vector<std::uint64_t> screenshotFrames;
    bool stats = false;     // print frame timings as JSON at the end
    bool uncapped = false;  // no vsync, no frame limiter (benchmarks)
    std::filesystem::path font = kDefaultFont;
    bool logToStderr = false;
    std::filesystem::path logFile;
    bool logFrames = false;
    std::optional<AutoplayOptions> autoplay;  // the autoplay player drives the mouse
};

struct WindowResult {
    int exitCode = 0;   // 0 played, 1 bad input or no window, 2 a scripted step failed
    std::string error;  // one line when exitCode != 0
};

// Whether a window can be expected here: an X or Wayland display, or SDL's offscreen driver.
bool displayAvailable();

// Runs the window game until the player quits or `frames` have run. Warnings the game plays
// on through (no sound, a missing font) go to stderr as one line each.
WindowResult runWindow(const WindowOptions& options);

}  // namespace sawline
