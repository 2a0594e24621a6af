#include "LiveMonitoring.h"
#include "LiveSpectrum.h"
#include "reports/ChartsPDFView.h"
#include "reports/ModeReportWindows.h"
#include "reports/MonBandReportWindowController.h"
#include "reports/MonFreqReportWindowController.h"
#include "reports/ReportPaper.h"
#include "reports/SAReportWindowController.h"
#include "support/DeviceTestSupport.h"
#include "support/FakeDialogs.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace reportstest;

// "Create Report..." of each mode opens that mode's report over its live charts, on the main window.
TEST(ModeReportWindows, OpensEachModesReportOnTheMainWindow)
{
    LiveSpectrum spectrum;
    LiveMonitoring monitoring;
    QMainWindow main;
    FakeDialogs dialogs;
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

    windows.openReportWindow(ModeKind::monitoredBands, std::shared_ptr<ChartManager>(monitoring.bands.get(), [](auto*) {}), &main);
    EXPECT_TRUE(qobject_cast<MonBandReportWindowController*>(windows.reportWC(ModeKind::monitoredBands)));
    EXPECT_FALSE(windows.reportWC(ModeKind::monitoredFrequencies));
    windows.openReportWindow(ModeKind::monitoredFrequencies, std::shared_ptr<ChartManager>(monitoring.frequencies.get(), [](auto*) {}), &main);
    EXPECT_TRUE(qobject_cast<MonFreqReportWindowController*>(windows.reportWC(ModeKind::monitoredFrequencies)));
    EXPECT_EQ(windows.reportWC(ModeKind::spectrumAnalysis), sa);
}

// A newer report replaces the mode's report; one still shown stays until the user closes it.
TEST(ModeReportWindows, AReplacedReportStaysWhileShown)
{
    LiveSpectrum spectrum;
    QMainWindow main;
    FakeDialogs dialogs;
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
    EXPECT_TRUE(waitUntil([&] { return first.isNull(); }));

    second->close(); // closed, still the mode's report
    QApplication::processEvents();
    ASSERT_TRUE(second);
    windows.openReportWindow(ModeKind::spectrumAnalysis, live, &main);
    EXPECT_TRUE(waitUntil([&] { return second.isNull(); }));
}

// Every chart of a mode's report window, as the window shows it on a 1920 x 1080 screen, fills at
// least two fifths of its page's width: a page prints its chart turned along the sheet's long side,
// so a chart far wider than high would be a narrow strip of small print.
TEST(ModeReportWindows, EveryChartFillsEnoughOfItsPageToBeRead)
{
    LiveSpectrum spectrum;
    LiveMonitoring monitoring;
    FakeDialogs dialogs;
    SAReportWindowController sa(nullptr, &dialogs);
    MonFreqReportWindowController frequencies(nullptr, &dialogs);
    MonBandReportWindowController bands(nullptr, &dialogs);
    sa.loadExistingChartData(*spectrum.manager);
    frequencies.loadExistingChartData(*monitoring.frequencies);
    bands.loadExistingChartData(*monitoring.bands);
    const ReportPaper a4 = ReportPaper::a4();
    for (ReportWindowController* window : std::initializer_list<ReportWindowController*> { &sa, &frequencies, &bands }) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        window->showWindow();
        // The window's size on a 1920 x 1080 screen.
        window->setFixedSize(ReportWindowController::windowFrame(QRect(0, 0, 1920, 1080)).size());
        window->showChartViews(window->chartViews());
        window->layout()->activate();
        const auto images = ReportWindowController::captureChartScreenshots(window->chartViews());
        ASSERT_TRUE(images);
        const ChartsPDFView pages(*images, a4.paperSize, a4.contentRect);
        for (int page = 1; page <= pages.pageCount(); ++page)
            EXPECT_GE(pages.imageRectForPage(page)->width(), 0.4 * a4.contentRect.width()) << "page " << page;
    }
}
