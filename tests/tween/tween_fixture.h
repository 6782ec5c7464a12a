/*
 * The constructor writes the scene file, builds the runtime on that folder, loads the scene and
 * looks up "/A", so a test body starts with everything ready. Time moves only when a test calls
 * frames().
 */
#pragma once
// A runtime with a one-object scene ("/A"), stepped at 60 frames per second.

#include <gtest/gtest.h>

#include <fstream>

#include "game/register_game.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "support/temp_dir.h"

namespace sawline::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

class TweenTest : public ::testing::Test {
  protected:
    TweenTest() {
        registerAllComponents(registry_);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is loaded.
        std::ofstream(dir_ / "scene.json") << R"({"objects": [{"name": "A"}]})";
        RuntimeConfig config;
        config.contentRoot = dir_.path();
        runtime_ = std::make_unique<Runtime>(registry_, config);
        runtime_->loadSceneFile(dir_ / "scene.json");
        a_ = runtime_->scene()->findPath("/A");
    }

    Runtime& rt() { return *runtime_; }
    TweenSystem& tweens() { return runtime_->tweens(); }
    Object& a() { return *a_; }
    Transform& at() { return a_->transform(); }
    Object& makeObject(const char* name, Object* parent = nullptr) {
        return *runtime_->scene()->createObject(name, parent);
    }

    void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i)
            runtime_->frame(dt);
    }

  private:
    // Members are destroyed in reverse order: the runtime goes before the registry and folder it
    // was built from.
    test::TempDir dir_;
    Registry registry_;
    std::unique_ptr<Runtime> runtime_;
    // Looked up once; loading a scene again does not refresh it.
    Object* a_ = nullptr;
};

}  // namespace sawline::testing
