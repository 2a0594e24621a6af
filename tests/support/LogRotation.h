#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

// Rotates a log as logrotate does: the file moves to `path`.1 and a new one holding `fresh` takes
// its path. Answers the moved file's path.
inline QString rotateLog(const QString& path, const QByteArray& fresh = QByteArrayLiteral("fresh\n"))
{
    const QString moved = path + QStringLiteral(".1");
    EXPECT_TRUE(QFile::rename(path, moved));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(fresh), fresh.size());
    return moved;
}
