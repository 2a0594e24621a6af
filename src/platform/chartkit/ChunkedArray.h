#pragma once

#include "platform/chartkit/SharedBlock.h"
#include "platform/chartkit/SharedRef.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

namespace chartkit::detail {

// A fixed-size array split into reference-counted chunks, held by a tree of reference-counted
// nodes of up to kFanout handles each (as deep as the chunks need). Copying it copies one handle,
// so a painter can hold a snapshot while a writer goes on: a write to a chunk that a snapshot
// still shares first clones the nodes on the way to it and the chunk (copy-on-write). A snapshot
// thus costs one handle and a write the chunk it touches and a few nodes, whatever the array's
// size, so a stream of small writes, each published, stays linear in what it writes. Writers
// must be serialised by the owner; snapshots are immutable and may be read and released on any
// thread (the counts make a release happen before the writer's next in-place write).
template <typename T> class ChunkedArray {
public:
    static constexpr unsigned kFanoutBits = 4;
    static constexpr std::size_t kFanout = std::size_t { 1 } << kFanoutBits;

    ChunkedArray() = default;

    ChunkedArray(std::size_t size, std::size_t chunkSize, const T& fill = T {})
        : m_size(size)
        , m_chunkSize(std::max<std::size_t>(1, chunkSize))
        , m_chunkCount((size + m_chunkSize - 1) / m_chunkSize)
    {
        while ((std::size_t { 1 } << (kFanoutBits * m_levels)) < m_chunkCount)
            ++m_levels;
        if (m_chunkCount == 0)
            return;
        // Full chunks share one block of the fill until written.
        const SharedBlock<T> full(std::min(m_chunkSize, m_size), fill);
        m_root = build(m_levels, 0, full, fill);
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
        Node* node = unique(m_root);
        for (unsigned level = m_levels - 1; level > 0; --level)
            node = unique(node->children[slot(k, level)]);
        auto& c = node->chunks[slot(k, 0)];
        return { c.mutableData(overwriteAll), c.size() };
    }

    // Whether both arrays hold the very same chunks (and so the same elements); a writer clones
    // a chunk that a copy still holds, so a copy kept for comparison sees every later write.
    bool sharesStorageWith(const ChunkedArray& other) const
    {
        if (m_size != other.m_size || m_chunkSize != other.m_chunkSize)
            return false;
        return m_chunkCount == 0 || sameChunks(m_root.get(), other.m_root.get(), m_levels);
    }

    // Copies `values` to positions first, first+1, ... (clipped to the array). A chunk none of
    // whose positions change is neither cloned nor written, so that a snapshot keeps sharing it.
    void assign(std::size_t first, std::span<const T> values)
    {
        if (first >= m_size)
            return;
        std::size_t n = std::min(values.size(), m_size - first);
        std::size_t src = 0;
        while (n > 0) {
            const std::size_t k = (first + src) / m_chunkSize;
            const std::size_t offset = (first + src) % m_chunkSize;
            const std::size_t len = std::min(n, chunkLength(k) - offset);
            const std::size_t bytes = len * sizeof(T);
            if (std::memcmp(chunkBlock(k).data() + offset, values.data() + src, bytes) != 0) {
                const bool whole = offset == 0 && len == chunkLength(k);
                std::memcpy(static_cast<void*>(mutableChunk(k, whole).data() + offset), values.data() + src, bytes);
            }
            src += len;
            n -= len;
        }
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
    // A node of the tree: handles to the nodes of the level below, or at the lowest level to
    // the chunks themselves; shared by copies until one of them writes below it.
    struct Node {
        std::atomic<std::size_t> refs { 1 };
        std::array<SharedRef<Node>, kFanout> children;
        std::array<SharedBlock<T>, kFanout> chunks;
        static void destroy(Node* node) noexcept { delete node; }
    };

    // The node for changing a handle of: one a copy still shares is cloned first.
    static Node* unique(SharedRef<Node>& ref)
    {
        if (!ref.isUnique()) {
            SharedRef<Node> fresh(new Node);
            fresh->children = ref->children;
            fresh->chunks = ref->chunks;
            ref = std::move(fresh);
        }
        return ref.get();
    }

    // Chunk k's handle among those of its node at `level` (0 for the lowest).
    static std::size_t slot(std::size_t k, unsigned level) { return (k >> (kFanoutBits * level)) & (kFanout - 1); }

    // The node at `level` (1 for the lowest) holding chunks first, first + 1, ...
    SharedRef<Node> build(unsigned level, std::size_t first, const SharedBlock<T>& full, const T& fill) const
    {
        SharedRef<Node> node(new Node);
        const std::size_t span = std::size_t { 1 } << (kFanoutBits * (level - 1)); // chunks per handle
        for (std::size_t i = 0; i < kFanout && first + i * span < m_chunkCount; ++i) {
            const std::size_t k = first + i * span;
            if (level > 1)
                node->children[i] = build(level - 1, k, full, fill);
            else
                node->chunks[i] = chunkLength(k) == full.size() ? full : SharedBlock<T>(chunkLength(k), fill);
        }
        return node;
    }

    static bool sameChunks(const Node* a, const Node* b, unsigned level)
    {
        if (a == b)
            return true;
        for (std::size_t i = 0; i < kFanout; ++i) {
            if (level == 1) {
                if (a->chunks[i].data() != b->chunks[i].data())
                    return false;
            } else if (a->children[i] || b->children[i]) {
                if (!a->children[i] || !b->children[i]
                    || !sameChunks(a->children[i].get(), b->children[i].get(), level - 1))
                    return false;
            }
        }
        return true;
    }

    static bool sameBytes(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

    const SharedBlock<T>& chunkBlock(std::size_t k) const
    {
        const Node* node = m_root.get();
        for (unsigned level = m_levels - 1; level > 0; --level)
            node = node->children[slot(k, level)].get();
        return node->chunks[slot(k, 0)];
    }
    std::size_t chunkLength(std::size_t k) const { return std::min(m_chunkSize, m_size - k * m_chunkSize); }

    SharedRef<Node> m_root;
    std::size_t m_size = 0;
    std::size_t m_chunkSize = 1;
    std::size_t m_chunkCount = 0;
    unsigned m_levels = 1; // levels of nodes above the chunks
};

} // namespace chartkit::detail
