#pragma once
// A fixed pool of floating reward texts, created once when the scene starts and handed out by
// activity: a text is free exactly while it is inactive. The pool never grows.

#include <vector>

#include "platform/component.h"
#include "platform/handle.h"

namespace sawline {

class Object;
class Registry;

class Click : public Component {
  public:
    static inline Ref<Click> SharedInstance;
    std::vector<Ref<Object>> pooledObjects;  // in creation order
    Ref<Object> objectToPool;                // template of one floating text
    int amountToPool = 0;

  private:
    Ref<Object> clickParent;  // screen-space container of the pooled texts

  public:
    void onCreate() override;
    void onBegin() override;

    // The lowest-numbered inactive text, or null when every text is in use.
    Object* GetPooledObject();

  private:
    friend void registerRewards(Registry& r);
};

}  // namespace sawline
