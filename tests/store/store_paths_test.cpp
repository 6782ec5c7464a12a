// Where the store lives by default.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/store.h"

namespace sawline {
namespace {

// Sets (or unsets, for nullopt) an environment variable for the life of the object.
class EnvOverride {
  public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may stop being valid once the environment changes.
    EnvOverride(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // An empty previous_ means the variable did not exist, so it is removed again rather than left
    // behind as an empty string.
    ~EnvOverride() {
        if (previous_)
            setenv(name_, previous_->c_str(), 1);
        else
            unsetenv(name_);
    }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> previous_;
};

struct DataDirCase {
    const char* name;
    std::optional<std::string> xdg;
    const char* expected;
};

class StoreDataDir : public ::testing::TestWithParam<DataDirCase> {};

// HOME is pinned so that the fallback is predictable on every machine. With XDG_DATA_HOME set to
// "xdg", a relative path, the expected directory is /home/player/.local/share/sawline, the same as
// when the variable is unset.
TEST_P(StoreDataDir, FollowsXdgDataHomeOnlyWhenItIsAbsolute) {
    EnvOverride home("HOME", "/home/player");
    EnvOverride xdg("XDG_DATA_HOME", GetParam().xdg);
    EXPECT_EQ(defaultDataDir(), std::filesystem::path(GetParam().expected));
    EXPECT_EQ(defaultStoreFile(), std::filesystem::path(GetParam().expected) / "progress.db");
}

INSTANTIATE_TEST_SUITE_P(
    Environments, StoreDataDir,
    ::testing::Values(DataDirCase{"Absolute", "/data/xdg", "/data/xdg/sawline"},
                      DataDirCase{"Relative", "xdg", "/home/player/.local/share/sawline"},
                      DataDirCase{"Empty", "", "/home/player/.local/share/sawline"},
                      DataDirCase{"Unset", std::nullopt, "/home/player/.local/share/sawline"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace sawline
