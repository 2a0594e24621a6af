#pragma once

#include "platform/chartkit/BlockPool.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

namespace chartkit::detail {

// A reference-counted block of elements for copy-on-write storage. Unlike shared_ptr's
// use_count(), isUnique() is an acquire read of a count that every release decrements with
// release order: when it returns true, everything the other holders did with the block happened
// before, so the writer may change the block in place without a data race. The count, the size
// and the elements share one allocation, taken from and given back to the BlockPool.
template <typename T> class SharedBlock {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    SharedBlock() = default;
    explicit SharedBlock(std::size_t size, const T& fill = T {})
        : m_rep(allocate(size))
    {
        std::uninitialized_fill_n(m_rep->data(), size, fill);
    }
    SharedBlock(const SharedBlock& other) noexcept
        : m_rep(other.m_rep)
    {
        if (m_rep)
            m_rep->refs.fetch_add(1, std::memory_order_relaxed);
    }
    SharedBlock(SharedBlock&& other) noexcept
        : m_rep(std::exchange(other.m_rep, nullptr))
    {
    }
    SharedBlock& operator=(SharedBlock other) noexcept
    {
        std::swap(m_rep, other.m_rep);
        return *this;
    }
    ~SharedBlock() { release(); }

    explicit operator bool() const { return m_rep != nullptr; }
    std::size_t size() const { return m_rep ? m_rep->size : 0; }
    const T* data() const { return m_rep ? m_rep->data() : nullptr; }
    std::span<const T> span() const { return { data(), size() }; }

    bool isUnique() const { return m_rep && m_rep->refs.load(std::memory_order_acquire) == 1; }

    // The elements for writing: a block shared with a copy is first cloned, or, with
    // `overwriteAll` (the caller rewrites every element), replaced by a fresh one.
    T* mutableData(bool overwriteAll = false)
    {
        if (m_rep && !isUnique()) {
            SharedBlock fresh;
            fresh.m_rep = allocate(m_rep->size);
            if (!overwriteAll)
                std::memcpy(static_cast<void*>(fresh.m_rep->data()), m_rep->data(), m_rep->size * sizeof(T));
            *this = std::move(fresh);
        }
        return m_rep ? m_rep->data() : nullptr;
    }

private:
    struct alignas(std::max_align_t) Rep {
        std::atomic<std::size_t> refs { 1 };
        std::size_t size = 0;
        T* data() { return reinterpret_cast<T*>(this + 1); }
    };

    static std::size_t bytesFor(std::size_t size) { return sizeof(Rep) + size * sizeof(T); }

    static Rep* allocate(std::size_t size)
    {
        Rep* rep = new (BlockPool::take(bytesFor(size))) Rep;
        rep->size = size;
        return rep;
    }

    void release() noexcept
    {
        if (m_rep && m_rep->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            const std::size_t bytes = bytesFor(m_rep->size);
            m_rep->~Rep();
            BlockPool::give(m_rep, bytes);
        }
        m_rep = nullptr;
    }

    Rep* m_rep = nullptr;
};

} // namespace chartkit::detail
