#pragma once

#include "platform/serial/PacketDescriptor.h"

#include <QByteArray>
#include <QString>
#include <chrono>

class SerialPortDelegate;

// A serial port that cuts its incoming bytes into packets by descriptors. Every method may be
// called from any thread; events reach the delegate on the port's own I/O thread.
class SerialPort {
public:
    enum class StopBits { One, Two };
    enum class Parity { None, Even, Odd };

    struct Settings {
        int32_t baudRate = 9600;
        bool allowsNonStandardBaudRates = false;
        bool usesDTRDSRFlowControl = false;
        bool usesRTSCTSFlowControl = false;
        bool usesDCDOutputFlowControl = false;
        StopBits numberOfStopBits = StopBits::One;
        Parity parity = Parity::None;
    };

    virtual ~SerialPort() = default;

    virtual QString path() const = 0;
    // The port as named in diagnostics.
    virtual QString description() const = 0;

    // The delegate must outlive the port or be cleared first.
    virtual void setDelegate(SerialPortDelegate* delegate) = 0;
    // Applied at the next open.
    virtual void setSettings(const Settings& settings) = 0;
    virtual void open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual void startListeningForPackets(const PacketDescriptor& descriptor) = 0;
    // Queues the bytes for writing; false when the port is not open.
    virtual bool sendData(const QByteArray& data) = 0;
    // While paused, no packet is delivered and arriving bytes do not wake the port's thread; they
    // are dropped (by the port or the system), and resuming starts afresh with the bytes that
    // arrive after it. Sending is not affected.
    virtual void setPaused(bool paused) = 0;
    // Bytes that arrive within `interval` of the last read wait for the next read, so that a steady
    // stream wakes the port's thread once per interval, not once per packet; the first bytes after
    // a quiet line are read at once. Zero (the default) reads bytes as they arrive.
    virtual void setReadInterval(std::chrono::milliseconds interval) = 0;
};
