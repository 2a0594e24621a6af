#include "platform/serial/SystemPortEnumerator.h"

#include <QSerialPortInfo>

std::vector<SerialPortInfo> SystemPortEnumerator::availablePorts() const
{
    std::vector<SerialPortInfo> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialPortInfo port;
        port.portName = info.portName();
        port.systemLocation = info.systemLocation();
        port.description = info.description();
        if (info.hasVendorIdentifier())
            port.vendorId = info.vendorIdentifier();
        if (info.hasProductIdentifier())
            port.productId = info.productIdentifier();
        ports.push_back(std::move(port));
    }
    return ports;
}
