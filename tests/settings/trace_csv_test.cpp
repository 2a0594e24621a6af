/*
 * Tests CSVReaderWriter's trace export and its two trace reads. traceLine formats one line per
 * ExportTraceFormat layout, and saveTraceToCSV writes a whole file and returns a FileResult. The
 * two reads deliver their result later through a callback, which can be tied to a context object.
 * The fixture writes input files with TestFolder and wraps each read in a helper that captures
 * standard output, waits for the callback and returns what was delivered along with what was
 * printed.
 */
#include "TestPaths.h"
#include "settings/CSVReaderWriter.h"
#include "support/TestFolder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <limits>

namespace {

class TraceCSVTest : public ::testing::Test {
protected:
    // Writes the bytes as a new file in the test folder and returns its path. The export test
    // relies on the first such file being named 1.csv.
    QString file(const QByteArray& bytes) { return dir.write(bytes); }

    // called separates a read that never called back from one that called back with empty
    // optionals, which is how a failed full read reports.
    struct TraceRead {
        bool called = false;
        std::optional<std::vector<double>> frequencies;
        std::optional<std::vector<int>> amplitudes;
        std::string console;
    };

    TraceRead readTrace(const QString& path)
    {
        TraceRead read;
        ::testing::internal::CaptureStdout();
        writer.readFrequenciesAndAmplitudesFromCSV(path, [&](auto frequencies, auto amplitudes) {
            read.frequencies = std::move(frequencies);
            read.amplitudes = std::move(amplitudes);
            read.called = true;
        });
        // The callback must not run inside the read call itself. It is delivered later.
        EXPECT_FALSE(read.called);
        waitUntil([&] { return read.called; });
        // The "failed" line for an unreadable file is printed after the callback, so events are
        // drained before the capture is closed.
        drainEvents(50);
        read.console = ::testing::internal::GetCapturedStdout();
        return read;
    }

    struct AmplitudeRead {
        bool called = false;
        std::vector<int> amplitudes;
        std::string console;
    };

    AmplitudeRead readAmplitudes(const QString& path)
    {
        AmplitudeRead read;
        ::testing::internal::CaptureStdout();
        writer.readAmplitudesFromCSV(path, [&](std::vector<int> amplitudes) {
            read.amplitudes = std::move(amplitudes);
            read.called = true;
        });
        EXPECT_FALSE(read.called);
        // A read that fails never calls back; the console line is what ends it.
        waitUntil(
            [&] {
                // Flushing inside the wait puts anything printed so far into the capture. A failed
                // read never sets called, so the wait then runs to its 500 limit.
                fflush(stdout);
                return read.called;
            },
            500);
        read.console = ::testing::internal::GetCapturedStdout();
        return read;
    }

