#include "LiveMonitoring.h"
#include "LiveSpectrum.h"
#include "reports/ChartsPDFView.h"
#include "reports/ModeReportWindows.h"
#include "reports/MonBandReportWindowController.h"
#include "reports/MonFreqReportWindowController.h"
#include "reports/ReportPaper.h"
#include "reports/SAReportWindowController.h"
#include "monitoring/LoggingController.h"
#include "monitoring/MonBandsController.h"
#include "monitoring/MonFreqsController.h"
#include "spectrum/SpectrumAnalysisController.h"
#include "support/DeviceTestSupport.h"
#include "support/FakeDialogs.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace reportstest;

namespace {

// The modes as the application lists them, three with their report windows.
std::vector<ModeEntry> modes()
{
    return { ModeEntry::of<SpectrumAnalysisController, SAReportWindowController>(),
        ModeEntry::of<MonFreqsController, MonFreqReportWindowController>(),
        ModeEntry::of<MonBandsController, MonBandReportWindowController>(), ModeEntry::of<LoggingController>() };
}

} // namespace

// "Create Report..." of each mode opens that mode's report over its live charts, on the main window.
TEST(ModeReportWindows, OpensEachModesReportOnTheMainWindow)
{
    LiveSpectrum spectrum;
    LiveMonitoring monitoring;
    QMainWindow main;
    FakeDialogs dialogs;
    ModeReportWindows windows(modes(), &dialogs);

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

// A mode's report window is whatever its entry makes; a mode not in the list gets none.
TEST(ModeReportWindows, OpenTheWindowTheModesEntryMakes)
{
    LiveSpectrum spectrum;
    QMainWindow main;
    FakeDialogs dialogs;
    const std::shared_ptr<ChartManager> live(spectrum.manager.get(), [](auto*) {});
    std::vector<std::pair<std::shared_ptr<ChartManager>, QWidget*>> asked;
    ModeEntry logging = ModeEntry::of<LoggingController>();
    logging.makeReportWindow = [&](const std::shared_ptr<ChartManager>& manager, QWidget* window, Dialogs*) -> QWidget* {
        asked.emplace_back(manager, window);
        auto* report = new SAReportWindowController(window, &dialogs);
        report->showWindow();
        return report;
    };
    ModeReportWindows windows({ logging }, &dialogs);

    windows.openReportWindow(ModeKind::logging, live, &main);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, live);
    EXPECT_EQ(asked[0].second, &main);
    EXPECT_TRUE(qobject_cast<SAReportWindowController*>(windows.reportWC(ModeKind::logging)));
    windows.openReportWindow(ModeKind::spectrumAnalysis, live, &main);
    EXPECT_FALSE(windows.reportWC(ModeKind::spectrumAnalysis));
    EXPECT_EQ(asked.size(), 1u);
}

// A newer report replaces the mode's report; one still shown stays until the user closes it.
TEST(ModeReportWindows, AReplacedReportStaysWhileShown)
{
    LiveSpectrum spectrum;
    QMainWindow main;
    FakeDialogs dialogs;
    ModeReportWindows windows(modes(), &dialogs);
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
