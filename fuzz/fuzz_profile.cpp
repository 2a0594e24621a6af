// Any bytes loaded as a profile: the load must end, and either succeed or leave every setting as
// it was.
#include "settings/UserDefaultsManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>

namespace {

QString profilePath()
{
    static const QString path = [] {
        // The store's settings file goes to a folder of this run, never to the user's.
        const QByteArray folder = QDir::tempPath().toLocal8Bit() + "/tarnwell-fuzz-profile-XXXXXX";
        QByteArray name = folder;
        if (!mkdtemp(name.data()))
            std::abort();
        qputenv("XDG_CONFIG_HOME", name);
        QCoreApplication::setApplicationName(QStringLiteral("TarnwellFuzz"));
        return QString::fromLocal8Bit(name) + QStringLiteral("/input.profile");
    }();
    return path;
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
    const QString path = profilePath();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();

    UserDefaultsManager& store = UserDefaultsManager::sharedInstance();
    store.setSaThresholdValue(-12345);
    const QStringList before = snapshot(store);
    if (!store.loadProfile(path) && snapshot(store) != before)
        std::abort();
    return 0;
}
