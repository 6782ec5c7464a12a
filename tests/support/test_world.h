#pragma once
// A runtime with one scene, for tests of game components: the scene JSON is written to a
// temporary folder, templates and assets resolve in the repository's content folder (or in the
// temporary folder when a test brings its own), and frames step at 1/60 s.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "game/register_game.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace sawline::test {

inline std::filesystem::path repositoryContent() {
    return SAWLINE_CONTENT_DIR;
}

inline std::filesystem::path freshTempDir(const std::string& tag) {
    static int counter = 0;
    auto dir =
        std::filesystem::temp_directory_path() /
        ("sawline-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

class TestWorld {
  public:
    struct Options {
        std::filesystem::path contentRoot = repositoryContent();
        std::filesystem::path storeFile;  // empty: in memory
        std::uint64_t seed = 1;
        std::map<std::string, std::string> files;  // extra files, relative to the temp folder
    };

    explicit TestWorld(const nlohmann::json& scene) : TestWorld(scene, Options{}) {}
    TestWorld(const nlohmann::json& scene, Options options) : dir_(freshTempDir("world")) {
        registerAllComponents(registry_);
        for (const auto& [name, text] : options.files) {
            std::filesystem::create_directories((dir_ / name).parent_path());
            std::ofstream(dir_ / name) << text;
        }
        std::ofstream(dir_ / "scene.json") << scene.dump(1);
        RuntimeConfig cfg;
        cfg.contentRoot = options.contentRoot.empty() ? dir_ : options.contentRoot;
        cfg.storeFile = options.storeFile;
        cfg.seed = options.seed;
        runtime_ = std::make_unique<Runtime>(registry_, cfg);
        runtime_->loadSceneFile(dir_ / "scene.json");
    }
    ~TestWorld() {
        runtime_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    Runtime& rt() { return *runtime_; }
    Scene& scene() { return *runtime_->scene(); }
    const std::filesystem::path& dir() const { return dir_; }

    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            runtime_->frame(dt);
    }
    Object* find(const std::string& path) { return scene().findPath(path); }
    template <class T>
    T* get(const std::string& path) {
        Object* o = find(path);
        return o ? o->get<T>() : nullptr;
    }

  private:
    std::filesystem::path dir_;
    Registry registry_;
    std::unique_ptr<Runtime> runtime_;
};

}  // namespace sawline::test
