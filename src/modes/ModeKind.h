#pragma once

// The four modes, by their place in the mode switcher and in the parent controller.
enum class ModeKind : int {
    spectrumAnalysis = 0,
    monitoredFrequencies = 1,
    monitoredBands = 2,
    logging = 3,
};

inline constexpr int modeCount = 4;

inline constexpr int modeIndex(ModeKind kind)
{
    return static_cast<int>(kind);
}
