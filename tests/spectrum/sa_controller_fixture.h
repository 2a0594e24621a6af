#pragma once

#include "device/RFEProperties.h"
#include "device/ScanProperties.h"
#include "modes/MainWindowControls.h"
#include "modes/ModeParent.h"
#include "settings/UserDefaultsManager.h"
#include "spectrum/ExportTraceAccessoryViewController.h"
#include "spectrum/SAChartManager.h"
#include "spectrum/SpectrumAnalysisController.h"
#include "support/FakeDialogs.h"
#include "support/ScanTestSupport.h"
#include "support/WidgetLookup.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

// Readable QString values in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace satest {

// Ends the export chooser `dialogs` holds open, with `format` chosen in it when a path is given.
inline void answerExport(
    FakeDialogs& dialogs, std::optional<QString> path, ExportTraceFormat format = ExportTraceFormat::IAS)
{
    ASSERT_FALSE(dialogs.choosers.empty());
    auto* accessory = dynamic_cast<ExportTraceAccessoryViewController*>(dialogs.choosers.back().accessory.get());
    ASSERT_NE(accessory, nullptr);
    accessory->traceFormatPopUpButton()->setCurrentIndex(format == ExportTraceFormat::Wireless_Workbench ? 1 : 0);
    dialogs.answerChooser(std::move(path));
}

// The parent controller as the mode sees it: the range it is told and the collections it is asked
// to start.
class FakeParent : public QWidget, public ModeParent {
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
    ReportWindowFactory* reportWindows = nullptr;
    std::optional<std::uint64_t> logStart;
    std::optional<std::uint64_t> logStop;
};

// The main window as the mode sees it: a Start/Stop button and the Analysis menu at index 1.
class FakeMainWindow : public QMainWindow, public MainWindowControls {
public:
    FakeMainWindow()
    {
        menuBar()->addMenu(QStringLiteral("File"));
        analysis = menuBar()->addMenu(QStringLiteral("Analysis"));
        for (const char* title : { "Create Report...", "", "Export Last Trace...", "Export Max Hold Trace...",
                 "", "Compare Traces...", "Add Reference Trace...", "Help for Analysis" }) {
            if (*title)
                analysis->addAction(QString::fromLatin1(title));
            else
                analysis->addSeparator();
        }
        button = new QPushButton(QStringLiteral("Start"), this);
        button->setEnabled(false);
    }
    void enableStartStopButton() override { button->setEnabled(true); }
    void disableStartStopButton() override { button->setEnabled(false); }
    QPushButton* startStopButton() const override { return button; }

    QStringList analysisTitles() const
    {
        QStringList titles;
        for (QAction* item : analysis->actions())
            titles << item->text();
        return titles;
    }
    QAction* analysisItem(const QString& title) const
    {
        for (QAction* item : analysis->actions()) {
            if (item->text() == title)
                return item;
        }
        return nullptr;
    }

    QPushButton* button = nullptr;
    QMenu* analysis = nullptr;
};

inline RFEProperties demoLimits()
{
    return RFEProperties::demo();
}

inline RFEProperties limits(std::uint64_t minHz, std::uint64_t maxHz, std::int64_t points = 112)
{
    return RFEProperties(minHz, maxHz, 2'000'000, 600'000'000, points);
}

using scantest::processEventsUntil;

// Runs what is posted to the main thread now (the operations queued by setRFEProperties, sheet
// completions).
inline void drainPosted()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The mode inside a main window and a parent controller, with the stored range set first.
class SAController : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserDefaultsManager& settings = UserDefaultsManager::sharedInstance();
        settings.setSaStartFrequencyHz(storedStartHz);
        settings.setSaStopFrequencyHz(storedStopHz);
        settings.setSaRbwHz(0);
        settings.setSaThresholdValue(-80);
        settings.setSaShowThreshold(true);
        build();
    }

    void build()
    {
        window = std::make_unique<FakeMainWindow>();
        parent = new FakeParent;
        window->setCentralWidget(parent);
        dialogs.answerChoosersAtOnce = false;
        controller = new SpectrumAnalysisController(&dialogs);
        auto* layout = new QVBoxLayout(parent);
        layout->addWidget(controller);
        window->resize(1200, 800);
    }

    // Limits arrive as at a mode switch (main thread), and what they queue runs.
    void giveLimits(const RFEProperties& properties)
    {
        controller->setRFEProperties(properties);
        drainPosted();
    }

    // Types `text` into a field as the user does (the field's text changes by a user edit).
    static void type(QLineEdit* field, const QString& text)
    {
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    // Replaces the text in one user edit.
    static void edit(QLineEdit* field, const QString& text)
    {
        field->setText(text);
        emit field->textEdited(text);
    }

    bool presetEnabled(int index) const
    {
        auto* model = qobject_cast<QStandardItemModel*>(
            childNamed<QComboBox>(controller, "presetPopUpButton")->model());
        return model->item(index)->isEnabled();
    }

    std::shared_ptr<ScanProperties> chartedScan() const
    {
        return controller->chartManager() ? controller->chartManager()->scanProperties() : nullptr;
    }

    std::uint64_t storedStartHz = 2'400'000'000;
    std::uint64_t storedStopHz = 2'500'000'000;
    FakeDialogs dialogs;
    std::unique_ptr<FakeMainWindow> window;
    FakeParent* parent = nullptr;
    SpectrumAnalysisController* controller = nullptr;
};

} // namespace satest
