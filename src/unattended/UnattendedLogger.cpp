#include "unattended/UnattendedLogger.h"

#include "device/AnalyzerPorts.h"
#include "device/RFECommunicator.h"
#include "device/ScanProperties.h"
#include "device/SerialCommunicator.h"
#include "device/SubscanDelegate.h"
#include "monitoring/LoggingChartManager.h"
#include "platform/csv/RegularFile.h"
#include "platform/dispatch/PostToMain.h"
#include "platform/dispatch/ThreadChecks.h"
#include "settings/FileResult.h"
#include "settings/LogFile.h"
#include "settings/MHzText.h"
#include "settings/UserDefaultsManager.h"
#include "settings/WriteTarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// What the link calls: the logging mode's chart handling, without its window.
class UnattendedLogger::Delegate final : public SubscanDelegate {
public:
    Delegate(std::shared_ptr<LoggingChartManager> manager, QPointer<UnattendedLogger> logger,
        std::shared_ptr<std::atomic<std::chrono::steady_clock::rep>> lastSweep)
        : m_manager(std::move(manager))
        , m_logger(std::move(logger))
        , m_lastSweep(std::move(lastSweep))
    {
    }

    void setupCharts(std::uint64_t startHz, std::uint64_t stopHz, std::uint64_t subscanSizeHz,
        std::int64_t totalSubscans, std::int64_t pointsPerSubscan) override
    {
        m_manager->prepareChartsForNewScan(
            std::make_shared<ScanProperties>(startHz, stopHz, subscanSizeHz, pointsPerSubscan, totalSubscans));
    }

    void processSubscan(std::shared_ptr<const Subscan> subscan) override
    {
        m_lastSweep->store(std::chrono::steady_clock::now().time_since_epoch().count());
        m_manager->chartSubscan(subscan);
    }

    void setRFEProperties(const RFEProperties& properties) override
    {
        postToMain(QCoreApplication::instance(), [logger = m_logger, properties] {
            if (logger)
                logger->limitsArrived(properties);
        });
    }

private:
    const std::shared_ptr<LoggingChartManager> m_manager;
    const QPointer<UnattendedLogger> m_logger;
    const std::shared_ptr<std::atomic<std::chrono::steady_clock::rep>> m_lastSweep;
};

UnattendedLogger::UnattendedLogger(Request request, Services services, LogStatus& status, QObject* parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_services(std::move(services))
    , m_status(status)
{
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        reportSkippedSweeps();
        m_status.progress(figures());
    });
    m_answerWait.setSingleShot(true);
    m_answerWait.setInterval(m_services.answerTimeout);
    connect(&m_answerWait, &QTimer::timeout, this, [this] { finish(failedStatus, noAnswerText(m_portName)); });
    // An analyzer may wake after the request at the port's opening, and answers only when asked.
    m_askAgain.setInterval(m_services.askAgainInterval);
    connect(&m_askAgain, &QTimer::timeout, this, [this] {
        if (const auto link = std::dynamic_pointer_cast<SerialCommunicator>(m_link))
            link->queryConfiguration();
    });
    m_sweepWait.setSingleShot(true);
    connect(&m_sweepWait, &QTimer::timeout, this, &UnattendedLogger::checkSweeps);
}

UnattendedLogger::~UnattendedLogger()
{
    endLink();
}

