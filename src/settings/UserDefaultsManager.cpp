/*
 * Keeps the program's settings in a QSettings store on a property-list file under the user's
 * config location, in front of defaults registered from a bundled resource. Every getter goes
 * through lookup, which prefers a stored value to a registered one, and reads it through
 * SettingValue with a built-in fallback when that value is not of the right kind. The mutex guards
 * the store, the defaults and the cached slot keys, and is locked again by helpers called while it
 * is held, so it has to be recursive. A profile is read and vetted before the whole store is
 * swapped and synced.
 */
#include "settings/UserDefaultsManager.h"

#include "platform/csv/RegularFile.h"
#include "settings/ConsoleOutput.h"
#include "settings/DamagedSettingsFile.h"
#include "settings/MonitoredItemDictionary.h"
#include "settings/OrderedDictionary.h"
#include "settings/ProfileSettings.h"
#include "settings/PropertyList.h"
#include "settings/PropertyListSettingsFormat.h"
#include "settings/SettingKeys.h"
#include "settings/SettingValue.h"
#include "settings/WholeFileWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString& saStartFrequencyHzKey = SettingKeys::saStartFrequencyHz;
const QString& saStopFrequencyHzKey = SettingKeys::saStopFrequencyHz;
const QString& saRbwHzKey = SettingKeys::saRbwHz;
const QString& saThresholdValueKey = SettingKeys::saThresholdValue;
const QString& saShowThresholdKey = SettingKeys::saShowThreshold;
const QString& saShowMaxTraceKey = SettingKeys::saShowMaxTrace;
const QString& monitoredFrequencyThresholdKey = SettingKeys::monitoredFrequencyThreshold;
const QString& monitoredBandThresholdKey = SettingKeys::monitoredBandThreshold;
const QString& monitoredFrequencyAlarmKey = SettingKeys::monitoredFrequencyAlarm;
const QString& monitoredBandAlarmKey = SettingKeys::monitoredBandAlarm;
const QString& logStartFrequencyHzKey = SettingKeys::logStartFrequencyHz;
const QString& logStopFrequencyHzKey = SettingKeys::logStopFrequencyHz;
const QString& logRbwHzKey = SettingKeys::logRbwHz;

// A file of the program's own (a resource) whose root is a dictionary.
std::optional<QVariantMap> dictionaryFile(const QString& path)
{
    QFile file(path);
    // A file that will not open, is larger than a settings file may be, does not read or has no
    // dictionary root gives nothing; callers turn that into a failed registration or zero slots.
    if (!file.open(QIODevice::ReadOnly) || file.size() > PropertyListSettingsFormat::maximumFileSize)
        return std::nullopt;
    const std::optional<QVariant> root = PropertyList::parse(file.readAll());
    if (!root || root->metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    return root->toMap();
}

QString settingsFilePath()
{
    const QString name = QCoreApplication::applicationName();
    // The file is <name>/<name>.plist under the generic config location, both parts named after
    // the application.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + name
        + QLatin1Char('/') + name + QStringLiteral(".plist");
}

QStringList slotKeys(const QString& prefix)
{
    QStringList keys;
    // With a count of 3 and prefix "monitoredBand" the keys are monitoredBand0 to monitoredBand2;
    // a count of 0 gives none.
    const std::int64_t count = UserDefaultsManager::monFreqBandCount();
    for (std::int64_t i = 0; i < count; ++i)
        keys.append(prefix + QString::number(i));
    return keys;
}

} // namespace

UserDefaultsManager& UserDefaultsManager::sharedInstance()
{
    // Never destroyed: it lives until the process ends and is synced at quit, so no exit-time
    // destructor can run after the application object is gone.
    static UserDefaultsManager* instance = new UserDefaultsManager();
    return *instance;
}

UserDefaultsManager::UserDefaultsManager()
{
    const QString path = settingsFilePath();
    // The directory is made first so that the first sync can create the file in it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSettings would block on a FIFO and replace a damaged file with defaults at the first change.
    DamagedSettingsFile::keepAside(path);
    openSettings(path);
    // Without an application object nothing syncs at quit; the lambda may capture this because the
    // instance is never destroyed.
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [this]() {
            // No window is left to tell; the console is.
            if (const FileResult written = sync(); !written)
                ConsoleOutput::printLine(written.message);
        });
}

