#include "settings/ExactName.h"

#include <QFile>
#include <dirent.h>
#include <memory>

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

QString ExactName::refusal(const QString& path)
{
    static const QChar replacement(QChar::ReplacementCharacter);
    if (!path.contains(replacement))
        return {};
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
    return {};
}
