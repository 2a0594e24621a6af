#include "settings/UserDefaultsManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Tests run as parallel processes: each gets its own settings file, with the bundled defaults
// registered as the application registers them at start-up.
class SpectrumTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        QCoreApplication::setApplicationName(
            QStringLiteral("TarnwellSpectrumTest%1").arg(QCoreApplication::applicationPid()));
        UserDefaultsManager::sharedInstance().registerDefaultValues();
    }

    void TearDown() override
    {
        const QString name = QCoreApplication::applicationName();
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' + name)
            .removeRecursively();
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + '/' + name)
            .removeRecursively();
    }
};

const auto* environment = ::testing::AddGlobalTestEnvironment(new SpectrumTestEnvironment);

} // namespace
