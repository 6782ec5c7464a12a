/*
 * Owns the objects of a scene and turns changes of activation into component hooks. In a started
 * scene, creating, copying and re-activating objects lead to propagate, which walks down the tree
 * and hands components to activate and updateEffective; these compare the wanted state with stored
 * flags, so onEnabled and onDisabled fire only on a real change. Newly enabled components wait in
 * beginQueue_ for runBegin, and runFrame skips those that have not begun. While building_ is set,
 * activation is held back until a copy is whole. Destroyed objects move to graveyard_ and keep
 * their addresses until endFrame frees them.
 */
#include "platform/scene.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/registry.h"
#include "platform/runtime.h"

namespace sawline {

namespace {
// The children of an object as they stood when a walk began, without touching the heap for the
// usual few children (activation runs for every pooled saw, several times a second).
class ChildSnapshot {
  public:
    explicit ChildSnapshot(const std::vector<Object*>& children) : size_(children.size()) {
        // Up to 16 children are copied into inline_; with 17 the whole list goes to heap_ and
        // inline_ stays unset, so begin has to make the same size test.
        if (size_ <= kInline) {
            std::copy(children.begin(), children.end(), inline_);
        } else {
            heap_ = children;
        }
    }
    Object* const* begin() const { return size_ <= kInline ? inline_ : heap_.data(); }
    Object* const* end() const { return begin() + size_; }

  private:
    static constexpr std::size_t kInline = 16;
    std::size_t size_;
    Object* inline_[kInline];
    std::vector<Object*> heap_;
};
}  // namespace

Scene::Scene(Runtime& runtime, std::string name) : runtime_(runtime), name_(std::move(name)) {}

Scene::~Scene() {
    unload();
}

Object* Scene::createObject(std::string name, Object* parent) {
    auto obj = std::make_unique<Object>(*this, std::move(name));
    Object* raw = obj.get();
    objects_.push_back(std::move(obj));
    if (parent && !parent->isTemplate()) {
        raw->parent_ = parent;
        parent->children_.push_back(raw);
    } else {
        roots_.push_back(raw);
    }
    // During a copy building_ holds this back, and instantiate activates the tree once it is
    // whole.
    if (started_ && !building_) propagate(*raw, parent ? parent->activeInHierarchy_ : true);
    return raw;
}

// Template objects go to templates_ and are never listed in roots_, so start and unload run no
// hooks on them. Only one without a parent is entered under its origin; a second with the same
// origin takes over the entry, while both stay owned.
Object* Scene::createTemplateObject(std::string name, Object* parent, std::string origin) {
    auto obj = std::make_unique<Object>(*this, std::move(name));
    Object* raw = obj.get();
    raw->template_ = true;
    templates_.push_back(std::move(obj));
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(raw);
    } else {
        // This copy has to come first, since the next line moves origin into the map key.
        raw->origin_ = origin;
        templateRoots_[std::move(origin)] = raw;
    }
    return raw;
}

Object* Scene::findTemplate(std::string_view origin) const {
    auto it = templateRoots_.find(std::string(origin));
    return it == templateRoots_.end() ? nullptr : it->second;
}

// Copies an object and its live descendants, parent before children, and records each original
// with its copy in map. Field values are left to instantiate, because a field may refer to an
// object further on in the tree that has no copy yet.
Object* Scene::copyTree(const Object& src, Object* parent, CloneMap& map) {
    Object* dst = createObject(src.name_, parent);
    dst->tag_ = src.tag_;
    dst->layer_ = src.layer_;
    dst->activeSelf_ = src.activeSelf_;
    dst->transform_.setLocalPosition(src.transform_.localPosition());
    dst->transform_.setLocalRotation(src.transform_.localRotation());
    dst->transform_.setLocalScale(src.transform_.localScale());
    map.objects[&src] = dst;
    for (const auto& c : src.components_) {
        if (!c->alive()) continue;
        std::unique_ptr<Component> copy = runtime_.registry().create(c->type());
        if (!copy) continue;  // abstract types are never instantiated
        copy->enabled_ = c->enabled_;
        Component* raw = dst->addComponent(std::move(copy));
        map.components[c.get()] = raw;
    }
    for (const Object* child : src.children_) {
        if (child->alive()) copyTree(*child, dst, map);
    }
    return dst;
}

