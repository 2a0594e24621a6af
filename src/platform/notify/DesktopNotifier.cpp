/*
 * Sends desktop notifications over D-Bus to the freedesktop Notifications service. The answer
 * comes back later as one of two signals, delivered or unavailable. Each signal carries the ticket
 * that notify() returned, along with the summary and body, so a caller can act on a failure. Must
 * be called on the main thread.
 */
#include "platform/notify/DesktopNotifier.h"

#include "platform/dispatch/ThreadChecks.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QStringList>
#include <QVariantMap>

const QString DesktopNotifier::serviceName = QStringLiteral("org.freedesktop.Notifications");

DesktopNotifier::DesktopNotifier(QObject* parent)
    : QObject(parent)
{
}

DesktopNotifier::DesktopNotifier(const QDBusConnection& connection, QObject* parent)
    : QObject(parent)
    , connection_(connection)
{
}

std::uint64_t DesktopNotifier::notify(const QString& summary, const QString& body)
{
    ASSERT_MAIN_THREAD();
    // A ticket is handed out even when nothing can be sent. Each call gets a new number.
    const std::uint64_t ticket = ++lastTicket_;
    // The session bus is reached for the first notification, not by every mode that could send one.
    if (!connection_)
        connection_ = QDBusConnection::sessionBus();
    if (!connection_->isConnected()) {
        // Later, as any answer: the caller learns its ticket first.
        QMetaObject::invokeMethod(
            this, [this, ticket, summary, body] { emit unavailable(ticket, summary, body); }, Qt::QueuedConnection);
        return ticket;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName,
        QStringLiteral("/org/freedesktop/Notifications"), serviceName, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("tarnwell"));
    // The arguments follow the Notify method: application name, 0 to ask for a new notification
    // rather than replace one, icon, summary, body, no actions, hints, and -1 to let the server
    // choose the timeout.
    call << QStringLiteral("Tarnwell") << 0u << QStringLiteral("tarnwell") << summary << body << QStringList()
         << hints << -1;
    auto* watcher = new QDBusPendingCallWatcher(connection_->asyncCall(call, kReplyTimeoutMs), this);
    // A call that fails or times out (after kReplyTimeoutMs) reports unavailable. The watcher is
    // freed once its answer has been handled.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, ticket, summary, body] {
        watcher->deleteLater();
        if (watcher->isError())
            emit unavailable(ticket, summary, body);
        else
            emit delivered(ticket, summary, body);
    });
    return ticket;
}
