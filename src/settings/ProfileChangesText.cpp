/*
 * Builds the lines that tell the user how a loaded profile's values were changed or left out, and
 * the message text that gathers them. Each line starts with nameOf, which gives a readable name
 * for a known setting key, numbers a monitored item's slot from one, and otherwise shows the key
 * itself. Values are named by described: text quoted and cut through
 * MonitoredItemDictionary::shortened, lists, dictionaries, dates and data by their kind, anything
 * else as QVariant prints it. informativeText lists at most maximumListedChanges lines and counts
 * the rest.
 */
#include "settings/ProfileChangesText.h"

#include "settings/MonitoredItemDictionary.h"
#include "settings/SettingKeys.h"

#include <QHash>

namespace {

// The slot is the number after the prefix, zero-based in the key and shown from one:
// "monitoredBand2" with the prefix "monitoredBand" gives "Monitored band 3". A key with another
// prefix, a negative number or no number gives empty text, which nameOf takes as no match.
QString slotName(const QString& key, QStringView prefix, const QString& name)
{
    bool ok = false;
    // Parsed before the prefix is checked; the number counts only when the prefix matches.
    const qint64 slot = QStringView(key).mid(prefix.size()).toLongLong(&ok);
    if (!key.startsWith(prefix) || !ok || slot < 0 || key.size() == prefix.size())
        return {};
    return name + QString::number(slot + 1);
}

// A value as a line names it: a number or Boolean as it reads, text quoted (and cut), anything
// else by its kind.
QString described(const QVariant& value)
{
    // Only the listed types get words; the default relies on QVariant's own text, so a Boolean
    // reads true or false and a number as its digits.
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return QStringLiteral("the text \"%1\"").arg(MonitoredItemDictionary::shortened(value.toString()));
    case QMetaType::QVariantList:
        return QStringLiteral("a list");
    case QMetaType::QVariantMap:
        return QStringLiteral("a dictionary");
    case QMetaType::QDateTime:
        return QStringLiteral("a date");
    case QMetaType::QByteArray:
        return QStringLiteral("data");
    // An invalid QVariant, such as a missing entry.
    case QMetaType::UnknownType:
        return QStringLiteral("nothing");
    default:
        return value.toString();
    }
}

} // namespace

QString ProfileChangesText::nameOf(const QString& key)
{
    static const QHash<QString, QString> names {
        { SettingKeys::saStartFrequencyHz, QStringLiteral("Spectrum start frequency") },
        { SettingKeys::saStopFrequencyHz, QStringLiteral("Spectrum stop frequency") },
        { SettingKeys::saRbwHz, QStringLiteral("Spectrum resolution bandwidth") },
        { SettingKeys::saThresholdValue, QStringLiteral("Spectrum threshold") },
        { SettingKeys::saShowThreshold, QStringLiteral("Spectrum threshold shown") },
        { SettingKeys::saShowMaxTrace, QStringLiteral("Spectrum max trace shown") },
        { SettingKeys::monitoredFrequencyThreshold, QStringLiteral("Monitored frequencies threshold") },
        { SettingKeys::monitoredBandThreshold, QStringLiteral("Monitored bands threshold") },
        { SettingKeys::logStartFrequencyHz, QStringLiteral("Logging start frequency") },
        { SettingKeys::logStopFrequencyHz, QStringLiteral("Logging stop frequency") },
        { SettingKeys::logRbwHz, QStringLiteral("Logging resolution bandwidth") },
    };
    // The table is searched first, so the monitored thresholds, whose keys start like slot keys,
    // are named from it.
    if (const auto found = names.constFind(key); found != names.cend())
        return *found;
    if (QString slot = slotName(key, u"monitoredFrequency", QStringLiteral("Monitored frequency "));
        !slot.isEmpty())
        return slot;
    if (QString slot = slotName(key, u"monitoredBand", QStringLiteral("Monitored band ")); !slot.isEmpty())
        return slot;
    // An unknown key is shown as it stands.
    return key;
}

QString ProfileChangesText::partsLeftOut()
{
    return QStringLiteral(
        "Parts of the file that could not be read, or characters that cannot be stored, were left out.");
}

QString ProfileChangesText::clamped(const QString& key, const QVariant& was, std::int64_t now)
{
    // The old value is printed through QVariant::toString and the new one as an integer.
    return QStringLiteral("%1: %2 dBm became %3 dBm.").arg(nameOf(key), was.toString()).arg(now);
}

QString ProfileChangesText::textCut(const QString& key, qsizetype length)
{
    return QStringLiteral("%1: text was cut to %2 characters.").arg(nameOf(key)).arg(length);
}

QString ProfileChangesText::idReplaced(const QString& key, const QString& id, const QString& now)
{
    // Only the old ID is cut for display; now is inserted as given.
    return QStringLiteral("%1: the ID \"%2\" became %3.")
        .arg(nameOf(key), MonitoredItemDictionary::shortened(id), now);
}

QString ProfileChangesText::leftOut(const QString& key, const QVariant& value, Expected expected)
{
    // Any Expected value other than number, frequency and boolean reads as an item.
    const QString what = expected == Expected::number ? QStringLiteral("a number")
        : expected == Expected::frequency             ? QStringLiteral("a frequency in hertz")
        : expected == Expected::boolean               ? QStringLiteral("true or false")
                                                      : QStringLiteral("an item");
    return QStringLiteral("%1: %2 is not %3; it was left out.").arg(nameOf(key), described(value), what);
}

QString ProfileChangesText::itemLeftOut(const QString& key, const QString& entry, const QVariant& value)
{
    // An invalid value means the entry is absent, which gets its own wording instead of "nothing".
    if (!value.isValid())
        return QStringLiteral("%1: the item has no \"%2\"; it was left out.").arg(nameOf(key), entry);
    // Only "enabled" expects a Boolean, the same rule MonitoredItemDictionary applies; every other
    // entry expects text.
    const QString what
        = entry == QLatin1String("enabled") ? QStringLiteral("true or false") : QStringLiteral("text");
    return QStringLiteral("%1: the item's \"%2\" is %3, not %4; it was left out.")
        .arg(nameOf(key), entry, described(value), what);
}

QString ProfileChangesText::informativeText(const QStringList& changes)
{
    QString text = QStringLiteral("Some values of the profile could not be used as they were:\n\n");
    // Up to maximumListedChanges lines are listed in full; beyond that the first
    // maximumListedChanges are shown, then a line with an ellipsis and the count of the rest, so
    // 12 changes against a limit of 10 end with "…, and 2 more".
    if (changes.size() <= maximumListedChanges)
        return text + changes.join(QLatin1Char('\n'));
    return text + changes.first(maximumListedChanges).join(QLatin1Char('\n')) + QLatin1Char('\n')
        + QChar(0x2026) + QStringLiteral(", and %1 more").arg(changes.size() - maximumListedChanges);
}
