#include "reports/ReportDialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

class SystemReportDialogs final : public ReportDialogs {
public:
    void chooseReportFile(QWidget* window, FileChosen done) override
    {
        auto* panel = new QFileDialog(window, QObject::tr("Save Report"));
        panel->setOption(QFileDialog::DontUseNativeDialog);
        panel->setAcceptMode(QFileDialog::AcceptSave);
        panel->setFileMode(QFileDialog::AnyFile);
        panel->setNameFilter(QObject::tr("PDF files (*.pdf)"));
        panel->setDefaultSuffix(QStringLiteral("pdf"));
        panel->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
        panel->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(panel, &QFileDialog::finished, panel, [panel, done = std::move(done)](int result) {
            const QStringList files = panel->selectedFiles();
            if (result != QDialog::Accepted || files.isEmpty()) {
                done(std::nullopt);
                return;
            }
            QString path = files.first();
            if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
                path += QLatin1String(".pdf");
            done(path);
        });
        panel->open();
    }

    void showWarningSheet(QWidget* window, const QString& message, const QString& informativeText) override
    {
        auto* box = new QMessageBox(QMessageBox::Warning, message, message, QMessageBox::Ok, window);
        box->setInformativeText(informativeText);
        box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
};

} // namespace

ReportDialogs& ReportDialogs::system()
{
    static SystemReportDialogs dialogs;
    return dialogs;
}
