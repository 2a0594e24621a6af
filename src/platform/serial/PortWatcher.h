#pragma once

#include "platform/serial/SerialPortInfo.h"

#include <QList>
#include <QObject>
#include <vector>

class QFileSystemWatcher;
class QSocketNotifier;
struct udev;
struct udev_monitor;

// Reports serial ports connected and disconnected as the system announces them: udev's add and
// remove events of the tty subsystem, read when the monitor's socket becomes readable, and changes
// of the extra port's directory (a pseudo-terminal has no udev events). Nothing is polled; every
// event is reported, also for a port that comes and goes at once.
class PortWatcher : public QObject {
    Q_OBJECT

public:
    explicit PortWatcher(QObject* parent = nullptr);
    ~PortWatcher() override;

    // Takes the shared enumerator's ports as known and begins listening. False when udev cannot be
    // listened to; the extra port is watched all the same.
    bool start();
    void stop();
    bool isWatching() const { return monitor_ != nullptr || directoryWatcher_ != nullptr; }
    const std::vector<SerialPortInfo>& knownPorts() const { return known_; }

    // What the event sources report; public so that the bookkeeping can be driven directly.
    void portAdded(const SerialPortInfo& port);
    void portRemoved(const QString& systemLocation);

signals:
    void portsConnected(const QList<SerialPortInfo>& ports);
    void portsDisconnected(const QList<SerialPortInfo>& ports);

private:
    bool startMonitor();
    void readMonitor();
    void extraPortDirectoryChanged();

    std::vector<SerialPortInfo> known_;
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    QFileSystemWatcher* directoryWatcher_ = nullptr;
    QString extraPortPath_;
};
