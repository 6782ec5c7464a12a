#include "platform/object.h"

#include <algorithm>

#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace sawline {

Object::Object(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)) {}

Object::~Object() = default;

void Object::setLayer(int layer) {
    layer_ = std::clamp(layer, 0, 31);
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
    if (parent && (parent == this || parent->isDescendantOf(*this) || parent->template_)) return;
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
        Vec3 ps = parent_ ? parent_->transform_.lossyScale() : Vec3(1.0f);
        auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
        transform_.setLocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
    }
    scene_.objectActivationChanged(*this);
}

// Filled from the end in one string, with no list of ancestors: a short path (a pooled saw's
// "/Saw", named as its sound plays) allocates nothing.
std::string Object::path() const {
    const Object* root = this;
    std::size_t names = 0;
    for (const Object* o = this; o; o = o->parent_) {
        names += 1 + o->name_.size();
        root = o;
    }
    const std::size_t prefix = root->origin_.empty() ? 0 : root->origin_.size() + 1;
    std::string p(prefix + names, ':');
    std::copy(root->origin_.begin(), root->origin_.end(), p.begin());
    std::size_t end = p.size();
    for (const Object* o = this; o; o = o->parent_) {
        end -= o->name_.size();
        std::copy(o->name_.begin(), o->name_.end(), p.begin() + static_cast<std::ptrdiff_t>(end));
        p[--end] = '/';
    }
    return p;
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
    components_.push_back(std::move(component));
    scene_.registerComponent(*raw);
    return raw;
}

}  // namespace sawline
