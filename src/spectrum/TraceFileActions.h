#pragma once

#include "spectrum/CompareTracesDelegate.h"

#include <QObject>
#include <QPointer>
#include <optional>
#include <utility>
#include <vector>

class CompareTracesWindowController;
class QAction;
class SpectrumAnalysisController;
class Dialogs;

// The spectrum mode's trace files: export of the last or max-hold trace, the reference trace with
// its "Remove Reference Trace" menu item, and the comparison of two stored traces. Main thread.
class TraceFileActions : public QObject, public CompareTracesDelegate {
    Q_OBJECT
public:
    static const QString noTraceMessage;
    static const QString noTraceInformativeText;
    static const QString exportFailedMessage;
    static const QString invalidReferenceMessage;
    static const QString invalidReferenceInformativeText;
    static const QString invalidReferenceRangeInformativeText;
    static const QString invalidTraceMessage;
    static const QString invalidFirstTraceInformativeText;
    static const QString invalidSecondTraceInformativeText;
    static const QString unusableComparisonRangeInformativeText;

    // `mode` outlives this object (it is its parent).
    TraceFileActions(SpectrumAnalysisController& mode, Dialogs& dialogs);

    void exportLastTrace();
    void exportMaxTrace();
    // Asks for a file and a layout, then writes the trace there.
    void exportTrace(std::vector<int> amplitudes, std::vector<double> frequencies);
    void addReferenceTrace();
    void removeReferenceTrace();
    void hideRemoveReferenceTraceMenuItem();
    void compareTraces();
    void removeTraceComparison();
    // CompareTracesDelegate: reads the first file, then the second, and charts both.
    void traceURLs(const std::optional<QString>& trace1URL, const std::optional<QString>& trace2URL) override;
    CompareTracesWindowController* compareTracesWC() const;

private:
    void showSheet(const QString& message, const QString& informativeText);
    // The last or the max-hold trace of the charts, or a sheet saying there is none.
    void exportChartedTrace(bool maxHold);
    // `name`: the file's, for the chart's legend.
    void referenceTraceRead(const std::optional<std::vector<double>>& frequencies,
        const std::optional<std::vector<int>>& amplitudes, const QString& name);
    void showRemoveReferenceTraceMenuItem();
    void chartComparison(const std::vector<double>& frequencies1, const std::vector<int>& amplitudes1,
        const std::vector<double>& frequencies2, const std::vector<int>& amplitudes2,
        const std::pair<QString, QString>& names);

    SpectrumAnalysisController& mode_;
    Dialogs& dialogs_;
    QPointer<CompareTracesWindowController> compareTracesWC_;
    QPointer<QAction> removeReferenceTraceItem_;
};
