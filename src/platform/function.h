/*
 * Stores a callable of any fitting type in a fixed buffer and reaches it through a table of three
 * functions made for that type. The table pointer doubles as the "holds something" flag: it is
 * null exactly when the buffer holds no live callable.
 */
#pragma once
// A move-only callable with inline storage: callbacks of tweens, delayed calls and repeating
// calls are stored without touching the heap. A capture that does not fit is a compile error.

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace sawline {

template <class Signature, std::size_t Capacity = 64>
class InplaceFunction;

template <class R, class... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
  public:
    InplaceFunction() = default;
    InplaceFunction(std::nullptr_t) {}

    // The condition leaves InplaceFunction arguments to the move and deleted copy constructors, so
    // a wrapper is never stored inside another of its own type.
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, InplaceFunction>>>
    InplaceFunction(F&& f) {
        using Fn = std::decay_t<F>;
        static_assert(sizeof(Fn) <= Capacity, "callback capture too large for inline storage");
        static_assert(alignof(Fn) <= alignof(std::max_align_t), "callback capture over-aligned");
        // The wrapper's own moves are noexcept, so a throwing capture move would end the program.
        static_assert(std::is_nothrow_move_constructible_v<Fn>, "callback must be nothrow movable");
        new (storage_) Fn(std::forward<F>(f));
        ops_ = &opsFor<Fn>;
    }

    InplaceFunction(InplaceFunction&& o) noexcept { moveFrom(o); }
    InplaceFunction& operator=(InplaceFunction&& o) noexcept {
        // Without this check a self-move would destroy the callable and leave the wrapper empty.
        if (this != &o) {
            reset();
            moveFrom(o);
        }
        return *this;
    }
    InplaceFunction(const InplaceFunction&) = delete;
    InplaceFunction& operator=(const InplaceFunction&) = delete;
    ~InplaceFunction() { reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    // Must not be called while empty, since ops_ is null then; test with operator bool first.
    R operator()(Args... args) { return ops_->call(storage_, std::forward<Args>(args)...); }

    void reset() {
        if (ops_) {
            ops_->destroy(storage_);
            ops_ = nullptr;
        }
    }

  private:
    struct Ops {
        R (*call)(void*, Args&&...);
        void (*move)(void* dst, void* src);
        void (*destroy)(void*);
    };
    template <class Fn>
    static constexpr Ops opsFor{
        [](void* s, Args&&... a) -> R { return (*static_cast<Fn*>(s))(std::forward<Args>(a)...); },
        [](void* d, void* s) {
            new (d) Fn(std::move(*static_cast<Fn*>(s)));
            // Moving also ends the source's life, so the caller must clear the source's ops_ or it
            // would be destroyed twice.
            static_cast<Fn*>(s)->~Fn();
        },
        [](void* s) { static_cast<Fn*>(s)->~Fn(); }};

    // Expects this wrapper to be empty; a callable still held would be overwritten without its
    // destructor running.
    void moveFrom(InplaceFunction& o) {
        if (o.ops_) {
            o.ops_->move(storage_, o.storage_);
            ops_ = std::exchange(o.ops_, nullptr);
        }
    }

    alignas(std::max_align_t) unsigned char storage_[Capacity];
    const Ops* ops_ = nullptr;
};

}  // namespace sawline
