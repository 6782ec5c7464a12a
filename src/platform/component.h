#pragma once
// The base of every behaviour: an enabled flag, the lifecycle and contact hooks, and access to
// the runtime's services.
//
// Hook rules (dispatched by the scene, in one place):
//  - onCreate once, the first time the component's object is active in the hierarchy;
//  - onEnabled right after onCreate when enabled, and whenever the component becomes active
//    and enabled again (own flag, its object, an ancestor); onDisabled on the way back;
//  - onBegin once, in the frame after it was first enabled, before its first onFrame;
//  - onFrame every frame while active and enabled;
//  - onContactEnter / onContactStay / onContactExit for trigger overlaps, onCollide for solid
//    collisions, dispatched to every active and enabled component of both objects.

#include <cstdint>
#include <string_view>

#include "platform/function.h"
#include "platform/handle.h"
#include "platform/routine.h"

namespace sawline {

class Object;
class Scene;
class Runtime;
class Transform;
class TypeInfo;
class Clock;
class Input;
class Log;
class Random;
class KeyValueStore;

// The contact hooks a component type overrides, as bits (TypeInfo::contactHooks): the physics
// world skips the bookkeeping and calls of contacts nobody listens to.
inline constexpr std::uint8_t kContactEnterHook = 1;
inline constexpr std::uint8_t kContactStayHook = 2;
inline constexpr std::uint8_t kContactExitHook = 4;
inline constexpr std::uint8_t kCollideHook = 8;
inline constexpr std::uint8_t kAllContactHooks = 15;

class Component {
  public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object& object() const { return *object_; }
    Transform& transform() const;
    Scene& scene() const;
    Runtime& runtime() const;
    const TypeInfo& type() const { return *type_; }
    LifeBlock* lifeBlock() const { return life_.block(); }
    bool alive() const { return life_.alive(); }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Hooks; the defaults do nothing.
    virtual void onCreate() {}
    virtual void onEnabled() {}
    virtual void onDisabled() {}
    virtual void onBegin() {}
    virtual void onFrame() {}
    virtual void onContactEnter(Object& /*other*/) {}
    virtual void onContactStay(Object& /*other*/) {}
    virtual void onContactExit(Object& /*other*/) {}
    virtual void onCollide(Object& /*other*/) {}

  protected:
    // Platform components only: the component was destroyed and its memory goes at the end of
    // this frame; services let go of what they kept for it. (A whole scene unloading clears
    // its services instead.)
    virtual void onRelease() {}
    // Platform components only: the scene was just built, or the component's object was just
    // copied from a template, and it may be on an inactive object that hears nothing else
    // until it is switched on. Buffers sized here are not allocated in play.
    virtual void onPrepare() {}

    // Services of the runtime this component lives in.
    Clock& clock() const;
    Input& input() const;
    Log& log() const;
    Random& random() const;
    KeyValueStore& store() const;

    // Starts a timed routine owned by this component (ignored, with a log line, while the
    // object is inactive).
    void startRoutine(Routine routine);
    // Calls `op` after `delay` seconds of game time, then every `interval` seconds, until
    // the component is destroyed.
    void invokeRepeating(float delay, float interval, InplaceFunction<void()> op);

  private:
    friend class Scene;
    friend class Object;
    friend class Registry;
    friend class Routine;
    friend class Scheduler;

    Object* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    Lifetime life_{static_cast<Component*>(this)};
    bool enabled_ = true;
    bool created_ = false;
    bool begun_ = false;
    bool beginQueued_ = false;
    bool effectiveEnabled_ = false;  // last state reported through onEnabled/onDisabled
    std::uint32_t routineCount_ = 0;
};

}  // namespace sawline
