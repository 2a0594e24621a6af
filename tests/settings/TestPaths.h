#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <functional>

// Runs the event loop until `done` holds or five seconds pass; true when it held.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Lets every event already posted run (a completion that should not come gets its chance).
inline void drainEvents(int ms = 200)
{
    waitUntil([] { return false; }, ms);
}

inline QString sourceFile(const QString& relative)
{
    QString root = qEnvironmentVariable("TARNWELL_SOURCE_DIR");
#ifdef TARNWELL_SOURCE_ROOT
    if (root.isEmpty())
        root = QStringLiteral(TARNWELL_SOURCE_ROOT);
#endif
    return root + QLatin1Char('/') + relative;
}