void UserDefaultsManager::openSettings(const QString& path)
{
    // Replacing the pointer drops any earlier QSettings; sync reopens through here after a
    // failure.
    userDefaults = std::make_unique<QSettings>(path, propertyListFormat());
    // Only this file is consulted, never the system-wide or organisation-wide ones QSettings would
    // otherwise search.
    userDefaults->setFallbacksEnabled(false);
}

QSettings::Format UserDefaultsManager::propertyListFormat()
{
    return PropertyListSettingsFormat::format();
}

std::int64_t UserDefaultsManager::readMonFreqBandCount(const QString& path)
{
    const std::optional<QVariantMap> properties = dictionaryFile(path);
    if (!properties)
        return 0;
    const std::optional<std::int64_t> count
        = SettingValue::asSigned(properties->value(QStringLiteral("monFreqBandCount")));
    // A missing or unreadable resource, a non-number or a negative count means no slots, so no
    // monitored items are read, saved or written to profiles.
    if (!count || *count < 0)
        return 0;
    return *count;
}

std::int64_t UserDefaultsManager::monFreqBandCount()
{
    // Read once per process; the count cannot change while the program runs, which lets the slot
    // keys be cached.
    static const std::int64_t count = readMonFreqBandCount(QStringLiteral(":/ChartProperties.plist"));
    return count;
}

QVariant UserDefaultsManager::lookup(const QString& key) const
{
    // Stored and registered values are looked at under one lock, so a profile load or a new set of
    // defaults cannot be seen half done.
    std::lock_guard lock(mutex);
    // A stored value of the wrong kind still hides the registered default.
    if (userDefaults->contains(key))
        return userDefaults->value(key);
    // With no registered default this is an invalid QVariant, which every SettingValue conversion
    // refuses, so the getter's own fallback applies.
    return registeredDefaults.value(key);
}

std::uint64_t UserDefaultsManager::unsignedSetting(const QString& key, std::uint64_t fallback) const
{
    // The stored value when present, else the registered default; when the one chosen is of the
    // wrong kind, fallback.
    return SettingValue::asUnsigned(lookup(key)).value_or(fallback);
}

std::int64_t UserDefaultsManager::signedSetting(const QString& key, std::int64_t fallback) const
{
    return SettingValue::asSigned(lookup(key)).value_or(fallback);
}

bool UserDefaultsManager::boolSetting(const QString& key, bool fallback) const
{
    return SettingValue::asBool(lookup(key)).value_or(fallback);
}

void UserDefaultsManager::store(const QString& key, const QVariant& value)
{
    std::lock_guard lock(mutex);
    // Changes the QSettings object in memory; the file changes only at the next sync.
    userDefaults->setValue(key, value);
}

std::uint64_t UserDefaultsManager::saStartFrequencyHz() const
{
    return unsignedSetting(saStartFrequencyHzKey, 0);
}
void UserDefaultsManager::setSaStartFrequencyHz(std::uint64_t value)
{
    store(saStartFrequencyHzKey, QVariant::fromValue<quint64>(value));
}
std::uint64_t UserDefaultsManager::saStopFrequencyHz() const
{
    return unsignedSetting(saStopFrequencyHzKey, 0);
}
void UserDefaultsManager::setSaStopFrequencyHz(std::uint64_t value)
{
    store(saStopFrequencyHzKey, QVariant::fromValue<quint64>(value));
}
std::uint64_t UserDefaultsManager::saRbwHz() const
{
    return unsignedSetting(saRbwHzKey, 0);
}
void UserDefaultsManager::setSaRbwHz(std::uint64_t value)
{
    store(saRbwHzKey, QVariant::fromValue<quint64>(value));
}
std::int64_t UserDefaultsManager::saThresholdValue() const
{
    return signedSetting(saThresholdValueKey, 0);
}
void UserDefaultsManager::setSaThresholdValue(std::int64_t value)
{
    store(saThresholdValueKey, QVariant::fromValue<qint64>(value));
}
bool UserDefaultsManager::saShowThreshold() const
{
    // True when the value looked up gives neither a boolean nor a number.
    return boolSetting(saShowThresholdKey, true);
}
void UserDefaultsManager::setSaShowThreshold(bool value)
{
    store(saShowThresholdKey, value);
}
bool UserDefaultsManager::saShowMaxTrace() const
{
    return boolSetting(saShowMaxTraceKey, true);
}
void UserDefaultsManager::setSaShowMaxTrace(bool value)
{
    store(saShowMaxTraceKey, value);
}

