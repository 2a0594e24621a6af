#pragma once

#include <QObject>
#include <atomic>
#include <functional>

// A Start's completion: posted to the main thread exactly once, when the scan is set up, or when
// the set-up operation is dropped unrun (cancelled), so the caller is never left waiting.
class CompletionOnce {
public:
    CompletionOnce(QObject* context, std::function<void()> completion);
    ~CompletionOnce();
    CompletionOnce(const CompletionOnce&) = delete;
    CompletionOnce& operator=(const CompletionOnce&) = delete;

    void post();

private:
    QObject* context_;
    std::function<void()> completion_;
    std::atomic<bool> posted_ { false };
};
