#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A folder of its own for a test's files, removed with it; `write` makes numbered files in it
// (1.csv, 2.csv, ...).
class TestFolder {
public:
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // A new file holding `bytes`; its path.
    QString write(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QString::number(++m_count) + QStringLiteral(".csv"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

private:
    QTemporaryDir m_dir;
    int m_count = 0;
};
