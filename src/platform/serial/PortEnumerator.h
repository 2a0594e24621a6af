#pragma once

#include "platform/serial/SerialPortInfo.h"

#include <memory>
#include <vector>

// Lists the serial ports present now. The application uses the shared instance, which tests
// replace to publish ports of their own.
class PortEnumerator {
public:
    virtual ~PortEnumerator() = default;
    virtual std::vector<SerialPortInfo> availablePorts() const = 0;

    static std::shared_ptr<PortEnumerator> shared();
    // Null restores the system's enumerator.
    static void setShared(std::shared_ptr<PortEnumerator> enumerator);

    // The first listed port with the given USB vendor identifier.
    static std::optional<SerialPortInfo> firstWithVendor(
        const std::vector<SerialPortInfo>& ports, int32_t vendorId);
};
