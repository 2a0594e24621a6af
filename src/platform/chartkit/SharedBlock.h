#pragma once

#include "platform/chartkit/BlockPool.h"
#include "platform/chartkit/SharedRef.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

namespace chartkit::detail {

// A reference-counted block of elements for copy-on-write storage (see SharedRef for when a
// holder may write it in place). The count, the size and the elements share one allocation,
// taken from and given back to the BlockPool.
template <typename T> class SharedBlock {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    SharedBlock() = default;
    explicit SharedBlock(std::size_t size, const T& fill = T {})
        : m_rep(allocate(size))
    {
        std::uninitialized_fill_n(m_rep->data(), size, fill);
    }

    // A block whose elements the caller writes before anything reads them.
    static SharedBlock uninitialized(std::size_t size)
    {
        SharedBlock block;
        block.m_rep = SharedRef<Rep>(allocate(size));
        return block;
    }

    explicit operator bool() const { return static_cast<bool>(m_rep); }
    std::size_t size() const { return m_rep ? m_rep->size : 0; }
    const T* data() const { return m_rep ? m_rep->data() : nullptr; }
    std::span<const T> span() const { return { data(), size() }; }

    bool isUnique() const { return m_rep.isUnique(); }

    // The elements for writing: a block shared with a copy is first cloned, or, with
    // `overwriteAll` (the caller rewrites every element), replaced by a fresh one.
    T* mutableData(bool overwriteAll = false)
    {
        if (m_rep && !isUnique()) {
            SharedRef<Rep> fresh(allocate(m_rep->size));
            if (!overwriteAll)
                std::memcpy(static_cast<void*>(fresh->data()), m_rep->data(), m_rep->size * sizeof(T));
            m_rep = std::move(fresh);
        }
        return m_rep ? m_rep->data() : nullptr;
    }

private:
    struct alignas(std::max_align_t) Rep {
        std::atomic<std::size_t> refs { 1 };
        std::size_t size = 0;
        T* data() { return reinterpret_cast<T*>(this + 1); }

        static void destroy(Rep* rep) noexcept
        {
            const std::size_t bytes = bytesFor(rep->size);
            rep->~Rep();
            BlockPool::give(rep, bytes);
        }
    };

    static std::size_t bytesFor(std::size_t size) { return sizeof(Rep) + size * sizeof(T); }

    static Rep* allocate(std::size_t size)
    {
        Rep* rep = new (BlockPool::take(bytesFor(size))) Rep;
        rep->size = size;
        return rep;
    }

    SharedRef<Rep> m_rep;
};

} // namespace chartkit::detail
