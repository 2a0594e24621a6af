#include "platform/dialogs/FileSheet.h"

QFileDialog* FileSheet::make(QWidget* window, const QString& title, QFileDialog::AcceptMode mode,
    const QString& nameFilter, const QString& defaultSuffix)
{
    auto* panel = new QFileDialog(window, title);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setAcceptMode(mode);
    panel->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    panel->setNameFilter(nameFilter);
    if (!defaultSuffix.isEmpty())
        panel->setDefaultSuffix(defaultSuffix);
    return panel;
}

void FileSheet::open(QFileDialog* panel, Chosen done)
{
    panel->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(panel, &QFileDialog::finished, panel, [panel, done = std::move(done)](int result) {
        const QStringList files = panel->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty())
            done(files.first());
        else
            done(std::nullopt);
    });
    panel->open();
}
