#pragma once
// A scene object: name, tag, layer, active flag, place in the hierarchy, transform and
// components. Objects are created and destroyed by their `Scene`; game code holds them through
// `Ref<Object>` when it keeps them across frames.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handle.h"
#include "platform/transform.h"

namespace sawline {

class Component;
class Scene;

inline constexpr std::string_view kUntagged = "Untagged";

// Told when an object's world pose, layer or components may have changed. The physics world
// keeps its bodies in step this way instead of comparing every pose at every step.
class ObjectWatcher {
  public:
    virtual ~ObjectWatcher() = default;
    virtual void watchedObjectChanged() = 0;

  private:
    friend class Object;
    ObjectWatcher* nextWatcher_ = nullptr;
};

class Object {
  public:
    Object(Scene& scene, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Scene& scene() const { return scene_; }
    LifeBlock* lifeBlock() const { return life_.block(); }
    bool alive() const { return life_.alive(); }
    // Template objects are originals kept outside the scene; they never run hooks.
    bool isTemplate() const { return template_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string_view tag) { tag_.assign(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    // Activation: an object is active in the hierarchy when it and all its ancestors are.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Hierarchy.
    Object* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Object* child(int index) const;
    const std::vector<Object*>& children() const { return children_; }
    // Moves this object under `parent` (null: to the scene root). With keepWorldPose the world
    // position, rotation and scale stay; otherwise the local values stay.
    void setParent(Object* parent, bool keepWorldPose = true);
    bool isDescendantOf(const Object& ancestor) const;
    int siblingIndex() const;
    // Path from the root, "/Level1/Gate3/Top" (template objects: from the template root).
    std::string path() const;
    // The same, written into `out` (reusing its storage).
    void writePath(std::string& out) const;
    Object* findChild(std::string_view name) const;
    // Room for `count` children, so that re-parenting objects here in play does not allocate.
    void reserveChildren(std::size_t count) { children_.reserve(count); }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Components, in the order they were added.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T>
    T* get() const;
    // Nearest T on this object or an ancestor.
    template <class T>
    T* getInParent() const;
    // First T on this object or a descendant (depth first), also on inactive ones.
    template <class T>
    T* getInChildren() const;
    template <class T>
    T* add();
    Component* addComponent(std::unique_ptr<Component> component);
    // The contact hooks (kContact...Hook bits) any component added to this object overrides.
    std::uint8_t contactHooks() const { return contactHooks_; }

    // A watcher hears of changes until it is removed; it must be removed before it goes.
    void addWatcher(ObjectWatcher& watcher);
    void removeWatcher(ObjectWatcher& watcher);
    // Tells the watchers (the transform calls it when the world pose may have changed).
    void notifyWatchers() {
        for (ObjectWatcher* w = watchers_; w; w = w->nextWatcher_)
            w->watchedObjectChanged();
    }

  private:
    friend class Scene;

    Scene& scene_;
    Lifetime life_{this};
    std::string name_;
    std::string tag_{kUntagged};
    int layer_ = 0;
    std::uint8_t contactHooks_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set by the scene when the object enters it
    bool template_ = false;
    std::string origin_;  // template roots: the file they were loaded from
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
    ObjectWatcher* watchers_ = nullptr;
};

}  // namespace sawline

#include "platform/component.h"

namespace sawline {

template <class T>
T* Object::get() const {
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) return t;
    }
    return nullptr;
}

template <class T>
T* Object::getInParent() const {
    for (const Object* o = this; o; o = o->parent_) {
        if (T* t = o->get<T>()) return t;
    }
    return nullptr;
}

template <class T>
T* Object::getInChildren() const {
    if (T* t = get<T>()) return t;
    for (const Object* c : children_) {
        if (T* t = c->getInChildren<T>()) return t;
    }
    return nullptr;
}

template <class T>
T* Object::add() {
    return static_cast<T*>(addComponent(std::make_unique<T>()));
}

}  // namespace sawline
