#pragma once

#include "device/AnalyzerWait.h"
#include "device/RFECommunicator.h"
#include "device/RFEDataSource.h"
#include "monitoring/LoggingRange.h"
#include "monitoring/LoggingWriteQueue.h"
#include "platform/serial/SerialPortInfo.h"
#include "unattended/LogStatus.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class AnalyzerPorts;
class LoggingChartManager;

// A scan log kept with no window: finds the analyzer as the window does (or takes the demo
// link), scans the given range, else the logging mode's own (the stored spectrum range, else the
// analyzer's default), and writes the log through the logging mode's chart manager. It ends with
// `finished` and the program's exit status: stopped (0), the analyzer missing, silent or gone or
// the log not written (1), or a request it cannot follow (2): among them a log that cannot be kept
// at its path whatever is tried again (a missing or read-only folder, no permission, a name too
// long, a mount point, an existing file not to be replaced, a file another log writes). All are
// found before anything is created, but for a file that a run started at the same moment took
// first: that is found only when the header is written.
//
// Threads: main thread; the link's and the log's queues reach it through posts, and leave the row
// count and a failed write where it reads them.
class UnattendedLogger : public QObject {
    Q_OBJECT
public:
    static constexpr int stoppedStatus = 0;
    static constexpr int failedStatus = 1;
    static constexpr int refusedStatus = 2;
    static constexpr std::int64_t kXValCount = 100;
    // How long a serial analyzer has to send its first usable report, and then a sweep of the
    // range; then the run ends with status 1, so that a service manager tries again.
    static constexpr std::chrono::milliseconds kAnswerTimeout = AnalyzerWait::silence;

    struct Request {
        QString path;
        std::optional<LoggingRange::Range> rangeHz; // none: the logging mode's rule
        bool demo = false;
        bool replace = false; // an existing file may be started afresh
    };
    struct Services {
        AnalyzerPorts* ports = nullptr; // not owned; may be null in demo mode
        std::function<std::shared_ptr<RFEDataSource>()> makeDemoLink;
        std::function<std::shared_ptr<RFEDataSource>(const SerialPortInfo&)> makeSerialLink;
        QString defaultStartStopPath;
        std::chrono::milliseconds answerTimeout = kAnswerTimeout;
        // How often a serial analyzer is asked again for its report while none has come.
        std::chrono::milliseconds askAgainInterval = AnalyzerWait::askAgain;
    };

    UnattendedLogger(Request request, Services services, LogStatus& status, QObject* parent = nullptr);
    ~UnattendedLogger() override;

    // Why no log may be kept at `path`, naming it; empty when one may. Nothing is created.
    static QString refusal(const QString& path, bool replace);
    // "N faulty sweeps skipped"
    static QString faultySweepsText(std::uint64_t sweeps);
    // "N sweeps of another range skipped"
    static QString otherRangeSweepsText(std::uint64_t sweeps);
    // Said at once when the analyzer is asked, and when it never answered.
    static QString waitingText(const QString& port);
    static QString noAnswerText(const QString& port);
    // Said when no sweep of the range came within the wait: none at all, or none since the last.
    static QString noSweepText(const QString& port, const LoggingRange::Range& range);
    static QString sweepsStoppedText(const QString& port, const LoggingRange::Range& range);
    static QString rangeRefusal(const LoggingRange::Range& range, const RFEProperties& limits);

    void start();
    // Stops the log for `reason`, writes the rows already queued and finishes with status 0, or 1
    // when one of them could not be written.
    void stop(const QString& reason);

    bool isFinished() const { return m_finished; }
    // The rows on disk, the size of this run's file and the time since the scan started.
    LogStatus::Figures figures() const;
    // The log's chart manager once started (for tests: its writing queue can be held).
    const std::shared_ptr<LoggingChartManager>& chartManager() const { return m_manager; }

signals:
    void finished(int status);

private:
    class Delegate;
    // The failed write that ended a log, kept by the writing queue's worker: the writes waited for
    // at a stop can fail after the stop was asked for, and the status must say so.
    struct LogFailure {
        std::mutex mutex;
        std::optional<LoggingWriteQueue::Failure> failure;
    };

    // Sweeps the link skipped for one cause, said as one line for those since the last.
    struct SkippedSweeps {
        std::uint64_t RFECommunicator::SweepCounts::*count;
        QString (*text)(std::uint64_t sweeps);
        std::uint64_t reported = 0;
    };

    void limitsArrived(const RFEProperties& limits);
    // Ends the run when the wait has passed since the scan started or since the last sweep.
    void checkSweeps();
    static QString sweepText(const QString& port, const QString& what, const LoggingRange::Range& range);
    // One line for each cause of sweeps skipped since its last line, if any.
    void reportSkippedSweeps();
    void portsDisconnected();
    void finish(int status, const QString& reason);
    void endLink();
    // The reason a failed write of the current log gives; empty when none failed.
    QString logFailureReason() const;
    // The status a failed write of the current log ends the run with.
    int logFailureStatus() const;

    const Request m_request;
    const Services m_services;
    LogStatus& m_status;
    std::shared_ptr<RFEDataSource> m_link;
    QString m_portName;
    std::shared_ptr<LoggingChartManager> m_manager;
    std::shared_ptr<Delegate> m_delegate;
    const std::shared_ptr<LogFailure> m_logFailure = std::make_shared<LogFailure>();
    std::array<SkippedSweeps, 2> m_skippedSweeps { {
        { &RFECommunicator::SweepCounts::wrongLength, &UnattendedLogger::faultySweepsText },
        { &RFECommunicator::SweepCounts::otherRange, &UnattendedLogger::otherRangeSweepsText },
    } };
    bool m_scanning = false;
    bool m_finished = false;
    QElapsedTimer m_sinceStart;
    QTimer m_tick;
    QTimer m_answerWait;
    QTimer m_askAgain;
    // The scan's range, the time it started and that of its last sweep (stored by the reading
    // queue; zero before the first).
    LoggingRange::Range m_scannedHz;
    std::chrono::steady_clock::time_point m_scanStarted;
    const std::shared_ptr<std::atomic<std::chrono::steady_clock::rep>> m_lastSweep
        = std::make_shared<std::atomic<std::chrono::steady_clock::rep>>(0);
    QTimer m_sweepWait;
};
