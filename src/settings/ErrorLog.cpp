/*
 * Keeps an error log in a folder named after the application under the generic data location.
 * resetLogFile makes the folder and writes an empty file, and writeToLogFile appends lines; both
 * say on the console when they fail and return false.
 */
#include "settings/ErrorLog.h"

#include "settings/ConsoleOutput.h"
#include "settings/FileAppender.h"
#include "settings/WholeFileWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

ErrorLog& ErrorLog::sharedInstance()
{
    static ErrorLog* instance = new ErrorLog();
    return *instance;
}

QString ErrorLog::getOurAppSupportDirectoryURL() const
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString name = QCoreApplication::applicationName();
    // Without a data location or an application name there is no path, and both writers fail.
    if (base.isEmpty() || name.isEmpty())
        return {};
    return base + QLatin1Char('/') + name;
}

QString ErrorLog::logFilePath() const
{
    const QString folder = getOurAppSupportDirectoryURL();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/ErrorLog.txt");
}

bool ErrorLog::resetLogFile()
{
    const QString folder = getOurAppSupportDirectoryURL();
    bool ok = !folder.isEmpty() && QDir().mkpath(folder);
    if (ok) {
        // An empty whole-file write leaves the log empty, whatever it held before.
        ok = WholeFileWriter::write(logFilePath(), {}).ok;
    }
    if (!ok)
        ConsoleOutput::printLine(QStringLiteral("Could not reset log file"));
    return ok;
}

bool ErrorLog::writeToLogFile(const QString& message)
{
    const QString path = logFilePath();
    // An empty path fails without touching the file system.
    const bool ok = !path.isEmpty() && FileAppender::appendLineToURL(message, path);
    if (!ok)
        ConsoleOutput::printLine(QStringLiteral("Could not write error to log file"));
    return ok;
}
