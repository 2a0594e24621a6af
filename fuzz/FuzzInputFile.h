#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

// For targets that read their input from a file: a folder of this run (removed when the run ends)
// holding the file each input is written to.
class FuzzInputFile {
public:
    explicit FuzzInputFile(const QString& name)
        : path_(folder_.filePath(name))
    {
        if (!folder_.isValid())
            std::abort();
    }

    QString folder() const { return folder_.path(); }

    // The path of the file, which now holds exactly the input.
    const QString& write(const std::uint8_t* data, std::size_t size) const
    {
        QFile file(path_);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size))
                != static_cast<qint64>(size))
            std::abort();
        return path_;
    }

private:
    QTemporaryDir folder_ { QStringLiteral("%1/tarnwell-fuzz-XXXXXX").arg(QDir::tempPath()) };
    QString path_;
};