QStringList UserDefaultsManager::monitoredFrequencyKeys() const
{
    std::lock_guard lock(mutex);
    // Built on first use and cached; with zero slots the list stays empty and is rebuilt, still
    // empty, on each call.
    if (frequencyKeys.isEmpty())
        frequencyKeys = slotKeys(QStringLiteral("monitoredFrequency"));
    return frequencyKeys;
}

void UserDefaultsManager::saveMonitoredFrequency(const MonitoredFrequency& item, std::int64_t index)
{
    const QStringList keys = monitoredFrequencyKeys();
    // An index outside the slots is ignored rather than stored under a key the program never
    // reads.
    if (index < 0 || index >= keys.size())
        return;
    // storable is applied here too, so what is stored is what the settings file gives back.
    store(keys[index], MonitoredItemDictionary::of(MonitoredItemDictionary::storable(item)));
}

std::optional<MonitoredFrequency> UserDefaultsManager::getMonitoredFrequency(std::int64_t index) const
{
    const QStringList keys = monitoredFrequencyKeys();
    if (index < 0 || index >= keys.size())
        return std::nullopt;
    // A slot in range always yields an item: a readable stored or default one, else the
    // placeholder below carrying the slot's 1-based number, "1" for index 0.
    if (auto item = MonitoredItemDictionary::frequency(lookup(keys[index])))
        return item;
    return MonitoredFrequency(false, QString::number(index + 1), QStringLiteral("0"), QString());
}

std::int64_t UserDefaultsManager::monitoredFrequencyThreshold() const
{
    return signedSetting(monitoredFrequencyThresholdKey, -70);
}
void UserDefaultsManager::setMonitoredFrequencyThreshold(std::int64_t value)
{
    store(monitoredFrequencyThresholdKey, QVariant::fromValue<qint64>(value));
}

QStringList UserDefaultsManager::monitoredBandKeys() const
{
    std::lock_guard lock(mutex);
    if (bandKeys.isEmpty())
        bandKeys = slotKeys(QStringLiteral("monitoredBand"));
    return bandKeys;
}

void UserDefaultsManager::saveMonitoredBand(const MonitoredBand& item, std::int64_t index)
{
    const QStringList keys = monitoredBandKeys();
    if (index < 0 || index >= keys.size())
        return;
    store(keys[index], MonitoredItemDictionary::of(MonitoredItemDictionary::storable(item)));
}

std::optional<MonitoredBand> UserDefaultsManager::getMonitoredBand(std::int64_t index) const
{
    const QStringList keys = monitoredBandKeys();
    if (index < 0 || index >= keys.size())
        return std::nullopt;
    if (auto item = MonitoredItemDictionary::band(lookup(keys[index])))
        return item;
    return MonitoredBand(
        false, QString::number(index + 1), QStringLiteral("0"), QStringLiteral("0"), QString());
}

std::int64_t UserDefaultsManager::monitoredBandThreshold() const
{
    return signedSetting(monitoredBandThresholdKey, -70);
}
void UserDefaultsManager::setMonitoredBandThreshold(std::int64_t value)
{
    store(monitoredBandThresholdKey, QVariant::fromValue<qint64>(value));
}

bool UserDefaultsManager::monitoredFrequencyAlarm() const
{
    return boolSetting(monitoredFrequencyAlarmKey, false);
}
void UserDefaultsManager::setMonitoredFrequencyAlarm(bool value)
{
    store(monitoredFrequencyAlarmKey, value);
}
bool UserDefaultsManager::monitoredBandAlarm() const
{
    return boolSetting(monitoredBandAlarmKey, false);
}
void UserDefaultsManager::setMonitoredBandAlarm(bool value)
{
    store(monitoredBandAlarmKey, value);
}

