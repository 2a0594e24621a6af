#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <utility>
#include <vector>

// While one lives on a thread, the hand-offs that thread makes to other threads wait for its end
// and go out together: what it posts to the main thread (postToMain) becomes one event, in the
// order posted and each still dropped when its context died first, and the work given to atEnd
// runs then, in order. A burst of work on a queue (the sweeps of one read) so wakes each thread
// it feeds once, not once a sweep. Batches nest; the outermost hands off. Not for work that waits
// for its own hand-offs.
class HandOffBatch {
public:
    HandOffBatch();
    ~HandOffBatch();
    HandOffBatch(const HandOffBatch&) = delete;
    HandOffBatch& operator=(const HandOffBatch&) = delete;

    // Holds `fn` for `context` if a batch lives on this thread; false when none does.
    static bool hold(QObject* context, std::function<void()>& fn);
    // Runs `fn` on this thread when the batch living on it ends, or at once when none does.
    static void atEnd(std::function<void()> fn);

private:
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> held_;
    std::vector<std::function<void()>> atEnd_;
    HandOffBatch* outer_;
};
