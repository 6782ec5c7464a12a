#include "platform/runtime.h"

#include "platform/analytics.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/clickable.h"
#include "platform/haptics.h"
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/scenedata.h"
#include "platform/store.h"
#include "platform/tween.h"

namespace sawline {

Runtime::Runtime(const Registry& registry, RuntimeConfig config)
    : registry_(registry), config_(std::move(config)), random_(config_.seed) {
    input_.setScreenSize(config_.screenSize);
    store_ = config_.storeFile.empty() ? KeyValueStore::openInMemory(log_)
                                       : KeyValueStore::open(config_.storeFile, log_);
    analytics_ = std::make_unique<ProgressAnalytics>(
        config_.analyticsFile, log_, [this] { return clock_.unscaledTimePrecise(); });
    physics_ = std::make_unique<PhysicsWorld>(*this);
    tweens_ = std::make_unique<TweenSystem>(*this);
    animation_ = std::make_unique<AnimationSystem>();
    cameras_ = std::make_unique<CameraSystem>(*this);
    audio_ = std::make_unique<AudioSystem>(*this);
    haptics_ = std::make_unique<HapticsService>(*this);
}

Runtime::~Runtime() {
    if (scene_) scene_->unload();
    clearSceneServices();
    scene_.reset();
}

void Runtime::clearSceneServices() {
    scheduler_.clear();
    tweens_->clear();
    animation_->clear();
    cameras_->clear();
    physics_->clear();
    audio_->clear();
    haptics_->clear();
}

void Runtime::loadScene(const std::string& name) {
    std::filesystem::path dir = sceneDir_.empty() ? config_.contentRoot / "scenes" : sceneDir_;
    loadSceneFile(dir / (name + ".json"));
}

void Runtime::loadSceneFile(const std::filesystem::path& file) {
    std::unique_ptr<Scene> next = sawline::loadSceneFile(*this, file);  // throws on bad data
    sceneDir_ = file.parent_path();
    replaceScene(std::move(next));
}

void Runtime::replaceScene(std::unique_ptr<Scene> next) {
    if (scene_) scene_->unload();
    clearSceneServices();
    scene_ = std::move(next);
    // Folding the write-ahead log here keeps checkpoint stalls out of play.
    store_->checkpoint();
    physics_->configure(scene_->physicsSettings());
    scene_->start();
}

void Runtime::requestSceneLoad(std::string name) {
    pendingLoad_ = std::move(name);
}

// The frame, in this order:
//  1. the clock advances;
//  2. input is sampled from the source (touches, pointer, axes, bound operations; an
//     operation first begins the components waiting for onBegin, see invoke and click);
//  3. physics steps at its fixed step, dispatching contact hooks;
//  4. onBegin for components enabled since the last frame;
//  5. onFrame for every active and enabled component, in creation order;
//  6. animation state machines advance and fire their events;
//  7. timed routines and repeating invocations that are due;
//  8. tweens advance, then delayed calls that are due;
//  9. cameras, audio and haptics settle what this frame asked of them;
// 10. destroyed objects are freed and a requested scene load happens.
void Runtime::frame(float unscaledDelta) {
    clock_.beginFrame(unscaledDelta);
    input_.advanceFrame();
    if (inputSource_) inputSource_->sample(input_, *this);
    if (scene_) physics_->step(clock_.deltaTime());
    if (scene_) {
        scene_->runBegin();
        scene_->runFrame();
    }
    animation_->update(clock_.deltaTime());
    scheduler_.updateRoutines(clock_.timePrecise(), clock_.frameCount());
    tweens_->update(clock_.deltaTime(), clock_.unscaledDeltaTime());
    scheduler_.updateDelayedCalls(clock_.deltaTime(), clock_.unscaledDeltaTime());
    cameras_->update();
    audio_->update(clock_.unscaledDeltaTime());
    haptics_->update(clock_.unscaledDeltaTime());
    if (scene_) scene_->endFrame();
    if (pendingLoad_) {
        std::string name = std::move(*pendingLoad_);
        pendingLoad_.reset();
        try {
            loadScene(name);
        } catch (const LoadError& e) {
            log_.write(std::string("scene load failed: ") + e.what());
        }
    }
}

bool Runtime::invoke(std::string_view objectPath, std::string_view typeName,
                     std::string_view opName, std::span<const float> args, std::string* error) {
    auto fail = [&](std::string msg) {
        if (error) *error = std::move(msg);
        return false;
    };
    if (!scene_) return fail("no scene is loaded");
    beginWaitingComponents();
    Object* obj = scene_->findPath(objectPath);
    if (!obj) return fail("no object at \"" + std::string(objectPath) + "\"");
    const TypeInfo* type = registry_.find(typeName);
    if (!type) return fail("unknown component type \"" + std::string(typeName) + "\"");
    const OpBase* op = type->op(opName);
    if (!op)
        return fail("\"" + std::string(typeName) + "\" has no operation \"" + std::string(opName) +
                    "\"");
    if (static_cast<int>(args.size()) != op->arity())
        return fail("\"" + std::string(opName) + "\" takes " + std::to_string(op->arity()) +
                    " argument(s), got " + std::to_string(args.size()));
    for (const auto& c : obj->components()) {
        if (c->alive() && c->type().isA(*type)) {
            op->invoke(*c, args);
            return true;
        }
    }
    return fail("object \"" + std::string(objectPath) + "\" has no " + std::string(typeName));
}

}  // namespace sawline

namespace sawline {

bool Runtime::click(std::string_view objectPath, std::string* error) {
    Object* obj = scene_ ? scene_->findPath(objectPath) : nullptr;
    if (!obj) {
        if (error) *error = "no object at \"" + std::string(objectPath) + "\"";
        return false;
    }
    auto* target = obj->get<Clickable>();
    if (!target) {
        if (error) *error = "object \"" + std::string(objectPath) + "\" has no button";
        return false;
    }
    click(*target);
    return true;
}

void Runtime::click(Clickable& target) {
    beginWaitingComponents();
    if (target.isActiveAndEnabled()) target.click();
}

void Runtime::beginWaitingComponents() {
    if (scene_) scene_->runBegin();
}

}  // namespace sawline
