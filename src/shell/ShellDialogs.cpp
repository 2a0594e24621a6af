#include "shell/ShellDialogs.h"

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <cstdio>

namespace {

QString nameFilter(const QString& suffix)
{
    return QStringLiteral("%1 (*.%2)").arg(suffix.toUpper(), suffix);
}

class SystemDialogs final : public ShellDialogs {
public:
    void chooseFileToOpen(QWidget* window, const QString& suffix, FileChosen done) override
    {
        auto* dialog = new QFileDialog(window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setNameFilter(nameFilter(suffix));
        finish(dialog, std::move(done));
    }

    void chooseFileToSave(QWidget* window, const QString& suffix, FileChosen done) override
    {
        auto* dialog = new QFileDialog(window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setNameFilter(nameFilter(suffix));
        dialog->setDefaultSuffix(suffix);
        finish(dialog, std::move(done));
    }

    void runWarningAlert(QWidget* parent, const QString& title, const QString& informativeText) override
    {
        // For tests of the whole program: nobody can press OK on an offscreen display.
        if (!qEnvironmentVariableIsEmpty(alertsOnStandardErrorVariable)) {
            std::fputs((title + QLatin1Char('\n') + informativeText + QLatin1Char('\n')).toUtf8().constData(),
                stderr);
            std::fflush(stderr);
            return;
        }
        QMessageBox box(QMessageBox::Warning, title, title, QMessageBox::Ok, parent);
        box.setTextFormat(Qt::PlainText);
        box.setInformativeText(informativeText);
        // Typed text (an entry's frequency) is shown as typed, never as markup.
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            label->setTextFormat(Qt::PlainText);
        box.exec();
    }

private:
    static void finish(QFileDialog* dialog, FileChosen done)
    {
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int result) {
            const QStringList files = dialog->selectedFiles();
            if (result == QDialog::Accepted && !files.isEmpty())
                done(files.first());
            else
                done(std::nullopt);
        });
        dialog->open();
    }
};

} // namespace

ShellDialogs& ShellDialogs::system()
{
    static SystemDialogs dialogs;
    return dialogs;
}
