#include "settings/UserDefaultsManager.h"

#include "platform/csv/RegularFile.h"
#include "settings/DamagedSettingsFile.h"
#include "settings/OrderedDictionary.h"
#include "settings/PropertyList.h"
#include "settings/WholeFileWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cmath>
#include <limits>

namespace {

const QString saStartFrequencyHzKey = QStringLiteral("saStartFrequencyHz");
const QString saStopFrequencyHzKey = QStringLiteral("saStopFrequencyHz");
const QString saRbwHzKey = QStringLiteral("saRbwHz");
const QString saThresholdValueKey = QStringLiteral("saThresholdValue");
const QString saShowThresholdKey = QStringLiteral("saShowThreshold");
const QString saShowMaxTraceKey = QStringLiteral("saShowMaxTrace");
const QString monitoredFrequencyThresholdKey = QStringLiteral("monitoredFrequencyThreshold");
const QString monitoredBandThresholdKey = QStringLiteral("monitoredBandThreshold");
const QString logStartFrequencyHzKey = QStringLiteral("logStartFrequencyHz");
const QString logStopFrequencyHzKey = QStringLiteral("logStopFrequencyHz");
const QString logRbwHzKey = QStringLiteral("logRbwHz");

const QString idEntry = QStringLiteral("id");
const QString enabledEntry = QStringLiteral("enabled");
const QString frequencyEntry = QStringLiteral("frequency");
const QString startFrequencyEntry = QStringLiteral("startFrequency");
const QString stopFrequencyEntry = QStringLiteral("stopFrequency");
const QString descriptionEntry = QStringLiteral("description");

constexpr qint64 maximumSettingsFileSize = DamagedSettingsFile::maximumSize;

bool isInteger(const QVariant& v)
{
    const int type = v.metaType().id();
    return type == QMetaType::LongLong || type == QMetaType::ULongLong || type == QMetaType::Int
        || type == QMetaType::UInt || type == QMetaType::Long || type == QMetaType::ULong;
}

bool isUnsignedType(const QVariant& v)
{
    const int type = v.metaType().id();
    return type == QMetaType::ULongLong || type == QMetaType::UInt || type == QMetaType::ULong;
}

bool isReal(const QVariant& v)
{
    return v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float;
}

// A number read as unsigned 64-bit hertz. Negative numbers are not hertz: they count as the wrong
// kind of value rather than wrapping round to an enormous frequency.
std::optional<std::uint64_t> asUnsigned(const QVariant& v)
{
    if (isInteger(v)) {
        if (isUnsignedType(v))
            return v.toULongLong();
        const qint64 value = v.toLongLong();
        if (value < 0)
            return std::nullopt;
        return static_cast<std::uint64_t>(value);
    }
    if (isReal(v)) {
        const double value = v.toDouble();
        if (!std::isfinite(value) || value < 0 || value >= 18446744073709551616.0)
            return std::nullopt;
        return static_cast<std::uint64_t>(value);
    }
    return std::nullopt;
}

std::optional<std::int64_t> asSigned(const QVariant& v)
{
    if (isInteger(v)) {
        if (isUnsignedType(v)) {
            const quint64 value = v.toULongLong();
            if (value > static_cast<quint64>(std::numeric_limits<qint64>::max()))
                return std::nullopt;
            return static_cast<std::int64_t>(value);
        }
        return v.toLongLong();
    }
    if (isReal(v)) {
        const double value = v.toDouble();
        if (!std::isfinite(value) || value < -9223372036854775808.0 || value >= 9223372036854775808.0)
            return std::nullopt;
        return static_cast<std::int64_t>(value);
    }
    return std::nullopt;
}

std::optional<bool> asBool(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool();
    if (isInteger(v))
        return isUnsignedType(v) ? v.toULongLong() != 0 : v.toLongLong() != 0;
    if (isReal(v))
        return v.toDouble() != 0.0;
    return std::nullopt;
}

bool isString(const QVariant& v)
{
    return v.metaType().id() == QMetaType::QString;
}

std::optional<MonitoredFrequency> frequencyFromDictionary(const QVariant& value)
{
    if (value.metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = value.toMap();
    const QVariant enabled = map.value(enabledEntry);
    const QVariant id = map.value(idEntry);
    const QVariant frequency = map.value(frequencyEntry);
    const QVariant description = map.value(descriptionEntry);
    if (enabled.metaType().id() != QMetaType::Bool || !isString(id) || !isString(frequency)
        || !isString(description))
        return std::nullopt;
    return MonitoredFrequency(enabled.toBool(), id.toString(), frequency.toString(), description.toString());
}

std::optional<MonitoredBand> bandFromDictionary(const QVariant& value)
{
    if (value.metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = value.toMap();
    const QVariant enabled = map.value(enabledEntry);
    const QVariant id = map.value(idEntry);
    const QVariant start = map.value(startFrequencyEntry);
    const QVariant stop = map.value(stopFrequencyEntry);
    const QVariant description = map.value(descriptionEntry);
    if (enabled.metaType().id() != QMetaType::Bool || !isString(id) || !isString(start) || !isString(stop)
        || !isString(description))
        return std::nullopt;
    return MonitoredBand(
        enabled.toBool(), id.toString(), start.toString(), stop.toString(), description.toString());
}

QVariantMap frequencyDictionary(const MonitoredFrequency& item)
{
    return { { idEntry, item.ID }, { enabledEntry, item.enabled }, { frequencyEntry, item.frequency },
        { descriptionEntry, item.description } };
}

QVariantMap bandDictionary(const MonitoredBand& item)
{
    return { { idEntry, item.ID }, { enabledEntry, item.enabled },
        { startFrequencyEntry, item.startFrequency }, { stopFrequencyEntry, item.stopFrequency },
        { descriptionEntry, item.description } };
}

bool readPropertyListFile(QIODevice& device, QSettings::SettingsMap& map)
{
    if (device.size() > maximumSettingsFileSize)
        return false;
    const QByteArray bytes = device.readAll();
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

QSettings::Format registeredPropertyListFormat()
{
    static const QSettings::Format format
        = QSettings::registerFormat(QStringLiteral("plist"), readPropertyListFile, writePropertyListFile);
    return format;
}

QString settingsFilePath()
{
    const QString name = QCoreApplication::applicationName();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + name
        + QLatin1Char('/') + name + QStringLiteral(".plist");
}

QStringList slotKeys(const QString& prefix)
{
    QStringList keys;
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
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSettings would block on a FIFO and replace a damaged file with defaults at the first change.
    DamagedSettingsFile::keepAside(path);
    openSettings(path);
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [this]() { sync(); });
}

void UserDefaultsManager::openSettings(const QString& path)
{
    userDefaults = std::make_unique<QSettings>(path, propertyListFormat());
    userDefaults->setFallbacksEnabled(false);
}

QSettings::Format UserDefaultsManager::propertyListFormat()
{
    return registeredPropertyListFormat();
}

std::int64_t UserDefaultsManager::readMonFreqBandCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maximumSettingsFileSize)
        return 0;
    const std::optional<QVariant> root = PropertyList::parse(file.readAll());
    if (!root || root->metaType().id() != QMetaType::QVariantMap)
        return 0;
    const std::optional<std::int64_t> count
        = asSigned(root->toMap().value(QStringLiteral("monFreqBandCount")));
    if (!count || *count < 0)
        return 0;
    return *count;
}

std::int64_t UserDefaultsManager::monFreqBandCount()
{
    static const std::int64_t count = readMonFreqBandCount(QStringLiteral(":/ChartProperties.plist"));
    return count;
}

QVariant UserDefaultsManager::lookup(const QString& key) const
{
    std::lock_guard lock(mutex);
    // A stored value of the wrong kind still hides the registered default.
    if (userDefaults->contains(key))
        return userDefaults->value(key);
    return registeredDefaults.value(key);
}

std::uint64_t UserDefaultsManager::unsignedSetting(const QString& key, std::uint64_t fallback) const
{
    return asUnsigned(lookup(key)).value_or(fallback);
}

std::int64_t UserDefaultsManager::signedSetting(const QString& key, std::int64_t fallback) const
{
    return asSigned(lookup(key)).value_or(fallback);
}

bool UserDefaultsManager::boolSetting(const QString& key, bool fallback) const
{
    return asBool(lookup(key)).value_or(fallback);
}

void UserDefaultsManager::store(const QString& key, const QVariant& value)
{
    std::lock_guard lock(mutex);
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
    if (frequencyKeys.isEmpty())
        frequencyKeys = slotKeys(QStringLiteral("monitoredFrequency"));
    return frequencyKeys;
}

void UserDefaultsManager::saveMonitoredFrequency(const MonitoredFrequency& item, std::int64_t index)
{
    const QStringList keys = monitoredFrequencyKeys();
    if (index < 0 || index >= keys.size())
        return;
    store(keys[index], frequencyDictionary(item));
}

std::optional<MonitoredFrequency> UserDefaultsManager::getMonitoredFrequency(std::int64_t index) const
{
    const QStringList keys = monitoredFrequencyKeys();
    if (index < 0 || index >= keys.size())
        return std::nullopt;
    if (auto item = frequencyFromDictionary(lookup(keys[index])))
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
    store(keys[index], bandDictionary(item));
}

std::optional<MonitoredBand> UserDefaultsManager::getMonitoredBand(std::int64_t index) const
{
    const QStringList keys = monitoredBandKeys();
    if (index < 0 || index >= keys.size())
        return std::nullopt;
    if (auto item = bandFromDictionary(lookup(keys[index])))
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maximumSettingsFileSize)
        return false;
    const std::optional<QVariant> root = PropertyList::parse(file.readAll());
    if (!root || root->metaType().id() != QMetaType::QVariantMap)
        return false;
    registerDefaults(root->toMap());
    return true;
}

