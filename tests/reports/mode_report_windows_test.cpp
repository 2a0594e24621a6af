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

// A live manager the test owns, as the windows take it.
std::shared_ptr<ChartManager> borrowed(ChartManager* manager)
{
    return std::shared_ptr<ChartManager>(manager, [](auto*) {});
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

    windows.openReportWindow(typeid(SpectrumAnalysisController), std::shared_ptr<ChartManager>(), &main);
    windows.openReportWindow(typeid(LoggingController), std::shared_ptr<ChartManager>(), &main);
    EXPECT_FALSE(windows.reportWC(typeid(SpectrumAnalysisController)));

    windows.openReportWindow(typeid(SpectrumAnalysisController), borrowed(spectrum.manager.get()), &main);
    auto* sa = qobject_cast<SAReportWindowController*>(windows.reportWC(typeid(SpectrumAnalysisController)));
    ASSERT_TRUE(sa);
    EXPECT_TRUE(sa->isVisible());
    EXPECT_EQ(sa->parentWidget(), &main);
    EXPECT_EQ(SpectrumCharts(*sa->saChartManager()), SpectrumCharts(*spectrum.manager));

    windows.openReportWindow(typeid(MonBandsController), borrowed(monitoring.bands.get()), &main);
    EXPECT_TRUE(qobject_cast<MonBandReportWindowController*>(windows.reportWC(typeid(MonBandsController))));
    EXPECT_FALSE(windows.reportWC(typeid(MonFreqsController)));
    windows.openReportWindow(typeid(MonFreqsController), borrowed(monitoring.frequencies.get()), &main);
    EXPECT_TRUE(qobject_cast<MonFreqReportWindowController*>(windows.reportWC(typeid(MonFreqsController))));
    EXPECT_EQ(windows.reportWC(typeid(SpectrumAnalysisController)), sa);
}

// A mode's report window is whatever its entry makes; a mode not in the list gets none.
TEST(ModeReportWindows, OpenTheWindowTheModesEntryMakes)
{
    LiveSpectrum spectrum;
    QMainWindow main;
    FakeDialogs dialogs;
    const std::shared_ptr<ChartManager> live = borrowed(spectrum.manager.get());
    std::vector<std::pair<std::shared_ptr<ChartManager>, QWidget*>> asked;
    ModeEntry logging = ModeEntry::of<LoggingController>();
    logging.makeReportWindow = [&](const std::shared_ptr<ChartManager>& manager, QWidget* window, Dialogs*) -> QWidget* {
        asked.emplace_back(manager, window);
        auto* report = new SAReportWindowController(window, &dialogs);
        report->showWindow();
        return report;
    };
    ModeReportWindows windows({ logging }, &dialogs);

    windows.openReportWindow(typeid(LoggingController), live, &main);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, live);
    EXPECT_EQ(asked[0].second, &main);
    EXPECT_TRUE(qobject_cast<SAReportWindowController*>(windows.reportWC(typeid(LoggingController))));
    windows.openReportWindow(typeid(SpectrumAnalysisController), live, &main);
    EXPECT_FALSE(windows.reportWC(typeid(SpectrumAnalysisController)));
    EXPECT_EQ(asked.size(), 1u);
}

// The windows that gather several modes' charts take those of the listed modes that have a report
// window, each by the kind of its charts: a mode without a report window, or one not listed, gives
// none.
TEST(ModeReportWindows, TheGatheringWindowsTakeTheChartsOfTheModesWithReports)
{
    LiveSpectrum spectrum;
    LiveMonitoring monitoring;
    QMainWindow main;
    FakeDialogs dialogs;
    ModeReportWindows windows(modes(), &dialogs);
    ReportWindowFactory::ChartManagers managers { { typeid(SpectrumAnalysisController), borrowed(spectrum.manager.get()) },
        { typeid(MonBandsController), borrowed(monitoring.bands.get()) },
        { typeid(LoggingController), borrowed(monitoring.frequencies.get()) } };

    windows.openCombinedReport(managers, &main);
    PDFReportWindowController* combined = windows.combinedReport();
    ASSERT_TRUE(combined);
    EXPECT_EQ(combined->parentWidget(), &main);
    ASSERT_TRUE(combined->saChartManager());
    EXPECT_EQ(SpectrumCharts(*combined->saChartManager()), SpectrumCharts(*spectrum.manager));
    ASSERT_TRUE(combined->mbChartManager());
    EXPECT_EQ(MonitoredCharts(*combined->mbChartManager()), MonitoredCharts(*monitoring.bands));
    EXPECT_FALSE(combined->mfChartManager());

    managers.erase(typeid(SpectrumAnalysisController));
    managers.emplace(typeid(QWidget), borrowed(spectrum.manager.get()));
    managers.emplace(typeid(MonFreqsController), borrowed(monitoring.frequencies.get()));
    windows.openChartThumbnails(managers, &main);
    ThumbnailsWindowController* thumbnails = windows.chartThumbnails();
    ASSERT_TRUE(thumbnails);
    EXPECT_FALSE(thumbnails->saChartManager());
    EXPECT_TRUE(thumbnails->mfChartManager());
}

// A newer report replaces the mode's report; one still shown stays until the user closes it.
TEST(ModeReportWindows, AReplacedReportStaysWhileShown)
{
    LiveSpectrum spectrum;
    QMainWindow main;
    FakeDialogs dialogs;
    ModeReportWindows windows(modes(), &dialogs);
    const std::shared_ptr<ChartManager> live = borrowed(spectrum.manager.get());

    windows.openReportWindow(typeid(SpectrumAnalysisController), live, &main);
    QPointer<ReportWindowController> first = windows.reportWC(typeid(SpectrumAnalysisController));
    ASSERT_TRUE(first);
    windows.openReportWindow(typeid(SpectrumAnalysisController), live, &main);
    QPointer<ReportWindowController> second = windows.reportWC(typeid(SpectrumAnalysisController));
    ASSERT_TRUE(second);
    ASSERT_NE(first, second);
    QApplication::processEvents();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    first->cancelButton()->click();
    EXPECT_TRUE(waitUntil([&] { return first.isNull(); }));

    second->close(); // closed, still the mode's report
    QApplication::processEvents();
    ASSERT_TRUE(second);
    windows.openReportWindow(typeid(SpectrumAnalysisController), live, &main);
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