namespace {

// Whether a file system is mounted at `path` (a log cannot take the place of a mount point).
bool isMountPoint(const QString& path)
{
    struct statx status {};
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_NO_AUTOMOUNT, STATX_BASIC_STATS, &status) != 0)
        return false;
    return (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (status.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

} // namespace

QString UnattendedLogger::refusal(const QString& path, bool replace)
{
    if (path.isEmpty())
        return QStringLiteral("No log file given.");
    const QFileInfo file(path);
    const auto cannot = [&path](const QString& why) { return QStringLiteral("Cannot log to %1: %2").arg(path, why); };
    // What is there, if anything, must be a regular file: the header replaces it.
    if (file.exists() && !file.isFile())
        return cannot(RegularFile::notRegular(path));
    // The header is made beside the file it replaces (through a link, beside the file it leads to),
    // in a folder that must be there.
    const WriteTarget written = WriteTarget::of(path);
    if (written.isRefused())
        return cannot(written.refusal());
    const QFileInfo target(written.path());
    if (!target.absoluteDir().exists())
        return QStringLiteral("Cannot log to %1: the folder %2 does not exist.").arg(path, target.absolutePath());
    const QByteArray targetFolder = QFile::encodeName(target.absolutePath());
    const long nameMax = ::pathconf(targetFolder.constData(), _PC_NAME_MAX);
    if ((nameMax > 0 && QFile::encodeName(file.fileName()).size() > nameMax)
        || QFile::encodeName(file.absoluteFilePath()).size() >= PATH_MAX)
        return cannot(FileResult::systemReason(ENAMETOOLONG));
    if (::access(targetFolder.constData(), W_OK | X_OK) != 0)
        return cannot(FileResult::systemReason(errno));
    if (isMountPoint(path))
        return cannot(QStringLiteral("A file system is mounted there."));
    if (const QString held = LogFile::heldByAnotherRun(path); !held.isEmpty())
        return cannot(held);
    // Looked at again as a whole: a run starting at this moment may have claimed the name or put
    // its log there since. A run killed while it claimed the name left an empty file of its own:
    // nothing to keep.
    if (!replace) {
        switch (LogFile::occupant(path)) {
        case LogFile::Occupant::Held:
            return cannot(LogFile::heldText());
        case LogFile::Occupant::File:
            return cannot(QStringLiteral("The file exists; give --replace to start it afresh."));
        case LogFile::Occupant::None:
        case LogFile::Occupant::LeftOver:
            break;
        }
    }
    return {};
}

QString UnattendedLogger::faultySweepsText(std::uint64_t sweeps)
{
    return QStringLiteral("%1 faulty sweeps skipped").arg(sweeps);
}

QString UnattendedLogger::otherRangeSweepsText(std::uint64_t sweeps)
{
    return QStringLiteral("%1 sweeps of another range skipped").arg(sweeps);
}

QString UnattendedLogger::waitingText(const QString& port)
{
    return QStringLiteral("Waiting for the analyzer on %1 to answer.").arg(port);
}

QString UnattendedLogger::noAnswerText(const QString& port)
{
    return QStringLiteral("The analyzer on %1 did not answer.").arg(port);
}

QString UnattendedLogger::noSweepText(const QString& port, const LoggingRange::Range& range)
{
    return sweepText(port, QStringLiteral("did not sweep"), range);
}

QString UnattendedLogger::sweepsStoppedText(const QString& port, const LoggingRange::Range& range)
{
    return sweepText(port, QStringLiteral("stopped sweeping"), range);
}

QString UnattendedLogger::sweepText(const QString& port, const QString& what, const LoggingRange::Range& range)
{
    return QStringLiteral("The analyzer on %1 %2 %3 MHz to %4 MHz.")
        .arg(port, what, MHzText::frequencyText(range.first), MHzText::frequencyText(range.second));
}

QString UnattendedLogger::rangeRefusal(const LoggingRange::Range& range, const RFEProperties& limits)
{
    return QStringLiteral("Cannot log %1 MHz to %2 MHz: the analyzer covers %3 MHz to %4 MHz, in spans of %5 MHz to %6 MHz.")
        .arg(MHzText::frequencyText(range.first), MHzText::frequencyText(range.second),
            MHzText::frequencyText(limits.minimumFrequencyHz),
            MHzText::frequencyText(limits.maximumFrequencyHz), MHzText::frequencyText(limits.minimumSpanHz),
            MHzText::frequencyText(limits.maximumSpanHz));
}

LogStatus::Figures UnattendedLogger::figures() const
{
    LogStatus::Figures figures;
    if (m_manager) {
        const LoggingWriteQueue::Progress progress = m_manager->logProgress();
        figures.rows = progress.rowsWritten;
        figures.bytes = progress.bytes;
    }
    figures.seconds = m_sinceStart.isValid() ? static_cast<double>(m_sinceStart.elapsed()) / 1000.0 : 0;
    return figures;
}

void UnattendedLogger::start()
{
    ASSERT_MAIN_THREAD();
    if (const QString refused = refusal(m_request.path, m_request.replace); !refused.isEmpty()) {
        finish(refusedStatus, refused);
        return;
    }
    if (m_request.demo) {
        m_link = m_services.makeDemoLink ? m_services.makeDemoLink() : nullptr;
    } else {
        const std::optional<SerialPortInfo> port
            = m_services.ports ? m_services.ports->firstAnalyzerPort() : std::nullopt;
        if (!port) {
            finish(failedStatus, AnalyzerPorts::notDetectedMessage());
            return;
        }
        m_portName = port->systemLocation;
        m_status.line(waitingText(m_portName));
        connect(m_services.ports, &AnalyzerPorts::portsDisconnected, this, &UnattendedLogger::portsDisconnected);
        m_services.ports->startWatching();
        m_link = m_services.makeSerialLink ? m_services.makeSerialLink(*port) : nullptr;
    }
    if (!m_link) {
        finish(failedStatus, AnalyzerPorts::notDetectedMessage());
        return;
    }
    m_link->setFailureHandler([self = QPointer(this)](const QString& description) {
        if (self)
            self->finish(failedStatus, description);
    });

    m_manager = std::make_shared<LoggingChartManager>(0, 0, kXValCount, nullptr);
    m_manager->setFileURL(m_request.path);
    // Checked before the analyzer was asked, and again when the header is written.
    m_manager->setReplacesExistingFile(m_request.replace);
    m_manager->setLogFailed(
        [self = QPointer(this), kept = m_logFailure](const LoggingWriteQueue::Failure& failure) {
            {
                std::lock_guard lock(kept->mutex);
                kept->failure = failure;
            }
            postToMain(QCoreApplication::instance(), [self] {
                if (!self)
                    return;
                if (const QString reason = self->logFailureReason(); !reason.isEmpty())
                    self->finish(self->logFailureStatus(), reason);
            });
        });
    m_delegate = std::make_shared<Delegate>(m_manager, QPointer(this), m_lastSweep);
    m_link->setSubscanDelegate(m_delegate);
    // The demo link knows its limits from the start; a serial link learns them from the analyzer,
    // whose port may lead to something else or nothing that answers.
    m_answerWait.start();
    if (!m_request.demo)
        m_askAgain.start();
    if (const std::optional<RFEProperties> limits = m_link->rfeProperties())
        limitsArrived(*limits);
}

void UnattendedLogger::limitsArrived(const RFEProperties& limits)
{
    ASSERT_MAIN_THREAD();
    if (m_scanning || m_finished || !m_link)
        return;
    m_answerWait.stop();
    m_askAgain.stop();
    std::optional<LoggingRange::Range> range;
    if (m_request.rangeHz) {
        // A range asked for is scanned as it is, or not at all.
        if (!LoggingRange::fits(limits, *m_request.rangeHz)) {
            finish(refusedStatus, rangeRefusal(*m_request.rangeHz, limits));
            return;
        }
        range = m_request.rangeHz;
    } else {
        const auto& settings = UserDefaultsManager::sharedInstance();
        range = LoggingRange::fitted(
            limits, { settings.saStartFrequencyHz(), settings.saStopFrequencyHz() }, m_services.defaultStartStopPath);
        if (!range || !LoggingRange::fits(limits, *range)) {
            finish(refusedStatus,
                QStringLiteral("The stored spectrum range does not fit the analyzer, and it has no default range: "
                               "give one with --start and --stop."));
            return;
        }
    }
    m_scanning = true;
    m_sinceStart.start();
    m_status.started(m_request.path, range->first, range->second);
    m_tick.start();
    // The analyzer's own resolution: one sub-scan per scan, one row per sweep.
    m_link->startNewScan(range->first, range->second, 0, [] { });
    // An analyzer that answered but never sweeps the range, or stops, would leave a log without
    // rows and a run that looks sound. Counted from here, not from the start: one that answered
    // late has the whole wait to take the range. The demo link always sweeps.
    if (!m_request.demo) {
        m_scannedHz = *range;
        m_scanStarted = std::chrono::steady_clock::now();
        m_sweepWait.start(m_services.answerTimeout);
    }
}

void UnattendedLogger::checkSweeps()
{
    using Clock = std::chrono::steady_clock;
    if (m_finished)
        return;
    const Clock::rep lastSweep = m_lastSweep->load();
    const Clock::time_point since = lastSweep != 0 ? Clock::time_point(Clock::duration(lastSweep)) : m_scanStarted;
    const Clock::duration left = since + m_services.answerTimeout - Clock::now();
    if (left > Clock::duration::zero()) {
        m_sweepWait.start(std::chrono::ceil<std::chrono::milliseconds>(left));
        return;
    }
    finish(failedStatus, lastSweep != 0 ? sweepsStoppedText(m_portName, m_scannedHz) : noSweepText(m_portName, m_scannedHz));
}

void UnattendedLogger::reportSkippedSweeps()
{
    const auto link = std::dynamic_pointer_cast<RFECommunicator>(m_link);
    if (!link)
        return;
    const RFECommunicator::SweepCounts counts = link->sweepCounts();
    for (SkippedSweeps& skipped : m_skippedSweeps) {
        const std::uint64_t now = counts.*skipped.count;
        if (now > skipped.reported)
            m_status.line(skipped.text(now - std::exchange(skipped.reported, now)));
    }
}

void UnattendedLogger::portsDisconnected()
{
    if (m_finished || m_services.ports->isAvailable(m_portName))
        return;
    finish(failedStatus, AnalyzerPorts::disconnectedMessage());
}

void UnattendedLogger::stop(const QString& reason)
{
    finish(stoppedStatus, reason);
}

void UnattendedLogger::endLink()
{
    if (!m_link)
        return;
    // No row is queued after this; the ones already queued are written whole.
    m_link->detach();
    m_link.reset();
    if (m_manager)
        m_manager->waitForLogWrites();
}

QString UnattendedLogger::logFailureReason() const
{
    std::lock_guard lock(m_logFailure->mutex);
    const std::optional<LoggingWriteQueue::Failure>& failure = m_logFailure->failure;
    if (!failure || !m_manager || !m_manager->isCurrentLog(failure->log))
        return {};
    QString reason = QStringLiteral("The log file %1 could not be written: %2").arg(failure->path, failure->reason);
    QString kept;
    if (!failure->movedTo.isEmpty())
        kept = QStringLiteral("Its rows are kept in %1.").arg(failure->movedTo);
    else if (failure->nameLost)
        kept = QStringLiteral("Its rows are kept, but the file no longer has a name at that path.");
    if (kept.isEmpty())
        return reason;
    // The system's words end no sentence of their own.
    if (!reason.endsWith(QLatin1Char('.')))
        reason += QLatin1Char('.');
    return reason + QLatin1Char(' ') + kept;
}

int UnattendedLogger::logFailureStatus() const
{
    std::lock_guard lock(m_logFailure->mutex);
    const std::optional<LoggingWriteQueue::Failure>& failure = m_logFailure->failure;
    // A run that started on the same file at the same moment took it first: trying again cannot help.
    return failure && failure->header && failure->reason == LogFile::heldText() ? refusedStatus : failedStatus;
}

void UnattendedLogger::finish(int status, const QString& reason)
{
    ASSERT_MAIN_THREAD();
    if (m_finished)
        return;
    m_finished = true;
    m_tick.stop();
    m_answerWait.stop();
    m_askAgain.stop();
    m_sweepWait.stop();
    reportSkippedSweeps();
    endLink();
    // A stop writes the rows already queued: one of them failing makes it no clean stop.
    QString said = reason;
    if (status == stoppedStatus) {
        if (const QString failed = logFailureReason(); !failed.isEmpty()) {
            status = failedStatus;
            said = failed;
        }
    }
    if (m_scanning)
        m_status.stopped(figures(), said);
    else
        m_status.line(said);
    emit finished(status);
}

// The logger runs with no display: no widget header may reach it.
#ifdef QWIDGET_H
#error "the unattended logger includes a widget header"
#endif
