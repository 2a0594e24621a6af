#include "support/PerProcessEnvironment.h"

namespace {

// The tests run as parallel processes: each gets its own application name, hence its own settings
// file and error log.
const auto* environment
    = ::testing::AddGlobalTestEnvironment(new PerProcessEnvironment(QStringLiteral("TarnwellShellTest")));

} // namespace
