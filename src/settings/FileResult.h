#pragma once

#include <QString>

// Outcome of a file operation that the caller reports to the user: success, or failure with a
// reason in plain words. Never dropped: a failure nobody looks at is shown as success.
struct [[nodiscard]] FileResult {
    bool ok = true;
    QString message;

    static FileResult success() { return {}; }
    static FileResult failure(QString reason) { return { false, std::move(reason) }; }
    explicit operator bool() const { return ok; }
};
