// Sweeps from the analyzer emulator through the serial link into each mode, at a set rate: the
// whole application as it runs against an attached analyzer (main window, parent controller, the
// four modes, the serial link over a pseudo-terminal), for a fixed stretch of wall time per run.
//
// Per run (a mode and a rate), after a second of warm-up:
//   sent          sweeps the emulator wrote to the line
//   delivered     sweeps the link handed to the mode
//   superseded    sweeps the link dropped because the mode had fallen a whole mailbox behind
//   other_range   sweeps of a range the analyzer had left (or not yet reported), dropped
//   lost          sent - delivered - other_range (sweeps the mode never saw though they matched),
//                 counted with the analyzer held at both ends until the link has handled every sweep
//   cpu_pct       CPU time of the application's threads (every thread but the emulator's) per
//                 second of wall time, in % of one core
//   cpu_us_per_sweep   that CPU time per sweep sent
//   io/reading/writing/main/other_pct   the same per thread (the rest: chart and log threads)
//   main_wakeups_per_sweep   the main thread's voluntary context switches (each a wake-up after
//                 it had gone to sleep) per sweep sent
// CPU is time on a CPU (the process's CPU clock and each thread's scheduler statistics), not wall
// time, so that other load on a shared machine changes the figures as little as possible. The
// emulator's thread keeps off the cores the benchmark is pinned to. Run pinned to one core, with
// repetitions for medians:
//   taskset -c 3 bench_link --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// BENCH_LINK_SECONDS sets the measured stretch (default 5 s; 600 for the ten-minute logging run).
#include "AnalyzerEmulator.h"
#include "BenchApp.h"
#include "device/AnalyzerPorts.h"
#include "device/RFECommunicator.h"
#include "device/SerialCommunicator.h"
#include "monitoring/LoggingController.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/ModeList.h"
#include "shell/ParentViewController.h"
#include "shell/SegmentedControl.h"
#include "shell/WindowController.h"
#include "modes/ChildViewController.h"
#include "shell/Workspace.h"
#include "settings/UserDefaultsManager.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <pthread.h>
#include <sched.h>
#include <thread>

namespace {

class Ports : public AnalyzerPorts {
public:
    QList<SerialPortInfo> availablePorts() const override { return ports; }
    QList<SerialPortInfo> ports;
};

class QuietDialogs : public Dialogs {
public:
    void showWarningSheet(QWidget*, const QString& message, const QString& text, Dismissed dismissed) override
    {
        qWarning("alert: %s: %s", qPrintable(message), qPrintable(text));
        if (dismissed)
            dismissed();
    }
    void runWarningAlert(QWidget*, const QString& message, const QString& text) override
    {
        qWarning("alert: %s: %s", qPrintable(message), qPrintable(text));
    }
    void showInformationSheet(QWidget*, const QString&, const QString&, Dismissed dismissed) override
    {
        if (dismissed)
            dismissed();
    }
    void chooseFileToOpen(QWidget*, const FileChoice&, FileChosen done) override { done(std::nullopt); }
    void chooseFileToSave(QWidget*, const FileChoice&, FileChosen done, QWidget*) override { done(std::nullopt); }
};

class NoWorkspace : public Workspace {
public:
    void openUrl(const QUrl&, Outcome) override { }
};

double processCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Seconds on a CPU of every thread of the process, by thread id, with the thread's name.
struct ThreadTimes {
    std::map<QString, std::pair<QString, double>> byTid;

    static ThreadTimes now()
    {
        ThreadTimes times;
        for (const QString& tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(QStringLiteral("/proc/self/task/%1/schedstat").arg(tid));
            QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(tid));
            if (!stat.open(QIODevice::ReadOnly) || !comm.open(QIODevice::ReadOnly))
                continue;
            const double seconds = stat.readAll().split(' ').value(0).toDouble() * 1e-9;
            times.byTid[tid] = { QString::fromLatin1(comm.readAll().trimmed()), seconds };
        }
        return times;
    }

