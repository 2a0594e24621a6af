#pragma once

#include "platform/serial/SerialPortInfo.h"

#include <QList>
#include <QObject>
#include <QString>
#include <algorithm>
#include <optional>

// The serial ports the parent controller looks through for an analyzer, and notice of ports
// coming and going, always delivered on the main thread.
class AnalyzerPorts : public QObject {
    Q_OBJECT
public:
    // The USB vendor identifier of the analyzer's serial bridge.
    static constexpr int32_t analyzerVendorID = 0x10C4;

    using QObject::QObject;
    // The system's ports, watched through udev; they belong to `owner`.
    static AnalyzerPorts* makeSystem(QObject* owner);
    // The available ports, in the system's order.
    virtual QList<SerialPortInfo> availablePorts() const = 0;
    // Begins the notices below; nothing is watched before (demo mode never starts it).
    virtual void startWatching() { }

    // The analyzer: the first available port with its vendor identifier.
    std::optional<SerialPortInfo> firstAnalyzerPort() const
    {
        for (const SerialPortInfo& port : availablePorts()) {
            if (port.vendorId == analyzerVendorID)
                return port;
        }
        return std::nullopt;
    }
    // Whether the port at `systemLocation` is still available.
    bool isAvailable(const QString& systemLocation) const
    {
        const QList<SerialPortInfo> ports = availablePorts();
        return !systemLocation.isEmpty()
            && std::any_of(ports.begin(), ports.end(),
                [&](const SerialPortInfo& port) { return port.systemLocation == systemLocation; });
    }

    // What the user is told when no analyzer is found, and when it goes.
    static QString notDetectedMessage()
    {
        return QStringLiteral("An RF Explorer device was not detected. The application will now exit.");
    }
    static QString disconnectedMessage()
    {
        return QStringLiteral("The RF Explorer device was disconnected. The application will now exit.");
    }

signals:
    void portsConnected();
    void portsDisconnected();
};
