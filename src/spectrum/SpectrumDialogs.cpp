/*
 * Supplies the system implementation of SpectrumDialogs. Warnings go to WarningBox and file
 * choices to FileSheet panels. The export chooser adds a format accessory to its save panel and
 * reports the accessory's choice together with the path.
 */
#include "spectrum/SpectrumDialogs.h"

#include "spectrum/ExportTraceAccessoryViewController.h"

#include "platform/dialogs/FileSheet.h"
#include "platform/dialogs/WarningBox.h"

#include <QGridLayout>

namespace {

// The check is case-insensitive, so "trace.CSV" stays as it is while "trace" becomes "trace.csv".
QString withCsvSuffix(QString path)
{
    if (!path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        path += QLatin1String(".csv");
    return path;
}

class SystemSpectrumDialogs final : public SpectrumDialogs {
public:
    void showWarningSheet(QWidget* window, const QString& message, const QString& informativeText,
        std::function<void()> dismissed) override
    {
        WarningBox::openSheet(window, message, informativeText, std::move(dismissed));
    }

    void chooseExportFile(QWidget* window, ExportChosen done) override
    {
        QFileDialog* panel = FileSheet::make(window, QObject::tr("Export Trace"), QFileDialog::AcceptSave,
            QObject::tr("CSV files (*.csv)"), QStringLiteral("csv"));
        auto* accessory = new ExportTraceAccessoryViewController(panel);
        accessory->setSavePanel(panel);
        // A grid layout gets the accessory on a new last row spanning every column; any other
        // layout just appends it.
        if (auto* grid = qobject_cast<QGridLayout*>(panel->layout()))
            grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
        else if (panel->layout())
            panel->layout()->addWidget(accessory);
        // The accessory's format is read only once the sheet finishes. A cancel reports no path
        // together with ExportTraceFormat::IAS.
        FileSheet::open(panel, [accessory, done = std::move(done)](std::optional<QString> path) {
            if (path)
                done(withCsvSuffix(*path), accessory->selectedFormat());
            else
                done(std::nullopt, ExportTraceFormat::IAS);
        });
    }

    void chooseTraceFile(QWidget* window, FileChosen done) override
    {
        FileSheet::open(FileSheet::make(window, QObject::tr("Choose a Trace"), QFileDialog::AcceptOpen,
                            QObject::tr("CSV files (*.csv)")),
            std::move(done));
    }
};

} // namespace

SpectrumDialogs& SpectrumDialogs::system()
{
    // A function-local static: it is built on the first call, and the same object is returned
    // every time after that.
    static SystemSpectrumDialogs dialogs;
    return dialogs;
}