    // CPU seconds since `before`, summed by thread name.
    std::map<QString, double> since(const ThreadTimes& before) const
    {
        std::map<QString, double> byName;
        for (const auto& [tid, entry] : byTid) {
            const auto earlier = before.byTid.find(tid);
            byName[entry.first] += entry.second - (earlier == before.byTid.end() ? 0.0 : earlier->second.second);
        }
        return byName;
    }
};

// Voluntary context switches of the process's main thread so far.
double mainThreadWakeups()
{
    QFile status(QStringLiteral("/proc/self/task/%1/status").arg(QCoreApplication::applicationPid()));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("voluntary_ctxt_switches:"))
            return line.mid(line.indexOf(':') + 1).trimmed().toDouble();
    return 0.0;
}

constexpr const char* kEmulatorThread = "emulator";

// Keeps the emulator's thread off the cores the benchmark runs on, when it is pinned.
void leaveBenchmarkCores()
{
    pthread_setname_np(pthread_self(), kEmulatorThread);
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    if (sched_getaffinity(0, sizeof pinned, &pinned) != 0)
        return;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    if (CPU_COUNT(&pinned) >= cores)
        return;
    cpu_set_t others;
    CPU_ZERO(&others);
    for (int c = 0; c < cores; ++c)
        if (!CPU_ISSET(c, &pinned))
            CPU_SET(c, &others);
    pthread_setaffinity_np(pthread_self(), sizeof others, &others);
}

// Runs the main thread's event loop for a while, as the application would.
void runEventLoopFor(std::chrono::milliseconds duration)
{
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

// Waits (running the event loop) until `done` holds; false after `limit`.
template <class Done> bool runEventLoopUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        runEventLoopFor(std::chrono::milliseconds(5));
    }
    return true;
}

enum Mode : int64_t { kSpectrum = 0, kMonitoredFrequencies = 1, kMonitoredBands = 2, kLogging = 3, kStopped = 4 };

// The application with its window shown, attached to an emulated analyzer.
struct Application : WithApp {
    // `spectrumRbwHz` 0: spectrum analysis over 470 to 700 MHz at the analyzer's own spacing (one
    // sub-scan, the default); otherwise over 100 to 130 MHz at that spacing (several sub-scans).
    Application(int sweepsPerSecond, uint64_t spectrumRbwHz)
    {
        QCoreApplication::setApplicationName(
            QStringLiteral("TarnwellBench%1").arg(QCoreApplication::applicationPid()));
        UserDefaultsManager& store = UserDefaultsManager::sharedInstance();
        store.registerDefaultValues();
        store.setSaStartFrequencyHz(spectrumRbwHz == 0 ? 470'000'000 : 100'000'000);
        store.setSaStopFrequencyHz(spectrumRbwHz == 0 ? 700'000'000 : 130'000'000);
        store.setSaRbwHz(spectrumRbwHz);
        store.saveMonitoredFrequency(MonitoredFrequency(true, "1", "115", "carrier"), 0);
        store.saveMonitoredFrequency(MonitoredFrequency(true, "2", "125", "weaker carrier"), 1);
        store.saveMonitoredFrequency(MonitoredFrequency(true, "3", "105", "noise"), 2);
        store.saveMonitoredBand(MonitoredBand(true, "1", "114", "116", "carrier"), 0);
        store.saveMonitoredBand(MonitoredBand(true, "2", "124", "126", "weaker carrier"), 1);
        store.saveMonitoredBand(MonitoredBand(true, "3", "104", "106", "noise"), 2);
        store.setLogStartFrequencyHz(470'000'000);
        store.setLogStopFrequencyHz(700'000'000);

        AnalyzerEmulator::Options options;
        options.carriers = { { 115'000'000, -30 }, { 125'000'000, -45 }, { 520'000'000, -50 } };
        options.sweepIntervalUs = 1'000'000 / sweepsPerSecond;
        options.threadStarted = leaveBenchmarkCores;
        emulator = std::make_unique<AnalyzerEmulator>(options);
        std::string error;
        if (!emulator->start(&error))
            qFatal("emulator: %s", error.c_str());
        SerialPortInfo port;
        port.systemLocation = QString::fromStdString(emulator->portPath());
        port.portName = port.systemLocation.section(QLatin1Char('/'), -1);
        port.vendorId = AnalyzerPorts::analyzerVendorID;
        ports.ports = { port };

        ParentViewController::Services s;
        s.ports = &ports;
        s.makeSerialLink = [](const SerialPortInfo& info) -> std::shared_ptr<RFEDataSource> {
            return std::make_shared<SerialCommunicator>(info);
        };
        s.modes = ModeList::all();
        s.dialogs = &dialogs;
        s.workspace = &workspace;
        s.terminate = [](int status) { qFatal("the application ended with status %d", status); };
        parent = new ParentViewController(s);
        window = std::make_unique<WindowController>(*parent->menuActions());
        parent->attachTo(*window);
        parent->setDemoMode(false);
        window->resize(1400, 900);
        window->show();
        if (!runEventLoopUntil([&] { return parent->windowController() && button()->isEnabled(); }))
            qFatal("the analyzer's limits never arrived");
    }

