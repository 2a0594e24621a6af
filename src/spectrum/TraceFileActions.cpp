/*
 * Carries out the spectrum mode's trace-file commands. It exports the charted last or max-hold
 * trace to a CSV file, loads a CSV file as a reference trace that also resets the mode's start and
 * stop frequencies, and charts two CSV files together once the comparison window hands over their
 * paths. Each command ends in an asynchronous file dialog or CSV read whose callback finishes the
 * work, or in a warning sheet over the mode's window. Adding a reference and opening a comparison
 * each first clear both the reference and any comparison, so each starts from a chart with
 * neither. A loaded reference adds a removal item to the analysis menu, and removing the reference
 * takes that item out again.
 */
#include "spectrum/TraceFileActions.h"

#include "device/ScanProperties.h"
#include "modes/MainMenu.h"
#include "modes/MainWindowControls.h"
#include "platform/dialogs/WindowPlacement.h"
#include "platform/dispatch/ThreadChecks.h"
#include "settings/CSVReaderWriter.h"
#include "settings/ConsoleOutput.h"
#include "settings/FailedWriteText.h"
#include "settings/MHzText.h"
#include "spectrum/CompareTracesWindowController.h"
#include "spectrum/ExportTraceAccessoryViewController.h"
#include "spectrum/SAChartManager.h"
#include "spectrum/SpectrumAnalysisController.h"
#include "spectrum/SpectrumControlsPanel.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <algorithm>

const QString TraceFileActions::noTraceMessage = QStringLiteral("No Spectrum Trace");
const QString TraceFileActions::noTraceInformativeText = QStringLiteral("Export requires a complete trace.");
const QString TraceFileActions::exportFailedMessage = QStringLiteral("Export Failed");
const QString TraceFileActions::invalidReferenceMessage = QStringLiteral("Invalid Reference Trace");
const QString TraceFileActions::invalidReferenceInformativeText
    = QStringLiteral("The selected CSV file is not a valid reference trace.");
const QString TraceFileActions::invalidReferenceRangeInformativeText = QStringLiteral(
    "The reference trace's frequencies or span are incompatible with the current radio module.");
const QString TraceFileActions::invalidTraceMessage = QStringLiteral("Invalid Trace");
const QString TraceFileActions::invalidFirstTraceInformativeText
    = QStringLiteral("The first CSV file is not a valid spectrum trace.");
const QString TraceFileActions::invalidSecondTraceInformativeText
    = QStringLiteral("The second CSV file is not a valid spectrum trace.");
const QString TraceFileActions::unusableComparisonRangeInformativeText
    = QStringLiteral("The two CSV files do not span a usable frequency range.");

namespace {

// A trace read from a file that can be charted: present, not empty, every frequency a frequency.
bool isUsableTrace(
    const std::optional<std::vector<double>>& frequencies, const std::optional<std::vector<int>>& amplitudes)
{
    // An empty frequency list is refused because the callers read front() and back() without
    // checking.
    if (!frequencies || !amplitudes || frequencies->empty())
        return false;
    // Every frequency is checked here, so callers can dereference hertzOfFileFrequency of the
    // first and last row without testing again.
    return std::all_of(frequencies->begin(), frequencies->end(),
        [](double mhz) { return MHzText::hertzOfFileFrequency(mhz).has_value(); });
}

} // namespace

TraceFileActions::TraceFileActions(SpectrumAnalysisController& mode, Dialogs& dialogs)
    : QObject(&mode)
    , mode_(mode)
    , dialogs_(dialogs)
{
    ASSERT_MAIN_THREAD();
}

void TraceFileActions::showSheet(const QString& message, const QString& informativeText)
{
    dialogs_.showWarningSheet(mode_.window(), message, informativeText, {});
}

void TraceFileActions::exportLastTrace()
{
    ASSERT_MAIN_THREAD();
    exportChartedTrace(false);
}

void TraceFileActions::exportMaxTrace()
{
    ASSERT_MAIN_THREAD();
    exportChartedTrace(true);
}

