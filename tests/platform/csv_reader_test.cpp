/*
 * Tests of CSVReader::read, which maps each line's comma-split fields to a record with the given
 * function off the main thread and hands either a failure reason or the vector of records to a
 * callback later on the main thread. readAll and countLines wrap read and wait until one of the
 * two callbacks sets finished, so an empty result means the read failed. Cases cover splitting
 * without quoting, lines that cross read blocks, which threads map and call back, callbacks
 * dropped with their context, and the limits on line length, line count, file size and file type.
 */
#include "platform/csv/CSVReader.h"
#include "support/DeviceTestSupport.h"
#include "support/TestFolder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::vector<std::string>>;

class CSVReaderTest : public ::testing::Test {
protected:
    // Writes the bytes to a new file in the test folder and returns its path.
    QString file(const QByteArray& bytes) { return dir.write(bytes); }

    // Reads `path`, returning the fields of every line, or nothing when the read failed.
    std::optional<Lines> readAll(const QString& path)
    {
        bool finished = false;
        std::optional<Lines> result;
        // Arguments in order: path, mapping, failure callback, an unset argument, and the callback
        // with all records.
        CSVReader::read<std::vector<std::string>>(
            path,
            [](const CSVReader::Fields& fields) {
                return std::vector<std::string>(fields.begin(), fields.end());
            },
            [&](const QString&) { finished = true; }, {},
            [&](Lines lines) {
                result = std::move(lines);
                finished = true;
            });
        // Both callbacks arrive only after read has returned, so the result is read after the
        // wait.
        EXPECT_TRUE(waitUntil([&] { return finished; }));
        return result;
    }

    // As readAll, with records too small to matter at the line-count limit.
    std::optional<std::size_t> countLines(const QString& path)
    {
        bool finished = false;
        std::optional<std::size_t> result;
        // Every line maps to one char, so millions of lines cost little memory.
        CSVReader::read<char>(
            path, [](const CSVReader::Fields&) { return char {}; }, [&](const QString&) { finished = true; }, {},
            [&](std::vector<char> lines) {
                result = lines.size();
                finished = true;
            });
        EXPECT_TRUE(waitUntil([&] { return finished; }));
        return result;
    }

    TestFolder dir;
};

TEST_F(CSVReaderTest, SplitsLinesAndFieldsKeepingACarriageReturnInTheLastField)
{
    // Cases: an empty file gives no lines, "\r\n" leaves the "\r" in the last field, a lone "\n"
    // is one line with one empty field, and quotes are kept as plain characters.
    const struct {
        QByteArray bytes;
        Lines lines;
    } cases[] = {
        { "", {} }, { "433.92,-85\n", { { "433.92", "-85" } } },
        { "433.920, -85.0\r\n434.000, -90.0\r\n", { { "433.920", " -85.0\r" }, { "434.000", " -90.0\r" } } },
        { "a,b\nc", { { "a", "b" }, { "c" } } }, // a last line without its line end still counts
        { "\n", { { "" } } }, { "a,,b\n\nc,\n", { { "a", "", "b" }, { "" }, { "c", "" } } },
        { "\"x,y\",z\n", { { "\"x", "y\"", "z" } } }, // no quoting
    };
    for (const auto& c : cases) {
        const std::optional<Lines> lines = readAll(file(c.bytes));
        ASSERT_TRUE(lines.has_value()) << c.bytes.constData();
        EXPECT_EQ(*lines, c.lines) << c.bytes.constData();
    }
}

TEST_F(CSVReaderTest, ReadsLinesThatCrossTheReadBlocks)
{
    QByteArray bytes;
    Lines expected;
    // 20000 lines whose second field is 0 to 12 'x's, so line ends fall at many offsets within the
    // read blocks.
    for (int i = 0; i < 20000; ++i) {
        const std::string a = std::to_string(i * 7), b = std::string(i % 13, 'x');
        bytes += QByteArray::fromStdString(a + "," + b + "\n");
        expected.push_back({ a, b });
    }
    const std::optional<Lines> lines = readAll(file(bytes));
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, expected);
}

