#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <utility>
#include <vector>

// While one lives on a thread, what that thread posts to the main thread (postToMain) is held and
// posted as one event when it ends, in the order posted and each still dropped when its context
// died first: a burst of work on a queue (the sweeps of one read) wakes the main thread once, not
// once a post. Batches nest; the outermost posts. Not for work that waits for its own posts.
class PostToMainBatch {
public:
    PostToMainBatch();
    ~PostToMainBatch();
    PostToMainBatch(const PostToMainBatch&) = delete;
    PostToMainBatch& operator=(const PostToMainBatch&) = delete;

    // Holds `fn` for `context` if a batch lives on this thread; false when none does.
    static bool hold(QObject* context, std::function<void()>& fn);

private:
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> held_;
    PostToMainBatch* outer_;
};
