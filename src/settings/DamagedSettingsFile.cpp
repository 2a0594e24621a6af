#include "settings/DamagedSettingsFile.h"

#include "platform/csv/RegularFile.h"
#include "settings/ConsoleOutput.h"
#include "settings/PropertyList.h"
#include "settings/PropertyListLimits.h"
#include "settings/WholeFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

struct Checked {
    QString problem;
    QByteArray bytes;
};

// Why a file that does not read whole cannot be read: the bound it goes past, if any, else damage.
// Read keeping what reads, so that a bound met after other damage is still named.
QString damage(const QByteArray& bytes)
{
    PropertyListLimits::Exceeded exceeded = PropertyListLimits::Exceeded::nothing;
    PropertyList::salvage(bytes, true, &exceeded);
    if (exceeded != PropertyListLimits::Exceeded::nothing)
        return QStringLiteral("it ") + PropertyListLimits::exceededText(exceeded);
    return QStringLiteral("it is not a property list of settings");
}

Checked check(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {};
    Checked checked;
    checked.bytes = RegularFile::readAll(path, DamagedSettingsFile::maximumSize, checked.problem);
    if (!checked.problem.isEmpty() || checked.bytes.isEmpty())
        return checked;
    const std::optional<QVariant> root = PropertyList::parse(checked.bytes);
    if (!root || root->metaType().id() != QMetaType::QVariantMap)
        checked.problem = damage(checked.bytes);
    return checked;
}

// The settings of a damaged file that still read, up to a break or a bound, as the XML the store
// reads; empty when none do.
QByteArray keptSettings(const QByteArray& damaged)
{
    const std::optional<PropertyList::Salvaged> salvaged = PropertyList::salvage(damaged, true);
    if (!salvaged || salvaged->root.isEmpty())
        return {};
    return PropertyList::toXml(salvaged->root).value_or(QByteArray());
}

} // namespace

QString DamagedSettingsFile::problem(const QString& path)
{
    return check(path).problem;
}

QString DamagedSettingsFile::keepAside(const QString& path, const QDateTime& now)
{
    const Checked checked = check(path);
    if (checked.problem.isEmpty())
        return {};
    const QString base = path + QStringLiteral(".damaged-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = base;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = base + QLatin1Char('-') + QString::number(n);
    // Not QFile::rename: where renaming fails it falls back to copying, which would block on a FIFO.
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0) {
        ConsoleOutput::printLine(
            QStringLiteral("The settings file %1 is damaged (%2) and could not be moved aside to %3.")
                .arg(path, checked.problem, aside));
        return {};
    }
    const QByteArray kept = keptSettings(checked.bytes);
    if (!kept.isEmpty()) {
        const FileResult written = WholeFileWriter::write(path, kept);
        if (written) {
            ConsoleOutput::printLine(
                QStringLiteral("The settings file %1 is damaged (%2); it was kept as %3 and the settings "
                               "that could be read were kept.")
                    .arg(path, checked.problem, aside));
            return aside;
        }
    }
    ConsoleOutput::printLine(
        QStringLiteral("The settings file %1 is damaged (%2); it was kept as %3 and the settings start from "
                       "their defaults.")
            .arg(path, checked.problem, aside));
    return aside;
}
