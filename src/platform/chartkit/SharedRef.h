#pragma once

#include <atomic>
#include <cstddef>
#include <utility>

namespace chartkit::detail {

// A handle to a reference-counted object of copy-on-write storage. Unlike shared_ptr's
// use_count(), isUnique() is an acquire read of a count that every release decrements with
// release order: when it returns true, everything the other holders did with the object happened
// before, so the holder may change it in place without a data race. `Rep` has a member
// `std::atomic<std::size_t> refs`, 1 when made, and `static void destroy(Rep*)`.
template <typename Rep> class SharedRef {
public:
    SharedRef() = default;
    // Takes over the reference `rep` was made with.
    explicit SharedRef(Rep* rep) noexcept
        : m_rep(rep)
    {
    }
    SharedRef(const SharedRef& other) noexcept
        : m_rep(other.m_rep)
    {
        if (m_rep)
            m_rep->refs.fetch_add(1, std::memory_order_relaxed);
    }
    SharedRef(SharedRef&& other) noexcept
        : m_rep(std::exchange(other.m_rep, nullptr))
    {
    }
    SharedRef& operator=(SharedRef other) noexcept
    {
        std::swap(m_rep, other.m_rep);
        return *this;
    }
    ~SharedRef()
    {
        if (m_rep && m_rep->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            Rep::destroy(m_rep);
    }

    Rep* get() const { return m_rep; }
    Rep* operator->() const { return m_rep; }
    explicit operator bool() const { return m_rep != nullptr; }
    bool isUnique() const { return m_rep && m_rep->refs.load(std::memory_order_acquire) == 1; }

private:
    Rep* m_rep = nullptr;
};

} // namespace chartkit::detail
