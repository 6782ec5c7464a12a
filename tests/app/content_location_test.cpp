// Where the game finds its content with no --content: $SAWLINE_CONTENT, else ../share/sawline
// from its own folder, as an install lays it out; otherwise one line says where it looked.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace sawline {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;

struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `game validate flow` from an empty folder, with `env` ("NAME=value" or "-u NAME").
Result validateFlow(const fs::path& game, const std::string& env, const TempDir& dir) {
    std::string cmd = "cd '" + dir.path().string() + "' && env " + env + " '" + game.string() +
                      "' validate flow > out.txt 2> err.txt < /dev/null";
    int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(dir / "out.txt"),
            readFile(dir / "err.txt")};
}

TEST(ContentLocation, BesideTheExecutableElseFromTheEnvironmentElseOneLine) {
    TempDir dir;
    const fs::path repoContent = fs::path(SAWLINE_TEST_DIR) / ".." / "content";
    // An installed layout: PREFIX/games/sawline and PREFIX/share/sawline.
    const fs::path game = dir / "usr" / "games" / "sawline";
    fs::create_directories(game.parent_path());
    fs::copy_file(SAWLINE_BINARY, game);

    Result missing = validateFlow(game, "-u SAWLINE_CONTENT", dir);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "sawline: no content found in " + (dir / "usr/share/sawline").string() +
                               " (beside the executable); give --content DIR or set "
                               "SAWLINE_CONTENT\n");

    Result fromEnv = validateFlow(game, "SAWLINE_CONTENT='" + repoContent.string() + "'", dir);
    EXPECT_EQ(fromEnv.exitCode, 0) << fromEnv.err;

    Result badEnv = validateFlow(game, "SAWLINE_CONTENT='" + (dir / "nowhere").string() + "'", dir);
    EXPECT_EQ(badEnv.exitCode, 1);
    EXPECT_EQ(badEnv.err,
              "sawline: SAWLINE_CONTENT=" + (dir / "nowhere").string() + " is not a folder\n");

    fs::create_directories(dir / "usr" / "share");
    fs::copy(repoContent, dir / "usr" / "share" / "sawline", fs::copy_options::recursive);
    Result installed = validateFlow(game, "-u SAWLINE_CONTENT", dir);
    EXPECT_EQ(installed.exitCode, 0) << installed.err;
    EXPECT_EQ(installed.out.rfind("ok: ", 0), 0u) << installed.out;
}

}  // namespace
}  // namespace sawline
