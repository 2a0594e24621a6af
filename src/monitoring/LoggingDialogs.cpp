#include "monitoring/LoggingDialogs.h"

#include "spectrum/SpectrumDialogs.h"

#include <QFileDialog>

namespace {

class SystemLoggingDialogs final : public LoggingDialogs {
public:
    void showWarningSheet(QWidget* window, const QString& message, const QString& informativeText,
        std::function<void()> dismissed) override
    {
        SpectrumDialogs::system().showWarningSheet(window, message, informativeText, std::move(dismissed));
    }

    void chooseLogFile(QWidget* window, std::function<void(std::optional<QString>)> done) override
    {
        auto* panel = new QFileDialog(window, QObject::tr("Log File"));
        panel->setOption(QFileDialog::DontUseNativeDialog);
        panel->setAcceptMode(QFileDialog::AcceptSave);
        panel->setFileMode(QFileDialog::AnyFile);
        panel->setNameFilter(QObject::tr("CSV files (*.csv)"));
        panel->setDefaultSuffix(QStringLiteral("csv"));
        panel->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
        panel->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(panel, &QFileDialog::finished, panel, [panel, done = std::move(done)](int result) {
            const QStringList files = panel->selectedFiles();
            if (result != QDialog::Accepted || files.isEmpty())
                done(std::nullopt);
            else
                done(files.first());
        });
        panel->open();
    }
};

} // namespace

LoggingDialogs& LoggingDialogs::system()
{
    static SystemLoggingDialogs dialogs;
    return dialogs;
}
