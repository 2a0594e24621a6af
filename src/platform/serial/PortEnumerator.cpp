/*
 * Holds one process-wide enumerator in a function-local slot guarded by a mutex; shared() fills an
 * empty slot with the system enumerator on first use, and setShared(nullptr) empties it so the
 * next shared() builds a fresh one.
 */
#include "platform/serial/PortEnumerator.h"

#include "platform/serial/SystemPortEnumerator.h"

#include <mutex>

namespace {

std::mutex sharedMutex;
std::shared_ptr<PortEnumerator>& sharedSlot()
{
    static std::shared_ptr<PortEnumerator> slot;
    return slot;
}

} // namespace

std::shared_ptr<PortEnumerator> PortEnumerator::shared()
{
    std::lock_guard lock(sharedMutex);
    auto& slot = sharedSlot();
    if (!slot)
        slot = std::make_shared<SystemPortEnumerator>();
    return slot;
}

void PortEnumerator::setShared(std::shared_ptr<PortEnumerator> enumerator)
{
    std::lock_guard lock(sharedMutex);
    sharedSlot() = std::move(enumerator);
}

std::optional<SerialPortInfo> PortEnumerator::firstWithVendor(
    const std::vector<SerialPortInfo>& ports, int32_t vendorId)
{
    // A port without a vendor identifier never matches.
    for (const SerialPortInfo& port : ports)
        if (port.vendorId == vendorId)
            return port;
    return std::nullopt;
}
