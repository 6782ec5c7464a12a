#pragma once
// Copies of one template for effects that are switched off when they are done (hit effects,
// coin flights): take() hands out the oldest copy that is switched off, at the original's local
// transform and then at the given pose, and switches it on; only when every copy is in use does
// it instantiate another. So a steady stream of effects stops creating objects once the pool
// covers the most that are ever on at once. A reused copy keeps what its components did to
// themselves while it was on; the caller starts it again (Play, tweens) as it would a new one.

#include <cstddef>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace sawline {

class CopyPool {
  public:
    // Room for `count` copies before the list itself grows.
    void reserve(std::size_t count) { copies_.reserve(count); }

    // A copy under `parent`, at the original's local pose.
    Object& take(Scene& scene, const Object& original, Object* parent) {
        if (Object* copy = reuse(original)) {
            copy->setActive(true);
            return *copy;
        }
        return add(*scene.instantiate(original, parent));
    }
    // A copy with its world pose set before it is switched on.
    Object& take(Scene& scene, const Object& original, Vec3 position, Quat rotation) {
        if (Object* copy = reuse(original)) {
            copy->transform().setPositionAndRotation(position, rotation);
            copy->setActive(true);
            return *copy;
        }
        return add(*scene.instantiate(original, position, rotation));
    }

    std::size_t size() const { return copies_.size(); }

  private:
    Object* reuse(const Object& original) {
        for (const Ref<Object>& ref : copies_) {
            Object* copy = ref.get();
            if (!copy || copy->activeSelf()) continue;
            const Transform& from = original.transform();
            Transform& t = copy->transform();
            t.setLocalPosition(from.localPosition());
            t.setLocalRotation(from.localRotation());
            t.setLocalScale(from.localScale());
            return copy;
        }
        return nullptr;
    }
    Object& add(Object& copy) {
        copies_.emplace_back(&copy);
        return copy;
    }

    std::vector<Ref<Object>> copies_;  // in the order they were made
};

}  // namespace sawline
