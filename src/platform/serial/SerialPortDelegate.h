#pragma once

#include "platform/serial/PacketDescriptor.h"

#include <QByteArray>
#include <QString>

class SerialPort;

// Events of a serial port, delivered on the port's I/O thread: receivers keep the work done there
// short (judge and decode a packet, hand on what is wanted) and never block on another thread.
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
    // Every packet of one read of the line has been delivered: work wanted for all of them can be
    // handed on once, not once a packet.
    virtual void serialPortDidFinishReading(SerialPort&) { }
};