    CSVReaderWriter& writer = CSVReaderWriter::sharedInstance();
    TestFolder dir;
};

// IAS lines use the shortest form with at most three decimals, a comma and "\n". Wireless
// Workbench lines always use three decimals for MHz, one for dBm, ", " and "\r\n". So 434.0 MHz
// gives "434" in one layout and "434.000" in the other, -0.0 keeps its sign, and 1e21 is written
// out without an exponent.
TEST(TraceLine, FollowsEachLayoutByteForByte)
{
    const struct {
        double mhz;
        int dbm;
        const char* ias;
        const char* workbench;
    } cases[] = {
        { 100.0, -100, "100,-100\n", "100.000, -100.0\r\n" },
        { 868.125, -60, "868.125,-60\n", "868.125, -60.0\r\n" },
        { 0.5, 0, "0.5,0\n", "0.500, 0.0\r\n" },
        { 433.92, -85, "433.92,-85\n", "433.920, -85.0\r\n" },
        { 434.0, -90, "434,-90\n", "434.000, -90.0\r\n" },
        { 433.9205, -1, "433.921,-1\n", "433.921, -1.0\r\n" }, // rounded, not truncated
        { 0.0625, 5, "0.062,5\n", "0.062, 5.0\r\n" }, // an exact tie goes to even, as printf does
        { -0.0, -120, "-0,-120\n", "-0.000, -120.0\r\n" },
        { 2400.0, 0, "2400,0\n", "2400.000, 0.0\r\n" },
        { 1e21, -1, "1000000000000000000000,-1\n", "1000000000000000000000.000, -1.0\r\n" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CSVReaderWriter::traceLine(c.mhz, c.dbm, ExportTraceFormat::IAS), c.ias);
        EXPECT_EQ(
            CSVReaderWriter::traceLine(c.mhz, c.dbm, ExportTraceFormat::Wireless_Workbench), c.workbench);
    }
}

// Only the raw values 0 and 1 map to a format. Anything else, negative values included, gives an
// empty optional.
TEST(ExportTraceFormat, ComesFromItsRawValueOnly)
{
    EXPECT_EQ(exportTraceFormatFromRawValue(0), ExportTraceFormat::IAS);
    EXPECT_EQ(exportTraceFormatFromRawValue(1), ExportTraceFormat::Wireless_Workbench);
    EXPECT_FALSE(exportTraceFormatFromRawValue(2).has_value());
    EXPECT_FALSE(exportTraceFormatFromRawValue(-1).has_value());
}

TEST_F(TraceCSVTest, ExportWritesTheWholeFileAndSaysWhere)
{
    const QString path = dir.filePath("trace.csv");
    // Renaming the first written file, 1.csv, puts old contents at the target, so the check below
    // shows that the export replaces them entirely.
    file("old contents that must go");
    QFile::rename(dir.filePath("1.csv"), path);

    ::testing::internal::CaptureStdout();
    // There are four amplitudes but only three frequencies. The fourth amplitude, 7, has no
    // frequency, and no line is written for it.
    const FileResult ias
        = writer.saveTraceToCSV({ -100, -60, 0, 7 }, { 100.0, 868.125, 0.5 }, path, ExportTraceFormat::IAS);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Trace exported to " + path.toStdString() + "\n");
    EXPECT_TRUE(ias.ok);
    EXPECT_EQ(contents(path), "100,-100\n868.125,-60\n0.5,0\n");

    EXPECT_TRUE(writer
                    .saveTraceToCSV(
                        { -100, -60, 0 }, { 100.0, 868.125, 0.5 }, path, ExportTraceFormat::Wireless_Workbench)
                    .ok);
    EXPECT_EQ(contents(path), "100.000, -100.0\r\n868.125, -60.0\r\n0.500, 0.0\r\n");

    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(writer.saveTraceToCSV({}, {}, path, ExportTraceFormat::IAS).ok);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Trace exported to " + path.toStdString() + "\n");
    EXPECT_EQ(contents(path), "");
}

TEST_F(TraceCSVTest, FailedExportIsReportedSilentlyAndKeepsNothingHalfWritten)
{
    const QString notAFolder = file("x");
    // The parent is a regular file, so the path cannot be created. Nothing is printed, ok is false
    // with a message, and the file x keeps its one byte.
    const QString path = notAFolder + "/trace.csv";
    ::testing::internal::CaptureStdout();
    const FileResult result = writer.saveTraceToCSV({ -1 }, { 1.0 }, path, ExportTraceFormat::IAS);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.message.isEmpty());
    EXPECT_EQ(contents(notAFolder), "x");
}

TEST_F(TraceCSVTest, BothLayoutsReadBackToTheExportedTrace)
{
    const std::vector<double> frequencies { 433.92, 434.0, 868.125, 0.5 };
    const std::vector<int> amplitudes { -85, -90, -60, 0 };
    for (ExportTraceFormat format : { ExportTraceFormat::IAS, ExportTraceFormat::Wireless_Workbench }) {
        const QString path = dir.filePath("round.csv");
        ::testing::internal::CaptureStdout();
        ASSERT_TRUE(writer.saveTraceToCSV(amplitudes, frequencies, path, format).ok);
        ::testing::internal::GetCapturedStdout();

        const TraceRead read = readTrace(path);
        ASSERT_TRUE(read.called);
        ASSERT_TRUE(read.frequencies && read.amplitudes);
        EXPECT_EQ(*read.frequencies, frequencies);
        EXPECT_EQ(*read.amplitudes, amplitudes);

        const AmplitudeRead demo = readAmplitudes(path);
        EXPECT_TRUE(demo.called);
        EXPECT_EQ(demo.amplitudes, amplitudes);
    }
}

