#pragma once

#include "platform/serial/PortEnumerator.h"

#include <QString>

struct udev_device;

// The system's serial ports as udev describes them (device node, USB vendor and product
// identifiers, description), plus the extra port named by TARNWELL_EXTRA_PORT while its node
// exists: a way to point the application at a port without a USB identity, such as the analyzer
// emulator's pseudo-terminal.
class SystemPortEnumerator : public PortEnumerator {
public:
    static constexpr const char* extraPortVariable = "TARNWELL_EXTRA_PORT";

    std::vector<SerialPortInfo> availablePorts() const override;

    // The extra port's path; empty when the variable is not set.
    static QString extraPortPath();
    // The extra port as listed: the analyzer's vendor identifier, whatever the device is.
    static SerialPortInfo extraPort(const QString& path);

    // A tty device as a serial port; nothing for a device without a node, a virtual terminal or
    // a serial-driver slot with no UART behind it.
    static std::optional<SerialPortInfo> portFromDevice(udev_device* device);
};
