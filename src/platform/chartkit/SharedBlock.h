#pragma once

#include <atomic>
#include <cstddef>
#include <utility>
#include <vector>

namespace chartkit::detail {

// A reference-counted block of elements for copy-on-write storage. Unlike shared_ptr's
// use_count(), isUnique() is an acquire read of a count that every release decrements with
// release order: when it returns true, everything the other holders did with the block happened
// before, so the writer may change the block in place without a data race.
template <typename T> class SharedBlock {
public:
    SharedBlock() = default;
    explicit SharedBlock(std::size_t size, const T& fill = T {})
        : m_rep(new Rep(std::vector<T>(size, fill)))
    {
    }
    explicit SharedBlock(std::vector<T> data)
        : m_rep(new Rep(std::move(data)))
    {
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
    std::size_t size() const { return m_rep ? m_rep->data.size() : 0; }
    const T* data() const { return m_rep ? m_rep->data.data() : nullptr; }
    const std::vector<T>& vector() const { return m_rep->data; }

    bool isUnique() const { return m_rep && m_rep->refs.load(std::memory_order_acquire) == 1; }

    // The elements for writing: a block shared with a copy is first cloned, or, with
    // `overwriteAll` (the caller rewrites every element), replaced by a fresh one.
    T* mutableData(bool overwriteAll = false)
    {
        if (m_rep && !isUnique())
            *this = overwriteAll ? SharedBlock(m_rep->data.size()) : SharedBlock(m_rep->data);
        return m_rep ? m_rep->data.data() : nullptr;
    }

private:
    struct Rep {
        explicit Rep(std::vector<T> d)
            : data(std::move(d))
        {
        }
        std::atomic<std::size_t> refs { 1 };
        std::vector<T> data;
    };

    void release() noexcept
    {
        if (m_rep && m_rep->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete m_rep;
        m_rep = nullptr;
    }

    Rep* m_rep = nullptr;
};

} // namespace chartkit::detail
