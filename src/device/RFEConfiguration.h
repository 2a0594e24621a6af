#pragma once

#include <cstdint>
#include <string_view>

// The analyzer's last configuration report ("#C2-F:..."), frequencies in MHz, the resolution
// bandwidth in kHz.
class RFEConfiguration {
public:
    RFEConfiguration() = default;
    RFEConfiguration(const RFEConfiguration&) = default;
    RFEConfiguration& operator=(const RFEConfiguration&) = default;

    // Parses one report packet (prefix through the closing carriage return). False, with every
    // field left as it was, when the text is not a usable report.
    bool processReceivedString(std::string_view text);
    void clearValues();

    double startMhz = 0;
    double stepMhz = 0;
    double amplitudeTopDbm = 0;
    double amplitudeBottomDbm = 0;
    uint64_t freqSpectrumSteps = 0;
    bool isExpansionBoardActive = false;
    double minFreqMhz = 0;
    double maxFreqMhz = 0;
    double maxSpanMhz = 0;
    double rbwKhz = 0;
    double offsetDb = 0;
    bool rfeGenHighPowerSwitch = false;
    uint8_t rfeGenPowerLevel = 0;
    double rfeGenCwFreqMhz = 0;
    int64_t rfeGenSweepWaitMs = 0;
    bool rfeGenPowerOn = false;
};
