#pragma once

#include "settings/UserDefaultsManager.h"
#include "support/PerProcessEnvironment.h"

// A process's own settings file (see PerProcessEnvironment), with the bundled defaults registered
// as the application registers them at start-up.
class DefaultsRegisteredEnvironment : public PerProcessEnvironment {
public:
    using PerProcessEnvironment::PerProcessEnvironment;

    void SetUp() override
    {
        PerProcessEnvironment::SetUp();
        UserDefaultsManager::sharedInstance().registerDefaultValues();
    }
};
