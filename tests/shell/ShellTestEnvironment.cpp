#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// The tests run as parallel processes: each gets its own application name, hence its own settings
// file and error log.
class ShellTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        QCoreApplication::setApplicationName(
            QStringLiteral("TarnwellShellTest%1").arg(QCoreApplication::applicationPid()));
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

const auto* environment = ::testing::AddGlobalTestEnvironment(new ShellTestEnvironment);

} // namespace
