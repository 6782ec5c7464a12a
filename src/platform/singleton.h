#pragma once
// Lazily found, cached single instance of a component type, one cache and one lock per type.
//
// The lookup takes the type's lock, searches the loaded scene for an active T when the cache
// is empty or names a destroyed component (for example after a scene reload), and releases
// the lock on every path. Nothing stores itself in the cache at creation, and a missing
// instance is neither created nor reported: the lookup yields null.

#include <mutex>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/scene.h"

namespace sawline {

template <class T>
class Singleton : public Component {
  public:
    static T* Instance(const Scene& scene) {
        std::lock_guard<std::mutex> guard(_lock);
        if (!_instance) {
            if (T* found = scene.findComponent<T>()) _instance = Ref<T>(found);
        }
        return _instance.get();
    }

  private:
    static inline std::mutex _lock;
    static inline Ref<T> _instance;
};

}  // namespace sawline
