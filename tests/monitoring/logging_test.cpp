/*
 * Exercises the logging path end to end. The chart manager turns each complete scan into one
 * waterfall row and one CSV row, stamped by an injected clock. The write queue carries rows to
 * disk apart from the caller, groups waiting rows into batches, leaves rows out past a byte bound
 * and drops rows of an earlier log. The controller formats its labels, chooses the file, checks
 * the range at Start and falls back to stored default ranges. Tests call waitForLogWrites or
 * waitForWrites before reading the file or the recorded writes, because rows reach the disk
 * asynchronously.
 */
#include "MonitoringTestSupport.h"
#include "monitoring/LoggingChartManager.h"
#include "monitoring/LoggingController.h"
#include "monitoring/LoggingWriteQueue.h"
#include "modes/DefaultStartStop.h"
#include "settings/LogDateFormatter.h"
#include "spectrum/SpectrumAnalysisController.h"
#include "support/FakeDialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>

using namespace monitoringtest;

namespace {

// Splits on '\n' alone, so CRLF lines keep their '\r' and a file ending in a newline gives a last
// empty element. A file that fails to open only fails the expectation and still yields one empty
// element.
QStringList logLines(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

// Scan s of a run: every amplitude -(s % 100) - 1, so that each row tells which scan it is.
std::vector<std::int64_t> scanNumbered(std::int64_t s, std::size_t points)
{
    // For example s = 0 gives -1, s = 99 gives -100, and s = 100 gives -1 again, so the numbering
    // repeats every 100 scans.
    return std::vector<std::int64_t>(points, -(s % 100) - 1);
}

// The clock lambda always returns the same moment, so every row carries the same stamp and can be
// matched exactly.
TEST(LoggingChartManager, ALongRunLogsOneHeaderAndOneRowPerCompleteScanInOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    const QDateTime moment(QDate(2026, 12, 14), QTime(9, 5));
    LoggingChartManager manager(100'000'000, 200'000'000, 100, nullptr, [moment] { return moment; });
    // Rows are stamped in the user's locale (the stamp's own format is tested with the writer).
    const QString stamp = LogDateFormatter().string(moment);
    manager.setFileURL(path);
    // The third constructor argument of 100 shows up here as 101 sweeps in the waterfall.
    EXPECT_EQ(manager.waterfallDataSource()->sweepCount(), 101);

    // The logging mode's plan: one sub-scan of the analyzer's points per scan.
    constexpr std::int64_t points = 112;
    // Each call is a new Start: it prepares a 112-point scan at 100 kHz steps from startHz, feeds
    // scans one-sub-scan scans, then waits so the whole file is on disk before it is read.
    auto run = [&](std::int64_t scans, std::uint64_t startHz) {
        manager.prepareChartsForNewScan(scanOf(points, startHz, 100'000));
        for (std::int64_t s = 0; s < scans; ++s) {
            // The link may deliver a sweep longer than the plan; the row keeps the scan's points.
            auto sweep = scanNumbered(s, points + 3);
            manager.chartSubscan(subscan(sweep));
        }
        manager.waitForLogWrites();
    };
    run(2000, 100'000'000);
    QStringList lines = logLines(path);
    // For 2000 scans that is 3 + 1 + 2000 + 1 = 2005 elements.
    ASSERT_EQ(lines.size(), 3 + 1 + 2000 + 1); // three empty lines, header, rows, after the last "\n"
    // The blank lines end in CRLF, which leaves "\r" once logLines splits on '\n'.
    EXPECT_EQ(lines[0], QStringLiteral("\r"));
    // Two empty leading fields, then the frequencies in MHz with two decimals: 100 MHz start plus
    // 100 kHz steps gives 100.00, 100.10, 100.20.
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("  ,  , 100.00, 100.10, 100.20")));
    // 113 commas means 114 fields: two leading fields and 112 values, so the three extra points of
    // each sweep never reach the header.
    EXPECT_EQ(lines[3].count(QLatin1Char(',')), 1 + points);
    for (std::int64_t s = 0; s < 2000; ++s) {
        const QString& row = lines[4 + s];
        ASSERT_EQ(row.count(QLatin1Char(',')), 1 + points) << s;
        // Row s starts with the stamp, an empty field and the scan's number. Scan 150, for
        // instance, must start with -51.
        ASSERT_TRUE(row.startsWith(QStringLiteral("%1,  , %2,").arg(stamp).arg(-(s % 100) - 1)))
            << row.toStdString();
    }
    // The file ends in a newline, so the split leaves an empty element last.
    EXPECT_EQ(lines.last(), QString());

    // A second Start rewrites the file from its header.
    run(3, 150'000'000);
    lines = logLines(path);
    // Only the second run's header and three rows remain: 3 + 1 + 3 + 1 = 8 elements.
    ASSERT_EQ(lines.size(), 3 + 1 + 3 + 1);
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("  ,  , 150.00,")));
    // lines[6] is the third row, scan 2, so its amplitudes are -(2 % 100) - 1 = -3.
    EXPECT_TRUE(lines[6].startsWith(stamp + QStringLiteral(",  , -3,")));
}

