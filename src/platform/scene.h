#pragma once
// One loaded scene: its objects, the templates it instantiates from, and the dispatch of the
// lifecycle hooks. Every hook of every component is called from here.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics_settings.h"

namespace sawline {

class Runtime;
class TypeInfo;
struct CloneMap;

class Scene {
  public:
    Scene(Runtime& runtime, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Runtime& runtime() const { return runtime_; }
    PhysicsSettings& physicsSettings() { return physics_; }
    const PhysicsSettings& physicsSettings() const { return physics_; }

    // A new, active object at the scene root or under `parent` (local pose identity).
    Object* createObject(std::string name, Object* parent = nullptr);
    // Deep copy of `original` (a template or a scene object) with every component and field;
    // references inside the copied tree point at the copies. The copy keeps the original's
    // local pose under `parent` and its own active flag; its hooks run before this returns.
    Object* instantiate(const Object& original, Object* parent = nullptr);
    // As above, with the copy's world pose set before its hooks run.
    Object* instantiate(const Object& original, Vec3 position, Quat rotation,
                        Object* parent = nullptr);
    // Immediate destruction of the object and its descendants: their components are disabled,
    // every reference to them reads as absent from now on, and the memory goes at frame end.
    void destroy(Object& object);

    const std::vector<Object*>& roots() const { return roots_; }
    // "/A/B/C" from the scene root; null when absent or ambiguous.
    Object* findPath(std::string_view path) const;

    // First component of type T on an active object, in creation order.
    template <class T>
    T* findComponent() const;
    template <class T>
    std::vector<T*> findComponents() const;

    // Components in creation order (destroyed ones may still appear until frame end).
    const std::vector<Component*>& components() const { return components_; }
    std::size_t objectCount() const { return objects_.size(); }

    // Templates: originals loaded from template files, kept outside the scene.
    Object* createTemplateObject(std::string name, Object* parent, std::string origin = {});
    Object* findTemplate(std::string_view origin) const;

    // Scene building (scene loader) and frame dispatch (runtime).
    void start();
    void runBegin();
    void runFrame();
    void endFrame();
    void unload();

    // Lifecycle plumbing used by Object and Component.
    void registerComponent(Component& c);
    void objectActivationChanged(Object& o);
    void componentEnabledChanged(Component& c);

  private:
    friend class Object;
    void propagate(Object& o, bool parentActive);
    void updateEffective(Component& c);
    void activate(Component& c);
    Object* copyTree(const Object& src, Object* parent, CloneMap& map);
    void collect(Object& o, std::vector<Object*>& out);

    Runtime& runtime_;
    std::string name_;
    PhysicsSettings physics_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<std::unique_ptr<Object>> templates_;
    std::unordered_map<std::string, Object*> templateRoots_;
    std::vector<Object*> roots_;
    std::vector<Component*> components_;
    std::vector<Component*> frameComponents_;  // the ones with an onFrame, creation order
    std::vector<Component*> beginQueue_;
    std::vector<std::unique_ptr<Object>> graveyard_;
    bool started_ = false;
    bool unloaded_ = false;
    bool sweepNeeded_ = false;
    bool building_ = false;  // instantiation in progress: hooks wait until the copy is whole
};

template <class T>
T* Scene::findComponent() const {
    for (Component* c : components_) {
        if (!c->alive() || !c->object().activeInHierarchy()) continue;
        if (T* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Scene::findComponents() const {
    std::vector<T*> out;
    for (Component* c : components_) {
        if (!c->alive() || !c->object().activeInHierarchy()) continue;
        if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    return out;
}

}  // namespace sawline
