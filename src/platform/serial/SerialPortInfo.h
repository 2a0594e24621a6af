#pragma once

#include <QString>
#include <optional>

// One serial port as the port enumerator lists it.
struct SerialPortInfo {
    QString portName; // "ttyUSB0"
    QString systemLocation; // "/dev/ttyUSB0": what is opened
    QString description;
    std::optional<int32_t> vendorId;
    std::optional<int32_t> productId;

    bool operator==(const SerialPortInfo&) const = default;
};
