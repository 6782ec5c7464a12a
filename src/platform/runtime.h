#pragma once
// The runtime: the services every component reaches (clock, input, log, random source, store,
// analytics, scheduler) and the current scene, stepped one frame at a time. The frame's order
// is written down once, in Runtime::frame.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/assets.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/random.h"
#include "platform/scheduler.h"

namespace sawline {

class Registry;
class Scene;
class KeyValueStore;
class ProgressAnalytics;
class PhysicsWorld;
class TweenSystem;
class AnimationSystem;
class CameraSystem;
class AudioSystem;
class HapticsService;
class Clickable;

struct RuntimeConfig {
    std::filesystem::path contentRoot;    // scenes under contentRoot/scenes/<name>.json
    std::filesystem::path storeFile;      // empty: an in-memory store
    std::filesystem::path analyticsFile;  // empty: reports kept in memory only
    std::uint64_t seed = 1;
    Vec2 screenSize{720.0f, 1280.0f};
};

class Runtime {
  public:
    Runtime(const Registry& registry, RuntimeConfig config);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    const Registry& registry() const { return registry_; }
    const RuntimeConfig& config() const { return config_; }
    Log& log() { return log_; }
    Clock& clock() { return clock_; }
    Random& random() { return random_; }
    Input& input() { return input_; }
    Scheduler& scheduler() { return scheduler_; }
    AssetCache& assets() { return assets_; }
    KeyValueStore& store() { return *store_; }
    ProgressAnalytics& analytics() { return *analytics_; }
    PhysicsWorld& physics() { return *physics_; }
    TweenSystem& tweens() { return *tweens_; }
    AnimationSystem& animation() { return *animation_; }
    CameraSystem& cameras() { return *cameras_; }
    AudioSystem& audio() { return *audio_; }
    HapticsService& haptics() { return *haptics_; }

    Scene* scene() const { return scene_.get(); }

    // Loads <name>.json from the folder of the last scene file loaded (contentRoot/scenes at
    // first) now and starts it, replacing the current scene.
    // Bad scene data throws LoadError and leaves the current scene as it was.
    void loadScene(const std::string& name);
    void loadSceneFile(const std::filesystem::path& file);
    // Replaces the scene at the end of the current frame (game code's scene load by name).
    void requestSceneLoad(std::string name);

    void setInputSource(InputSource* source) { inputSource_ = source; }

    // One frame of `unscaledDelta` seconds of real time.
    void frame(float unscaledDelta);

    // Operations from input (invoke, click) reach only components that have begun: the
    // components waiting for onBegin get it first, so a press in a scene's first frame finds
    // the scene as later frames do.

    // Calls a public operation of a component by object path, type and operation name.
    // Returns false with a message when any part does not resolve.
    bool invoke(std::string_view objectPath, std::string_view typeName, std::string_view opName,
                std::span<const float> args, std::string* error = nullptr);

    // Presses the clickable component (a UI button) on the object at `objectPath`. Returns false
    // with a message when there is none; a press that the button ignores still returns true.
    bool click(std::string_view objectPath, std::string* error = nullptr);
    // Presses `target` (a button found under the pointer) when it is active and enabled.
    void click(Clickable& target);

  private:
    void clearSceneServices();
    void beginWaitingComponents();
    void replaceScene(std::unique_ptr<Scene> next);

    const Registry& registry_;
    RuntimeConfig config_;
    Log log_;
    Clock clock_;
    Random random_;
    Input input_;
    Scheduler scheduler_;
    AssetCache assets_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<ProgressAnalytics> analytics_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<TweenSystem> tweens_;
    std::unique_ptr<AnimationSystem> animation_;
    std::unique_ptr<CameraSystem> cameras_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<HapticsService> haptics_;
    std::unique_ptr<Scene> scene_;
    std::optional<std::string> pendingLoad_;
    std::filesystem::path sceneDir_;
    InputSource* inputSource_ = nullptr;
};

}  // namespace sawline