// Builds the tree, then copies the fields, then calls onPrepare, so that onPrepare finds
// references inside the copy already set. Calls nest through wasBuilding: an inner call finds
// building_ true, puts it back to true and skips propagate.
Object* Scene::instantiate(const Object& original, Object* parent) {
    bool wasBuilding = building_;
    building_ = true;
    CloneMap map;
    // A copy placed inside its own original would be walked as one of the original's
    // children: build it at the root and move it in once whole.
    bool inside = parent && (parent == &original || parent->isDescendantOf(original));
    Object* root = copyTree(original, inside ? nullptr : parent, map);
    if (inside) root->setParent(parent, false);
    for (const auto& [src, dst] : map.components) {
        for (const FieldBase* f : src->type().fields())
            f->copy(*dst, *src, map);
    }
    if (!root->template_) {
        for (const auto& [src, dst] : map.components)
            dst->onPrepare();
    }
    building_ = wasBuilding;
    if (started_ && !building_) propagate(*root, parent ? parent->activeInHierarchy_ : true);
    return root;
}

Object* Scene::instantiate(const Object& original, Vec3 position, Quat rotation, Object* parent) {
    bool wasBuilding = building_;
    building_ = true;
    // The inner call sees building_ already set and does not activate the copy, so the pose is in
    // place before propagate runs onCreate and onEnabled.
    Object* root = instantiate(original, parent);
    root->transform().setPositionAndRotation(position, rotation);
    building_ = wasBuilding;
    if (started_ && !building_) propagate(*root, parent ? parent->activeInHierarchy_ : true);
    return root;
}

void Scene::collect(Object& o, std::vector<Object*>& out) {
    out.push_back(&o);
    for (Object* c : o.children_)
        collect(*c, out);
}

// A dead object or a template is ignored, so a second call for the same object does nothing. The
// passes cover the whole subtree one after another, because an onDisabled hook may still look at
// any other doomed object.
void Scene::destroy(Object& object) {
    if (!object.alive() || object.template_) return;
    std::vector<Object*> doomed;
    collect(object, doomed);
    // Disable first, while everything is still reachable from the hooks.
    for (Object* o : doomed) {
        o->activeInHierarchy_ = false;
        for (const auto& c : o->components_) {
            updateEffective(*c);
            runtime_.scheduler().stopRoutines(*c);
        }
    }
    for (Object* o : doomed) {
        for (const auto& c : o->components_)
            c->life_.kill();
        o->life_.kill();
    }
    if (Object* p = object.parent_) {
        // Only the top of the subtree is unlinked; links among the doomed objects stay.
        std::erase(p->children_, &object);
    } else {
        std::erase(roots_, &object);
    }
    object.parent_ = nullptr;
    for (Object* o : doomed) {
        // Nothing is found when an onDisabled hook above has itself destroyed this object, since
        // that call already moved it to the graveyard.
        auto it = std::find_if(objects_.begin(), objects_.end(),
                               [o](const auto& p) { return p.get() == o; });
        if (it != objects_.end()) {
            graveyard_.push_back(std::move(*it));
            objects_.erase(it);
        }
    }
    sweepNeeded_ = true;
}

// For "/A/B" the first round finds the root A and leaves "B"; the second searches A's children and
// empties the path, so B is returned. "/" alone gives null. Two live siblings of the same name
// give null even if only one of them leads on to the rest of the path.
Object* Scene::findPath(std::string_view path) const {
    if (path.empty() || path.front() != '/') return nullptr;
    path.remove_prefix(1);
    const std::vector<Object*>* level = &roots_;
    Object* found = nullptr;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        found = nullptr;
        for (Object* o : *level) {
            if (o->alive() && o->name_ == name) {
                if (found) return nullptr;  // ambiguous
                found = o;
            }
        }
        if (!found) return nullptr;
        level = &found->children_;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return found;
}

void Scene::registerComponent(Component& c) {
    if (c.object_->template_) return;
    components_.push_back(&c);
    // Without type information there is no telling whether onFrame exists, so such a component is
    // listed too.
    if (!c.type_ || c.type_->hasFrame()) frameComponents_.push_back(&c);
    if (started_ && !building_ && c.object_->activeInHierarchy_) activate(c);
}

void Scene::start() {
    started_ = true;
    // Any object may be made a root in play (a knocked-off piece is).
    roots_.reserve(objects_.size());
    // Every onPrepare runs before the first onCreate. The loop walks components_ itself, so
    // onPrepare must not add components here.
    for (Component* c : components_) {
        if (!c->object_->template_) c->onPrepare();
    }
    // Hooks may destroy or re-parent roots: walk the list as it stood.
    std::vector<Object*> roots = roots_;
    for (Object* r : roots) {
        if (r->alive() && !r->parent_) propagate(*r, true);
    }
}

void Scene::objectActivationChanged(Object& o) {
    if (!started_ || building_ || o.template_ || !o.alive()) return;
    propagate(o, o.parent_ ? o.parent_->activeInHierarchy_ : true);
}

void Scene::componentEnabledChanged(Component& c) {
    // A component not yet created needs nothing now: activate reads enabled_ when its object first
    // becomes active.
    if (!started_ || c.object_->template_ || !c.created_) return;
    updateEffective(c);
}

