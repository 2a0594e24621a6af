/*
 * Supplies the process-wide default ReportDialogs: a save sheet that makes sure the chosen path
 * ends in ".pdf", and a warning sheet. Both are opened through the platform dialog helpers.
 */
#include "reports/ReportDialogs.h"

#include "platform/dialogs/FileSheet.h"
#include "platform/dialogs/WarningBox.h"

namespace {

class SystemReportDialogs final : public ReportDialogs {
public:
    void chooseReportFile(QWidget* window, FileChosen done) override
    {
        FileSheet::open(FileSheet::make(window, QObject::tr("Save Report"), QFileDialog::AcceptSave,
                            QObject::tr("PDF files (*.pdf)"), QStringLiteral("pdf")),
            [done = std::move(done)](std::optional<QString> path) {
                // The check ignores case, so "Report.PDF" stays as it is while "report" becomes
                // "report.pdf". A cancelled sheet passes nullopt through unchanged.
                if (path && !path->endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
                    *path += QLatin1String(".pdf");
                done(std::move(path));
            });
    }

    void showWarningSheet(QWidget* window, const QString& message, const QString& informativeText) override
    {
        WarningBox::openSheet(window, message, informativeText);
    }
};

} // namespace

ReportDialogs& ReportDialogs::system()
{
    static SystemReportDialogs dialogs;
    return dialogs;
}
