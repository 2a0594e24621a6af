#include "platform/dialogs/FileSheet.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The folder of the last file chosen in any chooser, for the life of the program (main thread).
QString& lastFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString FileSheet::startFolder()
{
    if (!lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir())
        return lastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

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
    panel->setDirectory(startFolder());
    return panel;
}

void FileSheet::open(QFileDialog* panel, Chosen done)
{
    panel->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(panel, &QFileDialog::finished, panel, [panel, done = std::move(done)](int result) {
        const QStringList files = panel->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty()) {
            lastFolder() = QFileInfo(files.first()).absolutePath();
            done(files.first());
        } else {
            done(std::nullopt);
        }
    });
    panel->open();
}
