// Any bytes loaded as a profile: the load must end, and either succeed or leave every setting as
// it was; a loaded profile's values are within what the controls show and the settings file
// written from them reads again.
#include "FuzzInputFile.h"
#include "settings/PropertyList.h"
#include "settings/UserDefaultsManager.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdint>
#include <cstdlib>

namespace {

const FuzzInputFile& profileFile()
{
    static const FuzzInputFile file(QStringLiteral("input.profile"));
    // The store's settings file goes to the folder of this run, never to the user's.
    [[maybe_unused]] static const bool storeInRunFolder = [] {
        qputenv("XDG_CONFIG_HOME", file.folder().toLocal8Bit());
        QCoreApplication::setApplicationName(QStringLiteral("TarnwellFuzz"));
        return true;
    }();
    return file;
}

QStringList snapshot(const UserDefaultsManager& store)
{
    return { QString::number(store.saStartFrequencyHz()), QString::number(store.saThresholdValue()),
        QString::number(store.saShowThreshold()), QString::number(store.monitoredBandThreshold()),
        QString::number(store.logStopFrequencyHz()) };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString& path = profileFile().write(data, size);

    UserDefaultsManager& store = UserDefaultsManager::sharedInstance();
    store.setSaThresholdValue(-12345);
    const QStringList before = snapshot(store);
    QStringList changed;
    if (!store.loadProfile(path, &changed)) {
        if (snapshot(store) != before)
            std::abort();
        return 0;
    }
    // What a profile put into the store is written whole and reads back: the next start keeps it.
    QFile settings(store.fileName());
    if (settings.open(QIODevice::ReadOnly)) {
        const QByteArray written = settings.readAll();
        if (!written.isEmpty() && !PropertyList::parse(written))
            std::abort();
    }
    for (const std::int64_t threshold :
        { store.saThresholdValue(), store.monitoredFrequencyThreshold(), store.monitoredBandThreshold() }) {
        if (threshold < UserDefaultsManager::minimumThreshold
            || threshold > UserDefaultsManager::maximumThreshold)
            std::abort();
    }
    // Every item names a slot, or it would never be charted.
    auto namesASlot = [](const auto& item) {
        return item && item->index() >= 0 && item->index() < UserDefaultsManager::monFreqBandCount();
    };
    for (std::int64_t slot = 0; slot < UserDefaultsManager::monFreqBandCount(); ++slot) {
        if (!namesASlot(store.getMonitoredFrequency(slot)) || !namesASlot(store.getMonitoredBand(slot)))
            std::abort();
    }
    return 0;
}
