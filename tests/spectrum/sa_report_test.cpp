#include "modes/ModeKind.h"
#include "modes/ReportWindowFactory.h"
#include "sa_controller_fixture.h"

namespace {

using namespace satest;

class RecordingReportWindows : public ReportWindowFactory {
public:
    struct Call {
        ModeKind kind;
        std::shared_ptr<ChartManager> chartManager;
        QWidget* window;
    };
    void openReportWindow(ModeKind kind, std::shared_ptr<ChartManager> chartManager, QWidget* window) override
    {
        calls.push_back({ kind, std::move(chartManager), window });
    }
    std::vector<Call> calls;
};

TEST_F(SAController, CreateReportReachesTheReportWindowsThroughTheParent)
{
    giveLimits(demoLimits());
    ASSERT_TRUE(controller->chartManager());
    // Without report windows the item does nothing.
    controller->createPDFReport();

    RecordingReportWindows reports;
    parent->reportWindows = &reports;
    controller->createPDFReport();
    ASSERT_EQ(reports.calls.size(), 1u);
    EXPECT_EQ(reports.calls[0].kind, ModeKind::spectrumAnalysis);
    EXPECT_EQ(reports.calls[0].chartManager, controller->chartManager());
    EXPECT_EQ(reports.calls[0].window, window.get());
}

} // namespace
