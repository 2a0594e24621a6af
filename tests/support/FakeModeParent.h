#pragma once

#include "modes/ModeParent.h"
#include "modes/ReportWindowFactory.h"
#include "support/RecordingReportWindows.h"

#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

// The parent controller as a mode sees it: the collections it is asked to start, the Stops, the
// range handed to logging, and the report windows asked for (recorded; none when
// `reportWindows` is set to null).
class FakeModeParent : public QWidget, public ModeParent {
public:
    void startDataCollection(const ScanParameters& parameters) override { started.push_back(parameters); }
    void stopDataCollection() override { ++stops; }
    std::optional<std::uint64_t> currentSALogStartHz() const override { return logStart; }
    std::optional<std::uint64_t> currentSALogStopHz() const override { return logStop; }
    void setCurrentSALogStartHz(std::optional<std::uint64_t> hz) override { logStart = hz; }
    void setCurrentSALogStopHz(std::optional<std::uint64_t> hz) override { logStop = hz; }
    ReportWindowFactory* reportWindowFactory() const override { return reportWindows; }

    std::vector<ScanParameters> started;
    int stops = 0;
    std::optional<std::uint64_t> logStart;
    std::optional<std::uint64_t> logStop;
    RecordingReportWindows reports;
    ReportWindowFactory* reportWindows = &reports;
};
