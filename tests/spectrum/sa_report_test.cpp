#include "sa_controller_fixture.h"
#include "support/RecordingReportWindows.h"

namespace {

using namespace satest;

TEST_F(SAController, CreateReportReachesTheReportWindowsThroughTheParent)
{
    giveLimits(demoLimits());
    ASSERT_TRUE(controller->chartManager());
    // Without report windows the item does nothing.
    controller->createPDFReport();

    RecordingReportWindows reports;
    parent->reportWindows = &reports;
    controller->createPDFReport();
    ASSERT_EQ(reports.opened.size(), 1u);
    EXPECT_EQ(reports.opened[0].kind, ModeKind::spectrumAnalysis);
    EXPECT_EQ(reports.opened[0].chartManager, controller->chartManager());
    EXPECT_EQ(reports.opened[0].window, window.get());
}

} // namespace
