#pragma once

// Which mode a mode is, and its place in the mode switcher and the parent controller (the shell's
// list of modes holds them in this order; its length is the number of modes).
enum class ModeKind : int {
    spectrumAnalysis = 0,
    monitoredFrequencies = 1,
    monitoredBands = 2,
    logging = 3,
};

inline constexpr int modeIndex(ModeKind kind)
{
    return static_cast<int>(kind);
}
