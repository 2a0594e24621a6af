#pragma once

#include <QApplication>
#include <QDeadlineTimer>

namespace reportstest {

// Runs posted events until `done` holds or a bounded time has passed.
template <typename F> bool processEventsUntil(F done, int maxMs = 10000)
{
    QDeadlineTimer deadline(maxMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        // Outside an event loop deleteLater waits for this.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace reportstest
