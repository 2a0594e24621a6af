#include "settings/ExactName.h"

#include <QFile>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <unistd.h>

bool ExactName::isText(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

QString ExactName::shown(const QByteArray& bytes)
{
    QString text;
    qsizetype start = 0; // of the UTF-8 not yet added
    for (qsizetype i = 0; i < bytes.size();) {
        // The UTF-8 character that starts here, if any.
        qsizetype length = 0;
        for (qsizetype n = 1; n <= 4 && i + n <= bytes.size() && length == 0; ++n) {
            if (isText(bytes.mid(i, n)))
                length = n;
        }
        if (length > 0) {
            i += length;
            continue;
        }
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text += QString::fromUtf8(bytes.mid(start, i - start)) + QStringLiteral("\\x")
            + QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        start = ++i;
    }
    return text + QString::fromUtf8(bytes.mid(start));
}

QString ExactName::notUtf8Text(const QByteArray& name)
{
    return QStringLiteral("The name %1 is not valid UTF-8; use a name in UTF-8.").arg(shown(name));
}

QString ExactName::refusal(const QByteArray& bytes)
{
    for (const QByteArray& name : bytes.split('/')) {
        if (!isText(name))
            return notUtf8Text(name);
    }
    return {};
}

namespace {

// The folder part of `path`, for joining a name to it.
QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray() : path.left(slash + 1);
}

// Why the file that the links at `path` lead to cannot be named as text, for the writers that
// follow links themselves and name the file they lead to: a link's own text, and the physical
// folder of each name it leads to, must be UTF-8. Empty when they are, or `path` is no link.
QString linkRefusal(const QByteArray& path)
{
    QByteArray current = path;
    for (int links = 0; links < 40; ++links) {
        QByteArray leadsTo(PATH_MAX, Qt::Uninitialized);
        const ssize_t length
            = ::readlink(current.constData(), leadsTo.data(), static_cast<std::size_t>(leadsTo.size()));
        if (length < 0 || length >= leadsTo.size())
            return {};
        leadsTo.truncate(length);
        if (const QString refused = ExactName::refusal(leadsTo); !refused.isEmpty())
            return refused;
        current = leadsTo.startsWith('/') ? leadsTo : folderOf(current) + leadsTo;
        const QByteArray folder = folderOf(current);
        const std::unique_ptr<char, void (*)(void*)> physical(
            ::realpath(folder.isEmpty() ? "." : folder.constData(), nullptr), std::free);
        if (physical) {
            if (const QString refused = ExactName::refusal(QByteArray(physical.get())); !refused.isEmpty())
                return refused;
        }
    }
    return {};
}

} // namespace

QString ExactName::refusal(const QString& path)
{
    static const QChar replacement(QChar::ReplacementCharacter);
    if (!path.contains(replacement))
        return linkRefusal(QFile::encodeName(path));
    QByteArray folder = path.startsWith(QLatin1Char('/')) ? QByteArray("/") : QByteArray();
    for (const QString& name : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QByteArray bytes = QFile::encodeName(name);
        if (name.contains(replacement)) {
            const std::unique_ptr<DIR, int (*)(DIR*)> entries(
                ::opendir(folder.isEmpty() ? "." : folder.constData()), ::closedir);
            while (entries) {
                const dirent* entry = ::readdir(entries.get());
                if (!entry)
                    break;
                const QByteArray there(entry->d_name);
                if (there != bytes && QFile::decodeName(there) == name)
                    return notUtf8Text(there);
            }
        }
        folder += (folder.isEmpty() || folder.endsWith('/') ? QByteArray() : QByteArray("/")) + bytes;
    }
    return linkRefusal(folder);
}
