#include "spectrum/SpectrumDialogs.h"

#include "spectrum/ExportTraceAccessoryViewController.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>

namespace {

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
        auto* box = new QMessageBox(QMessageBox::Warning, message, message, QMessageBox::Ok, window);
        box->setTextFormat(Qt::PlainText);
        if (!informativeText.isEmpty())
            box->setInformativeText(informativeText);
        // File names and reasons in the texts are never taken as markup.
        for (QLabel* label : box->findChildren<QLabel*>())
            label->setTextFormat(Qt::PlainText);
        box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(box, &QMessageBox::finished, box, [dismissed = std::move(dismissed)](int) {
            if (dismissed)
                dismissed();
        });
        box->open();
    }

    void chooseExportFile(QWidget* window, ExportChosen done) override
    {
        auto* panel = new QFileDialog(window, QObject::tr("Export Trace"));
        panel->setOption(QFileDialog::DontUseNativeDialog);
        panel->setAcceptMode(QFileDialog::AcceptSave);
        panel->setFileMode(QFileDialog::AnyFile);
        panel->setNameFilter(QObject::tr("CSV files (*.csv)"));
        panel->setDefaultSuffix(QStringLiteral("csv"));
        panel->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
        panel->setAttribute(Qt::WA_DeleteOnClose);
        auto* accessory = new ExportTraceAccessoryViewController(panel);
        accessory->setSavePanel(panel);
        if (auto* grid = qobject_cast<QGridLayout*>(panel->layout()))
            grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
        else if (panel->layout())
            panel->layout()->addWidget(accessory);
        QObject::connect(
            panel, &QFileDialog::finished, panel, [panel, accessory, done = std::move(done)](int result) {
                const QStringList files = panel->selectedFiles();
                if (result != QDialog::Accepted || files.isEmpty()) {
                    done(std::nullopt, ExportTraceFormat::IAS);
                    return;
                }
                done(withCsvSuffix(files.first()), accessory->selectedFormat());
            });
        panel->open();
    }

    void chooseTraceFile(QWidget* window, FileChosen done) override
    {
        auto* panel = new QFileDialog(window, QObject::tr("Choose a Trace"));
        panel->setOption(QFileDialog::DontUseNativeDialog);
        panel->setAcceptMode(QFileDialog::AcceptOpen);
        panel->setFileMode(QFileDialog::ExistingFile);
        panel->setNameFilter(QObject::tr("CSV files (*.csv)"));
        panel->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
        panel->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(panel, &QFileDialog::finished, panel, [panel, done = std::move(done)](int result) {
            const QStringList files = panel->selectedFiles();
            if (result != QDialog::Accepted || files.isEmpty()) {
                done(std::nullopt);
                return;
            }
            done(files.first());
        });
        panel->open();
    }
};

} // namespace

SpectrumDialogs& SpectrumDialogs::system()
{
    static SystemSpectrumDialogs dialogs;
    return dialogs;
}
