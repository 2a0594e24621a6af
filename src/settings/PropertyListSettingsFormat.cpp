/*
 * Registers property lists as a QSettings format: the read callback parses a whole file into the
 * settings map, and the write callback writes the map as XML and flushes it.
 */
#include "settings/PropertyListSettingsFormat.h"

#include "settings/PropertyList.h"

#include <QFileDevice>

namespace {

bool readPropertyListFile(QIODevice& device, QSettings::SettingsMap& map)
{
    // Checked before readAll, so an oversized file is refused without being loaded; returning
    // false makes QSettings report a format error.
    if (device.size() > PropertyListSettingsFormat::maximumFileSize)
        return false;
    const QByteArray bytes = device.readAll();
    // An empty file is a fresh store with no settings, not a damaged one.
    if (bytes.isEmpty()) {
        map.clear();
        return true;
    }
    const std::optional<QVariant> root = PropertyList::parse(bytes);
    if (!root || root->metaType().id() != QMetaType::QVariantMap)
        return false;
    map = root->toMap();
    return true;
}

bool writePropertyListFile(QIODevice& device, const QSettings::SettingsMap& map)
{
    const std::optional<QByteArray> xml = PropertyList::toXml(QVariant(map));
    if (!xml || device.write(*xml) != xml->size())
        return false;
    // QSettings commits the file after this returns without noticing a failed final flush.
    auto* file = qobject_cast<QFileDevice*>(&device);
    return !file || (file->flush() && file->error() == QFileDevice::NoError);
}

} // namespace

QSettings::Format PropertyListSettingsFormat::format()
{
    // A function-local static registers the format once, however often format() is called.
    static const QSettings::Format format
        = QSettings::registerFormat(QStringLiteral("plist"), readPropertyListFile, writePropertyListFile);
    return format;
}