    ~Application()
    {
        window.reset();
        emulator.reset();
        QDir(logFolder.path()).removeRecursively();
    }

    QPushButton* button() const { return window->startStopButton(); }
    RFECommunicator& link() const { return dynamic_cast<RFECommunicator&>(*parent->rfeDataSource()); }

    void show(Mode mode, uint64_t spectrumRbwHz)
    {
        if (mode == kSpectrum && spectrumRbwHz != 0) {
            // The spectrum mode takes its resolution bandwidth from its buttons only.
            const QString name = QStringLiteral("_%1KHzRadioButton").arg(spectrumRbwHz / 1000);
            auto* button = parent->childViewController(0)->view()->findChild<QRadioButton*>(name);
            if (!button)
                qFatal("no button %s", qPrintable(name));
            button->click();
        }
        if (mode == kStopped || mode == kSpectrum)
            return;
        window->segmentedControl()->segment(static_cast<int>(mode))->click();
        if (mode == kLogging) {
            auto* logging = dynamic_cast<LoggingController*>(parent->shownMode());
            logging->setLogFileURL(logFolder.filePath(QStringLiteral("log.csv")));
        }
        if (!runEventLoopUntil([&] { return button()->isEnabled(); }))
            qFatal("Start never became possible");
    }

    void startCollecting()
    {
        button()->click();
        if (!runEventLoopUntil([&] { return window->isCollectingData() && button()->isEnabled(); }))
            qFatal("the collection never started");
    }

    // Stops the analyzer's sweeps and waits until the link has handled every sweep it read and
    // nothing more arrives.
    void holdSweeps()
    {
        emulator->setSweeping(false);
        const auto handled = [](const RFECommunicator::SweepCounts& c) {
            return c.delivered + c.superseded + c.otherRange + c.wrongLength;
        };
        RFECommunicator::SweepCounts before = link().sweepCounts();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            runEventLoopFor(std::chrono::milliseconds(50));
            const RFECommunicator::SweepCounts now = link().sweepCounts();
            if (now.received == before.received && handled(now) == now.received)
                return;
            before = now;
        }
    }

    void stopCollecting()
    {
        if (window->isCollectingData())
            button()->click();
    }

    Ports ports;
    QuietDialogs dialogs;
    NoWorkspace workspace;
    QTemporaryDir logFolder;
    std::unique_ptr<AnalyzerEmulator> emulator;
    std::unique_ptr<WindowController> window;
    ParentViewController* parent = nullptr;
};

std::chrono::milliseconds measuredStretch()
{
    const QByteArray seconds = qgetenv("BENCH_LINK_SECONDS");
    return std::chrono::milliseconds(seconds.isEmpty() ? 5000 : static_cast<int64_t>(seconds.toDouble() * 1000));
}

