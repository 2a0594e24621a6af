#pragma once

#include <QString>

// The error-log file "ErrorLog.txt" in the application's folder of the user's data location
// (~/.local/share/<application name>/ on Linux), emptied at every launch.
class ErrorLog {
public:
    static ErrorLog& sharedInstance();

    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;

    // Makes the folder and leaves an empty file; prints "Could not reset log file" and returns false
    // when it cannot.
    bool resetLogFile();
    // Appends the message and "\n"; prints "Could not write error to log file" and returns false on
    // failure.
    bool writeToLogFile(const QString& message);

    QString logFilePath() const;

private:
    ErrorLog() = default;
    QString getOurAppSupportDirectoryURL() const;
};
