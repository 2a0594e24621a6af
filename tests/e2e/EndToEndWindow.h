#pragma once

#include "AnalyzerEmulator.h"
#include "device/DemoCommunicator.h"
#include "device/SerialCommunicator.h"
#include "shell/ModeList.h"
#include "shell/ParentViewController.h"
#include "shell/WindowController.h"
#include "support/DeviceTestSupport.h"
#include "support/FakeDialogs.h"
#include "support/FakeWorkspace.h"

#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class E2EPorts : public AnalyzerPorts {
public:
    QList<SerialPortInfo> availablePorts() const override { return ports; }
    // The emulated analyzer's port, as an attached analyzer shows it.
    void attach(const AnalyzerEmulator& emulator)
    {
        SerialPortInfo port;
        port.systemLocation = QString::fromStdString(emulator.portPath());
        port.portName = port.systemLocation.section(QLatin1Char('/'), -1);
        port.vendorId = AnalyzerPorts::analyzerVendorID;
        ports = { port };
    }
    QList<SerialPortInfo> ports;
};

// The application's main window, parent controller and modes over a real device link.
class EndToEndWindow : public ::testing::Test {
protected:
    void start(bool demo)
    {
        ParentViewController::Services s;
        s.ports = &ports;
        s.makeDemoLink = [] { return std::make_shared<DemoCommunicator>(); };
        s.makeSerialLink = [](const SerialPortInfo& port) -> std::shared_ptr<RFEDataSource> {
            return std::make_shared<SerialCommunicator>(port);
        };
        s.modes = ModeList::all();
        s.dialogs = realDialogs ? &Dialogs::system() : &dialogs;
        s.workspace = &workspace;
        s.reportWindows = reportWindows;
        s.terminate = [this](int status) { terminations.push_back(status); };
        parent = new ParentViewController(s);
        window = std::make_unique<WindowController>(*parent->menuActions());
        parent->attachTo(*window);
        parent->setDemoMode(demo);
        window->resize(1400, 900);
        window->show();
        ASSERT_TRUE(waitUntil([&] { return parent->windowController() != nullptr; }));
    }

    void TearDown() override
    {
        // The window owns the parent controller, which stops the link before the modes go.
        window.reset();
    }

    QPushButton* button() const { return window->startStopButton(); }

    // The place of the mode of class `Mode` in the application's list of modes (its segment of the
    // switcher, the parent controller's child); -1, and a failure, when the list has no such mode.
    template <class Mode> static int placeOf()
    {
        const std::vector<ModeEntry>& modes = ModeList::all();
        for (std::size_t i = 0; i < modes.size(); ++i) {
            if (modes[i].type == typeid(Mode))
                return static_cast<int>(i);
        }
        ADD_FAILURE() << Mode::staticMetaObject.className() << " is not a mode of the list";
        return -1;
    }

    // Starts an emulated analyzer with carriers at 115 MHz (-30 dBm) and 125 MHz (-45 dBm) and
    // shows its port as an attached analyzer's; null (and a failure) when it cannot start.
    std::unique_ptr<AnalyzerEmulator> attachTwoCarrierAnalyzer()
    {
        AnalyzerEmulator::Options options;
        options.carriers = { { 115'000'000, -30 }, { 125'000'000, -45 } };
        options.sweepIntervalMs = 4;
        auto emulator = std::make_unique<AnalyzerEmulator>(options);
        std::string error;
        if (!emulator->start(&error)) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        ports.attach(*emulator);
        return emulator;
    }

    E2EPorts ports;
    // The shell's and the modes' alerts and choosers: recorded, or (realDialogs) the real ones.
    FakeDialogs dialogs;
    bool realDialogs = false;
    FakeWorkspace workspace;
    // Where "Create Report..." opens its window; none by default.
    ReportWindowFactory* reportWindows = nullptr;
    std::vector<int> terminations;
    std::unique_ptr<WindowController> window;
    ParentViewController* parent = nullptr;
};
