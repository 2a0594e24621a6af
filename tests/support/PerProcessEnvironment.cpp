/*
 * Gives each test process its own application name as a gtest global environment: SetUp renames
 * the application before any test runs.
 */
#include "support/PerProcessEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <utility>

PerProcessEnvironment::PerProcessEnvironment(QString prefix)
    : m_prefix(std::move(prefix))
{
}

void PerProcessEnvironment::SetUp()
{
    QCoreApplication::setApplicationName(m_prefix + QString::number(QCoreApplication::applicationPid()));
}

void PerProcessEnvironment::TearDown()
{
    // The name is read back when the process ends, so TearDown removes the folders of whatever
    // name is current at that point.
    const QString name = QCoreApplication::applicationName();
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' + name)
        .removeRecursively();
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + '/' + name)
        .removeRecursively();
}
