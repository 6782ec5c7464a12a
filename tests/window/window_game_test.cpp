// The window game end to end: the `sawline` executable under SDL's offscreen video driver
// (OpenGL through EGL on Mesa's software renderer, no X server) or an X display, driven by a
// scripted input, writing screenshots whose regions are checked for what each moment of the
// level shows. Also the command line's window flags and their errors.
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
#include <utility>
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

// Colour tests for what the level shows (the HUD's colours are unlit, so they come out as
// authored; the world's are lit and fogged, so their tests are looser).
bool white(int r, int g, int b) {
    return r > 225 && g > 225 && b > 225;
}
bool gold(int r, int g, int b) {
    return r > 180 && g > 130 && b < 95 && r - b > 120;
}
bool barGreen(int r, int g, int b) {  // brighter than any lit grass
    return g > 225 && r < 160 && b < 140;
}
bool buttonGreen(int r, int g, int b) {
    return g > 160 && r < 80 && b < 120;
}
bool shopBlue(int r, int g, int b) {
    return r < 80 && g > 100 && g < 170 && b > 200;
}
bool levelBlue(int r, int g, int b) {
    return r > 160 && g > 200 && b > 235 && b - r > 25;
}
bool runnerOrange(int r, int g, int b) {  // the runner's shirt, lit
    return r > 160 && g > 80 && g < 195 && b < 100 && r - b > 110;
}
// The flash of a hit: a white-yellow glow (whiter than the gold of coins, warmer than white).
bool flash(int r, int g, int b) {
    return r > 240 && g > 225 && b > 150 && b < 235;
}
// The win's pink confetti, even under the panel's dimming (nothing else in the level is pink).
bool confettiPink(int r, int g, int b) {
    return r > g + 40 && b > g + 15;
}

// The share of the progress bar that is filled: how far right its green reaches along the
// fill's 192 pixels (a 360 x 640 picture); -1 when no bar shows.
float progressFill(const Picture& p) {
    int right = -1;
    for (int x = 80; x < 280; ++x)
        if (p.count(x, 66, x + 1, 80, barGreen) > 2) right = x;
    return right < 0 ? -1.0f : static_cast<float>(right - 84) / 192.0f;
}

// The first level held from the start tap to the win (one step aside, then back), in a
// 360 x 640 window at a fixed 20th of a second of game time per frame (a third of the frames
// a 60th would take), with a screenshot at each moment. (The station comes in the third level:
// its own test below.)
struct LevelRun {
    static constexpr int kStart = 3, kFiring = 106, kFinish = 450, kWin = 490;
    Picture start, firing, finish, win;

    explicit LevelRun(const TempDir& dir) {
        fs::path shot = dir.path() / "level.png";
        std::vector<std::string> args = {"run",
                                         "--window",
                                         "--uncapped",
                                         "--size",
                                         "360x640",
                                         "--store",
                                         (dir.path() / "progress.db").string(),
                                         "--input",
                                         "content/scripts/level_hold.jsonl",
                                         "--frames",
                                         std::to_string(kWin),
                                         "--dt",
                                         "0.05",
                                         "--screenshot",
                                         shot.string(),
                                         "--screenshot-frame"};
        for (int f : {kStart, kFiring, kFinish, kWin})
            args.push_back(std::to_string(f));
        Exec r = run(args, dir, kOffscreen);
        EXPECT_EQ(r.exitCode, 0) << "the window game did not run: " << r.err;
        auto load = [&](int frame) {
            fs::path file = dir.path() / ("level-" + std::to_string(frame) + ".png");
            Picture p = Picture::load(file);
            EXPECT_EQ(p.width, 360) << "no screenshot at " << file << "; stderr: " << r.err;
            return p;
        };
        start = load(kStart);
        firing = load(kFiring);
        finish = load(kFinish);
        win = load(kWin);
    }
};

TEST(WindowGame, TheFirstLevelFromTheStartScreenToTheWinPanel) {
    TempDir dir;
    LevelRun level(dir);
    const Picture& s = level.start;
    ASSERT_EQ(s.width, 360);
    EXPECT_GT(s.distinctColours(), 40) << "the picture is blank or flat";

    // Start: the coin of the money counter is round (a disc fills about pi/4 of its square;
    // the square's corners show the panel behind it).
    const int coinArea = s.count(12, 25, 40, 53, gold);
    EXPECT_GT(coinArea, 0.55 * 28 * 28);
    EXPECT_LT(coinArea, 0.88 * 28 * 28);
    for (auto [x, y] : {std::pair{12, 25}, {37, 25}, {12, 50}, {37, 50}})
        EXPECT_EQ(s.count(x, y, x + 3, y + 3, gold), 0) << "coin corner " << x << "," << y;
    // The level caption from the start, the gear of the settings and the hand of the hint.
    EXPECT_GT(s.count(105, 20, 255, 58, white), 60) << "level caption";
    EXPECT_GT(s.count(315, 25, 343, 53, white), 40) << "gear";
    EXPECT_GT(s.count(60, 405, 300, 475, white), 150) << "hold-and-swipe hand";
    // The shop: three buttons, each with its icon, its level ("Lv 1") and its price.
    for (int x : {65, 180, 295}) {
        EXPECT_GT(s.count(x - 50, 520, x + 50, 620, shopBlue), 3000) << x;
        EXPECT_GT(s.count(x - 17, 541, x + 17, 576, white), 80) << "icon " << x;
        EXPECT_GT(s.count(x - 25, 578, x + 25, 595, levelBlue), 10) << "level " << x;
        EXPECT_GT(s.count(x - 20, 595, x + 45, 625, gold), 60) << "price " << x;
    }
    EXPECT_LT(progressFill(s), 0.0f) << "the progress bar shows only during the run";

    // Firing: saws break the covers of the first gates in a flash. The bar has begun.
    const Picture& f = level.firing;
    EXPECT_GT(f.count(0, 60, 360, 330, flash), 30) << "the flash of a breaking cover";
    EXPECT_LT(s.count(0, 60, 360, 330, flash), 5) << "no flash before the first shot";
    EXPECT_GT(f.count(100, 300, 340, 430, runnerOrange), 150) << "the runner";
    float early = progressFill(f);
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 0.4f);

    // The finish: the bar is full to the goal.
    EXPECT_GT(progressFill(level.finish), 0.9f);

    // Win: the title, the coins earned, the next-level button, and confetti in front of the
    // camera wherever it stopped.
    const Picture& w = level.win;
    EXPECT_GT(w.count(15, 128, 345, 183, gold), 500) << "title";
    EXPECT_GT(w.count(160, 340, 250, 380, gold), 150) << "coins earned";
    EXPECT_GT(w.count(85, 415, 275, 475, buttonGreen), 6000) << "next button";
    EXPECT_GT(w.count(0, 0, 360, 640, confettiPink), 40) << "confetti";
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

// The reward texts' gold, paler than the trophy's.
bool rewardGold(int r, int g, int b) {
    return r > 235 && g > 222 && b > 55 && b < 110;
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
    // The run's progress bar stands partly filled while the runner waits at the station, and
    // each cube that strikes the target raises a reward ("+2") that rises and fades.
    float fill = progressFill(p);
    EXPECT_GT(fill, 0.2f);
    EXPECT_LT(fill, 0.9f);
    EXPECT_GT(p.count(0, 60, 360, 640, rewardGold), 60) << "reward texts";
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
