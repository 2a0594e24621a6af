/*
 * Checks that createPDFReport opens a report only through the parent's reportWindows pointer. The
 * report receives the controller's mode type, chart manager and window, and while the pointer is
 * null nothing is opened.
 */
#include "sa_controller_fixture.h"

namespace {

using namespace satest;

TEST_F(SAController, CreateReportReachesTheReportWindowsThroughTheParent)
{
    giveLimits(demoLimits());
    ASSERT_TRUE(controller->chartManager());
    // Without report windows the item does nothing.
    parent->reportWindows = nullptr;
    controller->createPDFReport();

    parent->reportWindows = &parent->reports;
    controller->createPDFReport();
    const auto& opened = parent->reports.opened;
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].mode, std::type_index(typeid(SpectrumAnalysisController)));
    EXPECT_EQ(opened[0].chartManager, controller->chartManager());
    EXPECT_EQ(opened[0].window, window.get());
}

} // namespace