// Amplitudes are cut toward zero: -85.6 becomes -85 and +7.9 becomes 7. One bad line makes the
// whole read deliver empty optionals rather than a partial trace. A blank trailing line, a
// semicolon, a third field, and a missing, non-numeric, NaN or too-large amplitude each count as
// bad. An empty file gives two empty vectors, not nullopt.
TEST_F(TraceCSVTest, TraceReadTruncatesAmplitudesAndRejectsAnyLineThatIsNotTwoNumbers)
{
    const struct {
        QByteArray bytes;
        std::optional<std::vector<double>> frequencies;
        std::optional<std::vector<int>> amplitudes;
    } cases[] = {
        { "433.92,-85.6\n", std::vector<double> { 433.92 }, std::vector<int> { -85 } },
        { "433.920, -85.0\r\n", std::vector<double> { 433.92 }, std::vector<int> { -85 } },
        { "1,+7.9\n", std::vector<double> { 1 }, std::vector<int> { 7 } },
        { "", std::vector<double> {}, std::vector<int> {} },
        { "433.92,-85\n434.0\n", std::nullopt, std::nullopt },
        { "433.92,-85,1\n", std::nullopt, std::nullopt },
        { " 433.92,-85\n", std::nullopt, std::nullopt }, // field 1 is not trimmed
        { "433.92,-8 5\n", std::vector<double> { 433.92 }, std::vector<int> { -85 } },
        { "433.92,abc\n", std::nullopt, std::nullopt },
        { "433.92,\n", std::nullopt, std::nullopt },
        { "433.92,1e300\n", std::nullopt, std::nullopt },
        { "433.92,nan\n", std::nullopt, std::nullopt },
        { "433.92,-85\n\n", std::nullopt, std::nullopt },
        { "433.92;-85\n", std::nullopt, std::nullopt },
    };
    for (const auto& c : cases) {
        const TraceRead read = readTrace(file(c.bytes));
        ASSERT_TRUE(read.called) << c.bytes.constData();
        EXPECT_EQ(read.frequencies, c.frequencies) << c.bytes.constData();
        EXPECT_EQ(read.amplitudes, c.amplitudes) << c.bytes.constData();
        EXPECT_EQ(read.console, "") << c.bytes.constData();
    }
}

TEST_F(TraceCSVTest, UnreadableTraceCallsBackWithNothingThenPrintsFailed)
{
    const TraceRead read = readTrace(dir.filePath("missing.csv"));
    EXPECT_TRUE(read.called);
    EXPECT_FALSE(read.frequencies.has_value());
    EXPECT_FALSE(read.amplitudes.has_value());
    EXPECT_EQ(read.console, "failed\n");
}

// Only the second field is used, so a third is ignored, yet the first field must still be a
// number. A failing read never calls back and prints one line instead. inf and -9e18 fail the
// whole read, while -1.9 truncates to -1.
TEST_F(TraceCSVTest, AmplitudeReadIgnoresExtraFieldsAndFailsWithoutCallingBack)
{
    const struct {
        QByteArray bytes;
        std::optional<std::vector<int>> amplitudes;
    } cases[] = {
        { "433.92, -85, extra\n", std::vector<int> { -85 } },
        { "1,-1.9\r\n2,3\n", std::vector<int> { -1, 3 } },
        { "", std::vector<int> {} },
        { "433.92\n", std::nullopt },
        { "x,-85\n", std::nullopt },
        { "1,-85\n2,inf\n", std::nullopt },
        { "1,-85\n2,-9e18\n", std::nullopt },
    };
    for (const auto& c : cases) {
        const AmplitudeRead read = readAmplitudes(file(c.bytes));
        if (c.amplitudes) {
            EXPECT_TRUE(read.called) << c.bytes.constData();
            EXPECT_EQ(read.amplitudes, *c.amplitudes) << c.bytes.constData();
            EXPECT_EQ(read.console, "") << c.bytes.constData();
        } else {
            EXPECT_FALSE(read.called) << c.bytes.constData();
            EXPECT_EQ(read.console, "The CSV file couldn't be read.\n") << c.bytes.constData();
        }
    }
    const AmplitudeRead missing = readAmplitudes(dir.filePath("missing.csv"));
    EXPECT_FALSE(missing.called);
    EXPECT_EQ(missing.console, "The CSV file couldn't be read.\n");
}

TEST_F(TraceCSVTest, CompletionsRunOnTheMainThreadAndNotAfterTheirContextIsGone)
{
    const QString path = file("1,-1\n");
    QThread* ranOn = nullptr;
    // Without a context, the callback runs on the thread the test runs on.
    writer.readAmplitudesFromCSV(path, [&](std::vector<int>) { ranOn = QThread::currentThread(); });
    ASSERT_TRUE(waitUntil([&] { return ranOn != nullptr; }));
    EXPECT_EQ(ranOn, QThread::currentThread());

    // Both reads are started, then their context is deleted before any events run. Neither
    // callback may run afterwards.
    auto* context = new QObject;
    bool called = false;
    writer.readFrequenciesAndAmplitudesFromCSV(
        path, [&](auto, auto) { called = true; }, context);
    writer.readAmplitudesFromCSV(
        path, [&](std::vector<int>) { called = true; }, context);
    delete context;
    drainEvents();
    EXPECT_FALSE(called);
}

} // namespace
