#include "platform/serial/PortWatcher.h"

#include "platform/serial/PortEnumerator.h"

#include <algorithm>

namespace {

bool contains(const std::vector<SerialPortInfo>& ports, const SerialPortInfo& port)
{
    return std::any_of(ports.begin(), ports.end(),
        [&](const SerialPortInfo& p) { return p.systemLocation == port.systemLocation; });
}

} // namespace

PortWatcher::PortWatcher(QObject* parent, int intervalMs)
    : QObject(parent)
    , known_(PortEnumerator::shared()->availablePorts())
{
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, &PortWatcher::poll);
}

void PortWatcher::start()
{
    timer_.start();
}

void PortWatcher::stop()
{
    timer_.stop();
}

void PortWatcher::poll()
{
    std::vector<SerialPortInfo> now = PortEnumerator::shared()->availablePorts();
    QList<SerialPortInfo> removed;
    QList<SerialPortInfo> added;
    for (const SerialPortInfo& port : known_)
        if (!contains(now, port))
            removed.append(port);
    for (const SerialPortInfo& port : now)
        if (!contains(known_, port))
            added.append(port);
    known_ = std::move(now);
    if (!removed.isEmpty())
        emit portsDisconnected(removed);
    if (!added.isEmpty())
        emit portsConnected(added);
}
