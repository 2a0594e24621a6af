#include "EndToEndWindow.h"
#include "monitoring/MonitoredListEditorSheets.h"
#include "platform/dialogs/Dialogs.h"
#include "reports/ChartsPDFView.h"
#include "reports/ModeReportWindows.h"
#include "reports/ReportPaper.h"
#include "reports/ReportWindowController.h"
#include "reports/ThumbnailsWindowController.h"
#include "shell/AppDelegate.h"
#include "shell/MenuActions.h"
#include "shell/SegmentedControl.h"
#include "shell/SplashWindowController.h"
#include "spectrum/ExportTraceAccessoryViewController.h"
#include "spectrum/SpectrumAnalysisController.h"
#include "support/SmallScreens.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QScreen>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <typeindex>
#include <vector>

namespace {

// The whole application as it starts, in demo mode, with its own report windows and list editors.
class WindowsOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!SmallScreens::current())
            return;
        ParentViewController::Services s;
        s.ports = &ports;
        s.makeDemoLink = [] { return std::make_shared<DemoCommunicator>(); };
        s.makeSerialLink = [](const SerialPortInfo&) -> std::shared_ptr<RFEDataSource> { return nullptr; };
        s.modes = ModeList::all();
        // A mode that refuses to start says why in a sheet; nobody is there to read it.
        dialogs.dismissSheetsAtOnce = true;
        s.dialogs = &dialogs;
        s.workspace = &workspace;
        s.reportWindows = &reportWindows;
        s.editors = &MonitoredListEditorSheets::system();
        s.terminate = [](int) {};
        // The update check's window without a download.
        s.info.versionURL.reset();
        delegate = std::make_unique<AppDelegate>(true, s);
    }

    QWidget* mainWindow() const { return delegate->mainWindowController(); }
    ParentViewController* parent() const { return delegate->parentViewController(); }

    // The shown top-level window whose class is `className`, newest first; null when none is.
    static QWidget* shownWindow(const char* className)
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
            if ((*it)->isVisible() && (*it)->inherits(className))
                return *it;
        }
        return nullptr;
    }

    // Whether `widget` lies in a scrolled pane of its window, where scrolling brings it into sight.
    static bool scrolled(const QWidget* widget)
    {
        for (const QWidget* w = widget->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
            if (qobject_cast<const QAbstractScrollArea*>(w))
                return true;
        }
        return false;
    }

    // Checks that the shown `window` lies whole within the available area of its screen, with every
    // button it shows in sight, and that its smallest size fits that area.
    static void withinTheScreen(QWidget* window)
    {
        QCoreApplication::processEvents();
        SCOPED_TRACE(window->metaObject()->className());
        ASSERT_TRUE(window->isVisible());
        const QRect available = window->screen()->availableGeometry();
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(available.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                               << frame.height() << " in " << available.width() << "x"
                                               << available.height();
        const QSize smallest = window->minimumSize().expandedTo(window->minimumSizeHint());
        EXPECT_TRUE(smallest.width() <= available.width() && smallest.height() <= available.height())
            << "smallest " << smallest.width() << "x" << smallest.height();
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || button->window() != window || scrolled(button))
                continue;
            const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
            EXPECT_TRUE(button->visibleRegion() == QRegion(button->rect()) && available.contains(onScreen))
                << button->text().toStdString() << " at " << onScreen.x() << "," << onScreen.y() << " "
                << onScreen.width() << "x" << onScreen.height();
        }
    }

    // Shows the mode of class `type` as the user does, with its segment of the switcher.
    void showMode(std::type_index type) const
    {
        const std::vector<ModeEntry>& modes = parent()->services().modes;
        for (std::size_t place = 0; place < modes.size(); ++place) {
            if (modes[place].type == type)
                delegate->mainWindowController()->segmentedControl()->segment(static_cast<int>(place))->click();
        }
    }

    // Starts and stops a scan in each mode that has a report, so that the windows gathering charts
    // get every chart.
    void scanInEveryReportingMode()
    {
        const std::vector<ModeEntry>& modes = parent()->services().modes;
        for (std::size_t place = 0; place < modes.size(); ++place) {
            if (!modes[place].makeReportWindow)
                continue;
            showMode(modes[place].type);
            QPushButton* button = delegate->mainWindowController()->startStopButton();
            ASSERT_TRUE(waitUntil([&] { return button->isEnabled(); })) << place;
            button->click();
            ASSERT_TRUE(waitUntil([&] { return button->isEnabled(); })) << place;
            if (button->text() == QStringLiteral("Stop"))
                button->click();
            ASSERT_TRUE(waitUntil([&] { return button->text() == QStringLiteral("Start"); })) << place;
        }
    }

    E2EPorts ports;
    FakeDialogs dialogs;
    FakeWorkspace workspace;
    ModeReportWindows reportWindows { ModeList::all(), &dialogs };
    // Before the report windows go: it owns the main window, on which most of them are placed.
    std::unique_ptr<AppDelegate> delegate;
};

