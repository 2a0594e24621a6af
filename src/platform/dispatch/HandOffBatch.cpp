/*
 * Each thread keeps a stack of living batches in `current`. Every new batch remembers the one it
 * covers. The outermost batch's end posts everything held as one queued call to the application
 * object and then runs its atEnd work on its own thread.
 */
#include "platform/dispatch/HandOffBatch.h"

#include <QCoreApplication>
#include <QThread>
#include <iterator>

namespace {

thread_local HandOffBatch* current = nullptr;

} // namespace

HandOffBatch::HandOffBatch()
    : outer_(current)
{
    current = this;
}

HandOffBatch::~HandOffBatch()
{
    current = outer_;
    if (outer_) {
        // An inner batch passes its work outward and keeps the order, so only the outermost batch
        // hands off.
        std::move(held_.begin(), held_.end(), std::back_inserter(outer_->held_));
        std::move(atEnd_.begin(), atEnd_.end(), std::back_inserter(outer_->atEnd_));
        return;
    }
    if (!held_.empty())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [held = std::move(held_)] {
                // A context destroyed since its post leaves a null QPointer, and its function is
                // skipped.
                for (const auto& [context, fn] : held)
                    if (context)
                        fn();
            },
            Qt::QueuedConnection);
    // The queued post comes first, so the main-thread event is already on its way when the atEnd
    // work runs.
    for (const auto& fn : atEnd_)
        fn();
}

bool HandOffBatch::hold(QObject* context, std::function<void()>& fn)
{
    // Only what runs on the main thread anyway: the batch's event runs there.
    const QCoreApplication* app = QCoreApplication::instance();
    // Work for other threads, or work done before the application exists, is left to postToMain's
    // ordinary queued call.
    if (!current || !app || context->thread() != app->thread())
        return false;
    current->held_.emplace_back(context, std::move(fn));
    return true;
}

void HandOffBatch::atEnd(std::function<void()> fn)
{
    if (current)
        current->atEnd_.push_back(std::move(fn));
    else
        fn();
}