TEST(LoggingChartManager, ScansOfSeveralSubscansLogOnlyWhenComplete)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    LoggingChartManager manager(100'000'000, 200'000'000, 100, nullptr);
    manager.setFileURL(path);
    // Three sub-scans of 14 points cover 42 points, two more than the 40-point scan, so the
    // stitched row is cut.
    manager.prepareChartsForNewScan(scanOf(40, 100'000'000, 250'000, 14, 3));
    const auto& waterfall = *manager.waterfallDataSource();
    for (std::int64_t i = 0; i < 6; ++i) {
        // i % 3 is the sub-scan index, so i = 2 completes the first scan and i = 5 the second.
        manager.chartSubscan(subscan(ramp(14, -100), i % 3, 3));
        // Only a complete scan adds a row.
        EXPECT_EQ(waterfall.colorValue(0, 0) != 0, i >= 2) << i;
        // Row 0 is the newest; the first scan's row moves to row 1 only when the second scan
        // completes at i = 5.
        EXPECT_EQ(waterfall.colorValue(1, 0) != 0, i >= 5) << i;
    }
    manager.waitForLogWrites();
    const QStringList lines = logLines(path);
    ASSERT_EQ(lines.size(), 3 + 1 + 2 + 1);
    // 41 commas: the stamp, the empty field and 40 values.
    EXPECT_EQ(lines[4].count(QLatin1Char(',')), 1 + 40); // the stitched scan, cut to 40 points
    // Each of the two rows is the stitched scan (-100 dBm maps to 0.3, each dB above it 19.994 more);
    // the rows before them stay black.
    for (std::int64_t row = 0; row < 3; ++row)
        for (std::int64_t column = 0; column < 40; ++column)
            EXPECT_NEAR(waterfall.colorValue(row, column), row < 2 ? 0.3 + 19.994 * (column % 14) : 0.0, 1e-3)
                << row << ", " << column;
}

TEST(LoggingChartManager, RowsOfAnEarlierStartNeverLandUnderANewHeaderAndNoFileMeansNoWrites)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    LoggingChartManager manager(100'000'000, 200'000'000, 100, nullptr);
    // No file URL is set yet, so this scan charts but writes nothing, and the file never appears.
    auto first = scanOf(10);
    manager.prepareChartsForNewScan(first);
    manager.chartSubscan(subscan(ramp(10)));
    manager.waitForLogWrites();
    EXPECT_FALSE(QFile::exists(path));

    manager.setFileURL(path);
    // Preparing first again and then a 20-point scan makes first an earlier scan, and the file is
    // rewritten with the 20-point header.
    manager.prepareChartsForNewScan(first);
    manager.prepareChartsForNewScan(scanOf(20));
    // A late sweep of the earlier scan on the reading queue: no row of the waterfall either.
    manager.onlySubscan(subscan(ramp(10)), *first);
    EXPECT_EQ(manager.waterfallDataSource()->colorValue(0, 0), 0.0);
    manager.chartSubscan(subscan(ramp(20, -90)));
    // ramp(20, -90) starts at -90 dBm, 10 dB above -100, so the colour is 0.3 + 19.994 × 10 =
    // 200.24.
    EXPECT_NEAR(manager.waterfallDataSource()->colorValue(0, 0), 0.3 + 19.994 * 10, 1e-3);
    // Only the 20-point scan made a row; the stale sweep added none.
    EXPECT_EQ(manager.waterfallDataSource()->colorValue(1, 0), 0.0);
    manager.waitForLogWrites();
    const QStringList lines = logLines(path);
    // Header plus one row: the stale sweep wrote nothing, and the earlier prepare left no header
    // of its own.
    ASSERT_EQ(lines.size(), 3 + 1 + 1 + 1);
    EXPECT_EQ(lines[3].count(QLatin1Char(',')), 1 + 20);
    EXPECT_EQ(lines[4].count(QLatin1Char(',')), 1 + 20);
}

