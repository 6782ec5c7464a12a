#pragma once
// A runtime over a temporary content root holding one scene with a "Hand" object that carries
// an Animator and a Probe, the receiver of its events.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/register_game.h"
#include "platform/animator.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace sawline::testing {

// Receives animation events and records them in a journal that outlives it; some operations
// interfere with the animator.
class Probe : public Component {
  public:
    std::shared_ptr<std::vector<std::string>> journal =
        std::make_shared<std::vector<std::string>>();
    std::vector<float> arguments;

    void Shoot() { note("Shoot"); }
    void Mark() { note("Mark"); }
    void End() { note("End"); }
    void Hit(float v) {
        note("Hit");
        arguments.push_back(v);
    }
    void Deactivate() {
        note("Deactivate");
        object().setActive(false);
    }
    void DisableAnimator() {
        note("DisableAnimator");
        object().get<Animator>()->setEnabled(false);
    }
    void Destroy() {
        note("Destroy");
        scene().destroy(object());
    }
    void Restart() {
        note("Restart");
        object().get<Animator>()->play("Firing");
    }
    // Spawns another animated object, as a gun spawning blades would.
    void Spawn() {
        note("Spawn");
        Object* o = scene().createObject("Spawned");
        o->add<Animator>()->setController(object().get<Animator>()->controller.data);
    }
    // Tells the log who fired, for ordering checks across objects.
    void Tell() { log().write("event on " + object().name()); }

    int count(std::string_view name) const {
        return static_cast<int>(std::count(journal->begin(), journal->end(), name));
    }

  private:
    void note(const char* name) { journal->push_back(name); }
};

class AnimatorTest : public ::testing::Test {
  public:
    AnimatorTest() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "sawline-animation-XXXXXX").string();
        if (mkdtemp(pattern.data())) root_ = pattern;
        registerAllComponents(registry_);
        registry_.add<Probe>("Probe")
            .op("Shoot", &Probe::Shoot)
            .op("Mark", &Probe::Mark)
            .op("FireAnimationEvent", &Probe::Mark)
            .op("End", &Probe::End)
            .op("Hit", &Probe::Hit)
            .op("Deactivate", &Probe::Deactivate)
            .op("DisableAnimator", &Probe::DisableAnimator)
            .op("Destroy", &Probe::Destroy)
            .op("Restart", &Probe::Restart)
            .op("Spawn", &Probe::Spawn)
            .op("Tell", &Probe::Tell);
    }
    ~AnimatorTest() override {
        runtime_.reset();
        std::error_code ec;
        if (!root_.empty()) std::filesystem::remove_all(root_, ec);
    }

    void write(const std::filesystem::path& rel, const std::string& text) {
        std::filesystem::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel) << text;
    }

    // Loads a scene file text; throws LoadError for bad data.
    Runtime& loadScene(const std::string& sceneText) {
        write("scene.json", sceneText);
        RuntimeConfig cfg;
        cfg.contentRoot = root_;
        runtime_ = std::make_unique<Runtime>(registry_, cfg);
        runtime_->loadSceneFile(root_ / "scene.json");
        return *runtime_;
    }

    // A scene whose "Hand" has an Animator with `controller` (JSON text: an object or a quoted
    // file reference), a Probe and the given children (JSON array text).
    Runtime& loadHand(const std::string& controller, const std::string& children = "[]") {
        return loadScene(R"({"objects": [{"name": "Hand", "components": [{"type": "Animator", )"
                         R"("controller": )" +
                         controller + R"(}, {"type": "Probe"}], "children": )" + children + "}]}");
    }

    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            runtime_->frame(dt);
    }

    Object& hand() { return *runtime_->scene()->findPath("/Hand"); }
    Animator& animator() { return *hand().get<Animator>(); }
    Probe& probe() { return *hand().get<Probe>(); }

    std::filesystem::path root_;
    Registry registry_;
    std::unique_ptr<Runtime> runtime_;
};

// A looping clip of `length` seconds whose speed follows the float parameter "speed"; `events`
// is the JSON array text of its events.
inline std::string loopingController(const std::string& events, float length = 0.5f,
                                     float speed = 1.0f) {
    return R"({"parameters": [{"name": "speed", "type": "float", "default": )" +
           std::to_string(speed) +
           R"(}], "layers": [{"states": [{"name": "Firing", "speedParameter": "speed", )"
           R"("clip": {"length": )" +
           std::to_string(length) + R"(, "loop": true, "events": )" + events + "}}]}]}";
}

}  // namespace sawline::testing
