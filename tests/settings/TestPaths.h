#pragma once

#include "support/DeviceTestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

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

// A new file holding `bytes`, replacing any file at `path`.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file's bytes, or "<missing>" when it cannot be read.
inline QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
