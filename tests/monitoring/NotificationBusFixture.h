#pragma once

#include "monitoring/ThresholdAlarm.h"
#include "platform/notify/DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

// A clock the test moves by hand.
struct AlarmTestClock {
    QDateTime now = QDateTime(QDate(2026, 12, 15), QTime(6, 0, 0));
    ThresholdAlarm::Clock clock()
    {
        return [this] { return now; };
    }
};

// A session bus of the test's own: a dbus-daemon that lives as long as this object. Its own
// configuration names no service folders, so that no notification service a desktop installed can
// be started on it: what owns a name on it is what the test put there.
class PrivateSessionBus {
public:
    PrivateSessionBus()
    {
        QFile config(m_folder.filePath(QStringLiteral("bus.conf")));
        if (!m_folder.isValid() || !config.open(QIODevice::WriteOnly))
            return;
        config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
                     "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                     "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        config.close();
        m_daemon.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                QStringLiteral("--print-address=1") });
        if (!m_daemon.waitForStarted(5000))
            return;
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) { }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateSessionBus()
    {
        for (const QString& name : m_connections)
            QDBusConnection::disconnectFromBus(name);
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000))
            m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
    bool isRunning() const { return !m_address.isEmpty(); }
    QDBusConnection connect(const QString& name)
    {
        m_connections.push_back(name);
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

// The notification service of a desktop, as far as Notify goes: it keeps what it is sent.
class FakeNotificationService : public QDBusVirtualObject {
public:
    struct Notification {
        QString appName;
        QString icon;
        QString summary;
        QString body;
    };

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != DesktopNotifier::serviceName || message.member() != QLatin1String("Notify")
            || message.arguments().size() != 8)
            return false;
        const QVariantList args = message.arguments();
        received.push_back({ args[0].toString(), args[2].toString(), args[3].toString(), args[4].toString() });
        connection.send(message.createReply(QVariant::fromValue(static_cast<uint>(received.size()))));
        return true;
    }

    std::vector<Notification> received;
};

// A private bus with the fake service on a connection of its own, and the connection the alarm uses.
struct NotificationBus {
    NotificationBus(bool withService)
    {
        if (!bus.isRunning())
            return;
        serviceConnection = std::make_unique<QDBusConnection>(bus.connect(QStringLiteral("fakeNotificationService")));
        if (withService) {
            serviceConnection->registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &service);
            serviceConnection->registerService(DesktopNotifier::serviceName);
        }
        clientConnection = std::make_unique<QDBusConnection>(bus.connect(QStringLiteral("alarmClient")));
    }
    ~NotificationBus()
    {
        if (serviceConnection)
            serviceConnection->unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    }

    PrivateSessionBus bus;
    FakeNotificationService service;
    std::unique_ptr<QDBusConnection> serviceConnection;
    std::unique_ptr<QDBusConnection> clientConnection;
};


