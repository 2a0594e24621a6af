/*
 * SystemDialogs implements Dialogs with real widgets and is handed out as one function-local
 * instance by system(). Each warning or information call checks the environment switch first. When
 * it is on, the texts go to standard error and any dismissal is queued, as if OK were pressed. The
 * file choosers ignore the switch and are built and opened through FileSheet.
 */
#include "platform/dialogs/Dialogs.h"

#include "platform/dialogs/FileSheet.h"
#include "platform/dialogs/WarningBox.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <cstdio>

namespace {

bool alertsOnStandardError()
{
    // "0" is how a switch is written off, so it reads as off rather than as set.
    const QByteArray value = qgetenv(Dialogs::alertsOnStandardErrorVariable);
    // Read at every call, so a change of the variable while running takes effect at the next
    // alert.
    return !value.isEmpty() && value != "0";
}

void printAlert(const QString& message, const QString& informativeText)
{
    // An empty informative text still prints an empty second line.
    std::fputs((message + QLatin1Char('\n') + informativeText + QLatin1Char('\n')).toUtf8().constData(), stderr);
    std::fflush(stderr);
}

// As if OK were pressed at once: the sheet's caller has returned before its dismissal runs.
void printSheet(const QString& message, const QString& informativeText, Dialogs::Dismissed dismissed)
{
    printAlert(message, informativeText);
    // Queued on the application object, so `dismissed` runs from the event loop after the caller
    // has returned, as with a real sheet.
    if (dismissed)
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(dismissed), Qt::QueuedConnection);
}

QString nameFilter(const Dialogs::FileChoice& choice)
{
    // {description "CSV files", suffix "csv"} gives "CSV files (*.csv)".
    return QStringLiteral("%1 (*.%2)").arg(choice.description, choice.suffix);
}

class SystemDialogs final : public Dialogs {
public:
    void showWarningSheet(
        QWidget* window, const QString& message, const QString& informativeText, Dismissed dismissed) override
    {
        if (alertsOnStandardError())
            return printSheet(message, informativeText, std::move(dismissed));
        WarningBox::openSheet(window, message, informativeText, std::move(dismissed));
    }

    void runWarningAlert(QWidget* parent, const QString& message, const QString& informativeText) override
    {
        if (alertsOnStandardError())
            return printAlert(message, informativeText);
        WarningBox::run(parent, message, informativeText);
    }

    void showInformationSheet(
        QWidget* window, const QString& message, const QString& informativeText, Dismissed dismissed) override
    {
        if (alertsOnStandardError())
            return printSheet(message, informativeText, std::move(dismissed));
        WarningBox::openSheet(
            window, message, informativeText, std::move(dismissed), WarningBox::Kind::information);
    }

    void chooseFileToOpen(QWidget* window, const FileChoice& choice, FileChosen done) override
    {
        FileSheet::open(FileSheet::make(window, choice.title, QFileDialog::AcceptOpen, nameFilter(choice)),
            std::move(done));
    }

    void chooseFileToSave(QWidget* window, const FileChoice& choice, FileChosen done, QWidget* accessory) override
    {
        // The suffix is passed as the default suffix too, which makes FileSheet build a chooser
        // that appends it to any typed name.
        QFileDialog* panel
            = FileSheet::make(window, choice.title, QFileDialog::AcceptSave, nameFilter(choice), choice.suffix);
        if (accessory) {
            // Parented to the panel, it is deleted along with it when the panel closes. A grid
            // layout gets it on a new row spanning every column; any other layout gets it
            // appended, and without a layout it is only parented.
            accessory->setParent(panel);
            if (auto* grid = qobject_cast<QGridLayout*>(panel->layout()))
                grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
            else if (panel->layout())
                panel->layout()->addWidget(accessory);
        }
        FileSheet::open(panel, std::move(done));
    }
};

} // namespace

Dialogs& Dialogs::system()
{
    // Created on the first call and shared by every caller after that.
    static SystemDialogs dialogs;
    return dialogs;
}
