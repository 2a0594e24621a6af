#pragma once

#include "platform/serial/PortEnumerator.h"

// The ports the system reports (QSerialPortInfo), with their USB vendor and product identifiers.
class SystemPortEnumerator : public PortEnumerator {
public:
    std::vector<SerialPortInfo> availablePorts() const override;
};
