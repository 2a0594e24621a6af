#include "support/PerProcessEnvironment.h"

namespace {

// The end-to-end tests run as parallel processes and save settings at Start: each process gets its
// own settings file and data folder.
const auto* environment
    = ::testing::AddGlobalTestEnvironment(new PerProcessEnvironment(QStringLiteral("TarnwellEndToEnd")));

} // namespace
