#pragma once

#include <QString>

// The keys of the settings store's scalar settings, as the settings file and profiles hold them.
struct SettingKeys {
    static inline const QString saStartFrequencyHz = QStringLiteral("saStartFrequencyHz");
    static inline const QString saStopFrequencyHz = QStringLiteral("saStopFrequencyHz");
    static inline const QString saRbwHz = QStringLiteral("saRbwHz");
    static inline const QString saThresholdValue = QStringLiteral("saThresholdValue");
    static inline const QString saShowThreshold = QStringLiteral("saShowThreshold");
    static inline const QString saShowMaxTrace = QStringLiteral("saShowMaxTrace");
    static inline const QString monitoredFrequencyThreshold = QStringLiteral("monitoredFrequencyThreshold");
    static inline const QString monitoredBandThreshold = QStringLiteral("monitoredBandThreshold");
    // In the settings file only: profiles neither hold nor change them.
    static inline const QString monitoredFrequencyAlarm = QStringLiteral("monitoredFrequencyAlarm");
    static inline const QString monitoredBandAlarm = QStringLiteral("monitoredBandAlarm");
    static inline const QString logStartFrequencyHz = QStringLiteral("logStartFrequencyHz");
    static inline const QString logStopFrequencyHz = QStringLiteral("logStopFrequencyHz");
    static inline const QString logRbwHz = QStringLiteral("logRbwHz");
};
