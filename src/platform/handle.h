#pragma once
// Weak references that know when their target is gone.
//
// Every object and component owns a small life block. A `Ref<T>` holds the block, not the
// target, so a reference kept by a routine, a tween, a contact or a static field reads as
// empty once its target has been destroyed, also after a scene reload. The block is freed
// when both the target and the last reference are gone. Single-threaded by design.

#include <cstdint>
#include <type_traits>
#include <utility>

namespace sawline {

class Object;
class Component;

struct LifeBlock {
    void* target = nullptr;  // Object* or Component*, null once destroyed
    std::uint32_t refs = 1;  // the owner's share counts as one
};

inline void retain(LifeBlock* b) {
    if (b) ++b->refs;
}
inline void release(LifeBlock* b) {
    if (b && --b->refs == 0) delete b;
}

// Owned by the target; killing it makes every Ref read as empty.
class Lifetime {
  public:
    explicit Lifetime(void* target) : block_(new LifeBlock{target, 1}) {}
    ~Lifetime() {
        kill();
        release(block_);
    }
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    void kill() { block_->target = nullptr; }
    bool alive() const { return block_->target != nullptr; }
    LifeBlock* block() const { return block_; }

  private:
    LifeBlock* block_;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : block_(target ? target->lifeBlock() : nullptr) { retain(block_); }
    Ref(const Ref& o) : block_(o.block_) { retain(block_); }
    Ref(Ref&& o) noexcept : block_(std::exchange(o.block_, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}
    ~Ref() { release(block_); }

    Ref& operator=(const Ref& o) {
        if (this != &o) {
            retain(o.block_);
            release(block_);
            block_ = o.block_;
        }
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            release(block_);
            block_ = std::exchange(o.block_, nullptr);
        }
        return *this;
    }

    T* get() const {
        if (!block_ || !block_->target) return nullptr;
        if constexpr (std::is_same_v<std::remove_cv_t<T>, Object>) {
            return static_cast<T*>(block_->target);
        } else {
            return static_cast<T*>(static_cast<Component*>(block_->target));
        }
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // True when the reference was set to a target that has since been destroyed.
    bool dangling() const { return block_ && !block_->target; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

  private:
    LifeBlock* block_ = nullptr;
};

}  // namespace sawline