void TraceFileActions::exportChartedTrace(bool maxHold)
{
    const std::shared_ptr<SAChartManager> manager = mode_.chartManager();
    // Without a chart manager both lists stay empty optionals, and the no-trace sheet below is
    // shown.
    std::optional<std::vector<double>> frequencies = manager ? manager->getScanFrequenciesMHz() : std::nullopt;
    std::optional<std::vector<int>> amplitudes;
    if (manager)
        amplitudes = maxHold ? manager->getMaxTrace() : manager->getLastTrace();
    if (!frequencies || !amplitudes) {
        showSheet(noTraceMessage, noTraceInformativeText);
        return;
    }
    // Both lists are moved here, then passed by value into exportTrace and on into the dialog
    // callback.
    exportTrace(std::move(*amplitudes), std::move(*frequencies));
}

void TraceFileActions::exportTrace(std::vector<int> amplitudes, std::vector<double> frequencies)
{
    ASSERT_MAIN_THREAD();
    // The accessory view is where the user picks the file layout; the callback reads that choice
    // only once a path has been chosen.
    auto* accessory = new ExportTraceAccessoryViewController;
    const Dialogs::FileChoice csv { tr("Export Trace"), QStringLiteral("csv"), tr("CSV files") };
    // The callback keeps its own copies of both lists because it runs after this method has
    // returned. self is a QPointer, so the failure sheet is shown only if this object still exists
    // when the write ends.
    dialogs_.chooseFileToSave(mode_.window(), csv,
        [self = QPointer(this), accessory, amplitudes = std::move(amplitudes),
            frequencies = std::move(frequencies)](std::optional<QString> path) {
            // A cancelled dialog is only logged, and nothing is written.
            if (!path) {
                ConsoleOutput::printLine(QStringLiteral("cancel button clicked"));
                return;
            }
            const FileResult written
                = CSVReaderWriter::sharedInstance().saveTraceToCSV(
                    amplitudes, frequencies, *path, accessory->selectedFormat());
            // The write is attempted even if this object has gone; only the failure sheet needs
            // it.
            if (!written && self)
                self->showSheet(exportFailedMessage, FailedWriteText::of(QStringLiteral("trace"), *path, written.message));
        },
        accessory);
}

void TraceFileActions::addReferenceTrace()
{
    ASSERT_MAIN_THREAD();
    // Whatever the user then chooses, the old reference and any comparison are gone.
    removeTraceComparison();
    removeReferenceTrace();
    // The legend name is the file name alone, so a path ending in scan.csv gives scan.csv.
    dialogs_.chooseFileToOpen(mode_.window(), CompareTracesWindowController::traceFileChoice(), [self = QPointer(this)](std::optional<QString> path) {
        // A cancelled dialog or a destroyed object ends the command here, with the old reference
        // already removed.
        if (!self || !path)
            return;
        CSVReaderWriter::sharedInstance().readFrequenciesAndAmplitudesFromCSV(
            *path,
            [self, name = QFileInfo(*path).fileName()](
                std::optional<std::vector<double>> frequencies, std::optional<std::vector<int>> amplitudes) {
                // This object may be destroyed while the file is being read, so it is checked
                // again here.
                if (self)
                    self->referenceTraceRead(frequencies, amplitudes, name);
            },
            self);
    });
}

