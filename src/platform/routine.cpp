/*
 * Supplies memory for the coroutine frames of timed routines. Each frame is preceded by a header
 * naming its pool, so delete can return it without any other context. The pool keeps free lists by
 * size class, carves their blocks out of larger chunks, and sends big requests to the global heap.
 */
#include "platform/routine.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/component.h"
#include "platform/runtime.h"

namespace sawline {

namespace {
// Every frame block starts with this header so that delete finds its pool.
struct alignas(std::max_align_t) FrameHeader {
    // Null when the block came from the global heap.
    FramePool* pool;
};
}  // namespace

void Routine::promise_type::unhandled_exception() noexcept {
    std::fputs("routine: unhandled exception in a timed routine\n", stderr);
    std::abort();
}

FramePool* Routine::promise_type::poolOf(const Component& c) {
    return &c.runtime().scheduler().framePool();
}

void* Routine::promise_type::allocate(std::size_t n, FramePool* pool) {
    // The header's alignment makes its size a multiple of max_align_t's, so the frame behind it
    // stays aligned.
    std::size_t total = n + sizeof(FrameHeader);
    void* block = pool ? pool->allocate(total) : ::operator new(total);
    auto* header = static_cast<FrameHeader*>(block);
    header->pool = pool;
    return header + 1;
}

void Routine::promise_type::operator delete(void* p, std::size_t n) noexcept {
    auto* header = static_cast<FrameHeader*>(p) - 1;
    // Must equal the total used in allocate(), because the pool derives the size class from it.
    std::size_t total = n + sizeof(FrameHeader);
    if (header->pool) {
        header->pool->free(header, total);
    } else {
        ::operator delete(header);
    }
}

namespace {
constexpr std::size_t kChunkHeader = alignof(std::max_align_t);
}  // namespace

FramePool::FramePool() {
    for (std::size_t cls = 1; cls <= kWarmClasses; ++cls)
        grow(cls, kWarmBlocks);
}

FramePool::~FramePool() {
    // Frees whole chunks, including blocks still handed out, so pooled frames must be gone by now.
    while (chunks_) {
        Chunk* next = chunks_->next;
        ::operator delete(chunks_);
        chunks_ = next;
    }
}

void FramePool::grow(std::size_t cls, std::size_t blocks) {
    std::size_t block = cls * kClassBytes;
    auto* raw = static_cast<std::byte*>(::operator new(kChunkHeader + block * blocks));
    auto* chunk = reinterpret_cast<Chunk*>(raw);
    chunk->next = chunks_;
    chunks_ = chunk;
    // Linking from the last block back leaves the lowest address at the head of the list.
    for (std::size_t i = blocks; i-- > 0;) {
        auto* node = reinterpret_cast<FreeNode*>(raw + kChunkHeader + i * block);
        node->next = free_[cls];
        free_[cls] = node;
    }
}

void* FramePool::allocate(std::size_t bytes) {
    // Rounds up to whole classes: if kClassBytes were 64, 100 bytes would give (100 + 63) / 64 =
    // 2.
    std::size_t cls = (bytes + kClassBytes - 1) / kClassBytes;
    ++live_;
    if (cls >= kClasses) return ::operator new(bytes);
    if (!free_[cls]) grow(cls, kChunkBlocks);
    FreeNode* node = free_[cls];
    free_[cls] = node->next;
    return node;
}

void FramePool::free(void* block, std::size_t bytes) noexcept {
    std::size_t cls = (bytes + kClassBytes - 1) / kClassBytes;
    --live_;
    if (cls >= kClasses) {
        ::operator delete(block);
        return;
    }
    // The freed block's own memory holds the list link. It is reused by the next request of its
    // class and stays in its chunk until the pool is destroyed.
    auto* node = static_cast<FreeNode*>(block);
    node->next = free_[cls];
    free_[cls] = node;
}

}  // namespace sawline
