#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// The end-to-end tests run as parallel processes and save settings at Start: each process gets its
// own settings file and data folder.
class EndToEndEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        QCoreApplication::setApplicationName(
            QStringLiteral("TarnwellEndToEnd%1").arg(QCoreApplication::applicationPid()));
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

const auto* environment = ::testing::AddGlobalTestEnvironment(new EndToEndEnvironment);

} // namespace
