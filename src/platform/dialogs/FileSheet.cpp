#include "platform/dialogs/FileSheet.h"

#include <QDir>
#include <QFileInfo>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QStandardPaths>

namespace {

// A save chooser whose chosen name always ends in its suffix. Qt's default suffix is added only to
// a name without any dot; the rest is added here, before the chooser asks whether to replace an
// existing file, so that the question names the file that will be written.
class SuffixedSaveDialog final : public QFileDialog {
public:
    SuffixedSaveDialog(QWidget* parent, const QString& title, const QString& suffix)
        : QFileDialog(parent, title)
        , m_suffix(suffix)
    {
    }

    void accept() override
    {
        const QStringList files = selectedFiles();
        auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name && !name->text().isEmpty() && files.size() == 1) {
            const QFileInfo chosen(files.first());
            if (!chosen.isDir() && !chosen.fileName().endsWith(QLatin1Char('.') + m_suffix, Qt::CaseInsensitive)) {
                // A file picked in the list stays selected beside the typed name unless let go.
                if (auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView")))
                    list->clearSelection();
                name->setText(name->text() + QLatin1Char('.') + m_suffix);
            }
        }
        QFileDialog::accept();
    }

private:
    const QString m_suffix;
};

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
    auto* panel = mode == QFileDialog::AcceptSave && !defaultSuffix.isEmpty()
        ? new SuffixedSaveDialog(window, title, defaultSuffix)
        : new QFileDialog(window, title);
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
