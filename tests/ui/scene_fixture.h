/*
 * Joins a registry, a runtime and a temporary content directory into one object that a test can
 * own. load writes the given objects to a scene file and has the runtime read it, so tests pass
 * through the same loading code as scenes on disk. After that, scene, object and get reach into
 * the current scene, and frames advances it. Each later load overwrites the same file.
 */
#pragma once
// A runtime for UI and camera tests, loading scenes written from JSON into a fresh temporary
// directory.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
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
    // `extra` registers components of the test itself.
    explicit SceneFixture(const std::function<void(Registry&)>& extra = {},
                          Vec2 screen = {720.0f, 1280.0f}) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "sawline-ui-XXXXXX").string();
        // mkdtemp replaces the X's in place and creates the directory, so it needs a writable
        // string, and only afterwards does pattern hold the real name.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory");
        dir_ = pattern;
        // The registry is filled before the runtime is built on it.
        registerAllComponents(registry_);
        if (extra) extra(registry_);
        RuntimeConfig cfg;
        cfg.contentRoot = dir_;
        cfg.screenSize = screen;
        runtime_ = std::make_unique<Runtime>(registry_, cfg);
    }
    ~SceneFixture() {
        // The runtime goes first, while its registry and content directory still exist.
        runtime_.reset();
        // With an error code, remove_all reports a failed clean-up here instead of throwing out of
        // the destructor, which would end the program.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    SceneFixture(const SceneFixture&) = delete;
    SceneFixture& operator=(const SceneFixture&) = delete;

    Runtime& rt() { return *runtime_; }
    // Needs a loaded scene, as the pointer is not checked; object() does check it.
    Scene& scene() { return *runtime_->scene(); }

    // Loads {"objects": objects}; throws LoadError on bad data.
    void load(const nlohmann::json& objects) {
        std::filesystem::path file = dir_ / "scene.json";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the runtime reads it.
        std::ofstream(file) << nlohmann::json{{"objects", objects}}.dump(2);
        runtime_->loadSceneFile(file);
    }
    // The load error's message, or empty when the scene loads.
    std::string loadError(const nlohmann::json& objects) {
        // Only LoadError becomes a message; any other exception passes through and fails the test.
        try {
            load(objects);
        } catch (const LoadError& e) {
            return e.what();
        }
        return {};
    }

    Object& object(std::string_view path) {
        Object* o = runtime_->scene() ? runtime_->scene()->findPath(path) : nullptr;
        if (!o) throw std::runtime_error("no object at " + std::string(path));
        return *o;
    }
    template <class T>
    T& get(std::string_view path) {
        T* c = object(path).get<T>();
        if (!c) throw std::runtime_error("no such component at " + std::string(path));
        return *c;
    }

    void frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i)
            runtime_->frame(dt);
    }

  private:
    std::filesystem::path dir_;
    Registry registry_;
    std::unique_ptr<Runtime> runtime_;
};

}  // namespace sawline::testing
