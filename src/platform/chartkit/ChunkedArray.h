#pragma once

#include "platform/chartkit/SharedBlock.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

namespace chartkit::detail {

// A fixed-size array split into reference-counted chunks. Copying it copies only the chunk
// pointers, so a painter can hold a snapshot while a writer goes on: a write to a chunk that a
// snapshot still shares first clones that chunk (copy-on-write). Writers must be serialised by
// the owner; snapshots are immutable and may be read and released on any thread (the chunks'
// counts make a release happen before the writer's next in-place write).
template <typename T> class ChunkedArray {
public:
    ChunkedArray() = default;

    ChunkedArray(std::size_t size, std::size_t chunkSize, const T& fill = T {})
        : m_size(size)
        , m_chunkSize(std::max<std::size_t>(1, chunkSize))
    {
        const std::size_t count = (size + m_chunkSize - 1) / m_chunkSize;
        m_chunks.reserve(count);
        for (std::size_t k = 0; k < count; ++k)
            m_chunks.emplace_back(chunkLength(k), fill);
    }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    std::size_t chunkSize() const { return m_chunkSize; }
    std::size_t chunkCount() const { return m_chunks.size(); }

    const T& operator[](std::size_t i) const { return m_chunks[i / m_chunkSize].data()[i % m_chunkSize]; }

    T& mutableAt(std::size_t i) { return m_chunks[i / m_chunkSize].mutableData()[i % m_chunkSize]; }

    std::span<const T> chunk(std::size_t k) const { return { m_chunks[k].data(), m_chunks[k].size() }; }

    // The chunk for writing. With `overwriteAll` a shared chunk is replaced by a fresh one
    // instead of being cloned, for callers that rewrite every element.
    std::span<T> mutableChunk(std::size_t k, bool overwriteAll = false)
    {
        auto& c = m_chunks[k];
        return { c.mutableData(overwriteAll), c.size() };
    }

    // Copies `values` to positions first, first+1, ... (clipped to the array).
    void assign(std::size_t first, std::span<const T> values)
    {
        fill(first, values.size(), [&](std::size_t k) -> const T& { return values[k]; });
    }

    // Sets positions first .. first + count - 1 (clipped to the array) to valueAt(0),
    // valueAt(1), ...; chunks written whole are replaced rather than cloned.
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
            T* dst = mutableChunk(k, offset == 0 && len == chunkLength(k)).data() + offset;
            for (std::size_t j = 0; j < len; ++j)
                dst[j] = valueAt(src + j);
            src += len;
            n -= len;
        }
    }

    template <typename F> void forEach(F&& f) const
    {
        std::size_t i = 0;
        for (const auto& c : m_chunks)
            for (const T& v : c.span())
                f(i++, v);
    }

    std::vector<T> toVector() const
    {
        std::vector<T> out;
        out.reserve(m_size);
        for (const auto& c : m_chunks)
            out.insert(out.end(), c.span().begin(), c.span().end());
        return out;
    }

private:
    std::size_t chunkLength(std::size_t k) const { return std::min(m_chunkSize, m_size - k * m_chunkSize); }

    std::vector<SharedBlock<T>> m_chunks;
    std::size_t m_size = 0;
    std::size_t m_chunkSize = 1;
};

} // namespace chartkit::detail