// Every window the program opens lies whole within the available area of its screen, its buttons
// in sight, and its smallest size fits that area: on a 1280 × 720 screen and on a 1920 × 1080
// screen at scale 2, with no window manager to move or shrink a window. A window larger than the
// area (the combined report, 1100 × 800) is made smaller; the others keep their sizes.
TEST_F(WindowsOnScreen, EveryWindowOpensWithinTheScreenAtAnyScale)
{
    if (!SmallScreens::current()) {
        SmallScreens::runEach("WindowsOnScreen.EveryWindowOpensWithinTheScreenAtAnyScale");
        return;
    }
    delegate->applicationWillFinishLaunching();
    delegate->applicationDidFinishLaunching();
    QWidget* splash = delegate->splashWindowController();
    withinTheScreen(splash);
    ASSERT_TRUE(waitUntil([&] { return mainWindow()->isVisible() && !splash->isVisible(); }));
    withinTheScreen(mainWindow());
    ASSERT_NO_FATAL_FAILURE(scanInEveryReportingMode());

    MenuActions* actions = parent()->menuActions();
    WindowController* window = delegate->mainWindowController();
    std::vector<std::function<QWidget*()>> opened = {
        [&] {
            actions->combinedReportAction()->trigger();
            return shownWindow("PDFReportWindowController");
        },
        [&] {
            actions->chartThumbnailsAction()->trigger();
            return shownWindow("ThumbnailsWindowController");
        },
        [&] {
            // The report pages, which the thumbnails can show in place of a file.
            actions->chartThumbnailsAction()->trigger();
            auto* thumbnails = qobject_cast<ThumbnailsWindowController*>(shownWindow("ThumbnailsWindowController"));
            const ReportPaper paper = ReportPaper::forLocaleName(QStringLiteral("en_GB"));
            QImage page(paper.chartSize(), QImage::Format_RGB32);
            page.fill(Qt::white);
            thumbnails->showDiagnosticPDFWindow(
                new ChartsPDFView({ page, page }, paper.paperSize, paper.contentRect, std::nullopt));
            return shownWindow("PDFViewWindowController");
        },
        [&] {
            actions->editMonFreqsAction()->trigger();
            return shownWindow("MonitoredListEditor");
        },
        [&] {
            actions->editMonBandsAction()->trigger();
            return shownWindow("MonitoredListEditor");
        },
        [&] {
            showMode(typeid(SpectrumAnalysisController));
            window->compareTracesAction()->trigger();
            return shownWindow("CompareTracesWindowController");
        },
        [&] {
            window->aboutAction()->trigger();
            return shownWindow("AboutWindowController");
        },
        [&] {
            actions->checkUpdateAction()->trigger();
            return shownWindow("CheckUpdatesWindowController");
        },
        [&] {
            Dialogs::system().showWarningSheet(window, ReportWindowController::saveFailedMessage,
                ReportWindowController::saveFailedInformativeText(
                    QStringLiteral("/home/somebody/Documents/Measurements/2026-12-16 survey of the north-east "
                                   "corner after the antenna change/report-with-the-new-antenna.pdf"),
                    QStringLiteral("No space left on device")));
            return shownWindow("QMessageBox");
        },
        [&] {
            // The tallest chooser: an export's, with its choice of layout.
            Dialogs::system().chooseFileToSave(window,
                { QStringLiteral("Export Trace"), QStringLiteral("csv"), QStringLiteral("CSV files") },
                [](std::optional<QString>) {}, new ExportTraceAccessoryViewController);
            return shownWindow("QFileDialog");
        },
    };
    // Each mode's report window.
    for (const ModeEntry& mode : parent()->services().modes) {
        if (mode.makeReportWindow) {
            opened.push_back([&] {
                showMode(mode.type);
                window->createReportAction()->trigger();
                return shownWindow("ReportWindowController");
            });
        }
    }
    for (const auto& open : opened) {
        QWidget* shown = open();
        ASSERT_NE(shown, nullptr);
        withinTheScreen(shown);
        shown->close();
        QCoreApplication::processEvents();
    }
}

} // namespace
