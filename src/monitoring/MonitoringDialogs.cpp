#include "monitoring/MonitoringDialogs.h"

#include <QLabel>
#include <QMessageBox>
#include <memory>

namespace {

QMessageBox* warningBox(QWidget* parent, const MonitoredAlert& alert)
{
    auto* box = new QMessageBox(QMessageBox::Warning, alert.message, alert.message, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    if (!alert.informativeText.isEmpty()) {
        box->setInformativeText(alert.informativeText);
        // The box gives its informative text no format of its own: markup in typed text would show.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            label->setTextFormat(Qt::PlainText);
    }
    return box;
}

class SystemMonitoringDialogs final : public MonitoringDialogs {
public:
    void showWarningSheet(
        QWidget* window, const MonitoredAlert& alert, std::function<void()> dismissed) override
    {
        QMessageBox* box = warningBox(window, alert);
        box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(box, &QMessageBox::finished, box, [dismissed = std::move(dismissed)](int) {
            if (dismissed)
                dismissed();
        });
        box->open();
    }

    void runWarningAlert(QWidget* parent, const MonitoredAlert& alert) override
    {
        std::unique_ptr<QMessageBox> box(warningBox(parent, alert));
        box->exec();
    }
};

} // namespace

MonitoringDialogs& MonitoringDialogs::system()
{
    static SystemMonitoringDialogs dialogs;
    return dialogs;
}
