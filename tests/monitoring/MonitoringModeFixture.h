/*
 * Gives the typed monitoring-mode tests one fixture for both modes. ModeUnderTest holds what
 * differs between the frequency mode and the band mode: how an item is built, which stored
 * threshold is read, the empty-list message, and which dismiss callback is called. MonitoringMode
 * builds the widget tree the mode lives in. SetUp clears the settings store before anything is
 * built, so each test starts from stored defaults. The mode sits in a layout on the parent, which
 * is the window's central widget, so destroying the window in TearDown destroys both.
 */
#pragma once

#include "modes/MainWindowControls.h"
#include "modes/ModeParent.h"
#include "modes/ReportWindowFactory.h"
#include "monitoring/MonBandsController.h"
#include "monitoring/MonFreqsController.h"
#include "settings/UserDefaultsManager.h"
#include "support/FakeDialogs.h"
#include "support/FakeMainWindow.h"
#include "support/FakeModeParent.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace montest {

// What differs between the two modes in these tests.
template <class Mode> struct ModeUnderTest;

template <> struct ModeUnderTest<MonFreqsController> {
    using Kind = MonFreqsListKind;
    static MonitoredFrequency item(bool enabled, int id, const char* mhz)
    {
        return MonitoredFrequency(enabled, QString::number(id), QString::fromLatin1(mhz), QString());
    }
    static std::int64_t storedThreshold()
    {
        return UserDefaultsManager::sharedInstance().monitoredFrequencyThreshold();
    }
    static const char* noItemsMessage() { return "No Frequencies to Monitor"; }
    static void dismiss(MonFreqsController* mode, std::int64_t result,
        const std::optional<std::vector<MonitoredFrequency>>& rejected)
    {
        // Calls the mode's editor callback directly, as if the list editor had closed with
        // `result` and these refused items.
        mode->editMonFreqsControllerDismissed(result, rejected);
    }
};

template <> struct ModeUnderTest<MonBandsController> {
    using Kind = MonBandsListKind;
    // A band from `mhz`, 10 MHz wide.
    static MonitoredBand item(bool enabled, int id, const char* mhz)
    {
        const QString start = QString::fromLatin1(mhz);
        // The stop is the start read as a number plus 10, printed back: "100" gives "110", and
        // "433.92" gives "443.92".
        return MonitoredBand(
            enabled, QString::number(id), start, QString::number(start.toDouble() + 10), QString());
    }
    static std::int64_t storedThreshold()
    {
        return UserDefaultsManager::sharedInstance().monitoredBandThreshold();
    }
    static const char* noItemsMessage() { return "No Bands to Monitor"; }
    static void dismiss(MonBandsController* mode, std::int64_t result,
        const std::optional<std::vector<MonitoredBand>>& rejected)
    {
        mode->editMonBandsControllerDismissed(result, rejected);
    }
};

// A mode inside a main window and a parent controller, over a fresh settings store.
template <class Mode> class MonitoringMode : public ::testing::Test {
protected:
    using Under = ModeUnderTest<Mode>;

    void SetUp() override
    {
        UserDefaultsManager::sharedInstance().removePersistentDomain();
        window = std::make_unique<FakeMainWindow>();
        parent = new FakeModeParent;
        window->setCentralWidget(parent);
        mode = new Mode(&dialogs);
        auto* layout = new QVBoxLayout(parent);
        layout->addWidget(mode);
        window->resize(1100, 700);
    }

    void TearDown() override { window.reset(); }

    // Runs what was posted to the main thread.
    static void drainPosted()
    {
        // Each pass runs what has been posted by then, so work posted by posted work is reached up
        // to three levels deep.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Declared before the window, so it is destroyed after the window and outlives the mode that
    // was given its address.
    FakeDialogs dialogs;
    std::unique_ptr<FakeMainWindow> window;
    FakeModeParent* parent = nullptr;
    Mode* mode = nullptr;
};

using Modes = ::testing::Types<MonFreqsController, MonBandsController>;

} // namespace montest
