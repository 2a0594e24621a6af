#pragma once

#include "platform/serial/SerialPortInfo.h"

#include <QList>
#include <QObject>

// The serial ports the parent controller looks through for an analyzer, and notice of ports
// coming and going, always delivered on the main thread.
class AnalyzerPorts : public QObject {
    Q_OBJECT
public:
    // The USB vendor identifier of the analyzer's serial bridge.
    static constexpr int32_t analyzerVendorID = 0x10C4;

    using QObject::QObject;
    // The available ports, in the system's order.
    virtual QList<SerialPortInfo> availablePorts() const = 0;
    // Begins the notices below; nothing is watched before (demo mode never starts it).
    virtual void startWatching() { }

signals:
    void portsConnected();
    void portsDisconnected();
};
