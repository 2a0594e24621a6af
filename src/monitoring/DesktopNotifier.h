#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

// Raises desktop notifications through the freedesktop notification service on a session bus.
// Main thread. The answer comes later: `delivered` once the service took a notification,
// `unavailable` when there is no bus, no service, or no answer within kReplyTimeoutMs.
class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    static constexpr int kReplyTimeoutMs = 5000;
    static const QString serviceName;

    // The session bus of the user's desktop unless another connection is given.
    explicit DesktopNotifier(QObject* parent = nullptr);
    DesktopNotifier(const QDBusConnection& connection, QObject* parent = nullptr);

    void notify(const QString& summary, const QString& body);

signals:
    void delivered(const QString& summary, const QString& body);
    void unavailable(const QString& summary, const QString& body);

private:
    QDBusConnection connection_;
};