void BM_Sweeps(benchmark::State& state)
{
    const auto mode = static_cast<Mode>(state.range(0));
    const int rate = static_cast<int>(state.range(1));
    const auto rbwHz = static_cast<uint64_t>(state.range(2)) * 1000;
    const auto stretch = measuredStretch();
    for (auto _ : state) {
        Application app(rate, rbwHz);
        app.show(mode, rbwHz);
        if (mode != kStopped)
            app.startCollecting();
        runEventLoopFor(std::chrono::seconds(1));

        // The sweep counts are taken with the analyzer held and every sweep on the line handled,
        // so that sweeps still on their way at either end are not taken for lost ones.
        app.holdSweeps();
        const uint64_t sentBefore = app.emulator->sweepsSent();
        const RFECommunicator::SweepCounts countsBefore = app.link().sweepCounts();
        app.emulator->setSweeping(true);
        const ThreadTimes threadsBefore = ThreadTimes::now();
        const double wakeupsBefore = mainThreadWakeups();
        const double cpuBefore = processCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();

        runEventLoopFor(stretch);

        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        const double wakeups = mainThreadWakeups() - wakeupsBefore;
        const double cpuTotal = processCpuSeconds() - cpuBefore;
        std::map<QString, double> threads = ThreadTimes::now().since(threadsBefore);
        app.holdSweeps();
        const RFECommunicator::SweepCounts counts = app.link().sweepCounts();
        const uint64_t sent = app.emulator->sweepsSent() - sentBefore;
        if (const auto plan = app.link().subscanningProperties(); plan && mode != kStopped)
            state.counters["subscans"] = static_cast<double>(plan->requiredSubscans());
        app.stopCollecting();

        const double emulatorCpu = threads[QString::fromLatin1(kEmulatorThread)];
        const double cpu = cpuTotal - emulatorCpu;
        state.SetIterationTime(wall);

        const auto pct = [&](double seconds) { return seconds / wall * 100.0; };
        const double delivered = static_cast<double>(counts.delivered - countsBefore.delivered);
        const double otherRange = static_cast<double>(counts.otherRange - countsBefore.otherRange);
        state.counters["sent"] = static_cast<double>(sent);
        state.counters["delivered"] = delivered;
        state.counters["superseded"] = static_cast<double>(counts.superseded - countsBefore.superseded);
        state.counters["other_range"] = otherRange;
        state.counters["wrong_length"] = static_cast<double>(counts.wrongLength - countsBefore.wrongLength);
        state.counters["lost"] = mode == kStopped ? 0.0 : static_cast<double>(sent) - delivered - otherRange;
        state.counters["cpu_pct"] = pct(cpu);
        state.counters["cpu_us_per_sweep"] = sent > 0 ? cpu / static_cast<double>(sent) * 1e6 : 0.0;
        state.counters["main_wakeups_per_sweep"] = sent > 0 ? wakeups / static_cast<double>(sent) : 0.0;
        const double io = threads[QStringLiteral("SerialPortIO")];
        const double reading = threads[QStringLiteral("ReadingQueue")];
        const double writing = threads[QStringLiteral("WritingQueue")];
        const double main = threads[QStringLiteral("bench_link")];
        state.counters["io_pct"] = pct(io);
        state.counters["reading_pct"] = pct(reading);
        state.counters["writing_pct"] = pct(writing);
        state.counters["main_pct"] = pct(main);
        state.counters["other_pct"] = pct(cpu - io - reading - writing - main);
    }
    static const char* const names[] = { "spectrum", "monitored frequencies", "monitored bands", "logging",
        "stopped, analyzer streaming" };
    state.SetLabel(names[mode]);

}
BENCHMARK(BM_Sweeps)
    ->ArgNames({ "mode", "rate", "rbw_khz" })
    ->Args({ kSpectrum, 430, 0 })
    ->Args({ kSpectrum, 430, 100 })
    ->Args({ kMonitoredFrequencies, 430, 0 })
    ->Args({ kMonitoredBands, 430, 0 })
    ->Args({ kLogging, 430, 0 })
    ->Args({ kStopped, 50, 0 })
    ->Args({ kStopped, 430, 0 })
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace
