#pragma once

#include <QString>
#include <gtest/gtest.h>

// The tests of a binary run as parallel processes: this gives each process its own application
// name (`prefix` followed by the process id), hence its own settings file, error log and data
// folder, and removes that settings and data folder when the process ends.
class PerProcessEnvironment : public ::testing::Environment {
public:
    explicit PerProcessEnvironment(QString prefix);

    void SetUp() override;
    void TearDown() override;

private:
    const QString m_prefix;
};
