#include "settings/UserDefaultsManager.h"
#include "support/PerProcessEnvironment.h"

namespace {

// Tests run as parallel processes: each gets its own settings file, with the bundled defaults
// registered as the application registers them at start-up.
class MonitoringTestEnvironment : public PerProcessEnvironment {
public:
    MonitoringTestEnvironment()
        : PerProcessEnvironment(QStringLiteral("TarnwellMonitoringTest"))
    {
    }

    void SetUp() override
    {
        PerProcessEnvironment::SetUp();
        UserDefaultsManager::sharedInstance().registerDefaultValues();
    }
};

const auto* environment = ::testing::AddGlobalTestEnvironment(new MonitoringTestEnvironment);

} // namespace
