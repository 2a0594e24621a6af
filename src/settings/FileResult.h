#pragma once

#include <QString>
#include <cstring>

// Outcome of a file operation that the caller reports to the user: success, or failure with a
// reason in plain words. Never dropped: a failure nobody looks at is shown as success.
struct [[nodiscard]] FileResult {
    bool ok = true;
    QString message;

    static FileResult success() { return {}; }
    static FileResult failure(QString reason) { return { false, std::move(reason) }; }
    // The system's words for an error number, as a reason.
    static QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }
    explicit operator bool() const { return ok; }
};
