#include "platform/chartkit/BlockPool.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <unordered_map>

#include <sys/mman.h>

namespace chartkit::detail {

namespace {

// Under AddressSanitizer every block is the allocator's own, so that a use after release is
// still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

// Blocks of one size are cut from slabs of this size, aligned to it, so that a block finds its
// slab by its address. Taken from the kernel directly: millions of blocks of a few sizes, taken
// and released in waves, drive a general allocator into long searches and give the kernel back
// pages that the next wave faults in again.
constexpr std::size_t kSlabBytes = std::size_t { 2 } << 20;
// Larger blocks are the general allocator's.
constexpr std::size_t kMaxPooledBytes = kSlabBytes / 16;
// Wholly unused slabs kept for later waves; beyond this they go back to the kernel.
constexpr std::size_t kMaxIdleBytes = std::size_t { 64 } << 20;

struct Slab {
    Slab* previous = nullptr; // in its size's list of slabs with room
    Slab* next = nullptr;
    void* released = nullptr; // blocks given back, linked through their first bytes
    std::size_t blockBytes = 0;
    std::size_t cut = 0; // bytes from the slab's start cut into blocks so far
    std::size_t used = 0; // blocks taken and not given back
    bool listed = false;

    static constexpr std::size_t kFirst = 64; // where the first block starts

    bool hasRoom() const { return released || cut + blockBytes <= kSlabBytes; }
};

struct Pool {
    std::mutex mutex;
    std::unordered_map<std::size_t, Slab*> withRoom; // by block size: slabs with room
    std::size_t idleBytes = 0;
};

Pool& pool()
{
    // Never destroyed: blocks may be given back while static objects are being torn down.
    static Pool* p = new Pool;
    return *p;
}

void list(Slab*& head, Slab* slab)
{
    slab->previous = nullptr;
    slab->next = head;
    if (head)
        head->previous = slab;
    head = slab;
    slab->listed = true;
}

void unlist(Slab*& head, Slab* slab)
{
    if (slab->previous)
        slab->previous->next = slab->next;
    else
        head = slab->next;
    if (slab->next)
        slab->next->previous = slab->previous;
    slab->previous = slab->next = nullptr;
    slab->listed = false;
}

Slab* newSlab(std::size_t blockBytes)
{
    // Twice the size, so that an aligned slab lies inside; the rest goes back at once.
    void* raw = mmap(nullptr, 2 * kSlabBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kSlabBytes - 1) & ~(kSlabBytes - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    if (aligned + kSlabBytes < start + 2 * kSlabBytes)
        munmap(reinterpret_cast<void*>(aligned + kSlabBytes), start + 2 * kSlabBytes - aligned - kSlabBytes);
    // Large pages where the system gives them: one fault instead of hundreds for a slab.
    madvise(reinterpret_cast<void*>(aligned), kSlabBytes, MADV_HUGEPAGE);
    auto* slab = new (reinterpret_cast<void*>(aligned)) Slab;
    slab->blockBytes = blockBytes;
    slab->cut = Slab::kFirst;
    return slab;
}

Slab* slabOf(void* block)
{
    return reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(block) & ~(kSlabBytes - 1));
}

} // namespace

void* BlockPool::take(std::size_t bytes)
{
    if (!kPooled || bytes > kMaxPooledBytes)
        return ::operator new(bytes);
    // Whole cache lines, so that blocks of one slab share none (and start aligned for any type).
    const std::size_t blockBytes = (bytes + 63) & ~std::size_t { 63 };
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    Slab*& head = p.withRoom[blockBytes];
    Slab* slab = head;
    if (!slab) {
        slab = newSlab(blockBytes);
        if (!slab)
            throw std::bad_alloc();
        list(head, slab);
    } else if (slab->used == 0) {
        p.idleBytes -= kSlabBytes;
    }
    void* block;
    if (slab->released) {
        block = slab->released;
        slab->released = *static_cast<void**>(block);
    } else {
        block = reinterpret_cast<char*>(slab) + slab->cut;
        slab->cut += blockBytes;
    }
    ++slab->used;
    if (!slab->hasRoom())
        unlist(head, slab);
    return block;
}

void BlockPool::give(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    if (!kPooled || bytes > kMaxPooledBytes) {
        ::operator delete(block);
        return;
    }
    Pool& p = pool();
    Slab* slab = slabOf(block);
    std::lock_guard lock(p.mutex);
    *static_cast<void**>(block) = slab->released;
    slab->released = block;
    --slab->used;
    // The map has an entry for every size a slab was made for, so this cannot throw.
    Slab*& head = p.withRoom.find(slab->blockBytes)->second;
    if (!slab->listed)
        list(head, slab);
    if (slab->used > 0)
        return;
    if (p.idleBytes + kSlabBytes > kMaxIdleBytes) {
        unlist(head, slab);
        munmap(slab, kSlabBytes);
        return;
    }
    p.idleBytes += kSlabBytes;
}

} // namespace chartkit::detail
