/*
 * Keeps an object's place in the scene tree, its active flag, its components and its list of
 * watchers. Parent and child links are plain pointers, and setParent() moves an object between a
 * parent's child list and the scene's root list so that both ends agree. Activation and parent
 * changes are reported to the scene, while layer changes and newly needed contact hooks go to the
 * watchers.
 */
#include "platform/object.h"

#include <algorithm>

#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace sawline {

Object::Object(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)) {}

Object::~Object() = default;

void Object::setLayer(int layer) {
    // Clamped before the comparison, so asking for 40 on an object already at layer 31 notifies
    // nobody.
    int clamped = std::clamp(layer, 0, 31);
    if (clamped == layer_) return;
    layer_ = clamped;
    notifyWatchers();
}

void Object::addWatcher(ObjectWatcher& watcher) {
    // The link is stored in the watcher itself, so a watcher can be on one list at a time and must
    // be removed before it is destroyed. Adding the first watcher again would link it to itself.
    watcher.nextWatcher_ = watchers_;
    watchers_ = &watcher;
}

void Object::removeWatcher(ObjectWatcher& watcher) {
    // Walking the links instead of the watchers lets the head be removed like any other entry.
    for (ObjectWatcher** w = &watchers_; *w; w = &(*w)->nextWatcher_) {
        if (*w == &watcher) {
            *w = watcher.nextWatcher_;
            watcher.nextWatcher_ = nullptr;
            return;
        }
    }
}

void Object::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    scene_.objectActivationChanged(*this);
}

Object* Object::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

bool Object::isDescendantOf(const Object& ancestor) const {
    for (const Object* o = parent_; o; o = o->parent_) {
        if (o == &ancestor) return true;
    }
    return false;
}

int Object::siblingIndex() const {
    const std::vector<Object*>& list = parent_ ? parent_->children_ : scene_.roots_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Object::setParent(Object* parent, bool keepWorldPose) {
    if (parent == parent_ || template_ || !alive()) return;
    // A loop in the tree would keep isDescendantOf() and writePath() from ending.
    if (parent && (parent == this || parent->isDescendantOf(*this) || parent->template_)) return;
    // World values depend on the parent, so they are read before the links change.
    Vec3 pos = transform_.position();
    Quat rot = transform_.rotation();
    Vec3 scale = transform_.lossyScale();
    std::uint64_t stamp = transform_.worldStamp();
    if (parent_) {
        std::erase(parent_->children_, this);
    } else {
        std::erase(scene_.roots_, this);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    } else {
        scene_.roots_.push_back(this);
    }
    transform_.parentChanged(stamp);
    if (keepWorldPose) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        // World scale 2 under a parent of scale 4 becomes local 0.5; where the parent's scale is
        // 0, the world value is used undivided.
        Vec3 ps = parent_ ? parent_->transform_.lossyScale() : Vec3(1.0f);
        auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
        transform_.setLocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
    }
    scene_.objectActivationChanged(*this);
}

std::string Object::path() const {
    std::string p;
    writePath(p);
    return p;
}

void Object::writePath(std::string& out) const {
    if (parent_) {
        parent_->writePath(out);
    } else {
        // Only the topmost object clears the text and writes its origin, so old contents are
        // replaced: a wheel under a car with no origin gives "/car/wheel".
        out.clear();
        if (!origin_.empty()) {
            out += origin_;
            out += ':';
        }
    }
    out += '/';
    out += name_;
}

Object* Object::findChild(std::string_view name) const {
    for (Object* c : children_) {
        if (c->alive() && c->name_ == name) return c;
    }
    return nullptr;
}

Component* Object::addComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->object_ = this;
    if (!raw->type_) raw->type_ = scene_.runtime().registry().find(std::type_index(typeid(*raw)));
    // An unregistered type may override any hook.
    std::uint8_t hooks = raw->type_ ? raw->type_->contactHooks() : kAllContactHooks;
    components_.push_back(std::move(component));
    // Watchers hear only of hooks not seen before on this object, so a second component with the
    // same hooks stays quiet.
    if ((contactHooks_ | hooks) != contactHooks_) {
        contactHooks_ |= hooks;
        notifyWatchers();
    }
    scene_.registerComponent(*raw);
    return raw;
}

}  // namespace sawline