// A disk that takes a write only when the test lets it.
struct SlowDisk {
    // Permits add up, so allow(3) lets the next three takes through in order.
    void allow(int writes)
    {
        std::lock_guard lock(mutex);
        permits += writes;
        changed.notify_all();
    }
    // Bounded; true once `count` writes were taken and the next one is waiting (when `waiting`).
    bool waitFor(int count, bool waiting)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30),
            [&] { return written.size() == count && (!waiting || isWaiting); });
    }
    // Runs on the queue's writing side. isWaiting is raised and announced before blocking, so
    // waitFor can see that the next write is parked at the disk.
    void take(const QString& what)
    {
        std::unique_lock lock(mutex);
        isWaiting = true;
        changed.notify_all();
        changed.wait(lock, [&] { return permits > 0; });
        isWaiting = false;
        --permits;
        written.push_back(what);
        changed.notify_all();
    }
    std::mutex mutex;
    std::condition_variable changed;
    int permits = 0;
    bool isWaiting = false;
    QStringList written;
};

struct SlowLog {
    SlowLog()
    {
        // The bound is three rows of 100 amplitudes. Headers are recorded as "header" and their
        // frequency count, rows as their first amplitude.
        queue.emplace(
            LoggingWriteQueue::Failed(), 3 * LoggingWriteQueue::queuedRowBytes(100),
            [this](const std::vector<double>& f, const QString&) {
                disk.take(QStringLiteral("header %1").arg(f.size()));
                return FileResult::success();
            },
            [this](const std::vector<LogRow>& rows, const QString&, std::size_t& rowsWritten) {
                for (const LogRow& row : rows)
                    disk.take(QString::number(row.amplitudes.front()));
                // Every row is reported as written, so any row missing from disk.written was left
                // out or dropped by the queue, never by the disk.
                rowsWritten = rows.size();
                return FileResult::success();
            });
    }
    ~SlowLog() { finish(); }
    // A large grant of permits lets any write still waiting at the disk finish before the queue is
    // destroyed by reset.
    void finish()
    {
        disk.allow(1'000'000);
        queue.reset();
    }
    // Every amplitude is n, so the disk records the row as n.
    void row(std::uint64_t log, int n) { queue->appendRow(log, std::vector<int>(100, n), path, QDateTime()); }
    // The path keeps a literal "%1"; the texts checked below show it inserted unchanged.
    const QString path = QStringLiteral("/logs/%1 run.csv");
    SlowDisk disk;
    std::optional<LoggingWriteQueue> queue;
};