std::uint64_t UserDefaultsManager::logStartFrequencyHz() const
{
    return unsignedSetting(logStartFrequencyHzKey, 0);
}
void UserDefaultsManager::setLogStartFrequencyHz(std::uint64_t value)
{
    store(logStartFrequencyHzKey, QVariant::fromValue<quint64>(value));
}
std::uint64_t UserDefaultsManager::logStopFrequencyHz() const
{
    return unsignedSetting(logStopFrequencyHzKey, 0);
}
void UserDefaultsManager::setLogStopFrequencyHz(std::uint64_t value)
{
    store(logStopFrequencyHzKey, QVariant::fromValue<quint64>(value));
}
std::uint64_t UserDefaultsManager::logRbwHz() const
{
    return unsignedSetting(logRbwHzKey, 0);
}
void UserDefaultsManager::setLogRbwHz(std::uint64_t value)
{
    store(logRbwHzKey, QVariant::fromValue<quint64>(value));
}

bool UserDefaultsManager::registerDefaultValues()
{
    return registerDefaultValues(QStringLiteral(":/DefaultValues.plist"));
}

bool UserDefaultsManager::registerDefaultValues(const QString& path)
{
    // On failure the defaults registered before stay in place.
    const std::optional<QVariantMap> defaults = dictionaryFile(path);
    if (!defaults)
        return false;
    registerDefaults(*defaults);
    return true;
}

void UserDefaultsManager::registerDefaults(const QVariantMap& defaults)
{
    std::lock_guard lock(mutex);
    // The whole map is replaced, not merged: keys missing from the new defaults lose their
    // registered value.
    registeredDefaults = defaults;
}

FileResult UserDefaultsManager::loadProfile(const QString& path, QStringList* changed)
{
    QString reason;
    // A non-empty reason is the failure, whatever bytes came back; the file is read up to
    // maximumProfileSize.
    const QByteArray bytes = RegularFile::readAll(path, maximumProfileSize, reason);
    if (!reason.isEmpty())
        return FileResult::failure(reason);
    PropertyListLimits::Exceeded exceeded = PropertyListLimits::Exceeded::nothing;
    // keepBeforeBreak is false: a broken or cut-off XML profile is refused rather than loaded in
    // part, while skipped values only add a line.
    const std::optional<PropertyList::Salvaged> salvaged = PropertyList::salvage(bytes, false, &exceeded);
    if (!salvaged) {
        // A bound met is named in the message, as in "The file has more than 20,000 values."
        if (exceeded != PropertyListLimits::Exceeded::nothing)
            return FileResult::failure(
                QStringLiteral("The file %1.").arg(PropertyListLimits::exceededText(exceeded)));
        return FileResult::failure(QStringLiteral("The file is not a profile."));
    }
    // Everything is worked out before the stored settings are touched.
    const ProfileSettings::Read read = ProfileSettings::read(
        salvaged->root, salvaged->skipped > 0, monitoredFrequencyKeys(), monitoredBandKeys());
    // Held across the snapshot, the swap, the sync and any rollback, so no setter on another
    // thread slips in between.
    std::lock_guard lock(mutex);
    const QVariantMap before = storedValues();
    QVariantMap values = read.values;
    // The alarms are no part of a profile: loading one keeps them as they are.
    for (const QString& key : { monitoredFrequencyAlarmKey, monitoredBandAlarmKey }) {
        values.remove(key);
        // An alarm never stored stays unstored and keeps following its default.
        if (before.contains(key))
            values.insert(key, before.value(key));
    }
    // Every stored key not in values, including any the profile does not know, is removed.
    replaceStoredValues(values);
    const FileResult written = sync();
    if (!written) {
        // A profile that cannot be kept is not loaded: the store goes back to what it held, so that
        // what the user sees, what is stored and what the failure says agree.
        replaceStoredValues(before);
        return written;
    }
    // The change lines are handed out only for a profile that was kept.
    if (changed)
        *changed = read.changes;
    return written;
}

