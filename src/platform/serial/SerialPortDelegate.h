#pragma once

#include "platform/serial/PacketDescriptor.h"

#include <QByteArray>
#include <QString>

class SerialPort;

// Events of a serial port, delivered on the port's I/O thread: receivers do no more there than
// test flags and queue work.
class SerialPortDelegate {
public:
    virtual ~SerialPortDelegate() = default;
    virtual void serialPortWasOpened(SerialPort& port) = 0;
    // The open failed (missing device, missing permission, ...); `error` says why.
    virtual void serialPortDidFailToOpen(SerialPort& port, const QString& error) = 0;
    virtual void serialPortWasRemovedFromSystem(SerialPort& port) = 0;
    virtual void serialPortDidEncounterError(SerialPort& port, const QString& error) = 0;
    virtual void serialPortDidReceivePacket(
        SerialPort& port, const QByteArray& packet, const PacketDescriptor& descriptor)
        = 0;
};
