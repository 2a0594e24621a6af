#include "support/PerProcessEnvironment.h"

namespace {

// Each test process gets its own application name, hence its own settings file and data folder:
// the tests run as parallel processes and must not share them.
const auto* environment
    = ::testing::AddGlobalTestEnvironment(new PerProcessEnvironment(QStringLiteral("TarnwellTest")));

} // namespace
