/*
 * Runs each physics test against a real runtime and lets it read the contact events as plain
 * strings. A test builds objects with the JSON helpers and passes them to start, which writes them
 * to a file and loads it; frames then advances the simulation, and the recorders in the scene log
 * what they hear. The accessors reach into the current runtime, so start must come before them.
 * Calling start again replaces that runtime, and references taken from the old scene must not be
 * used afterwards.
 */
#pragma once
// Shared setup of the physics tests: a runtime on a scene file written to a temporary
// directory, scene-data builders, and a component that records the contact hooks it gets.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/colliders.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/register_platform.h"
#include "platform/registry.h"
#include "platform/rigidbody.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace sawline::physics_test {

using nlohmann::json;

// Records each hook as "enter:Other", "stay:Other", "exit:Other" or "collide:Other", then runs
// `react` (to act from inside a hook).
class ContactRecorder : public Component {
  public:
    std::vector<std::string> events;
    // May be left empty. It runs after the event is stored, so the log keeps an event whose hook
    // disables or destroys something.
    std::function<void(ContactRecorder&, const std::string& kind, Object& other)> react;

    void onContactEnter(Object& o) override { record("enter", o); }
    void onContactStay(Object& o) override { record("stay", o); }
    void onContactExit(Object& o) override { record("exit", o); }
    void onCollide(Object& o) override { record("collide", o); }

    int count(const std::string& kind) const {
        // The colon is part of the comparison, so the whole kind must match: for "enter" the first
        // 6 characters must be "enter:".
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const auto& e) {
            return e.compare(0, kind.size() + 1, kind + ":") == 0;
        }));
    }

  private:
    void record(const std::string& kind, Object& o) {
        // The name is copied into the string, so the entry stays readable after the other object
        // is gone.
        events.push_back(kind + ":" + o.name());
        if (react) react(*this, kind, o);
    }
};

inline json vec(Vec3 v) {
    return json::array({v.x, v.y, v.z});
}

inline json boxCollider(Vec3 size = Vec3(1.0f), bool trigger = false) {
    return {{"type", "BoxCollider"}, {"size", vec(size)}, {"isTrigger", trigger}};
}

inline json rigidbody(bool kinematic = false, bool gravity = true) {
    return {{"type", "Rigidbody"}, {"isKinematic", kinematic}, {"useGravity", gravity}};
}

inline json recorder() {
    return {{"type", "ContactRecorder"}};
}

inline json object(const std::string& name, Vec3 position, json components, int layer = 0) {
    return {{"name", name},
            {"position", vec(position)},
            {"layer", layer},
            {"components", std::move(components)}};
}

class PhysicsFixture : public ::testing::Test {
  protected:
    PhysicsFixture() {
        registerPlatformComponents(registry);
        // Scene files name components by type, so the recorder must be registered before a scene
        // that uses it is loaded.
        registry.add<ContactRecorder>("ContactRecorder");
        std::string pattern =
            (std::filesystem::temp_directory_path() / "sawline-physics-XXXXXX").string();
        // mkdtemp replaces the X characters in place, hence the writable string. If it fails, dir
        // stays empty and the destructor removes nothing.
        if (mkdtemp(pattern.data())) dir = pattern;
    }

    ~PhysicsFixture() override {
        // The runtime goes first, so it is gone before its content directory is deleted.
        runtime.reset();
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }

    // Writes the scene and starts a fresh runtime on it.
    void start(json objects = json::array(), json physics = nullptr) {
        json doc = {{"objects", std::move(objects)}};
        if (!physics.is_null()) doc["physics"] = std::move(physics);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the runtime loads it.
        std::ofstream(dir / "scene.json") << doc.dump(2);
        RuntimeConfig cfg;
        cfg.contentRoot = dir;
        runtime = std::make_unique<Runtime>(registry, cfg);
        runtime->loadSceneFile(dir / "scene.json");
    }

    // By default a frame lasts one fixed step, so n frames mean n physics steps; tests pass
    // another dt to separate the two.
    void frames(int n, float dt = PhysicsWorld::kFixedStep) {
        for (int i = 0; i < n; ++i)
            runtime->frame(dt);
    }

    Scene& scene() { return *runtime->scene(); }
    PhysicsWorld& physics() { return runtime->physics(); }
    Object& at(const std::string& path) {
        Object* o = scene().findPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    ContactRecorder& recorderAt(const std::string& path) {
        return *at(path).get<ContactRecorder>();
    }
    Rigidbody& bodyAt(const std::string& path) { return *at(path).get<Rigidbody>(); }

    Registry registry;
    std::filesystem::path dir;
    std::unique_ptr<Runtime> runtime;
};

}  // namespace sawline::physics_test
