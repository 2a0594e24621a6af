/*
 * Works like HandOffBatch without its atEnd work. A thread_local stack links nested batches, and
 * the outermost posts all held calls as one queued call.
 */
#include "platform/dispatch/PostToMainBatch.h"

#include <QCoreApplication>
#include <QThread>

namespace {

thread_local PostToMainBatch* current = nullptr;

} // namespace

PostToMainBatch::PostToMainBatch()
    : outer_(current)
{
    current = this;
}

PostToMainBatch::~PostToMainBatch()
{
    current = outer_;
    // An empty batch does nothing, even when it is nested.
    if (held_.empty())
        return;
    if (outer_) {
        std::move(held_.begin(), held_.end(), std::back_inserter(outer_->held_));
        return;
    }
    // A single event runs every held function in the order posted, each only while its context
    // still lives.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [held = std::move(held_)] {
            for (const auto& [context, fn] : held)
                if (context)
                    fn();
        },
        Qt::QueuedConnection);
}

bool PostToMainBatch::hold(QObject* context, std::function<void()>& fn)
{
    // Only what runs on the main thread anyway: the batch runs there.
    const QCoreApplication* app = QCoreApplication::instance();
    // Without a batch or an application, or for a context off the main thread, the caller must
    // post it itself.
    if (!current || !app || context->thread() != app->thread())
        return false;
    current->held_.emplace_back(context, std::move(fn));
    return true;
}
