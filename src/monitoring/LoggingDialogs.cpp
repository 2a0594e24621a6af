/*
 * Supplies the platform dialogs behind LoggingDialogs: a warning box and a save sheet for CSV log
 * files, both opened on the given window. system() hands out one shared instance.
 */
#include "monitoring/LoggingDialogs.h"

#include "platform/dialogs/FileSheet.h"
#include "platform/dialogs/WarningBox.h"

namespace {

class SystemLoggingDialogs final : public LoggingDialogs {
public:
    void showWarningSheet(QWidget* window, const QString& message, const QString& informativeText,
        std::function<void()> dismissed) override
    {
        WarningBox::openSheet(window, message, informativeText, std::move(dismissed));
    }

    void chooseLogFile(QWidget* window, std::function<void(std::optional<QString>)> done) override
    {
        FileSheet::open(FileSheet::make(window, QObject::tr("Log File"), QFileDialog::AcceptSave,
                            QObject::tr("CSV files (*.csv)"), QStringLiteral("csv")),
            std::move(done));
    }
};

} // namespace

LoggingDialogs& LoggingDialogs::system()
{
    // A function-local static: it is built on the first call, that construction is thread-safe by
    // the language's rules, and it lives until exit.
    static SystemLoggingDialogs dialogs;
    return dialogs;
}
