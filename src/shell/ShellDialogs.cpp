/*
 * Backs the shell's dialog service with the platform's file sheets and warning box through one
 * process-wide instance; file choices filter by the given suffix, and alerts can be sent to
 * standard error instead.
 */
#include "shell/ShellDialogs.h"

#include "platform/dialogs/FileSheet.h"
#include "platform/dialogs/WarningBox.h"

#include <cstdio>

namespace {

QString nameFilter(const QString& suffix)
{
    // For suffix "csv" the filter reads "CSV (*.csv)".
    return QStringLiteral("%1 (*.%2)").arg(suffix.toUpper(), suffix);
}

class SystemDialogs final : public ShellDialogs {
public:
    void chooseFileToOpen(QWidget* window, const QString& suffix, FileChosen done) override
    {
        FileSheet::open(
            FileSheet::make(window, QObject::tr("Open"), QFileDialog::AcceptOpen, nameFilter(suffix)),
            std::move(done));
    }

    void chooseFileToSave(QWidget* window, const QString& suffix, FileChosen done) override
    {
        FileSheet::open(
            FileSheet::make(window, QObject::tr("Save"), QFileDialog::AcceptSave, nameFilter(suffix), suffix),
            std::move(done));
    }

    void runWarningAlert(QWidget* parent, const QString& title, const QString& informativeText) override
    {
        // For tests of the whole program: nobody can press OK on an offscreen display.
        if (!qEnvironmentVariableIsEmpty(alertsOnStandardErrorVariable)) {
            // Title and text each end a line, and the stream is flushed at once so the text is not
            // lost if the process ends right after.
            std::fputs((title + QLatin1Char('\n') + informativeText + QLatin1Char('\n')).toUtf8().constData(),
                stderr);
            std::fflush(stderr);
            return;
        }
        WarningBox::run(parent, title, informativeText);
    }
};

} // namespace

ShellDialogs& ShellDialogs::system()
{
    // A function-local static: made on the first call and shared by every caller.
    static SystemDialogs dialogs;
    return dialogs;
}
