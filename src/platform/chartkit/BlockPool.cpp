#include "platform/chartkit/BlockPool.h"

#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

namespace chartkit::detail {

namespace {

// Enough for the blocks one sweep of the largest views releases. Under AddressSanitizer nothing
// is kept, so that a use after release is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kMaxKeptBytes = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t kMaxKeptBytes = 0;
#else
constexpr std::size_t kMaxKeptBytes = std::size_t { 64 } << 20;
#endif
#else
constexpr std::size_t kMaxKeptBytes = std::size_t { 64 } << 20;
#endif

struct Pool {
    std::mutex mutex;
    std::unordered_map<std::size_t, std::vector<void*>> kept; // by size in bytes
    std::size_t keptBytes = 0;
};

Pool& pool()
{
    // Never destroyed: blocks may be given back while static objects are being torn down.
    static Pool* p = new Pool;
    return *p;
}

} // namespace

void* BlockPool::take(std::size_t bytes)
{
    Pool& p = pool();
    {
        std::lock_guard lock(p.mutex);
        auto it = p.kept.find(bytes);
        if (it != p.kept.end() && !it->second.empty()) {
            void* block = it->second.back();
            it->second.pop_back();
            p.keptBytes -= bytes;
            return block;
        }
    }
    return ::operator new(bytes);
}

void BlockPool::give(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    Pool& p = pool();
    try {
        std::lock_guard lock(p.mutex);
        if (p.keptBytes + bytes <= kMaxKeptBytes) {
            p.kept[bytes].push_back(block);
            p.keptBytes += bytes;
            return;
        }
    } catch (...) {
        // No room to note the block: it is freed below.
    }
    ::operator delete(block);
}

} // namespace chartkit::detail
