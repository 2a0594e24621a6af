#include "support/DefaultsRegisteredEnvironment.h"

#include <gtest/gtest.h>

// The logger reads the stored spectrum range: a settings file of this test process's own.
[[maybe_unused]] static ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(
    new DefaultsRegisteredEnvironment(QStringLiteral("TarnwellUnattendedTest")));
