#include "support/DefaultsRegisteredEnvironment.h"

namespace {

// Tests run as parallel processes: each gets its own settings file, with the defaults registered.
const auto* environment = ::testing::AddGlobalTestEnvironment(
    new DefaultsRegisteredEnvironment(QStringLiteral("TarnwellMonitoringTest")));

} // namespace
