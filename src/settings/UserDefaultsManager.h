#pragma once

#include "settings/FileResult.h"
#include "settings/MonitoredBand.h"
#include "settings/MonitoredFrequency.h"
#include "settings/PropertyListLimits.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

// The application's persistent settings: typed properties over fixed keys, stored as an XML
// property list in the user's configuration folder, with an in-memory registration domain of
// defaults beneath them and a fixed fallback beneath that.
//
// Meant for the main thread; every operation also holds an internal lock, so a stray call from
// another thread is safe.
class UserDefaultsManager {
public:
    static UserDefaultsManager& sharedInstance();

    // Number of monitored-item slots of each list, read once from ":/ChartProperties.plist".
    static std::int64_t monFreqBandCount();
    // The count that a "ChartProperties" file at `path` gives (0 when it gives none).
    static std::int64_t readMonFreqBandCount(const QString& path);

    UserDefaultsManager(const UserDefaultsManager&) = delete;
    UserDefaultsManager& operator=(const UserDefaultsManager&) = delete;

    std::uint64_t saStartFrequencyHz() const;
    void setSaStartFrequencyHz(std::uint64_t value);
    std::uint64_t saStopFrequencyHz() const;
    void setSaStopFrequencyHz(std::uint64_t value);
    std::uint64_t saRbwHz() const;
    void setSaRbwHz(std::uint64_t value);
    std::int64_t saThresholdValue() const;
    void setSaThresholdValue(std::int64_t value);
    bool saShowThreshold() const;
    void setSaShowThreshold(bool value);
    bool saShowMaxTrace() const;
    void setSaShowMaxTrace(bool value);

    QStringList monitoredFrequencyKeys() const;
    // Stores nothing when the index is outside 0..monFreqBandCount()-1.
    void saveMonitoredFrequency(const MonitoredFrequency& item, std::int64_t index);
    // No item for an index outside the slots; the slot's fallback record when nothing (or a
    // malformed dictionary) is stored.
    std::optional<MonitoredFrequency> getMonitoredFrequency(std::int64_t index) const;
    std::int64_t monitoredFrequencyThreshold() const;
    void setMonitoredFrequencyThreshold(std::int64_t value);

    QStringList monitoredBandKeys() const;
    void saveMonitoredBand(const MonitoredBand& item, std::int64_t index);
    std::optional<MonitoredBand> getMonitoredBand(std::int64_t index) const;
    std::int64_t monitoredBandThreshold() const;
    void setMonitoredBandThreshold(std::int64_t value);
    // The monitoring modes' threshold alarms; kept across profile loads, never in a profile.
    bool monitoredFrequencyAlarm() const;
    void setMonitoredFrequencyAlarm(bool value);
    bool monitoredBandAlarm() const;
    void setMonitoredBandAlarm(bool value);

    std::uint64_t logStartFrequencyHz() const;
    void setLogStartFrequencyHz(std::uint64_t value);
    std::uint64_t logStopFrequencyHz() const;
    void setLogStopFrequencyHz(std::uint64_t value);
    std::uint64_t logRbwHz() const;
    void setLogRbwHz(std::uint64_t value);

    // Registers ":/DefaultValues.plist" beneath the stored settings. False (and nothing
    // registered) when the file is missing, unreadable or not a dictionary.
    bool registerDefaultValues();
    bool registerDefaultValues(const QString& path);
    // Replaces the registration domain (kept in memory only, never written).
    void registerDefaults(const QVariantMap& defaults);

    // Replaces every stored setting by the profile's. An unreadable or malformed file (or one that is
    // not a regular file), or a profile whose settings cannot be written, changes nothing and gives
    // the reason. A damaged profile keeps what reads. Values the controls cannot show are brought
    // within them as they load: thresholds to minimumThreshold..maximumThreshold, an item whose ID
    // is no slot number to the ID of its slot, text to what the settings file can hold; each such
    // change is listed, in plain words, in `changed` when given.
    FileResult loadProfile(const QString& path, QStringList* changed = nullptr);
    // Writes the current settings (stored, registered or fallback) as an XML profile, atomically.
    FileResult saveProfileToPlist(const QString& path);

    // The QSettings format of XML property-list files (".plist"), for other views of the same file.
    static QSettings::Format propertyListFormat();

    // Writes pending changes to disk.
    FileResult sync();
    // Removes every stored setting, also keys this store does not know.
    void removePersistentDomain();
    QString fileName() const;

    static constexpr qint64 maximumProfileSize = PropertyListLimits::maximumFileSize;
    // The thresholds the threshold controls can show, in dBm.
    static constexpr std::int64_t minimumThreshold = -120;
    static constexpr std::int64_t maximumThreshold = 0;

private:
    UserDefaultsManager();
    void openSettings(const QString& path);

    QVariant lookup(const QString& key) const;
    std::uint64_t unsignedSetting(const QString& key, std::uint64_t fallback) const;
    std::int64_t signedSetting(const QString& key, std::int64_t fallback) const;
    bool boolSetting(const QString& key, bool fallback) const;
    void store(const QString& key, const QVariant& value);
    QVariantMap storedValues() const;
    // Every stored setting, also keys this store does not know, replaced by `values`.
    void replaceStoredValues(const QVariantMap& values);

    mutable std::recursive_mutex mutex;
    std::unique_ptr<QSettings> userDefaults;
    bool syncFailed = false;
    QVariantMap registeredDefaults;
    mutable QStringList frequencyKeys;
    mutable QStringList bandKeys;
};
