#pragma once

#include <QString>

// The informative text of an alert for a file that could not be written, as one sentence:
// "The report could not be written to PATH: REASON." (no reason: the sentence ends at the path).
class FailedWriteText {
public:
    static QString of(const QString& what, const QString& path, const QString& reason);
};
