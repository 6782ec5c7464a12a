// The window game end to end: the `sawline` executable under SDL's offscreen video driver
// (OpenGL through EGL on Mesa's software renderer, no X server) or an X display, driven by a
// scripted input, writing screenshots that are checked for the level and the HUD. Also the
// command line's window flags and their errors.
//
// There is no skipping: a machine where no OpenGL 3.3 context can be made fails here, with the
// game's own error line (scripts/setup.sh installs Mesa, EGL and the font).

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "support/temp_dir.h"

namespace sawline {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

namespace fs = std::filesystem;

struct Exec {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the game from the repository's folder with `env` (VAR=value words) before it. Under the
// sanitizers, leak checking is off for the game's process: Mesa's drivers, loaded and unloaded
// by SDL, leave their own allocations behind at exit (every headless test still checks ours).
Exec run(const std::vector<std::string>& args, const TempDir& dir, const std::string& env) {
    std::string cmd = "cd '" + (fs::path(SAWLINE_TEST_DIR) / "..").string() + "' && env " + env +
                      " ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" '" + SAWLINE_BINARY + "'";
    for (const std::string& a : args)
        cmd += " '" + a + "'";
    cmd += " > '" + (dir.path() / "out.txt").string() + "' 2> '" +
           (dir.path() / "err.txt").string() + "' < /dev/null";
    int status = std::system(cmd.c_str());
    Exec r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readFile(dir.path() / "out.txt");
    r.err = readFile(dir.path() / "err.txt");
    return r;
}

// The offscreen driver needs no X server; no sound card either.
const std::string kOffscreen = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy";

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    static Picture load(const fs::path& file) {
        Picture p;
        int channels = 0;
        unsigned char* data = stbi_load(file.string().c_str(), &p.width, &p.height, &channels, 4);
        if (data) {
            p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 4);
            stbi_image_free(data);
        }
        return p;
    }
    // Pixels in the rectangle [x0, x1) x [y0, y1) (from the top-left) that pass `test`.
    int count(int x0, int y0, int x1, int y1,
              const std::function<bool(int r, int g, int b)>& test) const {
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, height); ++y) {
            for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) {
                const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
                n += test(p[0], p[1], p[2]);
            }
        }
        return n;
    }
    int distinctColours() const {
        std::vector<int> seen;
        for (std::size_t i = 0; i < rgba.size() && seen.size() < 1000; i += 4 * 97) {
            int c = rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2];
            if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
        }
        return static_cast<int>(seen.size());
    }
};

// Colour tests for what the level shows.
bool white(int r, int g, int b) {
    return r > 235 && g > 235 && b > 235;
}
bool outline(int r, int g, int b) {
    return r + g + b < 330;
}
bool runnerOrange(int r, int g, int b) {
    return r > 170 && g > 60 && g < 170 && b < 100;
}
bool asphalt(int r, int g, int b) {
    return r > 60 && r < 130 && g > 60 && g < 130 && b >= r && b < 150 && std::abs(r - g) < 15;
}
bool shopBlue(int r, int g, int b) {
    return r < 80 && g > 90 && g < 170 && b > 190;
}

// Plays the bundled level in a 720 x 1280 window and returns the screenshot after `frames`,
// each a 60th of a second of game time however long the machine takes to draw it.
Picture play(const TempDir& dir, int frames, const std::string& name) {
    fs::path shot = dir.path() / (name + ".png");
    Exec r = run(
        {"run", "--window", "--size", "720x1280", "--store", (dir.path() / "progress.db").string(),
         "--input", "content/scripts/window_demo.jsonl", "--frames", std::to_string(frames), "--dt",
         "0.0166667", "--screenshot", shot.string()},
        dir, kOffscreen);
    EXPECT_EQ(r.exitCode, 0) << "the window game did not run: " << r.err;
    Picture p = Picture::load(shot);
    EXPECT_EQ(p.width, 720) << "no screenshot at " << shot << "; stderr: " << r.err;
    EXPECT_EQ(p.height, 1280);
    return p;
}

TEST(WindowGame, StartScreenShowsTheLevelTheStartPanelAndTheShop) {
    TempDir dir;
    Picture p = play(dir, 3, "start");
    ASSERT_EQ(p.width, 720);
    EXPECT_GT(p.distinctColours(), 40) << "the picture is blank or flat";
    // The runner (orange body, under the camera's eye) in the lower middle, on the road.
    EXPECT_GT(p.count(240, 640, 480, 860, runnerOrange), 1500);
    EXPECT_GT(p.count(60, 640, 260, 800, asphalt), 16000);
    // "TAP TO START": white letters with a dark outline in the start panel's text box.
    EXPECT_GT(p.count(60, 490, 660, 590, white), 800);
    EXPECT_GT(p.count(60, 490, 660, 590, outline), 300);
    // The three shop buttons at the bottom, with their titles and prices.
    for (int centre : {130, 360, 590}) {
        EXPECT_GT(p.count(centre - 90, 1020, centre + 90, 1200, shopBlue), 8000) << centre;
        EXPECT_GT(p.count(centre - 90, 1020, centre + 90, 1100, white), 150) << centre;
    }
    // No level caption yet: the main panel shows when the game starts. (The far road and its
    // gates sit behind the caption's box, so its white strokes tell, not the dark outline.)
    EXPECT_LT(p.count(250, 45, 470, 115, white), 150);
}

