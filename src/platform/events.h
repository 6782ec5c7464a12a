#pragma once
// Owner-bound event lists: each handler is a method of the component that subscribed it.
//
// Subscribing appends; unsubscribing removes the last entry with the same owner and method
// (removing one that is not there changes nothing); raising calls every handler once, in
// subscription order, over the list as it stood when the raise began. A handler whose owner
// has been destroyed meanwhile is skipped.

#include <cstddef>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"

namespace sawline {

class GameEvent {
  public:
    template <auto Method, class C>
    void subscribe(C* owner) {
        handlers_.push_back(Handler{Ref<Component>(owner), key<Method>(), &thunk<Method, C>});
    }

    template <auto Method, class C>
    void unsubscribe(C* owner) {
        for (std::size_t i = handlers_.size(); i-- > 0;) {
            if (handlers_[i].owner.get() == owner && handlers_[i].method == key<Method>()) {
                handlers_.erase(handlers_.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    void raise() const {
        if (handlers_.empty()) return;
        std::vector<Handler> snapshot = handlers_;
        for (const Handler& h : snapshot) {
            if (Component* c = h.owner.get()) h.call(c);
        }
    }

    std::size_t size() const { return handlers_.size(); }
    bool empty() const { return handlers_.empty(); }

  private:
    struct Handler {
        Ref<Component> owner;
        const void* method;
        void (*call)(Component*);
    };

    template <auto Method>
    static const void* key() {
        static const char tag = 0;
        return &tag;
    }
    template <auto Method, class C>
    static void thunk(Component* c) {
        (static_cast<C*>(c)->*Method)();
    }

    std::vector<Handler> handlers_;
};

}  // namespace sawline
