#include "shooting/click.h"

#include <algorithm>

#include "platform/object.h"
#include "platform/scene.h"

namespace sawline {

void Click::onCreate() {
    SharedInstance = Ref<Click>(this);
}

void Click::onBegin() {
    pooledObjects.clear();
    if (!objectToPool || amountToPool <= 0) return;
    pooledObjects.reserve(static_cast<std::size_t>(amountToPool));
    for (int i = 0; i < amountToPool; ++i) {
        Object* text = scene().instantiate(*objectToPool, clickParent.get());
        text->setActive(false);
        pooledObjects.emplace_back(text);
    }
}

Object* Click::GetPooledObject() {
    // Searching from the start reuses the lowest-numbered free text first. The bound also
    // holds before the pool is filled, or if amountToPool is changed afterwards.
    const int count = std::min(amountToPool, static_cast<int>(pooledObjects.size()));
    for (int i = 0; i < count; ++i) {
        Object* text = pooledObjects[static_cast<std::size_t>(i)].get();
        if (text && !text->activeInHierarchy()) return text;
    }
    return nullptr;
}

}  // namespace sawline