void UserDefaultsManager::registerDefaults(const QVariantMap& defaults)
{
    std::lock_guard lock(mutex);
    registeredDefaults = defaults;
}

FileResult UserDefaultsManager::loadProfile(const QString& path)
{
    QString reason;
    const QByteArray bytes = RegularFile::readAll(path, maximumProfileSize, reason);
    if (!reason.isEmpty())
        return FileResult::failure(reason);
    const std::optional<QVariant> root = PropertyList::parse(bytes);
    if (!root || root->metaType().id() != QMetaType::QVariantMap)
        return FileResult::failure(QStringLiteral("The file is not a profile."));
    const QVariantMap profile = root->toMap();

    // Everything is worked out before the stored settings are touched.
    std::vector<std::pair<QString, QVariant>> values;
    auto takeUnsigned = [&](const QString& key) {
        if (auto value = asUnsigned(profile.value(key)))
            values.emplace_back(key, QVariant::fromValue<quint64>(*value));
    };
    auto takeSigned = [&](const QString& key) {
        if (auto value = asSigned(profile.value(key)))
            values.emplace_back(key, QVariant::fromValue<qint64>(*value));
    };
    auto takeBool = [&](const QString& key) {
        if (auto value = asBool(profile.value(key)))
            values.emplace_back(key, *value);
    };
    takeUnsigned(saStartFrequencyHzKey);
    takeUnsigned(saStopFrequencyHzKey);
    takeUnsigned(saRbwHzKey);
    takeSigned(saThresholdValueKey);
    takeBool(saShowThresholdKey);
    takeBool(saShowMaxTraceKey);
    for (const QString& key : monitoredFrequencyKeys()) {
        if (auto item = frequencyFromDictionary(profile.value(key)))
            values.emplace_back(key, frequencyDictionary(*item));
    }
    takeSigned(monitoredFrequencyThresholdKey);
    for (const QString& key : monitoredBandKeys()) {
        if (auto item = bandFromDictionary(profile.value(key)))
            values.emplace_back(key, bandDictionary(*item));
    }
    takeSigned(monitoredBandThresholdKey);
    takeUnsigned(logStartFrequencyHzKey);
    takeUnsigned(logStopFrequencyHzKey);
    takeUnsigned(logRbwHzKey);

    std::lock_guard lock(mutex);
    QVariantMap before;
    for (const QString& key : userDefaults->allKeys())
        before.insert(key, userDefaults->value(key));
    userDefaults->clear();
    for (const auto& [key, value] : values)
        userDefaults->setValue(key, value);
    const FileResult written = sync();
    if (!written) {
        // A profile that cannot be kept is not loaded: the store goes back to what it held, so that
        // what the user sees, what is stored and what the failure says agree.
        userDefaults->clear();
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            userDefaults->setValue(it.key(), it.value());
    }
    return written;
}

