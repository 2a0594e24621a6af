#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Each test process gets its own application name, hence its own settings file and data folder:
// the tests run as parallel processes and must not share them.
class SettingsTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        QCoreApplication::setApplicationName(
            QStringLiteral("TarnwellTest%1").arg(QCoreApplication::applicationPid()));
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

const auto* environment = ::testing::AddGlobalTestEnvironment(new SettingsTestEnvironment);

} // namespace