TEST(WindowGame, PlayingShowsTheRunnerAndTheLevelCaption) {
    TempDir dir;
    Picture p = play(dir, 150, "playing");
    ASSERT_EQ(p.width, 720);
    EXPECT_GT(p.distinctColours(), 40);
    EXPECT_GT(p.count(240, 640, 480, 860, runnerOrange), 1500);
    EXPECT_GT(p.count(60, 640, 260, 800, asphalt), 16000);
    // The caption "关卡 1": strokes of white in a dark outline, in its box at the top.
    EXPECT_GT(p.count(250, 45, 470, 115, white), 400);
    EXPECT_GT(p.count(250, 45, 470, 115, outline), 250);
    // The start panel and the shop have gone.
    EXPECT_LT(p.count(60, 1020, 660, 1200, shopBlue), 2000);
}

TEST(WindowGame, TheAutoplayPlayerDrivesTheWindowsMouse) {
    TempDir dir;
    const fs::path store = dir.path() / "progress.db";
    const fs::path shot = dir.path() / "autoplay.png";
    Exec r = run({"run", "--window", "--size", "720x1280", "--store", store.string(), "--autoplay",
                  "--frames", "150", "--dt", "0.0166667", "--screenshot", shot.string()},
                 dir, kOffscreen);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // It bought an upgrade in the shop and started the run: the shop has gone, and the runner
    // has steered to the fire-rate gate on the left.
    Picture p = Picture::load(shot);
    ASSERT_EQ(p.width, 720) << r.err;
    EXPECT_LT(p.count(60, 1020, 660, 1200, shopBlue), 2000);
    EXPECT_GT(p.count(60, 640, 300, 860, runnerOrange), 1500);
    Exec stored = run({"run", "--headless", "--store", store.string(), "--frames", "0"}, dir, "");
    ASSERT_EQ(stored.exitCode, 0) << stored.err;
    EXPECT_NE(stored.out.find("\"pressFireRateValue\": 1"), std::string::npos) << stored.out;
}

// The trophy pieces of the station's target and the fill of its meter.
bool trophyGold(int r, int g, int b) {
    return r > 235 && g >= 190 && g <= 218 && b >= 44 && b <= 75;  // the coin icon has b 38
}

// At the station the camera shows the target being filled and its meter in the middle third of
// the screen, clear of the HUD above. Frames of a 20th of a second reach the station sooner; the
// third level is the first with a station.
TEST(WindowGame, AtTheStationTheTargetAndItsMeterAreInTheMiddleThird) {
    TempDir dir;
    Exec level = run({"run", "--headless", "--store", (dir.path() / "progress.db").string(),
                      "--level", "3", "--frames", "0"},
                     dir, "");
    ASSERT_EQ(level.exitCode, 0) << level.err;
    writeFile(dir.path() / "hold.jsonl",
              R"({"frame": 2, "click": "/UI/StartPanel", )"
              R"("touches": [{"id": 0, "phase": "began", "x": 360, "y": 900}]})"
              "\n");
    fs::path shot = dir.path() / "station.png";
    Exec r =
        run({"run", "--window", "--uncapped", "--size", "360x640", "--store",
             (dir.path() / "progress.db").string(), "--input", (dir.path() / "hold.jsonl").string(),
             "--frames", "444", "--dt", "0.05", "--screenshot", shot.string()},
            dir, kOffscreen);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Picture p = Picture::load(shot);
    ASSERT_EQ(p.height, 640);
    const int middle = p.count(0, 213, 360, 427, trophyGold);
    const int elsewhere =
        p.count(0, 0, 360, 213, trophyGold) + p.count(0, 427, 360, 640, trophyGold);
    EXPECT_GT(middle, 1000);
    EXPECT_LT(elsewhere, middle / 20);
    EXPECT_EQ(p.count(0, 213, 60, 427, trophyGold) + p.count(300, 213, 360, 427, trophyGold), 0);
}

TEST(WindowGame, FlagErrorsAreOneLine) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string env;
        std::string says;
    } cases[] = {
        {{"run", "--window", "--size", "12x34"}, kOffscreen, "--size"},
        {{"run", "--window", "--size", "wide"}, kOffscreen, "--size"},
        {{"run", "--window", "--dump", "/Carrier"}, kOffscreen, "headless runs only"},
        {{"run", "--headless", "--screenshot", "x.png"}, kOffscreen, "needs the window"},
        {{"run", "--window", "--frames", "2"},
         "SDL_VIDEODRIVER=nosuchdriver",
         "cannot open a window"},
        {{"run", "--window", "--scene", "nosuchscene", "--frames", "2"}, kOffscreen, "nosuchscene"},
        {{"run", "--headless", "--frames", "abc"}, "", "--frames"},
        {{"roadgen", "--scene", "roadgen_demo", "--object", "/Road", "--generator", "bogus"},
         "",
         "--generator"},
    };
    for (const Case& c : cases) {
        Exec r = run(c.args, dir, c.env);
        EXPECT_EQ(r.exitCode, 1) << c.says << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST(WindowGame, PlaysOnWithoutItsFontAndWithoutADisplayRunsHeadless) {
    TempDir dir;
    fs::path shot = dir.path() / "nofont.png";
    Exec r = run({"run", "--window", "--size", "360x640", "--store", (dir.path() / "p.db").string(),
                  "--frames", "3", "--font", "/nonexistent/font.ttc", "--screenshot", shot.string(),
                  "--stats"},
                 dir, kOffscreen);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("/nonexistent/font.ttc"), std::string::npos) << r.err;
    EXPECT_EQ(Picture::load(shot).width, 360);
    EXPECT_NE(r.out.find("\"drawCallsPerFrame\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"audio\":\"dummy\""), std::string::npos) << r.out;  // the device opened

    // With no display the same command plays headless and prints the summary.
    r = run({"run", "--frames", "3"}, dir, "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"gameState\""), std::string::npos) << r.out;
}

}  // namespace
}  // namespace sawline
