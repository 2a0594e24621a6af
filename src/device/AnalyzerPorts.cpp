/*
 * Supplies the system's serial ports for the analyzer search. A private subclass reads the shared
 * enumerator on each call and relays its watcher's connect and disconnect signals as its own, and
 * the factory hands the object to its owner.
 */
#include "device/AnalyzerPorts.h"

#include "platform/serial/PortEnumerator.h"
#include "platform/serial/PortWatcher.h"

namespace {

// The system's ports through the shared enumerator; the watcher listens on the main thread, so
// removals arrive there.
class SystemPorts final : public AnalyzerPorts {
public:
    SystemPorts()
    {
        connect(&m_watcher, &PortWatcher::portsConnected, this, &AnalyzerPorts::portsConnected);
        connect(&m_watcher, &PortWatcher::portsDisconnected, this, &AnalyzerPorts::portsDisconnected);
    }

    void startWatching() override
    {
        // The guard keeps a second call from starting the watcher again.
        if (!m_watcher.isWatching())
            m_watcher.start();
    }

    QList<SerialPortInfo> availablePorts() const override
    {
        const std::vector<SerialPortInfo> ports = PortEnumerator::shared()->availablePorts();
        return QList<SerialPortInfo>(ports.begin(), ports.end());
    }

private:
    PortWatcher m_watcher;
};

} // namespace

AnalyzerPorts* AnalyzerPorts::makeSystem(QObject* owner)
{
    auto* ports = new SystemPorts;
    // Parenting hands ownership to `owner`, which deletes the object with itself.
    ports->setParent(owner);
    return ports;
}
