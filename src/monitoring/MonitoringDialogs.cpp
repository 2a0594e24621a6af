/*
 * Backs MonitoringDialogs::system() with one hidden implementation that hands each alert's message
 * and informative text to WarningBox, either as a sheet or as a blocking alert.
 */
#include "monitoring/MonitoringDialogs.h"

#include "platform/dialogs/WarningBox.h"

namespace {

class SystemMonitoringDialogs final : public MonitoringDialogs {
public:
    void showWarningSheet(QWidget* window, const MonitoredAlert& alert, std::function<void()> dismissed) override
    {
        WarningBox::openSheet(window, alert.message, alert.informativeText, std::move(dismissed));
    }

    void runWarningAlert(QWidget* parent, const MonitoredAlert& alert) override
    {
        WarningBox::run(parent, alert.message, alert.informativeText);
    }
};

} // namespace

MonitoringDialogs& MonitoringDialogs::system()
{
    // Built once, on the first call; every later call returns the same object.
    static SystemMonitoringDialogs dialogs;
    return dialogs;
}