FileResult UserDefaultsManager::saveProfileToPlist(const QString& path)
{
    OrderedDictionary profile;
    profile.insert(saStartFrequencyHzKey, QVariant::fromValue<quint64>(saStartFrequencyHz()));
    profile.insert(saStopFrequencyHzKey, QVariant::fromValue<quint64>(saStopFrequencyHz()));
    profile.insert(saRbwHzKey, QVariant::fromValue<quint64>(saRbwHz()));
    profile.insert(saThresholdValueKey, QVariant::fromValue<qint64>(saThresholdValue()));
    profile.insert(saShowThresholdKey, saShowThreshold());
    profile.insert(saShowMaxTraceKey, saShowMaxTrace());
    const QStringList frequencyKeyList = monitoredFrequencyKeys();
    for (qsizetype i = 0; i < frequencyKeyList.size(); ++i) {
        const MonitoredFrequency item = *getMonitoredFrequency(i);
        OrderedDictionary entry;
        entry.insert(enabledEntry, item.enabled);
        entry.insert(idEntry, item.ID);
        entry.insert(frequencyEntry, item.frequency);
        entry.insert(descriptionEntry, item.description);
        profile.insert(frequencyKeyList[i], QVariant::fromValue(entry));
    }
    profile.insert(
        monitoredFrequencyThresholdKey, QVariant::fromValue<qint64>(monitoredFrequencyThreshold()));
    const QStringList bandKeyList = monitoredBandKeys();
    for (qsizetype i = 0; i < bandKeyList.size(); ++i) {
        const MonitoredBand item = *getMonitoredBand(i);
        OrderedDictionary entry;
        entry.insert(enabledEntry, item.enabled);
        entry.insert(idEntry, item.ID);
        entry.insert(startFrequencyEntry, item.startFrequency);
        entry.insert(stopFrequencyEntry, item.stopFrequency);
        entry.insert(descriptionEntry, item.description);
        profile.insert(bandKeyList[i], QVariant::fromValue(entry));
    }
    profile.insert(monitoredBandThresholdKey, QVariant::fromValue<qint64>(monitoredBandThreshold()));
    profile.insert(logStartFrequencyHzKey, QVariant::fromValue<quint64>(logStartFrequencyHz()));
    profile.insert(logStopFrequencyHzKey, QVariant::fromValue<quint64>(logStopFrequencyHz()));
    profile.insert(logRbwHzKey, QVariant::fromValue<quint64>(logRbwHz()));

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
        QVariantMap values;
        for (const QString& key : userDefaults->allKeys())
            values.insert(key, userDefaults->value(key));
        const QString path = userDefaults->fileName();
        userDefaults.reset();
        openSettings(path);
        userDefaults->clear();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            userDefaults->setValue(it.key(), it.value());
    }
    userDefaults->sync();
    const QSettings::Status status = userDefaults->status();
    syncFailed = status != QSettings::NoError;
    if (status == QSettings::FormatError)
        return FileResult::failure(QStringLiteral("The settings file %1 is damaged.").arg(fileName()));
    if (status == QSettings::AccessError)
        return FileResult::failure(QStringLiteral("The settings file %1 could not be written.").arg(fileName()));
    return FileResult::success();
}

void UserDefaultsManager::removePersistentDomain()
{
    std::lock_guard lock(mutex);
    userDefaults->clear();
}

QString UserDefaultsManager::fileName() const
{
    std::lock_guard lock(mutex);
    return userDefaults->fileName();
}
