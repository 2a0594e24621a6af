#pragma once

#include "ShellFakes.h"
#include "modes/MainMenu.h"
#include "shell/ModeList.h"
#include "shell/SegmentedControl.h"
#include "shell/WindowController.h"

#include <QAbstractButton>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The main window and its parent controller over fakes, started as the application starts them.
inline RFEProperties serialLimits()
{
    return RFEProperties(15'000'000, 2'700'000'000, 2'000'000, 600'000'000, 112);
}

inline SerialPortInfo port(const char* location, std::optional<int32_t> vendor)
{
    SerialPortInfo info;
    info.systemLocation = QString::fromLatin1(location);
    info.portName = info.systemLocation.section(QLatin1Char('/'), -1);
    info.vendorId = vendor;
    return info;
}

class Shell : public ::testing::Test {
protected:
    ParentViewController::Services services()
    {
        ParentViewController::Services s;
        s.ports = &ports;
        s.makeDemoLink = [this] {
            log.push_back("make demo link");
            auto link = std::make_shared<FakeLink>(log, RFEProperties::demo());
            links.push_back(link);
            return link;
        };
        s.makeSerialLink = [this](const SerialPortInfo& port) -> std::shared_ptr<RFEDataSource> {
            log.push_back("make serial link on " + port.systemLocation.toStdString());
            if (!serialLinksWork)
                return nullptr;
            auto link = std::make_shared<FakeLink>(log, limitsOfSerialLinks);
            link->pendingFailure = failureOfSerialLinks;
            links.push_back(link);
            return link;
        };
        // Four fakes for the kinds of mode there are: one that serves every Analysis item, two
        // that offer reports, and one that serves none and takes no focus.
        s.modes = { fakeEntry<FakeAnalysisMode>(0, true), fakeEntry<FakeReportMode>(1, true),
            fakeEntry<OtherFakeReportMode>(2, true), fakeEntry<FakeMode>(3, false) };
        s.dialogs = &dialogs;
        s.workspace = &workspace;
        s.editors = &editors;
        s.terminate = [this](int status) {
            log.push_back("terminate " + std::to_string(status));
            terminations.push_back(status);
        };
        s.info.helpURL = QStringLiteral("https://tarnwell.example.com/documentation/documentation-tarnwell/");
        return s;
    }

    // A fake mode at `index` of the list, which logs its making.
    template <class Mode> ModeEntry fakeEntry(int index, bool focusWhenShown)
    {
        return { typeid(Mode), QStringLiteral("Fake %1").arg(index), focusWhenShown,
            [this, index](Dialogs*) -> ChildViewController* {
                log.push_back("make mode " + std::to_string(index));
                auto* mode = new Mode(index, log);
                modes.push_back(mode);
                return mode;
            },
            {} };
    }

    // Builds the main window and its parent controller, and shows it as the start-up does.
    void start(bool demo)
    {
        parent = new ParentViewController(services());
        window = std::make_unique<WindowController>(*parent->menuActions());
        parent->attachTo(*window);
        parent->setDemoMode(demo);
        window->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return parent->windowController() != nullptr; }, 5000));
    }

    // The same with the application's own modes.
    void startWithApplicationModes()
    {
        ParentViewController::Services s = services();
        s.modes = ModeList::all();
        parent = new ParentViewController(s);
        window = std::make_unique<WindowController>(*parent->menuActions());
        parent->attachTo(*window);
        parent->setDemoMode(true);
        window->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return button()->isEnabled(); }, 5000));
    }

    FakeLink* link() const { return links.empty() ? nullptr : links.back().get(); }
    QPushButton* button() const { return window->startStopButton(); }
    QAction* analysisItem(const QString& title) const
    {
        for (QAction* item : MainWindowControls::analysisMenu(window.get())->actions()) {
            if (item->text() == title)
                return item;
        }
        return nullptr;
    }
    // Whether "Create Report...", "Add Reference Trace..." are enabled.
    std::pair<bool, bool> reportAndReferenceItems() const
    {
        return { analysisItem(AnalysisMenuTitle::createReport)->isEnabled(),
            analysisItem(AnalysisMenuTitle::addReferenceTrace)->isEnabled() };
    }
    // Whether the Analysis items "Create Report...", "Export Last Trace...", "Export Max Hold
    // Trace...", "Compare Traces..." and "Add Reference Trace..." are enabled, in that order.
    std::vector<bool> modeItems() const
    {
        std::vector<bool> enabled;
        for (QAction* item :
            { window->createReportAction(), window->exportLastTraceAction(), window->exportMaxTraceAction(),
                window->compareTracesAction(), window->addReferenceTraceAction() })
            enabled.push_back(item->isEnabled());
        return enabled;
    }
    // Clicks a segment of the mode switcher as the user would.
    void clickSegment(int segment) { window->segmentedControl()->segment(segment)->click(); }

    EventLog log;
    FakePorts ports;
    FakeDialogs dialogs { log };
    FakeWorkspace workspace;
    FakeEditors editors;
    std::vector<FakeMode*> modes;
    std::vector<std::shared_ptr<FakeLink>> links;
    std::vector<int> terminations;
    bool serialLinksWork = true;
    std::optional<RFEProperties> limitsOfSerialLinks;
    std::optional<QString> failureOfSerialLinks;
    std::unique_ptr<WindowController> window;
    ParentViewController* parent = nullptr;
};
