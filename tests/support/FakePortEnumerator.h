#pragma once

#include "platform/serial/PortEnumerator.h"

#include <mutex>

// A port list the test sets; install it with PortEnumerator::setShared.
class FakePortEnumerator : public PortEnumerator {
public:
    std::vector<SerialPortInfo> availablePorts() const override
    {
        std::lock_guard lock(mutex_);
        return ports_;
    }
    void setPorts(std::vector<SerialPortInfo> ports)
    {
        std::lock_guard lock(mutex_);
        ports_ = std::move(ports);
    }
    // A port of the analyzer's vendor at `path`.
    static SerialPortInfo analyzerPort(const QString& path)
    {
        SerialPortInfo port;
        port.portName = path.section(QLatin1Char('/'), -1);
        port.systemLocation = path;
        port.description = QStringLiteral("CP2102 USB to UART Bridge Controller");
        port.vendorId = 0x10C4;
        port.productId = 0xEA60;
        return port;
    }

private:
    mutable std::mutex mutex_;
    std::vector<SerialPortInfo> ports_;
};
