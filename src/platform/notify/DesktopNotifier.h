#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>

// Raises desktop notifications through the freedesktop notification service on a session bus.
// Main thread. The answer comes later: `delivered` once the service took a notification,
// `unavailable` when there is no bus, no service, or no answer within kReplyTimeoutMs. Answers
// to several notifications can come in any order; each carries the ticket `notify` gave.
class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    static constexpr int kReplyTimeoutMs = 5000;
    static const QString serviceName;

    // The session bus of the user's desktop unless another connection is given.
    explicit DesktopNotifier(QObject* parent = nullptr);
    DesktopNotifier(const QDBusConnection& connection, QObject* parent = nullptr);

    // Tickets rise with every call, so the newest notification has the highest.
    std::uint64_t notify(const QString& summary, const QString& body);

signals:
    void delivered(std::uint64_t ticket, const QString& summary, const QString& body);
    void unavailable(std::uint64_t ticket, const QString& summary, const QString& body);

private:
    std::optional<QDBusConnection> connection_;
    std::uint64_t lastTicket_ = 0;
};
