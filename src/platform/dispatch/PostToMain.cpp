/*
 * A null context or an empty function is dropped. A living HandOffBatch may hold the call.
 * Otherwise it is queued on the context's thread.
 */
#include "platform/dispatch/PostToMain.h"

#include "platform/dispatch/HandOffBatch.h"

void postToMain(QObject* context, std::function<void()> fn)
{
    if (!context || !fn)
        return;
    if (HandOffBatch::hold(context, fn))
        return;
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}