void TraceFileActions::referenceTraceRead(const std::optional<std::vector<double>>& frequencies,
    const std::optional<std::vector<int>>& amplitudes, const QString& name)
{
    // An unusable file leaves the frequencies and the chart untouched; addReferenceTrace has
    // already removed the old reference.
    if (!isUsableTrace(frequencies, amplitudes)) {
        showSheet(invalidReferenceMessage, invalidReferenceInformativeText);
        return;
    }
    // These dereferences hold because isUsableTrace checked every frequency. Start comes from the
    // first row and stop from the last, so the row order in the file decides the range.
    const std::uint64_t start = *MHzText::hertzOfFileFrequency(frequencies->front());
    const std::uint64_t stop = *MHzText::hertzOfFileFrequency(frequencies->back());
    // The range is checked against the current radio before anything changes, so an incompatible
    // file alters neither the frequencies nor the chart.
    if (!mode_.isStartStopValid(start, stop)) {
        showSheet(SpectrumAnalysisController::invalidRangeMessage, invalidReferenceRangeInformativeText);
        return;
    }
    // Both the mode's frequencies and the panel's text fields are set, the text from the file's
    // own megahertz values, so the panel shows the reference's range.
    mode_.setStartFrequencyHz(start);
    mode_.setStopFrequencyHz(stop);
    mode_.controlsPanel()->setStartText(MHzText::megahertzText(frequencies->front()));
    mode_.controlsPanel()->setStopText(MHzText::megahertzText(frequencies->back()));
    if (const std::shared_ptr<SAChartManager> manager = mode_.chartManager())
        manager->addReferenceTrace(*frequencies, *amplitudes, name);
    // The menu gains its removal item only after a successful load.
    showRemoveReferenceTraceMenuItem();
}

void TraceFileActions::showRemoveReferenceTraceMenuItem()
{
    // Any earlier item is removed first, so repeated loads never leave two removal items in the
    // menu.
    hideRemoveReferenceTraceMenuItem();
    QMenu* menu = MainWindowControls::analysisMenu(&mode_);
    // Without an analysis menu no item is made, and removeReferenceTraceItem_ stays null.
    if (!menu)
        return;
    // The action's Qt parent is this object, so it is deleted along with it.
    auto* item = new QAction(AnalysisMenuTitle::removeReferenceTrace, this);
    connect(item, &QAction::triggered, this, &TraceFileActions::removeReferenceTrace);
    // Right after "Add Reference Trace...".
    const QList<QAction*> items = menu->actions();
    QAction* before = nullptr;
    // The loop stops one short of the end, so before becomes the item after the last match. If the
    // match is the last item, or nothing matches, before stays null and insertAction appends the
    // item at the end of the menu.
    for (qsizetype i = 0; i + 1 < items.size(); ++i) {
        if (items.at(i)->text() == AnalysisMenuTitle::addReferenceTrace)
            before = items.at(i + 1);
    }
    menu->insertAction(before, item);
    removeReferenceTraceItem_ = item;
}

void TraceFileActions::removeReferenceTrace()
{
    ASSERT_MAIN_THREAD();
    // Without a chart manager, only the menu item is taken away.
    if (const std::shared_ptr<SAChartManager> manager = mode_.chartManager())
        manager->removeReferenceTrace();
    hideRemoveReferenceTraceMenuItem();
}

void TraceFileActions::hideRemoveReferenceTraceMenuItem()
{
    ASSERT_MAIN_THREAD();
    // Every action carrying the removal title is taken out, not only the recorded one.
    if (QMenu* menu = MainWindowControls::analysisMenu(&mode_)) {
        for (QAction* item : menu->actions()) {
            if (item->text() == AnalysisMenuTitle::removeReferenceTrace)
                menu->removeAction(item);
        }
    }
    // The item may be the one whose trigger runs now.
    if (removeReferenceTraceItem_)
        removeReferenceTraceItem_->deleteLater();
    removeReferenceTraceItem_ = nullptr;
}

void TraceFileActions::removeTraceComparison()
{
    ASSERT_MAIN_THREAD();
    if (const std::shared_ptr<SAChartManager> manager = mode_.chartManager())
        manager->removeTracecomparison();
}

void TraceFileActions::compareTraces()
{
    ASSERT_MAIN_THREAD();
    // Both stored traces are removed first, so the new comparison starts on a chart without them.
    removeReferenceTrace();
    removeTraceComparison();
    if (compareTracesWC_) {
        // The old window loses its delegate before it closes, so it stops reporting paths to this
        // object; deleteLater leaves its destruction to the event loop.
        compareTracesWC_->setDelegate(nullptr);
        compareTracesWC_->close();
        compareTracesWC_->deleteLater();
    }
    // A new window is made each time. The QPointer member becomes null if the window is destroyed
    // elsewhere.
    compareTracesWC_ = new CompareTracesWindowController(&dialogs_, &mode_);
    compareTracesWC_->show();
    WindowPlacement::centreOver(compareTracesWC_, &mode_);
    // The delegate is set last, after the window has been shown and placed.
    compareTracesWC_->setDelegate(this);
}

