#pragma once

#include <cstddef>

namespace chartkit::detail {

// Keeps released storage blocks for reuse by size. Copy-on-write chunks and tiles are cloned
// and released by the thousand per sweep (a published frame shares them until the next one);
// taking them from here spares the allocator's searches and the kernel's fresh pages, at any
// number of points. Blocks of a size are cut from slabs of that size; a released block waits in
// its slab for the next one taken, and slabs left wholly unused go back to the system beyond a
// bounded number of bytes. Thread-safe.
class BlockPool {
public:
    // A block of `bytes` (suitably aligned for any element type), reused when one is kept.
    static void* take(std::size_t bytes);
    // Gives a block from take() back, of the size it was taken with.
    static void give(void* block, std::size_t bytes) noexcept;
};

} // namespace chartkit::detail
