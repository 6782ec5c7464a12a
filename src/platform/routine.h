#pragma once
// Timed routines: C++ coroutines started on a component that wait in scaled game time.
//
//   Routine Gate::ActivateObject(Ref<Object> obj, float delay) {
//       co_await wait(delay);
//       if (obj) obj->setActive(false);
//   }
//   startRoutine(ActivateObject(piece, 1.0f));
//
// A routine runs at once until its first wait. A wait of w seconds resumes it in the routine
// step of the first later frame whose game time has reached start + w, so a wait of 0 lasts
// until the next frame. Routines stop (their frames are destroyed, locals released) when the
// owning component's object is deactivated or destroyed. Coroutine frames come from a
// recycling pool owned by the runtime, so a steady stream of short routines does not allocate.

#include <cstddef>
#include <utility>

#include "platform/coroutine.h"

namespace sawline {

class Component;
class FramePool;

class Routine {
  public:
    struct promise_type {
        float wait = 0.0f;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        // Member-function routines allocate from their component's runtime pool.
        template <class C, class... A>
        static void* operator new(std::size_t n, C& self, A&...) {
            return allocate(n, poolOf(self));
        }
        static void* operator new(std::size_t n) { return allocate(n, nullptr); }
        static void operator delete(void* p, std::size_t n) noexcept;

      private:
        static void* allocate(std::size_t n, FramePool* pool);
        static FramePool* poolOf(const Component& c);
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }

  private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_{};
};

// co_await wait(seconds): resume after `seconds` of scaled game time (at least one frame).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = seconds; }
    void await_resume() const noexcept {}
};
inline WaitSeconds wait(float seconds) {
    return WaitSeconds{seconds};
}
inline WaitSeconds nextFrame() {
    return WaitSeconds{0.0f};
}

// Recycles coroutine frames by size class.
// Frames of timed routines, recycled by size class (64 bytes apart, up to 2 KiB). Blocks come
// in chunks, and the common sizes have a chunk each from the start, so that starting routines
// in play does not allocate until more of one size are waiting at once than ever before.
class FramePool {
  public:
    FramePool();
    ~FramePool();
    FramePool(const FramePool&) = delete;
    FramePool& operator=(const FramePool&) = delete;

    void* allocate(std::size_t bytes);
    void free(void* block, std::size_t bytes) noexcept;
    std::size_t liveBlocks() const { return live_; }

  private:
    static constexpr std::size_t kClassBytes = 64;
    static constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are pooled
    static constexpr std::size_t kWarmBlocks = 64;
    static constexpr std::size_t kWarmClasses = 8;  // up to 512 bytes
    static constexpr std::size_t kChunkBlocks = 64;
    struct FreeNode {
        FreeNode* next;
    };
    struct Chunk {
        Chunk* next;
    };
    void grow(std::size_t cls, std::size_t blocks);
    FreeNode* free_[kClasses] = {};
    Chunk* chunks_ = nullptr;
    std::size_t live_ = 0;
};

}  // namespace sawline