TEST_F(CSVReaderTest, CallsBackLaterOnTheMainThreadAndMapsElsewhere)
{
    // 1000 lines of "1,2\n", so 1000 records are expected.
    const QString path = file(QByteArray("1,2\n").repeated(1000));
    std::atomic<bool> mappedOnMain = false;
    QThread* main = QThread::currentThread();
    QThread* finishedOn = nullptr;
    bool finished = false;
    CSVReader::read<int>(
        path,
        [&](const CSVReader::Fields&) {
            if (QThread::currentThread() == main)
                mappedOnMain = true;
            return 0;
        },
        {}, {},
        [&](std::vector<int> records) {
            EXPECT_EQ(records.size(), 1000u);
            finishedOn = QThread::currentThread();
            finished = true;
        });
    EXPECT_FALSE(finished); // never inside read()
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_EQ(finishedOn, main);
    // The mapping must never have run on the main thread.
    EXPECT_FALSE(mappedOnMain);
}

TEST_F(CSVReaderTest, FailsLaterOnTheMainThreadForAMissingFileOrAFolder)
{
    // A path that does not exist and the test folder itself; both must end in the failure
    // callback.
    for (const QString& path : { dir.filePath("missing.csv"), dir.path() }) {
        bool failed = false, finished = false;
        QThread* failedOn = nullptr;
        CSVReader::read<int>(
            path, [](const CSVReader::Fields&) { return 0; },
            [&](const QString& reason) {
                EXPECT_FALSE(reason.isEmpty());
                failedOn = QThread::currentThread();
                failed = true;
            },
            {}, [&](std::vector<int>) { finished = true; });
        // The failure, like success, is never reported inside read.
        EXPECT_FALSE(failed);
        ASSERT_TRUE(waitUntil([&] { return failed; })) << path.toStdString();
        EXPECT_EQ(failedOn, QThread::currentThread());
        // A failed read must not also call the finishing callback.
        EXPECT_FALSE(finished);
    }
}

TEST_F(CSVReaderTest, DropsTheCallbackWhenItsContextIsGone)
{
    // Deleted right after read returns, before any callback can be delivered.
    auto* context = new QObject;
    bool called = false;
    CSVReader::read<int>(
        file("1,2\n"), [](const CSVReader::Fields&) { return 0; }, [&](const QString&) { called = true; }, {},
        [&](std::vector<int>) { called = true; }, context);
    delete context;
    // A second read without a context: once its callback has arrived the first read has had its
    // chance, and the 100 ms wait below gives it more time.
    bool sentinel = false;
    CSVReader::read<int>(
        file("1,2\n"), [](const CSVReader::Fields&) { return 0; }, {}, {},
        [&](std::vector<int>) { sentinel = true; });
    ASSERT_TRUE(waitUntil([&] { return sentinel; }));
    waitUntil([] { return false; }, 100);
    EXPECT_FALSE(called);
}

// Hostile or mistaken picks end in the reader's failure instead of eating memory or blocking:
// 100 MB of commas without a line end reached gigabytes, 64 MiB of line ends would have made tens of
// millions of records, and a FIFO blocked the worker for ever.
TEST_F(CSVReaderTest, RefusesOverlongLinesHugeFilesAndWhatIsNotARegularFile)
{
    // A line of exactly maximumLineLength commas is accepted, both with a line end and as an
    // unterminated last line.
    const QByteArray longest(CSVReader::maximumLineLength, ',');
    EXPECT_TRUE(readAll(file(longest + "\n1,2\n")).has_value());
    EXPECT_TRUE(readAll(file("1,2\n" + longest)).has_value());
    // Each "\n" is one empty line, so exactly maximumLineCount line ends give that many records.
    const QByteArray mostLines(static_cast<qsizetype>(CSVReader::maximumLineCount), '\n');
    EXPECT_EQ(countLines(file(mostLines)), CSVReader::maximumLineCount);

    const QString huge = dir.filePath("huge.csv");
    QFile sparse(huge);
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    // resize sets the size one byte over the limit without writing its bytes.
    ASSERT_TRUE(sparse.resize(CSVReader::maximumFileSize + 1));
    sparse.close();

    const QString fifo = dir.filePath("fifo.csv");
    // A FIFO with no writer; opening it for reading would block.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    const struct {
        const char* what;
        QString path;
    } refused[] = {
        { "a line one byte too long", file("1,2\n" + longest + ",\n3,4\n") },
        { "a last line one byte too long", file("1,2\n" + longest + ",") },
        { "commas without a line end", file(QByteArray(1 << 20, ',')) },
        { "one line end too many", file(mostLines + "\n") },
        { "one line too many, the last without its end", file(mostLines + "1") },
        { "a file over the size limit", huge },
        { "a FIFO", fifo },
    };
    // Each refused case must end with no records, through the failure callback.
    for (const auto& c : refused)
        EXPECT_FALSE(countLines(c.path).has_value()) << c.what;
}

} // namespace
