#include "EventWaits.h"
#include "FakeReportDialogs.h"
#include "LiveSpectrum.h"
#include "reports/ModeReportWindows.h"
#include "reports/SAReportWindowController.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace reportstest;

// "Create Report..." of each mode opens that mode's report over its live charts, on the main window.
TEST(ModeReportWindows, OpensEachModesReportOnTheMainWindow)
{
    LiveSpectrum spectrum;
    QMainWindow main;
    FakeReportDialogs dialogs;
    ModeReportWindows windows(&dialogs);

    windows.openReportWindow(ModeKind::spectrumAnalysis, std::shared_ptr<ChartManager>(), &main);
    windows.openReportWindow(ModeKind::logging, std::shared_ptr<ChartManager>(), &main);
    EXPECT_FALSE(windows.reportWC(ModeKind::spectrumAnalysis));

    windows.openReportWindow(ModeKind::spectrumAnalysis, std::shared_ptr<ChartManager>(spectrum.manager.get(), [](auto*) {}), &main);
    auto* sa = qobject_cast<SAReportWindowController*>(windows.reportWC(ModeKind::spectrumAnalysis));
    ASSERT_TRUE(sa);
    EXPECT_TRUE(sa->isVisible());
    EXPECT_EQ(sa->parentWidget(), &main);
    EXPECT_EQ(SpectrumCharts(*sa->saChartManager()), SpectrumCharts(*spectrum.manager));

    EXPECT_EQ(windows.reportWC(ModeKind::spectrumAnalysis), sa);
}

// A newer report replaces the mode's report; one still shown stays until the user closes it.
TEST(ModeReportWindows, AReplacedReportStaysWhileShown)
{
    LiveSpectrum spectrum;
    QMainWindow main;
    FakeReportDialogs dialogs;
    ModeReportWindows windows(&dialogs);
    const std::shared_ptr<ChartManager> live(spectrum.manager.get(), [](auto*) {});

    windows.openReportWindow(ModeKind::spectrumAnalysis, live, &main);
    QPointer<ReportWindowController> first = windows.reportWC(ModeKind::spectrumAnalysis);
    windows.openReportWindow(ModeKind::spectrumAnalysis, live, &main);
    QPointer<ReportWindowController> second = windows.reportWC(ModeKind::spectrumAnalysis);
    ASSERT_NE(first, second);
    QApplication::processEvents();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    first->cancelButton()->click();
    EXPECT_TRUE(processEventsUntil([&] { return first.isNull(); }));

    second->close(); // closed, still the mode's report
    QApplication::processEvents();
    ASSERT_TRUE(second);
    windows.openReportWindow(ModeKind::spectrumAnalysis, live, &main);
    EXPECT_TRUE(processEventsUntil([&] { return second.isNull(); }));
}
