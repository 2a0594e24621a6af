#pragma once

#include "platform/chartkit/SharedBlock.h"
#include "platform/chartkit/SharedRef.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

namespace chartkit::detail {

// A fixed-size array split into reference-counted chunks, which are gathered in reference-counted
// groups of kGroupChunks. Copying it copies only the group handles, so a painter can hold a
// snapshot while a writer goes on: a write to a group or chunk that a snapshot still shares first
// clones that group (its chunk handles) or chunk (copy-on-write). A snapshot thus costs a handle
// per group and a write the group and chunks it touches, whatever the array's size, so a stream
// of small writes, each published, stays linear in what it writes. Writers must be serialised by
// the owner; snapshots are immutable and may be read and released on any thread (the counts
// make a release happen before the writer's next in-place write).
template <typename T> class ChunkedArray {
public:
    static constexpr std::size_t kGroupChunks = 16;

    ChunkedArray() = default;

    ChunkedArray(std::size_t size, std::size_t chunkSize, const T& fill = T {})
        : m_size(size)
        , m_chunkSize(std::max<std::size_t>(1, chunkSize))
        , m_chunkCount((size + m_chunkSize - 1) / m_chunkSize)
    {
        // Full chunks share one block of the fill until written.
        const SharedBlock<T> full(std::min(m_chunkSize, m_size), fill);
        const std::size_t groups = (m_chunkCount + kGroupChunks - 1) / kGroupChunks;
        m_groups.reserve(groups);
        for (std::size_t g = 0; g < groups; ++g) {
            GroupRef group = GroupRef::make();
            const std::size_t end = std::min(m_chunkCount, (g + 1) * kGroupChunks);
            for (std::size_t k = g * kGroupChunks; k < end; ++k)
                group.chunks().push_back(
                    chunkLength(k) == full.size() ? full : SharedBlock<T>(chunkLength(k), fill));
            m_groups.push_back(std::move(group));
        }
    }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    std::size_t chunkSize() const { return m_chunkSize; }
    std::size_t chunkCount() const { return m_chunkCount; }

    const T& operator[](std::size_t i) const { return chunkBlock(i / m_chunkSize).data()[i % m_chunkSize]; }

    T& mutableAt(std::size_t i) { return mutableChunk(i / m_chunkSize)[i % m_chunkSize]; }

    std::span<const T> chunk(std::size_t k) const { return chunkBlock(k).span(); }

    // The chunk for writing. With `overwriteAll` a shared chunk is replaced by a fresh one
    // instead of being cloned, for callers that rewrite every element.
    std::span<T> mutableChunk(std::size_t k, bool overwriteAll = false)
    {
        auto& c = m_groups[k / kGroupChunks].mutableChunks()[k % kGroupChunks];
        return { c.mutableData(overwriteAll), c.size() };
    }

    // Whether both arrays hold the very same chunks (and so the same elements); a writer clones
    // a chunk that a copy still holds, so a copy kept for comparison sees every later write.
    bool sharesStorageWith(const ChunkedArray& other) const
    {
        if (m_size != other.m_size || m_chunkSize != other.m_chunkSize)
            return false;
        for (std::size_t g = 0; g < m_groups.size(); ++g) {
            if (m_groups[g].sameAs(other.m_groups[g]))
                continue;
            const auto& a = m_groups[g].chunks();
            const auto& b = other.m_groups[g].chunks();
            for (std::size_t k = 0; k < a.size(); ++k)
                if (a[k].data() != b[k].data())
                    return false;
        }
        return true;
    }

    // Copies `values` to positions first, first+1, ... (clipped to the array).
    void assign(std::size_t first, std::span<const T> values)
    {
        fill(first, values.size(), [&](std::size_t k) -> const T& { return values[k]; });
    }

    // Sets positions first .. first + count - 1 (clipped to the array) to valueAt(0),
    // valueAt(1), ...; chunks written whole are replaced rather than cloned. Positions that
    // already hold the same bytes are left alone, and a chunk none of whose positions change is
    // neither cloned nor written, so that a snapshot keeps sharing it.
    template <typename F> void fill(std::size_t first, std::size_t count, F&& valueAt)
    {
        if (first >= m_size)
            return;
        std::size_t n = std::min(count, m_size - first);
        std::size_t src = 0;
        while (n > 0) {
            const std::size_t k = (first + src) / m_chunkSize;
            const std::size_t offset = (first + src) % m_chunkSize;
            const std::size_t len = std::min(n, chunkLength(k) - offset);
            const T* current = chunkBlock(k).data() + offset;
            std::size_t j = 0;
            while (j < len && sameBytes(current[j], valueAt(src + j)))
                ++j;
            if (j < len) {
                T* dst = mutableChunk(k, offset == 0 && len == chunkLength(k)).data() + offset;
                if (offset == 0 && len == chunkLength(k))
                    j = 0; // a fresh chunk holds nothing yet
                for (; j < len; ++j)
                    dst[j] = valueAt(src + j);
            }
            src += len;
            n -= len;
        }
    }

    template <typename F> void forEach(F&& f) const
    {
        std::size_t i = 0;
        for (std::size_t k = 0; k < m_chunkCount; ++k)
            for (const T& v : chunk(k))
                f(i++, v);
    }

    std::vector<T> toVector() const
    {
        std::vector<T> out;
        out.reserve(m_size);
        for (std::size_t k = 0; k < m_chunkCount; ++k) {
            const auto c = chunk(k);
            out.insert(out.end(), c.begin(), c.end());
        }
        return out;
    }

private:
    // The chunk handles of a group, shared by copies until one of them replaces a handle.
    struct Group {
        std::atomic<std::size_t> refs { 1 };
        std::vector<SharedBlock<T>> chunks;
        static void destroy(Group* group) noexcept { delete group; }
    };
    class GroupRef {
    public:
        static GroupRef make()
        {
            GroupRef g;
            g.m_ref = SharedRef<Group>(new Group);
            g.m_ref->chunks.reserve(kGroupChunks);
            return g;
        }

        const std::vector<SharedBlock<T>>& chunks() const { return m_ref->chunks; }
        std::vector<SharedBlock<T>>& chunks() { return m_ref->chunks; } // while being built
        bool sameAs(const GroupRef& other) const { return m_ref.get() == other.m_ref.get(); }

        // The chunk handles for replacing: a group shared with a copy is cloned first.
        std::vector<SharedBlock<T>>& mutableChunks()
        {
            if (!m_ref.isUnique()) {
                SharedRef<Group> fresh(new Group);
                fresh->chunks = m_ref->chunks;
                m_ref = std::move(fresh);
            }
            return m_ref->chunks;
        }

    private:
        SharedRef<Group> m_ref;
    };

    static bool sameBytes(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

    const SharedBlock<T>& chunkBlock(std::size_t k) const
    {
        return m_groups[k / kGroupChunks].chunks()[k % kGroupChunks];
    }
    std::size_t chunkLength(std::size_t k) const { return std::min(m_chunkSize, m_size - k * m_chunkSize); }

    std::vector<GroupRef> m_groups;
    std::size_t m_size = 0;
    std::size_t m_chunkSize = 1;
    std::size_t m_chunkCount = 0;
};

} // namespace chartkit::detail
