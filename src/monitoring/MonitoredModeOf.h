#pragma once

#include "device/ScanProperties.h"
#include "modes/PDFReportSource.h"
#include "monitoring/MonitoredListEditorOf.h"
#include "monitoring/MonitoredAlarm.h"
#include "monitoring/MonitoredItemTraits.h"
#include "monitoring/MonitoredModeController.h"
#include "platform/chartkit/ChartView.h"
#include "platform/dispatch/PostToMain.h"
#include "settings/UserDefaultsManager.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// A monitoring mode over one list kind (MonFreqsListKind, MonBandsListKind): reads the list at
// Start and plans the scan with the kind's planner, owns the kind's chart manager for its whole
// life, and feeds it the link's scans. The subclass implements the kind's editor delegate by
// passing the call to editorDismissed.
//
// Threads: setupCharts runs on the link's writing queue; the chart manager is fixed from
// construction, and the kept items are behind a lock (a late set-up of an earlier scan may meet
// the next Start).
template <class Kind>
class MonitoredModeOf : public MonitoredModeController, public Kind::Delegate, public PDFReportSource {
public:
    using Record = typename Kind::Record;
    using Manager = typename Kind::ChartManager;

    // The list's own title: "Monitored Frequencies", "Monitored Bands".
    static QString modeTitle() { return Kind::title(); }
    // The threshold field takes the focus.
    static constexpr bool focusWhenShown = true;

    std::shared_ptr<Manager> chartManager() const { return chartManagerAs<Manager>(); }

    // The items the last Start kept, in slot order.
    std::vector<Record> validMonitoredItems() const
    {
        std::lock_guard lock(itemsMutex_);
        return validMonitoredItems_;
    }

    void setupCharts(std::uint64_t startHz, std::uint64_t stopHz, std::uint64_t subscanSizeHz,
        std::int64_t totalSubscans, std::int64_t pointsPerSubscan) override
    {
        chartManager()->prepareChartsForNewScan(
            std::make_shared<ScanProperties>(startHz, stopHz, subscanSizeHz, pointsPerSubscan, totalSubscans),
            validMonitoredItems());
    }

    // "Create Report...": this mode's report window over its live charts.
    void createPDFReport() override { openReportWindow(); }

protected:
    MonitoredModeOf(const QString& name, Dialogs* dialogs, QWidget* parent)
        : MonitoredModeController(name, Kind::editButtonTitle(), Kind::storedAlarm, Kind::storeAlarm, dialogs, parent)
    {
        // The threshold first: the manager starts with it.
        setThresholdControls(Kind::storedThreshold());
        setChartManager(std::make_shared<Manager>(firstColumnChartView()->chart(),
                            firstHeatmapChartView()->chart(), thresholdValue().value_or(0)),
            subscanProgressIndicator());
        // Each complete scan's readings reach the alarm on the main thread, named as the items are.
        chartManager()->setScanMeasured([this](const std::vector<Record>& items, const MonitoredAmplitudes& readings) {
            std::vector<ThresholdAlarm::Reading> named;
            for (const Record& item : items) {
                const std::int64_t number = monitoredItemNumber(item);
                if (const auto it = readings.find(number); it != readings.end())
                    named.push_back({ number, Kind::alarmItem(item), it->second });
            }
            postToMain(this, [this, named = std::move(named)] {
                if (thresholdValue())
                    alarm()->scanMeasured(named, *thresholdValue());
            });
        });
    }

    ~MonitoredModeOf() override
    {
        // Threshold changes still queued finish before the chart views go.
        chartManager()->waitForControlChanges();
    }

    void editorDismissed(std::int64_t result, const std::optional<std::vector<Record>>& rejected)
    {
        MonitoredModeController::editorDismissed(result, rejected.has_value(),
            rejected && !rejected->empty() ? std::optional(Kind::rejectedAlert(*rejected)) : std::nullopt);
    }

    Plan planScan() override
    {
        std::vector<std::optional<Record>> stored;
        for (std::int64_t slot = 0; slot < UserDefaultsManager::monFreqBandCount(); ++slot)
            stored.push_back(Kind::load(slot));
        auto plan = Kind::Planner::plan(stored, rfeProperties());
        {
            std::lock_guard lock(itemsMutex_);
            validMonitoredItems_ = plan.validItems;
        }
        if (plan.refusal)
            return { 0, 0, 0, plan.refusal };
        return { plan.range->startHz, plan.range->stopHz, plan.range->rbwHz, std::nullopt };
    }

    void openEditor() override
    {
        MonitoredListEditorOf<Kind>::show(window(), this, rfeProperties(), &dialogs());
    }
    std::int64_t storedThreshold() const override { return Kind::storedThreshold(); }
    void storeThreshold(std::int64_t value) override { Kind::storeThreshold(value); }
    void chartThreshold(std::int64_t value) override
    {
        if (const std::shared_ptr<Manager> manager = chartManager())
            manager->updateThreshold(value);
    }

private:
    mutable std::mutex itemsMutex_;
    std::vector<Record> validMonitoredItems_;
};
