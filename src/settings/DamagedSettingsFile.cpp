#include "settings/DamagedSettingsFile.h"

#include "platform/csv/RegularFile.h"
#include "settings/ConsoleOutput.h"
#include "settings/PropertyList.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

QString DamagedSettingsFile::problem(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {};
    QString reason;
    const QByteArray bytes = RegularFile::readAll(path, maximumSize, reason);
    if (!reason.isEmpty())
        return reason;
    if (bytes.isEmpty())
        return {};
    const std::optional<QVariant> root = PropertyList::parse(bytes);
    if (!root || root->metaType().id() != QMetaType::QVariantMap)
        return QStringLiteral("it is not a property list of settings");
    return {};
}

QString DamagedSettingsFile::keepAside(const QString& path, const QDateTime& now)
{
    const QString reason = problem(path);
    if (reason.isEmpty())
        return {};
    const QString base = path + QStringLiteral(".damaged-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = base;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = base + QLatin1Char('-') + QString::number(n);
    // Not QFile::rename: where renaming fails it falls back to copying, which would block on a FIFO.
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0) {
        ConsoleOutput::printLine(
            QStringLiteral("The settings file %1 is damaged (%2) and could not be moved aside to %3.")
                .arg(path, reason, aside));
        return {};
    }
    ConsoleOutput::printLine(
        QStringLiteral("The settings file %1 is damaged (%2); it was kept as %3 and the settings start from "
                       "their defaults.")
            .arg(path, reason, aside));
    return aside;
}
