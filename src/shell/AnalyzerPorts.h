#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// The serial ports the parent controller looks through for an analyzer, and notice of ports
// coming and going, always delivered on the main thread.
class AnalyzerPorts : public QObject {
    Q_OBJECT
public:
    // The USB vendor identifier of the analyzer's serial bridge.
    static constexpr quint16 analyzerVendorID = 0x10C4;

    struct Port {
        QString name;
        std::optional<quint16> vendorID;
    };

    using QObject::QObject;
    // The available ports, in the system's order.
    virtual QList<Port> availablePorts() const = 0;

signals:
    void portsConnected();
    void portsDisconnected();
};
