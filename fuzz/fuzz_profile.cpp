// Any bytes loaded as a profile: the load must end, and either succeed or leave every setting as
// it was.
#include "FuzzInputFile.h"
#include "settings/UserDefaultsManager.h"

#include <QCoreApplication>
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
    if (!store.loadProfile(path) && snapshot(store) != before)
        std::abort();
    return 0;
}