TEST(LoggingWriteQueue, RowsPastTheBoundAreLeftOutAndCountedUntilTheLogCatchesUp)
{
    SlowLog f;
    ::testing::internal::CaptureStdout();
    // Stdout is captured from the start, because the queue prints its falling-behind and left-out
    // texts there.
    const std::uint64_t first = f.queue->startLog();
    f.queue->writeHeader(first, std::vector<double>(4, 100.0), f.path);
    f.disk.allow(1);
    f.queue->waitForWrites();
    // Room for three waiting rows; the first is held by the disk.
    for (int n = 1; n <= 4; ++n)
        f.row(first, n);
    // One written: still behind (half the bound is needed), so 5 is left out too.
    f.disk.allow(1);
    // Header and row 1 are written and the disk is parked on row 2, so the queue is still behind
    // and row 5 is left out as well.
    ASSERT_TRUE(f.disk.waitFor(2, true));
    f.row(first, 5);
    f.disk.allow(2);
    f.queue->waitForWrites();
    // The queue has caught up, so row 6 is taken again.
    f.row(first, 6); // caught up
    // Four writes taken (header 4, 1, 2, 3) and the disk parked on row 6.
    ASSERT_TRUE(f.disk.waitFor(4, true));

    // A new log drops what waits for the earlier one, also a late row queued after it started.
    f.row(first, 7);
    const std::uint64_t second = f.queue->startLog();
    f.queue->writeHeader(second, std::vector<double>(5, 100.0), f.path);
    f.row(second, 8);
    f.row(first, 9);
    // Three permits cover row 6, header 5 and row 8. Rows 7 and 9 of the first log never reach the
    // disk.
    f.disk.allow(3);
    f.queue->waitForWrites();
    EXPECT_EQ(f.disk.written, QStringList({ "header 4", "1", "2", "3", "6", "header 5", "8" }));

    // Rows left out when the queue ends are counted then.
    for (int n = 10; n <= 14; ++n)
        f.row(second, n);
    // Rows 10 to 12 fit the bound; 13 and 14 are left out, and that count is printed only as the
    // queue ends.
    f.finish();
    EXPECT_EQ(f.disk.written.mid(7), QStringList({ "10", "11", "12" }));
    const QString behind = LoggingWriteQueue::fallingBehindText(f.path) + QLatin1Char('\n');
    // Each episode prints the falling-behind text once and then its left-out count: rows 4 and 5,
    // then 13 and 14. Rows dropped by the new log print nothing.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
        (behind + LoggingWriteQueue::leftOutText(f.path, 2) + QLatin1Char('\n') + behind
            + LoggingWriteQueue::leftOutText(f.path, 2) + QLatin1Char('\n'))
            .toStdString());
    EXPECT_EQ(LoggingWriteQueue::fallingBehindText(f.path),
        QStringLiteral("The log /logs/%1 run.csv is not keeping up with the scans: rows are left out until "
                       "it catches up"));
    EXPECT_EQ(LoggingWriteQueue::leftOutText(f.path, 2),
        QStringLiteral("Rows left out of the log /logs/%1 run.csv: 2"));
}

// The rows waiting when the queue gets to them go to the disk together, a write per log and file.
TEST(LoggingWriteQueue, RowsWaitingTogetherAreWrittenTogetherByLogAndFile)
{
    std::mutex mutex;
    QStringList writes;
    // With the full bound nothing is left out. Each write call records its file and the rows it
    // got, which shows how the rows were batched.
    LoggingWriteQueue queue(
        LoggingWriteQueue::Failed(), LoggingWriteQueue::kQueuedRowBytesLimit,
        [](const std::vector<double>&, const QString&) { return FileResult::success(); },
        [&](const std::vector<LogRow>& rows, const QString& path, std::size_t& rowsWritten) {
            rowsWritten = rows.size();
            QStringList numbers;
            for (const LogRow& row : rows)
                numbers.push_back(QString::number(row.amplitudes.front()));
            std::lock_guard lock(mutex);
            writes.push_back(path + QLatin1Char(':') + numbers.join(QLatin1Char(' ')));
            return FileResult::success();
        });
    const std::uint64_t log = queue.startLog();
    queue.writeHeader(log, { 100.0 }, QStringLiteral("a"));
    std::promise<void> release;
    // The queued task waits on the shared future, holding back writes until release, so rows 1 to
    // 5 are all waiting when the queue reaches them.
    queue.whenWritten([f = release.get_future().share()] { f.wait(); });
    for (const int n : { 1, 2, 3 })
        queue.appendRow(log, { n }, QStringLiteral("a"), QDateTime());
    queue.appendRow(log, { 4 }, QStringLiteral("b"), QDateTime());
    // Row 5 goes to "a" again but gets its own write, because row 4 for "b" came between: only
    // consecutive rows for the same log and file share a write.
    queue.appendRow(log, { 5 }, QStringLiteral("a"), QDateTime());
    release.set_value();
    queue.waitForWrites();
    // Row 6 arrives after the queue drained, so it is written alone.
    queue.appendRow(log, { 6 }, QStringLiteral("a"), QDateTime());
    queue.waitForWrites();
    EXPECT_EQ(writes, QStringList({ "a:1 2 3", "b:4", "a:5", "a:6" }));
}

