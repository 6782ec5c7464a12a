#pragma once
// A content root in a fresh temporary directory, a registry of every component type, and a
// runtime that loads scenes written into that root. Helpers throw on misuse so that a broken
// test fails loudly instead of dereferencing null.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "game/register_game.h"
#include "platform/codec.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace sawline::testing {

class SceneFixture {
  public:
    explicit SceneFixture(std::uint64_t seed = 1) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "sawline-model-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temp directory");
        dir_ = pattern;
        std::filesystem::create_directories(dir_ / "content");
        registerAllComponents(registry_);
        config_.contentRoot = dir_ / "content";
        config_.seed = seed;
    }
    ~SceneFixture() {
        runtime_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    SceneFixture(const SceneFixture&) = delete;
    SceneFixture& operator=(const SceneFixture&) = delete;

    // The temporary directory; the content root is its "content" folder.
    const std::filesystem::path& dir() const { return dir_; }

    // Writes `text` to `file`, relative to the content root.
    void write(const std::filesystem::path& file, std::string_view text) {
        std::filesystem::path full = config_.contentRoot / file;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << text;
    }

    // Loads `scene` (JSON text) into a new runtime and returns it.
    Runtime& load(std::string_view scene) {
        write("scenes/scene.json", scene);
        runtime_.reset();
        runtime_ = std::make_unique<Runtime>(registry_, config_);
        runtime_->loadSceneFile(config_.contentRoot / "scenes/scene.json");
        return *runtime_;
    }

    // The message of the LoadError that loading `scene` throws; empty when it loads.
    std::string loadError(std::string_view scene) {
        try {
            load(scene);
        } catch (const LoadError& e) {
            return e.what();
        }
        return {};
    }

    Runtime& runtime() {
        if (!runtime_) throw std::logic_error("no scene loaded");
        return *runtime_;
    }

    Object& object(std::string_view path) {
        Object* o = runtime().scene()->findPath(path);
        if (!o) throw std::logic_error("no object at " + std::string(path));
        return *o;
    }

    template <class T>
    T& get(std::string_view path) {
        T* c = object(path).get<T>();
        if (!c) throw std::logic_error("no such component on " + std::string(path));
        return *c;
    }

    void frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i)
            runtime().frame(dt);
    }

  private:
    std::filesystem::path dir_;
    Registry registry_;
    RuntimeConfig config_;
    std::unique_ptr<Runtime> runtime_;
};

}  // namespace sawline::testing