void TraceFileActions::traceURLs(
    const std::optional<QString>& trace1URL, const std::optional<QString>& trace2URL)
{
    ASSERT_MAIN_THREAD();
    // If either path is missing, the comparison ends without a message.
    if (!trace1URL || !trace2URL)
        return;
    // The inner read runs after this method returns, so the second path is copied instead of kept
    // by reference.
    const QString second = *trace2URL;
    CSVReaderWriter::sharedInstance().readFrequenciesAndAmplitudesFromCSV(
        *trace1URL,
        [this, names = std::pair(QFileInfo(*trace1URL).fileName(), QFileInfo(second).fileName()), second](
            std::optional<std::vector<double>> frequencies1, std::optional<std::vector<int>> amplitudes1) {
            // A bad first file stops the comparison before the second file is read, and the sheet
            // names the first file.
            if (!isUsableTrace(frequencies1, amplitudes1)) {
                showSheet(invalidTraceMessage, invalidFirstTraceInformativeText);
                return;
            }
            // The second file is read only once the first has proved usable.
            CSVReaderWriter::sharedInstance().readFrequenciesAndAmplitudesFromCSV(
                second,
                [this, names, frequencies1 = std::move(*frequencies1), amplitudes1 = std::move(*amplitudes1)](
                    std::optional<std::vector<double>> frequencies2,
                    std::optional<std::vector<int>> amplitudes2) {
                    if (!isUsableTrace(frequencies2, amplitudes2)) {
                        showSheet(invalidTraceMessage, invalidSecondTraceInformativeText);
                        return;
                    }
                    // The range is worked out and charted only when both files are usable.
                    chartComparison(frequencies1, amplitudes1, *frequencies2, *amplitudes2, names);
                },
                this);
        },
        this);
}

void TraceFileActions::chartComparison(const std::vector<double>& frequencies1,
    const std::vector<int>& amplitudes1, const std::vector<double>& frequencies2,
    const std::vector<int>& amplitudes2, const std::pair<QString, QString>& names)
{
    // The charted range covers both traces, from the lower first frequency to the higher last one.
    // For example, traces of 100–200 MHz and 150–300 MHz give 100 MHz to 300 MHz, in hertz.
    const std::uint64_t start = std::min(*MHzText::hertzOfFileFrequency(frequencies1.front()),
        *MHzText::hertzOfFileFrequency(frequencies2.front()));
    const std::uint64_t stop = std::max(*MHzText::hertzOfFileFrequency(frequencies1.back()),
        *MHzText::hertzOfFileFrequency(frequencies2.back()));
    // stop <= start is tested before the subtraction because the values are unsigned: with stop
    // below start, stop - start would wrap to a huge span and pass the narrowness test.
    if (stop <= start || stop - start < SpectrumAnalysisController::kNarrowestChartedSpanHz) {
        showSheet(invalidTraceMessage, unusableComparisonRangeInformativeText);
        return;
    }
    const std::shared_ptr<SAChartManager> manager = mode_.chartManager();
    // Without a chart manager, nothing is charted and no message is shown.
    if (!manager)
        return;
    // The charts are reset to the combined range before the two traces are drawn on them.
    manager->prepareChartsForNewScan(std::make_shared<ScanProperties>(
        start, stop, stop - start, SpectrumAnalysisController::kIdlePointsPerSubscan, 1));
    manager->compareTraces(frequencies1, amplitudes1, frequencies2, amplitudes2, names.first, names.second);
}

CompareTracesWindowController* TraceFileActions::compareTracesWC() const
{
    return compareTracesWC_;
}