struct Logging {
    Logging()
    {
        // Sheets are answered at once, so Start's error sheets never block the test.
        dialogs.dismissSheetsAtOnce = true;
        QFile plist(dir.filePath(QStringLiteral("DefaultStartStop.plist")));
        EXPECT_TRUE(plist.open(QIODevice::WriteOnly));
        // Stored default ranges keyed by whole megahertz of the device limits: 2.4 to 2.5 GHz
        // under 15_2700, 400 to 500 MHz under 240_960.
        plist.write(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>15_2700</key><array><integer>2400000000</integer><integer>2500000000</integer></array>"
            "<key>240_960</key><array><integer>400000000</integer><integer>500000000</integer></array>"
            "</dict></plist>\n");
        plist.close();
        // Later tests rely on the controller reading its fallback ranges from this file.
        controller.setDefaultStartStopPath(plist.fileName());
    }
    QTemporaryDir dir;
    FakeDialogs dialogs;
    LoggingController controller { &dialogs };
};

TEST(LoggingController, LabelsReadElapsedTimeFileSizeAndRange)
{
    const std::pair<double, const char*> times[]
        = { { 0, "0:00:00" }, { 7.9, "0:00:07" }, { 3599.9, "0:59:59" }, { 3600, "1:00:00" },
              { 3725, "1:02:05" }, { 360000, "100:00:00" }, { -5, "0:00:00" } };
    for (const auto& [seconds, text] : times)
        EXPECT_EQ(LoggingController::elapsedText(seconds), QString::fromLatin1(text)) << seconds;
    const std::pair<std::int64_t, const char*> sizes[]
        = { { 0, "0 kB" }, { 999, "0 kB" }, { 1000, "1 kB" }, { 1999, "1 kB" }, { 12'345'678, "12345 kB" } };
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(LoggingController::fileSizeText(bytes), QString::fromLatin1(text)) << bytes;

    Logging f;
    const std::pair<std::uint64_t, const char*> ranges[] = { { 868'000'000, "868.0" },
        { 433'920'000, "433.92" }, { 100'000'001, "100.000001" }, { 50, "0.00005" } };
    for (const auto& [hz, text] : ranges) {
        f.controller.setStartStopFrequencies(hz, hz);
        EXPECT_EQ(f.controller.startFreqLabel()->text(), QString::fromLatin1(text)) << hz;
    }

    // The file name is plain text; cancelling the panel clears it.
    f.dialogs.nextChoice = f.dir.filePath(QStringLiteral("<b>log.csv"));
    f.controller.setPath();
    // A save chooser that ends the name in ".csv" itself, before it asks about replacing a file.
    ASSERT_EQ(f.dialogs.choosers.size(), 1u);
    EXPECT_TRUE(f.dialogs.choosers[0].save);
    EXPECT_EQ(f.dialogs.choosers[0].choice.suffix, QStringLiteral("csv"));
    EXPECT_EQ(f.controller.filePathLabel()->text(), QStringLiteral("<b>log.csv"));
    EXPECT_EQ(f.controller.filePathLabel()->textFormat(), Qt::PlainText);
    // No choice means the panel was cancelled, which clears both the URL and the label.
    f.dialogs.nextChoice.reset();
    f.controller.setPath();
    EXPECT_FALSE(f.controller.logFileURL());
    EXPECT_TRUE(f.controller.filePathLabel()->text().isEmpty());
}

