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
#include "support/FakeMainWindow.h"
#include "support/FakeModeParent.h"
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
        parent = new FakeModeParent;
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
    FakeModeParent* parent = nullptr;
    SpectrumAnalysisController* controller = nullptr;
};

} // namespace satest
