// Any byte sequence offered as a configuration report: parsing must stay in bounds, a refused
// report must change nothing, and limits built from a report must be usable.
#include "device/RFEConfiguration.h"
#include "device/RFEProperties.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RFEConfiguration configuration;
    configuration.startMhz = 123;
    configuration.freqSpectrumSteps = 9;
    const RFEConfiguration before = configuration;
    if (!configuration.processReceivedString(text)) {
        if (std::memcmp(&before.startMhz, &configuration.startMhz, sizeof(double)) != 0
            || before.freqSpectrumSteps != configuration.freqSpectrumSteps)
            std::abort();
        return 0;
    }
    if (const auto limits = RFEProperties::fromConfiguration(configuration)) {
        if (limits->minimumFrequencyHz >= limits->maximumFrequencyHz || limits->maximumSpanHz == 0
            || limits->pointsPerScan < 1 || limits->pointsPerScan > 246)
            std::abort();
    }
    return 0;
}
