#pragma once

#include "platform/serial/SerialPortInfo.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <vector>

// Reports serial ports connected and disconnected. It polls the shared port enumerator (about
// once a second by default) and compares the lists by system location: portable, needs no
// udev, and a port that comes and goes between two polls is simply not seen.
class PortWatcher : public QObject {
    Q_OBJECT

public:
    explicit PortWatcher(QObject* parent = nullptr, int intervalMs = 1000);

    void start();
    void stop();
    const std::vector<SerialPortInfo>& knownPorts() const { return known_; }

public slots:
    // One comparison now; the timer calls it too.
    void poll();

signals:
    void portsConnected(const QList<SerialPortInfo>& ports);
    void portsDisconnected(const QList<SerialPortInfo>& ports);

private:
    QTimer timer_;
    std::vector<SerialPortInfo> known_;
};