void Scene::propagate(Object& o, bool parentActive) {
    bool now = parentActive && o.activeSelf_ && o.alive();
    // An unchanged state ends the walk. Switching on a child of an inactive parent gives now ==
    // false, equal to the stored flag, so nothing below it is visited.
    if (o.activeInHierarchy_ == now) return;
    o.activeInHierarchy_ = now;
    // Hooks may change activation again; every step re-checks the state it relies on.
    if (now) {
        // The index and the fresh size allow onCreate or onEnabled to add components to this
        // object while the loop runs.
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            if (!o.activeInHierarchy_) return;
            activate(*o.components_[i]);
        }
        // Hooks may destroy or re-parent children: walk the list as it stood and skip those
        // that left (a child that arrives meanwhile was brought up to date when it arrived).
        ChildSnapshot children(o.children_);
        for (Object* child : children) {
            if (!o.activeInHierarchy_) return;
            if (child->alive() && child->parent_ == &o) propagate(*child, true);
        }
    } else {
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            if (o.activeInHierarchy_) return;
            Component& c = *o.components_[i];
            updateEffective(c);
            // updateEffective leaves routines alone, so disabling just a component does not stop
            // them; deactivating its object does, even for a component that was already disabled.
            runtime_.scheduler().stopRoutines(c);
        }
        ChildSnapshot children(o.children_);
        for (Object* child : children) {
            if (o.activeInHierarchy_) return;
            if (child->alive() && child->parent_ == &o) propagate(*child, false);
        }
    }
}

void Scene::activate(Component& c) {
    if (!c.alive()) return;
    if (!c.created_) {
        // Set before the hook, so that a nested activation cannot run onCreate twice. onCreate
        // also runs for a disabled component; only onEnabled waits for enabled_.
        c.created_ = true;
        c.onCreate();
        if (!c.alive() || !c.object_->activeInHierarchy_) return;
    }
    updateEffective(c);
}

void Scene::updateEffective(Component& c) {
    bool eff = c.alive() && c.created_ && c.enabled_ && c.object_->activeInHierarchy_;
    if (eff == c.effectiveEnabled_) return;
    // Stored before the hook is called, so a hook that changes the state again is compared with
    // the new value.
    c.effectiveEnabled_ = eff;
    if (eff) {
        // begun_ is never reset here, so enabling again later does not repeat onBegin;
        // beginQueued_ keeps a component that is toggled while waiting from being queued twice.
        if (!c.begun_ && !c.beginQueued_) {
            c.beginQueued_ = true;
            beginQueue_.push_back(&c);
        }
        c.onEnabled();
    } else {
        c.onDisabled();
    }
}

void Scene::runBegin() {
    // onBegin may enable further components; they join the end of the queue and begin in this same
    // call. One that is disabled by its turn is dropped, and enabling it later queues it again.
    for (std::size_t i = 0; i < beginQueue_.size(); ++i) {
        Component* c = beginQueue_[i];
        c->beginQueued_ = false;
        if (c->alive() && c->effectiveEnabled_ && !c->begun_) {
            c->begun_ = true;
            c->onBegin();
        }
    }
    beginQueue_.clear();
}

void Scene::runFrame() {
    // Components added during the loop get their first onFrame in a later call. Destroyed ones are
    // still in memory and are skipped, as destroy cleared effectiveEnabled_.
    std::size_t n = frameComponents_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = frameComponents_[i];
        if (c->effectiveEnabled_ && c->begun_) c->onFrame();
    }
}

void Scene::endFrame() {
    if (!sweepNeeded_) return;
    sweepNeeded_ = false;
    // The lists are swept before the graveyard is cleared, because the tests read the components
    // themselves.
    std::erase_if(components_, [](Component* c) { return !c->alive(); });
    std::erase_if(frameComponents_, [](Component* c) { return !c->alive(); });
    std::erase_if(beginQueue_, [](Component* c) { return !c->alive(); });
    for (const auto& o : graveyard_) {
        for (const auto& c : o->components_)
            c->onRelease();
    }
    graveyard_.clear();
}

// Runs once; the destructor's call does nothing after an earlier unload.
void Scene::unload() {
    if (unloaded_) return;
    unloaded_ = true;
    if (started_) {
        // onDisabled hooks may destroy roots: walk the list as it stood.
        std::vector<Object*> roots = roots_;
        for (Object* r : roots) {
            if (r->alive() && !r->parent_) propagate(*r, false);
        }
    }
    // This has to happen while the components still exist, and it also reaches those on inactive
    // objects, which propagate passes over.
    for (Component* c : components_)
        runtime_.scheduler().stopRoutines(*c);
    beginQueue_.clear();
    components_.clear();
    frameComponents_.clear();
    roots_.clear();
    graveyard_.clear();
    objects_.clear();
    templateRoots_.clear();
    templates_.clear();
}

}  // namespace sawline