FileResult UserDefaultsManager::saveProfileToPlist(const QString& path)
{
    // The ordered dictionary writes the keys in this order, the same order ProfileSettings::read
    // takes them in.
    OrderedDictionary profile;
    profile.insert(saStartFrequencyHzKey, QVariant::fromValue<quint64>(saStartFrequencyHz()));
    profile.insert(saStopFrequencyHzKey, QVariant::fromValue<quint64>(saStopFrequencyHz()));
    profile.insert(saRbwHzKey, QVariant::fromValue<quint64>(saRbwHz()));
    profile.insert(saThresholdValueKey, QVariant::fromValue<qint64>(saThresholdValue()));
    profile.insert(saShowThresholdKey, saShowThreshold());
    profile.insert(saShowMaxTraceKey, saShowMaxTrace());
    const QStringList frequencyKeyList = monitoredFrequencyKeys();
    for (qsizetype i = 0; i < frequencyKeyList.size(); ++i) {
        // The dereference holds because i is within the keys, for which getMonitoredFrequency
        // always returns an item.
        profile.insert(frequencyKeyList[i],
            QVariant::fromValue(MonitoredItemDictionary::orderedOf(*getMonitoredFrequency(i))));
    }
    profile.insert(
        monitoredFrequencyThresholdKey, QVariant::fromValue<qint64>(monitoredFrequencyThreshold()));
    const QStringList bandKeyList = monitoredBandKeys();
    for (qsizetype i = 0; i < bandKeyList.size(); ++i) {
        profile.insert(
            bandKeyList[i], QVariant::fromValue(MonitoredItemDictionary::orderedOf(*getMonitoredBand(i))));
    }
    profile.insert(monitoredBandThresholdKey, QVariant::fromValue<qint64>(monitoredBandThreshold()));
    profile.insert(logStartFrequencyHzKey, QVariant::fromValue<quint64>(logStartFrequencyHz()));
    profile.insert(logStopFrequencyHzKey, QVariant::fromValue<quint64>(logStopFrequencyHz()));
    profile.insert(logRbwHzKey, QVariant::fromValue<quint64>(logRbwHz()));

    // Gives nothing when a value goes past a PropertyListLimits bound or is of a type property
    // lists cannot hold.
    const std::optional<QByteArray> xml = PropertyList::toXml(QVariant::fromValue(profile));
    if (!xml)
        return FileResult::failure(QStringLiteral("The settings could not be turned into a profile."));
    return WholeFileWriter::write(path, *xml);
}

FileResult UserDefaultsManager::sync()
{
    std::lock_guard lock(mutex);
    if (syncFailed) {
        // QSettings reports its first error for ever; a fresh one holding the same values (all of
        // them pending again) tells whether this write succeeds.
        const QVariantMap values = storedValues();
        const QString path = userDefaults->fileName();
        userDefaults.reset();
        openSettings(path);
        // Set again on the fresh object, every value is pending, so the sync below writes them
        // all.
        replaceStoredValues(values);
    }
    userDefaults->sync();
    const QSettings::Status status = userDefaults->status();
    // Kept for the next call, which then starts from a fresh QSettings.
    syncFailed = status != QSettings::NoError;
    // Errors name the store's file; only NoError counts as success.
    if (status == QSettings::FormatError)
        return FileResult::failure(QStringLiteral("The settings file %1 is damaged.").arg(fileName()));
    if (status == QSettings::AccessError)
        return FileResult::failure(
            QStringLiteral("The settings file %1 could not be written.").arg(fileName()));
    return FileResult::success();
}

QVariantMap UserDefaultsManager::storedValues() const
{
    std::lock_guard lock(mutex);
    QVariantMap values;
    // Only what the file held or was set since; registered defaults are not included.
    for (const QString& key : userDefaults->allKeys())
        values.insert(key, userDefaults->value(key));
    return values;
}

void UserDefaultsManager::replaceStoredValues(const QVariantMap& values)
{
    std::lock_guard lock(mutex);
    // Cleared first, so the store ends holding exactly values.
    userDefaults->clear();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        userDefaults->setValue(it.key(), it.value());
}

void UserDefaultsManager::removePersistentDomain()
{
    std::lock_guard lock(mutex);
    // Stored values only: registered defaults remain and getters fall back to them; the file
    // changes at the next sync.
    userDefaults->clear();
}

QString UserDefaultsManager::fileName() const
{
    std::lock_guard lock(mutex);
    return userDefaults->fileName();
}