TEST(LoggingController, StatusLabelsStartEmptyKeepOneElapsedFormatAndEndOnTheSizeOnDisk)
{
    Logging f;
    const QString path = f.dir.filePath(QStringLiteral("log.csv"));
    f.controller.setStartStopFrequencies(100'000'000, 200'000'000);
    f.controller.setRFEProperties(RFEProperties(15'000'000, 2'700'000'000, 2'000'000, 600'000'000, 112));
    f.controller.viewWillAppear();
    f.controller.viewDidAppear();
    // Nothing started yet; the elapsed time in the format the ticks use.
    EXPECT_EQ(f.controller.startTimeLabel()->text(), QString());
    // Before any Start the elapsed label already uses the format the ticks use, not an empty text.
    EXPECT_EQ(f.controller.elapsedTimeLabel()->text(), QStringLiteral("0:00:00"));
    EXPECT_EQ(f.controller.fileSizeLabel()->text(), QStringLiteral("0 kB"));

    f.controller.setLogFileURL(path);
    f.controller.prepareForScan();
    ASSERT_TRUE(f.controller.isTimerRunning());
    EXPECT_FALSE(f.controller.startTimeLabel()->text().isEmpty());
    // Rows written since the last tick count at Stop, without waiting for a tick.
    const std::uint64_t pointsHz = 1'000'000;
    // Each scan is one 112-point sub-scan, so every processSubscan below completes a scan and
    // queues a row.
    f.controller.setupCharts(100'000'000, 200'000'000, 112 * pointsHz, 1, 112);
    for (int scan = 0; scan < 8; ++scan)
        f.controller.processSubscan(subscan(ramp(112)));
    f.controller.chartManager()->waitForLogWrites();
    const std::int64_t written = QFileInfo(path).size();
    // Eight rows of 112 values plus the header make at least 2000 bytes.
    ASSERT_GE(written, 2000);
    // Stop updates the size label from the file at once, without waiting for a timer tick.
    f.controller.scanStopped();
    EXPECT_EQ(f.controller.fileSizeLabel()->text(), LoggingController::fileSizeText(written));
    // The run lasted under a minute, so the elapsed label still starts with "0:00:".
    EXPECT_TRUE(f.controller.elapsedTimeLabel()->text().startsWith(QStringLiteral("0:00:")));
    f.controller.chartManager()->waitForLogWrites();

    // A row still queued at Stop is counted once it is written.
    f.controller.prepareForScan();
    f.controller.setupCharts(100'000'000, 200'000'000, 112 * pointsHz, 1, 112);
    f.controller.processSubscan(subscan(ramp(112)));
    // Stop comes before the row is written, so the label first shows a stale size. The polling
    // below waits until the written row is counted.
    f.controller.scanStopped();
    f.controller.chartManager()->waitForLogWrites();
    const std::int64_t onDisk = QFileInfo(path).size();
    ASSERT_GT(onDisk, 0);
    EXPECT_TRUE(waitUntil([&] { return f.controller.fileSizeLabel()->text() == LoggingController::fileSizeText(onDisk); }))
        << f.controller.fileSizeLabel()->text().toStdString();

    // Shown again: the labels are reset, "Started:" empty once more.
    f.controller.viewWillAppear();
    f.controller.viewDidAppear();
    EXPECT_EQ(f.controller.startTimeLabel()->text(), QString());
    EXPECT_EQ(f.controller.elapsedTimeLabel()->text(), QStringLiteral("0:00:00"));
}

TEST(LoggingController, AppearanceRenewsTheChartsOnlyWhileIdleAndOnlyWhenTheParentSaysSo)
{
    Logging f;
    const QString path = f.dir.filePath(QStringLiteral("log.csv"));
    f.controller.setLogFileURL(path);
    // Appearance builds the chart manager and hands it the current file URL.
    f.controller.viewWillAppear();
    LoggingChartManager* const first = f.controller.chartManager();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->fileURL(), path);

    // Showing the widget (a window restored, say) is no appearance.
    f.controller.show();
    f.controller.hide();
    f.controller.show();
    EXPECT_EQ(f.controller.chartManager(), first);
    // Nor is one while collecting: the link's queues use the manager.
    f.controller.disableScanControls();
    f.controller.viewWillAppear();
    EXPECT_EQ(f.controller.chartManager(), first);
    f.controller.enableScanControls();
    f.controller.viewWillAppear();
    // Once idle, appearance builds a new manager that keeps the file URL.
    EXPECT_NE(f.controller.chartManager(), first);
    EXPECT_EQ(f.controller.chartManager()->fileURL(), path);
}

TEST(LoggingController, StartChecksThePathAndTheRange)
{
    Logging f;
    f.controller.setStartStopFrequencies(100'000'000, 200'000'000);
    f.controller.setRFEProperties(RFEProperties(15'000'000, 2'700'000'000, 2'000'000, 600'000'000, 112));
    f.controller.prepareForScan();
    // Without a path, Start shows one sheet and the timer stays off.
    ASSERT_EQ(f.dialogs.sheets.size(), 1u);
    EXPECT_EQ(f.dialogs.sheets[0].message, QStringLiteral("Missing Path"));
    EXPECT_EQ(f.dialogs.sheets[0].informativeText, QStringLiteral("Please set a path for the log file."));
    EXPECT_FALSE(f.controller.isTimerRunning());

    f.controller.setLogFileURL(f.dir.filePath(QStringLiteral("log.csv")));
    f.controller.prepareForScan();
    EXPECT_EQ(f.dialogs.sheets.size(), 1u);
    EXPECT_TRUE(f.controller.isTimerRunning());
    f.controller.scanStopped();
    EXPECT_FALSE(f.controller.isTimerRunning());

    // A crafted range: start at the stop. The stored default range takes its place.
    f.controller.setStartStopFrequencies(300'000'000, 300'000'000);
    f.controller.prepareForScan();
    // Start equal to stop is invalid, so the range stored under this device's key 15_2700 replaces
    // it.
    EXPECT_EQ(f.controller.startFrequencyHz(), 2'400'000'000u);
    EXPECT_EQ(f.controller.stopFrequencyHz(), 2'500'000'000u);
    EXPECT_TRUE(f.controller.isTimerRunning());
    f.controller.scanStopped();

    // No stored default range fits either: nothing starts.
    f.controller.setRFEProperties(RFEProperties(1'000'000'000, 1'100'000'000, 2'000'000, 100'000'000, 112));
    f.controller.setStartStopFrequencies(5, 4);
    f.controller.prepareForScan();
    ASSERT_EQ(f.dialogs.sheets.size(), 2u);
    EXPECT_EQ(f.dialogs.sheets[1].message, SpectrumAnalysisController::invalidRangeMessage);
    EXPECT_EQ(f.dialogs.sheets[1].informativeText, SpectrumAnalysisController::invalidRangeInformativeText);
    EXPECT_FALSE(f.controller.isTimerRunning());
}

TEST(LoggingController, LimitsTakeTheStoredRangeUnderTheWholeMegahertzKey)
{
    // Hz are cut to whole MHz: 240.5 MHz gives 240, so the key is 240_960.
    EXPECT_EQ(DefaultStartStop::wholeMegahertzKey(
                  RFEProperties(240'500'000, 960'000'000, 2'000'000, 100'000'000, 112)),
        QStringLiteral("240_960"));
    EXPECT_EQ(DefaultStartStop::wholeMegahertzKey(
                  RFEProperties(15'000'000, 2'700'000'000, 2'000'000, 600'000'000, 112)),
        QStringLiteral("15_2700"));

    Logging f;
    f.controller.setStartStopFrequencies(100'000'000, 200'000'000);
    f.controller.setRFEProperties(RFEProperties(15'000'000, 2'700'000'000, 2'000'000, 600'000'000, 112));
    // 100 to 200 MHz lies within 15 to 2700 MHz, so the range is kept.
    EXPECT_EQ(f.controller.startFrequencyHz(), 100'000'000u); // fits: kept
    f.controller.setStartStopFrequencies(1'000'000'000, 3'000'000'000);
    f.controller.setRFEProperties(RFEProperties(15'000'000, 2'700'000'000, 2'000'000, 600'000'000, 112));
    // 3 GHz is past the 2.7 GHz limit, so the stored 2.4 to 2.5 GHz range is used and the label
    // follows.
    EXPECT_EQ(f.controller.startFrequencyHz(), 2'400'000'000u);
    EXPECT_EQ(f.controller.startFreqLabel()->text(), QStringLiteral("2400.0"));
    f.controller.setRFEProperties(RFEProperties(240'500'000, 960'000'000, 2'000'000, 100'000'000, 112));
    // 2.4 GHz is past this device's 960 MHz limit, so the range under 240_960 applies: 400 MHz.
    EXPECT_EQ(f.controller.startFrequencyHz(), 400'000'000u);
}

} // namespace
