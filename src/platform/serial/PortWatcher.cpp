/*
 * Keeps a list of known serial ports and turns udev tty events and changes of the extra port's
 * directory into connected and disconnected signals. start takes the shared enumerator's ports as
 * the baseline; later events are judged against that list in portAdded and portRemoved, which emit
 * only on a real change. stop releases the notifier, directory watcher, monitor and udev context,
 * and the destructor calls it.
 */
#include "platform/serial/PortWatcher.h"

#include "platform/serial/PortEnumerator.h"
#include "platform/serial/SystemPortEnumerator.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <algorithm>
#include <libudev.h>
#include <unistd.h>

namespace {

// The lambda holds a reference, so it is used only within the call that builds it.
auto atLocation(const QString& systemLocation)
{
    return [&systemLocation](const SerialPortInfo& p) { return p.systemLocation == systemLocation; };
}

} // namespace

PortWatcher::PortWatcher(QObject* parent)
    : QObject(parent)
{
}

PortWatcher::~PortWatcher()
{
    stop();
}

bool PortWatcher::start()
{
    // A second start would otherwise keep the old monitor and watcher alive.
    stop();
    known_ = PortEnumerator::shared()->availablePorts();
    // First: a monitor that cannot start stops the watcher, which must not take the directory's
    // watch with it.
    const bool listening = startMonitor();
    extraPortPath_ = SystemPortEnumerator::extraPortPath();
    if (!extraPortPath_.isEmpty()) {
        directoryWatcher_ = new QFileSystemWatcher(this);
        // The directory is watched, not the file, so the file's appearance is seen even when it
        // does not exist yet.
        directoryWatcher_->addPath(QFileInfo(extraPortPath_).absolutePath());
        connect(directoryWatcher_, &QFileSystemWatcher::directoryChanged, this,
            &PortWatcher::extraPortDirectoryChanged);
    }
    return listening;
}

bool PortWatcher::startMonitor()
{
    udev_ = udev_new();
    if (!udev_)
        return false;
    // Events from udevd come once the node is ready and its permissions set; without udevd (a
    // container) the kernel's own events are all there is.
    const char* source = ::access("/run/udev/control", F_OK) == 0 ? "udev" : "kernel";
    monitor_ = udev_monitor_new_from_netlink(udev_, source);
    // Any tty device type is accepted; a failure at any step tears down what was built.
    if (!monitor_ || udev_monitor_filter_add_match_subsystem_devtype(monitor_, "tty", nullptr) < 0
        || udev_monitor_enable_receiving(monitor_) < 0) {
        stop();
        return false;
    }
    notifier_ = new QSocketNotifier(udev_monitor_get_fd(monitor_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &PortWatcher::readMonitor);
    return true;
}

void PortWatcher::stop()
{
    // The notifier goes before the monitor, so no activation reads a released monitor.
    delete notifier_;
    notifier_ = nullptr;
    delete directoryWatcher_;
    directoryWatcher_ = nullptr;
    if (monitor_)
        udev_monitor_unref(monitor_);
    monitor_ = nullptr;
    if (udev_)
        udev_unref(udev_);
    udev_ = nullptr;
}

void PortWatcher::readMonitor()
{
    // The socket is non-blocking: take every event that is waiting.
    while (udev_device* device = monitor_ ? udev_monitor_receive_device(monitor_) : nullptr) {
        const QByteArray action = udev_device_get_action(device);
        if (action == "add") {
            if (std::optional<SerialPortInfo> port = SystemPortEnumerator::portFromDevice(device))
                portAdded(*port);
        } else if (action == "remove") {
            // A removal is known only by its device node, matched against systemLocation.
            if (const char* node = udev_device_get_devnode(device))
                portRemoved(QString::fromUtf8(node));
        }
        udev_device_unref(device);
    }
}

void PortWatcher::extraPortDirectoryChanged()
{
    // Any change in the directory triggers this; comparing presence with the list makes unrelated
    // files change nothing.
    const bool present = QFileInfo::exists(extraPortPath_);
    const bool known = std::any_of(known_.begin(), known_.end(), atLocation(extraPortPath_));
    if (present && !known)
        portAdded(SystemPortEnumerator::extraPort(extraPortPath_));
    else if (!present && known)
        portRemoved(extraPortPath_);
}

void PortWatcher::portAdded(const SerialPortInfo& port)
{
    // A known location whose details changed is replaced and announced again; identical details
    // are not.
    const auto old = std::find_if(known_.begin(), known_.end(), atLocation(port.systemLocation));
    if (old != known_.end()) {
        if (*old == port)
            return; // announced again (udev replays "add" on request)
        *old = port;
    } else {
        known_.push_back(port);
    }
    emit portsConnected({ port });
}

void PortWatcher::portRemoved(const QString& systemLocation)
{
    const auto old = std::find_if(known_.begin(), known_.end(), atLocation(systemLocation));
    // An unknown location, such as a tty never listed or one removed twice, emits nothing.
    if (old == known_.end())
        return;
    // Copied before erase, which invalidates the iterator.
    const SerialPortInfo port = *old;
    known_.erase(old);
    emit portsDisconnected({ port });
}
