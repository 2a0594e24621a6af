/*
 * Tests trace export from the spectrum controller. A four-point scan is fed from a separate
 * thread. The save chooser is then answered through answerExport with a path and an optional
 * format, and the written file is checked byte for byte in both the IAS and the Wireless Workbench
 * layouts. Further cases cover alerts when no complete trace exists, cancelling, and failed writes
 * to a missing folder or a FIFO. The last test drives the real QFileDialog and reads the format
 * from the accessory view inside it.
 */
#include "device/Subscan.h"
#include "sa_controller_fixture.h"
#include "spectrum/ExportTraceAccessoryViewController.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace satest;

class SAExport : public SAController {
protected:
    // A scan of four points, 100.0 to 100.3 MHz, with one complete sweep of `amplitudes`.
    void scanFourPoints(std::vector<std::int64_t> amplitudes)
    {
        giveLimits(demoLimits());
        // Charts are set up and the sub-scan processed on another thread, which is joined before
        // any check, so all of the work is done when the method returns.
        std::thread link([&] {
            controller->setupCharts(100'000'000, 100'400'000, 400'000, 1, 4);
            controller->processSubscan(
                std::make_shared<const Subscan>(std::move(amplitudes), 0, 1, 100'000'000, 100'000));
        });
        link.join();
    }
    QByteArray contents(const QString& path) const
    {
        QFile file(path);
        // An unreadable file yields "<missing>", so a failed comparison shows that text instead of
        // an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
};

TEST_F(SAExport, LastAndMaximumTracesInBothLayouts)
{
    scanFourPoints({ -100, -60, 0, -85 });
    const QString ias = dir.filePath("last.csv");
    controller->exportLastTrace();
    ASSERT_EQ(dialogs.choosers.size(), 1u);
    EXPECT_EQ(dialogs.choosers[0].window, window.get());
    EXPECT_TRUE(dialogs.choosers[0].save);
    EXPECT_EQ(dialogs.choosers[0].choice.suffix, QStringLiteral("csv"));
    testing::internal::CaptureStdout();
    answerExport(dialogs, ias, ExportTraceFormat::IAS);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Trace exported to " + ias.toStdString() + "\n");
    // IAS layout: frequency in MHz in its shortest form, a comma, the amplitude, and LF line ends.
    EXPECT_EQ(contents(ias), "100,-100\n100.1,-60\n100.2,0\n100.3,-85\n");

    const QString workbench = dir.filePath("max.csv");
    controller->exportMaxTrace();
    answerExport(dialogs, workbench, ExportTraceFormat::Wireless_Workbench);
    // Wireless Workbench layout: MHz to three decimals, a comma and a space, the amplitude to one
    // decimal, and CRLF line ends.
    EXPECT_EQ(contents(workbench), "100.000, -100.0\r\n100.100, -60.0\r\n100.200, 0.0\r\n100.300, -85.0\r\n");
    EXPECT_TRUE(dialogs.sheets.empty());
}

TEST_F(SAExport, NothingToExportWithoutACompleteScan)
{
    // Not even a prepared range yet.
    controller->exportMaxTrace();
    controller->exportLastTrace();
    // Each of the two exports gives its own alert, and no chooser opens.
    ASSERT_EQ(dialogs.sheets.size(), 2u);
    for (const auto& sheet : dialogs.sheets) {
        EXPECT_EQ(sheet.message, "No Spectrum Trace");
        EXPECT_EQ(sheet.informativeText, "Export requires a complete trace.");
        EXPECT_EQ(sheet.window, window.get());
    }
    EXPECT_TRUE(dialogs.choosers.empty());

    // A prepared range without a complete scan: the maximum hold is all -120 dBm.
    giveLimits(demoLimits());
    controller->setStartStopFrequencies(100'000'000, 100'000'448); // 112 points of 4 Hz
    dialogs.sheets.clear();
    // A prepared range is still not enough for the last trace, which gives another alert; the
    // maximum hold, however, already exists and can be exported.
    controller->exportLastTrace();
    ASSERT_EQ(dialogs.sheets.size(), 1u);
    controller->exportMaxTrace();
    const QString path = dir.filePath("max.csv");
    answerExport(dialogs, path, ExportTraceFormat::IAS);
    const QList<QByteArray> lines = contents(path).split('\n');
    ASSERT_EQ(lines.size(), 113); // and the empty text after the last line end
    EXPECT_EQ(lines[0], "100,-120");
    EXPECT_EQ(lines[111], "100,-120"); // 100.000444 MHz at three decimals
}

TEST_F(SAExport, CancelWritesNothingAndAFailedWriteIsShown)
{
    scanFourPoints({ -100, -60, 0, -85 });
    controller->exportLastTrace();
    testing::internal::CaptureStdout();
    // Cancelling prints a notice and leaves the directory empty.
    answerExport(dialogs, std::nullopt);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "cancel button clicked\n");
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(dialogs.sheets.empty());

    // The alert gives the reason, as a report's does; a FIFO is left as it was, never blocked on.
    const QString fifo = dir.filePath("trace.csv");
    // A named pipe at the target name lets the test check that export refuses a file that is not
    // regular.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0) << std::strerror(errno);
    const QString missing = dir.filePath("no such folder/trace.csv");
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        { missing, QString::fromLocal8Bit(std::strerror(ENOENT)) },
        { fifo, fifo + " is not a regular file" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        dialogs.sheets.clear();
        controller->exportLastTrace();
        answerExport(dialogs, c.path);
        ASSERT_EQ(dialogs.sheets.size(), 1u);
        EXPECT_EQ(dialogs.sheets[0].message, "Export Failed");
        EXPECT_EQ(dialogs.sheets[0].informativeText, "The trace could not be written to " + c.path + ": " + c.reason + ".");
    }
    // After both failures the pipe is still a FIFO and the only entry, hidden and system entries
    // included, so no failed write left a file behind.
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { "trace.csv" });
}

// The format choice sits in the real save chooser and is read while the chooser still exists.
TEST(SAExportPanel, SavePanelOffersTheLayout)
{
    QTemporaryDir dir;
    QWidget window;
    window.show();
    const Dialogs::FileChoice csv { QStringLiteral("Export Trace"), QStringLiteral("csv"), QStringLiteral("CSV files") };
    // Index 1 selects Wireless Workbench; index 0 and no selection (−1) both export as IAS.
    for (const int item : { 1, 0, -1 }) {
        std::optional<QString> chosen;
        std::optional<ExportTraceFormat> format;
        // The accessory is created on the heap and handed to the chooser, which places it inside
        // the save panel, where findChild then locates it.
        auto* accessory = new ExportTraceAccessoryViewController;
        Dialogs::system().chooseFileToSave(
            &window, csv,
            [&](std::optional<QString> path) {
                chosen = path;
                format = accessory->selectedFormat();
            },
            accessory);
        auto* panel = window.findChild<QFileDialog*>();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->findChild<ExportTraceAccessoryViewController*>(), accessory);
        EXPECT_TRUE(accessory->isVisible());
        EXPECT_EQ(accessory->savePanel(), panel);
        EXPECT_EQ(accessory->traceFormatPopUpButton()->currentIndex(), 0) << "every export starts with IAS";
        EXPECT_EQ(accessory->traceFormatPopUpButton()->count(), 2);
        accessory->traceFormatPopUpButton()->setCurrentIndex(item);
        panel->setDirectory(dir.path());
        panel->selectFile(QStringLiteral("trace.csv"));
        // Accepts the dialog as if Save were pressed, which runs the callback with the chosen
        // path.
        QMetaObject::invokeMethod(panel, "accept");
        // The format is set only inside the callback, so its presence shows that the callback has
        // run.
        ASSERT_TRUE(processEventsUntil([&] { return format.has_value(); }));
        EXPECT_EQ(chosen, dir.filePath(QStringLiteral("trace.csv")));
        EXPECT_EQ(format, item == 1 ? ExportTraceFormat::Wireless_Workbench : ExportTraceFormat::IAS) << item;
        // Waits until the dialog is gone, so that the next iteration's findChild cannot return the
        // previous panel.
        ASSERT_TRUE(processEventsUntil([&] { return window.findChild<QFileDialog*>() == nullptr; }));
    }
}

} // namespace
