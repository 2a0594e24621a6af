#pragma once

#include <QString>
#include <optional>

// What the trace-comparison window hands back when the user presses OK: the two chosen trace
// files (paths), either of which may still be missing.
class CompareTracesDelegate {
public:
    virtual ~CompareTracesDelegate() = default;
    virtual void traceURLs(const std::optional<QString>& trace1URL, const std::optional<QString>& trace2URL)
        = 0;
};
